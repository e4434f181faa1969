#pragma once
// Notch wheel locks: a row of wheels `r1`..`r<N>`, each a timeline clip that one press moves on
// by ten frames, like a combination lock whose wheels click from notch to notch. The notches are
// frames 1, 11, 21, ... up to the last frame, and the last frame itself: a step past it lands on
// it, and from it the wheel goes back to frame 1. After every press the lock is open when every
// wheel stands on its target while the gate flags hold; the hand-over follows `delayMs` later.
//
// A member is a row; `notchWheelRow` writes its hand-over from the family's columns:
//
//   column           field                level 3's puz4
//   wheels           wheels               4
//   last frame       lastFrame            250
//   targets          targets              {21, 250, 161, 91}  (each a notch)
//   precondition     gate                 {"open16"}
//   solved flag      solvedFlag           "pr4"
//   release callback release              ""   (a level method called by name; empty: none)
//   view             view                 "draw2pg"
//   ad               ad                   InHandover (first in the delayed hand-over) or AtCheck (at once)
//   delay            delayMs              200
//   needs the lock   handoverNeedsPuzzle  false (true: a hand-over whose view was left does nothing)
//
// Register the rows with registerNotchWheelLocks(classes, rows).
#include <string>
#include <vector>

#include "puzzles/puzzle_clip.h"

namespace puzzles {

struct NotchWheelRow : PuzzleRow {
  std::string wheelStem = "r";
  int wheels = 4;
  int lastFrame = 250;
  std::vector<int> targets{};
};

struct NotchWheelColumns {
  std::string className;
  int wheels = 4;
  int lastFrame = 250;
  std::vector<int> targets;
  std::vector<std::string> gate;
  std::string solvedFlag;
  std::string release{};
  std::string view;
  enum class Ad { InHandover, AtCheck } ad = Ad::InHandover;
  double delayMs = 200;
  bool handoverNeedsPuzzle = false;
};

// The row of a member: the wheels take presses at once, and the hand-over runs in the family's
// order: the interstitial (when in the hand-over), the solved flag, the release callback, the view.
NotchWheelRow notchWheelRow(const NotchWheelColumns& c);

class NotchWheelLock : public PuzzleClip {
 public:
  explicit NotchWheelLock(std::shared_ptr<const NotchWheelRow> row);
  const NotchWheelRow& member() const { return *row_; }
  // The frame wheel k stands on, 0 when it is missing.
  int wheel(int k);
  // The frame after f: ten frames on, at most the last frame; from the last frame back to 1.
  int next(int f) const;

 protected:
  std::vector<PartSet> parts() const override;
  void press(const std::string& stem, int k) override;
  bool matched() override;

 private:
  std::shared_ptr<const NotchWheelRow> row_;
};

void registerNotchWheelLocks(rt::ClassRegistry& classes, const std::vector<NotchWheelRow>& rows);

}  // namespace puzzles
