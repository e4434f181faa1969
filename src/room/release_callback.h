#pragma once
// Release callbacks: public level methods that a scene clip or a puzzle calls by name after its
// own success. Each takes out of the bar the items that step has used up, once its guard flags
// hold and, where its caller can call it again, once only under a one-shot flag.
//
// How a level uses it: hold a `ReleaseCallbacks` member with one row per method; each row is
// registered on the level under its name, so a clip row's `act::call("freefn")` or a puzzle's
// `level->call("freefn")` reaches it. Callers may call on every entry of their frames.
//
//   {.name = "freefn", .guard = {"pr2"}, .once = "a21", .items = {16}}
#include <string>
#include <vector>

#include "room/room_level.h"

namespace room {

struct ReleaseRow {
  std::string name;
  std::vector<std::string> guard{};  // flags that must all hold
  std::string once{};                // must be clear; set when it acts; empty: none
  bool interstitial = false;         // requested before the items go
  std::vector<int> items{};          // removed one after the other (hidden, slot emptied, compacted)
  std::vector<std::string> sets{};   // further flags set when it acts
};

class ReleaseCallbacks {
 public:
  ReleaseCallbacks(RoomLevel& level, std::vector<ReleaseRow> rows);
  ReleaseCallbacks(const ReleaseCallbacks&) = delete;
  ReleaseCallbacks& operator=(const ReleaseCallbacks&) = delete;
  const std::vector<ReleaseRow>& rows() const { return rows_; }
  // Names in the rows the level does not have, one line each.
  std::vector<std::string> misses() const;
  // Runs row i; true when it acted.
  bool run(std::size_t i);

 private:
  RoomLevel& level_;
  std::vector<ReleaseRow> rows_;
};

}  // namespace room
