// Pointer dispatch: hit testing, bubbling, listener identity, clicks, hover, drags, keys.
#include <gtest/gtest.h>

#include <chrono>

#include "fixture.h"

using rttest::World;

namespace {

// In the pair, "under" covers x from 0 to 100 and "over" from 50 to 150, so x = 75 is in both and
// x = 25 in "under" alone. The text lies on top of both, and no expected target below is the
// label, so it must let the pointer through.
const char* kLib = R"({"symbols":[
  {"name":"Box","shapes":[{"type":"rect","x":0,"y":0,"w":100,"h":100,"fill":"#ff0000"}]},
  {"name":"Pair","children":[
    {"name":"under","symbol":"Box","x":0,"y":0},
    {"name":"over","symbol":"Box","x":50,"y":0},
    {"name":"label","text":"Pair","x":0,"y":0,"w":150,"h":100}]}
]})";

// Listener that writes what reaches it as text, so a test can compare kinds, targets and order of
// events in one go. `down` also notes the object whose listener is running, which shows the
// bubbling.
struct Recorder : rt::Clip {
  std::vector<std::string> seen;
  void down(rt::Event& e) { seen.push_back("down " + e.target->name + " at " + e.currentTarget->name); }
  void up(rt::Event& e) { seen.push_back("up " + e.target->name); }
  void click(rt::Event& e) { seen.push_back("click " + e.target->name); }
  void over(rt::Event& e) { seen.push_back("over " + e.target->name); }
  void out(rt::Event& e) { seen.push_back("out " + e.target->name); }
};

struct InputTest : ::testing::Test {
  // Declared first, so it is destroyed last: the pointers to the pair and the recorder are given
  // up while the runtime still exists.
  World w{kLib};
  std::shared_ptr<rt::Clip> pair;
  std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();
  void SetUp() override {
    pair = w.place("Pair");
    pair->name = "pair";
    // The recorder draws nothing, so it doesn't take the pointer from the pair although it was
    // added later.
    w.stage().addChild(rec);
  }
  // The lookup result is dereferenced unchecked. Calling this after the named child has been
  // destroyed isn't allowed, which is why a test that destroys one takes its own pointer first.
  rt::DisplayObject& under() { return *pair->getChildByName("under"); }
  rt::DisplayObject& over() { return *pair->getChildByName("over"); }
};

TEST(Input, HitTestingFindsTheTopmostObjectThatTakesThePointer) {
  using Change = std::function<void(rt::Clip& pair)>;
  auto child = [](rt::Clip& pair, const char* n) -> rt::DisplayObject& { return *pair.getChildByName(n); };
  struct Case {
    const char* what;
    Change change;
    rt::Point at;
    const char* want;
  } cases[] = {
      {"the later child is on top", [](rt::Clip&) {}, {75, 50}, "over"},
      {"only the lower child is under the point", [](rt::Clip&) {}, {25, 50}, "under"},
      {"alpha 0 still takes the pointer", [&](rt::Clip& p) { child(p, "over").alpha = 0; }, {75, 50}, "over"},
      {"an invisible object never does", [&](rt::Clip& p) { child(p, "over").visible = false; }, {75, 50}, "under"},
      {"mouseEnabled false lets the pointer through", [&](rt::Clip& p) { child(p, "over").mouseEnabled = false; }, {75, 50}, "under"},
      {"mouseChildren false makes the holder the target", [](rt::Clip& p) { p.mouseChildren = false; }, {75, 50}, "pair"},
      {"nothing drawn there", [](rt::Clip&) {}, {400, 400}, "nothing"},
      {"rotation moves what is hit", [&](rt::Clip& p) { p.x = 200; child(p, "under").setRotation(90); child(p, "over").visible = false; }, {150, 50}, "under"},
      {"scale moves what is hit", [&](rt::Clip& p) { child(p, "over").visible = false; p.scaleX = 3; }, {250, 50}, "under"},
      {"a mask leaves out what lies beyond it", [&](rt::Clip& p) { child(p, "over").mask = rt::Rect::of(100, 0, 50, 100); }, {75, 50}, "under"},
      {"inside the mask it takes the pointer", [&](rt::Clip& p) { child(p, "over").mask = rt::Rect::of(100, 0, 50, 100); }, {125, 50}, "over"},
      {"the mask is in the parent's space and stays when the object moves", [&](rt::Clip& p) {
         // With the pair at 300, "over" moved to 0 covers stage x from 300 to 400, while its mask
         // stays at 100 to 150 in the pair's space, which is 400 to 450 on the stage. The point at
         // 350 is 50 in the pair's space, inside the object but outside its mask, so "under" takes
         // it.
         p.x = 300;
         child(p, "over").mask = rt::Rect::of(100, 0, 50, 100);
         child(p, "over").x = 0;
       }, {350, 50}, "under"},
      {"a masked holder leaves out its children too", [](rt::Clip& p) { p.mask = rt::Rect::of(0, 0, 40, 100); }, {75, 50}, "nothing"},
      {"a masked holder with mouseChildren false", [](rt::Clip& p) { p.mouseChildren = false; p.mask = rt::Rect::of(0, 0, 40, 100); }, {75, 50}, "nothing"},
  };
  for (auto& c : cases) {
    // The changes are lasting, so each case gets a fresh world and pair.
    World w{kLib};
    auto pair = w.place("Pair");
    pair->name = "pair";
    c.change(*pair);
    // The search is called directly, without sending events, and gives null where nothing takes
    // the pointer.
    auto* t = rt::Input::hitTarget(w.stage(), c.at);
    EXPECT_EQ(t ? t->name : "nothing", c.want) << c.what;
  }
}

