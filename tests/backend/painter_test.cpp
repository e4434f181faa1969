// Drawing the display tree off screen and reading pixels back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "runtime/backend/sdl/offscreen.h"
#include "runtime/backend/sdl/painter.h"
#include "runtime/backend/sdl/window.h"
#include "runtime/runtime.h"

namespace {

using rt::sdl::OffscreenCanvas;
using Pixel = OffscreenCanvas::Pixel;

// Scene's black rectangle covers the whole 1136 by 640 stage, so black is what a probe finds where
// nothing else is drawn. Its children keep to separate areas, which lets a test work out from a
// child's x and y which pixels belong to it. Moving or resizing an entry shifts the pixels that
// the tests below read.
const char* kLibrary = R"({"symbols":[
  {"name":"RedBox","shapes":[{"type":"rect","x":0,"y":0,"w":200,"h":100,"fill":"#ff0000"}]},
  {"name":"GreenBar","shapes":[{"type":"rect","x":0,"y":0,"w":60,"h":10,"fill":"#00ff00"}]},
  {"name":"WhiteBox","shapes":[{"type":"rect","x":0,"y":0,"w":100,"h":100,"fill":"#ffffff"}]},
  {"name":"Nested","children":[{"name":"inner","symbol":"WhiteBox","alpha":0.5}]},
  {"name":"Disc","shapes":[{"type":"ellipse","x":0,"y":0,"w":100,"h":100,"fill":"#0000ff"}]},
  {"name":"Ell","shapes":[{"type":"polygon","points":[[0,0],[100,0],[100,30],[30,30],[30,100],[0,100]],"fill":"#ffff00"}]},
  {"name":"Frame","shapes":[{"type":"rect","x":0,"y":0,"w":100,"h":100,"radius":10,"stroke":"#00ffff","strokeWidth":6}]},
  {"name":"Bar","shapes":[{"type":"line","points":[[0,0],[100,100]],"stroke":"#ff00ff","strokeWidth":8}]},
  {"name":"Lit","shapes":[{"type":"rect","x":0,"y":0,"w":40,"h":40,"fill":"#202020"}]},
  {"name":"Scene","shapes":[{"type":"rect","x":0,"y":0,"w":1136,"h":640,"fill":"#000000"}],
   "children":[
     {"name":"red","symbol":"RedBox","x":100,"y":100},
     {"name":"hidden","symbol":"RedBox","x":400,"y":100,"visible":false},
     {"name":"turned","symbol":"GreenBar","x":700,"y":100,"rotation":90,"scaleX":2},
     {"name":"half","symbol":"WhiteBox","x":100,"y":300,"alpha":0.5},
     {"name":"nested","symbol":"Nested","x":250,"y":300,"alpha":0.5},
     {"name":"disc","symbol":"Disc","x":400,"y":300},
     {"name":"ell","symbol":"Ell","x":550,"y":300},
     {"name":"frame","symbol":"Frame","x":700,"y":300},
     {"name":"bar","symbol":"Bar","x":850,"y":300},
     {"name":"lit","symbol":"Lit","x":1000,"y":100,"glow":{"colour":"#00ff00","alpha":1,"blurX":12,"blurY":12,"strength":3}},
     {"name":"masked","symbol":"RedBox","x":500,"y":480,"mask":{"x":500,"y":480,"w":100,"h":100}},
     {"name":"label","text":"HHHHHH","x":100,"y":480,"w":300,"h":60,"size":40,"colour":"#ffffff","bold":true}]}
]})";

// Google Test builds a new fixture for each test, so a test may move, hide or restyle the objects
// without touching the next one.
struct Painting : ::testing::Test {
  rt::Runtime runtime;
  std::shared_ptr<rt::DisplayObject> scene;
  void SetUp() override {
    runtime.library.loadText(kLibrary, "painter_test.json");
    scene = runtime.makeSymbol("Scene");
    ASSERT_TRUE(scene);
    runtime.stage().addChild(scene);
  }
  rt::Container& sceneC() { return *scene->as<rt::Container>(); }
};

// Each channel is judged on its own, with slack for rounding: half of 255 is 127.5 and may come
// out as 127 or 128.
bool near(Pixel p, int r, int g, int b, int tolerance = 6) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

