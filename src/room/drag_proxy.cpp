/*
 * Carries an item from the bar to its target by way of a proxy clip, one drag at a time for all
 * rows. The constructor registers each row's handlers by name, and wireStarts() then ties the
 * start handlers to the item clips. start() swaps the item for the proxy; moved() and released()
 * ask step() for a verdict, and the drag ends through succeed() and finish(), or through cancel().
 * active_ holds the dragged item's number and proxy_ a weak reference to the clip; both stay set
 * until one of those endings clears them.
 */
#include "room/drag_proxy.h"

#include <algorithm>
#include <set>

namespace room {

DragProxy::DragProxy(RoomLevel& level, std::vector<DragMember> members)
    : level_(level), members_(std::move(members)), rubs_(members_.size()) {
  level_.resolveAlso([this] { return misses(); });
  for (std::size_t i = 0; i < members_.size(); ++i) {
    const auto& m = members_[i];
    // The handlers capture this object and a row index, so the object must outlive their use and
    // members_ must keep its order after construction.
    level_.handle(m.start, [this, i](rt::Event& e) { start(i, e); });
    level_.handle(m.move, [this, i](rt::Event&) { moved(i); });
    level_.handle(m.release, [this, i](rt::Event&) { released(i); });
  }
}

void DragProxy::wireStarts() {
  const std::string& select = level_.params().handlers.select;
  for (const auto& m : members_) {
    auto* item = level_.bar.itemClip(m.item);
    if (!item) continue;
    // The start runs first, then the selection.
    level_.unwire(*item, select, rt::EventType::MouseDown);
    level_.wire(*item, m.start);
    // The selection was unwired above, so a row that is not selectable ends up with the drag
    // alone.
    if (m.selectable) level_.wire(*item, select);
  }
}

bool DragProxy::placedOnLevel(const std::string& name) const {
  const auto& placed = level_.symbol()->children;
  return std::any_of(placed.begin(), placed.end(), [&](const rt::Placement& p) { return p.name == name; });
}

std::vector<std::string> DragProxy::misses() const {
  std::vector<std::string> out;
  std::set<std::string> names;
  auto flag = [&](const DragMember& m, const std::string& f, const char* what) {
    // A start flag may be negated ("!f": the drag starts while f does not hold).
    const std::string bare = !f.empty() && f.front() == '!' ? f.substr(1) : f;
    if (!bare.empty() && !level_.flags.get(bare)) out.push_back("drag of item " + std::to_string(m.item) + ": no " + what + " flag " + bare);
  };
  for (const auto& m : members_) {
    if (m.item < 1 || m.item > level_.params().bar.itemCount)
      out.push_back("drag of item " + std::to_string(m.item) + ": no such item");
    flag(m, m.startFlag, "start");
    flag(m, m.once, "one-shot");
    // One set serves all rows and all three roles, so a move name reused as another row's release
    // is reported too.
    for (const auto* n : {&m.start, &m.move, &m.release})
      if (n->empty() || !names.insert(*n).second)
        out.push_back("drag of item " + std::to_string(m.item) + ": handler name \"" + *n + "\" empty or used twice");
    if (m.proxy.empty()) out.push_back("drag of item " + std::to_string(m.item) + ": no proxy");
    else if (level_.symbol() && !placedOnLevel(m.proxy))
      out.push_back("drag of item " + std::to_string(m.item) + ": the proxy " + m.proxy + " is no child of the level");
    if (m.targets.empty() && !m.rub && !m.custom)
      out.push_back("drag of item " + std::to_string(m.item) + ": no target");
    if (level_.symbol())
      for (const auto& v : m.views)
        if (!level_.frameOf(v)) out.push_back("drag of item " + std::to_string(m.item) + ": no view " + v);
  }
  return out;
}

RubProgress& DragProxy::rub(int item) {
  for (std::size_t i = 0; i < members_.size(); ++i)
    if (members_[i].item == item && members_[i].rub) return rubs_[i];
  // Reset on every such call, so what a caller wrote into this shared spare record does not show
  // in the next lookup.
  none_ = {};
  return none_;
}

rt::DisplayObject* DragProxy::proxyOf(const DragMember&) const { return proxy_.lock().get(); }

rt::DisplayObject* DragProxy::tested(const DragMember& m) const {
  auto* proxy = proxyOf(m);
  // The weak reference may still lock for a clip that is already destroyed, hence the second test.
  // step() takes a null result as no contact.
  if (!proxy || proxy->destroyed()) return nullptr;
  if (m.part.empty()) return proxy;
  auto* c = proxy->as<rt::Container>();
  return c ? c->findPath(m.part) : nullptr;
}

bool DragProxy::overlapsTarget(const DragMember& m, rt::DisplayObject& part) const {
  // A target that is not visible on the stage cannot be hit, even with the proxy right over it.
  for (const auto& t : m.targets)
    if (auto* target = level_.find(t); target && target->visibleOnStage() && target->hitTestObject(part)) return true;
  return false;
}

void DragProxy::listen(std::size_t i, bool on) {
  const auto& m = members_[i];
  auto* stage = level_.stage();
  auto proxy = proxy_.lock();
  if (on) {
    if (proxy) level_.wire(*proxy, m.move, rt::EventType::MouseMove);
    // The release is heard on the stage, not on the proxy, so lifting the pointer away from the
    // clip still ends the drag.
    if (stage) level_.wire(*stage, m.release, rt::EventType::MouseUp);
  } else {
    if (proxy) level_.unwire(*proxy, m.move, rt::EventType::MouseMove);
    if (stage) level_.unwire(*stage, m.release, rt::EventType::MouseUp);
  }
}

void DragProxy::start(std::size_t i, rt::Event&) {
  const auto& m = members_[i];
  if (active_) return;  // one pointer drags one clip
  if (!m.views.empty() && std::find(m.views.begin(), m.views.end(), level_.currentLabel()) == m.views.end()) return;
  if (!m.startFlag.empty() && !level_.isSet(m.startFlag)) return;
  if (!level_.bar.holds(m.item)) return;
  auto* proxy = level_.find(m.proxy);
  auto* item = level_.bar.itemClip(m.item);
  // The last refusal; nothing has been changed up to here, so a refused press leaves the item
  // showing in its slot.
  if (!proxy || !item) return;
  item->visible = false;
  proxy->visible = true;
  // Drawn above everything it passes over, the bar and the panels included, from the press on.
  if (proxy->parent() == &level_) level_.setChildIndex(*proxy, level_.numChildren() - 1);
  proxy->startDrag(true);
  proxy_ = proxy->weak();
  active_ = m.item;
  listen(i, true);
}

DragStep DragProxy::step(std::size_t i) {
  const auto& m = members_[i];
  auto* part = tested(m);
  if (!part) return DragStep::Continue;
  if (m.custom) return m.custom(level_, *part);
  if (m.rub) {
    // With passes = 2, zone 1 sets count to 1, then zone 2 sets it back to 0 and count1 to 1; the
    // next such round brings count1 to 2 and succeeds. Touching zone 2 first changes nothing.
    auto& p = rubs_[i];
    auto* z1 = level_.find(m.rub->zone1);
    auto* z2 = level_.find(m.rub->zone2);
    // Both tests in this order within one move: a move over both zones makes a whole pass.
    if (z1 && p.count == 0 && z1->hitTestObject(*part)) p.count = 1;
    if (z2 && p.count == 1 && z2->hitTestObject(*part)) {
      p.count = 0;
      p.count1 += 1;
      if (p.count1 >= m.rub->passes) return DragStep::Succeed;
    }
    return DragStep::Continue;
  }
  // Reached only by the plain overlap form. A custom test or a rub has returned by now, so the
  // once-flag does not hold those back.
  if (!m.once.empty() && level_.isSet(m.once)) return DragStep::Continue;
  return overlapsTarget(m, *part) ? DragStep::Succeed : DragStep::Continue;
}

void DragProxy::moved(std::size_t i) {
  if (active_ != members_[i].item || members_[i].test != DragTest::OnMove) return;
  switch (step(i)) {
    case DragStep::Succeed: succeed(i); break;
    case DragStep::Cancel: cancel(i); break;
    case DragStep::Continue: break;
  }
}

void DragProxy::released(std::size_t i) {
  if (active_ != members_[i].item) return;
  // No pointer is left to go on with, so Continue ends in cancel() just as Cancel does. A row
  // tested on moves is cancelled by any release that gets here.
  if (members_[i].test == DragTest::OnRelease && step(i) == DragStep::Succeed) {
    succeed(i);
    return;
  }
  cancel(i);
}

void DragProxy::succeed(std::size_t i) {
  const auto& m = members_[i];
  // Keeps the level alive until this call returns, since the effects run from here when there is
  // no delay.
  auto keep = level_.self();
  // Done before any delay, so a release during the wait finds no handler and cannot cancel a drag
  // that has already succeeded.
  listen(i, false);
  // Set at the overlap, not with the effects, so during a delay the level already sees the flag.
  if (!m.once.empty()) level_.flags.set(m.once, true);
  if (m.successDelayMs > 0) {
    // The item goes at once; the proxy follows the pointer until the effects run, drawn on top
    // while what it passes over takes the presses.
    passPointerThrough(true);
    if (m.after == AfterDrag::Remove) {
      level_.removeItem(m.item);
      level_.compact();
    }
    // active_ stays set through the wait, so start() refuses every other drag until finish() runs.
    rt::setTimeout(m.successDelayMs, [this, i] { finish(i); }, level_.life());
    return;
  }
  finish(i);
}

void DragProxy::passPointerThrough(bool on) {
  auto proxy = proxy_.lock();
  auto* c = proxy ? proxy->as<rt::Container>() : nullptr;
  if (!c) return;
  if (on) {
    // The clip's own settings are stored before being overwritten, so a clip that had
    // mouseChildren off gets it back off.
    takes_ = {c->mouseEnabled, c->mouseChildren};
    c->mouseEnabled = c->mouseChildren = false;
  } else if (takes_) {
    c->mouseEnabled = takes_->first;
    c->mouseChildren = takes_->second;
    takes_.reset();
  }
}

void DragProxy::finish(std::size_t i) {
  const auto& m = members_[i];
  // After a success without delay takes_ is empty and this does nothing.
  passPointerThrough(false);
  if (auto proxy = proxy_.lock()) {
    proxy->stopDrag();
    proxy->visible = false;
  }
  proxy_.reset();
  // The drag state is cleared before the effects, so a level asking dragging() from one of them
  // gets 0.
  active_ = 0;
  for (const auto& fx : m.effects) level_.applyEffect(fx);
  switch (m.after) {
    case AfterDrag::Remove:
      // After a delayed success the item is already gone from the bar; the test avoids a second
      // removal.
      if (level_.bar.holds(m.item)) {
        level_.removeItem(m.item);
        level_.compact();
      }
      break;
    // start() made the item clip invisible, and leaving it so is all this case needs.
    case AfterDrag::HideKeepSlot: break;
    case AfterDrag::ShowAgain:
      if (auto* item = level_.bar.itemClip(m.item)) item->visible = true;
      break;
  }
  if (m.interstitial)
    if (auto* h = level_.host()) h->interAdFun();
}

void DragProxy::cancel(std::size_t i) {
  const auto& m = members_[i];
  listen(i, false);
  if (auto proxy = proxy_.lock()) {
    proxy->stopDrag();
    proxy->visible = false;
  }
  proxy_.reset();
  active_ = 0;
  // An item that left the bar during the drag is not shown again.
  if (level_.bar.holds(m.item))
    if (auto* item = level_.bar.itemClip(m.item)) {
      item->visible = true;
      if (m.shownAlpha) item->alpha = *m.shownAlpha;
    }
}

}  // namespace room
