// Level 8 played through the driver against a stand-in shell.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "../room/fake_host.h"
#include "levels/level8/level8.h"

namespace {

using roomtest::Game;

std::string readScript() {
  std::ifstream in(std::string(TB_TEST_DIR) + "/level8/walkthrough.play");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The walkthrough from the level's first view on, the menu part and the shell's screen left
// out, and the swap lock's taps (which follow the seeded deal) left to the test.
struct Parts {
  std::string beforeSwap, afterSwap;
};
Parts walkthrough() {
  std::stringstream in(readScript());
  Parts p;
  int part = -1;
  for (std::string line; std::getline(in, line);) {
    if (line == "expect view bg1" && part < 0) part = 0;
    if (line == "expect view s4") {
      p.beforeSwap += line + "\n";
      part = 1;
      continue;
    }
    if (part == 1 && line.rfind("tap s", 0) == 0) continue;
    if (part == 1 && line.rfind("# ", 0) != 0 && line.rfind("tap s", 0) != 0) part = 2;
    if (part < 0 || line.rfind("seed", 0) == 0 || line.rfind("expect frame escapepage", 0) == 0 ||
        line.rfind("expect record", 0) == 0)
      continue;
    (part == 0 ? p.beforeSwap : p.afterSwap) += line + "\n";
  }
  return p;
}

struct Level8 : ::testing::Test {
  Game g;
  levels::level8* l = nullptr;
  void SetUp() override {
    l = dynamic_cast<levels::level8*>(&g.start("level8"));
    g.wait(20);
  }
  void ok(const std::string& script) { ASSERT_EQ(g.play(script), ""); }
  int face(int k) {
    auto* c = dynamic_cast<rt::Clip*>(l->findDescendant("s" + std::to_string(k)));
    return c ? c->currentFrame() : 0;
  }
  // Puts the swap lock's tiles in order, whatever the deal.
  void solveSwap() {
    for (int k = 1; k <= 9 && !l->openswap; ++k) {
      if (face(k) == k) continue;
      int j = k + 1;
      while (j <= 9 && face(j) != k) ++j;
      ok("tap s" + std::to_string(k) + "\ntap s" + std::to_string(j) + "\n");
    }
  }
  void playTo(const std::string& marker) {
    auto p = walkthrough();
    ok(p.beforeSwap);
    solveSwap();
    auto at = p.afterSwap.find("\n" + marker + "\n");
    ASSERT_NE(at, std::string::npos) << marker;
    ok(p.afterSwap.substr(0, at + 1));
  }
};

TEST_F(Level8, WalkthroughEndsWithScoreSaveInterstitialAndEscapePage) {
  auto p = walkthrough();
  ok(p.beforeSwap);
  solveSwap();
  ok("wait 300\n");
  ASSERT_TRUE(l->openswap);
  ASSERT_EQ(g.play(p.afterSwap, "level8_walkthrough.play"), "");
  EXPECT_EQ(g.host->calls, (std::vector<std::string>{"interAdFun", "interAdFun", "interAdFun", "interAdFun", "interAdFun",
                                                     "interAdFun", "interAdFun", "options hidden", "scoreFunc8", "incFunc",
                                                     "interAdFun", "escapepage"}));
  EXPECT_GT(g.host->counts[8], 0);
  EXPECT_EQ(g.host->scores[8], 5000000 / g.host->counts[8]);
}

}  // namespace
