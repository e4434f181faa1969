// Level 6's scene clips, its circle, and its puzzles: rows of the families.
#include "levels/level6/circle.h"
#include "levels/level6/level6.h"
#include "puzzles/drag_maze.h"
#include "puzzles/keypad_sequence.h"
#include "puzzles/notch_wheel_lock.h"
#include "puzzles/tap_cycle_tiles.h"

namespace levels {

using namespace room::act;

namespace {
std::string num(int n) { return std::to_string(n); }
}  // namespace

// A row maps a clip class to its frames, and a frame to the actions it runs. Frame numbers and
// flag names are shared with level6.cpp: the rule for hits2 puts the box on frame 2, frames 2 and
// 3 step on, frame 4 sets open5, and the restores for open5 name frame 4 again. Renumbering a
// frame here means changing the rules, drags and restores that name it.
std::vector<room::ClipRow> level6ClipRows() {
  // Order counts where one action reads what another wrote: L6DialBox's frame 3 lists open32 ahead
  // of the call to freefunction, whose guard is open32. The Copy rows in this list set no flag and
  // offer no item. The marks hidden in L6Paint must agree with zones() in level6.cpp: r1 and r2 go
  // with p2; r3, r4 and r6 with p4; r5, r7 and r8 with p6.
  std::vector<room::ClipRow> rows = {
      // The exits: the hub's door ends the room; the door of "z26pg" opens and leads back.
      {"L6HubDoor", {{1, {stop()}}, {2, {stop(), setFlag("open37"), options(false)}}}},
      {"L6ExitDoor", {{1, {stop()}}, {2, {viewAfter("gamepg", 200)}}, {12, {stop()}}}},
      // Containers in the views.
      {"L6Door5", {{1, {stop()}}, {2, {stop(), step(200)}}, {3, {stop(), step(200)}}, {4, {stop(), step(200)}},
                   {5, {stop(), setFlag("open4"), offer("thing11")}}}},
      {"L6Box", {{1, {stop(), target("hits2")}}, {2, {stop(), step(200)}}, {3, {stop(), step(200)}},
                 {4, {stop(), setFlag("open5"), offer("thing14"), offer("thing21")}}}},
      {"L6Draw1", {{1, {stop()}}, {2, {stop(), step(200)}}, {3, {stop(), setFlag("open7"), offer("thing15")}}}},
      {"L6Lamp", {{1, {stop()}}, {2, {stop(), setFlag("open8")}}}},
      {"L6D1", {{1, {stop(), hotspot("s1hit", 2)}},
                {2, {stop(), setFlag("open1"), offer("thing5"), offer("thing7"), offer("thing8"), offer("thing13")}}}},
      {"L6D3", {{1, {stop(), viewLink("s3hit", "z10pg")}}, {2, {stop(), offer("thing18")}}}},
      {"L6D4", {{1, {stop(), viewLink("p5hit", "puzpg")}}, {2, {stop(), setFlag("open11"), offer("thing16")}}}},
      {"L6D6", {{1, {stop(), viewLink("puzhit", "z12pg")}}, {2, {stop(), offer("thing19")}}}},
      {"L6TinLid", {{1, {stop()}}, {2, {stop(), setFlag("open24")}}}},
      {"L6Tin", {{1, {stop(), viewLink("hitr", "z14pg")}}, {2, {stop()}}, {3, {stop(), setFlag("open25"), offer("thing33")}}}},
      {"L6Pot", {{1, {stop()}},
                 {2, {stop(), setFlag("open13"), viewLink("tr1hit", "z18pg"), hideIf("th3", "bt3"), hideIf("th4", "bt4"), hideIf("th5", "bt5")}}}},
      {"L6Candles", {{1, {stop(), offerTo("th1", "candlefun", "bt3"), offerTo("th2", "candlefun", "bt4"), offerTo("th3", "candlefun", "bt5")}}}},
      {"L6Wallclock", {{1, {stop(), target("hits7"), hideIf("t2", "!a32"), hideIf("t1", "!open28")}},
                       {2, {stop(), hideIf("thing3", "temp3"), viewLink("rhit", "z25pg")}}}},
      {"L6Watch2", {{1, {stop()}}, {2, {stop(), setFlag("open28"), call("openfun")}}}},
      {"L6KeyPick", {{1, {stop(), offer("thing3")}}}},
      {"L6Item17", {{1, {stop(), offer("thing17")}}}},
      {"L6Paint", {{1, {stop(), target("hits6")}},
                   {2, {stop(), setFlag("open23"), hideIf("r1", "!p2"), hideIf("r2", "!p2"), hideIf("r3", "!p4"), hideIf("r4", "!p4"),
                        hideIf("r6", "!p4"), hideIf("r5", "!p6"), hideIf("r7", "!p6"), hideIf("r8", "!p6")}},
                   {3, {setFlag("open26"), stop(), viewLink("phit", "z16pg")}}}},
      {"L6Table1", {{1, {stop(), offer("thing9"), call("dummyfn")}}, {2, {stop(), setFlag("open10"), viewLink("cdhit", "z6pg")}}}},
      // Display copies on the hub.
      {"L6Door5Copy", {{1, {stop()}}, {5, {stop(), hideIf("thing11", "temp11")}}}},
      {"L6BoxCopy", {{1, {stop()}}, {4, {stop(), hideIf("thing14", "temp14"), hideIf("thing21", "temp21")}}}},
      {"L6Draw1Copy", {{1, {stop()}}, {3, {stop(), hideIf("thing15", "temp15")}}}},
      {"L6Door3Copy", {{1, {stop()}}, {2, {stop(), hideIf("thing18", "temp18")}}}},
      {"L6Door4Copy", {{1, {stop()}}, {2, {stop(), hideIf("thing16", "temp16")}}}},
      {"L6Door6Copy", {{1, {stop()}}, {2, {stop(), hideIf("thing19", "temp19")}}}},
      {"L6TinCopy", {{1, {stop()}}, {2, {stop()}}, {5, {stop(), hideIf("thing33", "temp33")}}}},
      {"L6WindowCopy", {{1, {stop()}}, {2, {stop()}}, {3, {stop(), hideIf("thing31", "temp31")}}}},
      {"L6PaintCopy", {{1, {stop()}},
                       {2, {stop(), hideIf("r1", "!p2"), hideIf("r2", "!p2"), hideIf("r3", "!p4"), hideIf("r4", "!p4"),
                            hideIf("r6", "!p4"), hideIf("r5", "!p6"), hideIf("r7", "!p6"), hideIf("r8", "!p6")}},
                       {3, {stop()}}}},
      {"L6WatchCopy", {{1, {stop()}}, {2, {stop(), hideIf("thing3", "temp3")}}}},
      // Contents of the close-up panels.
      {"L6Parrot", {{1, {stop(), hotspot("p1hit", 2)}}, {2, {stop(), setFlag("open3"), offer("thing4")}}}},
      {"L6Pan2", {{1, {stop(), offer("thing6")}}}},
      {"L6Pan3", {{1, {stop(), offer("thing1")}}}},
      {"L6Pan5", {{1, {stop(), offer("thing25"), offer("thing26"), offer("thing27"), offer("thing28"), offer("thing29")}}}},
      {"L6Pan6Content", {{1, {stop(), hotspot("trhit", 2)}}, {2, {stop(), setFlag("open12"), offer("thing30")}}}},
      {"L6Pan8", {{1, {stop(), offer("thing24")}}}},
      {"L6Pan9Content", {{1, {stop(), hotspot("tr1hit", 2)}}, {2, {stop(), setFlag("open2"), offer("thing32")}}}},
      {"L6DialBox", {{1, {stop(), hotspot("thit", 2)}}, {2, {stop(), setFlag("open31")}},
                     {3, {stop(), setFlag("open32"), setFlag("o2"), offer("thing23"), call("freefunction")}}}},
  };
  room::ClipRow speaker{"L6Speaker", {{1, {stop(), target("hits3")}}, {8, {stop(), setFlag("open6"), offer("thing10")}}}};
  // The rule for hits3 enters at frame 2, so these six stepping frames lead from there to frame 8,
  // where open6 is set and the item offered.
  for (int f = 2; f <= 7; ++f) speaker.frames[f] = {stop(), step(200)};
  rows.push_back(speaker);
  room::ClipRow weight{"L6Weight", {{1, {stop(), target("hits9")}}}};
  // One pass makes a pair of frames for one toy: the drop shows frame k + 1, and its hotspot leads
  // to frame k + 4, which sets the flag. For k = 2 that is frame 3, hotspot y2, frame 6 and
  // open34. The area hits9 is named on every frame, so another toy can be dropped whatever the
  // clip shows.
  for (int k = 1; k <= 3; ++k) {
    weight.frames[k + 1] = {stop(), target("hits9"), hotspot("y" + num(k), k + 4)};
    weight.frames[k + 4] = {stop(), target("hits9"), setFlag("open" + num(32 + k))};
  }
  rows.push_back(weight);
  // These counts bound the frames other code may ask for: the restores send the hub's circle as
  // far as 53 of 54, the card faces run up to 6, and L6Dial's 11 equals the faces in dialsRow().
  for (auto [cls, frames] : std::vector<std::pair<const char*, int>>{{"L6Light", 2}, {"L6Door1Copy", 2}, {"L6LampCopy", 2},
                                                                      {"L6WholeCopy", 2}, {"L6TableCopy", 1}, {"L6Face", 6}, {"L6FaceCopy", 6}, {"L6CircleCopy", 54},
                                                                      {"L6Item12", 3}, {"L6Item13", 2}, {"L6Item17Icon", 2},
                                                                      {"L6Item8", 2}, {"L6Item14", 2}, {"L6Dial", 11}})
    rows.push_back(room::stillRow(cls, frames));
  for (int k = 1; k <= 12; ++k) rows.push_back(room::stillRow("L6Key" + num(k), 2));
  return rows;
}

// ---- the window: a maze whose frames set their flags ---------------------------------------

namespace {

// Adds to the maze the two frame scripts that record its progress. Item 10 dropped on the window
// shows frame 2, and the solved maze shows frame 3; the flags set there let the restores of "z2pg"
// and the hub bring the same frame back.
class Window : public puzzles::DragMaze {
 public:
  explicit Window(std::shared_ptr<const puzzles::MazeRow> row) : DragMaze(std::move(row)) {
    addFrameScript(2, [this] {
      stop();
      setFlag("open20");
    });
    addFrameScript(3, [this] {
      stop();
      setFlag("open22");
      auto* l = level();
      auto* item = getChildByName("thing31");
      // The flag is already set at this point, so a missing level or item costs the pick-up but
      // not the progress.
      if (!l || !item) return;
      l->wire(*item, l->params().handlers.pickup);
      // Frame 3 comes up again when the view is entered with open22 set, so an item taken earlier
      // has to be hidden again.
      if (l->isSet("temp31")) item->visible = false;
    });
  }
};

// The maze is live while open21 is unset; the same condition governs its walls. Its handover names
// frame 3 and then open21, so the solve both records open22, through the frame's script, and ends
// the precondition.
puzzles::MazeRow windowRow() {
  puzzles::MazeRow w;
  w.className = "puzzz4";
  w.tokens = {{.token = "magnet", .probe = "thit", .goal = "r5hit", .walls = {"r2hit", "r4hit"}, .grip = "thit"}};
  w.precondition = "!open21";
  w.goalByProbe = true;
  w.wallsWhile = "!open21";
  w.followOnPress = true;
  w.release = puzzles::MazeRow::Release::Stay;
  w.in = puzzles::MazeRow::In::Stay;
  w.handover = {puzzles::step::ownFrame(3), puzzles::step::setFlag("open21")};
  return w;
}

// The six targets belong to pieces p1 to p6, one each, so pieces and targets must keep the same
// length.
puzzles::TapCycleRow dialsRow() {
  puzzles::TapCycleRow d;
  d.className = "L6Dials";
  d.startDelayMs = 0;
  d.pieceStem = "p";
  d.pieces = 6;
  d.faces = 11;
  d.targets = {4, 2, 5, 2, 3, 2};
  // These are the flags set by frames 5, 6 and 7 of the weight row, one for each toy weighed.
  d.gate = {"open33", "open34", "open35"};
  // Frame 3 is the L6DialBox frame that sets open32, offers thing23 and calls freefunction, which
  // clears the toys and the weight from the bar.
  d.handover = {puzzles::step::holderFrame(3, 200)};
  return d;
}

}  // namespace

void registerLevel6(rt::ClassRegistry& classes) {
  room::registerClipRows(classes, level6ClipRows());
  // The circle has a class of its own instead of a row. The level still addresses it by frame: 2,
  // 19 and 36 start a stage, and 18, 35 and 53 are where the restores put it.
  classes.add<Circle>("L6Circle");
  using puzzles::NotchWheelColumns;
  // Each lock needs one target per wheel, none above its lastFrame. The gate flags come from
  // elsewhere in the level: open26 from the finished painting, open38 from the view "z6pg". The
  // solved flags pr1 and pr2 are read by the restores that open the doors in "z9pg" and "z7pg".
  puzzles::registerNotchWheelLocks(
      classes, {puzzles::notchWheelRow({.className = "puzzz1", .wheels = 5, .lastFrame = 251, .targets = {251, 141, 141, 101, 31},
                                        .gate = {"open26"}, .solvedFlag = "pr1", .view = "z9pg", .handoverNeedsPuzzle = true}),
                puzzles::notchWheelRow({.className = "puzzz2", .wheels = 4, .lastFrame = 90, .targets = {11, 31, 41, 71},
                                        .gate = {"open38"}, .solvedFlag = "pr2", .view = "z7pg", .ad = NotchWheelColumns::Ad::AtCheck,
                                        .handoverNeedsPuzzle = true})});
  // The fields are given by position, so their order must follow the row's type. The flag pr3 is
  // what opens door 6 on the hub and in "z11pg".
  puzzles::registerKeypads(classes, {puzzles::keypadRow({"puzzz3", "numpuz", {1, 8, 1}, {"open41"}, "pr3", "", "z11pg", 100})});
  // Built as Window, not as a plain DragMaze; otherwise frames 2 and 3 would set no flags.
  puzzles::registerRows<Window>(classes, std::vector<puzzles::MazeRow>{windowRow()});
  puzzles::registerTapCycle(classes, {dialsRow()});
}

}  // namespace levels
