// The puzzle base and its families on small synthetic puzzles in a test room.
#include <gtest/gtest.h>

#include <sstream>

#include "../room/fake_host.h"
#include "puzzles/sliding_colour_tiles.h"
#include "puzzles/tap_cycle_tiles.h"
#include "puzzles/tile_swap_grid.h"

namespace {

using namespace puzzles;

// A room of two views, "hub" holding the puzzle `pz` and a host `host` (whose frame 2 holds the
// puzzle `hp`), and "away".
class PzRoom : public room::RoomLevel {
 public:
  PzRoom() : RoomLevel(params()) {
    addView({"hub", "", true, {}, {}});
    addView({"away", "hub", false, {}, {}});
  }
  // Member initialisers run after the base constructor, so `flags` already exists here. The tests
  // read and write flags through these references, as in `room->a[2]`.
  room::FlagFamily& a = flags.family("a", 9);
  room::FlagFamily& n = flags.family("n", 9);

 private:
  // Static because its result is an argument of the base constructor, when no PzRoom exists yet.
  // The 9 and 15 equal the counts of obj and block children that barChildren() writes, and "end"
  // is a label of the PzRoom symbol in library().
  static room::RoomParams params() {
    return roomtest::testParams(9, 15, "end");
  }
};

// One child entry of a symbol. The name goes into the JSON unescaped, so it must hold no quotes or
// backslashes. The Face symbol has 30 frames, which bounds the face numbers a test can show.
std::string piece(const std::string& name, double x, double y) {
  std::ostringstream s;
  s << R"({"name":")" << name << R"(","symbol":"Face","x":)" << x << R"(,"y":)" << y << "}";
  return s.str();
}

// A puzzle symbol of class `cls` with the children `stem1..stemN` of each part set.
std::string puzzleSymbol(const std::string& cls, const std::vector<PartSet>& sets, int columns) {
  std::ostringstream s;
  s << R"({"name":")" << cls << R"(","class":")" << cls << R"(","children":[)";
  bool firstChild = true;
  int row = 0;
  for (const auto& set : sets) {
    for (int k = 1; k <= set.count; ++k) {
      if (!firstChild) s << ",";
      firstChild = false;
      // Pieces stand 50 apart and a Face is 40 wide, centred on its position, so a tap on one
      // cannot land on its neighbour. With 4 columns, piece 6 of the first set is in column 1 of
      // row 1, both counted from 0, at x 100, y 100.
      s << piece(set.stem + std::to_string(k), 50 + ((k - 1) % columns) * 50, 50 + (row + (k - 1) / columns) * 50);
    }
    // Rounds up to whole rows, so the next set starts below this one: 4 pieces in 8 columns take
    // (4 + 7) / 8 = 1 row.
    row += (set.count + columns - 1) / columns;
  }
  s << "]}";
  return s.str();
}

std::string barChildren() {
  std::ostringstream s;
  for (int k = 1; k <= 15; ++k) s << (k > 1 ? "," : "") << R"({"name":"block)" << k << R"(","symbol":"Spot","y":)" << k * 70 << "}";
  for (int k = 1; k <= 9; ++k) s << R"(,{"name":"obj)" << k << R"(","symbol":"Spot","y":)" << 2000 + k * 70 << "}";
  return s.str();
}

// Both arguments are whole symbol objects without a comma around them. The frame ranges carry the
// tests: `pz` is placed on the hub's frame only, while `host` spans hub and away and so outlives a
// change between them.
std::string library(const std::string& puzzle, const std::string& hosted) {
  std::ostringstream j;
  j << R"({"symbols":[)"
    << R"({"name":"Face","frames":30,"shapes":[{"type":"rect","x":-20,"y":-20,"w":40,"h":40,"fill":"#888888"}]},)"
    << R"({"name":"Spot","shapes":[{"type":"rect","x":-30,"y":-30,"w":60,"h":60,"fill":"#448844"}]},)"
    << R"({"name":"Bar","children":[)" << barChildren() << "]},"
    << puzzle << "," << hosted << ","
    << R"({"name":"Host","class":"TestHost","frames":3,"children":[)"
    << R"({"name":"puzzle_a","symbol":"Spot","x":0,"y":0,"frames":[1,1]},)"
    << R"({"name":"hp","symbol":"Hosted","x":0,"y":0,"frames":[2,2]},)"
    << R"({"name":"object9","symbol":"Spot","x":0,"y":0,"frames":[3,3]}]},)"
    << R"({"name":"PzRoom","class":"PzRoom","frames":3,"labels":{"hub":1,"away":2,"end":3},"children":[)"
    << R"({"name":"pz","symbol":"Pz","x":0,"y":0,"frames":[1,1]},)"
    << R"({"name":"host","symbol":"Host","x":700,"y":300,"frames":[1,2]})";
  // The controls every room has, out of the way of the puzzle.
  for (const char* c : {"back_btn", "stop_action_mc", "panel_stop_mc", "next_inv", "prev_inv", "next_hit", "prev_hit"})
    j << R"(,{"name":")" << c << R"(","symbol":"Spot","x":1100,"y":600,"frames":[1,3],"visible":false})";
  j << R"(,{"name":"inventory","symbol":"Bar","x":1100,"y":100,"frames":[1,3]}]}]})";
  return j.str();
}

struct Puzzles : ::testing::Test {
  roomtest::Game g;
  // Null until start() has run, and not owned by the fixture.
  PzRoom* room = nullptr;

