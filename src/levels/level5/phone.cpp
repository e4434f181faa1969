/*
 * Frames 1 and 2 wire up the keys, and the handlers carry the state from there: a digit press
 * updates the display, the count and the stored number and may arm the call, and the call key
 * checks that state before two chained timers move the clip on. The level is looked up afresh for
 * each flag or call and tested for null, so the keypad still types without one.
 */
#include "levels/level5/phone.h"

#include "room/room_level.h"

namespace levels {

namespace {
constexpr const char* kNumber = "199";
}  // namespace

Phone::Phone() {
  addFrameScript(1, [this] {
    stop();
    if (auto* power = child<rt::DisplayObject>("moblie_hit")) {
      power->buttonMode = true;
      power->on(rt::EventType::MouseDown, this, &Phone::switchedOn);
    }
  });
  addFrameScript(2, [this] {
    if (auto* l = room::RoomLevel::of(*this)) l->flags.set("a31", true);
    stop();
    // With the count at zero, the next digit wipes whatever the display still shows before it is
    // written.
    count_ = 0;
    // A phone that has placed its call takes no more digits.
    keysLive_ = !calling_;
    clearLive_ = true;
    for (int d = 0; d <= 9; ++d)
      if (auto* key = child<rt::DisplayObject>(room::numbered("n", d))) {
        key->buttonMode = true;
        key->on(rt::EventType::MouseDown, this, &Phone::digit);
      }
    if (auto* clear = child<rt::DisplayObject>("clear_mc")) {
      clear->buttonMode = true;
      clear->on(rt::EventType::MouseDown, this, &Phone::cleared);
    }
    if (auto* call = child<rt::DisplayObject>("call_btn")) {
      call->buttonMode = true;
      call->on(rt::EventType::MouseDown, this, &Phone::called);
    }
  });
  addFrameScript(3, [this] {
    stop();
    if (auto* l = room::RoomLevel::of(*this)) l->flags.set("a24", true);
  });
  addFrameScript(4, [this] { stop(); });
}

std::string Phone::shown() const {
  auto* t = child<rt::TextField>("txt1");
  return t ? t->text : "";
}

void Phone::setText(const std::string& s) {
  if (auto* t = child<rt::TextField>("txt1")) t->text = s;
}

void Phone::switchedOn() {
  if (currentFrame() == 1) gotoAndStop(2);
}

// One handler serves all ten keys and takes the digit from the key's name: "n9" appends "9". After
// six digits, presses are ignored until the count is reset.
void Phone::digit(rt::Event& e) {
  if (!keysLive_ || !e.currentTarget || count_ >= 6) return;
  const std::string& key = e.currentTarget->name;
  if (key.size() != 2 || key[0] != 'n') return;
  if (count_ == 0) setText("");
  ++count_;
  setText(shown() + key.substr(1));
  entered_ = shown();
  auto* l = room::RoomLevel::of(*this);
  // The call is armed only when the digit that makes the number is typed after the book was read.
  if (l && l->isSet("a34") && entered_ == kNumber) armed_ = true;
}

// Only the count and the display are reset; entered_ keeps its value until the next accepted
// digit.
void Phone::cleared() {
  if (!clearLive_) return;
  count_ = 0;
  setText("");
}

// calling_ is set at once and never reset, so a second press is refused. Typing on blocks the call
// too: "1995" is not the number, even with armed_ still true.
void Phone::called() {
  if (!armed_ || calling_ || entered_ != kNumber) return;
  calling_ = true;
  if (auto* l = room::RoomLevel::of(*this)) l->call("frfun5");
  rt::setTimeout(500, [this] {
    keysLive_ = false;
    armed_ = false;
    rt::setTimeout(200, [this] { gotoAndStop(3); }, life());
  }, life());
}

void registerPhone(rt::ClassRegistry& classes) {
  classes.add("L5Phone", [] { return std::make_shared<Phone>(); });
}

}  // namespace levels