std::string str(Pixel p) {
  return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

TEST_F(Painting, ShapesLandWhereTheTreeSays) {
  OffscreenCanvas canvas(1136, 640, TB_CONTENT_DIR);
  ASSERT_TRUE(canvas.ok()) << canvas.error();
  // The rotated, stretched bar: where its own matrix puts a point well inside it, and where the
  // bar would be without the rotation.
  rt::Point inBar = sceneC().getChildByName("turned")->localToGlobal({50, 5});
  struct Probe { const char* what; double x, y; int r, g, b; };
  // The canvas has the stage's size, so these stage points are also pixels. Half-transparent white
  // over black gives 255 x 0.5, about 128; inside nested both alphas apply, 255 x 0.5 x 0.5, about
  // 64. The notch point (600, 360) is (50, 60) within ell, past both arms of 30. The point off the
  // line is (90, 20) within bar, about 49 from a stroke reaching 4 to each side. Unturned, the bar
  // would span 700 to 820 by 100 to 110, which holds (760, 105).
  const Probe probes[] = {
      {"red box centre", 200, 150, 255, 0, 0},
      {"hidden box is not drawn", 500, 150, 0, 0, 0},
      {"turned bar, inside by its matrix", inBar.x, inBar.y, 0, 255, 0},
      {"turned bar, where it would lie unturned", 760, 105, 0, 0, 0},
      {"half alpha white over black", 150, 350, 128, 128, 128},
      {"alpha multiplied down the tree", 300, 350, 64, 64, 64},
      {"disc centre", 450, 350, 0, 0, 255},
      {"disc box corner stays empty", 405, 305, 0, 0, 0},
      {"polygon arm", 565, 380, 255, 255, 0},
      {"polygon notch stays empty", 600, 360, 0, 0, 0},
      {"stroked frame edge", 750, 301, 0, 255, 255},
      {"stroked frame inside stays empty", 750, 350, 0, 0, 0},
      {"thick line on its path", 900, 350, 255, 0, 255},
      {"thick line off its path", 940, 320, 0, 0, 0},
      {"glow just outside the glowing box", 1020, 95, 0, 255, 0},
      {"far from the glow", 1020, 40, 0, 0, 0},
      {"inside its mask", 550, 530, 255, 0, 0},
      {"beyond its mask", 650, 530, 0, 0, 0},
  };
  canvas.draw(runtime.stage());
  for (const Probe& p : probes) {
    Pixel px = canvas.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    // A label that begins with "glow" picks a looser check: the halo fades with distance, so only
    // clear green is asked for. "far from the glow" begins otherwise and is held to black within
    // the tolerance. Rewording a label can therefore change its check.
    if (std::string(p.what).starts_with("glow")) {
      EXPECT_GT(px.g, 60) << p.what << " " << str(px);
      EXPECT_LT(px.r, 10) << p.what << " " << str(px);
    } else {
      EXPECT_TRUE(near(px, p.r, p.g, p.b)) << p.what << ": found " << str(px);
    }
  }
}

TEST_F(Painting, TextIsDrawnInsideItsBox) {
  OffscreenCanvas canvas(1136, 640, TB_CONTENT_DIR);
  canvas.draw(runtime.stage());
  // The label's box covers x 100 to 400 and y 480 to 540, and nothing but the black background
  // shares that area or the strip below. The first count takes bright pixels; the second takes
  // even faint ones, starting 5 pixels under the box.
  int inside = 0, belowBox = 0;
  for (int y = 480; y < 540; ++y)
    for (int x = 100; x < 400; ++x) inside += canvas.pixel(x, y).r > 200;
  for (int y = 545; y < 600; ++y)
    for (int x = 100; x < 400; ++x) belowBox += canvas.pixel(x, y).r > 20;
  EXPECT_GT(inside, 300);
  EXPECT_EQ(belowBox, 0);
}

TEST_F(Painting, LinesDrawnAtRunTime) {
  auto* red = sceneC().child<rt::Container>("red");
  red->graphics.lineStyle(4, 0x0000FF);
  red->graphics.moveTo(0, 50);
  red->graphics.lineTo(200, 50);
  OffscreenCanvas canvas(1136, 640, TB_CONTENT_DIR);
  canvas.draw(runtime.stage());
  // The red box starts at (100, 100), so its local y of 50 is row 150 and the stroke of 4 covers
  // about rows 148 to 152. Row 130 shows that the box's own fill is kept beside the line.
  EXPECT_TRUE(near(canvas.pixel(200, 150), 0, 0, 255)) << str(canvas.pixel(200, 150));
  EXPECT_TRUE(near(canvas.pixel(200, 130), 255, 0, 0));
}

TEST_F(Painting, StageStretchesToAnyCanvasInEachDirection) {
  // Half as wide and twice as tall: x halves, y doubles, independently.
  OffscreenCanvas canvas(568, 1280, TB_CONTENT_DIR);
  canvas.draw(runtime.stage());
  // The red box spans 100 to 300 by 100 to 200 on the stage, hence pixels 50 to 150 by 200 to 400
  // here. The first probe is inside it and the others lie just past its left, top and right edges,
  // so a wrong factor in either direction shows.
  EXPECT_TRUE(near(canvas.pixel(100, 300), 255, 0, 0)) << str(canvas.pixel(100, 300));  // stage (200, 150)
  EXPECT_TRUE(near(canvas.pixel(45, 300), 0, 0, 0));                                     // stage (90, 150)
  EXPECT_TRUE(near(canvas.pixel(100, 190), 0, 0, 0));                                    // stage (200, 95)
  EXPECT_TRUE(near(canvas.pixel(155, 300), 0, 0, 0)) << str(canvas.pixel(155, 300));    // stage (310, 150)
}

// An inner glow lies inside the object's outline, over what it shows, strongest at the edge and
// gone at the blur's depth.
TEST_F(Painting, AnInnerGlowLiesInsideTheOutline) {
  sceneC().child<rt::Clip>("lit")->filters[0].inner = true;  // 40 by 40 at (1000, 100), blur 12
  OffscreenCanvas canvas(1136, 640, TB_CONTENT_DIR);
  canvas.draw(runtime.stage());
  // The inner probes go in from the left edge at half height. Pixel 1006 is 6 in, half of the blur
  // of 12; the centre is 20 from each side, out of the glow's reach, so it must keep the plain
  // #202020, which is 32 in each channel.
  Pixel outside = canvas.pixel(1020, 95), edge = canvas.pixel(1000, 120), deeper = canvas.pixel(1006, 120),
        centre = canvas.pixel(1020, 120);
  EXPECT_TRUE(near(outside, 0, 0, 0)) << "outside: " << str(outside);
  EXPECT_GT(edge.g, 200) << "at the edge: " << str(edge);
  EXPECT_LT(edge.r, 40) << "at the edge: " << str(edge);
  EXPECT_GT(deeper.g, 40) << "half the blur in: " << str(deeper);
  EXPECT_LT(deeper.g, edge.g) << "half the blur in: " << str(deeper);
  EXPECT_TRUE(near(centre, 32, 32, 32)) << "centre: " << str(centre);
}

// A glow is a halo around what the object draws, its shown children's drawing included: round
// around a disc, clear of the corners of the disc's box, and nothing around a hidden child.
TEST(PaintingGlow, FollowsTheDrawnShape) {
  rt::Runtime runtime;
  runtime.library.loadText(R"({"symbols":[
    {"name":"Disc","shapes":[{"type":"ellipse","x":0,"y":0,"w":100,"h":100,"fill":"#0000ff"}]},
    {"name":"Square","shapes":[{"type":"rect","x":0,"y":0,"w":100,"h":100,"fill":"#0000ff"}]},
    {"name":"Holder","children":[{"name":"disc","symbol":"Disc","x":0,"y":0},
                                 {"name":"away","symbol":"Square","x":0,"y":200,"visible":false}]},
    {"name":"Scene","shapes":[{"type":"rect","x":0,"y":0,"w":1136,"h":640,"fill":"#000000"}],
     "children":[{"name":"own","symbol":"Disc","x":100,"y":100},
                 {"name":"held","symbol":"Holder","x":400,"y":100}]}]})",
                           "glow.json");
  auto scene = runtime.makeSymbol("Scene");
  runtime.stage().addChild(scene);
  // The same filter goes on both, but own draws its disc itself while Holder has no shapes, so the
  // halo of held must come from its child's drawing.
  for (const char* name : {"own", "held"})
    scene->as<rt::Container>()->getChildByName(name)->filters = {rt::GlowFilter{0x00FF00, 1, 12, 12, 3, 3}};
  OffscreenCanvas canvas(1136, 640, TB_CONTENT_DIR);
  canvas.draw(runtime.stage());
  struct Probe { const char* what; int dx, dy; bool lit; };
  // Offsets count from the top left of the disc's box; the disc's centre is (50, 50) and its
  // radius 50. The point (88, 88) is about 53.7 from the centre, 3.7 past the edge and within the
  // blur of 12. The point (3, 3) is about 66.5 away, 16.5 past the edge, so a halo shaped by the
  // box rather than the disc would show at the corners.
  const Probe probes[] = {
      {"just above the disc", 50, -4, true},
      {"just left of the disc", -4, 50, true},
      {"just off the disc's edge at 45 degrees", 88, 88, true},
      {"the corner of the disc's box", 3, 3, false},
      {"just outside the corner of the disc's box", -4, -4, false},
      {"where the hidden child lies", 50, 250, false},
      {"just above the hidden child", 50, 196, false},
  };
  for (int x0 : {100, 400})
    for (const Probe& p : probes) {
      Pixel px = canvas.pixel(x0 + p.dx, 100 + p.dy);
      if (p.lit) EXPECT_GT(px.g, 60) << p.what << " at " << x0 << ": " << str(px);
      else EXPECT_TRUE(near(px, 0, 0, 0)) << p.what << " at " << x0 << ": " << str(px);
    }
}

