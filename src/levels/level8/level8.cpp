/*
 * Builds level 8 from tables: views with their restore rows, item rules, clip frames and puzzle
 * locks. Play moves clips from frame to frame, and the frames raise flags; the restore rows read
 * those flags to rebuild a view when it is entered, while rules and locks use them as guards and
 * gates. The strings for flags, clips and handlers tie these tables together, so a renamed one
 * must change wherever it is used. The running lights are the exception to the tables: their three
 * timers live in the level and are cleared as views change.
 */
#include "levels/level8/level8.h"

#include "levels/level8/ball_puzzle.h"
#include "levels/level8/running_lights.h"
#include "levels/template78.h"
#include "puzzles/tap_cycle_tiles.h"
#include "puzzles/tile_swap_grid.h"

namespace levels {

using room::Effect;
using room::restore::hideWhen;
using room::restore::showWhen;
using room::restore::frameWhen;
using room::Restore;
using room::Wire;
using namespace room::act;

namespace {


// Pane k's flags: open, filled, closed.
struct PaneFlags {
  const char *open, *filled, *closed;
};
// Pane 1 does not follow the others: its filled flag is ph7 and its closed flag ph6, while panes 2
// to 4 count upwards. Reading the numbers as a sequence would swap the two states.
constexpr PaneFlags kPanes[] = {{"ph5", "ph7", "ph6"}, {"ph8", "ph9", "ph10"}, {"ph11", "ph12", "ph13"}, {"ph14", "ph15", "ph16"}};
// This repeats the closed column of kPanes by hand, so a change to one of those flags has to be
// made here too.
constexpr const char* kAllClosed = "ph6&ph10&ph13&ph16";

// The panes of a windows clip from their flags, each in the order open, filled, closed.
std::vector<Restore> panes() {
  std::vector<Restore> out;
  for (int k = 1; k <= 4; ++k) {
    std::string pane = "windows/w" + std::to_string(k);
    const auto& f = kPanes[k - 1];
    // A closed pane has raised all three flags on its way, so the row for frame 4 has to be the
    // last of the three. For k = 2 the rows send windows/w2 to frame 2 on ph8, 3 on ph9 and 4 on
    // ph10.
    out.push_back(frameWhen(f.open, pane, 2));
    out.push_back(frameWhen(f.filled, pane, 3));
    out.push_back(frameWhen(f.closed, pane, 4));
  }
  return out;
}

// The left list is taken by value, so the caller's list stays as it was and sums can be chained.
// The rows of a stay ahead of those of b, which matters because restore lists depend on their
// order.
template <class T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

level8::level8() : RoomLevel(template78Params(8, 7, "")) {
  handle("backfun", [this](rt::Event&) { backfun(); });
  // The pane rows pass this same string to call(); the two must match for the last pane to take
  // effect.
  handle("panesClosed", [this](rt::Event&) { panesClosed(); });
  link("hita1fun", "s7");
  link("hita2fun", "s11");
  link("hita3fun", "s14");
  link("hita5fun", "s1");
  // Nothing leads into frames 4, 18 and 19; frame 18 shows the beds and leads on to the pillow.
  unreachable("v4");
  unreachable("v18");
  unreachable("v19");

  // Entering any view stops the running lights of the others: at most one interval runs, and
  // only while its view is shown.
  auto view = [this](room::ViewDef d) {
    // The view's own callback is moved out before d.then is replaced. The wrapper keeps its own
    // copies of label and callback, because d itself is moved into addView below. Lights of other
    // views stop first, and only then may the callback start new ones, as s9 does.
    auto own = std::move(d.then);
    d.then = [this, label = d.label, own] {
      stopLightsBut(label);
      if (own) own();
    };
    addView(std::move(d));
  };
  const Wire back{"backbtn", "backfun"};
  std::vector<Wire> hubWires;
  for (int h = 1; h <= 6; ++h) hubWires.push_back({"hit" + std::to_string(h), "hitfun"});
  // Only hitobj3 and hitobj5 are wired on the hub itself. The targets hitobj4 and hitobj6 to
  // hitobj10 sit inside clips, whose rows announce them with target().
  hubWires.insert(hubWires.end(), {{"next_inv", "movenext_inv"}, {"prev_inv", "moveprev_inv"},
                                   {"hitobj3", "hitfunction"}, {"hitobj5", "hitfunction"}});
  // Rows for the same clip run from early to late progress, so the later state wins. With use3,
  // ph3 and n5 all set, windows is given frames 2, 3 and finally 5.
  view({"bg1", "", true, hubWires,
           std::vector<Restore>{hideWhen("", "lader"), hideWhen("n6", "hit1"), showWhen("use5", "lader"),
                                hideWhen("use3", "hitobj3"), frameWhen("use3", "windows", 2), frameWhen("ph3", "windows", 3),
                                frameWhen("openswap", "windows/swappuz", 2)} +
               panes() +
               std::vector<Restore>{frameWhen(kAllClosed, "windows", 4), frameWhen("ph2", "beds/pillowx", 2),
                                    frameWhen("use1", "keycupboard", 4), hideWhen("n7", "object7"),
                                    frameWhen("opennumber", "bulbcub", 2), hideWhen("use5", "hitobj5"),
                                    frameWhen("use5", "lader", 2), frameWhen("use2", "table", 2), frameWhen("use4", "table", 4),
                                    frameWhen("n5", "windows", 5), frameWhen("n5", "beds", 2), frameWhen("ph18", "beds", 3),
                                    frameWhen("use10", "beds", 4)},
           0});
  view({"s1", "bg1", false, {back}, {frameWhen("ph2", "pillowx", 2)}});
  // With all panes closed this view restores windows to frame 5, a plain stop, where the hub uses
  // 4. Frame 4 of the clip in s2 starts the 300 ms return to bg1, which would send the player out
  // again on each visit.
  view({"s2", "bg1", false, {back},
           std::vector<Restore>{frameWhen("use3", "windows", 2), frameWhen("ph3", "windows", 3),
                                frameWhen("openswap", "windows/swappuz", 2)} +
               panes() + std::vector<Restore>{frameWhen(kAllClosed, "windows", 5)}});
  view({"v4", "bg1", false, {back}, {}});
  view({"s4", "bg1", false, {back}, {frameWhen("openswap", "swappuz", 2)}});
  // A used key restores the cupboard straight to frame 4, past the timed steps on frames 2 and 3.
  view({"s5", "bg1", false, {back, {"hitobj1", "hitfunction"}}, {hideWhen("use1", "hitobj1"), frameWhen("use1", "keycupboard", 4)}});
  view({"s6", "bg1", false, {back}, {}});
  view({"s43", "bg1", false, {back, {"hita1", "hita1fun"}}, {hideWhen("opennumber", "hita1"), frameWhen("opennumber", "bulbcub", 2)}});
  view({"s7", "s43", false, {back}, {}});
  view({"s8", "bg1", false, {back, {"hitobj2", "hitfunction"}},
           {hideWhen("use2", "hitobj2"), frameWhen("use2", "table", 2), frameWhen("use4", "table", 4)}});
  room::ViewDef s9{"s9", "s8", false, {back}, {}};
  s9.then = [this] {
    // The level's own lamps, bound to them: the interval goes when the view does.
    ky = 0;
    // stopLightsBut("s9") leaves setid1 alone, so an interval from an earlier entry has to be
    // cleared here before its id is overwritten. If the view has no lt1, no new interval starts.
    rt::clearTimer(setid1);
    if (auto* lamp = getChildByName("lt1")) setid1 = rt::setInterval(700, [this] { zoobieefun1(); }, lamp->life());
  };
  view(s9);
  view({"s10", "s8", false, {back, {"hita2", "hita2fun"}},
           {hideWhen("opencolor", "hita2"), frameWhen("opencolor", "colorpuz", 2), frameWhen("ph19", "colorpuz/ballpuzz", 2)}});
  view({"s11", "s10", false, {back}, {}});
  view({"s12", "bg1", false, {back, {"object7", "addfun"}}, {hideWhen("n7", "object7")}});
  view({"s13", "bg1", false, {back, {"hita3", "hita3fun"}}, {hideWhen("opennumbers", "hita3"), frameWhen("opennumbers", "escapeway", 2)}});
  view({"s14", "s13", false, {back}, {}});
  room::ViewDef s15{"s15", "bg1", false, {back}, {}};
  // This raises ph1, the gate of the lock level8_puzzlef3, so that lock depends on this view
  // having been shown.
  s15.sets = {"ph1"};
  view(s15);
  view({"v18", "bg1", false, {back, {"hita5", "hita5fun"}}, {frameWhen("ph2", "beds/pillowx", 2)}});
  view({"v19", "", false, {}, {}});

  // Use rules, tried in this order; rule m is done under use<m>. Rules 6 to 9 fill the panes.
  ruleItems = {0, 1, 3, 6, 4, 7, 2, 2, 2, 2, 5};
  // Rule 1 alone blocks input, because its cupboard runs through timed steps and lifts the blocker
  // itself on frame 4. Setting .blocks on a rule whose clip never lifts the blocker would leave
  // the level without input.
  rules = {
      {.m = 1, .target = "hitobj1", .effects = {{Effect::Kind::Stop, "keycupboard", 2}, {Effect::Kind::Hide, "hitobj1"}},
       .interstitial = true, .blocks = true},
      {.m = 2, .target = "hitobj2", .effects = {{Effect::Kind::Stop, "table", 2}, {Effect::Kind::Hide, "hitobj2"}}},
      {.m = 3, .target = "hitobj3", .effects = {{Effect::Kind::Stop, "windows", 2}, {Effect::Kind::Hide, "hitobj3"}},
       .interstitial = true},
      {.m = 4, .target = "hitobj4", .effects = {{Effect::Kind::Stop, "table", 4}}},
      {.m = 5, .target = "hitobj5",
       .effects = {{Effect::Kind::Stop, "lader", 2}, {Effect::Kind::Show, "lader"}, {Effect::Kind::Hide, "hitobj5"}}},
  };
  // For p = 1 this makes rule 6, which puts windows/w1 on frame 3 when the item is used on
  // hitobj6. One item serves four panes, so keepItem stops the rule from taking it away and the
  // accounting is left to spend2.
  for (int p = 1; p <= 4; ++p)
    rules.push_back({.m = 5 + p, .target = "hitobj" + std::to_string(5 + p),
                     .effects = {{Effect::Kind::Stop, "windows/w" + std::to_string(p), 3}, {Effect::Kind::Call, "spend2"}},
                     .guard = "ggvar", .keepItem = true});
  // Frame 4 of the beds carries the link to s13, so this rule opens the way to the last lock.
  rules.push_back({.m = 10, .target = "hitobj10", .effects = {{Effect::Kind::Stop, "beds", 4}}, .interstitial = true});
}

void level8::backfun() {
  stopLightsBut("");
  back();
}

// setid belongs to the light table in s8, setid2 to its copy in the hub and setid1 to the lamps of
// s9. A label that is none of these three clears them all. A further set of lights needs its own
// id and a line here.
void level8::stopLightsBut(const std::string& view) {
  if (view != "s8") rt::clearTimer(setid);
  if (view != "bg1") rt::clearTimer(setid2);
  if (view != "s9") rt::clearTimer(setid1);
}

// One tick of the lights in s9. ky is handed on so that the position carries over from tick to
// tick; entering the view sets it back to 0.
void level8::zoobieefun1() { runningLightsStep(*this, ky); }

void level8::panesClosed() {
  // Each live pane calls this on its closed frame, so the first three calls end here, whatever
  // order the panes are closed in.
  if (!isSet(kAllClosed)) return;
  if (auto* windows = child<rt::Clip>("windows")) windows->gotoAndStop(4);
}

// ---- scene clips ---------------------------------------------------------------

std::vector<room::ClipRow> level8ClipRows() {
  // Makes a row that stops on each frame from 1 to the given count and does nothing else, for
  // clips that are moved only from outside.
  auto stops = [](std::string cls, int frames) {
    room::ClipRow r{std::move(cls), {}};
    for (int f = 1; f <= frames; ++f) r.frames[f] = {stop()};
    return r;
  };
  // Live clips offer items, and their copies hide the same items by the same flags. The cupboard
  // offers diamnd2 under k2 and its copy hides diamnd2 on k2, so both rows have to change
  // together.
  std::vector<room::ClipRow> rows = {
      // The windows of s2: the remote opens them, the swap lock is reached from them, and the
      // last pane closed returns to the room.
      {"level8_windows",
       {{1, {stop()}},
        {2, {stop(), hotspot("remote1", 3)}},
        {3, {stop(), setFlag("ph3"), viewLink("zoomswap", "s4")}},
        {4, {stop(), viewAfterIfStill("bg1", 300)}},
        {5, {stop()}}}},
      // The windows of the hub: up the ladder to s2; the clue once all panes are closed.
      {"level8_windows_hub",
       {{1, {stop()}},
        {2, {stop(), hotspot("remote1", 3)}},
        {3, {stop(), setFlag("ph3"), viewLink("bigzoom", "s2", "use5")}},
        {4, {stop(), setFlag("ph17"), viewLink("cluezoom", "s6"), hideIf("cluezoom", "opennumber")}},
        {5, {stop()}}}},
      stops("level8_lader", 2),
      {"level8_swappuz", {{1, {stop()}}, {2, {stop(), offer("object1")}}}},
      {"level8_swappuz_copy", {{1, {stop()}}, {2, {stop(), hideIf("object1", "n1")}}}},
      // The key cupboard opens in two steps behind the blocker and offers the four diamonds.
      {"level8_keycupboard",
       {{1, {stop()}}, {2, {stop(), step(300)}}, {3, {stop(), step(300)}},
        {4, {stop(), blocker(false), offerTo("diamnd2", "addfun1", "k2"), offerTo("diamnd3", "addfun1", "k3"),
             offerTo("diamnd4", "addfun1", "k4"), offerTo("diamnd5", "addfun1", "k5")}}}},
      {"level8_keycupboard_copy",
       {{1, {stop()}}, {2, {stop()}}, {3, {stop()}},
        {4, {stop(), hideIf("diamnd2", "k2"), hideIf("diamnd3", "k3"), hideIf("diamnd4", "k4"), hideIf("diamnd5", "k5")}}}},
      {"level8_bulbcub", {{1, {stop()}}, {2, {stop(), offer("object3"), offer("object4")}}}},
      {"level8_bulbcub_copy", {{1, {stop()}}, {2, {stop(), hideIf("object3", "n3"), hideIf("object4", "n4")}}}},
      {"level8_ballpuzz", {{1, {stop()}}, {2, {stop(), offer("object5")}}}},
      stops("level8_colorpuz", 2),
      {"level8_pillowx", {{1, {stop(), hotspot("pillow", 2)}}, {2, {stop(), setFlag("ph2"), offer("object6")}}}},
      {"level8_pillowx_copy", {{1, {stop()}}, {2, {stop(), hideIf("object6", "n6")}}}},
      {"level8_beds",
       {{1, {stop()}},
        {2, {stop(), hotspot("clickpillow", 3)}},
        {3, {stop(), setFlag("ph18"), target("hitobj10")}},
        {4, {stop(), viewLink("escapepillow", "s13")}}}},
      // The exit: input blocked, back and options hidden; 400 ms later the hand-over, the score,
      // the save and an interstitial, in that order.
      {"level8_escapeway",
       {{1, {stop()}},
        {2, {stop(), blocker(true), back(false), options(false), step(400)}},
        {3, {stop(), callShell("tweeningFunc"), callShell("scoreFunc"), callShell("incFunc"), callShell("interAdFun")}}}},
      stops("level8_lamp", 2),
  };
  // The live panes of s2 and their copies in the hub.
  const char* presses[][3] = {{"window1", "hitobj6", "awindow1"}, {"window2", "hitobj7", "bwindow1"},
                              {"window3", "hitobj8", "cwindow1"}, {"window4", "hitobj9", "dwindow1"}};
  for (int p = 1; p <= 4; ++p) {
    const auto& f = kPanes[p - 1];
    const auto* names = presses[p - 1];
    // Pane 1 runs like this: window1 leads to frame 2 and raises ph5, rule 6 moves it to frame 3
    // and raises ph7, and awindow1 leads to frame 4 and raises ph6. On that frame the flag must be
    // set before the call, or panesClosed would miss the last pane.
    rows.push_back({"level8_pane" + std::to_string(p),
                    {{1, {stop(), hotspot(names[0], 2)}},
                     {2, {stop(), setFlag(f.open), target(names[1])}},
                     {3, {stop(), setFlag(f.filled), hotspot(names[2], 4)}},
                     {4, {stop(), setFlag(f.closed), call("panesClosed")}}}});
    // The copies need the same four frames as the live panes, since panes() restores both by the
    // same numbers.
    rows.push_back(stops("level8_pane_copy" + std::to_string(p), 4));
  }
  return rows;
}

void registerLevel8(rt::ClassRegistry& classes) {
  room::registerClipRows(classes, level8ClipRows());
  // The light table of s8 and its copy in the hub.
  auto table = std::make_shared<const room::ClipRow>(room::ClipRow{
      "level8_table",
      {{1, {stop()}},
       {2, {stop(), hotspot("liteclick", 3)}},
       {3, {stop(), setFlag("ph4"), target("hitobj4")}},
       {4, {stop(), viewLink("power", "s9"), viewLink("power1", "s10")}}}});
  auto tableCopy = std::make_shared<const room::ClipRow>(
      room::ClipRow{"level8_table_copy", {{1, {stop()}}, {2, {stop()}}, {3, {stop()}}, {4, {stop()}}}});
  // Each table tells RunningLights where the level keeps its timer id. The live table and the copy
  // use separate ids so that stopLightsBut can end one and leave the other. The cast to a
  // reference throws if the clip is used in a level other than level8.
  classes.add(table->className, [table] {
    return std::make_shared<RunningLights>(table, [](room::RoomLevel& l) { return &dynamic_cast<level8&>(l).setid; });
  });
  classes.add(tableCopy->className, [tableCopy] {
    return std::make_shared<RunningLights>(tableCopy, [](room::RoomLevel& l) { return &dynamic_cast<level8&>(l).setid2; });
  });
  // The three number and colour locks.
  namespace step = puzzles::step;
  auto lock = [](std::string cls, int pieces, int faces, std::vector<int> targets, std::string gate, std::string sets,
                 std::string view) {
    puzzles::TapCycleRow r;
    r.className = std::move(cls);
    r.pieceStem = "z";
    r.pieces = pieces;
    r.faces = faces;
    r.targets = std::move(targets);
    r.gate = {std::move(gate)};
    r.startDelayMs = 300;
    // The flag stands before the view in this list because the view's restore rows read it. After
    // the first lock, opennumber makes s43 hide hita1 and show bulbcub on frame 2.
    r.handover = {step::piecesOff(), step::interstitial(), step::setFlag(std::move(sets), 300), step::levelView(std::move(view), 300)};
    return r;
  };
  // The gates tie the locks to progress elsewhere: ph17 is raised by the hub's windows on frame 4,
  // once all panes are closed, and use4 by rule 4. Each lock needs one target per piece, within
  // its number of faces.
  puzzles::registerTapCycle(classes, {lock("level8_puzzlef1", 4, 10, {3, 2, 5, 4}, "ph17", "opennumber", "s43"),
                                      lock("level8_puzzlef2", 4, 4, {1, 3, 2, 4}, "use4", "opencolor", "s10"),
                                      lock("level8_puzzlef3", 3, 10, {8, 5, 10}, "ph1", "opennumbers", "s13")});
  // The swap lock: any two tiles exchange faces; a fresh deal on every entry.
  puzzles::TileSwapRow swap;
  swap.className = "level8_puzzlefswap";
  swap.stem = "s";
  swap.tiles = 9;
  swap.columns = 3;
  swap.pairs = puzzles::TileSwapRow::Pairs::Any;
  // The range matches the nine tiles, so faces run from 1 to 9.
  swap.start = {.kind = puzzles::Deal::Kind::Range, .lo = 1, .hi = 9};
  swap.startDelayMs = 0;
  // Unlike the three locks, this one stays in its view and moves the level's swappuz clip to frame
  // 2, where object1 is offered. The openswap flag restores that same frame later.
  swap.handover = {step::piecesOff(), step::interstitial(), step::setFlag("openswap", 300), step::levelClip("swappuz", 2, 300)};
  puzzles::registerTileSwap(classes, {swap});
  // The ball puzzle and its ball.
  auto ball = ballRow();
  // The factory holds a share of the row, which keeps it alive after this function returns and
  // lets all puzzles made here read the same one.
  classes.add(ball->className, [ball] { return std::make_shared<BallPuzzle>(ball); });
  classes.add<Ball>("level8_ball");
}

}  // namespace levels
