#pragma once
// Counted items: one item of the bar that stands for several pieces collected one at a time.
// A text child of the item clip shows how many pieces it holds; the first piece stores the item,
// later pieces only raise the number; uses are accepted once every piece is collected, each use
// on one of the item's targets spends a piece, and the last use takes the item out of the bar.
//
// How a level uses it: hold a `CountedItems` member with one row per counted item. Each row names
// its pick-up and use handlers, which are registered on the level under those names: the clips
// that show the pieces wire the pick-up to a press on each piece, the clips that hold the targets
// wire the use.
//
//   {.item = 18, .pickup = "candlefun", .use = "hitfunction", .pieceStem = "tip",
//    .pieceFlags = {"bt1", "bt2"}, .text = "txt1",
//    .targets = {{"phit1", "b9", {{Effect::Kind::Stop, "exit1", 4}}}, ...},
//    .removedOnce = "a41"}
#include <string>
#include <vector>

#include "room/room_level.h"

namespace room {

struct CountedTarget {
  std::string name;               // the target's instance name
  std::string once;               // set by its use; a use while set does nothing
  std::vector<Effect> effects{};  // paths from the level
};

struct CountedRow {
  int item = 0;
  std::string pickup, use;              // level method names
  std::string pieceStem;                // piece k is named stem + k
  std::vector<std::string> pieceFlags;  // entry k-firstPiece: set when piece k is taken; their number is the total
  std::string text;                     // text child of the item clip showing the count
  std::vector<CountedTarget> targets;   // tried in this order, at most one a press
  std::string removedOnce{};            // one-shot flag of the removal; empty: none
  bool interstitialOnRemoval = false;   // requested before the item is removed
  // Readiness: empty, the collected count equals the total; else this flag, set when the shown
  // count first reaches the total (a level that keeps a single count).
  std::string readyFlag{};
  bool compactAfterPiece = false;
  int firstPiece = 1;                   // the number of the first piece (batery5, batery6: 5)
  // A level method that spends one piece of the held item on a use rule's target, once the item
  // is ready; the last piece spent takes the item out of the bar. Empty: none. With a spend, the
  // use handler and the targets may be left empty: the level's rules name the targets.
  std::string spend{};
  // A use lets the item go but leaves its mark, which the next selection clears; else a use
  // ends the selection with its mark.
  bool useKeepsMark = false;
};

// The counts of one counted item: shown grows with each piece and shrinks with each use;
// collected only grows. Both 0 when the level object is made.
struct Counts {
  int shown = 0;
  int collected = 0;
};

class CountedItems {
 public:
  CountedItems(RoomLevel& level, std::vector<CountedRow> rows);
  CountedItems(const CountedItems&) = delete;
  CountedItems& operator=(const CountedItems&) = delete;

  Counts& counts(int item);
  const std::vector<CountedRow>& rows() const { return rows_; }
  bool ready(int item) const;
  // Names in the rows the level does not have, one line each.
  std::vector<std::string> misses() const;

  void pickup(std::size_t row, rt::Event& e);
  // True when a target of the row acted.
  bool use(std::size_t row, rt::Event& e);
  // Spends one piece: lowers the shown count and, at 0, takes the item out. False (nothing
  // changes) while the item is not ready or holds no piece.
  bool spend(std::size_t row);

 private:
  void showCount(std::size_t row);
  void removalCheck(std::size_t row);
  RoomLevel& level_;
  std::vector<CountedRow> rows_;
  std::vector<Counts> counts_;
  Counts none_{};
};

}  // namespace room