// A frame drawn again only where the picture changed shows the same pixels as one drawn whole.
TEST_F(Painting, DrawingOnlyWhatChangedMatchesDrawingItAll) {
  auto* red = sceneC().child<rt::Clip>("red");
  auto* turned = sceneC().child<rt::Clip>("turned");
  auto* lit = sceneC().child<rt::Clip>("lit");
  auto* masked = sceneC().child<rt::Clip>("masked");
  auto* label = sceneC().child<rt::TextField>("label");
  auto& litChild = lit->addChild(runtime.makeSymbol("GreenBar"));
  struct Case { const char* what; std::function<void()> change; };
  // The cases build on each other: nothing is reset between them, and the second canvas size goes
  // through the list again from where the first left the tree. Order therefore matters, as with
  // hiding a box and showing it again. The line's end depends on the number of segments so far, so
  // the second round draws to another point.
  const Case cases[] = {
      {"a box moved", [&] { red->x += 37; red->y -= 11; }},
      {"a box scaled up", [&] { red->scaleX *= 1.3; red->scaleY *= 1.2; }},
      {"a bar turned", [&] { turned->setRotation(turned->rotation() + 33); }},
      {"a box faded", [&] { red->alpha *= 0.6; }},
      {"a text grown past its box", [&] { label->text = "HHHHHHHHHHHHHHHH"; }},
      {"a text shrunk back", [&] { label->text = std::string(1, 'H'); }},
      {"a glow widened", [&] { lit->filters[0].blurX += 10; }},
      {"a glowing box's child moved", [&] { litChild.x += 50; }},
      {"a glowing box's child hidden", [&] { litChild.visible = false; }},
      {"a glowing box's child shown again", [&] { litChild.visible = true; }},
      {"a mask moved", [&] { masked->mask->x += 40; masked->mask->y += 20; }},
      {"a line drawn", [&] { red->graphics.lineStyle(6, 0x0000FF); red->graphics.lineTo(260 - red->graphics.segments().size() * 40, 90); }},
      {"a box hidden", [&] { red->visible = false; }},
      {"a box shown again", [&] { red->visible = true; }},
      {"a box put on top", [&] { sceneC().setChildIndex(*red, sceneC().numChildren() - 1); red->x = 380; }},
      {"a box put under another", [&] { sceneC().setChildIndex(*red, 1); }},
      {"a box added", [&] { sceneC().addChild(runtime.makeSymbol("Disc")).x = 300; }},
  };
  // The second size does not scale evenly: stage x 100 falls at 100 x 900 / 1136, about 79.2, so
  // edges lie between pixels and the repaint box must take in pixels that are only partly covered.
  for (auto [w, h] : {std::pair{1136, 640}, std::pair{900, 500}}) {
    OffscreenCanvas partly(w, h, TB_CONTENT_DIR);
    ASSERT_TRUE(partly.ok()) << partly.error();
    partly.draw(runtime.stage());
    rt::sdl::Picture shown(runtime.stage(), nullptr);
    shown.measure(partly.painter());
    for (const Case& c : cases) {
      c.change();
      rt::sdl::Picture now(runtime.stage(), nullptr);
      now.measure(partly.painter(), &shown);
      auto box = rt::sdl::repaintBox(now.changedSince(shown), w, h);
      // Without a box there would be no partial draw for the comparison to judge, so the test
      // stops here.
      ASSERT_TRUE(box) << c.what << ": a small change draws a part";
      // This canvas keeps its pixels from case to case, so an area that the repaint misses stays
      // stale and shows as a difference from the freshly drawn one.
      partly.draw(runtime.stage(), nullptr, box);
      OffscreenCanvas whole(w, h, TB_CONTENT_DIR);
      whole.draw(runtime.stage());
      std::vector<Pixel> a = partly.pixels(), b = whole.pixels();
      // Pixels are stored row by row, so the first differing index gives its place: 1850 at width
      // 900 is column 50 of row 2.
      std::size_t first = 0;
      while (first < a.size() && a[first] == b[first]) ++first;
      EXPECT_EQ(first, a.size()) << c.what << " at " << w << "x" << h << ": first difference at ("
                                 << first % static_cast<std::size_t>(w) << ", " << first / static_cast<std::size_t>(w) << ")";
      // The next case must be compared with what is on the canvas now; against the older picture,
      // its box would take in this case's change as well.
      shown = std::move(now);
    }
  }
}

