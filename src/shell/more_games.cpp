/*
 * Runs two menu widgets that wire their own press handlers from a script on frame 1. In the panel,
 * an arrow press goes through upFun or downFun into slideList, which tweens the list, while a link
 * press turns the pressed clip's name into an index of linkArray. movePanVar ties the arrow
 * presses together: a started move sets it and the end of the tween clears it. Page addresses come
 * from the shell's settings, reached through the root of the display tree.
 */
#include "shell/more_games.h"

#include <cstdio>

#include "shell/mainclass.h"

namespace shell {

Settings settingsOf(rt::DisplayObject& o) {
  if (auto* m = dynamic_cast<Mainclass*>(o.root())) return m->settings();
  return Settings::defaults();
}

namespace {
// Without a browser service a press does nothing; a page that fails to open is only logged.
void openBlank(const std::string& url) {
  auto& b = rt::Runtime::current().services.browser;
  if (b && !b->open(url, "_blank")) std::fprintf(stderr, "the page %s was not opened\n", url.c_str());
}
}  // namespace

hhyhhhncopy2_3061::hhyhhhncopy2_3061() {
  addFrameScript(1, [this] { setUp(); });
}

void hhyhhhncopy2_3061::setUp() {
  movePanVar = false;
  linkArray = settingsOf(*this).moreGamesPages;
  linkArray[0].clear();
  auto* up = child<rt::Clip>("up_mc");
  auto* down = child<rt::Clip>("down_mc");
  if (up) {
    up->buttonMode = true;
    up->on(rt::EventType::MouseDown, this, &hhyhhhncopy2_3061::upFun);
  }
  if (down) {
    down->buttonMode = true;
    down->on(rt::EventType::MouseDown, this, &hhyhhhncopy2_3061::downFun);
  }
  // Each arrow pulses without end.
  for (auto* a : {up, down})
    if (a) rt::tween(*a, 0.5, {.scaleX = 1.2, .scaleY = 1.2}, {.repeat = -1, .repeatDelay = 0.2, .yoyo = true});
  // Hidden until slideList shows it as the other arrow of an up press.
  if (down) down->visible = false;
  if (auto* list = child<rt::Clip>("clip_mc"))
    for (lk = 1; lk <= kMoreGames; ++lk)
      if (auto* l = list->child<rt::Clip>("link" + std::to_string(lk))) {
        l->buttonMode = true;
        l->on(rt::EventType::MouseDown, this, &hhyhhhncopy2_3061::linkAddFun);
      }
  if (auto* c = child<rt::Clip>("close_mc")) {
    c->buttonMode = true;
    c->on(rt::EventType::MouseDown, this, &hhyhhhncopy2_3061::closeBtnFun);
  }
}

void hhyhhhncopy2_3061::upFun() { slideList(-1); }
void hhyhhhncopy2_3061::downFun() { slideList(+1); }

// One arrow's press: the list moves 162 that way unless it is past its limit or still moving;
// the other arrow shows once the list moves, and near the end this arrow hides itself.
void hhyhhhncopy2_3061::slideList(int dir) {
  auto* list = child<rt::Clip>("clip_mc");
  if (!list) return;
  double y0 = list->y;
  std::printf("%s=%g\n", dir < 0 ? "up" : "down", y0);
  auto* self = child<rt::Clip>(dir < 0 ? "up_mc" : "down_mc");
  auto* other = child<rt::Clip>(dir < 0 ? "down_mc" : "up_mc");
  // Going down from y 950, the list moves to 1112, past 1030, so the next press moves nothing and
  // only swaps the arrows.
  bool canMove = dir < 0 ? y0 > -1000 : y0 < 1030;
  if (canMove && !movePanVar) {
    if (other) other->visible = true;
    movePanVar = true;
    rt::tween(*list, 0.5, {.y = y0 + dir * 162}, {.onComplete = [this] { endPanFun(); }});
  }
  // Judged by the position before this press's move: going down from 1010, the list still moves to
  // 1172 and the arrow hides at once.
  bool atEnd = dir < 0 ? y0 < -900 : y0 > 1000;
  if (atEnd) {
    if (other) other->visible = true;
    if (self) self->visible = false;
  }
}

void hhyhhhncopy2_3061::linkAddFun(rt::Event& e) {
  if (!e.currentTarget) return;
  const std::string& n = e.currentTarget->name;
  if (n.size() < 5) return;
  // link7 gives 7 and link12 gives 12. A non-digit or a number outside 1 to 17 is dropped below,
  // so the index stays inside linkArray.
  std::string digits = n.size() == 5 ? n.substr(4) : n.substr(n.size() - 2);
  int k = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return;
    k = k * 10 + (c - '0');
  }
  if (k < 1 || k > kMoreGames) return;
  openBlank(linkArray[static_cast<std::size_t>(k)]);
}

void hhyhhhncopy2_3061::closeBtnFun() {
  // The panel is the shell's gamesPanel_mc; it slides away and stays away.
  rt::tween(*this, 0.7, {.y = 1500});
}

ewew_3058::ewew_3058() {
  addFrameScript(1, [this] {
    buttonMode = true;
    on(rt::EventType::Click, this, &ewew_3058::socialFun);
  });
}

void ewew_3058::socialFun() { openBlank(settingsOf(*this).socialPage); }

}  // namespace shell
