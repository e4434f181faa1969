/*
 * Runs two locks: one collects typed digits in a text field, the other adds up rows of wheels. The
 * keypad's match reads the display afresh, while the wheels' match relies on the row results
 * stored by the last press.
 */
#include "levels/level4/level4_locks.h"

namespace levels {

using namespace puzzles;

std::string TypedKeypad::shown() {
  auto* t = child<rt::TextField>(row_->display);
  return t ? t->text : "";
}

void TypedKeypad::press(const std::string&, int k) {
  auto* t = child<rt::TextField>(row_->display);
  if (!t) return;
  if (k == row_->typingKey) t->text += std::to_string(k);
  else t->text.clear();
}

int SumWheels::value(int k) {
  auto* w = part("r", k);
  return w ? w->currentFrame() - 1 : 0;
}

void SumWheels::press(const std::string&, int k) {
  auto* w = part("r", k);
  if (!w) return;
  // With 31 faces a wheel counts 0 to 30, and a press on frame 31 brings it back to frame 1, which
  // counts 0.
  w->gotoAndStop(w->currentFrame() >= row_->faces ? 1 : w->currentFrame() + 1);
  rows_.assign(static_cast<std::size_t>(row_->wheels / row_->perRow), false);
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    int total = 0;
    for (int c = 1; c <= row_->perRow; ++c) total += value(static_cast<int>(r) * row_->perRow + c);
    rows_[r] = total == row_->sum;
  }
}

bool SumWheels::matched() {
  // Before the first press there are no row results, and the loop below would report the untouched
  // box as solved.
  if (rows_.empty()) return false;
  for (bool r : rows_)
    if (!r) return false;
  return true;
}

void registerLevel4Locks(rt::ClassRegistry& classes) {
  TypedKeypadRow keypad;  // "z13", opened from "z11"
  keypad.className = "L4Puzzle3";
  keypad.startDelayMs = 100;
  keypad.gateAtStart = "open30";
  keypad.handover = {step::interstitial(200), step::setFlag("pr3", 200), step::call("freefn1", 200), step::levelView("z11", 200)};
  registerRows<TypedKeypad>(classes, std::vector<TypedKeypadRow>{keypad});

  SumWheelsRow sums;  // the box in item 2's panel
  sums.className = "L4Puz";
  sums.startDelayMs = 0;
  sums.gate = {"!a10"};
  sums.handover = {step::setFlag("a10"), step::interstitial(250), step::setFlag("pr7", 250), step::levelClip("pan8_mc/box", 3, 250)};
  registerRows<SumWheels>(classes, std::vector<SumWheelsRow>{sums});
}

}  // namespace levels
