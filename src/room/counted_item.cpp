/*
 * Counts the pieces of a bar item as they are picked up and used, and shows the number in the
 * item's clip. The constructor registers the handlers on the level, bound to a row index that
 * picks both the row and its counts. A pick-up raises both counts; a use on a target or a spend
 * lowers the shown one, once ready() allows it. The item leaves the bar when the targets' flags
 * are all set, or when spending brings the shown count to 0.
 */
#include "room/counted_item.h"

#include <algorithm>

namespace room {

CountedItems::CountedItems(RoomLevel& level, std::vector<CountedRow> rows)
    : level_(level), rows_(std::move(rows)), counts_(rows_.size()) {
  level_.resolveAlso([this] { return misses(); });
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    level_.handle(rows_[i].pickup, [this, i](rt::Event& e) { pickup(i, e); });
    if (!rows_[i].use.empty()) level_.handle(rows_[i].use, [this, i](rt::Event& e) { use(i, e); });
    if (!rows_[i].spend.empty()) level_.handle(rows_[i].spend, [this, i](rt::Event&) { spend(i); });
  }
}

Counts& CountedItems::counts(int item) {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].item == item) return counts_[i];
  // Reset on each miss, so what a caller wrote to the spare record earlier does not come back.
  none_ = {};
  return none_;
}

bool CountedItems::ready(int item) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const auto& r = rows_[i];
    if (r.item != item) continue;
    if (!r.readyFlag.empty()) return level_.isSet(r.readyFlag);
    // `collected` is compared, not `shown`, so the item stays ready while uses bring the shown
    // number down.
    return counts_[i].collected == static_cast<int>(r.pieceFlags.size());
  }
  return false;
}

std::vector<std::string> CountedItems::misses() const {
  std::vector<std::string> out;
  for (const auto& r : rows_) {
    auto where = "counted item " + std::to_string(r.item) + ": ";
    if (r.item < 1 || r.item > level_.params().bar.itemCount) out.push_back(where + "no such item");
    if (r.pieceFlags.empty()) out.push_back(where + "no pieces");
    std::vector<std::string> flags = r.pieceFlags;
    // Added even when empty: a target must have a flag, while the two flags below may be left out.
    for (const auto& t : r.targets) flags.push_back(t.once);
    if (!r.removedOnce.empty()) flags.push_back(r.removedOnce);
    if (!r.readyFlag.empty()) flags.push_back(r.readyFlag);
    for (const auto& f : flags)
      if (!level_.flags.get(f)) out.push_back(where + "no flag " + (f.empty() ? "(empty)" : f));
    if (r.targets.empty() && r.spend.empty()) out.push_back(where + "no targets");
  }
  return out;
}

void CountedItems::showCount(std::size_t i) {
  auto* item = level_.bar.itemClip(rows_[i].item);
  auto* box = item ? item->as<rt::Container>() : nullptr;
  if (auto* t = box ? dynamic_cast<rt::TextField*>(box->findDescendant(rows_[i].text)) : nullptr)
    t->text = std::to_string(counts_[i].shown);
}

void CountedItems::pickup(std::size_t i, rt::Event& e) {
  const auto& r = rows_[i];
  auto* piece = e.currentTarget;
  if (!piece) return;
  auto k = suffixNumber(piece->name, r.pieceStem);
  // With firstPiece 5 and two flags, piece 6 gives index 1 and is taken; piece 7 gives 2 and is
  // refused.
  if (!k || *k < r.firstPiece || static_cast<std::size_t>(*k - r.firstPiece) >= r.pieceFlags.size()) return;
  const std::string& flag = r.pieceFlags[static_cast<std::size_t>(*k - r.firstPiece)];
  if (level_.isSet(flag)) return;  // a piece counts once
  piece->visible = false;
  auto& c = counts_[i];
  c.shown += 1;
  c.collected += 1;
  showCount(i);
  level_.flags.set(flag, true);
  if (!r.readyFlag.empty() && c.shown >= static_cast<int>(r.pieceFlags.size())) level_.flags.set(r.readyFlag, true);
  // Only the first piece takes a slot; the later ones find the item there.
  if (c.shown <= 1) level_.store(r.item);
  if (r.compactAfterPiece) level_.compact();
}

bool CountedItems::use(std::size_t i, rt::Event& e) {
  const auto& r = rows_[i];
  auto* target = e.currentTarget;
  if (!target || !level_.dummy || *level_.dummy != r.item || !ready(r.item)) return false;
  for (const auto& t : r.targets) {
    if (t.name != target->name) continue;
    if (level_.isSet(t.once)) return false;
    auto keep = level_.self();
    level_.flags.set(t.once, true);
    if (r.useKeepsMark) level_.dummy.reset();
    else level_.clearSelection();
    counts_[i].shown -= 1;
    for (const auto& fx : t.effects) level_.applyEffect(fx);
    showCount(i);
    removalCheck(i);
    return true;
  }
  return false;
}

bool CountedItems::spend(std::size_t i) {
  const auto& r = rows_[i];
  auto& c = counts_[i];
  // With two pieces, the first spend goes from 2 to 1 and keeps the item, the second reaches 0 and
  // removes it, and a third stops here.
  if (!ready(r.item) || c.shown <= 0) return false;
  auto keep = level_.self();
  c.shown -= 1;
  showCount(i);
  if (c.shown > 0) return true;
  if (!r.removedOnce.empty()) level_.flags.set(r.removedOnce, true);
  if (r.interstitialOnRemoval)
    if (auto* h = level_.host()) h->interAdFun();
  level_.removeItem(r.item);
  level_.compact();
  return true;
}

void CountedItems::removalCheck(std::size_t i) {
  const auto& r = rows_[i];
  for (const auto& t : r.targets)
    if (!level_.isSet(t.once)) return;
  if (!r.removedOnce.empty()) {
    if (level_.isSet(r.removedOnce)) return;
    level_.flags.set(r.removedOnce, true);
  }
  // Without a removal flag this is what stops a second removal; with one, the flag has been set
  // even if the item has already left the bar.
  if (!level_.bar.holds(r.item)) return;
  if (r.interstitialOnRemoval)
    if (auto* h = level_.host()) h->interAdFun();
  level_.removeItem(r.item);
  level_.compact();
}

}  // namespace room
