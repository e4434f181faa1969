// Checks that run over every registered built-in level: a level added later is checked here
// without being named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "level_checks.h"
#include "tiny_room.h"

namespace {

using roomtest::Game;

TEST(EveryLevel, EveryViewIsReachedFromTheHubThroughTheLevelsOwnLinks) {
  Game g;
  for (const auto& name : roomtest::registeredLevels(g.runtime.classes)) {
    auto made = g.runtime.create(name);
    auto* level = dynamic_cast<room::RoomLevel*>(made.get());
    ASSERT_NE(level, nullptr) << name;
    EXPECT_EQ(level->unreachedViews(), std::vector<std::string>{}) << name;
  }
}

// The bar's page arrows are one control in every room: they read alike everywhere, and unlike the
// room's own back button.
TEST(EveryLevel, TheBarsArrowsReadTheSameInEveryLevelAndUnlikeTheBackButton) {
  Game g;
  std::map<std::string, std::vector<std::string>> wordings;  // "next / prev": levels
  for (const auto& name : roomtest::registeredLevels(g.runtime.classes)) {
    auto made = g.runtime.create(name);
    auto& level = dynamic_cast<room::RoomLevel&>(*made);
    const room::RoomParams& p = level.params();
    auto reads = [&](const std::string& control) { return control.empty() ? "" : roomtest::shownText(*level.find(control)); };
    std::string next = reads(*p.bar.nextArrow) + reads(*p.bar.nextCover), prev = reads(*p.bar.prevArrow) + reads(*p.bar.prevCover);
    EXPECT_FALSE(next.empty() || prev.empty()) << name;
    EXPECT_NE(prev, reads(*p.backButton)) << name;
    wordings[next + " / " + prev].push_back(name);
  }
  EXPECT_EQ(wordings.size(), 1u) << ::testing::PrintToString(wordings);
}

// An item named for its colour (a gold key, a red bag) is drawn in that colour: a "Silver key" on
// a gold tile, or a red bag shown grey in the bar, sets a new player looking for a thing that is
// not there. The colour of a picture is the fill of its largest box or ellipse on the frame shown.
std::optional<std::uint32_t> drawnColour(const rt::DisplayObject& o) {
  auto* clip = dynamic_cast<const rt::Clip*>(&o);
  if (!clip || !clip->symbol()) return std::nullopt;
  std::optional<std::uint32_t> colour;
  double largest = 0;
  for (const rt::ShapeDef& s : clip->symbol()->shapes)
    if (s.fill && s.frames.holds(clip->currentFrame()) &&
        (s.kind == rt::ShapeDef::Kind::Rect || s.kind == rt::ShapeDef::Kind::Ellipse) && s.w * s.h > largest) {
      largest = s.w * s.h;
      colour = *s.fill;
    }
  return colour;
}

// Whether a colour reads as the colour `word` names; true for a word that names no colour.
bool looksLike(const std::string& word, std::uint32_t rgb) {
  const double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
  const double v = std::max({r, g, b}), range = v - std::min({r, g, b}), s = v > 0 ? range / v : 0;
  double h = 0;  // hue in degrees
  if (range > 0) h = v == r ? 60 * std::fmod((g - b) / range + 6, 6) : v == g ? 60 * ((b - r) / range + 2) : 60 * ((r - g) / range + 4);
  auto hue = [&](double from, double to) { return from <= to ? h >= from && h < to : h >= from || h < to; };
  if (word == "red") return s >= 0.4 && v >= 0.35 && hue(340, 15);
  if (word == "orange") return s >= 0.5 && v >= 0.6 && hue(15, 40);
  if (word == "yellow" || word == "gold" || word == "golden") return s >= 0.4 && v >= 0.55 && hue(38, 65);
  if (word == "bronze" || word == "copper") return s >= 0.4 && v >= 0.45 && v <= 0.9 && hue(15, 38);
  if (word == "brown") return s >= 0.3 && v <= 0.7 && hue(10, 45);
  if (word == "green") return s >= 0.25 && v >= 0.25 && hue(70, 170);
  if (word == "blue") return s >= 0.3 && v >= 0.3 && hue(190, 255);
  if (word == "purple") return s >= 0.25 && v >= 0.25 && hue(255, 320);
  if (word == "silver" || word == "grey" || word == "gray") return s <= 0.15 && v >= 0.5 && v <= 0.92;
  if (word == "white") return s <= 0.1 && v > 0.92;
  if (word == "black") return v <= 0.3;
  return true;
}

// The words of every text of a thing, lower case, whether shown now or not.
std::vector<std::string> wordsOf(const rt::DisplayObject& o) {
  std::string all;
  std::function<void(const rt::DisplayObject&)> gather = [&](const rt::DisplayObject& d) {
    if (auto* t = dynamic_cast<const rt::TextField*>(&d)) all += " " + t->text;
    if (auto* c = dynamic_cast<const rt::Container*>(&d))
      for (const auto& child : c->children()) gather(*child);
  };
  gather(o);
  for (char& ch : all) ch = std::isalpha(static_cast<unsigned char>(ch)) ? static_cast<char>(std::tolower(ch)) : ' ';
  std::vector<std::string> words;
  std::istringstream in(all);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(EveryLevel, AnItemNamedForAColourIsDrawnInItInTheBar) {
  Game g;
  std::vector<std::string> bad;
  for (const auto& name : roomtest::registeredLevels(g.runtime.classes)) {
    auto made = g.runtime.create(name);
    auto& level = dynamic_cast<room::RoomLevel&>(*made);
    for (int n = 1; n <= *level.params().bar.itemCount; ++n) {
      const rt::DisplayObject* item = level.bar.itemClip(n);
      if (!item) continue;
      const std::optional<std::uint32_t> colour = drawnColour(*item);
      for (const std::string& w : wordsOf(*item))
        if (colour && !looksLike(w, *colour)) bad.push_back(name + ": item " + std::to_string(n) + " is \"" + w + "\" but drawn otherwise");
    }
  }
  EXPECT_EQ(bad, std::vector<std::string>{});
}

// The colour check itself, on colours of the items it was written for.
TEST(EveryLevel, TheColourCheckTellsTheNamedColoursApart) {
  struct Case { const char* word; std::uint32_t rgb; bool looks; } cases[] = {
      {"gold", 0xD4AF37, true},    {"gold", 0x20B2AA, false},   {"silver", 0xC0C0C0, true}, {"silver", 0xDAA520, false},
      {"bronze", 0xCD7F32, true},  {"bronze", 0x708090, false}, {"blue", 0x4169E1, true},   {"blue", 0xCD853F, false},
      {"red", 0xD46A6A, true},     {"red", 0x7A8FA6, false},    {"black", 0x333333, true},  {"black", 0xD46A6A, false},
      {"key", 0x20B2AA, true},
  };
  for (const auto& c : cases) EXPECT_EQ(looksLike(c.word, c.rgb), c.looks) << c.word << " " << std::hex << c.rgb;
}

// The registered levels, read without loading any content, so that each level is a test case of
// its own and the levels are checked side by side.
std::vector<std::string> levelNames() {
  rt::ClassRegistry classes;
  levels::registerLevels(classes);
  return roomtest::registeredLevels(classes);
}

// How a view is entered afresh, with every child of its frame made anew: from a frame that shares
// none of them but the children of every frame (the bar, the panels, the controls). Going to the
// view already shown is no entry.
class FreshEntry {
 public:
  explicit FreshEntry(room::RoomLevel& l) : l_(l) {
    // Each view's way out: the smallest view placed apart from it whose entry sets nothing of
    // the level's; else the first other view.
    for (const auto& v : l.views()) {
      std::string& out = away_[v.label];
      for (const auto& o : l.views())
        if (o.label != v.label && o.sets.empty() && !o.then && apart(o.label, v.label) &&
            (out.empty() || placed(o.label) < placed(out)))
          out = o.label;
      for (const auto& o : l.views())
        if (out.empty() && o.label != v.label) out = o.label;
    }
  }
  // A child of every frame: one object for the whole level, which no entry makes anew.
  bool everyFrame(const std::string& child) const {
    const rt::SymbolDef& content = *l_.symbol();
    for (const auto& p : content.children)
      if (p.name == child && lasting(p)) return true;
    return false;
  }
  // Enters `view` afresh; false when its entry sends the level on elsewhere.
  bool enter(const std::string& view) {
    if (!apart(l_.currentLabel(), view)) l_.goView(away_[view]);
    l_.goView(view);
    return l_.currentLabel() == view;
  }

 private:
  bool apart(const std::string& a, const std::string& b) const {
    auto fa = l_.viewFrame(a), fb = l_.viewFrame(b);
    if (!fa || !fb || *fa == *fb) return false;
    const rt::SymbolDef& content = *l_.symbol();
    for (const auto& p : content.children)
      if (p.frames.holds(*fa) && p.frames.holds(*fb) && !lasting(p)) return false;
    return true;
  }
  bool lasting(const rt::Placement& p) const { return p.frames.holds(1) && p.frames.holds(l_.symbol()->frames); }
  long placed(const std::string& label) const {
    const int f = *l_.viewFrame(label);
    const auto& all = l_.symbol()->children;
    return std::count_if(all.begin(), all.end(), [&](const rt::Placement& p) { return p.frames.holds(f); });
  }
  room::RoomLevel& l_;
  std::map<std::string, std::string> away_;
};

class EveryLevelLayout : public ::testing::TestWithParam<std::string> {};

// Every view closed (no flag set) and opened (every flag set), every scripted frame of the
// scene clips on each view, and every panel open at its own place with each scripted frame of
// its clips.
TEST_P(EveryLevelLayout, NothingToSeeLiesUnderTheBannerAndEachPressableThingIsOnTheStageAndSaysWhatItIs) {
  const std::string name = GetParam();
  Game g;
  room::RoomLevel& l = g.start(name);
  FreshEntry entry(l);
  std::vector<std::string> bad;
  auto check = [&](const std::string& where) {
    roomtest::pressableProblems(l, where, bad);
    roomtest::unseenProblems(l, where, bad);
    roomtest::unreadableProblems(l, where, bad);
  };
  auto frameLabels = [](room::SceneClip& clip) {
    std::vector<int> frames;
    for (const auto& [f, actions] : clip.row().frames) frames.push_back(f);
    return frames;
  };
  for (bool open : {false, true}) {
    if (open)
      for (const auto& f : l.flags.names()) l.flags.set(f, true);
    // The scene clips under the level's children of every frame (`lasting`) or of the view.
    auto clipPaths = [&](bool lasting) {
      std::vector<std::string> paths;
      for (const auto& c : l.children()) {
        auto* clip = dynamic_cast<rt::Clip*>(c.get());
        if (!clip || c->name.empty() || entry.everyFrame(c->name) != lasting) continue;
        bool panel = false;
        for (const auto& p : l.panelTable()) panel = panel || p.panel == c->name;
        if (panel) continue;
        if (dynamic_cast<room::SceneClip*>(clip)) paths.push_back(c->name);
        roomtest::sceneClipPaths(*c, c->name, paths);
      }
      return paths;
    };
    for (const auto& v : l.views()) {
      std::string where = name + " " + v.label + (open ? " opened" : "");
      if (!entry.enter(v.label)) continue;
      check(where);
      bool fresh = true;  // the view as just entered
      // The children of every frame (the bar and its items, the controls) are one object in
      // every view: their scripted frames are checked once a pass, over the hub.
      if (&v == &l.views().front())
        for (const auto& path : clipPaths(true))
          if (auto* clip = dynamic_cast<room::SceneClip*>(l.find(path)))
            for (int f : frameLabels(*clip)) {
              fresh = false;
              clip->gotoAndStop(f);
              check(where + " " + path + " frame " + std::to_string(f));
            }
      // Each scripted frame of each scene clip placed on the view, from a fresh entry. A clip
      // that the entry leaves on that frame shows the view as just checked.
      std::vector<std::string> paths = clipPaths(false);
      for (const auto& path : paths) {
        auto* first = dynamic_cast<room::SceneClip*>(l.find(path));
        if (!first) continue;
        for (int f : frameLabels(*first)) {
          if (!fresh && !entry.enter(v.label)) break;
          fresh = true;
          auto* clip = dynamic_cast<room::SceneClip*>(l.find(path));
          if (!clip) break;
          if (clip->currentFrame() == f) continue;
          fresh = false;
          clip->gotoAndStop(f);
          if (l.currentLabel() == v.label) check(where + " " + path + " frame " + std::to_string(f));
        }
      }
    }
  }
  // Panels open over the hub, through the scripted frames of the clips inside them.
  for (const auto& p : l.panelTable()) {
    entry.enter(l.views().front().label);
    auto* panel = l.find(p.panel);
    if (!panel) continue;
    const rt::Point open = p.openAt.value_or(*l.params().openPos), parked = p.parkAt.value_or(*l.params().closedPos);
    panel->x = open.x;
    panel->y = open.y;
    check(name + " " + p.panel);
    std::vector<std::string> paths;
    roomtest::sceneClipPaths(*panel, "", paths);
    for (const auto& path : paths)
      if (auto* clip = dynamic_cast<room::SceneClip*>(panel->as<rt::Container>()->findPath(path)))
        for (int f : frameLabels(*clip)) {
          clip->gotoAndStop(f);
          check(name + " " + p.panel + " " + path + " frame " + std::to_string(f));
        }
    panel->x = parked.x;
    panel->y = parked.y;
  }
  std::sort(bad.begin(), bad.end());
  bad.erase(std::unique(bad.begin(), bad.end()), bad.end());
  EXPECT_EQ(bad, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, EveryLevelLayout, ::testing::ValuesIn(levelNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(EveryLevel, AViewNothingLeadsToIsFound) {
  Game g;
  g.runtime.library.loadText(roomtest::kTinyContent, "tiny.json");
  room::registerClipRows(g.runtime.classes, {{"TinyDoor", {{1, {room::act::stop()}}, {2, {room::act::stop()}}}}});
  g.runtime.classes.add("TinyRoom", [] {
    auto r = std::make_shared<roomtest::TinyRoom>(roomtest::tinyParams("end"));
    r->addView({"end", "hub", false, {}, {}});  // back from it leads to the hub; nothing leads in
    return r;
  });
  auto made = g.runtime.create("TinyRoom");
  EXPECT_EQ(dynamic_cast<room::RoomLevel&>(*made).unreachedViews(), std::vector<std::string>{"end"});
}

// The check itself, on the tiny room whose plain boxes carry no labels.
TEST(EveryLevel, ThePressableCheckFindsBannerEdgeAndUnlabelledThings) {
  Game g;
  auto& r = roomtest::startTiny(g, roomtest::tinyParams("end"));
  r.find("hit1")->y = 600;
  r.find("door")->x = -10;
  std::vector<std::string> bad;
  roomtest::pressableProblems(r, "hub", bad);
  for (const char* m : {"hub: hit1 under the banner", "hub: door partly off the stage", "hub: object1 has no label"})
    EXPECT_NE(std::find(bad.begin(), bad.end(), m), bad.end()) << m;
  r.find("hit1")->buttonMode = false;
  bad.clear();
  roomtest::pressableProblems(r, "hub", bad);
  EXPECT_NE(std::find(bad.begin(), bad.end(), "hub: hit1 shows no hand cursor"), bad.end());
  r.find("object1")->visible = false;
  bad.clear();
  roomtest::pressableProblems(r, "hub", bad);
  EXPECT_EQ(std::count_if(bad.begin(), bad.end(), [](const std::string& b) { return b.find("object1") != std::string::npos; }), 0)
      << "a hidden thing cannot be pressed";
}

// The check of what must be seen, on the tiny room with a text, a lamp, a shelf ending on the
// banner's edge and a darkening cover placed at the bottom of its hub.
TEST(EveryLevel, TheSeenCheckFindsTextNamedArtAndPanelsUnderTheBannerButNoCover) {
  Game g;
  const std::string content = roomtest::tinyContent(
      R"({"name":"TCover","shapes":[{"type":"rect","w":1040,"h":640,"fill":"#000000","fillAlpha":0.5}]},)",
      R"(,{"text":"Look here","x":300,"y":570,"w":120,"h":24},{"name":"lamp","symbol":"TBox","x":500,"y":560},
         {"name":"shelf","symbol":"TBox","x":700,"y":530},{"name":"dark","symbol":"TCover"})");
  auto& r = roomtest::startTiny(g, roomtest::tinyParams("end"), content);
  r.find("panel1")->y = 420;  // its body reaches y 570
  std::vector<std::string> bad;
  roomtest::unseenProblems(r, "hub", bad);
  std::sort(bad.begin(), bad.end());
  EXPECT_EQ(bad, (std::vector<std::string>{"hub: \"Look here\" under the banner", "hub: lamp under the banner",
                                          "hub: panel1 under the banner"}));
  r.find("lamp")->visible = false;
  r.find("panel1")->y = 390;
  bad.clear();
  roomtest::unseenProblems(r, "hub", bad);
  EXPECT_EQ(bad, std::vector<std::string>{"hub: \"Look here\" under the banner"}) << "a hidden lamp, a panel above the banner";
}

// The reading check, on the tiny room: white on a pale yellow card and grey on the grey box cannot
// be read and black on the card can; a faint text that an opaque card drawn after it covers is
// not read at all, since nobody sees it.
TEST(EveryLevel, TheReadingCheckFindsFaintTextButNoTextCovered) {
  Game g;
  const std::string content = roomtest::tinyContent(
      R"({"name":"TCard","shapes":[{"type":"rect","x":0,"y":0,"w":200,"h":40,"fill":"#ffeeaa"}],
          "children":[{"name":"label","text":"Roll lit","w":200,"h":20,"size":13,"colour":"#ffffff","align":"centre"}]},
         {"name":"TBlank","shapes":[{"type":"rect","x":0,"y":0,"w":200,"h":40,"fill":"#ffffff"}]},)",
      R"(,{"name":"pale","symbol":"TCard","x":300,"y":300},{"text":"On grey","x":80,"y":90,"w":40,"h":20,"size":10,"colour":"#777777"},
         {"name":"cover","symbol":"TBlank","x":60,"y":85})");
  auto& r = roomtest::startTiny(g, roomtest::tinyParams("end"), content);
  std::vector<std::string> bad;
  roomtest::unreadableProblems(r, "hub", bad);
  EXPECT_EQ(bad, std::vector<std::string>{"hub: \"Roll lit\" cannot be read"}) << "the grey text lies under the cover";
  r.find("cover")->visible = false;
  dynamic_cast<rt::TextField*>(r.find("pale/label"))->colour = 0x000000;
  bad.clear();
  roomtest::unreadableProblems(r, "hub", bad);
  EXPECT_EQ(bad, std::vector<std::string>{"hub: \"On grey\" cannot be read"});
}

}  // namespace
