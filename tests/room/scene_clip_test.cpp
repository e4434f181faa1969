// The scene clips' frame actions, each on a small clip `kit` in the tiny room's hub: its own
// button `btn` sends it to frame 2, where the action under test stands.
#include <gtest/gtest.h>

#include <functional>

#include "tiny_room.h"

namespace {

using namespace room::act;
using roomtest::Game;
using roomtest::TinyRoom;
using Frames = std::map<int, std::vector<room::FrameAction>>;

// Puts a small clip, `kit`, into the tiny room and checks what its frame actions do to the clip,
// its siblings, the level and the shell. startKit registers the rows of actions for the clip
// classes and starts a room whose content holds them. Most cases go through withFrame2: pressing
// `btn` sends the kit to frame 2, where the action under test runs. Two further tests cover
// restores that depend on a flag and the check of all names at set-up. The JSON pieces are spliced
// into the tiny room's own lists, so each brings the comma it needs at its joint.
const char* kSymbols = R"(
  {"name":"TTwo","class":"TinyTwo","frames":2,"shapes":[{"type":"rect","x":-20,"y":-20,"w":40,"h":40,"fill":"#406080"}]},
  {"name":"TKit","class":"TinyKit","frames":3,"shapes":[{"type":"rect","x":-30,"y":-30,"w":260,"h":60,"fill":"#202020"}],
   "children":[{"name":"btn","symbol":"TBox"},{"name":"link","symbol":"TBox","x":60},{"name":"pic","symbol":"TBox","x":120},
               {"name":"inner","symbol":"TTwo","x":180}]},)";
const char* kHub = R"(,{"name":"kit","symbol":"TKit","x":400,"y":300},{"name":"buddy","symbol":"TTwo","x":800,"y":300})";
const char* kPersistent = R"(,{"name":"nextbg","symbol":"TBox","x":900,"y":500})";

// Registers the clip rows before the room starts, because the content refers to those classes by
// name. TinyTwo stops on both of its frames, so `inner` and `buddy` stay on the frame they are
// sent to.
TinyRoom& startKit(Game& g, Frames frames) {
  room::registerClipRows(g.runtime.classes, {{"TinyKit", std::move(frames)}, {"TinyTwo", {{1, {stop()}}, {2, {stop()}}}}});
  return roomtest::startTiny(g, roomtest::tinyParams("end"), roomtest::tinyContent(kSymbols, kHub, kPersistent));
}

// Frame 1 stops and arms `btn` to frame 2, besides what the case adds.
Frames withFrame2(std::vector<room::FrameAction> two, std::vector<room::FrameAction> one = {}) {
  // Placed in front, so the kit is stopped and the button armed before any action a case adds to
  // frame 1.
  one.insert(one.begin(), {stop(), hotspot("btn", 2)});
  // Without this stop the kit, which has three frames, would play on past the frame under test.
  two.insert(two.begin(), stop());
  return {{1, one}, {2, two}};
}

