#include "levels/level6/circle.h"

namespace levels {

namespace {
const Circle::Stage kStages[] = {{2, 17, 18, "ghit", "open15"}, {19, 34, 35, "g1hit", "open16"}, {36, 51, 52, "g2hit", "open17"}};
constexpr double kWaitMs = 200;  // on the stage's first frame, before it turns
constexpr double kHoldMs = 300;  // on its waiting frame, for the mark to be pressed

void wireHole(room::RoomLevel& l, rt::Container& circle, const char* hole) {
  if (auto* h = circle.getChildByName(hole)) l.wire(*h, "hitfunction1");
}
}  // namespace

Circle::Circle() {
  addFrameScript(1, [this] {
    stop();
    if (auto* l = level()) wireHole(*l, *this, "hit1");
  });
  for (const auto& s : kStages) {
    addFrameScript(s.first, [this, s] { startStage(s); });
    addFrameScript(s.waiting, [this, s] { hold(s); });
  }
  // The ends of stages 1 and 2: the flag, the next hole, the back button again.
  for (int i = 0; i < 2; ++i) {
    const Stage s = kStages[i];
    const char* next = i == 0 ? "hit2" : "hit3";
    addFrameScript(s.ended, [this, s, next] {
      stop();
      auto* l = level();
      if (!l) return;
      l->flags.set(s.flag, true);
      wireHole(*l, *this, next);
      l->setBackVisible(true);
    });
  }
  addFrameScript(52, [this] {
    stop();
    if (auto* l = level()) l->flags.set("open17", true);
    rt::setTimeout(200, [this] { gotoAndStop(53); }, life());
  });
  addFrameScript(53, [this] {
    stop();
    auto* l = level();
    if (!l) return;
    l->flags.set("open18", true);
    l->setBackVisible(true);
    if (auto* p = getChildByName("phit")) {
      p->buttonMode = true;
      p->on(rt::EventType::MouseDown, this, &Circle::openedPressed);
    }
  });
  addFrameScript(54, [this] {
    stop();
    if (auto* l = level()) l->flags.set("open41", true);
  });
}

void Circle::startStage(const Stage& s) {
  stop();
  if (auto* l = level()) l->setBackVisible(false);
  // The mark takes presses from the stage's start: a press while it turns ends it too.
  if (auto* m = getChildByName(s.mark)) {
    m->buttonMode = true;
    m->on(rt::EventType::MouseDown, this, &Circle::markPressed);
  }
  const int first = s.first;
  rt::setTimeout(kWaitMs, [this, first] {
    if (currentFrame() == first) gotoAndPlay(first + 1);
  }, life());
}

void Circle::hold(const Stage& s) {
  stop();
  const std::string flag = s.flag;
  const int first = s.first, waiting = s.waiting;
  rt::setTimeout(kHoldMs, [this, flag, first, waiting] {
    auto* l = level();
    if (l && !l->isSet(flag) && currentFrame() == waiting) gotoAndStop(first);
  }, life());
}

void Circle::openedPressed() { gotoAndStop(54); }

void Circle::markPressed(rt::Event&) {
  for (const auto& s : kStages)
    if (currentFrame() >= s.first && currentFrame() <= s.waiting) {
      gotoAndStop(s.ended);
      return;
    }
}

}  // namespace levels
