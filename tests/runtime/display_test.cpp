// Transforms, bounds, overlap, rotation read-back and the pointer angle.
#include <gtest/gtest.h>

#include "fixture.h"

using rttest::World;

namespace {

// The bar reaches from 0 to 100 across and 0 to 20 down in its own space, and sits at (10, 10) in
// its holder. The expected numbers below follow from these sizes.
const char* kLib = R"({"symbols":[
  {"name":"Bar","shapes":[{"type":"rect","x":0,"y":0,"w":100,"h":20,"fill":"#ffffff"}]},
  {"name":"Holder","children":[{"name":"bar","symbol":"Bar","x":10,"y":10}]}
]})";

TEST(Display, RotationReadsBackInTheHalfOpenRange) {
  // Angles read back above -180 and up to 180 inclusive: 190 becomes 190 - 360 = -170, while -180
  // becomes 180. Full turns drop out, so 765 reads as 45.
  struct Case { double set, read; } cases[] = {{360, 0}, {180, 180}, {-180, 180}, {190, -170}, {-190, 170}, {720 + 45, 45}, {-0.0, 0}};
  rt::Clip c;
  for (auto k : cases) {
    c.setRotation(k.set);
    EXPECT_DOUBLE_EQ(c.rotation(), k.read) << k.set;
  }
}

TEST(Display, BoundsFollowRotationAndScale) {
  World w{kLib};
  auto holder = w.place("Holder");
  holder->x = 100;
  holder->y = 100;
  auto& bar = *holder->getChildByName("bar");
  rt::Rect b = bar.getBounds();
  // The holder's 100 plus the bar's own offset of 10 gives 110.
  EXPECT_DOUBLE_EQ(b.x, 110);
  EXPECT_DOUBLE_EQ(b.w, 100);
  // A quarter turn sends the point (x, y) to (-y, x). The bar's height of 20 now reaches left from
  // 110 to 90, and its length of 100 reaches down.
  bar.setRotation(90);
  b = bar.getBounds();
  EXPECT_NEAR(b.x, 90, 1e-9);   // the bar now hangs down and left from its origin
  EXPECT_NEAR(b.w, 20, 1e-9);
  EXPECT_NEAR(b.h, 100, 1e-9);
  holder->scaleX = 2;
  // The turned bar is 20 wide, and the holder's own scale counts in its stage bounds, giving 40.
  EXPECT_NEAR(holder->getBounds().w, 40, 1e-9);
  // Measured in the holder's space, the holder's position and scale drop out: x is 10 - 20 = -10
  // and y stays 10.
  rt::Rect local = bar.getBounds(holder.get());
  EXPECT_NEAR(local.x, -10, 1e-9);
  EXPECT_NEAR(local.y, 10, 1e-9);
}

TEST(Display, HitTestObjectComparesStageBoxes) {
  World w{kLib};
  auto a = w.place("Bar");
  auto b = w.place("Bar");
  b->x = 150;
  EXPECT_FALSE(a->hitTestObject(*b));
  // The first bar now ends at 160, past the second one's start at 150.
  a->scaleX = 1.6;
  EXPECT_TRUE(a->hitTestObject(*b));
  a->scaleX = 1;
  // At 45 degrees the right edge of the box is 100 * cos 45, about 70.7. So a bar starting at 65
  // overlaps it and one starting at 75 doesn't.
  a->setRotation(45);  // its stage box grows past the gap
  b->x = 65;  // inside the rotated bar's stage box, though clear of the bar itself
  b->y = 10;
  EXPECT_TRUE(a->hitTestObject(*b));
  b->x = 75;
  EXPECT_FALSE(a->hitTestObject(*b));
}

TEST(Display, LocalAndGlobalPointsRoundTrip) {
  World w{kLib};
  auto holder = w.place("Holder");
  holder->x = 30;
  // Rotation together with uneven scale on the parent makes the order of the steps matter, so the
  // way back must undo them in exactly the reverse order.
  holder->setRotation(30);
  holder->scaleY = 0.5;
  auto& bar = *holder->getChildByName("bar");
  rt::Point g = bar.localToGlobal({12, 7});
  rt::Point back = bar.globalToLocal(g);
  EXPECT_NEAR(back.x, 12, 1e-9);
  EXPECT_NEAR(back.y, 7, 1e-9);
}

TEST(Display, PointerAngleIsClockwiseWithYDown) {
  World w{kLib};
  auto holder = w.place("Holder");
  holder->x = 200;
  holder->y = 200;
  struct Case { rt::Point at; double deg; } cases[] = {
      {{300, 200}, 0}, {{200, 300}, 90}, {{100, 200}, 180}, {{200, 100}, -90}, {{300, 300}, 45}};
  // The point {0, 0} is in the holder's own space, which is (200, 200) on the stage. The pointer
  // positions are stage points, so {200, 300} lies straight below and gives 90.
  for (auto c : cases) EXPECT_NEAR(rt::pointerAngle(*holder, {0, 0}, c.at), c.deg, 1e-9);
  // The plain angle would be atan(37.3 / 100), about 20.46 degrees. With the last argument true
  // the result is exactly 20.
  EXPECT_DOUBLE_EQ(rt::pointerAngle(*holder, {0, 0}, {300, 237.3}, true), 20);
}

TEST(Display, ChildLookupByNameAndPath) {
  World w{kLib};
  auto holder = w.place("Holder");
  holder->name = "holder";
  EXPECT_EQ(holder->getChildByName("bar")->name, "bar");
  EXPECT_EQ(w.stage().findPath("holder/bar"), holder->getChildByName("bar"));
  // A path may start at a name that isn't a direct child of the stage: "bar" is found inside the
  // holder.
  EXPECT_EQ(w.stage().findPath("bar"), holder->getChildByName("bar"));
  EXPECT_EQ(w.stage().findPath("holder/none"), nullptr);
  // The root is the topmost object below the stage, not the stage itself.
  EXPECT_EQ(holder->getChildByName("bar")->root(), holder.get());
}

}  // namespace
