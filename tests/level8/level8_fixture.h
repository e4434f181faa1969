#pragma once
// Level 8 started in the fake shell, and its walkthrough in two parts around the swap lock, whose
// taps follow the deal and are left to the test.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../room/fake_host.h"
#include "levels/level8/level8.h"

namespace level8test {

inline std::string readScript() {
  std::ifstream in(std::string(TB_TEST_DIR) + "/scripts/level8_walkthrough.play");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The walkthrough from the level's first view on, the menu part and the shell's screen left
// out, and the swap lock's taps (which follow the seeded deal) left to the test.
struct Parts {
  std::string beforeSwap, afterSwap;
};
inline Parts walkthrough() {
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
        line.rfind("expect record", 0) == 0 || line.rfind("expect interstitials", 0) == 0)
      continue;
    (part == 0 ? p.beforeSwap : p.afterSwap) += line + "\n";
  }
  return p;
}

struct Level8 : roomtest::LevelTest<levels::level8> {
  void SetUp() override { startLevel("level8"); }
  int face(int k) {
    auto* c = dynamic_cast<rt::Clip*>(l->findDescendant(room::numbered("s", k)));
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

}  // namespace level8test
