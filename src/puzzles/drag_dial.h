#pragma once
// A dial turned by dragging its grip about the dial's pivot. Releasing the grip over the next
// target of a fixed order counts a step; when every step is counted the grip takes no more
// turns and, `checkDelayMs` later, the check: every step counted and the gate flags holding,
// the hand-over runs. Each member is a row.
#include <memory>
#include <string>
#include <vector>

#include "puzzles/drag_common.h"

namespace puzzles {

struct DialRow : PuzzleRow {
  DialRow() {
    startDelayMs = 0;   // the grip is armed when the dial is made
    checkDelayMs = 100;
  }
  std::string dial = "big";   // a direct child of the puzzle, turned about its own position
  std::string grip = "r1hit"; // a child of the dial; its bounds are what the targets test
  std::vector<std::string> targets{};  // step k is made over target k
  double offset = 85;         // added to the pointer's angle
  double rest = 0;            // the rotation the dial returns to after a release
  int recountStep = 0;        // the one step that may be counted again (0: none)
  // A release over no valid target: every step cleared and the dial at rest; the steps kept
  // and the dial at rest; or the steps kept and the dial where it was released.
  enum class Miss { ResetAll, KeepAtRest, KeepWhereReleased };
  Miss miss = Miss::ResetAll;
  // Progress: lamp k shown, marker k glowing, the ring glowing while a step is counted (an inner
  // glow, drawn inside the outline), the dial's own glow after step k (each replacing the one
  // before).
  std::vector<std::string> lamps{}, markers{};
  std::string ring{};
  rt::GlowFilter glow{0xFF3333, 1, 4, 4, 4, 4, true};
  std::vector<rt::GlowFilter> dialGlows{};
  std::string stepGate{};     // a flag of the room that every step needs; empty: none
  // Path rules: the grip must start at or cross `pathStart` before step 1, must not cross the
  // third target before steps 1 and 2, nor the second before step 3; `resetButton` forgets the
  // crossings. Empty: no path rules.
  std::string pathStart{}, resetButton{};
};

class DragDial : public PuzzleClip {
 public:
  explicit DragDial(std::shared_ptr<const DialRow> row);
  const DialRow& dialRow() const { return *row_; }

  bool counted(int k) const { return k >= 1 && k <= static_cast<int>(steps_.size()) && steps_[static_cast<std::size_t>(k - 1)]; }
  int countedSteps() const;
  bool turning() const { return turning_; }
  bool armed() const { return armed_; }
  // The named parts the content lacks; a dial with any missing takes no input.
  const std::vector<std::string>& missingParts() const { return missing_; }

 protected:
  std::vector<PartSet> parts() const override { return {}; }
  void deal() override;
  void press(const std::string&, int) override {}
  bool matched() override { return allCounted(); }

 private:
  void gripPressed();
  void moved();
  void released();
  void resetPressed();
  void turnTo(rt::Point local);
  void count(int k);
  void clearProgress();
  void endTurn();
  bool allCounted() const;

  std::shared_ptr<const DialRow> row_;
  Ref dial_, grip_, ring_, pathStart_, reset_;
  std::vector<Ref> targets_, lamps_, markers_;
  std::vector<bool> steps_;
  std::vector<std::string> missing_;
  bool turning_ = false, armed_ = false;
  bool passedStart_ = false, passedThird_ = false, passedSecond_ = false;
};

inline void registerDials(rt::ClassRegistry& classes, const std::vector<DialRow>& rows) {
  registerRows<DragDial>(classes, rows);
}

}  // namespace puzzles
