#pragma once
// The inventory bar: numbered slots in a gap-free row, shown a page at a time behind two arrows.
#include <string>
#include <vector>

#include "room/stated.h"
#include "runtime/runtime.h"

namespace room {

// The bar's parameters; every level states each of them.
struct BarParams {
  Stated<std::string> bar;              // the bar clip, a persistent child of the level
  Stated<std::string> slotStem;         // slot clips inside the bar: block1, block2, ...
  Stated<std::string> itemStem;         // item clips inside the bar: obj1, obj2, ...
  Stated<int> slotCount;
  Stated<int> itemCount;                // item clips obj1..objN present in the bar
  Stated<int> pageSize;
  Stated<int> pageCount;                // the last page offers no further page
  Stated<rt::Point> parking;            // where earlier pages' slots wait, in the bar's space
  Stated<std::string> nextArrow, prevArrow;
  Stated<std::string> nextCover, prevCover;
  Stated<double> disabledAlpha;
  Stated<double> disabledAlphaForward;  // next arrow disabled on arriving forward at a far page
  Stated<int> forwardAlphaFromPage;     // page index from which that alpha applies
  // The store itself re-evaluates the next arrow of the page shown; else the arrow waits for the
  // next compaction or page move.
  Stated<bool> storeSetsNextArrow;
};

struct InventorySlot {
  int free = 0;        // 0 empty, 1 taken
  int objectId = 0;    // the item on it, 0 for none
  rt::Point home;      // where the content placed it
};

struct InventoryItem {
  int id = 0;          // the item number, set when stored
  int blockid = 0;     // the slot it was last placed on
};

class InventoryBar {
 public:
  InventoryBar(rt::Container& level, BarParams params);
  const BarParams& params() const { return params_; }

  // Marks every slot empty and records the home positions; run once by the level's set-up.
  void setup();
  // The first empty slot, or 0 when all are taken.
  int getfreespace() const;
  bool full() const { return getfreespace() == 0; }
  // Puts item n on the first empty slot, and re-evaluates the next arrow where the level's store
  // does; false (nothing changes) when the bar is full or already holds item n.
  bool store(int n);
  // Hides item n and empties its slot; the caller compacts. Does nothing for an item not held.
  void removeItem(int n);
  // Closes one gap per pass and re-evaluates the next arrow of the page shown.
  void compact();
  // Refreshes the next-page flags from the slots.
  void checkout();
  void nextPage();
  void prevPage();

  bool taken(int k) const { return k >= 1 && k <= params_.slotCount && slots_[static_cast<std::size_t>(k)].free == 1; }
  const InventorySlot& slot(int k) const { return slots_.at(static_cast<std::size_t>(k)); }
  const InventoryItem& item(int n) const { return items_.at(static_cast<std::size_t>(n)); }
  bool holds(int n) const;
  int page() const { return page_; }
  int shift() const { return shift_; }
  bool inVar(int p) const { return p >= 1 && p < static_cast<int>(inVar_.size()) && inVar_[static_cast<std::size_t>(p)]; }

  rt::Clip* barClip() const;
  rt::DisplayObject* itemClip(int n) const;
  rt::DisplayObject* slotClip(int k) const;
  // Where slot k stands now in the bar's space.
  rt::Point slotPosition(int k) const;

 private:
  void layout(int shift, bool parkEarlier);
  void place(int n, int k);
  void reevaluateNext();
  void setArrow(bool next, bool enabled, double disabledAlpha);
  rt::Point homeOf(int k) const;

  rt::Container& level_;
  BarParams params_;
  std::vector<InventorySlot> slots_;   // index 0 unused
  std::vector<InventoryItem> items_;   // index 0 unused
  std::vector<bool> inVar_;            // index p: page p+1 holds an item; index 0 unused
  int page_ = 0;
  int shift_ = 0;
};

}  // namespace room
