// Level 2's scene clips and puzzle members as rows, and the registration of its classes.
#include "levels/level2/level2.h"
#include "puzzles/sliding_colour_tiles.h"
#include "puzzles/tap_cycle_tiles.h"
#include "puzzles/tile_swap_grid.h"

namespace levels {

using namespace room::act;
namespace ps = puzzles::step;

namespace {


std::vector<room::ClipRow> clipRows() {
  std::vector<room::ClipRow> rows = {
      // Room 1: the bird that drops a key, the door to room 2, the stone dial's holder.
      {"guovu9_ocopy2_1667",
       {{1, {stop()}}, {2, {stop(), back(false), step(100)}},
        {3, {stop(), back(true), setFlag("a4"), offer("object4"), hideIf("key", "n4")}}}},
      {"viupcopy5_1671",
       {{1, {stop()}}, {2, {stop(), back(false), step(100)}}, {3, {stop(), back(true), setFlag("a5"), call("armnextbg")}}}},
      {"viupcopy4_1669", {{1, {stop(), viewLink("nut2_mc", "zoom1", "a2")}}}},
      // The wall on "page20", opened twice.
      {"ivuphi_1702",
       {{1, {stop()}}, {2, {stop(), back(false), step(200)}}, {3, {stop(), back(true), setFlag("a26"), target("wall1")}},
        {4, {stop(), setFlag("a27"), offer("object24")}}}},
      // Characters, the screen, the puzzle box and the piller that uncover items.
      {"vhip_1684", {{1, {stop()}}, {2, {stop(), setFlag("a14"), offer("object10"), hideIf("knf", "n10")}}}},
      {"_9vuop_1687", {{1, {stop()}}, {2, {stop(), setFlag("a15"), offer("object12"), hideIf("stone", "n12")}}}},
      {"hixtcgou_1707", {{1, {stop()}}, {2, {stop(), setFlag("a23"), offer("object19"), hideIf("box_mc", "n19")}}}},
      {"vio_1673", {{1, {stop()}}, {2, {stop(), offer("object7"), hideIf("max_box", "n7")}}}},
      {"vipgbuo_1573", {{1, {stop()}}, {2, {stop(), setFlag("a16"), offer("object31")}}}},
      // The book on the shelf of "page11", the key shelf, the locked door and the exit door.
      {"vipcopy4_1683", {{1, {stop()}}, {2, {stop(), setFlag("a13")}}}},
      {"cxfyi_1706", {{1, {stop(), target("key1"), target("key2"), target("key3")}}}},
      {"ghtyur6tutyutyutyeuetcopy2_1715",
       {{1, {stop(), target("doorkey")}}, {2, {stop(), setFlag("a36"), call("gopage21")}}}},
      {"ghtyur6tutyutyutyeuet_1564", {{1, {stop()}}, {2, {stop(), step(200)}}, {3, {stop(), call("goendpage")}}}},
      // Item 28's brick in "page9" and its twin inside the oven seen from the wall.
      {"dggf_1711", {{1, {stop(), setFlag("a31"), offer("object28")}}}},
      {"sserer_1537", {{1, {stop()}}, {2, {stop(), hideIf("object28", "n28")}}}},
      // The oven seen from the wall "bg2".
      {"zdstdfyt_1536",
       {{1, {stop()}}, {2, {stop(), setFlag("a21")}}, {3, {stop()}}, {4, {stop()}}, {5, {stop()}}, {6, {stop()}},
        {7, {stop(), hideIf("orr", "n17")}}}},
      // Twins seen from the walls.
      {"guovu9_o_1186", {{1, {stop()}}, {3, {stop(), hideIf("key", "n4")}}}},
      {"gfgfhgf_1578", {{1, {stop()}}, {2, {stop(), hideIf("knf", "n10")}}}},
      {"srderytu_1580", {{1, {stop()}}, {2, {stop(), hideIf("stone", "n12")}}}},
      {"adwsdsds_1576", {{1, {stop()}}, {2, {stop(), hideIf("box_mc", "n19")}}}},
      // The panels' inner clips.
      {"giphj_1337", {{1, {stop(), hotspot("bot", 2)}}, {2, {stop(), offer("object6")}}}},
      {"VPIH_1348", {{1, {stop(), hotspot("book1", 2)}}, {2, {stop(), offer("object9")}}}},
      {"vhogh_1342", {{1, {stop(), hotspot("pen1", 2)}}, {2, {stop(), offer("object14")}}}},
      {"cxcxc_1345", {{1, {stop(), hotspot("roll", 2)}}, {2, {stop(), setFlag("a24")}}}},
      {"sdfdgdg_1465", {{1, {stop(), target("orue_mc")}}, {2, {stop(), step(100)}}, {3, {stop(), offer("object18")}}}},
      {"rtysdrtyrtyu_1470", {{1, {stop(), target("handle_mc")}}, {2, {stop(), step(300)}}, {3, {stop()}}}},
      {"dsds_1472", {{1, {stop(), hotspot("y_box", 2)}}, {2, {stop(), offer("object20")}}}},
      {"vncvncmnvc_1475", {{1, {stop(), hotspot("rolpaper", 2)}}, {2, {stop(), offer("object21")}}}},
      {"asdfdfds_1516", {{1, {stop(), hotspot("ro", 2)}}, {2, {stop(), setFlag("a33")}}}},
      // Panel 7's box: the level opens it from frame 1 on a press; frame 2 offers item 16.
      {"sadsds_box", {{1, {stop()}}, {2, {stop(), offer("object16")}}, {3, {stop()}}, {4, {stop()}}}},
      // The puzzle hosts of panels 6, 12, 14 and 15.
      puzzles::puzzleHost("ftisd8copy5_1356", "puzzle_a", 15),
      puzzles::puzzleHost("szfsdfdsg_1523", "puzzle_b", 26),
      puzzles::puzzleHost("dgfdgdg_1480", "puzzle_c", 27),
      puzzles::puzzleHost("ftisd8copy2_1483", "puzzle_d", 29),
      // The sliding board's holder in "puzzle_bg2" and its copy on the wall "bg4".
      {"o_1688", {{1, {stop()}}, {2, {stop(), offer("object13")}}}},
      {"dfgdgf_1581", {{1, {stop()}}, {2, {stop(), hideIf("box1", "n13")}}}},
      // The sources of items 25 and 30, shown once the ring and the tap-cycle puzzles are solved.
      {"selfpuzzle_l2", {{1, {stop()}}, {2, {stop(), offer("object25")}}}},
      {"underself_l2", {{1, {stop()}}, {2, {stop(), offer("object30")}}}},
  };
  // The shelf with its keys and exit door, in "page21" and on the wall "bg3": with the book
  // taken it shows the keys placed, and with all three in, the ways on; once the locked door is
  // unlocked the exit door of "page21" opens, and the wall's picture of it shows it opening.
  auto shelf = [](std::string className, std::vector<room::FrameAction> allIn) {
    std::vector<room::FrameAction> keys = {stop(), frameIf("key1", "h11", 2), frameIf("key2", "h12", 2), frameIf("key3", "h13", 2)};
    allIn.insert(allIn.begin(), keys.begin(), keys.end());
    return room::ClipRow{std::move(className), {{1, {stop()}}, {2, keys}, {3, allIn}}};
  };
  rows.push_back(shelf("gb_hp__1712", {viewLink("tcc2", "page23"), viewLink("tcp2", "page25"), hideIf("tcc2", "a36"),
                                       hideIf("tcp2", "a36"), frameIf("door_mc", "a36", 2)}));
  rows.push_back(shelf("zsdsrfedtgry_1554", {viewLink("tcc2", "page23"), viewLink("tcp2", "page25"), frameIf("door_mc", "a36", 2)}));
  // Pictures of several frames: items in the bar, stones, key slots, the shelf and door pictures.
  static const std::pair<const char*, int> stills[] = {
      {"L2Item5", 2}, {"L2Item7", 4}, {"L2Item8", 2}, {"L2Item11", 2}, {"L2Item13", 2}, {"L2Item14", 2}, {"L2Item17", 2},
      {"L2Item19", 2}, {"L2Item20", 2}, {"L2Item22", 3}, {"L2Item23", 3}, {"L2Item25", 2}, {"L2Item26", 2}, {"L2Item28", 2},
      {"L2Stone", 4}, {"L2Nut2", 2}, {"L2PillerTwin", 2}, {"L2KeySlot1", 2}, {"L2KeySlot2", 2}, {"L2KeySlot3", 2},
      {"L2KeyPic1", 2}, {"L2KeyPic2", 2}, {"L2KeyPic3", 2}, {"L2ExitPic", 3}, {"L2PuzBoxPic", 2}, {"L2SelfPic", 2},
      {"L2Step", 2}, {"L2Home", 3}};
  for (const auto& [name, frames] : stills) rows.push_back(room::stillRow(name, frames));
  return rows;
}

std::vector<puzzles::TapCycleRow> tapCycleRows() {
  puzzles::TapCycleRow numm;  // "puzzle_bg1"
  numm.className = "puzz6";
  numm.pieceStem = "n";
  numm.buttonStem = "b";
  numm.pieces = 4;
  numm.faces = 4;
  numm.targets = {4, 1, 2, 3};
  numm.gate = {"a8"};
  numm.handover = {ps::piecesOff(), ps::interstitial(), ps::setFlag("a10"), ps::levelView("page10", 200)};

  puzzles::TapCycleRow numd;  // "puzzle_bg8"
  numd.className = "puzz7";
  numd.pieceStem = "n";
  numd.pieces = 4;
  numd.faces = 10;
  numd.targets = {8, 4, 9, 10};
  numd.gate = {"a38"};
  numd.handover = {ps::piecesOff(), ps::setFlag("a35"), ps::interstitial(), ps::levelView("page24", 200)};

  puzzles::TapCycleRow wheels;  // six wheels with up and down buttons, in panel 12's host
  wheels.className = "puzz1";
  wheels.pieceStem = "scrol";
  wheels.buttonStem = "up_btn";
  wheels.downStem = "down_btn";
  wheels.pieces = 6;
  wheels.faces = 27;  // frames 1 and 27 are one position of the wheel
  wheels.upWrapTo = 2;
  wheels.downWrapTo = 26;
  wheels.start.kind = puzzles::Deal::Kind::Shuffled;
  for (int f = 1; f <= 26; ++f) wheels.start.faces.push_back(f);
  wheels.start.picks = {4, 8, 12, 16, 20, 25};
  wheels.targets = {15, 2, 19, 2, 24, 9};
  wheels.gate = {"h8"};
  wheels.handover = {ps::interstitial(0, "up_btn"), ps::holderFrame(3, 100)};
  return {numm, numd, wheels};
}

std::vector<puzzles::TileSwapRow> tileSwapRows() {
  puzzles::TileSwapRow pu;  // panel 14's host
  pu.className = "puzz2";
  pu.tiles = 16;
  pu.columns = 4;
  pu.start = {puzzles::Deal::Kind::Fixed, {10, 8, 7, 6, 1, 16, 4, 9, 15, 5, 2, 3, 12, 14, 13, 11}};
  pu.handover = {ps::piecesOff(), ps::interstitial(), ps::holderFrame(3, 400)};
  return {pu};
}

std::vector<puzzles::SlidingColourRow> slidingRows() {
  puzzles::SlidingColourRow board;
  board.className = "puzz5";
  board.tiles = 16;
  board.columns = 4;
  board.wrapColumns = true;
  board.blank = 1;
  board.groups = 4;
  board.rowGroups = {0, 1, 2, 3, 0};
  board.blankTile = 13;
  board.start = {puzzles::Deal::Kind::Shuffled, {10, 8, 7, 6, 1, 16, 4, 9, 15, 5, 2, 3, 12, 14, 13, 11}};
  board.gate = {"a16"};
  board.handover = {ps::piecesOff(), ps::interstitial(), ps::setFlag("a20", 100), ps::holderFrame(2, 100)};
  // The copy on the wall "bg4": set up at once, no interstitial.
  auto copy = board;
  copy.className = "puzz5_copy";
  copy.startDelayMs = 0;
  copy.handover = {ps::piecesOff(), ps::setFlag("a20", 100), ps::holderFrame(2, 100)};
  return {board, copy};
}

std::vector<puzzles::PuzzleRow> discRows() {
  puzzles::PuzzleRow discs;
  discs.className = "puzz3";
  discs.handover = {ps::interstitial(), ps::piecesOff(100), ps::holderFrame(3, 400)};
  return {discs};
}

std::vector<puzzles::PuzzleRow> ringRows() {
  puzzles::PuzzleRow rings;
  rings.className = "puzz8";
  rings.startDelayMs = 200;
  rings.gate = {"n24"};
  rings.handover = {ps::setFlag("a28"), ps::levelView("page17"), ps::interstitial(0, "rotate1")};
  return {rings};
}

}  // namespace

void registerLevel2(rt::ClassRegistry& classes) {
  classes.add<OvenLock>("tgjhjh_1689");
  for (const char* flash : {"gbiupo__1540", "gbiupo_copy_1541", "gbiupo_copy2_1542"}) classes.add<PressFlash>(flash);
  classes.add<JigsawBoard>("JigsawBoard");
  room::registerClipRows(classes, clipRows());
  puzzles::registerTapCycle(classes, tapCycleRows());
  puzzles::registerTileSwap(classes, tileSwapRows());
  puzzles::registerSlidingColour(classes, slidingRows());
  puzzles::registerRows<DiscPuzzle>(classes, discRows());
  puzzles::registerRows<RingPuzzle>(classes, ringRows());
}

}  // namespace levels
