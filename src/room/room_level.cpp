/*
 * Runs one level from tables of views, rules, panels and clean-ups. The constructor registers
 * named handlers, entering a view wires them to its clips, and events then change the flags, the
 * inventory bar and the frame shown. Selecting an item sets `dummy`, which use() tests against the
 * rules, while `marked_` follows the highlight separately, as an item can be let go and stay
 * marked. Removing an item leaves a gap in the bar until compact() runs. Delayed work goes through
 * later() and runStep(), which bring the standing view up to date with the flags the step changed.
 */
#include "room/room_level.h"

#include <algorithm>

namespace room {

std::optional<std::string> HotspotTable::lookup(std::string_view hotspot) const {
  auto n = suffixNumber(hotspot, stem);
  if (!n) return std::nullopt;
  // Index 0 of the table is unused, so the number in the name is the index: with stem "spot",
  // "spot2" gives views[2]. A number outside the table gives nullopt.
  for (std::size_t i = 1; i < views.size(); ++i)
    if (static_cast<std::size_t>(*n) == i) return views[i];
  return std::nullopt;
}

std::vector<std::string> RoomParams::unstated() const {
  std::vector<std::string> out;
  // Asks whether a value was given, not whether it is sensible. Later code dereferences the
  // parameters without testing them, so a new one needs its line here to be caught at
  // construction.
  auto need = [&](bool given, const char* name) {
    if (!given) out.push_back(name);
  };
  need(levelNumber.given(), "levelNumber");
  need(backButton.given(), "backButton");
  need(blocker.given(), "blocker");
  need(panelBlocker.given(), "panelBlocker");
  need(panelFlag.given(), "panelFlag");
  need(setupFlag.given(), "setupFlag");
  need(pickupStem.given(), "pickupStem");
  need(pickedFamily.given(), "pickedFamily");
  need(ruleMatchFamily.given(), "ruleMatchFamily");
  need(ruleDoneFamily.given(), "ruleDoneFamily");
  need(pickupOrder.given(), "pickupOrder");
  need(cleanupChain.given(), "cleanupChain");
  need(storeHidesBlocker.given(), "storeHidesBlocker");
  need(openPos.given(), "openPos");
  need(closedPos.given(), "closedPos");
  need(panelSlideSeconds.given(), "panelSlideSeconds");
  need(hover.given(), "hover");
  need(endLabel.given(), "endLabel");
  need(endOrder.given(), "endOrder");
  need(hideOptionsAtEnd.given(), "hideOptionsAtEnd");
  need(handoverMs.given(), "handoverMs");
  need(viewMarker.given(), "viewMarker");
  need(hotspotsOn.given(), "hotspotsOn");
  need(backOn.given(), "backOn");
  need(closeOn.given(), "closeOn");
  need(selectionMark.given(), "selectionMark");
  need(afterUse.given(), "afterUse");
  need(panelKeepsSelection.given(), "panelKeepsSelection");
  need(handlers.pickup.given(), "handlers.pickup");
  need(handlers.use.given(), "handlers.use");
  need(handlers.select.given(), "handlers.select");
  need(handlers.back.given(), "handlers.back");
  need(handlers.next.given(), "handlers.next");
  need(handlers.prev.given(), "handlers.prev");
  need(handlers.zoomIn.given(), "handlers.zoomIn");
  need(handlers.zoomOut.given(), "handlers.zoomOut");
  need(bar.bar.given(), "bar.bar");
  need(bar.slotStem.given(), "bar.slotStem");
  need(bar.itemStem.given(), "bar.itemStem");
  need(bar.slotCount.given(), "bar.slotCount");
  need(bar.itemCount.given(), "bar.itemCount");
  need(bar.pageSize.given(), "bar.pageSize");
  need(bar.pageCount.given(), "bar.pageCount");
  need(bar.parking.given(), "bar.parking");
  need(bar.nextArrow.given(), "bar.nextArrow");
  need(bar.prevArrow.given(), "bar.prevArrow");
  need(bar.nextCover.given(), "bar.nextCover");
  need(bar.prevCover.given(), "bar.prevCover");
  need(bar.disabledAlpha.given(), "bar.disabledAlpha");
  need(bar.disabledAlphaForward.given(), "bar.disabledAlphaForward");
  need(bar.forwardAlphaFromPage.given(), "bar.forwardAlphaFromPage");
  need(bar.storeSetsNextArrow.given(), "bar.storeSetsNextArrow");
  return out;
}

namespace {
// The parameters, refused before anything is made from them when one is not stated.
RoomParams checked(RoomParams p) {
  // Gathers the missing names first, so one error reports them together, for instance "room
  // parameters not stated by level 3: hover endLabel".
  auto missing = p.unstated();
  if (missing.empty()) return p;
  std::string msg = "room parameters not stated";
  // The level number may itself be the missing one, so it is read only when given.
  if (p.levelNumber.given()) msg += " by level " + std::to_string(*p.levelNumber);
  msg += ":";
  for (const auto& m : missing) msg += " " + m;
  throw rt::ContentError(msg);
}
}  // namespace

// An incomplete set of parameters throws from the initialiser list, before a handler is
// registered.
RoomLevel::RoomLevel(RoomParams params) : params_(checked(std::move(params))), bar(*this, params_.bar) {
  auto& h = params_.handlers;
  handle(h.pickup, [this](rt::Event& e) { pickup(e); });
  handle(h.use, [this](rt::Event& e) { use(e); });
  handle(h.select, [this](rt::Event& e) { select(e); });
  handle(h.back, [this](rt::Event&) { back(); });
  handle(h.next, [this](rt::Event&) { bar.nextPage(); });
  handle(h.prev, [this](rt::Event&) { bar.prevPage(); });
  handle(h.zoomIn, [this](rt::Event& e) { hoverIn(e); });
  handle(h.zoomOut, [this](rt::Event& e) { hoverOut(e); });
  // The name is fixed rather than a parameter, because setup() wires the panels' close buttons by
  // this literal.
  handle("closePanel", [this](rt::Event& e) { closePanel(e); });
}

// Climbs from the object, itself included, to the nearest enclosing level. An object outside a
// level, such as one of the shell's own, falls back to the level its host is running; the result
// is nullptr when there is none or it is not a RoomLevel.
RoomLevel* RoomLevel::of(rt::DisplayObject& o) {
  for (rt::DisplayObject* p = &o; p; p = p->parent())
    if (auto* l = dynamic_cast<RoomLevel*>(p)) return l;
  if (auto* h = LevelHost::of(o))
    if (auto* c = h->bgClip()) return dynamic_cast<RoomLevel*>(c);
  return nullptr;
}

bool RoomLevel::isSet(std::string_view flagName) const {
  // Splitting at '&' comes before the '!' test, so a negation covers one term: "!a1&b2" means a1
  // clear and b2 set.
  if (auto amp = flagName.find('&'); amp != std::string_view::npos)
    return isSet(flagName.substr(0, amp)) && isSet(flagName.substr(amp + 1));
  if (!flagName.empty() && flagName.front() == '!') return !isSet(flagName.substr(1));
  // A flag the level does not have reads as false, which makes its negation true.
  return flags.get(flagName).value_or(false);
}

void RoomLevel::wire(rt::DisplayObject& o, const std::string& handler, rt::EventType type) {
  // A name without a handler attaches nothing and raises no error.
  auto it = handlers_.find(handler);
  if (it == handlers_.end()) return;
  // The key of level and name is what unwire() uses to take the listener off. The listener looks
  // the handler up again when the event arrives, so it runs whatever is registered under the name
  // by then.
  o.addListener(type, rt::ListenerKey{this, handler}, [this, handler](rt::Event& e) {
    auto h = handlers_.find(handler);
    if (h != handlers_.end()) h->second(e);
  }, life());
  if (type == rt::EventType::MouseDown || type == rt::EventType::Click) o.buttonMode = true;
}

void RoomLevel::unwire(rt::DisplayObject& o, const std::string& handler, rt::EventType type) {
  o.removeListener(type, rt::ListenerKey{this, handler});
  // The button cursor stays while a press or click listener remains, since another handler may
  // still be wired to the object.
  if (!o.hasListeners(rt::EventType::MouseDown) && !o.hasListeners(rt::EventType::Click)) o.buttonMode = false;
}

rt::DisplayObject* RoomLevel::find(std::string_view path) {
  // For a plain name a direct child takes precedence over what findPath() would give.
  if (path.find('/') == std::string_view::npos)
    if (auto* c = getChildByName(path)) return c;
  return findPath(path);
}

void RoomLevel::setControl(const std::string& control, bool shown) {
  if (control.empty()) return;
  // During a timed step, a control that the standing view's marker row hides is not shown. Hiding
  // goes through at any time, and so does showing outside a step.
  if (shown && inStep() && markerHides(control)) return;
  if (auto* c = getChildByName(control)) c->visible = shown;
}

bool RoomLevel::panelBlocked() {
  // Without a blocker clip the panelOpen flag decides; with one, its visibility does, and a clip
  // that cannot be found does not block.
  if (params_.panelBlocker->empty()) return panelOpen;
  auto* b = getChildByName(*params_.panelBlocker);
  return b && b->visible;
}

// ---- views ---------------------------------------------------------------

void RoomLevel::applyRestore(const Restore& r) {
  auto* c = find(r.child);
  if (!c) return;
  switch (r.kind) {
    case Restore::Kind::Hide: c->visible = false; break;
    case Restore::Kind::Show: c->visible = true; break;
    case Restore::Kind::Frame:
      if (auto* clip = c->as<rt::Clip>()) clip->gotoAndStop(r.frame);
      break;
    case Restore::Kind::Play:
      if (auto* clip = c->as<rt::Clip>()) clip->gotoAndPlay(r.frame);
      break;
    case Restore::Kind::Inert:
      // Switching the object off does not reach what lies inside it, so a container's children are
      // switched off as well.
      c->mouseEnabled = false;
      if (auto* box = c->as<rt::Container>()) box->mouseChildren = false;
      break;
  }
}

void RoomLevel::enterView(const ViewDef& v) {
  // The order matters: set-up hides the blockers first, so the marker row applied after it has the
  // last word on those controls, and the wires are in place before the restores and the view's own
  // `then` run.
  stop();
  if (v.hub && v.setupAfterMs) {
    // After the entry's own wiring and restores have run; once per entry.
    rt::setTimeout(*v.setupAfterMs, [this] { setup(); }, life());
  } else if (v.hub) {
    setup();
  }
  viewMarker(v.label);
  // back() pops this label to find where to return.
  if (!v.parent.empty()) backStack.push(v.parent);
  for (const auto& w : v.wires)
    if (auto* c = find(w.child)) wire(*c, w.handler, eventFor(w));
  entered(v);
}

void RoomLevel::entered(const ViewDef& v) {
  // Counted so that runStep() can tell that a view was entered during its step, even when it is
  // the same view as before.
  ++entries_;
  // Restores run before this view's own flags are set, so a restore that depends on one of those
  // flags sees the value from before this entry.
  for (const auto& r : v.restores)
    if (restoreHolds(r)) applyRestore(r);
  for (const auto& f : v.sets) flags.set(f, true);
  if (v.then) v.then();
  // A view on the end frame runs its entry first, then the end.
  if (!params_.endLabel->empty() && v.label == *params_.endLabel) endSequence();
}

const ViewDef* RoomLevel::shownView() const {
  // Goes by the label on the current frame itself; a frame without one shows no view, and nullptr
  // is returned.
  const std::string label = frameLabel();
  if (label.empty()) return nullptr;
  for (const auto& v : views_)
    if (v.label == label) return &v;
  return nullptr;
}

void RoomLevel::goView(const std::string& label) {
  // Asked for during a step, the view already on screen is entered afresh without a frame jump.
  // Its restores, flags and `then` run again, but it is not wired a second time and its parent is
  // not pushed on the back stack again.
  if (inStep() && label == frameLabel())
    if (const ViewDef* v = shownView()) {
      entered(*v);
      return;
    }
  gotoAndStop(label);
}

// ---- timed steps -----------------------------------------------------------------

int RoomLevel::later(double ms, std::function<void()> step, std::weak_ptr<rt::DisplayObject> shownBy) {
  // The object is held weakly, so a pending step does not keep it alive. The pointer from
  // standing() is a temporary that lasts until runStep() returns, which keeps the raw pointer
  // valid during the call.
  return rt::setTimeout(ms, [this, step = std::move(step), shownBy = std::move(shownBy)] {
    runStep(step, standing<rt::DisplayObject>(shownBy).get());
  }, life());
}

namespace {
// Whether one of the two holds the other, or they are one.
bool related(const rt::DisplayObject* a, const rt::DisplayObject* b) {
  for (const rt::DisplayObject* p = a; p; p = p->parent())
    if (p == b) return true;
  for (const rt::DisplayObject* p = b; p; p = p->parent())
    if (p == a) return true;
  return false;
}
}  // namespace

void RoomLevel::runStep(const std::function<void()>& step, const rt::DisplayObject* shownBy) {
  // A step started inside another just runs; the outermost one compares the restores once, after
  // the whole change.
  if (inStep()) {
    step();
    return;
  }
  // Keeps the level alive should the step drop the last other reference to it.
  auto keep = self();
  const ViewDef* view = shownView();
  // If the step leads to another entry, this count differs and the pass below is skipped, because
  // that entry has run the restores itself.
  const int entry = entries_;
  // Records which restores held before the step, so that only those turned true by it are applied.
  // If a restore depends on "a3" and the step sets a3, its child changes at once; one that already
  // held is not replayed over what the player has done since.
  std::vector<bool> held;
  if (view)
    for (const auto& r : view->restores) held.push_back(restoreHolds(r));
  ++stepDepth_;
  step();
  // What the step wrote, shown by the view that stands: the restores that now hold run.
  if (view && entries_ == entry && shownView() == view)
    for (std::size_t i = 0; i < view->restores.size(); ++i) {
      const Restore& r = view->restores[i];
      if (held[i] || !restoreHolds(r)) continue;
      auto* o = find(r.child);
      // An object that is shownBy, contains it or lies inside it is left alone, so the restore
      // does not overwrite what shownBy is displaying.
      if (shownBy && o && related(o, shownBy)) continue;
      applyRestore(r);
    }
  --stepDepth_;
}

// Runs on each entry of a hub view. The shell's cover is lifted every time, while the rest is done
// once, under onceGuard. Without a host the level is still set up, just without a timer.
void RoomLevel::setup() {
  auto* shell = host();
  if (shell) shell->setOphideVisible(false);
  if (onceGuard) return;
  // The shell's counter for this level: one interval, never two, however the last attempt ended.
  if (shell) shell->startTimer(params_.levelNumber);
  dummy.reset();
  onceGuard = true;
  setControl(params_.panelBlocker, false);
  setControl(params_.blocker, false);
  bar.setup();
  for (int n = 1; n <= params_.bar.itemCount; ++n)
    if (auto* item = bar.itemClip(n)) {
      // The hover parameter must be stated but may be stated as no zoom, in which case no
      // mouse-over listener is attached.
      if (params_.hover->has_value()) wire(*item, params_.handlers.zoomIn, rt::EventType::MouseOver);
      wire(*item, params_.handlers.select);
    }
  auto closeEvent = *params_.closeOn == On::Click ? rt::EventType::Click : rt::EventType::MouseDown;
  // The close buttons share one handler, which tells the panels apart by button name. Two panels
  // with the same button name would both close the first.
  for (const auto& p : panels)
    if (auto* panel = find(p.panel))
      if (auto* c = panel->as<rt::Container>())
        if (auto* close = c->findDescendant(p.close.button)) wire(*close, "closePanel", closeEvent);
  // Comes last, so the level's own set-up finds the bar ready and the items wired.
  if (onSetup) onSetup();
}

rt::EventType RoomLevel::eventFor(const Wire& w) const {
  // An event given in the wire itself wins. Otherwise the back handler and the hotspot tables'
  // handlers follow their click-or-press parameters, and other handlers listen for the press.
  if (w.event) return *w.event;
  auto on = [](On o) { return o == On::Click ? rt::EventType::Click : rt::EventType::MouseDown; };
  if (w.handler == *params_.handlers.back) return on(params_.backOn);
  for (const auto& t : hotspotTables_)
    if (w.handler == t->handler) return on(params_.hotspotsOn);
  return rt::EventType::MouseDown;
}

const MarkerRow* RoomLevel::markerRow(const std::string& label) const {
  const MarkerRow* fallback = nullptr;
  for (const auto& r : *params_.viewMarker) {
    // A row naming the view wins wherever it stands in the table; the first row without a view
    // name is kept as the fallback for the others.
    if (r.view == label) return &r;
    if (r.view.empty() && !fallback) fallback = &r;
  }
  return fallback;
}

void RoomLevel::viewMarker(const std::string& label) {
  // Controls that the row does not list keep the visibility they had.
  if (const MarkerRow* row = markerRow(label))
    for (const auto& [control, shown] : row->controls)
      if (auto* c = find(control)) c->visible = shown;
}

bool RoomLevel::markerHides(const std::string& control) const {
  if (const MarkerRow* row = markerRow(frameLabel()))
    for (const auto& [c, shown] : row->controls)
      if (c == control) return !shown;
  // A control that no applicable row mentions counts as not hidden.
  return false;
}

void RoomLevel::back() {
  for (const auto& h : backHandovers) {
    if (!isSet(h.when) || isSet(h.picked)) continue;
    // The flag is set now, not when the delayed store runs, so a second press of the back button
    // within the delay does not hand the item over twice.
    flags.set(h.picked, true);
    int item = h.item;
    later(h.delayMs, [this, item] { store(item); });
  }
  // With nothing on the stack the level stays where it is.
  if (auto label = backStack.pop()) gotoAndStop(*label);
}

bool RoomLevel::call(std::string_view method) {
  auto it = handlers_.find(std::string(method));
  if (it == handlers_.end()) return false;
  // The method may take the level off the display tree, so a reference is held until it has
  // returned.
  auto keep = self();
  rt::Event e;
  it->second(e);
  // Reports that the method exists, not that it changed anything.
  return true;
}

void RoomLevel::dispatch(const HotspotTable& table, rt::Event& e) {
  if (!e.currentTarget) return;
  if (auto label = table.lookup(e.currentTarget->name)) gotoAndStop(*label);
}

// ---- pick-up, store, selection, use ------------------------------------------

bool RoomLevel::store(int n) {
  // A full bar or an item already held leaves the blocker as it is.
  if (!bar.store(n)) return false;
  if (params_.storeHidesBlocker) setBlockerVisible(false);
  return true;
}

void RoomLevel::pickup(rt::Event& e) {
  auto* o = e.currentTarget;
  if (!o) return;
  auto n = suffixNumber(o->name, params_.pickupStem);
  // The suffix becomes an item number, so it must lie within 1..itemCount before the bar is asked
  // about it.
  if (!n || n < 1 || *n > params_.bar.itemCount) return;
  // An item already in the bar is never stored twice.
  if (bar.holds(*n)) return;
  // A full bar refuses the pick-up (the collectable stays and nothing is recorded), unless
  // taking the item uses up one held, which frees its slot before the store.
  if (bar.full() && !pickupFreesASlot(*n)) return;
  o->visible = false;
  // Set before the clean-ups are looked at, because their `when` can name the flag of the item
  // just taken.
  flags.set(params_.pickedFamily + std::to_string(*n), true);
  for (const auto& row : cleanups) {
    if (!isSet(row.when) || isSet(row.once)) continue;
    if (!row.view.empty() && currentLabel() != row.view) continue;
    // Marked as done before its effects, so an effect that leads back here finds this row spent.
    flags.set(row.once, true);
    if (!row.hide.empty())
      if (auto* prop = find(row.hide)) prop->visible = false;
    if (row.remove) removeItem(row.remove);
    for (const auto& fx : row.effects) applyEffect(fx);
    // With a chain the first row that acts ends the loop; rows passed over by the tests above do
    // not count.
    if (params_.cleanupChain) break;
  }
  // The order decides where the new item lands. With items 4, 5, 6 on slots 1 to 3, a clean-up
  // that removes 5 and a pick-up of 9, compacting first gives 4, 6, 9; storing first fills the gap
  // and gives 4, 9, 6.
  if (params_.pickupOrder == PickupOrder::CompactThenStore) {
    compact();
    store(*n);
  } else {
    store(*n);
    compact();
  }
}

bool RoomLevel::pickupFreesASlot(int n) const {
  // The clean-up loop of the pick-up, run on paper with item n's flag as if already set.
  const std::string picked = params_.pickedFamily + std::to_string(n);
  // The tests and their order must match the loop in pickup(). If this predicted a free slot that
  // the real loop does not produce, the collectable would be hidden and its flag set, and then
  // store() would refuse it.
  for (const auto& row : cleanups) {
    if (!(row.when == picked || isSet(row.when)) || isSet(row.once)) continue;
    if (!row.view.empty() && currentLabel() != row.view) continue;
    if (row.remove && bar.holds(row.remove)) return true;
    // In a chain the first row that would act is the last one to run, so a later row that frees a
    // slot must not count.
    if (params_.cleanupChain) break;
  }
  return false;
}

void RoomLevel::mark(int n, bool on) {
  const SelectionMark& m = params_.selectionMark;
  if (on) marked_ = n;
  else if (marked_ == n) marked_ = 0;
  auto* item = bar.itemClip(n);
  if (m.kind == SelectionMark::Kind::Alpha) {
    if (item) item->alpha = on ? m.alpha : 1;
    return;
  }
  std::vector<rt::DisplayObject*> marked{item};
  // The slot lights up only while the item is in the bar, since blockid keeps the last slot even
  // after the item has gone.
  if (m.onSlot && bar.holds(n)) marked.push_back(bar.slotClip(bar.item(n).blockid));
  for (auto* o : marked) {
    if (!o) continue;
    // Removing the glow before adding it keeps a second marking from stacking two, and other
    // filters on the object stay.
    std::erase(o->filters, m.glow);
    if (on) o->filters.push_back(m.glow);
  }
}

void RoomLevel::clearSelection() {
  dummy.reset();
  marked_ = 0;
  const SelectionMark& m = params_.selectionMark;
  for (int n = 1; n <= params_.bar.itemCount; ++n) {
    if (auto* item = bar.itemClip(n)) {
      if (m.kind == SelectionMark::Kind::Alpha) item->alpha = 1;
      else std::erase(item->filters, m.glow);
    }
    if (m.kind == SelectionMark::Kind::Glow)
      if (auto* slot = bar.slotClip(n)) std::erase(slot->filters, m.glow);
  }
}

void RoomLevel::compact() {
  bar.compact();
  const SelectionMark& m = params_.selectionMark;
  // An alpha or a glow on the item travels with the item's clip; only a glow on the slot has to
  // follow by hand. If the marked item stood on slot 3 and the gap at 2 closes, the glow moves
  // from slot 3 to slot 2.
  if (m.kind != SelectionMark::Kind::Glow || !m.onSlot || !marked_) return;
  // The items behind a gap moved down a slot: the slot mark goes where the marked item stands.
  for (int k = 1; k <= params_.bar.itemCount; ++k)
    if (auto* slot = bar.slotClip(k)) std::erase(slot->filters, m.glow);
  if (bar.holds(marked_))
    if (auto* slot = bar.slotClip(bar.item(marked_).blockid)) slot->filters.push_back(m.glow);
}

void RoomLevel::endUse() {
  // clearSelection() also takes the highlight away, whereas dummy.reset() lets the item go and
  // leaves its mark. With other settings the item stays held.
  if (*params_.afterUse == AfterUse::AlwaysCleared) clearSelection();
  else if (*params_.afterUse == AfterUse::ClearedWhenApplied) dummy.reset();
}

void RoomLevel::select(rt::Event& e) {
  auto* o = e.currentTarget;
  if (!o) return;
  auto n = suffixNumber(o->name, params_.bar.itemStem);
  if (!n) return;
  // Every mark goes, not only the held item's: a use may have let the item go and left its mark.
  clearSelection();
  mark(*n, true);
  dummy = *n;
  // Sets one match flag per rule item: with ruleItems {0, 7, 3}, selecting item 3 clears flag 1
  // and sets flag 2. Clearing the selection does not reset these flags, so use() tests `dummy`
  // before it reads them.
  if (!params_.ruleMatchFamily->empty())
    for (std::size_t m = 1; m < ruleItems.size(); ++m)
      flags.set(*params_.ruleMatchFamily + std::to_string(m), *n == ruleItems[m]);
  // panelItems counts from 1 and panels from 0, so item k belongs to panels[k - 1]. While a panel
  // is open, selecting an item does not open another.
  for (std::size_t k = 1; k < panelItems.size(); ++k)
    if (*n == panelItems[k] && !panelOpen) {
      const auto& when = panels[k - 1].opensWhen;
      // A panel whose condition is not met leaves the item simply selected.
      if (!when.empty() && !isSet(when)) break;
      openPanel(static_cast<int>(k));
      // The item is let go; its mark stays until the panel is closed.
      if (!*params_.panelKeepsSelection) dummy.reset();
      break;
    }
}

void RoomLevel::applyEffect(const Effect& fx) {
  // For a call the path is a method name, not a child, so it must be handled before the lookup
  // below.
  if (fx.kind == Effect::Kind::Call) {
    call(fx.path);
    return;
  }
  auto* o = find(fx.path);
  if (!o) return;
  switch (fx.kind) {
    case Effect::Kind::Hide: o->visible = false; break;
    case Effect::Kind::Show: o->visible = true; break;
    case Effect::Kind::Stop:
      if (auto* c = o->as<rt::Clip>()) c->gotoAndStop(fx.frame);
      break;
    case Effect::Kind::Play:
      if (auto* c = o->as<rt::Clip>()) c->gotoAndPlay(fx.frame);
      break;
    case Effect::Kind::Next:
      if (auto* c = o->as<rt::Clip>()) c->gotoAndStop(c->currentFrame() + 1);
      break;
    // Dealt with at the top; the case keeps the switch complete.
    case Effect::Kind::Call: break;
  }
}

void RoomLevel::use(rt::Event& e) {
  auto* target = e.currentTarget;
  if (!dummy || !target) return;
  std::string targetName = target->name;
  // Rules are tried in table order, and the first that passes the tests below acts and ends the
  // use, so a more specific rule has to stand before a general one.
  for (const auto& r : rules) {
    if (params_.ruleMatchFamily->empty()) {
      // No match flags: the rule's item is compared with the held one.
      if (r.m < 1 || static_cast<std::size_t>(r.m) >= ruleItems.size() || ruleItems[static_cast<std::size_t>(r.m)] != *dummy) continue;
    } else if (!isSet(params_.ruleMatchFamily + std::to_string(r.m))) {
      continue;
    }
    if (!r.view.empty() && currentLabel() != r.view) continue;
    if (targetName != r.target) continue;
    if (r.noPanelGuard && panelBlocked()) continue;
    if (!r.guard.empty() && !isSet(r.guard)) continue;
    if (!r.once.empty() && isSet(r.once)) continue;
    auto keep = self();
    // Both flags are written before the effects, so a method called by an effect already sees this
    // rule as done.
    if (!r.once.empty()) flags.set(r.once, true);
    flags.set(params_.ruleDoneFamily + std::to_string(r.m), true);
    if (!r.keepItem && r.m >= 1 && static_cast<std::size_t>(r.m) < ruleItems.size())
      removeItem(ruleItems[static_cast<std::size_t>(r.m)]);
    for (const auto& fx : r.effects) applyEffect(fx);
    if (r.blocks) setBlockerVisible(true);
    if (r.interstitial)
      if (auto* h = host()) h->interAdFun();
    // Closes the gap left by the item, after the effects, so that gaps left by methods they call
    // are dealt with too.
    compact();
    endUse();
    return;
  }
  // No rule fits: the item stays held, unless every attempt ends the selection.
  if (*params_.afterUse == AfterUse::AlwaysCleared) clearSelection();
}

// ---- hover zoom --------------------------------------------------------------

void RoomLevel::hoverIn(rt::Event& e) {
  auto* o = e.currentTarget;
  if (!o) return;
  const auto& zoom = *params_.hover;
  if (!zoom) return;
  rt::tween(*o, zoom->inSeconds, {.scaleX = zoom->scale, .scaleY = zoom->scale});
  // The mouse-out listener exists only while the item is zoomed; hoverOut() takes it off again.
  wire(*o, params_.handlers.zoomOut, rt::EventType::MouseOut);
}

void RoomLevel::hoverOut(rt::Event& e) {
  // The item the pointer left goes back, whichever was entered last.
  auto* o = e.currentTarget;
  if (!o) return;
  const auto& zoom = *params_.hover;
  if (!zoom) return;
  rt::tween(*o, zoom->outSeconds, {.scaleX = 1.0, .scaleY = 1.0});
  unwire(*o, params_.handlers.zoomOut, rt::EventType::MouseOut);
}

// ---- panels --------------------------------------------------------------------

namespace {
void moveTo(rt::DisplayObject& o, rt::Point p, double seconds) {
  // Without a duration the object is placed at once instead of being tweened.
  if (seconds <= 0) {
    o.x = p.x;
    o.y = p.y;
  } else {
    rt::tween(o, seconds, {.x = p.x, .y = p.y});
  }
}
}  // namespace

void RoomLevel::openPanel(int k) {
  // k counts from 1, as in panelItems.
  if (k < 1 || static_cast<std::size_t>(k) > panels.size()) return;
  const auto& p = panels[static_cast<std::size_t>(k - 1)];
  if (auto* h = host()) h->setOphideVisible(true);
  panelOpen = true;
  if (!p.sideFlag.empty()) flags.set(p.sideFlag, true);
  // Hides the item's picture while its panel is open, but the item keeps its slot; closePanel()
  // shows it again.
  if (auto* item = bar.itemClip(panelItems[static_cast<std::size_t>(k)])) item->visible = false;
  setControl(params_.panelBlocker, true);
  // A panel's own position takes precedence over the level's common one.
  if (auto* panel = find(p.panel)) moveTo(*panel, p.openAt.value_or(*params_.openPos), params_.panelSlideSeconds);
}

void RoomLevel::closePanel(rt::Event& e) {
  if (!e.currentTarget) return;
  for (std::size_t i = 0; i < panels.size(); ++i) {
    const auto& p = panels[i];
    if (p.close.button != e.currentTarget->name) continue;
    auto* panel = find(p.panel);
    if (!panel) return;
    if (auto* h = host()) h->setOphideVisible(false);
    panelOpen = false;
    const int n = panelItems[i + 1];
    auto* item = bar.itemClip(n);
    // The item is used up on closing only if the panel lists conditions, all of them hold and
    // removeOnce is still clear. With {"a1", "a2"}, a1 alone is not enough.
    bool removeNow = !p.close.removeWhen.empty() && !isSet(p.close.removeOnce);
    for (const auto& f : p.close.removeWhen) removeNow = removeNow && isSet(f);
    // An item is shown again exactly while it is in the bar: one that its panel's content, a
    // callback or a pick-up used up stays hidden, and none that holds a slot is hidden.
    if (item && bar.holds(n) && !removeNow) {
      item->visible = true;
      item->scaleX = item->scaleY = 1;
      item->alpha = 1;
    }
    // Carries the state reached in the panel over to the item's picture in the bar, when the panel
    // supplies a frame for it.
    if (p.close.pictureSync && item)
      if (auto* c = panel->as<rt::Container>())
        if (auto frame = p.close.pictureSync(*c))
          if (auto* pic = item->as<rt::Clip>()) pic->gotoAndStop(*frame);
    if (removeNow) {
      if (!p.close.removeOnce.empty()) flags.set(p.close.removeOnce, true);
      removeItem(n);
      compact();
    }
    moveTo(*panel, p.parkAt.value_or(*params_.closedPos), params_.panelSlideSeconds);
    setControl(params_.panelBlocker, false);
    // select() left the mark on when it let the item go, so it is taken off here.
    if (!*params_.panelKeepsSelection) clearSelection();
    return;
  }
}

// ---- the end -------------------------------------------------------------------

void RoomLevel::endSequence() {
  stop();
  if (params_.hideBackAtEnd) setBackVisible(false);
  auto* h = host();
  // Stopping and hiding the back button repeat on each entry of the end view, but score, save and
  // handover happen once. Without a host ended_ stays clear, so a later entry can still finish the
  // level.
  if (!h || ended_) return;
  ended_ = true;
  // Each level states whether the record is saved before or after its score is computed.
  if (params_.endOrder == EndOrder::SaveThenScore) {
    h->incFunc();
    h->scoreFunc(params_.levelNumber);
  } else {
    h->scoreFunc(params_.levelNumber);
    h->incFunc();
  }
  if (params_.hideOptionsAtEnd) h->setOptionsVisible(false);
  handover();
}

void RoomLevel::handover() {
  // Bound to the level: a level taken off the stage never moves the shell.
  rt::setTimeout(params_.handoverMs, [this] {
    // The level may still be alive but detached from the stage when the delay is over.
    if (!onStage()) return;
    if (auto* h = host()) h->gotoEscapePage();
  }, life());
}

RoomLevel* runningLevel(rt::Stage& stage) {
  for (const auto& c : stage.children())
    if (auto* h = dynamic_cast<LevelHost*>(c.get()))
      if (auto* l = h->bgClip()) return dynamic_cast<RoomLevel*>(l);
  return nullptr;
}

std::optional<std::string> runningView(rt::Stage& stage) {
  // nullopt means that no room level is running.
  if (auto* level = runningLevel(stage)) return level->currentLabel();
  return std::nullopt;
}

std::optional<bool> runningFlag(rt::Stage& stage, std::string_view flagName) {
  if (auto* level = runningLevel(stage)) return level->flag(flagName);
  return std::nullopt;
}

}  // namespace room
