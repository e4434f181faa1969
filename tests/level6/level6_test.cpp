// Level 6 played through the driver against a stand-in shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../room/fake_host.h"
#include "levels/level6/level6.h"

namespace {

using roomtest::Game;

std::string walkthrough() { return roomtest::roomPart("level6_walkthrough.play", "gamepg"); }
std::string upTo(const std::string& line) { return roomtest::upTo(walkthrough(), line); }

struct Level6 : roomtest::LevelTest<levels::level6> {
  void SetUp() override { startLevel("level6"); }
  int frameOf(const std::string& path) {
    auto* c = dynamic_cast<rt::Clip*>(l->find(path));
    return c ? c->currentFrame() : 0;
  }
  std::vector<int> faces() {
    std::vector<int> out;
    for (int k = 1; k <= 5; ++k) out.push_back(frameOf("table1/r" + std::to_string(k)));
    return out;
  }
  std::string count() {
    auto* item = l->bar.itemClip(2)->as<rt::Container>();
    return dynamic_cast<rt::TextField*>(item->findDescendant("txt"))->text;
  }
};

TEST_F(Level6, WalkthroughEndsWithSaveScoreAndEscapePageAfterElevenInterstitials) {
  ASSERT_EQ(g.play(walkthrough(), "level6_walkthrough.play"), "");
  g.wait(500);
  std::vector<std::string> want(11, "interAdFun");
  for (const char* c : {"options hidden", "incFunc", "scoreFunc6", "escapepage"}) want.push_back(c);
  EXPECT_EQ(g.host->calls, want);
  EXPECT_GT(g.host->counts[6], 0);
  EXPECT_EQ(g.host->scores[6], 5000000 / g.host->counts[6]);
  // Entering the hub again ends nothing twice.
  l->goView("z26pg");
  l->goView("gamepg");
  g.wait(600);
  EXPECT_EQ(g.host->count("escapepage"), 1);
}

TEST_F(Level6, ACardLandsOnlyInTheLightOnTheFirstEmptySlotItLiesOver) {
  const std::string before = upTo("drag obj25 to r1hit");
  // Let go below the table: back to the bar.
  ok(before + "press obj25\nmove 520 520\nrelease\nexpect visible obj25 yes\nexpect flag y1 no\n");
  EXPECT_TRUE(l->bar.holds(25));
  EXPECT_FALSE(l->find("card1")->visible);
  // Over the drop areas of slots 2 and 3: slot 2 takes it.
  ok("press obj25\nmove 440 270\nrelease\nexpect flag s2 yes\nexpect flag y1 yes\n");
  EXPECT_FALSE(l->bar.holds(25));
  EXPECT_EQ(frameOf("table1/r2"), 2);
  // Slot 2 holds a card: another goes back, also after the view is left and entered again.
  ok("press obj27\nmove 360 270\nrelease\nexpect visible obj27 yes\nexpect flag y3 no\n");
  ok("tap bck_btn\ntap hit7\nexpect frame table1/r2 2\npress obj27\nmove 360 270\nrelease\nexpect flag y3 no\n");
  // With the light off no slot takes a card.
  l->open[8] = false;
  ok("press obj27\nmove 200 270\nrelease\nexpect flag y3 no\nexpect visible obj27 yes\n");
}

TEST_F(Level6, FacesAreExchangedBySlotAndFaceRememberedAtTheFirstPressAlsoAcrossAVisit) {
  ok(upTo("drag obj25 to r1hit") +
     "drag obj25 to r1hit\ndrag obj26 to r2hit\ndrag obj27 to r3hit\ndrag obj28 to r4hit\ndrag obj29 to r5hit\n");
  EXPECT_EQ(faces(), (std::vector<int>{2, 5, 3, 4, 6}));
  ok("tap r1\nwait 150\ntap r4\nwait 300\n");
  EXPECT_EQ(faces(), (std::vector<int>{4, 5, 3, 2, 6}));
  EXPECT_FALSE(l->pr[5]);
  // A new entry shows the cards where they were dropped; a pick made before leaving still counts.
  ok("tap r2\nwait 150\ntap bck_btn\ntap hit7\n");
  EXPECT_EQ(faces(), (std::vector<int>{2, 5, 3, 4, 6}));
  ok("tap r4\nwait 300\n");
  EXPECT_EQ(faces(), (std::vector<int>{2, 4, 3, 5, 6}));
  // One more exchange reaches the target, 2 3 4 5 6. Each press has its check 200 ms later, and
  // both find the target before the solve: two interstitials, and the table opens once.
  auto ads = [&] { return g.host->ads(); };
  const auto before = ads();
  ok("tap r2\nwait 150\ntap r3\nwait 500\n");
  EXPECT_EQ(ads(), before + 2);
  EXPECT_EQ(l->pr[5], true);
  EXPECT_EQ(frameOf("table1"), 2);
}

TEST_F(Level6, ThePaintingTakesItsZonesOnlyInOrderAcrossDrags) {
  const std::string before = upTo("press obj33");
  ok(before + "press obj33\nmove 520 280\nmove 640 280\nrelease\nexpect flag p4 no\nexpect flag p6 no\nexpect visible obj33 yes\n");
  ok("press obj33\nmove 400 280\nmove 520 280\nrelease\nexpect flag p2 yes\nexpect flag p4 yes\nexpect flag p6 no\n");
  ok("expect visible paint/r3 yes\nexpect visible paint/r5 no\n");
  // A later entry shows the painted zones again; the third zone finishes 300 ms later.
  ok("tap bck_btn\ntap hit13\nexpect visible paint/r1 yes\nexpect visible paint/r5 no\n");
  ok("press obj33\nmove 640 280\nrelease\nexpect flag p6 yes\nexpect flag open26 no\nwait 350\nexpect flag open26 yes\n");
  EXPECT_FALSE(l->bar.holds(33));
}

TEST_F(Level6, TheOpenerPassesItsCheckpointsInOrderAndACancelZoneSendsItBack) {
  const std::string before = upTo("press obj5");
  // The second checkpoint before the first sets nothing.
  ok(before + "press obj5\nmove 620 280\nrelease\nexpect flag c2 no\n");
  // 1 and 2, then the upper cancel zone: back to the bar, the checkpoints passed kept.
  ok("press obj5\nmove 520 180\nmove 620 180\nmove 620 280\nmove 520 110\nexpect visible obj5 yes\nexpect visible opener no\nrelease\n");
  EXPECT_TRUE(l->c[1] && l->c[2]);
  EXPECT_FALSE(l->c[3]);
  ok("press obj5\nmove 620 380\nmove 520 380\nmove 420 380\nmove 420 280\nrelease\nexpect flag c4 yes\nexpect frame tin/tin1 2\n");
  EXPECT_FALSE(l->bar.holds(5));
}

TEST_F(Level6, CandlesAreCountedAndPlacedOnlyOnceAllThreeAreHeld) {
  ok(upTo("tap th1") + "tap th1\n");
  EXPECT_EQ(count(), "1");
  EXPECT_TRUE(l->bar.holds(30));  // the torch keeps its slot until the third candle
  ok("tap th3\n");
  EXPECT_EQ(count(), "2");
  ok("tap bck_btn\ntap hit14\ntap obj2\ntap hit1\nexpect flag p9 no\nexpect frame circle 1\n");
  EXPECT_EQ(l->dummy, 2);
  // The torch lights the pot and stays in its slot, hidden until the next hub entry.
  ok("tap bck_btn\ntap hit20\ndrag obj30 to rhit7\nexpect visible obj30 no\ntap bck_btn\nexpect visible obj30 yes\n");
  ok("tap hit20\nexpect frame pot 1\ndrag obj30 to rhit7\ntap tr1hit\ntap th2\n");
  EXPECT_EQ(count(), "3");
  EXPECT_FALSE(l->bar.holds(30));
  ok("tap bck_btn\ntap hit14\ntap obj2\ntap hit1\nexpect flag p9 yes\n");
  EXPECT_EQ(count(), "2");
  // The placement lets the candles go with their mark on; the next selection leaves one item marked.
  EXPECT_FALSE(l->dummy);
  EXPECT_DOUBLE_EQ(l->bar.itemClip(2)->alpha, 0.4);
  ok("tap obj21\n");
  EXPECT_DOUBLE_EQ(l->bar.itemClip(2)->alpha, 1);
  EXPECT_DOUBLE_EQ(l->bar.itemClip(21)->alpha, 0.4);
}

TEST_F(Level6, AStageRunsAgainUntilItsStarIsPressedWithTheBackButtonHidden) {
  ok(upTo("tap ghit"));
  EXPECT_EQ(frameOf("circle"), 2);
  g.wait(2000);  // about two and a half passes of 200 ms, 15 frames and 300 ms
  EXPECT_FALSE(l->open[15]);
  EXPECT_FALSE(l->find("bck_btn")->visible);
  EXPECT_GE(frameOf("circle"), 2);
  EXPECT_LE(frameOf("circle"), 17);
  ok("tap ghit\nexpect flag open15 yes\nexpect visible bck_btn yes\nexpect frame circle 18\nwait 600\nexpect frame circle 18\n");
  // Left and entered again: the circle stands after stage 1, its second hole armed.
  ok("tap bck_btn\ntap hit14\nexpect frame circle 18\ntap obj2\ntap hit2\nexpect frame circle 19\n");
}

TEST_F(Level6, TheKeypadOpensOnlyOnARunOfOneEightOne) {
  const std::string before = upTo("tap r8");
  struct Case {
    const char* keys;
    bool opens;
  };
  const Case cases[] = {{"1 8 8 1", false}, {"1 8 8 1 8 1", true}, {"1 8 4 1", false}, {"1 5 1 8 1", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Game game;
    game.start("level6");
    game.wait(20);
    std::string script = before.substr(0, before.size() - std::string("tap r1\n").size());
    for (char k : std::string(c.keys))
      if (k != ' ') script += std::string("tap r") + k + "\n";
    ASSERT_EQ(game.play(script), "");
    EXPECT_EQ(*game.level()->flag("pr3"), c.opens);
  }
}

TEST_F(Level6, TheMagnetGoesHomeOnAWallAndStaysWhereItIsLetGo) {
  ok(upTo("press thit"));
  auto* magnet = l->find("window/magnet");
  ok("press thit\nmove 513 330\nrelease\n");  // into the lower wall
  EXPECT_DOUBLE_EQ(magnet->x, -7);
  EXPECT_DOUBLE_EQ(magnet->y, 104.2);
  ok("press thit\nmove 620 384\nrelease\n");
  EXPECT_DOUBLE_EQ(magnet->x, 100);
  EXPECT_DOUBLE_EQ(magnet->y, 104);
  ok("press thit\nmove 620 280\nmove 420 280\nmove 420 180\nmove 513 176\nrelease\nexpect flag open21 yes\nexpect visible thing31 yes\n");
  // Solved, every entry shows the window's last frame and the magnet takes no press.
  ok("tap bck_btn\ntap hit4\nexpect frame window 3\n");
  EXPECT_FALSE(l->find("window/magnet/thit")->hasListeners(rt::EventType::MouseDown));
}

TEST_F(Level6, ASixteenthItemIsShownOnTheFourthPage) {
  for (int n = 1; n <= 16; ++n) ASSERT_TRUE(l->store(n));
  l->compact();
  ok("tap next_inv\ntap next_inv\ntap next_inv\ntap obj16\n");
  EXPECT_EQ(l->bar.page(), 3);
  EXPECT_EQ(l->dummy, 16);
  ok("tap prev_inv\ntap obj15\n");
  EXPECT_EQ(l->dummy, 15);
}

TEST_F(Level6, TheDialBoxSetBeforeTheToysAreWeighedNeedsOneMoreTap) {
  const std::string before = upTo("tap obj19");
  // The dial box opened and set while the scale has weighed nothing.
  std::string set = "tap obj12\nwait 600\ntap thit\n";
  for (auto [k, n] : std::vector<std::pair<int, int>>{{1, 3}, {2, 1}, {3, 4}, {4, 1}, {5, 2}, {6, 1}})
    for (int i = 0; i < n; ++i) set += "tap p" + std::to_string(k) + "\n";
  ok(before + set + "wait 300\n");
  EXPECT_FALSE(l->open[32]);
  ok("tap close10_mc\nwait 600\ntap obj19\nwait 600\ndrag obj20 to hits9\ntap y1\ndrag obj16 to hits9\ntap y2\n"
     "drag obj21 to hits9\ntap y3\ntap close7_mc\nwait 600\n");
  EXPECT_EQ(frameOf("pan7_mc/weight"), 1);
  // A full round of dial 6 (eleven taps) leaves all six on target again.
  std::string round = "tap obj12\nwait 600\n";
  for (int i = 0; i < 11; ++i) round += "tap p6\n";
  ok(round + "wait 300\n");
  EXPECT_TRUE(l->open[32]);
  // Item 19 and the toys are gone, in order, and the bar is compacted.
  for (int n : {19, 20, 16, 21}) EXPECT_FALSE(l->bar.holds(n)) << n;
  EXPECT_EQ(l->bar.slot(1).objectId, 12);
  // Closed before item 23 is taken, the box shows solved on item 12.
  ok("tap close10_mc\nwait 600\nexpect visible obj12 yes\nexpect frame obj12 3\n");
}

TEST_F(Level6, ClosingAPanelShowsItsItemByWhatItsContentGave) {
  // The parrot opened but item 4 left in it: item 13 comes back on its frame 2.
  ok(upTo("tap thing4") + "tap close1_mc\nwait 600\nexpect visible obj13 yes\nexpect frame obj13 2\n");
  ok("tap obj13\nwait 600\ntap thing4\ntap close1_mc\nwait 600\nexpect visible obj13 no\n");
  EXPECT_FALSE(l->bar.holds(13));
  EXPECT_TRUE(l->a[1]);
}

TEST_F(Level6, TheCardPackHidesTheMarkOfACardTakenWhileTheNextIsNot) {
  const std::string before = upTo("tap thing25");
  auto marks = [&] {
    std::vector<bool> out;
    auto* item = l->bar.itemClip(9)->as<rt::Container>();
    for (int k = 1; k <= 5; ++k) out.push_back(item->getChildByName(room::numbered("r", k))->visible);
    return out;
  };
  ok(before + "tap thing25\ntap thing26\ntap close5_mc\nwait 600\n");
  EXPECT_EQ(marks(), (std::vector<bool>{true, false, true, true, true}));
  ok("tap obj9\nwait 600\ntap thing29\ntap close5_mc\nwait 600\n");
  EXPECT_EQ(marks(), (std::vector<bool>{true, false, true, true, false}));
  EXPECT_TRUE(l->bar.holds(9));
  ok("tap obj9\nwait 600\ntap thing27\ntap thing28\ntap close5_mc\nwait 600\nexpect visible obj9 no\n");
  EXPECT_FALSE(l->bar.holds(9));
  EXPECT_TRUE(l->a[10]);
}

// The hub is twenty cells, each with its title; what a cell shows stays inside it, clear of its
// title and of the other pictures.
std::vector<std::string> hubLayoutProblems(room::RoomLevel& l) {
  const std::vector<std::string> pictures = {
      "cupboard1/door1", "cupboard1/thing5", "cupboard1/thing7", "cupboard1/thing8", "cupboard1/thing13",
      "cupboard1/door3", "cupboard1/door4", "cupboard1/door6", "cupboard1/thing17", "door5", "window1", "draw1",
      "lamp", "table/r1", "table/r5", "table/thing9", "box", "tin/tin1", "thing22", "paint", "circle", "thing12",
      "thing20", "watch", "door"};
  std::vector<std::string> out;
  std::vector<std::pair<std::string, rt::Rect>> shown;
  for (const auto& path : pictures)
    if (auto* o = l.find(path); o && o->visible && o->parent()->visible) shown.push_back({path, o->getBounds()});
  for (int k = 1; k <= 20; ++k) {
    const std::string cellName = "hit" + std::to_string(k);
    auto* cell = l.find(cellName)->as<rt::Container>();
    if (!cell) {
      out.push_back("no cell " + cellName);
      continue;
    }
    rt::Rect box = cell->getBounds(), title;
    for (const auto& c : cell->children())
      if (dynamic_cast<rt::TextField*>(c.get())) title = c->getBounds();
    std::vector<std::pair<std::string, rt::Rect>> inCell;
    for (const auto& [path, b] : shown)
      if (box.contains(b.centre())) inCell.push_back({path, b});
    for (std::size_t i = 0; i < inCell.size(); ++i) {
      const auto& [path, b] = inCell[i];
      if (!(b.x > box.x && b.y > box.y && b.right() < box.right() && b.bottom() < box.bottom()))
        out.push_back(path + " runs over the border of " + cellName);
      if (b.intersects(title)) out.push_back(path + " covers the title of " + cellName);
      for (std::size_t j = i + 1; j < inCell.size(); ++j)
        if (b.intersects(inCell[j].second)) out.push_back(path + " touches " + inCell[j].first);
    }
  }
  return out;
}

TEST_F(Level6, EveryHubPictureStaysInsideItsCellAtTheStartAndWithEveryContainerOpen) {
  using V = std::vector<std::string>;
  EXPECT_EQ(hubLayoutProblems(*l), V{}) << "at the start";
  // Every container open and nothing taken from it: the most the hub ever shows.
  for (const char* f : {"open1", "pr1", "open4", "open5", "open7", "open11", "pr3", "open20", "open22", "open24",
                        "open25", "open30"})
    ASSERT_TRUE(l->flags.set(f, true)) << f;
  l->goView("z1pg");
  l->goView("gamepg");
  EXPECT_EQ(frameOf("door5"), 5);
  EXPECT_EQ(hubLayoutProblems(*l), V{}) << "every container open";
}

TEST_F(Level6, EveryHubPictureStaysInsideItsCellAtTheEnd) {
  ASSERT_EQ(g.play(walkthrough(), "level6_walkthrough.play"), "");
  EXPECT_EQ(hubLayoutProblems(*l), std::vector<std::string>{});
}

// The card table's texts lie clear of what lies on the table: the card pack and the five slots.
TEST_F(Level6, TheCardTablesTextsLieClearOfThePackAndTheSlots) {
  ok("tap hit7\nexpect view z5pg\n");
  auto* table = l->find("table1")->as<rt::Container>();
  ASSERT_NE(table, nullptr);
  std::vector<std::string> out;
  for (const auto& t : table->children()) {
    auto* text = dynamic_cast<rt::TextField*>(t.get());
    if (!text || !text->visible) continue;
    for (const auto& o : table->children())
      if (!o->name.empty() && o->visible && o->getBounds().intersects(text->getBounds()))
        out.push_back("\"" + text->text + "\" meets " + o->name);
  }
  EXPECT_EQ(out, std::vector<std::string>{});
}

// Once the pot is done with (every candle taken and placed) its hub cell takes no press, and still
// shows its frame and its title round the pot's picture, as the other cells do.
TEST_F(Level6, ThePotsCellStaysDrawnOnceThePotIsDone) {
  ok(upTo("tap hit11") + "expect view gamepg\n");
  ASSERT_TRUE(*l->flags.get("open19") && *l->flags.get("o3"));
  EXPECT_FALSE(l->find("hit20")->visible);
  const rt::Rect top = rt::Rect::of(828, 420, 190, 30);  // the cell's title strip
  std::vector<std::string> titles;
  std::function<void(const rt::DisplayObject&)> walk = [&](const rt::DisplayObject& o) {
    if (!o.visible) return;
    if (auto* t = dynamic_cast<const rt::TextField*>(&o); t && top.contains(o.getBounds().centre())) titles.push_back(t->text);
    if (auto* c = dynamic_cast<const rt::Container*>(&o))
      for (const auto& child : c->children()) walk(*child);
  };
  walk(*l);
  EXPECT_EQ(titles, std::vector<std::string>{"Pot"}) << "the cell's title at its top";
  auto* shown = l->find("pot_cell");
  ASSERT_NE(shown, nullptr);
  rt::Rect a = shown->getBounds(), b = l->find("hit20")->getBounds();
  EXPECT_TRUE(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) << "drawn where the cell stood";
}

// The holder behind cupboard door 1 shows a picture of each thing inside until it is taken.
TEST_F(Level6, TheCupboardsPicturesGoOnceTheirItemsAreTaken) {
  auto shown = [&] {
    std::string out;
    for (int n : {5, 7, 8, 13})
      if (l->find("door1/pic" + std::to_string(n))->visible) out += std::to_string(n) + " ";
    return out;
  };
  ok("tap hit1\n");
  EXPECT_EQ(shown(), "5 7 8 13 ");
  ok("tap s1hit\ntap thing7\n");
  EXPECT_EQ(shown(), "5 8 13 ") << "gone at once, not only on the next entry";
  ok("tap bck_btn\ntap hit1\nexpect frame door1/d1 2\ntap thing13\n");
  EXPECT_EQ(shown(), "5 8 ");
  ok("tap bck_btn\ntap hit1\n");
  EXPECT_EQ(shown(), "5 8 ");
}

}  // namespace