TEST(SceneClip, FrameActionsActOnTheLevelTheShellAndTheClipsAround) {
  // `check` is optional and looks at what a script cannot express, such as calls to the host.
  // Timed cases look on both sides of the delay: with viewAfter at 300 the hub still shows after
  // 200, and the side view after 400 in all. The guarded hotspot is tapped twice while a1 is
  // clear, and the kit must still be on frame 1.
  struct Case {
    const char* what;
    Frames frames;
    std::string script;
    std::function<void(Game&, TinyRoom&)> check = nullptr;
  } cases[] = {
      {"go to a view at once", withFrame2({goView("side")}), "tap btn\nexpect view side\n"},
      {"go to a view after a delay", withFrame2({viewAfter("side", 300)}),
       "tap btn\nwait 200\nexpect view hub\nwait 200\nexpect view side\n"},
      {"call a shell member", withFrame2({callShell("interAdFun")}), "tap btn\n",
       [](Game& g, TinyRoom&) { EXPECT_EQ(g.host->calls, std::vector<std::string>{"interAdFun"}); }},
      {"the shell's hand-over", withFrame2({callShell("tweeningFunc")}), "tap btn\nwait 400\n",
       [](Game& g, TinyRoom&) {
         // The hand-over comes late: no call has reached the host after a wait of 400, and exactly
         // one has after 600.
         EXPECT_TRUE(g.host->calls.empty());
         g.wait(200);
         EXPECT_EQ(g.host->calls, std::vector<std::string>{"escapepage"});
       }},
      {"hide a level control and the shell's options", withFrame2({control("nextbg", false), options(false)}),
       "expect visible nextbg yes\ntap btn\nexpect visible nextbg no\n",
       [](Game& g, TinyRoom&) { EXPECT_FALSE(g.host->options); }},
      {"drive a sibling", withFrame2({siblingTo("buddy", 2)}), "tap btn\nexpect frame buddy 2\n"},
      {"hide a sibling", withFrame2({hideSibling("buddy")}), "tap btn\nexpect visible buddy no\n"},
      {"drive and hide clips of the level", withFrame2({levelChildTo("buddy", 2), hideLevelChild("nextbg")}),
       "tap btn\nexpect frame buddy 2\nexpect visible nextbg no\n"},
      {"a hotspot that first sets a flag", {{1, {stop(), hotspot("btn", 2, "", "a1")}}, {2, {stop()}}},
       "expect flag a1 no\ntap btn\nexpect flag a1 yes\nexpect frame kit 2\n"},
      {"a guarded hotspot does nothing while its guard is clear", {{1, {stop(), hotspot("btn", 2, "a1")}}, {2, {stop()}}},
       "tap btn\ntap btn\nexpect frame kit 1\n"},
      {"a link that sends the parent", {{1, {stop(), parentLink("link", "side")}}}, "tap link\nexpect view side\n"},
      {"a guarded parent link", {{1, {stop(), parentLink("link", "side", "a1")}}}, "tap link\nexpect view hub\n"},
      {"a collectable of the view, with the clip's picture of it", {{1, {stop(), offerView("object1", "pic")}}},
       "expect visible kit/pic yes\ntap object1\nexpect flag n1 yes\ntap back_btn\ntap back_btn\nexpect view hub\n"
       "expect visible object1 no\nexpect visible kit/pic no\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    TinyRoom& r = startKit(g, c.frames);
    // The script goes first, since `check` reads the state it leaves behind.
    EXPECT_EQ(g.play(c.script), "");
    if (c.check) c.check(g, r);
  }
}

// Runs with the flag clear as well as set, so a restore that always acted would fail just as one
// that never did.
TEST(SceneClip, RestoresOfNestedClipsFollowTheFlagsOnEveryEntry) {
  for (bool set : {false, true}) {
    SCOPED_TRACE(set ? "flag set" : "flag clear");
    Game g;
    TinyRoom& r = startKit(g, {{1, {stop(), frameIf("inner", "a1", 2), hideIf("pic", "a1")}}});
    // Set after the room has started, so the first entry to the hub ran with the flag clear. Only
    // restores that run again on a later entry can show the change.
    r.a[1] = set;
    // Leaves for the side view and returns, which makes the hub's clips go through their entry a
    // second time.
    ASSERT_EQ(g.play("tap back_btn\ntap back_btn\nexpect view hub\n"), "");
    EXPECT_EQ(g.play(std::string("expect frame kit/inner ") + (set ? "2" : "1") + "\nexpect visible kit/pic " +
                     (set ? "no" : "yes") + "\n"),
              "");
  }
}

// A wrong name has to stop the level at set-up, not when a player first reaches the frame. All
// mistakes must come in one error, so the check may not end at the first.
TEST(SceneClip, EveryNameInARowIsCheckedWhenTheLevelIsSetUp) {
  Game g;
  try {
    // Each action after stop() holds a name that does not exist, and offerView holds two. The
    // correct names among them, `link`, `btn` and a1, are there so that only the wrong part is at
    // fault.
    startKit(g, {{1, {stop(), goView("attic"), callShell("intrAdFun"), siblingTo("budy", 2), parentLink("link", "sdie"),
                      control("nextgb", true), offerView("object7", "pict"), frameIf("iner", "a1", 2), hotspot("btn", 2, "", "z1")}}});
    FAIL() << "accepted";
  } catch (const rt::ContentError& e) {
    std::string msg = e.what();
    // Each fragment gives the kind of thing missing as well as its name, and for siblings and
    // parent labels also the parent searched, so a maintainer can find the row at fault.
    for (const char* m : {"no view 'attic'", "no shell member 'intrAdFun'", "no sibling 'budy' in 'TinyRoom'",
                          "no label 'sdie' in the parent 'TinyRoom'", "no child 'nextgb'", "no child 'object7'",
                          "no child 'pict'", "no child 'iner'", "no flag 'z1'"})
      EXPECT_NE(msg.find(m), std::string::npos) << m << " not in:\n" << msg;
  }
}

}  // namespace