TEST_F(InputTest, TheHandCursorShowsOverWhatIsInButtonModeOrHeldByIt) {
  struct Case {
    const char* what;
    rt::DisplayObject* inButtonMode;
    rt::Point at;
    bool hand;
  } cases[] = {
      {"nothing in button mode", nullptr, {75, 50}, false},
      {"the object under the pointer", &over(), {75, 50}, true},
      {"another object than the one under the pointer", &over(), {25, 50}, false},
      {"the holder of the object under the pointer", pair.get(), {25, 50}, true},
      {"nothing under the pointer", pair.get(), {400, 400}, false},
  };
  for (auto& c : cases) {
    // All three flags are set in each round, which also clears the one from the round before. The
    // cast gives the list a single element type, since the pair is held as a Clip.
    for (rt::DisplayObject* o : {&over(), &under(), static_cast<rt::DisplayObject*>(pair.get())}) o->buttonMode = o == c.inButtonMode;
    // Button mode on a holder counts for what it holds: with the pair in button mode, pointing at
    // "under" shows the hand. It doesn't spread between siblings.
    EXPECT_EQ(rt::Input::handCursorAt(w.stage(), c.at), c.hand) << c.what;
  }
}

TEST_F(InputTest, EventsBubbleWithTargetAndCurrentObject) {
  over().on(rt::EventType::MouseDown, rec.get(), &Recorder::down);
  pair->on(rt::EventType::MouseDown, rec.get(), &Recorder::down);
  w.stage().on(rt::EventType::MouseDown, rec.get(), &Recorder::down);
  w.runtime.input.pointerDown({75, 50});
  w.frames(1);
  // The target stays "over" all the way up while the current object changes from child to holder
  // to stage. The stage has no name, so the last entry ends after "at ".
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"down over at over", "down over at pair", "down over at "}));
}

TEST_F(InputTest, TheSameListenerTwiceIsOneListener) {
  for (int i = 0; i < 3; ++i) over().on(rt::EventType::MouseDown, rec.get(), &Recorder::down);
  over().on(rt::EventType::MouseDown, rec.get(), &Recorder::up);  // another method is another listener
  w.runtime.input.pointerDown({75, 50});
  w.frames(1);
  EXPECT_EQ(rec->seen.size(), 2u);
  // One removal is enough although the listener was added three times, because the repeats were
  // never stored.
  over().off(rt::EventType::MouseDown, rec.get(), &Recorder::down);
  EXPECT_FALSE(over().has(rt::EventType::MouseDown, rec.get(), &Recorder::down));
  EXPECT_TRUE(over().has(rt::EventType::MouseDown, rec.get(), &Recorder::up));
}