  // Starts the room with `pz` a member of the given row, and a hosted tap-cycle member `hp`.
  template <class Puzzle, class Row>
  void start(Row row, const std::vector<PartSet>& sets, int columns = 8, TapCycleRow hosted = {}) {
    // The row is a copy, so its class name can be set to the one that the symbol and the placement
    // in library() use.
    row.className = "Pz";
    registerRows<Puzzle>(g.runtime.classes, std::vector<Row>{row});
    if (hosted.pieces == 0) {
      hosted.pieces = 1;
      hosted.faces = 2;
      hosted.targets = {2};
      hosted.handover = {step::holderFrame(3)};
    }
    hosted.className = "Hosted";
    registerTapCycle(g.runtime.classes, {hosted});
    g.runtime.classes.add("TestHost", [] {
      // Built at the first creation and then shared by every later host in the process. It is
      // const because one test's host must not change the row for the next.
      static const auto hostRow = std::make_shared<const room::ClipRow>(puzzleHost("TestHost", "puzzle_a", 9));
      return std::make_shared<room::SceneClip>(hostRow);
    });
    g.runtime.classes.add("PzRoom", [] { return std::make_shared<PzRoom>(); });
    g.runtime.library.loadText(library(puzzleSymbol("Pz", sets, columns), puzzleSymbol("Hosted", {{"n", 1}}, 1)), "pz.json");
    room = dynamic_cast<PzRoom*>(&g.start("PzRoom"));
    ASSERT_NE(room, nullptr);
  }
  template <class T = PuzzleClip>
  T* pz() { return dynamic_cast<T*>(room->getChildByName("pz")); }
  rt::Clip* part(const std::string& name) { return pz()->template child<rt::Clip>(name); }
  int face(const std::string& name) { return part(name)->currentFrame(); }
  // Goes through the played script as a player's tap would, so delays, gates and solve checks all
  // apply. An empty answer from play() is the success case, and the loop ends at the first tap
  // that fails.
  void press(const std::string& name, int times = 1) {
    for (int i = 0; i < times; ++i) ASSERT_EQ(g.play("tap pz/" + name + "\n"), "") << name;
  }
  int ads() const { return g.host->ads(); }
  // Sets the faces directly, without a press, so no solve check runs. Tests use it to arrange
  // everything but the last step and then make that step with press(). Entry 0 goes to part 1.
  void faces(const std::string& stem, const std::vector<int>& fs) {
    for (std::size_t i = 0; i < fs.size(); ++i) part(stem + std::to_string(i + 1))->gotoAndStop(fs[i]);
  }
};

// The telling tap-cycle member: four pieces of ten faces, gated, handing over to a view.
TapCycleRow tellingRow() {
  TapCycleRow r;
  r.pieceStem = "n";
  r.pieces = 4;
  r.faces = 10;
  // Target k belongs to piece k. From face 1 a piece needs one press fewer than its target, here
  // 7, 3, 8 and 9 presses.
  r.targets = {8, 4, 9, 10};
  r.gate = {"a1"};
  r.handover = {step::piecesOff(), step::setFlag("a2"), step::interstitial(), step::levelView("away", 200)};
  return r;
}

TEST_F(Puzzles, TapCycleStepsWrapsAndTakesPressesOnlyAfterItsStartDelay) {
  start<TapCycleTiles>(tellingRow(), {{"n", 4}});
  press("n1");
  EXPECT_EQ(face("n1"), 1);  // still in the start delay
  g.wait(100);
  press("n1", 9);
  EXPECT_EQ(face("n1"), 10);
  press("n1");
  EXPECT_EQ(face("n1"), 1);
}

TEST_F(Puzzles, TapCycleSolvesOnlyOnAPressWhileTheGateHoldsAndHandsOverInOrder) {
  start<TapCycleTiles>(tellingRow(), {{"n", 4}});
  g.wait(100);
  press("n1", 7);
  press("n2", 3);
  press("n3", 8);
  press("n4", 9);  // on target, gate unset
  EXPECT_FALSE(room->a[2]);
  room->a[1] = true;
  EXPECT_FALSE(room->a[2]);  // the check runs only on presses
  press("n4", 10);           // a full cycle: back on target at its tenth press
  EXPECT_TRUE(room->a[2]);
  EXPECT_EQ(ads(), 1);
  EXPECT_FALSE(pz()->live());
  press("n1");
  EXPECT_EQ(face("n1"), 8);  // pieces off
  EXPECT_EQ(room->currentLabel(), "hub");
  g.wait(200);
  EXPECT_EQ(room->currentLabel(), "away");
}

TEST_F(Puzzles, ALevelWriteOfAHandoverHappensAfterTheViewIsLeftAndTheViewChangeDoesNot) {
  auto r = tellingRow();
  r.gate = {};
  // Both steps are due 100 ms after the solve, by which time the test has left the hub. The view
  // step names "hub" so that, if it still ran, the label would visibly turn back from "away".
  r.handover = {step::setFlag("a3", 100), step::levelView("hub", 100)};
  start<TapCycleTiles>(r, {{"n", 4}});
  g.wait(100);
  faces("n", {8, 4, 9, 9});
  press("n4");
  room->gotoAndStop("away");
  g.wait(150);
  EXPECT_TRUE(room->a[3]);
  EXPECT_EQ(room->currentLabel(), "away");
}

TEST_F(Puzzles, APuzzleLeftLiveHandsOverOncePerBuild) {
  auto r = tellingRow();
  r.gate = {};
  r.handover = {step::interstitial()};
  start<TapCycleTiles>(r, {{"n", 4}});
  g.wait(100);
  faces("n", {8, 4, 9, 9});
  press("n4");
  // Without piecesOff() in the hand-over the pieces still take presses. Ten presses on ten faces
  // bring n4 back to 10, and a second hand-over would show as a second ad.
  press("n4", 10);  // off and back on target
  EXPECT_EQ(ads(), 1);
}

// `upWrap` is the face shown after the last one going up, `downWrap` the one shown before face 1
// going down, where 0 gives the last face. With 27 faces, 2 and 26, up from 27 shows 2 and down
// from 1 shows 26. Faces in `skip` are passed over both ways: with 10 skipped, 9 goes up to 11 and
// 11 goes down to 9.
struct WrapCase {
  int faces, upWrap, downWrap;
  std::vector<int> skip;
  int from, next, previous;
};
struct TapCycleWrap : Puzzles, ::testing::WithParamInterface<WrapCase> {};

TEST_P(TapCycleWrap, UpAndDownButtonsStepTheirPieceByTheMembersWrap) {
  const auto& c = GetParam();
  TapCycleRow r;
  r.pieceStem = "scrol";
  r.buttonStem = "up_btn";
  r.downStem = "down_btn";
  r.pieces = 1;
  r.faces = c.faces;
  r.upWrapTo = c.upWrap;
  r.downWrapTo = c.downWrap;
  r.skip = c.skip;
  // No case has more than 27 faces, so this target is out of reach and the puzzle cannot be solved
  // while its buttons are tried.
  r.targets = {99};
  start<TapCycleTiles>(r, {{"scrol", 1}, {"up_btn", 1}, {"down_btn", 1}});
  g.wait(100);
  faces("scrol", {c.from});
  press("up_btn1");
  EXPECT_EQ(face("scrol1"), c.next);
  faces("scrol", {c.from});
  press("down_btn1");
  EXPECT_EQ(face("scrol1"), c.previous);
}
INSTANTIATE_TEST_SUITE_P(Wraps, TapCycleWrap,
                         ::testing::Values(WrapCase{27, 2, 26, {}, 27, 2, 26}, WrapCase{27, 2, 26, {}, 1, 2, 26},
                                           WrapCase{27, 2, 26, {}, 14, 15, 13}, WrapCase{4, 1, 0, {}, 4, 1, 3},
                                           WrapCase{4, 1, 0, {}, 1, 2, 4}, WrapCase{11, 1, 0, {10}, 9, 11, 8},
                                           WrapCase{11, 1, 0, {10}, 11, 1, 9}),
                         // The member and the face stepped from: "faces11_skip10_from9".
                         [](const ::testing::TestParamInfo<WrapCase>& p) {
                           // googletest needs test names that are unique and made of letters,
                           // digits and underscores. The wraps are not in the name, so two cases
                           // that differ only in them would clash.
                           std::string n = "faces" + std::to_string(p.param.faces);
                           for (int s : p.param.skip) n += "_skip" + std::to_string(s);
                           return n + "_from" + std::to_string(p.param.from);
                         });

TEST_F(Puzzles, ButtonsStepTheDisplayOfTheirNumber) {
  TapCycleRow r;
  r.pieceStem = "n";
  r.buttonStem = "b";
  r.pieces = 4;
  r.faces = 4;
  // From face 1 this takes 3 presses of b1, none of b2, 1 of b3 and 2 of b4.
  r.targets = {4, 1, 2, 3};
  r.gate = {"a1"};
  r.handover = {step::piecesOff(), step::interstitial(), step::setFlag("a2")};
  start<TapCycleTiles>(r, {{"n", 4}, {"b", 4}});
  g.wait(100);
  press("b1", 3);
  press("b3");
  press("b4", 2);  // arranged while a1 is unset
  EXPECT_FALSE(room->a[2]);
  room->a[1] = true;
  // A full cycle of four faces: n1 leaves its target and returns to 4 on the fourth press, which
  // is the one that finds the gate set.
  press("b1", 4);
  EXPECT_TRUE(room->a[2]);
  EXPECT_EQ(face("n1"), 4);
}

TEST_F(Puzzles, GroupsKeepTheirMatchInTheirFlagAndTheGateIsReadAfterItsDelay) {
  TapCycleRow r;
  r.pieceStem = "r";
  r.pieces = 3;
  r.faces = 3;
  r.targets = {2, 2, 3};
  // Each group names its first piece, its last piece and the flag that records its match. The gate
  // below asks for those same flags, so the solve rests on what was once matched and not on all
  // faces being right together: r1 is on 3, off its target, when r3 completes the second group.
  r.groups = {{1, 2, "a4"}, {3, 3, "a5"}};
  r.gate = {"a4", "a5"};
  r.startDelayMs = 0;
  r.gateDelayMs = 200;
  r.onMatch = {step::interstitial()};
  r.handover = {step::setFlag("a6")};
  start<TapCycleTiles>(r, {{"r", 3}});
  press("r1");
  press("r2");
  EXPECT_TRUE(room->a[4]);
  press("r1");  // group 1 off target again: its flag stays
  press("r3", 2);
  EXPECT_TRUE(room->a[5]);
  EXPECT_EQ(ads(), 1);  // at the match
  EXPECT_FALSE(room->a[6]);
  press("r3");  // a press meanwhile does not cancel the solve
  g.wait(200);
  EXPECT_TRUE(room->a[6]);
}

TEST_F(Puzzles, AStepLimitedToOnePartRunsOnlyAfterAPressOfThatPart) {
  TapCycleRow r;
  r.pieceStem = "scrol";
  r.buttonStem = "up_btn";
  r.downStem = "down_btn";
  r.pieces = 2;
  r.faces = 27;
  r.upWrapTo = 2;
  r.downWrapTo = 26;
  r.targets = {5, 5};
  r.handover = {step::interstitial(0, "up_btn"), step::setFlag("a1")};
  start<TapCycleTiles>(r, {{"scrol", 2}, {"up_btn", 2}, {"down_btn", 2}});
  g.wait(100);
  // scrol2 is one face above its target, so a single down press solves the puzzle. The ad is
  // limited to up_btn and must stay out, while the flag step has no such limit and runs.
  faces("scrol", {5, 6});
  press("down_btn2");
  EXPECT_TRUE(room->a[1]);
  EXPECT_EQ(ads(), 0);
}

TEST_F(Puzzles, AHostShowsItsPuzzleOnItsHotspotAndOffersItsItemOnceSolved) {
  start<TapCycleTiles>(tellingRow(), {{"n", 4}});
  auto* host = room->child<rt::Clip>("host");
  // The hotspot takes the host to frame 2, where `hp` is made, and the wait lets the start delay
  // of `hp` pass before its piece is tapped.
  ASSERT_EQ(g.play("tap puzzle_a\nwait 100\n"), "");
  EXPECT_EQ(host->currentFrame(), 2);
  ASSERT_EQ(g.play("tap hp/n1\n"), "");
  EXPECT_EQ(host->currentFrame(), 3);
  ASSERT_EQ(g.play("tap object9\n"), "");
  EXPECT_TRUE(room->n[9]);
  room->gotoAndStop("away");
  room->gotoAndStop("hub");  // the host spans both views and keeps its frame
  EXPECT_EQ(host->currentFrame(), 3);
  EXPECT_FALSE(host->getChildByName("object9")->visible);
}

TEST_F(Puzzles, TheContentLackingAPieceIsNamed) {
  auto r = tellingRow();
  // One more piece than the symbol holds. The puzzle is still created and reports the absent child
  // by name.
  r.pieces = 5;
  start<TapCycleTiles>(r, {{"n", 4}});
  EXPECT_EQ(pz()->missing(), std::vector<std::string>{"n5"});
}

// ---- tile swap grid --------------------------------------------------------------

TileSwapRow gridRow() {
  TileSwapRow r;
  r.tiles = 16;
  r.columns = 4;
  // The k-th number is the face that tile k starts on, and the grid is complete when every tile
  // shows its own number. The faces all differ, so an exchange can be told from a refusal.
  r.start = {Deal::Kind::Fixed, {10, 8, 7, 6, 1, 16, 4, 9, 15, 5, 2, 3, 12, 14, 13, 11}};
  r.handover = {step::piecesOff(), step::interstitial(), step::setFlag("a1", 400)};
  return r;
}

struct SwapCase {
  int first, second;
  bool exchanged;
};
struct TileSwapPairs : Puzzles, ::testing::WithParamInterface<SwapCase> {};

TEST_P(TileSwapPairs, OnlyNeighboursWithoutWrapExchangeAndEveryPairEnds) {
  const auto& c = GetParam();
  start<TileSwapGrid>(gridRow(), {{"p", 16}}, 4);
  g.wait(100);
  // Read before the presses, as the expected result is these two faces either swapped or kept.
  const int f1 = face("p" + std::to_string(c.first)), f2 = face("p" + std::to_string(c.second));
  press("p" + std::to_string(c.first));
  press("p" + std::to_string(c.second));
  EXPECT_EQ(face("p" + std::to_string(c.first)), c.exchanged ? f2 : f1);
  EXPECT_EQ(face("p" + std::to_string(c.second)), c.exchanged ? f1 : f2);
  EXPECT_FALSE(pz<TileSwapGrid>()->picking());
}
// In four columns, 1 and 6 touch only diagonally, 4 and 5 are consecutive numbers on different
// rows, and 1 and 13 are the two ends of a column, which would be neighbours only with a wrap. 3
// pressed twice ends the pick without an exchange.
INSTANTIATE_TEST_SUITE_P(Pairs, TileSwapPairs,
                         ::testing::Values(SwapCase{1, 6, false}, SwapCase{4, 5, false}, SwapCase{5, 1, true},
                                           SwapCase{3, 3, false}, SwapCase{6, 7, true}, SwapCase{16, 12, true},
                                           SwapCase{1, 13, false}),
                         // The two tiles pressed and whether they exchange: "p5_p1_exchanged".
                         [](const ::testing::TestParamInfo<SwapCase>& p) {
                           return "p" + std::to_string(p.param.first) + "_p" + std::to_string(p.param.second) +
                                  (p.param.exchanged ? "_exchanged" : "_kept");
                         });

TEST_F(Puzzles, NeighbourListsFollowTheGridAndTheColumnWrap) {
  auto r = gridRow();
  start<TileSwapGrid>(r, {{"p", 16}}, 4);
  auto sorted = [](std::vector<int> v) { std::sort(v.begin(), v.end()); return v; };
  // The lists are sorted first because their order is not part of what is checked. Corner tile 1
  // has only its right and lower neighbours; 13 is absent as the columns do not wrap here.
  EXPECT_EQ(sorted(pz<TileSwapGrid>()->neighbours(1)), (std::vector<int>{2, 5}));
  EXPECT_EQ(sorted(pz<TileSwapGrid>()->neighbours(6)), (std::vector<int>{2, 5, 7, 10}));
  EXPECT_EQ(sorted(pz<TileSwapGrid>()->neighbours(16)), (std::vector<int>{12, 15}));
}

TEST_F(Puzzles, TheExchangeThatCompletesTheGridSolvesAtOnceAndHandsOverLater) {
  auto r = gridRow();
  r.start = {Deal::Kind::Fixed, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
  start<TileSwapGrid>(r, {{"p", 16}}, 4);
  g.wait(100);
  press("p1");
  press("p2");
  EXPECT_EQ(ads(), 1);
  EXPECT_FALSE(pz()->live());
  // The two waits add up to the 400 ms of the flag step in gridRow(), while the ad and the end of
  // play came with the exchange itself.
  g.wait(340);
  EXPECT_FALSE(room->a[1]);
  g.wait(60);
  EXPECT_TRUE(room->a[1]);
}

TEST_F(Puzzles, AnyPairMayExchangeAndAPressBeforeTheArmIsANewFirstPress) {
  TileSwapRow r;
  r.tiles = 5;
  r.columns = 5;
  r.pairs = TileSwapRow::Pairs::Any;
  r.armMs = 100;
  r.start = {Deal::Kind::Fixed, {3, 2, 1, 5, 4}};
  r.startDelayMs = 0;
  start<TileSwapGrid>(r, {{"p", 5}}, 5);
  press("p1");
  g.wait(50);
  press("p3");  // within 100 ms of p1: p3 is the first tile now
  g.wait(50);
  press("p5");  // p3 is not armed yet either: p5 is the first tile now
  EXPECT_EQ(face("p1"), 3);
  EXPECT_EQ(face("p3"), 1);
  EXPECT_TRUE(pz<TileSwapGrid>()->picking());
  // Now p5 has been the first tile for the full 100 ms, so the next press completes a pair: p5
  // with face 4 and p2 with face 2 trade. Each new first press had started the arming time again.
  g.wait(100);
  press("p2");
  EXPECT_EQ(face("p5"), 2);
  EXPECT_EQ(face("p2"), 4);
  EXPECT_EQ(face("p1"), 3);
  EXPECT_EQ(face("p3"), 1);
  EXPECT_FALSE(pz<TileSwapGrid>()->picking());
}

// ---- sliding colour tiles -------------------------------------------------------

SlidingColourRow slidingRow(std::vector<int> start) {
  SlidingColourRow r;
  r.tiles = 16;
  r.columns = 4;
  r.wrapColumns = true;
  r.blank = 1;
  r.groups = 4;
  // With faces grouped by (face - 1) % 4, the goal rows 2 6 10 14, 3 7 11 15, 4 8 12 16 and 1 5 9
  // 13 have groups 1, 2, 3 and 0, which are the last four entries.
  r.rowGroups = {0, 1, 2, 3, 0};
  // The colours alone are not enough: the blank, face 1, must also lie on the first tile of the
  // bottom row.
  r.blankTile = 13;
  r.start = {Deal::Kind::Fixed, std::move(start)};
  r.gate = {"a1"};
  r.handover = {step::piecesOff(), step::interstitial(), step::setFlag("a2", 100)};
  return r;
}

TEST_F(Puzzles, SlidingTilesMoveOnlyIntoTheBlankAcrossTheTopBottomWrap) {
  start<SlidingColourTiles>(slidingRow({1, 2, 3, 4, 6, 7, 8, 5, 10, 11, 12, 9, 13, 14, 15, 16}), {{"p", 16}}, 4);
  g.wait(100);
  press("p2");
  press("p3");  // neither is the blank
  EXPECT_EQ(face("p2"), 2);
  press("p13");
  press("p1");  // across the wrap, with the blank
  EXPECT_EQ(face("p13"), 1);
  EXPECT_EQ(face("p1"), 13);
  press("p4");
  press("p5");  // no wrap along a row
  EXPECT_EQ(face("p4"), 4);
}

TEST_F(Puzzles, SlidingTilesAreSolvedByColourRowsWithTheBlankOnItsTileAndTheGate) {
  // Rows by group: 2 6 10 14 | 3 7 11 15 | 4 8 12 16 | 1 5 9 13; one step away from the goal.
  auto startFaces = std::vector<int>{2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16, 5, 1, 9, 13};
  start<SlidingColourTiles>(slidingRow(startFaces), {{"p", 16}}, 4);
  g.wait(100);
  // Trades the blank on p14 with face 5 on p13, which makes the bottom row 1 5 9 13 and puts the
  // blank on its tile.
  press("p14");
  press("p13");
  EXPECT_EQ(face("p13"), 1);
  EXPECT_FALSE(room->a[2]);  // the gate is unset
  room->a[1] = true;
  // Setting the flag solves nothing by itself, so the blank is moved away to p14 and back to p13.
  // The second exchange restores the goal and finds the gate set.
  press("p13");
  press("p14");
  press("p14");
  press("p13");
  EXPECT_EQ(ads(), 1);
  g.wait(100);
  EXPECT_TRUE(room->a[2]);
}

}  // namespace
