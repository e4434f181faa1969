#pragma once
// Keypad sequences: a pad of twelve keys on which a fixed sequence has to be keyed in order.
// A right key lights (frame 2, a red glow) and turns on the right-key light; any other key puts
// every key out, turns on the wrong-key light and expects the first key again. A step once keyed
// stays done, so the puzzle opens on the press that completes the sequence while the gate holds,
// or on any later press once the gate holds. The hand-over runs at once.
//
// A member is a row; `keypadRow` writes its hand-over from the family's columns:
//
//   column         field        level 3's puz6
//   keypad         pad          "numpuz" (keys r1..r12 inside it; r4 and r5 are also the lights)
//   sequence       sequence     {1, 2, 7, 8}  (never key 4 or 5)
//   precondition   gate         {"open20"}
//   solved flag    solvedFlag   "pr6"
//   release        release      ""  (a level method called by name; empty: none)
//   view           view         "draw2pg"
//   start delay    startDelayMs 100 (presses before then do nothing)
//
// The key symbols rest on the frame they are sent to (their content gives them stops).
// Register the rows with registerKeypads(classes, rows).
#include <string>
#include <vector>

#include "puzzles/puzzle_clip.h"

namespace puzzles {

struct KeypadRow : PuzzleRow {
  std::string pad = "numpuz";
  std::string keyStem = "r";
  int keys = 12;
  int rightLight = 4, wrongLight = 5;
  std::vector<int> sequence{};
  rt::GlowFilter glow{0xFF3333, 1, 4, 4, 4, 4};
};

struct KeypadColumns {
  std::string className;
  std::string pad = "numpuz";
  std::vector<int> sequence;
  std::vector<std::string> gate;
  std::string solvedFlag;
  std::string release{};
  std::string view;
  double startDelayMs = 100;
};

// The row of a member: at once on the solve, the interstitial, the solved flag, the release
// callback (if any), the view.
KeypadRow keypadRow(const KeypadColumns& c);

class KeypadSequence : public PuzzleClip {
 public:
  explicit KeypadSequence(std::shared_ptr<const KeypadRow> row);
  const KeypadRow& member() const { return *row_; }
  int step() const { return step_; }
  bool done(int s) const { return s >= 1 && static_cast<std::size_t>(s) <= done_.size() && done_[static_cast<std::size_t>(s - 1)]; }
  rt::Clip* key(int k);

 protected:
  std::vector<PartSet> parts() const override { return {}; }
  std::vector<PartSet> pieces() const override { return {}; }
  // After the start delay: the keys take presses.
  void deal() override;
  void press(const std::string& stem, int k) override;
  bool matched() override;

 private:
  void keyPressed(rt::Event& e);
  void show(int k, int frame, bool lit);
  std::shared_ptr<const KeypadRow> row_;
  int step_ = 1;
  std::vector<bool> done_;
};

void registerKeypads(rt::ClassRegistry& classes, const std::vector<KeypadRow>& rows);

}  // namespace puzzles