// Listeners are found by their identity without a scan: tens of thousands on one object keep
// adding, moving and removing linear in their number, and a listener removed or added during an
// event keeps the rule (removed ones stop at once, added ones wait for the next event).
TEST_F(InputTest, ManyListenersStayCheapAndKeepTheirRules) {
  constexpr int kMany = 40000;
  int calls = 0;
  // A key is an owner and a text. The numbers -1 and -2 give texts that no index from 0 to kMany -
  // 1 produces, so those two listeners stay apart from the rest.
  auto key = [](int i) { return rt::ListenerKey{nullptr, "move " + std::to_string(i)}; };
  auto start = std::chrono::steady_clock::now();
  // Added before the others so that it runs first on a move: the last listener is then removed
  // before its turn comes. From the second move on, the removal finds nothing and the addition
  // repeats a known key, so neither changes anything.
  over().addListener(rt::EventType::MouseMove, key(-1), [&](rt::Event&) {
    over().removeListener(rt::EventType::MouseMove, key(kMany - 1));
    // A weight of a million keeps the two counts apart in one number. The ordinary listeners add
    // up to 20 * 39,999 = 799,980, which can't be mistaken for a call of this one.
    over().addListener(rt::EventType::MouseMove, key(-2), [&](rt::Event&) { calls += 1000000; });
  });
  // Adding each key twice makes the loader of listeners recognise 40,000 repeats, the lookups that
  // would be slow with a scan.
  for (int i = 0; i < kMany; ++i)
    for (int again = 0; again < 2; ++again) over().addListener(rt::EventType::MouseMove, key(i), [&](rt::Event&) { ++calls; });
  // The position alternates between 75 and 76, so no move repeats the place of the one before, and
  // both points lie on "over".
  for (int move = 0; move < 20; ++move) w.runtime.input.pointerMove({75.0 + move % 2, 50});
  w.frames(1);
  for (int i = 0; i < kMany / 2; ++i) over().removeListener(rt::EventType::MouseMove, key(i));
  // About a second; the bound is generous for a loaded machine. A scan per lookup takes minutes.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // The last one is gone from the first move on; the one added during the first move runs from
  // the second on.
  EXPECT_EQ(calls, 20 * (kMany - 1) + 19 * 1000000);
  // These two keys are neighbours on either side of the cut: the first one kept and the last one
  // removed.
  EXPECT_TRUE(over().hasListener(rt::EventType::MouseMove, key(kMany / 2)));
  EXPECT_FALSE(over().hasListener(rt::EventType::MouseMove, key(kMany / 2 - 1)));
}

TEST_F(InputTest, ClickNeedsDownAndUpOnTheSameObject) {
  for (auto* o : {&under(), &over()}) {
    o->on(rt::EventType::Click, rec.get(), &Recorder::click);
    o->on(rt::EventType::MouseUp, rec.get(), &Recorder::up);
  }
  // Pressing and releasing on "over" gives the release first and then the click.
  w.tap({75, 50});
  w.runtime.input.pointerDown({75, 50});
  // The press began on "over" and ends on "under". The release goes to the object under the
  // pointer, and neither object gets a click.
  w.runtime.input.pointerMove({25, 50});
  w.runtime.input.pointerUp({25, 50});
  w.frames(1);
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"up over", "click over", "up under"}));
}

TEST_F(InputTest, HoverSendsOutThenOver) {
  for (auto* o : {&under(), &over()}) {
    o->on(rt::EventType::MouseOver, rec.get(), &Recorder::over);
    o->on(rt::EventType::MouseOut, rec.get(), &Recorder::out);
  }
  // The path goes from "under" to "over" to empty space. Leaving for empty space sends an out
  // event with no over event after it.
  for (rt::Point p : {rt::Point{25, 50}, rt::Point{75, 50}, rt::Point{500, 500}}) w.runtime.input.pointerMove(p);
  w.frames(1);
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"over under", "out under", "over over", "out over"}));
}

TEST_F(InputTest, AListenerPutOnTheStageGoesWithItsOwner) {
  auto owner = std::make_shared<Recorder>();
  w.stage().addChild(owner);
  w.stage().on(rt::EventType::MouseUp, owner.get(), &Recorder::up);
  // Destroying the owner must also remove listeners it has put on other objects, here the stage.
  owner->destroy();
  EXPECT_FALSE(w.stage().hasListeners(rt::EventType::MouseUp));
  w.tap({75, 50});  // would reach a destroyed object if the listener stayed
  // The local pointer still holds the destroyed object, so its record can be read.
  EXPECT_TRUE(owner->seen.empty());
}

