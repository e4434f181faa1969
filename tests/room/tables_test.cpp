// A level's tables are resolved against its content when its symbol is attached: every
// registered level resolves, and every name that misses is reported at once.
#include <gtest/gtest.h>

#include <functional>

#include "room/scene_clip.h"
#include "tiny_room.h"

namespace {

using roomtest::TinyRoom;

// Every built-in level registered under "levelN" is made, resolved and started.
TEST(Tables, EveryRegisteredLevelResolvesAgainstItsContent) {
  // One game serves the whole loop, so the levels are made one after another in the same runtime.
  roomtest::Game g;
  int found = 0;
  for (int n = 1; n <= 99; ++n) {
    std::string name = "level" + std::to_string(n);
    if (!g.runtime.classes.has(name)) continue;
    ++found;
    SCOPED_TRACE(name);
    std::shared_ptr<rt::Clip> made;
    // A level that fails to resolve is recorded and the loop goes on, so one run lists the bad
    // levels together. The two ASSERTs below are different: they end the test, because the lines
    // after them would dereference the null pointer.
    try {
      made = g.runtime.create(name);
    } catch (const rt::ContentError& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    auto* level = dynamic_cast<room::RoomLevel*>(made.get());
    ASSERT_NE(level, nullptr) << "a built-in level is a room";
    ASSERT_NE(level->symbol(), nullptr) << "no symbol of class " << name << " in the content";
    EXPECT_EQ(level->symbol()->className, name);
  }
  // Unregistered numbers are skipped silently above, so without this count a build with no levels
  // registered would pass.
  EXPECT_GE(found, 1);
}

// Starts a correct TinyRoom with one table altered per case and looks for the expected lines in
// the ContentError. The first case alters nothing and shows that the unaltered room starts.
TEST(Tables, EveryMisspeltNameIsReportedWithItsTable) {
  using Change = std::function<void(TinyRoom&)>;
  // `change` edits the room's tables, `mentions` holds pieces of text the error must contain, and
  // `end` is the end label handed to tinyParams. An empty `mentions` means the start must succeed.
  // Some edits miss twice: rule number 2 has neither an entry in ruleItems, which stops at index
  // 1, nor a flag in the one-flag family `hi`.
  struct Case { const char* what; Change change; std::vector<std::string> mentions; const char* end = "end"; } cases[] = {
      {"nothing misspelt", [](TinyRoom&) {}, {}},
      {"a view", [](TinyRoom& r) { r.addView({"sdie", "hub", false, {}, {}}); }, {"views 'sdie': no view 'sdie'"}},
      {"a parent", [](TinyRoom& r) { r.addView({"end", "hbu", false, {}, {}}); }, {"views 'end': no view 'hbu'"}},
      {"a handler and a child, both",
       [](TinyRoom& r) { r.addView({"end", "", false, {{"door", "addinvv"}, {"objetc1", "addinv"}}, {}}); },
       {"views 'end': no handler 'addinvv'", "views 'end': no child 'door' on frame 3", "no child 'objetc1' on frame 3"}},
      {"a restore's flag", [](TinyRoom& r) { r.addView({"end", "", false, {}, {{"!q7", room::Restore::Kind::Show, "back_btn"}}}); },
       {"views 'end': no flag 'q7'"}},
      {"a hotspot table's view", [](TinyRoom& r) { r.hotspots("hit", "hitfun", {"", "side", "attic"}); }, {"hotspots 'hit': no view 'attic'"}},
      {"a rule's target and effect", [](TinyRoom& r) { r.rules[0].target = "dor"; r.rules[0].effects[0].path = "door/knb"; },
       {"rules[0]: no object named 'dor'", "rules[0]: no child 'door/knb' on frame 1"}},
      {"a rule's number", [](TinyRoom& r) { r.rules[0].m = 2; }, {"rules[0]: rule 2 has no entry in ruleItems", "no flag 'hi2'"}},
      {"a clean-up's prop and item", [](TinyRoom& r) { r.cleanups[0].hide = "dooor"; r.cleanups[0].remove = 4; },
       {"cleanups[0]: no child 'dooor' on frame 1", "cleanups[0]: no item 4 (items 1..2)"}},
      {"a panel and its close button", [](TinyRoom& r) { r.panels[0].close.button = "close2"; r.panels.push_back({"panle2", "", {}}); },
       {"no close button 'close2' in 'panel1'", "panels[1]: no child 'panle2'", "panelItems: 1 items for 2 panels"}},
      {"the end label", [](TinyRoom&) {}, {"params: no view 'ending'"}, "ending"},
      {"a hotspot whose number its table does not have", [](TinyRoom& r) { r.zoom.views.pop_back(); },
       {"views 'hub': 'hit1' does not read as hit1..hit0 (a hotspot table)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    roomtest::Game g;
    g.runtime.library.loadText(roomtest::kTinyContent, "tiny.json");
    // The edit runs inside the factory, after TinyRoom's constructor has filled the tables and
    // before the runtime gets the room, so the checks made during start see the altered tables.
    g.runtime.classes.add("TinyRoom", [change = c.change, end = c.end] {
      auto r = std::make_shared<TinyRoom>(roomtest::tinyParams(end));
      change(*r);
      return r;
    });
    // Flag a1 exists because family `a` has one flag; this row therefore adds no miss of its own
    // to the cases.
    room::registerClipRows(g.runtime.classes, {{"TinyDoor", {{1, {room::act::stop()}}, {2, {room::act::stop(), room::act::setFlag("a1")}}}}});
    // Stays empty when start does not throw, which is what the case without mentions compares
    // against.
    std::string msg;
    try {
      g.start("TinyRoom");
    } catch (const rt::ContentError& e) {
      msg = e.what();
    }
    if (c.mentions.empty()) {
      EXPECT_EQ(msg, "");
      continue;
    }
    EXPECT_NE(msg.find("level 'TinyRoom' (tiny.json)"), std::string::npos) << msg;
    for (const auto& m : c.mentions) EXPECT_NE(msg.find(m), std::string::npos) << m << " not in:\n" << msg;
  }
}

// Frame 1 and frame 2 both name `knob`, but the symbol places it in view 2, so the miss is
// reported for frame 1 alone. Flag a5 and view `attic` are missing from the level, while frames 4
// and 5 lie past the symbol's two frames.
TEST(Tables, ASceneClipsRowIsCheckedAgainstItsSymbolAndTheLevel) {
  roomtest::Game g;
  g.runtime.library.loadText(roomtest::kTinyContent, "tiny.json");
  g.runtime.classes.add("TinyRoom", [] { return std::make_shared<TinyRoom>(roomtest::tinyParams("end")); });
  using namespace room::act;
  room::registerClipRows(g.runtime.classes, {{"TinyDoor",
                                              {{1, {stop(), offer("knob")}},
                                               {2, {stop(), setFlag("a5"), viewLink("knob", "attic"), hotspot("knob", 4)}},
                                               {5, {stop()}}}}});
  try {
    g.start("TinyRoom");
    // Reached only if start accepts the row; FAIL then leaves the test.
    FAIL() << "accepted";
  } catch (const rt::ContentError& e) {
    std::string msg = e.what();
    for (const char* m : {"clip 'TinyDoor' frame 1: no child 'knob'", "clip 'TinyDoor' frame 2: no flag 'a5'",
                          "clip 'TinyDoor' frame 2: no view 'attic'", "clip 'TinyDoor' frame 2: no frame 4",
                          "clip 'TinyDoor' frame 5: no such frame"})
      EXPECT_NE(msg.find(m), std::string::npos) << m << " not in:\n" << msg;
  }
}

// A symbol that names a class no code registers would be made as a plain clip playing through
// its frames; the level's set-up refuses it, naming the file, the symbol and the class. Symbols
// that name no class are plain pictures and pass.
TEST(Tables, ASymbolNamingAClassNoCodeRegistersIsRefused) {
  roomtest::Game g;
  std::string content = roomtest::kTinyContent;
  const std::string door = "\"class\":\"TinyDoor\"";
  // std::string::replace throws out_of_range when given npos, so the text must be found before it
  // is replaced.
  ASSERT_NE(content.find(door), std::string::npos);
  content.replace(content.find(door), door.size(), "\"class\":\"TinyDor\"");
  g.runtime.library.loadText(content, "tiny.json");
  g.runtime.classes.add("TinyRoom", [] { return std::make_shared<TinyRoom>(roomtest::tinyParams("end")); });
  // The row still registers TinyDoor, so the altered content is left naming a class that nothing
  // registers.
  room::registerClipRows(g.runtime.classes, {{"TinyDoor", {{1, {room::act::stop()}}, {2, {room::act::stop()}}}}});
  try {
    g.start("TinyRoom");
    FAIL() << "accepted";
  } catch (const rt::ContentError& e) {
    std::string msg = e.what();
    EXPECT_NE(msg.find("level 'TinyRoom' (tiny.json)"), std::string::npos) << msg;
    EXPECT_NE(msg.find("classes: symbol 'TDoor' (tiny.json) names class 'TinyDor', which no code registers"), std::string::npos)
        << msg;
    // The second search begins one character into the first "registers", so it can match only a
    // further complaint. TinyRoom is registered and the remaining symbols name no class, so there
    // must be none.
    EXPECT_EQ(msg.find("which no code registers", msg.find("registers") + 1), std::string::npos) << "only the door:\n" << msg;
  }
}

}  // namespace
