/*
 * Runs a pad whose keys must be pressed in a fixed order, and builds its rows from plain columns.
 * keyPressed() turns the clip's name into a key number, press() moves step_ on or back to 1, and
 * the base class's check() then asks matched() whether every entry of done_ is set.
 */
#include "puzzles/keypad_sequence.h"

#include <algorithm>

namespace puzzles {

KeypadRow keypadRow(const KeypadColumns& c) {
  KeypadRow r;
  r.className = c.className;
  r.pad = c.pad;
  r.sequence = c.sequence;
  r.gate = c.gate;
  r.startDelayMs = c.startDelayMs;
  r.handover.push_back(step::interstitial());
  r.handover.push_back(step::setFlag(c.solvedFlag));
  if (!c.release.empty()) r.handover.push_back(step::call(c.release));
  r.handover.push_back(step::levelView(c.view));
  return r;
}

// done_ takes its size from row_, which works because row_ is declared first and so initialised
// first.
KeypadSequence::KeypadSequence(std::shared_ptr<const KeypadRow> row)
    : PuzzleClip(row), row_(std::move(row)), done_(row_->sequence.size(), false) {}

rt::Clip* KeypadSequence::key(int k) {
  auto* pad = child<rt::Clip>(row_->pad);
  return pad ? pad->child<rt::Clip>(row_->keyStem + std::to_string(k)) : nullptr;
}

// The keys are hooked here because parts() is empty, which leaves the base class with nothing to
// hook.
void KeypadSequence::deal() {
  for (int k = 1; k <= row_->keys; ++k)
    if (auto* c = key(k)) {
      c->buttonMode = true;
      c->on(rt::EventType::MouseDown, this, &KeypadSequence::keyPressed);
    }
}

void KeypadSequence::keyPressed(rt::Event& e) {
  if (!live() || !e.currentTarget) return;
  auto k = room::suffixNumber(e.currentTarget->name, row_->keyStem);
  if (!k || *k < 1 || *k > row_->keys) return;
  std::string pressedName = e.currentTarget->name;
  // The solve may remove this clip from the stage, so a reference is held until both calls return.
  auto keep = self();
  press(row_->keyStem, *k);
  check(pressedName);
}

void KeypadSequence::show(int k, int frame, bool lit) {
  auto* c = key(k);
  if (!c) return;
  c->gotoAndStop(frame);
  c->filters.clear();
  if (lit) c->filters.push_back(row_->glow);
}

void KeypadSequence::press(const std::string&, int k) {
  // step_ counts from 1. With the sequence 1, 2, 7, 8, key 7 at step 3 sets done_[2] and moves
  // step_ to 4; after key 8 it is 5, past the end.
  auto s = static_cast<std::size_t>(step_);
  if (s >= 1 && s <= row_->sequence.size() && row_->sequence[s - 1] == k) {
    done_[s - 1] = true;
    show(k, 2, true);
    if (auto* right = key(row_->rightLight)) right->gotoAndStop(2);
    // The wrong-key light is itself a key, so it is not put out when it is the key just lit.
    if (auto* wrong = key(row_->wrongLight); wrong && row_->wrongLight != k) wrong->gotoAndStop(1);
    ++step_;
    return;
  }
  // A wrong key, or any key once the whole sequence is keyed: everything out, the first key next.
  for (int j = 1; j <= row_->keys; ++j) show(j, 1, false);
  step_ = 1;
  if (auto* right = key(row_->rightLight)) right->gotoAndStop(1);
  // The lights are set after the loop because it sends them to frame 1 along with the other keys.
  if (auto* wrong = key(row_->wrongLight)) wrong->gotoAndStop(2);
}

bool KeypadSequence::matched() {
  return !done_.empty() && std::all_of(done_.begin(), done_.end(), [](bool d) { return d; });
}

void registerKeypads(rt::ClassRegistry& classes, const std::vector<KeypadRow>& rows) {
  registerRows<KeypadSequence>(classes, rows);
}

}  // namespace puzzles
