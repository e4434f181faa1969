// Level 3's scene clips as rows of frame actions.
#include "levels/level3/level3.h"

namespace levels {

using namespace room::act;

namespace {


// A gun: opened by its hotspot, loaded with a bullet on its target, then it offers its item.
room::ClipRow gun(std::string className, std::string opener, std::string load, std::string openFlag,
                  std::string loadedFlag, std::string thing) {
  return {std::move(className),
          {{1, {stop(), hotspot(std::move(opener), 3)}},
           {3, {stop(), setFlag(std::move(openFlag)), offerTo(std::move(load), "hitfunction1", "")}},
           {5, {stop(), step(200)}},
           {6, {stop(), step(200)}},
           {7, {stop(), setFlag(std::move(loadedFlag)), offer(std::move(thing))}}}};
}

}  // namespace

std::vector<room::ClipRow> level3ClipRows() {
  std::vector<room::ClipRow> rows = {
      // The dust spot, rubbed by item 1's drag, takes the lens and leads to the camera.
      {"MJHGJCHJTDHJcopy2_1028",
       {{1, {stop()}},
        {6, {stop(), setFlag("open3"), target("hits1")}},
        {7, {stop(), setFlag("open4"), viewLink("camerahit", "camerapg", "!open36")}},
        {8, {stop(), hideIf("thing16", "temp16")}}}},
      // The word on the roll and its copies.
      {"ncvhdf_761", {{1, {stop(), hotspot("hits", 2, "open29")}}, {2, {stop(), setFlag("open30")}}}},
      {"dfzDEa_1081",
       {{1, {stop()}},
        {2, {stop(), setFlag("open29"), frameIf("wrd", "open30", 2), hideIf("thing23", "temp23"), call("offerTorch")}}}},
      {"BGHSREcopy4_740",
       {{1, {stop()}},
        {2, {stop(), frameIf("wrd", "open30", 2), frameIf("black", "open8", 2)}},
        {3, {stop(), hideIf("thing23", "temp23"), frameIf("black", "open8", 2), frameIf("wrd", "open30", 2)}}}},
      {"FGZSFwe_1013",
       {{1, {stop()}}, {2, {stop()}}, {3, {stop(), hideIf("thing23", "temp23"), frameIf("wrd", "open30", 2)}}}},
      {"BGCXHXDFGRS_766", {{1, {stop()}}, {2, {stop(), hideIf("thing11", "temp11")}}}},
      {"BFCGXDGZGXcopy2_743", {{1, {stop()}}, {2, {stop(), hideIf("thing12", "temp12"), hideIf("thing15", "temp15")}}}},
      // The block drawer of frame 4 and its one-frame copy.
      {"BFCGXDGZGX_1042",
       {{1, {stop(), hotspot("draw1hit", 2)}}, {2, {stop(), setFlag("open45"), offer("thing12"), offer("thing15")}}}},
      {"BFCGXDGZGXcopy3_765", {{1, {stop(), hideIf("thing12", "temp12"), hideIf("thing15", "temp15")}}}},
      // The black box.
      {"BGCXHXDFGRScopy2_1130", {{1, {stop(), hotspot("g5hit", 2)}}, {2, {stop(), setFlag("open8"), offer("thing11")}}}},
      // The drawer of frame 6, its hub copy and the blue box picture in both.
      {"mbjcv_1053",
       {{1, {stop(), hotspot("drawhit", 2)}},
        {2, {stop(), setFlag("open1"), offer("thing3"), offer("thing5"), viewLink("puzhit", "puz1pg"),
             frameIf("blue", "open23", 2)}}}},
      {"mbjcvcopy3_813",
       {{1, {stop()}}, {2, {stop(), hideIf("thing3", "temp3"), hideIf("thing5", "temp5"), frameIf("blue", "open23", 2)}}}},
      room::stillRow("level3_bluepic", 2),
      // The blue box and its copy that stands in a view of its own.
      {"ngfhdghsegrsg_1060",
       {{1, {stop(), viewLink("puz1hit", "puzzle1pg")}},
        {2, {stop(), setFlag("open23"), offer("thing6"), call("freefn")}}}},
      {"ngfhdghsegrsgcopy_1055",
       {{1, {stop(), parentLink("puz1hit", "puzzle1pg")}}, {2, {stop(), hideIf("thing6", "temp6")}}}},
      // Boxes 3 and 4 and their hub copies.
      {"hngfhfhfjhgdhdsx_1115",
       {{1, {stop(), viewLink("g1hit", "puz2pg")}}, {2, {stop(), setFlag("open6"), offer("thing9"), call("freefn1")}}}},
      {"bvgbfsdgsfsefaSG_1117",
       {{1, {stop(), viewLink("g2hit", "puz3pg")}}, {2, {stop(), setFlag("open7"), offer("thing2")}}}},
      {"hngfhfhfjhgdhdsxcopy2_797", {{1, {stop()}}, {2, {stop(), hideIf("thing9", "temp9")}}}},
      {"bvgbfsdgsfsefaSGcopy2_805", {{1, {stop()}}, {2, {stop(), offer("thing2")}}}},
      // The letter boxes.
      {"NVGHGCYHERSHcopy2_1090", {{1, {stop(), viewLink("indiapg", "indiapg")}}, {2, {stop(), offer("thing14")}}}},
      {"NVGHGCYHERSH_1100", {{1, {stop()}}, {2, {stop(), offer("thing14")}}}},
      {"NVGHGCYHERSHcopy_738", {{1, {stop()}}, {2, {stop(), hideIf("thing14", "temp14")}}}},
      // The cap and its copy.
      {"JHG_1151", {{1, {stop(), hotspot("caphit", 2)}}, {2, {stop(), setFlag("open21"), offer("thing10")}}}},
      {"JHGcopy2_873", {{1, {stop()}}, {2, {stop(), hideIf("thing10", "temp10")}}}},
      // The camera.
      {"HJTFGHYTD_1046",
       {{1, {stop(), hotspot("camerahit1", 2)}},
        {2, {stop(), step(200)}},
        {3, {stop(), setFlag("open36"), offer("thing16"), call("freef1")}}}},
      // The phones.
      {"jhjhdftdrhyethtst_788", {{1, {stop(), target("hits5")}}, {2, {stop(), setFlag("open20")}}}},
      {"jhjhdftdrhyethtstcopy_1158",
       {{1, {stop(), target("hits5")}}, {2, {stop(), step(200)}}, {3, {stop(), step(200)}}, {4, {stop(), setFlag("open20")}}}},
      // The wall and its copy.
      {"__KJKGHJGH_1104",
       {{1, {stop()}},
        {2, {stop(), setFlag("open37"), hotspot("lamhit", 3)}},
        {3, {stop(), setFlag("open38")}},
        {4, {stop(), step(200)}},
        {5, {stop(), step(200)}},
        {6, {stop(), step(200)}},
        {7, {stop(), setFlag("open39"), offer("thing4")}}}},
      {"JVHGCFUJDGFcopy_791",
       {{1, {stop()}}, {2, {stop()}}, {3, {stop()}}, {4, {stop()}}, {5, {stop()}}, {6, {stop()}},
        {7, {stop(), hideIf("thing4", "temp4")}}}},
      // The drum holder; the hub's and the cap view's pictures of the drum.
      {"JHYUHDTRYR_994", {{1, {stop()}}, {2, {stop(), setFlag("o2")}}}},
      room::stillRow("level3_hubdrum", 5),
      room::stillRow("level3_capdrum", 2),
      // The exit door: seven stages, each started by an item or the axe, with 200 ms steps.
      {"GFFDGTSDFG_1169",
       {{1, {stop(), target("hits11")}},
        {2, {stop(), step(200)}},
        {3, {stop(), setFlag("open40"), offerTo("phit1", "hitfunction", "")}},
        {4, {stop(), setFlag("open41"), target("hits12")}},
        {5, {stop(), step(200)}},
        {6, {stop(), setFlag("open46"), hotspot("axe", 7), target("hits14")}},
        {7, {stop(), step(200)}},
        {8, {stop(), offerTo("phit2", "hitfunction", ""), setFlag("open42"), hideIf("axe", "open42"), call("showItem14")}},
        {9, {stop(), target("hits13"), setFlag("open43")}},
        {10, {stop(), step(200)}},
        {11, {stop(), target("hits15"), setFlag("open47"), hotspot("axe", 12)}},
        {12, {stop(), step(200)}},
        {13, {stop(), setFlag("open44"), viewAfter("gamepg", 200), call("freef2")}}}},
      room::stillRow("level3_hubexit", 7),
      // The guns of panels 3, 10 and 11.
      gun("BNGFDXcopy2_944", "hit1", "hit2", "open10", "open11", "thing19"),
      gun("BNGFDXcopy10_958", "hi1", "hit3", "open48", "open49", "thing25"),
      gun("BNGFDXcopy11_960", "h1", "hit4", "open50", "open51", "thing26"),
      // Panel contents.
      {"Symbol133_937", {{1, {stop(), hotspot("hhit", 2)}}, {2, {stop(), setFlag("open15")}}}},
      {"Symbol114_966",
       {{1, {stop(), offerTo("th1", "candlefun1", "bt3"), offerTo("th2", "candlefun1", "bt4"),
             offerTo("th3", "candlefun1", "bt5")}}}},
      {"jvgjhcopy_950",
       {{1, {stop(), hotspot("hitg3", 2)}},
        {2, {stop(), setFlag("open12"), offerTo("tip1", "candlefun", "bt1"), offerTo("tip2", "candlefun", "bt2")}}}},
      {"gjxzgnxgnhzxfcopy2_962",
       {{1, {stop(), hotspot("hit1", 2)}},
        {2, {stop(), setFlag("open26"), hotspot("hit2", 3)}},
        {3, {stop(), setFlag("open27"), hotspot("hit3", 4)}},
        {4, {stop(), step(200)}},
        {5, {stop(), setFlag("open28"), offer("thing21")}}}},
      {"NFGJHGDHTcopy_974",
       {{1, {stop(), target("hits3")}}, {2, {stop(), setFlag("open16"), hotspot("dhit", 3)}}, {3, {stop()}}}},
      {"HNFGHDTGEcopy2_981",
       {{1, {stop(), hotspot("hit1", 2)}},
        {2, {stop(), setFlag("open24"), target("hits6")}},
        {3, {stop(), step(200)}},
        {4, {stop(), step(200)}},
        {5, {stop(), setFlag("open25"), offer("thing20")}}}},
      {"fcgfrcopy_986", {{1, {stop(), hotspot("shit", 2)}}, {2, {stop(), setFlag("open35"), offer("thing13")}}}},
      // The red box of panel 2, which holds the cell board.
      {"HJDcopy2_932",
       {{1, {stop(), hotspot("hitg4", 2)}}, {2, {stop(), setFlag("open13")}}, {3, {stop(), setFlag("open14"), offer("thing8")}}}},
      // Pictures that rest where they are sent: the hub's copy of the tile puzzle, the drag proxy
      // of the tile puzzle and the keypad's keys.
      room::stillRow("level3_puz1copy", 3),
      room::stillRow("addpuzzle", 8),
  };
  for (int k = 1; k <= 12; ++k) rows.push_back(room::stillRow("level3_key" + std::to_string(k), 2));
  // The item pictures with more than one frame.
  for (auto [n, frames] : {std::pair{3, 3}, {7, 3}, {19, 3}, {25, 3}, {8, 4}, {9, 2}, {4, 2}, {6, 3}, {5, 2}})
    rows.push_back(room::stillRow("level3_icon" + std::to_string(n), frames));
  return rows;
}

}  // namespace levels
