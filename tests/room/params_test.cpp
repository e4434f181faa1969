// What each level states for itself: the selection mark and when a selection ends, which
// controls act on a click, what a view entry shows; and a level that leaves a value out.
#include <gtest/gtest.h>

#include <functional>

#include "tiny_room.h"

namespace {

using roomtest::Game;
using roomtest::TinyRoom;

// Starts a tiny room under altered RoomParams and checks that the room behaves as those values
// say. Cases take tinyParams("end"), change the fields under test and hand the result to
// startTiny, so a change has to be made before that call. Scripts then drive the game through
// Game::play, which returns an empty string when every expectation held and otherwise a text
// telling what failed. What scripts cannot show, such as the held item in `dummy` or a clip's
// filters, is read from the room directly. The last test builds a room from incomplete parameters
// and reads the error.
const rt::GlowFilter kMark{0xFFFFFF, 7, 7, 7, 7, 7};

// Compares whole filters, so a glow with other values does not count as the mark. A null object
// counts as not glowing.
bool glows(rt::DisplayObject* o) { return o && std::find(o->filters.begin(), o->filters.end(), kMark) != o->filters.end(); }

TEST(Params, TheMarkAndTheEndOfASelectionFollowTheLevel) {
  using Change = std::function<void(room::RoomParams&)>;
  // `change` edits the default parameters and `script` runs once item 2 is held. `held` is the
  // expected value of `dummy`, where nullopt means that no item is held.
  struct Case {
    const char* what;
    Change change;
    std::string script;
    std::optional<int> held;
    double alpha2;            // obj2's alpha
    bool glow2, glowSlot2;    // glow on obj2 and on its slot
  } cases[] = {
      {"alpha mark; a use that fits no rule keeps it", [](room::RoomParams&) {}, "tap door\n", 2, 0.4, false, false},
      {"alpha mark; nothing pressed after the selection", [](room::RoomParams&) {}, "", 2, 0.4, false, false},
      {"glow on item and slot", [](room::RoomParams& p) { p.selectionMark = room::SelectionMark::withGlow(kMark, true); },
       "", 2, 1, true, true},
      {"glow; every use attempt ends it",
       [](room::RoomParams& p) {
         p.selectionMark = room::SelectionMark::withGlow(kMark, true);
         p.afterUse = room::AfterUse::AlwaysCleared;
       },
       "tap door\n", std::nullopt, 1, false, false},
      {"alpha; every use attempt ends it", [](room::RoomParams& p) { p.afterUse = room::AfterUse::AlwaysCleared; },
       "tap door\n", std::nullopt, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    auto p = roomtest::tinyParams("end");
    c.change(p);
    // The parameters must be final here, as the room is built from them.
    TinyRoom& r = roomtest::startTiny(g, p);
    // Item 1 from the hub, item 2 from the side view; item 2 held, then item 1's rule target pressed.
    ASSERT_EQ(g.play("tap object1\ntap back_btn\nexpect view side\ntap object2\ntap back_btn\nexpect view hub\ntap obj2\n" +
                     c.script + "expect visible door yes\n"),
              "");
    // Item 2 does not fit the door's rule, so the door stays visible in every case. What differs
    // is whether the failed attempt ends the selection: by default 2 stays held, under
    // AlwaysCleared nothing does.
    EXPECT_EQ(r.dummy, c.held);
    EXPECT_DOUBLE_EQ(r.bar.itemClip(2)->alpha, c.alpha2);
    EXPECT_EQ(glows(r.bar.itemClip(2)), c.glow2);
    EXPECT_EQ(glows(r.bar.slotClip(2)), c.glowSlot2);
    // Item 1 was collected but never selected, so it must not glow even where the level marks with
    // a glow.
    EXPECT_FALSE(glows(r.bar.itemClip(1)));
  }
}

// The held item and its mark are separate state. With panelKeepsSelection false, `dummy` is
// emptied when the panel opens, yet the clip stays at alpha 0.4 until the panel closes.
TEST(Params, APanelThatLetsTheItemGoKeepsItsMarkUntilClosed) {
  for (bool keeps : {true, false}) {
    SCOPED_TRACE(keeps ? "kept" : "let go");
    Game g;
    auto p = roomtest::tinyParams("end");
    p.panelKeepsSelection = keeps;
    TinyRoom& r = roomtest::startTiny(g, p);
    ASSERT_EQ(g.play("tap object1\ntap obj1\nexpect flag pc yes\nexpect visible obj1 no\n"), "");
    EXPECT_EQ(r.dummy, keeps ? std::optional<int>(1) : std::nullopt);
    EXPECT_DOUBLE_EQ(r.bar.itemClip(1)->alpha, 0.4);
    ASSERT_EQ(g.play("tap close1\nexpect flag pc no\nexpect visible obj1 yes\n"), "");
    EXPECT_EQ(r.dummy, keeps ? std::optional<int>(1) : std::nullopt);
    // Closing clears the mark in both cases, so with `keeps` true item 1 is still held while its
    // clip is back at full alpha.
    EXPECT_DOUBLE_EQ(r.bar.itemClip(1)->alpha, 1);
  }
}

TEST(Params, HotspotsBackAndCloseButtonsActOnAPressOrOnAClick) {
  using Change = std::function<void(room::RoomParams&, room::On)>;
  // `before` brings the control into reach, and `after` is an expectation that holds only once the
  // control has acted.
  struct Case { const char* what; Change change; std::string before, control, after; } cases[] = {
      {"hub hotspot", [](room::RoomParams& p, room::On on) { p.hotspotsOn = on; }, "", "hit1", "expect view side\n"},
      {"back button", [](room::RoomParams& p, room::On on) { p.backOn = on; }, "", "back_btn", "expect view side\n"},
      {"close button", [](room::RoomParams& p, room::On on) { p.closeOn = on; }, "tap object1\ntap obj1\n", "close1",
       "expect flag pc no\n"},
  };
  for (const auto& c : cases)
    for (auto on : {room::On::Press, room::On::Click}) {
      SCOPED_TRACE(std::string(c.what) + (on == room::On::Click ? " on a click" : " on a press"));
      Game g;
      auto p = roomtest::tinyParams("end");
      c.change(p, on);
      roomtest::startTiny(g, p);
      ASSERT_EQ(g.play(c.before), "");
      // A press alone acts only where the level says a press; the release completes a click.
      std::string pressed = g.play("press " + c.control + "\n" + c.after);
      // On a click the press alone must leave `after` unmet, so play returns a failure text. An
      // empty text there would mean the control acted too early.
      EXPECT_EQ(pressed.empty(), on == room::On::Press) << pressed;
      // After the release both settings must have acted. For a press this also shows that the
      // release does not undo the result.
      ASSERT_EQ(g.play("release\n" + c.after), "");
    }
}

TEST(Params, TheViewMarkerTakesTheViewsRowElseTheCommonOne) {
  using Rows = std::vector<room::MarkerRow>;
  // A row with an empty view name serves every view without a row of its own. In the second case
  // the hub's row hides back_btn, while "side" has none and falls back to the common row, which
  // shows it.
  struct Case { const char* what; Rows rows; const char* onHub; const char* onSide; } cases[] = {
      {"one row for every view", {{"", {{"back_btn", true}}}}, "yes", "yes"},
      {"the hub's own row first", {{"", {{"back_btn", true}}}, {"hub", {{"back_btn", false}}}}, "no", "yes"},
      {"no rows: nothing changes", {}, "yes", "yes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    auto p = roomtest::tinyParams("end");
    p.viewMarker = c.rows;
    TinyRoom& r = roomtest::startTiny(g, p);
    EXPECT_EQ(r.getChildByName("back_btn")->visible, std::string(c.onHub) == "yes");
    // Goes to the view by a direct call, since the second case has hidden the back button on the
    // hub.
    r.goView("side");
    EXPECT_EQ(g.play(std::string("expect visible back_btn ") + c.onSide + "\n"), "");
  }
}

TEST(Params, ALevelThatLeavesAValueOutIsRefusedWithEachNamed) {
  room::RoomParams p;
  p.levelNumber = 3;
  // This and levelNumber are the values filled in, so the message may name neither as left out.
  p.bar.slotCount = 30;
  try {
    TinyRoom r(p);
    FAIL() << "accepted";
  } catch (const rt::ContentError& e) {
    std::string msg = e.what();
    // The leading spaces make each name match from its start, not as the tail of a longer one.
    for (const char* m : {"by level 3", " hover", " selectionMark", " bar.itemCount", " handlers.pickup", " endLabel"})
      EXPECT_NE(msg.find(m), std::string::npos) << m << " not in " << msg;
    EXPECT_EQ(msg.find("bar.slotCount"), std::string::npos) << msg;
    EXPECT_EQ(msg.find("levelNumber"), std::string::npos) << msg;
  }
}

}  // namespace