TEST_F(InputTest, DestroyedObjectsGetNoEvents) {
  over().on(rt::EventType::MouseDown, rec.get(), &Recorder::down);
  // The extra pointer keeps the memory alive past `destroy`. Silence then comes from the object
  // being destroyed, not from it being freed.
  auto keep = over().self();
  over().destroy();
  w.runtime.input.pointerDown({75, 50});
  w.frames(1);
  EXPECT_TRUE(rec->seen.empty());
}

TEST_F(InputTest, DragFollowsThePointerInsideItsBounds) {
  auto& box = over();
  // The press is 10 to the right of the object's origin at x = 50, and the drag keeps this offset.
  w.runtime.input.pointerDown({60, 10});
  w.frames(1);
  // A rectangle of no height allows movement along x from 0 to 200 and holds y at 0. The move to
  // 90 gives 90 - 10 = 80, and the move to 900 would give 890 and is cut to 200.
  box.startDrag(false, rt::Rect::of(0, 0, 200, 0));
  w.runtime.input.pointerMove({90, 300});
  w.frames(1);
  EXPECT_DOUBLE_EQ(box.x, 80) << "keeps the offset of the press";
  EXPECT_DOUBLE_EQ(box.y, 0) << "clamped to the bounds";
  w.runtime.input.pointerMove({900, 10});
  w.frames(1);
  EXPECT_DOUBLE_EQ(box.x, 200);
  box.stopDrag();
  // This drag has no bounds, so the earlier rectangle must not carry over: 300 is beyond its right
  // edge.
  box.startDrag(true);
  w.runtime.input.pointerMove({300, 320});
  w.frames(1);
  EXPECT_DOUBLE_EQ(box.x, 300) << "lockCenter puts the origin on the pointer";
  EXPECT_DOUBLE_EQ(box.y, 320);
  box.stopDrag();
  // After the drag has stopped the pointer moves on alone and the object stays at 300.
  w.runtime.input.pointerMove({10, 10});
  w.frames(1);
  EXPECT_DOUBLE_EQ(box.x, 300);
}

TEST_F(InputTest, LosingFocusMidPressEndsItAsARelease) {
  over().on(rt::EventType::MouseUp, rec.get(), &Recorder::up);
  w.runtime.input.pointerDown({75, 50});
  // No pointerUp follows the press. The release must come from the deactivation itself, or the
  // press would stay open.
  w.runtime.input.deactivate();
  w.frames(1);
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"up over"}));
  EXPECT_FALSE(w.runtime.input.pressed());
}

TEST_F(InputTest, ASecondFingerIsIgnoredUntilTheFirstLifts) {
  under().on(rt::EventType::MouseDown, rec.get(), &Recorder::down);
  over().on(rt::EventType::MouseDown, rec.get(), &Recorder::down);
  w.runtime.input.pointerDown({25, 50});
  // There is no release between the two presses, so the second is dropped even though it falls on
  // another object.
  w.runtime.input.pointerDown({75, 50});
  w.frames(1);
  EXPECT_EQ(rec->seen.size(), 1u);
}

TEST_F(InputTest, BackKeyDefaultIsSuppressible) {
  // The cast to a reference throws if the app service is of another type, so the test fails at
  // once instead of reading a wrong object.
  auto& app = dynamic_cast<rt::RecordingApp&>(*w.runtime.services.app);
  w.runtime.input.key(rt::Key::Back);
  w.frames(1);
  EXPECT_TRUE(app.exited) << "unsuppressed, the back key leaves the app";
  // The recorded flag stays set until it is cleared, and without this line the last check would
  // see the first exit.
  app.exited = false;
  w.stage().addListener(rt::EventType::KeyDown, {nullptr, "keep"}, [](rt::Event& e) {
    if (e.key == rt::Key::Back) e.preventDefault();
  });
  w.runtime.input.key(rt::Key::Back);
  w.frames(1);
  EXPECT_FALSE(app.exited);
}

TEST_F(InputTest, AccelerometerReadingsReachTheStage) {
  std::vector<double> xs;
  w.stage().addListener(rt::EventType::Accelerometer, {nullptr, "acc"}, [&](rt::Event& e) { xs.push_back(e.ax); });
  // Two readings arrive before one frame. Both must be delivered, in order, and not merged into
  // the latest.
  w.runtime.input.accelerometer(0.6, 0, 1);
  w.runtime.input.accelerometer(-0.6, 0, 1);
  w.frames(1);
  EXPECT_EQ(xs, (std::vector<double>{0.6, -0.6}));
}

}  // namespace
