// The scripted driver against a small library with a little code behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "playscript/driver.h"

namespace {

// The panel: pressing go lights the lamp and moves on to "done".
struct DriverPanel : rt::Clip {
  // The press handler is attached by the script of frame 1, so go_btn answers only once that
  // script has run, and the panel needs a child of that name there.
  DriverPanel() {
    addFrameScript(1, [this] {
      stop();
      getChildByName("go_btn")->on(rt::EventType::MouseDown, this, &DriverPanel::go);
    });
  }
  void go() {
    child<rt::Clip>("lamp")->gotoAndStop("on");
    child<rt::TextField>("status")->text = "lamp lit";
    gotoAndStop("done");
  }
};

// Only these two hooks are set. The failure cases below count on the rest being absent, such as
// the level hook that "expect flag" asks for. shellLabel takes the stage's first child to be the
// panel, which holds only after boot has run on an empty stage.
driver::Hooks panelHooks() {
  driver::Hooks hooks;
  hooks.boot = [](rt::Runtime& r) { r.stage().addChild(r.create("DriverPanel")); };
  hooks.shellLabel = [](rt::Runtime& r) { return r.stage().children().front()->as<rt::Clip>()->currentLabel(); };
  return hooks;
}

// Runs a script on a fresh run of the panel; empty when it passes, else the failure line.
std::string run(const std::string& script) {
  // The driver is declared after the runtime it is given, so it is destroyed first.
  rt::Runtime runtime;
  runtime.library.loadFile(std::string(TB_TEST_DIR) + "/driver/library.json");
  runtime.classes.add<DriverPanel>("DriverPanel");
  driver::Driver d(runtime, panelHooks());
  std::ostringstream err;
  // A failure is known to callers only by its text, so a failing script has to write something to
  // err.
  return d.run(script, "t.play", err) ? "" : err.str();
}

TEST(Driver, PlaysTapsAndExpectations) {
  EXPECT_EQ(run("boot\nexpect frame start\ntap go_btn\nexpect frame done\nexpect frame lamp on\n"
                "expect text status lamp lit\nexpect visible done_txt yes\n"),
            "");
}

TEST(Driver, FailuresNameTheLineAndWhatWasFound) {
  struct Case { const char* script; std::vector<std::string> mentions; } cases[] = {
      {"boot\n\nexpect text status nope\n", {"t.play:3:", "found \"ready\""}},
      {"boot\nexpect frame done\n", {"t.play:2:", "stands on \"start\""}},
      {"boot\ntap hidden_btn\n", {"t.play:2:", "no visible object hidden_btn"}},
      {"boot\ntap under_btn\n", {"t.play:2:", "lands on", "cover"}},
      {"boot\ntap label\n", {"t.play:2:", "fits"}},
      {"boot\nexpect visible go_btn no\n", {"t.play:2:", "it is shown"}},
      {"boot\nexpect flag a5 yes\n", {"t.play:2:", "no level hook"}},
      {"boot\nfly away\n", {"t.play:2:", "unknown command fly"}},
      {"boot\nshot x.png\n", {"t.play:2:", "no renderer"}},
      {"boot\nwait soon\n", {"t.play:2:", "not a number"}},
      {"boot\nwait 1e12\n", {"t.play:2:", "more than a day"}},
      {"boot\nexpect frame lamp 99999999999\n", {"t.play:2:", "out of range"}},
      {"boot\nexpect interstitials 1e300\n", {"t.play:2:", "found 0"}},
      {"boot\nexpect visible parked/close_btn yes\n", {"t.play:2:", "it lies off the stage"}},
      {"boot\nexpect seconds 1 0\n", {"t.play:2:", "no shell"}},
      {"boot\nexpect opened https://example.com/\n", {"t.play:2:", "no page was opened"}},
  };
  for (auto& c : cases) {
    std::string err = run(c.script);
    EXPECT_FALSE(err.empty()) << c.script;
    for (const auto& m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << c.script << " -> " << err;
  }
}

TEST(Driver, AScriptOfBlanksAndCommentsHoldsNoCommand) {
  struct Case { const char* script; bool holds; } cases[] = {
      {"", false}, {"\n  \n\t\n", false}, {"# a note\n   # another\n", false}, {"boot", true}, {"# note\n wait 1\n", true},
  };
  for (const auto& c : cases) EXPECT_EQ(driver::holdsCommand(c.script), c.holds) << c.script;
}

TEST(Driver, ANameIsLookedUpAmongWhatIsShownOnTheStage) {
  // A second close_btn waits in a container parked below the stage: it competes with nothing.
  EXPECT_EQ(run("boot\ntap close_btn\n"), "");
  std::string err = run("boot\ntap parked/close_btn\n");
  EXPECT_NE(err.find("parked/close_btn is shown but lies off the stage"), std::string::npos) << err;
}

TEST(Driver, ASeedMakesTheShuffleSourceTheDocumentedGenerator) {
  // Every call builds its own runtime, so no draw carries over from an earlier seed. EXPECT_TRUE
  // is used because ASSERT_TRUE would need a lambda returning void.
  auto draws = [](const std::string& script) {
    rt::Runtime runtime;
    runtime.library.loadFile(std::string(TB_TEST_DIR) + "/driver/library.json");
    runtime.classes.add<DriverPanel>("DriverPanel");
    driver::Driver d(runtime, panelHooks());
    std::ostringstream err;
    EXPECT_TRUE(d.run(script, "t.play", err)) << err.str();
    std::vector<double> out;
    // With no source set the loop ends before its first draw, which is how an unseeded run gives
    // an empty vector.
    for (int i = 0; i < 4 && runtime.uniform; ++i) out.push_back(runtime.uniform());
    return out;
  };
  EXPECT_TRUE(draws("boot\n").empty()) << "unseeded, the shuffles use the system's entropy";
  // std::mt19937_64 seeded with N; each u is a draw over 2^64, kept below 1 (as the README says).
  std::mt19937_64 engine(42);
  std::vector<double> want;
  // The cap matters at the top of the range: a draw of 2^64 - 1 rounds to 2^64 as a double, and
  // the product would be exactly 1.
  for (int i = 0; i < 4; ++i) want.push_back(std::min(static_cast<double>(engine()) * 0x1.0p-64, std::nextafter(1.0, 0.0)));
  // The doubles are compared exactly and in order, so a single extra draw taken during seeding
  // would shift the sequence and fail here.
  EXPECT_EQ(draws("boot\nseed 42\n"), want);
  EXPECT_NE(draws("boot\nseed 43\n"), want);
  for (const char* bad : {"boot\nseed -1\n", "boot\nseed 1.5\n", "boot\nseed\n"}) EXPECT_NE(run(bad), "") << bad;
}

// Both go_btn and cover hold a child called label, so the bare name fails with "fits" in the cases
// above, while the parent's name in front picks one.
TEST(Driver, PathsSettleAmbiguousNames) {
  EXPECT_EQ(run("boot\nexpect text go_btn/label Press\nexpect text cover/label Press\n"), "");
}

}  // namespace
