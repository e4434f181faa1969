/*
 * Supplies a complete miniature level for tests: TinyRoom holds the tables, tinyContent the
 * matching JSON library, and the two are joined by names alone. A view, child or flag renamed on
 * one side must be renamed on the other, or the start is refused. startTiny loads the content,
 * registers the door's clip row and the class, and starts the level. Tests of broken tables
 * register a factory of their own instead and edit the room through the members it makes public.
 */
#pragma once
// A room small enough to read at a glance: a hub with two hotspots, a collectable and a target, a
// side view with a second collectable, a panel for item 1, a bar of two slots.
#include "fake_host.h"
#include "room/scene_clip.h"

namespace roomtest {

inline room::RoomParams tinyParams(std::string endLabel) { return testParams(2, 2, std::move(endLabel)); }

class TinyRoom : public room::RoomLevel {
 public:
  explicit TinyRoom(room::RoomParams p) : RoomLevel(std::move(p)) {
    addView({"hub", "side", true,
             {{"object1", "addinv"}, {"door", "hitfunction"}, {"hit1", "hitfun"}, {"back_btn", "backfun"}},
             {{"n1", room::Restore::Kind::Hide, "object1"}}});
    addView({"side", "hub", false, {{"object2", "addinv"}}, {{"n2", room::Restore::Kind::Hide, "object2"}}});
    // Numbering starts at 1, so entry 0 is filler and rule 1 reads index 1. panelItems and the
    // hotspot views below are laid out the same way, which makes hit1 lead to `side`.
    ruleItems = {0, 1};
    rules = {{1, "hub", "door", false, {{room::Effect::Kind::Hide, "door"}}, false}};
    cleanups = {{"n1", "e1", "door", 0, "hub"}};
    panelItems = {0, 1};
    panels = {{"panel1", "a1", {"close1", "n9", nullptr}}};
  }
  using RoomLevel::addView;
  using RoomLevel::cleanups;
  using RoomLevel::hotspots;
  using RoomLevel::panels;
  using RoomLevel::rules;
  // These initialisers run before the constructor body, so the hotspot table and the flag families
  // exist by the time the body fills the tables that name them.
  room::HotspotTable& zoom = hotspots("hit", "hitfun", {"", "side"});
  room::FlagFamily& n = flags.family("n", 9);
  room::FlagFamily& e = flags.family("e", 1);
  room::FlagFamily& a = flags.family("a", 1);
  room::FlagFamily& hi = flags.family("hi", 1);
  room::FlagFamily& h = flags.family("h", 1);
};

// The tiny room's library, with further symbols, hub children and persistent children if asked.
inline std::string tinyContent(const std::string& symbols = "", const std::string& hub = "", const std::string& persistent = "") {
  // The arguments are spliced in as raw JSON. `symbols` comes before another symbol and must end
  // with a comma; `hub` and `persistent` follow an existing child and must begin with one.
  return R"({"symbols":[
  {"name":"TBox","shapes":[{"type":"rect","x":-20,"y":-20,"w":40,"h":40,"fill":"#808080"}]},
  {"name":"TDoor","class":"TinyDoor","frames":2,"shapes":[{"type":"rect","w":60,"h":60,"fill":"#604020"}],
   "views":[{"view":2,"children":[{"name":"knob","symbol":"TBox"}]}]},
  {"name":"TBar","children":[{"name":"block1","symbol":"TBox","x":0,"y":0},{"name":"block2","symbol":"TBox","x":0,"y":50},
                             {"name":"obj1","symbol":"TBox","x":0,"y":3000},{"name":"obj2","symbol":"TBox","x":0,"y":3100}]},
  {"name":"TPanel","shapes":[{"type":"rect","x":-200,"y":-150,"w":400,"h":300,"fill":"#303030"}],
   "children":[{"name":"close1","symbol":"TBox","x":150,"y":-100}]},
  )" + symbols + R"({"name":"TinyRoom","class":"TinyRoom","frames":3,"labels":{"hub":1,"side":2,"end":3},
   "views":[{"view":"hub","children":[{"name":"object1","symbol":"TBox","x":100,"y":100},{"name":"door","symbol":"TDoor","x":300,"y":100},
                                      {"name":"hit1","symbol":"TBox","x":600,"y":100})" + hub + R"(]},
            {"view":"side","children":[{"name":"object2","symbol":"TBox","x":100,"y":300}]}],
   "children":[{"name":"inventory","symbol":"TBar","x":1080,"y":100},{"name":"prev_inv","symbol":"TBox","x":1080,"y":40},
               {"name":"prev_hit","symbol":"TBox","x":1080,"y":40},{"name":"next_inv","symbol":"TBox","x":1080,"y":400},
               {"name":"next_hit","symbol":"TBox","x":1080,"y":400},{"name":"back_btn","symbol":"TBox","x":60,"y":560},
               {"name":"panel_stop_mc","symbol":"TBox","x":1000,"y":600},{"name":"stop_action_mc","symbol":"TBox","x":1040,"y":600},
               {"name":"panel1","symbol":"TPanel","x":600,"y":1100})" + persistent + R"(]}]})";
}
inline const std::string kTinyContent = tinyContent();

}  // namespace roomtest

namespace roomtest {

// Loads the tiny room's content and starts it with these parameters.
inline TinyRoom& startTiny(Game& g, room::RoomParams p, const std::string& content = kTinyContent) {
  g.runtime.library.loadText(content, "tiny.json");
  room::registerClipRows(g.runtime.classes, {{"TinyDoor", {{1, {room::act::stop()}}, {2, {room::act::stop()}}}}});
  // The factory stays in the registry after this function returns, so it keeps its own copy of the
  // parameters.
  g.runtime.classes.add("TinyRoom", [p] { return std::make_shared<TinyRoom>(p); });
  return dynamic_cast<TinyRoom&>(g.start("TinyRoom"));
}

}  // namespace roomtest
