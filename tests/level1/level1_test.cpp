// Level 1 played through the driver against a stand-in shell.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../room/fake_host.h"
#include "levels/level1/level1.h"

namespace {

using roomtest::Game;

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Level1, WalkthroughEndsWithSaveScoreAndEscapePage) {
  Game g;
  g.start("level1");
  EXPECT_EQ(g.play(readFile(std::string(TB_TEST_DIR) + "/level1/walkthrough.play"), "walkthrough.play"), "");
  EXPECT_EQ(g.host->calls, (std::vector<std::string>{"interAdFun", "incFunc", "scoreFunc1", "options hidden", "escapepage"}));
  EXPECT_GT(g.host->counts[1], 0);
  EXPECT_EQ(g.host->scores[1], 5000000 / g.host->counts[1]);
  EXPECT_FALSE(g.host->ophide);
}

}  // namespace
