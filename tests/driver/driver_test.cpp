// The scripted driver against a small library with a little code behind it.
#include <gtest/gtest.h>

#include <sstream>

#include "playscript/driver.h"

namespace {

// The panel: pressing go lights the lamp and moves on to "done".
struct DriverPanel : rt::Clip {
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

driver::Hooks panelHooks() {
  driver::Hooks hooks;
  hooks.boot = [](rt::Runtime& r) { r.stage().addChild(r.create("DriverPanel")); };
  hooks.shellLabel = [](rt::Runtime& r) { return r.stage().children().front()->as<rt::Clip>()->currentLabel(); };
  return hooks;
}

// Runs a script on a fresh run of the panel; empty when it passes, else the failure line.
std::string run(const std::string& script) {
  rt::Runtime runtime;
  runtime.library.loadFile(std::string(TB_TEST_DIR) + "/driver/library.json");
  runtime.classes.add<DriverPanel>("DriverPanel");
  driver::Driver d(runtime, panelHooks());
  std::ostringstream err;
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

TEST(Driver, PathsSettleAmbiguousNames) {
  EXPECT_EQ(run("boot\nexpect text go_btn/label Press\nexpect text cover/label Press\n"), "");
}

}  // namespace
