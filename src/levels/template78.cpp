/*
 * Fills one parameter row with the settings two levels have in common, leaving the level number,
 * the item count and the end view to the caller. It only sets values; the room code that receives
 * the row acts on them.
 */
#include "levels/template78.h"

namespace levels {

room::RoomParams template78Params(int number, int items, const std::string& endLabel) {
  room::RoomParams p;
  p.levelNumber = number;
  p.backButton = "backbtn";
  p.blocker = "stop_mc";
  p.panelBlocker = "panel_stop";
  p.panelFlag = "panelvar1";
  p.setupFlag = "gameStart";
  p.pickupStem = "object";
  p.pickedFamily = "n";
  p.ruleMatchFamily = "";  // rules compare the held item's number
  // Rule m is recorded as use<m>, the names that restore lists and puzzle gates test.
  p.ruleDoneFamily = "use";
  p.pickupOrder = room::PickupOrder::StoreThenCompact;
  p.cleanupChain = false;
  p.storeHidesBlocker = false;
  p.openPos = rt::Point{568, 330};
  p.closedPos = rt::Point{624.4, 1073.1};
  p.panelSlideSeconds = 1;
  p.hover = std::optional<room::HoverZoom>{};
  p.endLabel = endLabel;
  p.endOrder = room::EndOrder::SaveThenScore;
  p.hideOptionsAtEnd = true;
  p.handoverMs = 500;
  // Every hub entry lowers the blocker; the end raises it for good and takes the back button.
  std::vector<room::MarkerRow> marker{{"bg1", {{"stop_mc", false}}}, {"", {}}};
  // With an empty label, as level 8 passes, no end row is added, and that level's exit clip raises
  // the blocker and hides the back button itself.
  if (!endLabel.empty()) marker.push_back({endLabel, {{"stop_mc", true}, {"backbtn", false}}});
  p.viewMarker = marker;
  p.hotspotsOn = room::On::Press;
  p.backOn = room::On::Press;
  p.closeOn = room::On::Click;
  // White, blur 7 by 7, strength 7, quality 7; full opacity.
  p.selectionMark = room::SelectionMark::withGlow(rt::GlowFilter{0xFFFFFF, 1, 7, 7, 7, 7}, true);
  p.afterUse = room::AfterUse::AlwaysCleared;
  p.panelKeepsSelection = false;
  p.handlers = {"addfun", "hitfunction", "selectfn", "backfun", "movenext_inv", "moveprev_inv", "zoomin", "zoomout"};
  auto& b = p.bar;
  b.bar = "inventory";
  b.slotStem = "pos";
  b.itemStem = "obj";
  // Slots, page size and page count must agree: 6 pages of 5 make 30 slots. The item count is
  // separate and may be smaller, such as 7 for level 8.
  b.slotCount = 30;
  b.itemCount = items;
  b.pageSize = 5;
  b.pageCount = 6;
  b.parking = rt::Point{0.45, -428.6};
  b.nextArrow = "next_inv";
  b.prevArrow = "prev_inv";
  b.nextCover = "next_hit";
  b.prevCover = "prev_hit";
  b.disabledAlpha = 0.5;
  b.disabledAlphaForward = 0.58;
  b.forwardAlphaFromPage = 2;
  b.storeSetsNextArrow = false;
  return p;
}

}  // namespace levels
