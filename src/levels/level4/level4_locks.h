#pragma once
// Two locks of level 4 of their own kind: the keypad of "z13", on which only key 6 types, and
// the sum wheels of item 2's box, nine number wheels whose three rows must each make 30.
#include <string>

#include "puzzles/puzzle_clip.h"

namespace levels {

// Keys r1..r12 and the display txt1: key 6 types a "6", any other key empties the display;
// "666" opens it, the hand-over following later however the keys go on. The keypad takes
// keys only if the phone's maze was done (`gateAtStart`) when it was made; else its keys never
// take a press nor show a hand.
struct TypedKeypadRow : puzzles::PuzzleRow {
  int keys = 12;
  int typingKey = 6;
  std::string display = "txt1";
  std::string code = "666";
  std::string gateAtStart{};
};

class TypedKeypad : public puzzles::PuzzleClip {
 public:
  explicit TypedKeypad(std::shared_ptr<const TypedKeypadRow> row) : PuzzleClip(row), row_(std::move(row)) {}
  std::string shown();
  bool takesKeys() const { return takes_; }

 protected:
  std::vector<puzzles::PartSet> parts() const override { return {{"r", row_->keys}}; }
  void built() override { takes_ = row_->gateAtStart.empty() || flag(row_->gateAtStart); }
  bool takesPresses() const override { return takes_; }
  void press(const std::string& stem, int k) override;
  bool matched() override { return shown() == row_->code; }

 private:
  std::shared_ptr<const TypedKeypadRow> row_;
  bool takes_ = false;
};

// Wheels r1..r9 in rows of three; a wheel on frame f counts f - 1, and one press moves it on a
// frame, from its last frame back to the first.
struct SumWheelsRow : puzzles::PuzzleRow {
  int wheels = 9, perRow = 3, faces = 31, sum = 30;
};

class SumWheels : public puzzles::PuzzleClip {
 public:
  explicit SumWheels(std::shared_ptr<const SumWheelsRow> row) : PuzzleClip(row), row_(std::move(row)) {}
  // Whether row r (from 1) adds up to the sum, as of the last press.
  bool rowHolds(int r) const { return r >= 1 && static_cast<std::size_t>(r) <= rows_.size() && rows_[static_cast<std::size_t>(r - 1)]; }
  int value(int k);

 protected:
  std::vector<puzzles::PartSet> parts() const override { return {{"r", row_->wheels}}; }
  void press(const std::string& stem, int k) override;
  bool matched() override;

 private:
  std::shared_ptr<const SumWheelsRow> row_;
  std::vector<bool> rows_;
};

void registerLevel4Locks(rt::ClassRegistry& classes);

}  // namespace levels
