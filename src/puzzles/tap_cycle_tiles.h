#pragma once
// Tap-cycle tiles: each press shows a piece's next face; solved when every piece shows its
// target (and the gate holds). A member is one `TapCycleRow`:
//
//   column            field                    example
//   pieces            pieceStem, pieces        "n", 4                  (n1..n4)
//   pressed part      buttonStem               "" (the pieces) or "b" (b1 steps n1)
//   back buttons      downStem                 "down_btn" (steps its piece backwards)
//   faces F           faces, skip              10; {10} for a face never shown
//   wrap              upWrapTo, downWrapTo     1 and F unless the member says (27 -> 2, 1 -> 26)
//   start             start                    Deal (placed, fixed, shuffled, range)
//   targets           targets                  {8, 4, 9, 10}
//   groups            groups                   pieces first..last, each setting its flag once
//                                              matched; a group whose flag is set stays matched
//   gate, timing, hand-over: the columns of PuzzleRow
//
// Register the rows with registerTapCycle(classes, rows).
#include <string>
#include <vector>

#include "puzzles/puzzle_clip.h"

namespace puzzles {

struct TapCycleRow : PuzzleRow {
  std::string pieceStem = "n";
  int pieces = 0;
  std::string buttonStem{};  // empty: the pieces take the presses themselves
  std::string downStem{};    // empty: no buttons that step backwards
  int faces = 1;
  std::vector<int> skip{};   // faces never shown; stepping passes over them
  int upWrapTo = 1;          // the face after F
  int downWrapTo = 0;        // the face before 1; 0: F
  Deal start{};
  std::vector<int> targets{};  // piece k's target is targets[k-1]
  struct Group {
    int first = 1, last = 1;
    std::string flag{};  // set once the group shows its targets; empty: none
    int faces = 0;       // the group's own number of faces; 0: the row's
  };
  std::vector<Group> groups{};  // empty: one group of every piece, without a flag
};

class TapCycleTiles : public PuzzleClip {
 public:
  explicit TapCycleTiles(std::shared_ptr<const TapCycleRow> row);
  const TapCycleRow& member() const { return *row_; }
  // The face piece k shows (its frame), 0 when it is missing.
  int face(int k);
  // The face after (or before) f by the member's wrap and skip rules.
  int next(int f) const { return next(f, row_->faces); }
  // The face after f for a piece of F faces.
  int next(int f, int F) const;
  int previous(int f) const;

 protected:
  std::vector<PartSet> parts() const override;
  std::vector<PartSet> pieces() const override;
  void deal() override;
  void press(const std::string& stem, int k) override;
  bool matched() override;

 private:
  int facesOf(int k) const;
  bool groupOnTarget(const TapCycleRow::Group& g);
  std::shared_ptr<const TapCycleRow> row_;
};

void registerTapCycle(rt::ClassRegistry& classes, const std::vector<TapCycleRow>& rows);

}  // namespace puzzles
