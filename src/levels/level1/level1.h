#pragma once
// Level 1: two walls of a first room, six close-ups, a door into a dark second room, a slab
// held by four screws, two lanterns in a panel, a table lantern and an exit dial.
#include <vector>

#include "room/room_level.h"
#include "room/scene_clip.h"

namespace levels {

class level1 : public room::RoomLevel {
 public:
  level1();

  // The set-up and its once-guard, the back stack and the hotspot tables.
  void initfunc() { setup(); }
  bool& begin = onceGuard;
  room::BackStack& backarray = backStack;
  room::HotspotTable& zoom = hotspots("hit", "hitfun1", {"", "page1", "page2", "page5"});
  room::HotspotTable& zoom1 = hotspots("kit", "hitfun2", {"", "page3", "page4", "page6"});
  // Item tables: entry k is the item of panel k (arr1) and of rule m (arr2).
  std::vector<int>& arr1 = panelItems;
  std::vector<int>& arr2 = ruleItems;
  bool& pc = panelOpen;

  // Handlers and operations, under the names the level's clips use.
  void hitfun1(rt::Event& ev) { dispatch(zoom, ev); }
  void hitfun2(rt::Event& ev) { dispatch(zoom1, ev); }
  void backfun() { back(); }
  void changeframe(const std::string& label) { viewMarker(label); }
  void addinv(rt::Event& ev) { pickup(ev); }
  void addinventory(int item) { store(item); }
  void addobj(rt::Event& ev) { select(ev); }
  void hitfunction(rt::Event& ev) { use(ev); }
  void fixed() { endUse(); }
  void move_inv() { compact(); }
  void checkout() { bar.checkout(); }
  void movenext_inv() { bar.nextPage(); }
  void moveprev_inv() { bar.prevPage(); }
  void zoomin(rt::Event& ev) { hoverIn(ev); }
  void zoomout(rt::Event& ev) { hoverOut(ev); }
  void tweeningFunc1() { handover(); }
  void pillowFun();
  void drawfun();
  void boxfun();
  void brickfun();

  // Progress flags (families) and single flags.
  room::FlagFamily& n = flags.family("n", 20);
  room::FlagFamily& e = flags.family("e", 10);
  room::FlagFamily& hi = flags.family("hi", 13);
  room::FlagFamily& h = flags.family("h", 13);
  room::FlagFamily& a = flags.family("a", 21);
  room::FlagFamily& v = flags.family("v", 4);
  bool& pillowVar = flags.scalar("pillowVar");

  // Counters and working values of the slab and the exit dial.
  int count1 = 0;
  int str1 = 0;
  double xx = 0, yy = 0, angles = 0;
};

// The slab over the brick hotspot: four screws that come out once panel 2 has been opened.
class Slab : public rt::Clip {
 public:
  Slab();
  void corner(rt::Event& ev);
  void showCount(int screwsOut);
};

// The exit dial: three drags of its grip in one visit open the exit once the lantern is lit.
class ExitDial : public rt::Clip {
 public:
  ExitDial();
  void gripPressed();
  void release();
  int moves() const { return count_; }

 private:
  void dragFrame();
  void showStep();
  level1* level();
  int count_ = 0;
  bool dragging_ = false;
  bool zonePassed_ = false;
  double startAngle_ = 0, endAngle_ = 0;
  int frameHandle_ = 0;
};

// The scene clips' rows of level 1.
std::vector<room::ClipRow> level1ClipRows();

}  // namespace levels
