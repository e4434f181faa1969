/*
 * Runs a lock in which two buttons turn a needle and stage_ counts the stages gained. press()
 * works out the new face and sends the puzzle to a stage or failure frame. The frame scripts set
 * in the constructor then block input, step on one frame and lift the blocker, or go back to frame
 * 1 after a failure.
 */
#include "levels/level7/needle_puzzle.h"

namespace levels {

NeedlePuzzle::NeedlePuzzle(std::shared_ptr<const puzzles::PuzzleRow> row) : PuzzleClip(std::move(row)) {
  for (int f : {2, 5, 9}) addFrameScript(f, [this, f] { stageFrame(f); });
  for (int f : {3, 6, 10})
    addFrameScript(f, [this] {
      stop();
      if (auto* l = level()) l->setBlockerVisible(false);
    });
  addFrameScript(20, [this] {
    stop();
    rt::setTimeout(200, [this] { gotoAndStop(1); }, life());
  });
}

int NeedlePuzzle::needle() {
  auto* n = child<rt::Clip>("bigneedle");
  return n ? n->currentFrame() : 0;
}

void NeedlePuzzle::showNeedle(int face) {
  if (auto* n = child<rt::Clip>("bigneedle")) n->gotoAndStop(face);
}

void NeedlePuzzle::stageFrame(int frame) {
  stop();
  room::RoomLevel* l = level();
  if (!l) return;
  l->setBlockerVisible(true);
  std::weak_ptr<rt::DisplayObject> me = weak();
  // A step of the room: the blocker comes down even when the view went meanwhile.
  l->later(300, [l, me, frame] {
    if (auto clip = room::standing(me)) clip->gotoAndStop(frame + 1);
    else l->setBlockerVisible(false);
  }, me);
}

void NeedlePuzzle::press(const std::string&, int k) {
  // From face 1, the buttons 1, 2, 2, 2, 1 give faces 2, 5, 4, 5, 2 and stages 1, 1, 2, 3, 4,
  // where matched() turns true.
  int face = needle();
  if (k == 1) {
    face = (face == 1) ? 2 : (face == 2) ? 3 : (face == 5) ? 2 : 1;
    showNeedle(face);
    if (stage_ == 1) stage_ = 0;
    if (face == 2 && (stage_ == 0 || stage_ == 3)) {
      stage_ += 1;
      gotoAndStop(2);
    }
    // Face 3 comes only from pressing button 1 on face 2; it costs the stages gained so far.
    if (face == 3) {
      stage_ = 0;
      gotoAndPlay(17);
      rt::setTimeout(100, [this] { showNeedle(1); }, life());
    }
  } else {
    face = (face == 1) ? 4 : (face == 5) ? 4 : 5;
    showNeedle(face);
    if (face == 4 && stage_ == 1) {
      stage_ = 2;
      gotoAndStop(5);
    } else if (face == 5 && stage_ == 2) {
      stage_ = 3;
      gotoAndStop(9);
    }
  }
}

std::shared_ptr<const puzzles::PuzzleRow> needleRow() {
  using namespace puzzles::step;
  auto r = std::make_shared<puzzles::PuzzleRow>();
  r->className = "level7_needle";
  r->startDelayMs = 300;
  r->handover = {piecesOff(), setFlag("openwood", 700), holderFrame(2, 700)};
  return r;
}

}  // namespace levels
