#pragma once
// The rows of a level's timed-step tables: a state the player reached, a step started and the way
// they went on (leaving the view, or coming back to it, before the step ended), and what the view
// landed on shows once the steps are done: the flag, the frame and the controls.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "fake_host.h"

namespace roomtest {

struct StepCase {
  const char* name;
  std::string before;  // the state the step starts in, as the player reached it
  std::string play;    // the step started, and the way the player goes on
  double waitMs;
  const char* landed;  // the flag, the frame and the controls of the view landed on
};
inline void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
inline std::string stepCaseName(const ::testing::TestParamInfo<StepCase>& p) { return p.param.name; }

template <class Level>
struct TimedSteps : LevelTest<Level>, ::testing::WithParamInterface<StepCase> {
  void playRow() {
    const StepCase& c = this->GetParam();
    this->ok(c.before);
    this->ok(c.play);
    this->g.wait(c.waitMs);
    this->ok(c.landed);
  }
};

}  // namespace roomtest
