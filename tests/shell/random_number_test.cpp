// The biased deal of the shuffle utility, on scripted and gridded sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "nature/random_number.h"
#include "runtime/runtime.h"
#include "runtime/services/record_store.h"

using nature::randomNumber;

namespace {

nature::UniformSource scripted(std::vector<double> us) {
  auto at = std::make_shared<std::size_t>(0);
  return [us, at] { return us[(*at)++ % us.size()]; };
}

TEST(RandomNumber, TakesTheRoundedPositionOfWhatRemains) {
  struct Case { int a, b; std::vector<double> us; std::vector<int> want; } cases[] = {
      {5, 5, {0.7}, {5}},
      {3, 2, {0.7}, {}},
      // [1 2 3 4]: 0.5*3 = 1.5 rounds up to 2 -> 3; [1 2 4]: 0 -> 1; [2 4]: 0.99 -> 1 -> 4; then 2.
      {1, 4, {0.5, 0.0, 0.99, 0.3}, {3, 1, 4, 2}},
      // Halves round upward: 0.25 * 2 = 0.5 -> index 1.
      {-2, 0, {0.25, 0.25, 0.0}, {-1, -2, 0}},
      {1, 2, {0.49, 0.0}, {1, 2}},
      {1, 2, {0.5, 0.0}, {2, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(randomNumber::generateRandom(c.a, c.b, scripted(c.us)), c.want) << c.a << ".." << c.b;
}

TEST(RandomNumber, FirstAndLastAreHalfAsLikely) {
  // An even grid of u over [0, 1) stands for the uniform source: the first draw of 1..8 takes 1
  // or 8 for 1/14 of it and each of 2..7 for 1/7.
  const int steps = 14000;
  std::map<int, int> first;
  for (int i = 0; i < steps; ++i) {
    double u = (i + 0.5) / steps;
    bool drawn = false;
    auto source = [&] { if (drawn) return 0.0; drawn = true; return u; };
    ++first[randomNumber::generateRandom(1, 8, source).front()];
  }
  EXPECT_EQ(first[1], 1000);
  EXPECT_EQ(first[8], 1000);
  for (int v = 2; v <= 7; ++v) EXPECT_EQ(first[v], 2000) << v;
}

TEST(RandomNumber, SystemSourceDealsEveryNumberOnce) {
  auto got = randomNumber::generateRandom(-2, 1);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<int>{-2, -1, 0, 1}));
}

TEST(RandomNumber, RandomizeDropsALeadingEmptyMarker) {
  auto keepOrder = scripted({0.0});
  EXPECT_EQ(randomNumber::randomize(std::vector<std::string>{}, keepOrder), std::vector<std::string>{});
  EXPECT_EQ(randomNumber::randomize(std::vector<std::string>{""}, keepOrder), std::vector<std::string>{});
  EXPECT_EQ(randomNumber::randomize(std::vector<std::string>{"", "a", "b"}, keepOrder), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(randomNumber::randomize(std::vector<std::string>{" ", "a"}, keepOrder), (std::vector<std::string>{" ", "a"}));
  EXPECT_EQ(randomNumber::randomize(std::vector<int>{0, 7, 9}, keepOrder), (std::vector<int>{7, 9}));
  EXPECT_EQ(randomNumber::randomize(std::vector<int>{7, 0, 9}, keepOrder), (std::vector<int>{7, 0, 9}));
  EXPECT_EQ(randomNumber::randomize(std::vector<bool>{false, true}, keepOrder), (std::vector<bool>{true}));
  // C texts: "" is the marker, a null one is not.
  EXPECT_EQ(randomNumber::randomize(std::vector<const char*>{"", "a"}, keepOrder).size(), 1u);
  EXPECT_EQ(randomNumber::randomize(std::vector<const char*>{nullptr, "a"}, keepOrder).size(), 2u);
  // Mixed values: "", 0 and false are the marker; null is not.
  using V = rt::Value;
  EXPECT_EQ(randomNumber::randomize(std::vector<V>{V{std::int64_t{0}}, V{std::string("x")}}, keepOrder).size(), 1u);
  EXPECT_EQ(randomNumber::randomize(std::vector<V>{V{}, V{std::string("x")}}, keepOrder).size(), 2u);
}

TEST(RandomNumber, RandomizeShufflesACopy) {
  std::vector<int> arr{1, 2, 3, 4};
  // Always the last remaining: the reverse order.
  auto got = randomNumber::randomize(arr, scripted({0.999}));
  EXPECT_EQ(got, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(arr, (std::vector<int>{1, 2, 3, 4}));
}

TEST(RandomNumber, AShuffleWithoutASourceDrawsTheRuntimesWhenSet) {
  rt::Runtime runtime;
  runtime.uniform = scripted({0.5, 0.0, 0.99, 0.3});
  EXPECT_EQ(randomNumber::generateRandom(1, 4), (std::vector<int>{3, 1, 4, 2}));
}

}  // namespace
