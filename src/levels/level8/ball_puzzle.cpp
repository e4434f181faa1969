/*
 * Runs a timing puzzle in which a moving ball tests three switches on its way. The ball clip's
 * frame scripts call the puzzle at each checkpoint, and the puzzle either lets it roll on, sends
 * it back to frame 1 or marks it arrived. Presses read the ball's current frame, so the ball's
 * position is the only clock the two classes share.
 */
#include "levels/level8/ball_puzzle.h"

namespace levels {

namespace {
struct Window {
  int from, to, testedOn, face;
};
// Switch k turns while the ball is on frames from..to; it is tested on frame testedOn.
constexpr Window kWindows[] = {{1, 10, 15, 3}, {11, 40, 33, 2}, {45, 60, 57, 2}};
}  // namespace

// The row is passed on whole; this class adds just the arrival state.
BallPuzzle::BallPuzzle(std::shared_ptr<const puzzles::PuzzleRow> row) : PuzzleClip(std::move(row)) {}

int BallPuzzle::ballFrame() {
  auto* ball = child<rt::Clip>("ball");
  return ball ? ball->currentFrame() : 0;
}

void BallPuzzle::press(const std::string&, int k) {
  // k must be 1 to 3, as parts() declares. A missing ball reads as frame 0, which lies outside
  // each window, so the press is ignored. Face 5 wraps to 1.
  const Window& w = kWindows[k - 1];
  int f = ballFrame();
  if (f < w.from || f > w.to) return;
  if (auto* s = part("z", k)) s->gotoAndStop(s->currentFrame() >= 5 ? 1 : s->currentFrame() + 1);
}

void BallPuzzle::ballAt(int frame) {
  auto* ball = child<rt::Clip>("ball");
  if (!ball) return;
  if (frame == 80) {
    ball->stop();
    // matched() reads this field, so it is set before the check.
    arrived_ = true;
    check("ball");
    return;
  }
  for (int k = 1; k <= 3; ++k) {
    const Window& w = kWindows[k - 1];
    // On frame 33 only switch 2 is tested: face 2 lets the ball roll on, while another face or a
    // missing switch resets the puzzle.
    if (w.testedOn != frame) continue;
    auto* s = part("z", k);
    if (s && s->currentFrame() == w.face) return;
    ball->gotoAndStop(1);
    for (int j = 1; j <= 3; ++j)
      if (auto* other = part("z", j)) other->gotoAndStop(1);
    return;
  }
}

Ball::Ball() {
  addFrameScript(1, [this] {
    stop();
    if (auto* b = getChildByName("ballfun")) {
      b->buttonMode = true;
      b->on(rt::EventType::MouseDown, this, &Ball::launch);
    }
  });
  for (int f : {15, 33, 57, 80})
    addFrameScript(f, [this, f] {
      if (auto* p = puzzle()) p->ballAt(f);
    });
}

BallPuzzle* Ball::puzzle() { return dynamic_cast<BallPuzzle*>(parent()); }

void Ball::launch() {
  // A press while the ball is rolling does nothing, so a run cannot be restarted midway.
  if (currentFrame() == 1) gotoAndPlay(2);
}

std::shared_ptr<const puzzles::PuzzleRow> ballRow() {
  namespace step = puzzles::step;
  auto r = std::make_shared<puzzles::PuzzleRow>();
  r->className = "level8_puzzlefdrag";
  r->startDelayMs = 300;
  // The flag outlasts the view: s10 reads ph19 to put the same clip back on frame 2.
  r->handover = {step::setFlag("ph19"), step::levelClip("colorpuz/ballpuzz", 2, 400)};
  return r;
}

}  // namespace levels
