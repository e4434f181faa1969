/*
 * Registers a level method for each row; when called, it checks the row's flags, requests the ad
 * if the row asks for one, takes the items out and sets the further flags. The level also gets
 * misses, which lists flags and items that a row names but the level lacks.
 */
#include "room/release_callback.h"

namespace room {

ReleaseCallbacks::ReleaseCallbacks(RoomLevel& level, std::vector<ReleaseRow> rows)
    : level_(level), rows_(std::move(rows)) {
  level_.resolveAlso([this] { return misses(); });
  // The handlers keep a pointer to this object, so it must stay in place as long as the level can
  // call them.
  for (std::size_t i = 0; i < rows_.size(); ++i) level_.handle(rows_[i].name, [this, i](rt::Event&) { run(i); });
}

std::vector<std::string> ReleaseCallbacks::misses() const {
  std::vector<std::string> out;
  for (const auto& r : rows_) {
    std::vector<std::string> flags = r.guard;
    if (!r.once.empty()) flags.push_back(r.once);
    flags.insert(flags.end(), r.sets.begin(), r.sets.end());
    for (const auto& f : flags)
      if (!level_.flags.get(f)) out.push_back("release callback " + r.name + ": no flag " + f);
    for (int n : r.items)
      if (n < 1 || n > level_.params().bar.itemCount) out.push_back("release callback " + r.name + ": no item " + std::to_string(n));
  }
  return out;
}

bool ReleaseCallbacks::run(std::size_t i) {
  const auto& r = rows_.at(i);
  for (const auto& g : r.guard)
    if (!level_.isSet(g)) return false;
  if (!r.once.empty()) {
    if (level_.isSet(r.once)) return false;
    // Set before the work, so a call that arrives during it is already turned away.
    level_.flags.set(r.once, true);
  }
  auto keep = level_.self();
  if (r.interstitial)
    if (auto* h = level_.host()) h->interAdFun();
  // An item hidden since its last use stays hidden; its slot is emptied and the bar compacted.
  for (int n : r.items) {
    level_.removeItem(n);
    level_.compact();
  }
  for (const auto& f : r.sets) level_.flags.set(f, true);
  return true;
}

}  // namespace room