// The largest difference in any channel of any pixel between two pictures of one size.
int largestDifference(const std::vector<Pixel>& a, const std::vector<Pixel>& b) {
  int most = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    most = std::max({most, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
  return most;
}

// A wire drawn a segment a frame, as the wire puzzles draw theirs: each frame draws again only
// around the segment it adds and the one it joins on to, however long the line has grown, and
// shows what a whole draw shows.
TEST_F(Painting, ALineGrowingASegmentAFrameRepaintsOnlyTheNewSegment) {
  auto& wire = runtime.stage().addChild(std::make_shared<rt::Clip>());
  auto* lines = wire.as<rt::Container>();
  lines->graphics.lineStyle(5, 0x00FFFF);
  // This is where the spiral below stands at drawn = 0: 568 + cos 0 x 40 = 608 and 320 + sin 0 x
  // 30 = 320.
  lines->graphics.moveTo(608, 320);
  // Counts on across both canvas sizes: the second starts with the 120 segments already there,
  // painted by its first whole draw, and takes the line to 240.
  int drawn = 0;
  for (auto [w, h] : {std::pair{1136, 640}, std::pair{900, 500}}) {
    OffscreenCanvas partly(w, h, TB_CONTENT_DIR);
    partly.draw(runtime.stage());
    rt::sdl::Picture shown(runtime.stage(), nullptr);
    shown.measure(partly.painter());
    for (int i = 1; i <= 120; ++i) {
      double t = ++drawn * 0.1;  // round and out, over most of the stage
      lines->graphics.lineTo(568 + std::cos(t) * (40 + 0.8 * drawn), 320 + std::sin(t) * (30 + 0.6 * drawn));
      rt::sdl::Picture now(runtime.stage(), nullptr);
      now.measure(partly.painter(), &shown);
      auto box = rt::sdl::repaintBox(now.changedSince(shown), w, h);
      ASSERT_TRUE(box) << "segment " << i;
      // A segment is at most about 24 stage units long, so the new one, the one it joins, the
      // stroke of 5 and a margin fit in 64 pixels. The full line grows past 400 units across, so
      // repainting all of it would fail here.
      EXPECT_LE(box->x1 - box->x0, 64) << "segment " << i;
      EXPECT_LE(box->y1 - box->y0, 64) << "segment " << i;
      partly.draw(runtime.stage(), nullptr, box);
      shown = std::move(now);
      if (i % 40 != 0) continue;
      OffscreenCanvas whole(w, h, TB_CONTENT_DIR);
      whole.draw(runtime.stage());
      EXPECT_EQ(largestDifference(partly.pixels(), whole.pixels()), 0) << "after segment " << i << " at " << w << "x" << h;
    }
  }
}

// A wire following a wandering pointer: pieces of every length down to none, turning by every angle
// up to right round, at two widths. Drawing again only where each frame changed shows what a whole
// draw shows, whichever pieces are joined and wherever a new path starts.
TEST_F(Painting, AWireFollowingAWanderingPointerRepaintsAsAWholeDrawShows) {
  auto& wire = runtime.stage().addChild(std::make_shared<rt::Clip>());
  auto& g = wire.as<rt::Container>()->graphics;
  rt::Point at{560, 300};
  g.moveTo(at.x, at.y);
  unsigned seed = 12345;
  // A fixed seed and unsigned arithmetic, which wraps by definition, give the same walk on each
  // run. Sixteen bits of the state are scaled to 0 to 1, both ends included.
  auto next = [&seed] { seed = seed * 1103515245u + 12345u; return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0; };
  double heading = 0;
  OffscreenCanvas partly(1136, 640, TB_CONTENT_DIR);
  partly.draw(runtime.stage());
  rt::sdl::Picture shown(runtime.stage(), nullptr);
  shown.measure(partly.painter());
  for (int i = 1; i <= 160; ++i) {
    if (i == 81) g.lineStyle(11, 0xFF8800);
    else if (i == 1) g.lineStyle(6, 0x00FFFF);
    // A usual turn is up to 1.2 radians either way, half of 2.4; each seventh is up to 3.15, just
    // over half a circle, so the wire can double back on itself.
    heading += (next() - 0.5) * (i % 7 == 0 ? 6.3 : 2.4);
    // Each eleventh piece has no length, so a piece without a direction gets joined as well.
    double step = i % 11 == 0 ? 0 : next() * 16;
    at = {std::clamp(at.x + std::cos(heading) * step, 40.0, 1000.0), std::clamp(at.y + std::sin(heading) * step, 40.0, 500.0)};
    g.lineTo(at.x, at.y);
    rt::sdl::Picture now(runtime.stage(), nullptr);
    now.measure(partly.painter(), &shown);
    partly.draw(runtime.stage(), nullptr, rt::sdl::repaintBox(now.changedSince(shown), 1136, 640));
    shown = std::move(now);
    if (i % 20 != 0) continue;
    OffscreenCanvas whole(1136, 640, TB_CONTENT_DIR);
    whole.draw(runtime.stage());
    EXPECT_EQ(largestDifference(partly.pixels(), whole.pixels()), 0) << "after piece " << i;
  }
}

// A line drawn a short piece at a time, as a wire follows the pointer, looks as one drawn in one
// piece: no edge is blended twice where two pieces meet, on a straight run or round a bend.
TEST(PaintingLines, ALineDrawnInPiecesLooksAsOneDrawnWhole) {
  rt::Runtime runtime;
  // The offset goes into the points and not into the clip's position. Both versions of a line lie
  // whole pixels apart, so their soft edges fall alike and can be compared pixel by pixel. The
  // list of points must not be empty.
  auto line = [&](rt::Point at, const std::vector<rt::Point>& through) {
    auto& o = runtime.stage().addChild(std::make_shared<rt::Clip>());
    auto& g = o.as<rt::Container>()->graphics;
    g.lineStyle(10, 0xFFFF00);
    g.moveTo(at.x + through.front().x, at.y + through.front().y);
    for (std::size_t i = 1; i < through.size(); ++i) g.lineTo(at.x + through[i].x, at.y + through[i].y);
  };
  // A straight line in pieces of 13 and the same line in one piece; a right-angled bend in pieces
  // of 20 and the same bend in two.
  std::vector<rt::Point> pieces, bendPieces;
  // Steps of 13 end at 390, not 400, which is why the single-piece line takes its end from
  // pieces.back().
  for (double x = 0; x <= 400; x += 13) pieces.push_back({x, 0});
  // This loop stops short of 200 so that the corner is added once, by the loop over y; otherwise
  // the bend would hold a piece of no length.
  for (double x = 0; x < 200; x += 20) bendPieces.push_back({x, 0});
  for (double y = 0; y <= 300; y += 20) bendPieces.push_back({200, y});
  line({100, 100}, {pieces.front(), pieces.back()});
  line({100, 200}, pieces);
  line({600, 50}, {{0, 0}, {200, 0}, bendPieces.back()});
  line({850, 50}, bendPieces);
  OffscreenCanvas canvas(1136, 640, TB_CONTENT_DIR);
  ASSERT_TRUE(canvas.ok()) << canvas.error();
  canvas.draw(runtime.stage());
  struct Stretch { const char* what; rt::Point whole, inPieces; bool across; int length; };
  // The stretches leave out the ends of the lines and the corner itself. The straight one runs
  // from 10 along to 380 of 390; the first arm stops at 195, where the second arm's stroke, 5 to
  // each side of 200, begins.
  const Stretch stretches[] = {
      {"the straight line", {110, 100}, {110, 200}, true, 370},
      {"the bend's first arm, up to the bend", {620, 50}, {870, 50}, true, 175},
      {"the bend's second arm", {800, 70}, {1050, 70}, false, 260},
  };
  for (const Stretch& st : stretches) {
    // Sampling 8 pixels to each side takes in the stroke's half width of 5 and both soft edges,
    // where a double blend would show. Green alone is enough, as the line is yellow.
    int worst = 0, at = 0;
    for (int i = 0; i <= st.length; ++i)
      for (int across = -8; across <= 8; ++across) {
        int dx = st.across ? i : across, dy = st.across ? across : i;
        int d = std::abs(canvas.pixel(static_cast<int>(st.whole.x) + dx, static_cast<int>(st.whole.y) + dy).g -
                         canvas.pixel(static_cast<int>(st.inPieces.x) + dx, static_cast<int>(st.inPieces.y) + dy).g);
        if (d > worst) worst = d, at = i;
      }
    EXPECT_LE(worst, 2) << st.what << ": the pieces differ from the whole by " << worst << ", " << at << " along";
  }
}

// Sizes far past any target, as a level module may set them: the stage is drawn whole, measured
// and drawn again in part with every conversion to whole pixels in range, and what lies on the
// target still shows.
TEST(PaintingHugeSizes, DrawWithoutConversionsOutOfRange) {
  struct Case { const char* what; const char* child; double x, y; int r, g, b; };
  // A case's x also picks its check: a coordinate from 0 up reads that pixel, -2 counts bright
  // text pixels, and -1 reads nothing, so such a case only has to get through drawing and
  // measuring. In the last two cases scales of 1e300 multiply to 1e600, past the largest double of
  // about 1.8e308, so the product is infinite.
  const Case cases[] = {
      {"a rectangle of radius 1e300 is as round as it can be",
       R"({"name":"it","symbol":"Round","x":100,"y":100})", 150, 150, 255, 0, 0},
      {"a box scaled by 1e300 covers the target from its corner on",
       R"({"name":"it","symbol":"Square","x":100,"y":100,"scaleX":1e300,"scaleY":1e300})", 900, 500, 255, 0, 0},
      {"a turned box scaled by 1e300", R"({"name":"it","symbol":"Square","x":100,"y":100,"rotation":30,"scaleX":1e300,"scaleY":1e300})", -1, -1, 0, 0, 0},
      {"an ellipse 1e300 wide", R"({"name":"it","symbol":"Wide","x":100,"y":100})", -1, -1, 0, 0, 0},
      {"a text box 1e300 wide keeps its text at its left edge",
       R"({"name":"it","text":"HHHHHH","x":100,"y":100,"w":1e300,"h":60,"size":40,"colour":"#ffffff"})", -2, -2, 0, 0, 0},
      {"a text box 1e300 high", R"({"name":"it","text":"HHHHHH","x":100,"y":100,"w":300,"h":1e300,"size":40,"colour":"#ffffff"})", -2, -2, 0, 0, 0},
      {"a text scaled by 1e300", R"({"name":"it","text":"HH","x":100,"y":100,"w":300,"h":60,"size":40,"scaleX":1e300,"scaleY":1e300})", -1, -1, 0, 0, 0},
      {"a glow of blur 1e300", R"({"name":"it","symbol":"Square","x":100,"y":100,"glow":{"colour":"#00ff00","alpha":1,"blurX":1e300,"blurY":1e300,"strength":3}})", -1, -1, 0, 0, 0},
      {"a mask 1e300 wide", R"({"name":"it","symbol":"Square","x":100,"y":100,"mask":{"x":-1e300,"y":-1e300,"w":1e300,"h":1e300}})", -1, -1, 0, 0, 0},
      {"a line 1e300 thick", R"({"name":"it","symbol":"Thick","x":100,"y":100})", -1, -1, 0, 0, 0},
      {"a box in a box, each scaled by 1e300", R"({"name":"it","symbol":"Holder","x":100,"y":100,"scaleX":1e300,"scaleY":1e300})", -1, -1, 0, 0, 0},
      {"a turned box in a box, each scaled by 1e300", R"({"name":"it","symbol":"Holder","x":100,"y":100,"rotation":45,"scaleX":1e300,"scaleY":1e300})", -1, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Runtime runtime;
    runtime.library.loadText(std::string(R"({"symbols":[
      {"name":"Round","shapes":[{"type":"rect","x":0,"y":0,"w":100,"h":100,"radius":1e300,"fill":"#ff0000"}]},
      {"name":"Square","shapes":[{"type":"rect","x":0,"y":0,"w":100,"h":100,"fill":"#ff0000"}]},
      {"name":"Wide","shapes":[{"type":"ellipse","x":0,"y":0,"w":1e300,"h":100,"fill":"#ff0000","stroke":"#ffffff"}]},
      {"name":"Holder","children":[{"name":"in","symbol":"Round","x":0,"y":0,"rotation":30,"scaleX":1e300,"scaleY":1e300},
                                   {"name":"text","text":"HH","x":0,"y":0,"w":300,"h":60,"size":40,"scaleX":1e300,"scaleY":1e300}]},
      {"name":"Thick","shapes":[{"type":"line","points":[[0,0],[100,100]],"stroke":"#ff00ff","strokeWidth":1e300}]},
      {"name":"Scene","children":[)") + c.child + "]}]}",
                             "huge.json");
    runtime.stage().addChild(runtime.makeSymbol("Scene"));
    OffscreenCanvas canvas(1136, 640, TB_CONTENT_DIR);
    ASSERT_TRUE(canvas.ok()) << canvas.error();
    canvas.draw(runtime.stage());
    if (c.x >= 0) {
      EXPECT_TRUE(near(canvas.pixel(static_cast<int>(c.x), static_cast<int>(c.y)), c.r, c.g, c.b))
          << str(canvas.pixel(static_cast<int>(c.x), static_cast<int>(c.y)));
    } else if (c.x == -2) {  // white text inside the box's first 300 units
      int lit = 0;
      for (int y = 100; y < 160; ++y)
        for (int x = 100; x < 400; ++x) lit += canvas.pixel(x, y).r > 200;
      EXPECT_GT(lit, 300);
    }
    // Measured, changed and drawn again where it changed, as the window does.
    rt::sdl::Picture before(runtime.stage(), nullptr);
    before.measure(canvas.painter());
    // A small move makes the two pictures differ, so that the repaint box is worked out from the
    // huge extents. The draw that follows has no pixel check.
    runtime.stage().children().front()->as<rt::Container>()->children().front()->x += 3;
    rt::sdl::Picture after(runtime.stage(), nullptr);
    after.measure(canvas.painter(), &before);
    canvas.draw(runtime.stage(), nullptr, rt::sdl::repaintBox(after.changedSince(before), 1136, 640));
  }
}

// The painter's own drawing (boxes blended by its raster, shapes rasterised by it, upright text
// copied plainly) against everything through the renderer's general calls: the same picture, each
// pixel within a step of rounding per blend (the glow stacks six).
TEST_F(Painting, ThePaintersOwnWaysDrawTheRenderersPicture) {
  rt::Runtime tinted;
  // The see-through rectangles overlap in layers, so rounding can add up over several blends. The
  // panel named edge spans 780 to 1420 by -320 to 120 and hangs over the top and right of the
  // stage, which brings in clipping.
  tinted.library.loadText(R"({"symbols":[
    {"name":"Room","shapes":[{"type":"rect","x":0,"y":0,"w":1136,"h":640,"fill":"#8a6a40"},
                             {"type":"rect","x":200,"y":100,"w":300,"h":300,"fill":"#2060a0"}],
     "children":[{"name":"light","symbol":"Light"},{"name":"cover","symbol":"Cover"},
                 {"name":"panel","symbol":"Panel","x":568,"y":320},
                 {"name":"edge","symbol":"Panel","x":1100,"y":-100,"alpha":0.5}]},
    {"name":"Light","shapes":[{"type":"rect","x":0,"y":0,"w":1040,"h":550,"fill":"#000018","fillAlpha":0.2},
                              {"type":"rect","x":100,"y":50,"w":700,"h":400,"fill":"#fff2a0","fillAlpha":0.1}]},
    {"name":"Cover","shapes":[{"type":"rect","x":0,"y":0,"w":1136,"h":640,"fill":"#000000","fillAlpha":0.35}]},
    {"name":"Panel","shapes":[{"type":"rect","x":-320,"y":-220,"w":640,"h":440,"fill":"#2a2a38","fillAlpha":0.97,
                               "stroke":"#ffffff","strokeWidth":2}]}]})", "tints.json");
  tinted.stage().addChild(tinted.makeSymbol("Room"));
  // Adds a glow inside the red box, so that this scene holds an inner glow besides the outer one
  // on lit.
  sceneC().child<rt::Clip>("red")->filters = {rt::GlowFilter{0x00FF00, 1, 6, 6, 4, 4, true}};
  struct Case { const char* what; rt::Stage& stage; int tolerance; };
  const Case cases[] = {{"see-through boxes over a room", tinted.stage(), 2}, {"every kind of shape", runtime.stage(), 8}};
  for (const Case& c : cases)
    for (auto [w, h] : {std::pair{1136, 640}, std::pair{900, 500}}) {
      OffscreenCanvas own(w, h, TB_CONTENT_DIR), general(w, h, TB_CONTENT_DIR);
      general.painter().useOwnWays(false);
      own.draw(c.stage);
      general.draw(c.stage);
      EXPECT_LE(largestDifference(own.pixels(), general.pixels()), c.tolerance) << c.what << " at " << w << "x" << h;
    }
}

TEST_F(Painting, ShotWritesAPngThatImagesCanUse) {
  // A picture made by the shot is then drawn as an image shape, stretched and half transparent.
  auto dir = std::filesystem::temp_directory_path() / ("painter_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string why;
  ASSERT_TRUE(rt::sdl::offscreenShot(TB_CONTENT_DIR)(runtime.stage(), dir / "shot.png", why)) << why;
  std::ifstream in(dir / "shot.png", std::ios::binary);
  // A PNG begins with the byte 89 hex and then the letters PNG, hence the offset of 1 below. The
  // buffer starts as zeros, so an empty file fails the comparison.
  char magic[8] = {};
  in.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");

  rt::Runtime second;
  second.contentDir = dir;
  second.library.loadText(R"({"symbols":[{"name":"Pic","shapes":[
      {"type":"image","file":"shot.png","x":0,"y":0,"w":568,"h":320}]}]})", "pic.json");
  auto pic = second.makeSymbol("Pic");
  pic->alpha = 0.5;
  second.stage().addChild(pic);
  OffscreenCanvas canvas(1136, 640, dir);
  canvas.draw(second.stage());
  // The image is drawn at half the stage's size, so pixel (100, 75) shows stage point (200, 150),
  // the red box's centre, and alpha 0.5 over black brings 255 to about 128. The tolerance is wider
  // here, where the picture has been scaled as well as blended.
  EXPECT_TRUE(near(canvas.pixel(100, 75), 128, 0, 0, 10)) << str(canvas.pixel(100, 75));  // the red box, halved
  EXPECT_TRUE(near(canvas.pixel(700, 500), 0, 0, 0));                                     // outside the picture
  std::filesystem::remove_all(dir);
}

}  // namespace
