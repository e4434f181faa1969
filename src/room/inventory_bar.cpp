/*
 * Keeps track of which item lies on which slot and moves the clips to match. A slot records its
 * item and the item records its slot; store writes both sides, while removeItem clears only the
 * slot and leaves a gap for compact to close. Paging leaves these records alone: layout shifts the
 * clips by whole pages, and the next arrow follows inVar_, which tells whether a later page has
 * anything. setup has to run first, since layout works from the homes it records.
 */
#include "room/inventory_bar.h"

#include <algorithm>

namespace room {

InventoryBar::InventoryBar(rt::Container& level, BarParams params)
    : level_(level), params_(std::move(params)),
      slots_(static_cast<std::size_t>(params_.slotCount) + 1),
      items_(static_cast<std::size_t>(params_.itemCount) + 1),
      inVar_(static_cast<std::size_t>(params_.pageCount), false) {}

rt::Clip* InventoryBar::barClip() const { return level_.child<rt::Clip>(*params_.bar); }

rt::DisplayObject* InventoryBar::itemClip(int n) const {
  auto* bar = barClip();
  return bar ? bar->getChildByName(*params_.itemStem + std::to_string(n)) : nullptr;
}

rt::DisplayObject* InventoryBar::slotClip(int k) const {
  auto* bar = barClip();
  return bar ? bar->getChildByName(*params_.slotStem + std::to_string(k)) : nullptr;
}

bool InventoryBar::holds(int n) const {
  if (n < 1 || n > params_.itemCount) return false;
  int k = items_[static_cast<std::size_t>(n)].blockid;
  // blockid goes stale when the item is removed, so the slot must also name item n.
  return taken(k) && slots_[static_cast<std::size_t>(k)].objectId == n;
}

void InventoryBar::setup() {
  for (int k = 1; k <= params_.slotCount; ++k) {
    auto& s = slots_[static_cast<std::size_t>(k)];
    s.free = 0;
    s.objectId = 0;
    // Homes come from where the clips stand now, so this has to happen before layout moves them.
    if (auto* c = slotClip(k)) s.home = {c->x, c->y};
  }
}

rt::Point InventoryBar::homeOf(int k) const {
  if (k >= 1 && k <= params_.slotCount) return slots_[static_cast<std::size_t>(k)].home;
  return params_.parking;
}

rt::Point InventoryBar::slotPosition(int k) const {
  if (auto* c = slotClip(k)) return {c->x, c->y};
  // Without a clip the place is worked out from the shift: at shift 5, slot 7 stands at the home
  // of slot 2 and slot 5 is parked.
  return k <= shift_ ? *params_.parking : homeOf(k - shift_);
}

int InventoryBar::getfreespace() const {
  for (int k = 1; k <= params_.slotCount; ++k)
    if (slots_[static_cast<std::size_t>(k)].free == 0) return k;
  return 0;
}

void InventoryBar::place(int n, int k) {
  if (auto* c = itemClip(n)) {
    rt::Point p = slotPosition(k);
    c->x = p.x;
    c->y = p.y;
  }
}

bool InventoryBar::store(int n) {
  if (n < 1 || n > params_.itemCount || holds(n)) return false;  // no item on two slots
  int k = getfreespace();
  if (k == 0) return false;
  auto& s = slots_[static_cast<std::size_t>(k)];
  s.free = 1;
  s.objectId = n;
  items_[static_cast<std::size_t>(n)] = {n, k};
  place(n, k);
  if (*params_.storeSetsNextArrow) reevaluateNext();
  return true;
}

void InventoryBar::removeItem(int n) {
  if (!holds(n)) return;
  if (auto* c = itemClip(n)) c->visible = false;
  auto& s = slots_[static_cast<std::size_t>(items_[static_cast<std::size_t>(n)].blockid)];
  s.free = 0;
  s.objectId = 0;
}

void InventoryBar::setArrow(bool next, bool enabled, double disabledAlpha) {
  auto* bar = &level_;
  auto* arrow = bar->getChildByName(next ? *params_.nextArrow : *params_.prevArrow);
  auto* cover = bar->getChildByName(next ? *params_.nextCover : *params_.prevCover);
  if (arrow) arrow->alpha = enabled ? 1 : disabledAlpha;
  if (cover) cover->visible = !enabled;
}

void InventoryBar::reevaluateNext() {
  int p = page_;
  if (p + 1 >= params_.pageCount) return;  // the last pages change nothing
  // A compacted row has no gaps, so the first slot of the next page speaks for that whole page: on
  // page 0 with 5 to a page it is slot 6.
  int s = (p + 1) * params_.pageSize + 1;
  auto flag = inVar_[static_cast<std::size_t>(p + 1)];
  if (taken(s) && !flag) {
    inVar_[static_cast<std::size_t>(p + 1)] = true;
    setArrow(true, true, params_.disabledAlpha);
  } else if (!taken(s) && flag) {
    inVar_[static_cast<std::size_t>(p + 1)] = false;
    setArrow(true, false, params_.disabledAlpha);
  }
}

void InventoryBar::compact() {
  // Each pass moves one item down, so slotCount passes are enough for any run of gaps. With items
  // on 1, 3 and 4, the first pass moves 3 to 2 and the second 4 to 3. The arrow is judged before
  // the move, so a slot emptied in one pass is noticed in the next.
  for (int pass = 0; pass < params_.slotCount; ++pass) {
    int e = 0;
    for (int k = 1; k <= params_.slotCount; ++k)
      if (slots_[static_cast<std::size_t>(k)].free == 0) { e = k; break; }
    if (e == 0 || e == params_.slotCount) continue;
    reevaluateNext();
    // The next taken slot above the gap (the one just above it when there is a single gap).
    int f = e + 1;
    while (f < params_.slotCount && slots_[static_cast<std::size_t>(f)].free == 0) ++f;
    auto& next = slots_[static_cast<std::size_t>(f)];
    if (next.free == 1) {
      int m = next.objectId;
      slots_[static_cast<std::size_t>(e)] = {1, m, slots_[static_cast<std::size_t>(e)].home};
      items_[static_cast<std::size_t>(m)].blockid = e;
      place(m, e);
      next.free = 0;
      next.objectId = 0;
    }
  }
}

void InventoryBar::checkout() {
  for (int p = 1; p < params_.pageCount; ++p)
    inVar_[static_cast<std::size_t>(p)] = taken(p * params_.pageSize + 1);
}

void InventoryBar::layout(int newShift, bool parkEarlier) {
  shift_ = newShift;
  for (int k = 1; k <= params_.slotCount; ++k) {
    rt::Point p;
    if (k <= newShift) {
      // On the way back, slots before the new page were already parked by the forward moves and
      // stay there.
      if (!parkEarlier) continue;
      p = params_.parking;
    } else {
      p = homeOf(k - newShift);
    }
    if (auto* c = slotClip(k)) { c->x = p.x; c->y = p.y; }
    auto& s = slots_[static_cast<std::size_t>(k)];
    if (s.free == 1)
      if (auto* c = itemClip(s.objectId)) { c->x = p.x; c->y = p.y; }
  }
}

void InventoryBar::nextPage() {
  if (page_ < params_.pageCount) {
    ++page_;
    checkout();
  }
  int i = page_;
  if (i < params_.pageCount) {
    setArrow(false, true, params_.disabledAlpha);
    double alpha = i >= params_.forwardAlphaFromPage ? *params_.disabledAlphaForward : *params_.disabledAlpha;
    if (i == params_.pageCount - 1) setArrow(true, false, alpha);
    else setArrow(true, inVar(i + 1), alpha);
  }
  layout(params_.pageSize * page_, true);
}

void InventoryBar::prevPage() {
  checkout();
  // i is the page being left: the previous arrow stays on only if the page arrived at, i - 1, is
  // not the first, and inVar(i) tells whether the page just left holds anything to return to.
  int i = page_;
  if (i >= 1 && i < params_.pageCount) {
    setArrow(false, i > 1, params_.disabledAlpha);
    setArrow(true, inVar(i), params_.disabledAlpha);
  }
  layout(params_.pageSize * std::max(0, i - 1), false);
  page_ = std::max(0, i - 1);
}

}  // namespace room
