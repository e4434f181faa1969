/*
 * Turns the resting places of three movable blockers into flags, and those flags into live or dead
 * wire plugs. A press records all three positions and starts a drag, moving clears the seat flags,
 * and the release runs one pass per blocker that sets flags again, trying the unlock rules after
 * each landing. Places, flags and rules sit in tables, so the names in them must match the parts
 * on the board and the names the passes use.
 */
#include "levels/level5/wire_board.h"

#include <cmath>
#include <functional>
#include <vector>

namespace levels {

using puzzles::overlaps;

namespace {

// Where a blocker lands on a seat or spot, and the flags it sets or clears there.
struct Landing {
  const char* place;
  int blocker;
  rt::Point at;
  // A seat row sets two flags, the seat's own and the blocker's out flag: blocker 1 on rect1 sets
  // g1 and j1.
  std::vector<const char*> sets;
  // An empty string means nothing to clear; it must not be null, because land() reads its first
  // character. The flag goes with the spot, so nxt1 clears j1 for blocker 1 and blocker 3 alike.
  const char* clears;
};
const std::vector<Landing>& landings() {
  static const std::vector<Landing> rows = {
      {"rect1", 1, {226.7, 229.1}, {"g1", "j1"}, ""},    {"rect1", 3, {232.7, 230.8}, {"h1", "j3"}, ""},
      {"rect2", 1, {227.95, 335.5}, {"g2", "j1"}, ""},   {"rect2", 3, {230.65, 336.85}, {"h2", "j3"}, ""},
      {"rect3", 1, {618.8, 121.4}, {"g3", "j1"}, ""},    {"rect3", 3, {624.8, 123.5}, {"h3", "j3"}, ""},
      {"rect4", 1, {621.6, 225.45}, {"g4", "j1"}, ""},   {"rect4", 3, {625.2, 226.6}, {"h4", "j3"}, ""},
      {"nxt1", 1, {227.3, 122.5}, {}, "j1"},             {"nxt1", 3, {227.3, 122.5}, {}, "j1"},
      {"nxt3", 1, {623.25, 339.75}, {}, "j3"},           {"nxt3", 3, {623.25, 339.75}, {}, "j3"},
      {"yhit3", 2, {334.05, 275.3}, {"i1", "j2"}, ""},   {"yhit6", 2, {535.1, 167.2}, {"i2", "j2"}, ""},
      {"nxt2", 2, {434.65, 223.9}, {}, "j2"},
  };
  return rows;
}

// The out flags j1 to j3 are left out on purpose of this list: clearing the seats must not make a
// blocker count as parked.
const char* const kSeats[] = {"g1", "g2", "g3", "g4", "h1", "h2", "h3", "h4", "i1", "i2"};
const char* const kWalls[] = {"hit2", "hit3", "hit4", "hit7"};

// The unlock rules, tried in this order; the first whose condition holds sets its plug.
using Flags = std::function<bool(const char*)>;
// A rule changes one plug and leaves the other two as they were. With two or three blockers out no
// rule names blue, so it keeps its last state.
struct UnlockRule {
  int plug;  // 1 yellow, 2 green, 3 blue
  bool live;
  std::function<bool(const Flags&)> when;
};
// Order matters, since an earlier match hides the later rules: with one blocker out, the seat
// rules are never reached. Example: blocker 1 on rect1, blocker 3 on rect2 and blocker 2 on yhit3
// set g1, h2, i1 and all three out flags, so both blue rules fail and yellow goes live.
const std::vector<UnlockRule>& unlockRules() {
  static const std::vector<UnlockRule> rows = {
      // All blockers parked: blue.
      {3, true, [](const Flags& f) { return !f("j1") && !f("j2") && !f("j3"); }},
      // Exactly one blocker out: no blue.
      {3, false, [](const Flags& f) { return (f("j1") ? 1 : 0) + (f("j2") ? 1 : 0) + (f("j3") ? 1 : 0) == 1; }},
      // The two left seats filled and r2 on yhit3: yellow.
      {1, true, [](const Flags& f) { return (f("g1") || f("h1")) && (f("g2") || f("h2")) && f("i1"); }},
      {1, false, [](const Flags& f) {
         // Without i1, g1 and h2 alone make yellow dead, because g2 is empty. With none of the
         // four left seats filled, this line is false and yellow keeps its state.
         if (!f("i1")) return (f("g1") && (!f("g2") || !f("h2"))) || (!f("g1") && f("h2")) || (f("h1") && f("g2"));
         return (f("h1") && !f("g2")) || (!f("h1") && !f("h2"));
       }},
      // The two right seats filled and r2 on yhit6: green.
      {2, true, [](const Flags& f) { return (f("g3") || f("h3")) && (f("g4") || f("h4")) && f("i2"); }},
      {2, false, [](const Flags& f) {
         // This test comes before i2 is looked at, so g4 without h3 makes green dead wherever
         // blocker 2 stands.
         if ((f("h4") && !f("g3")) || (f("g4") && !f("h3"))) return true;
         if (!f("i2")) return (f("g3") && !f("g4")) || (f("g4") && f("h3"));
         return !f("h3") && !f("h4");
       }},
  };
  return rows;
}

}  // namespace

// A flag that was never written reads as false, so a new board counts all blockers as parked.
bool WireBoard::flagSet(const std::string& flagName) const {
  auto it = f_.find(flagName);
  return it != f_.end() && it->second;
}

rt::DisplayObject* WireBoard::blocker(int k) const { return child<rt::DisplayObject>(room::numbered("r", k)); }

void WireBoard::deal() {
  WireTrace::deal();
  if (!missingParts().empty()) return;
  showLive();
  // The blockers are wired and the first rules run from a timer, after the current call has
  // finished. With no flag set, the first rule makes blue live.
  rt::setTimeout(0, [this] { started(); }, life());
}

void WireBoard::started() {
  unlock();
  showLive();
  for (int k = 1; k <= 3; ++k)
    if (auto* b = blocker(k)) {
      b->buttonMode = true;
      b->on(rt::EventType::MouseDown, this, &WireBoard::blockerPressed);
    }
}

// Only the blocker's inner contact part is tested, not its whole picture, so its edges may cover a
// place without counting.
bool WireBoard::on(int k, const std::string& place) const {
  auto* b = dynamic_cast<rt::Container*>(blocker(k));
  auto* contact = b ? b->getChildByName("jhit" + std::to_string(k)) : nullptr;
  return overlaps(contact, child<rt::DisplayObject>(place));
}

void WireBoard::clearSeats() {
  for (const char* s : kSeats) f_[s] = false;
}

// Snaps the blocker to the table's position for that pair; seats hold blockers 1 and 3 at slightly
// different points, such as x 226.7 and 232.7 on rect1. A pair without a row changes nothing.
void WireBoard::land(int k, const std::string& place) {
  for (const auto& l : landings()) {
    if (l.blocker != k || l.place != place) continue;
    if (auto* b = blocker(k)) {
      b->x = l.at.x;
      b->y = l.at.y;
    }
    for (const char* s : l.sets) f_[s] = true;
    if (*l.clears) f_[l.clears] = false;
    return;
  }
}

void WireBoard::blockerPressed(rt::Event& e) {
  // dragged_ stays set until the mouse is released, even after a wall has ended the drag, so no
  // second blocker can be picked up in between.
  if (dragged_ || !e.currentTarget || solved()) return;
  for (int k = 1; k <= 3; ++k) {
    auto* b = blocker(k);
    if (b != e.currentTarget) continue;
    dragged_ = k;
    // All three are recorded, not just the pressed one, because the release runs a pass for each
    // and may put any of them back. Fractions are dropped: (226.7, 229.1) is kept as (226, 229).
    for (int i = 1; i <= 3; ++i)
      if (auto* o = blocker(i)) recorded_[static_cast<std::size_t>(i)] = {std::trunc(o->x), std::trunc(o->y)};
    b->startDrag(true);
    setChildIndex(*b, numChildren() - 1);
    following_ = true;
    // Listening on the stage catches the release even when the pointer has left the blocker.
    if (auto* st = stage()) {
      st->on(rt::EventType::MouseMove, this, &WireBoard::blockerMoved);
      st->on(rt::EventType::MouseUp, this, &WireBoard::blockerReleased);
    }
    return;
  }
}

void WireBoard::blockerMoved() {
  if (!following_) return;
  clearSeats();
  auto* b = dynamic_cast<rt::Container*>(blocker(dragged_));
  auto* contact = b ? b->getChildByName("jhit" + std::to_string(dragged_)) : nullptr;
  for (const char* wall : kWalls)
    if (overlaps(contact, child<rt::DisplayObject>(wall))) {
      // Into a wall: the drag ends and the blocker goes back to where it began.
      following_ = false;
      b->stopDrag();
      const auto& at = recorded_[static_cast<std::size_t>(dragged_)];
      b->x = at.x;
      b->y = at.y;
      return;
    }
}

void WireBoard::blockerReleased() {
  if (auto* st = stage()) {
    st->off(rt::EventType::MouseMove, this, &WireBoard::blockerMoved);
    st->off(rt::EventType::MouseUp, this, &WireBoard::blockerReleased);
  }
  // dragged_ is zeroed before the early returns below, so the next press is accepted whichever way
  // this ends.
  const int k = dragged_;
  dragged_ = 0;
  auto* b = blocker(k);
  if (!b) return;
  bool over = following_;
  if (following_) {
    following_ = false;
    b->stopDrag();
  } else {
    // Sent back by a wall: the passes run only for a release over the blocker itself.
    rt::Rect bounds = b->getBounds(nullptr);
    rt::Point p = rt::Runtime::current().input.pointer();
    over = p.x >= bounds.x && p.x <= bounds.right() && p.y >= bounds.y && p.y <= bounds.bottom();
  }
  // Leaving here runs no pass and no rule, so the plugs keep the state they had.
  if (!over) return;
  // Every blocker is checked again, since moving one cleared the seat flags of all. If a contact
  // touches two places, the one listed first wins.
  pass(1, {"rect1", "rect2", "rect3", "rect4", "nxt3", "nxt1"}, "j1");
  pass(3, {"rect1", "rect2", "rect3", "rect4", "nxt1", "nxt3"}, "j3");
  pass(2, {"yhit3", "yhit6", "nxt2"}, "j2");
  // Parking: the first blocker found on a spot lands there, and the spot counts as free.
  const std::pair<int, const char*> parking[] = {{1, "nxt1"}, {3, "nxt1"}, {2, "nxt2"}, {3, "nxt3"}, {1, "nxt3"}};
  for (const auto& [blk, spot] : parking)
    if (on(blk, spot)) {
      land(blk, spot);
      unlock();
      break;
    }
}

bool WireBoard::pass(int k, const std::vector<std::string>& order, const std::string& outFlag) {
  for (const auto& place : order)
    if (on(k, place)) {
      land(k, place);
      unlock();
      return true;
    }
  // On no place: the blocker returns to where it stood at the press. The rules are not tried here,
  // and the seats set by earlier passes are cleared too.
  if (auto* b = blocker(k)) {
    const auto& at = recorded_[static_cast<std::size_t>(k)];
    b->x = at.x;
    b->y = at.y;
  }
  f_[outFlag] = false;
  clearSeats();
  return false;
}

// If no rule holds, for instance with two blockers out and no seat flag set, nothing changes.
void WireBoard::unlock() {
  Flags f = [this](const char* flagName) { return flagSet(flagName); };
  for (const auto& r : unlockRules())
    if (r.when(f)) {
      setLive(r.plug, r.live);
      showLive();
      return;
    }
}

void WireBoard::showLive() {
  // A plug that takes no press stands dimmed, so the player sees which wire can be drawn.
  for (int k = 1; k <= 3; ++k)
    if (auto* plug = child<rt::DisplayObject>(room::numbered("c", k))) plug->alpha = live(k) ? 1.0 : kDeadAlpha;
}

// Only flags change here: the blockers stay where they are, and the rules see the difference the
// next time unlock() runs.
void WireBoard::plugReleased(int plug) {
  // The yellow and green wires take the seats of their side out of the reckoning.
  if (plug == 1)
    for (const char* s : {"g1", "g2", "h1", "h2", "i1"}) f_[s] = false;
  if (plug == 2)
    for (const char* s : {"g3", "g4", "h3", "h4", "i2"}) f_[s] = false;
}

void registerWireBoard(rt::ClassRegistry& classes) {
  namespace step = puzzles::step;
  puzzles::WireRow w;
  w.className = "L5WireBoard";
  w.plugs = {{"c1", "mc", 0xF0E000, {}, "yellow", "ca1", {"hit2", "hit6", "hit7", "hit8", "hit9"}},
             {"c2", "mc1", 0x00A600, {}, "green", "ca3", {"hit1", "hit3", "hit4", "hit5", "hit10"}},
             {"c3", "mc2", 0x4DB1DE, {}, "blue", "ca2", {"rhit3", "hit2", "hit3", "hit4", "rhit2", "rhit", "hit7", "rhit1"}}};
  // Which plugs open is left to the unlock rules.
  w.startLive = false;
  w.goal = puzzles::WireRow::Goal::TargetOnRelease;
  w.raiseLine = true;
  w.checkDelayMs = 200;
  w.handover = {step::setFlag("a35"), step::interstitial(), step::levelView("z7")};
  // The row is built once and shared as const by every board the factory makes, so per-board state
  // must stay in WireBoard.
  auto row = std::make_shared<const puzzles::WireRow>(w);
  classes.add(w.className, [row] { return std::make_shared<WireBoard>(row); });
}

}  // namespace levels
