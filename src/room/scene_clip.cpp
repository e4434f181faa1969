/*
 * Runs clips from tables: a row lists actions for each frame, and arriving on a frame carries them
 * out in their listed order. Some act on the clip, its children or its holder, the others go
 * through the level. A press on a wired child is looked up again in the actions of the frame then
 * shown, and leads to another frame, a view or a frame of the holder. A timed step moves the clip
 * on by one frame; when the clip no longer stands, the frames that follow are walked for their
 * level writes alone.
 */
#include "room/scene_clip.h"

namespace room {

SceneClip::SceneClip(std::shared_ptr<const ClipRow> row) : row_(std::move(row)) {
  for (const auto& [frame, actions] : row_->frames) {
    int f = frame;
    addFrameScript(f, [this, f] { arrive(f); });
  }
}

// A plain name is tried as a direct child first; a path with a slash, or a name not found that
// way, goes to findPath. Null when neither finds it, so callers test the result.
rt::DisplayObject* SceneClip::part(std::string_view path) {
  if (path.find('/') == std::string_view::npos)
    if (auto* c = getChildByName(path)) return c;
  return findPath(path);
}

namespace {
// An empty guard holds, so rows without a condition need no special case.
bool holds(RoomLevel& l, const std::string& flag) { return flag.empty() || l.isSet(flag); }

// What a frame does to the level alone.
void levelWrites(RoomLevel& l, const std::vector<FrameAction>& actions) {
  for (const auto& a : actions) {
    switch (a.kind) {
      case FrameAction::Kind::SetFlag: l.flags.set(a.a, true); break;
      case FrameAction::Kind::Back: l.setBackVisible(a.n != 0); break;
      case FrameAction::Kind::Blocker: l.setBlockerVisible(a.n != 0); break;
      case FrameAction::Kind::Call: l.call(a.a); break;
      case FrameAction::Kind::CallShell: callShell(l, a.a); break;
      case FrameAction::Kind::Control: l.setControl(a.a, a.n != 0); break;
      case FrameAction::Kind::Options:
        if (auto* h = l.host()) h->setOptionsVisible(a.n != 0);
        break;
      case FrameAction::Kind::ViewAfter: {
        // A step that ran on without its clip still changes the view.
        RoomLevel* level = &l;
        // Copied, because the step runs after this call has returned and must not refer into the
        // row.
        std::string label = a.a;
        l.later(a.ms, [level, label] { level->goView(label); });
        break;
      }
      // Actions on the clip or its children have nothing to act on here; GoView and LevelChildTo
      // are passed over too. Step is handled by finishStepsWithoutClip.
      default: break;
    }
  }
}

const std::vector<FrameAction>* actionsOf(const ClipRow& row, int frame) {
  auto it = row.frames.find(frame);
  return it == row.frames.end() ? nullptr : &it->second;
}
}  // namespace

bool isShellCall(std::string_view member) {
  return member == "interAdFun" || member == "incFunc" || member == "scoreFunc" || member == "tweeningFunc";
}

// False only for a name that isShellCall does not list; a listed one counts as handled even when
// the level has no host.
bool callShell(RoomLevel& level, std::string_view member) {
  if (!isShellCall(member)) return false;
  // Answered by the level itself, so it comes before the host is asked for.
  if (member == "tweeningFunc") {
    level.handover();
    return true;
  }
  auto* h = level.host();
  if (!h) return true;
  if (member == "interAdFun") h->interAdFun();
  else if (member == "incFunc") h->incFunc();
  else h->scoreFunc(level.params().levelNumber);
  return true;
}

// Does the frame's level writes, then schedules the next frame for a Step in it. With a Step on
// frames 4 and 5 and none on 6, a call for 4 writes 4, 5 and 6 and ends there. A frame without
// actions ends the chain as well.
void finishStepsWithoutClip(RoomLevel& level, std::shared_ptr<const ClipRow> row, int frame) {
  const auto* actions = actionsOf(*row, frame);
  if (!actions) return;
  levelWrites(level, *actions);
  for (const auto& a : *actions)
    if (a.kind == FrameAction::Kind::Step) {
      RoomLevel* l = &level;
      level.later(a.ms, [l, row, next = frame + 1] { finishStepsWithoutClip(*l, row, next); });
    }
}

void SceneClip::arrive(int frame) {
  RoomLevel* l = level();
  const auto* actions = actionsOf(*row_, frame);
  if (!actions) return;
  // An action can move the holder or the level to another frame and drop this clip; this reference
  // keeps the object alive until the loop has seen destroyed().
  auto keep = self();
  for (const auto& a : *actions) {
    if (destroyed()) return;
    switch (a.kind) {
      case FrameAction::Kind::Stop: stop(); break;
      case FrameAction::Kind::PassThrough:
        mouseEnabled = false;
        mouseChildren = false;
        break;
      case FrameAction::Kind::HolderTo:
        if (auto* holder = dynamic_cast<rt::Clip*>(parent())) holder->gotoAndStop(a.n);
        break;
      case FrameAction::Kind::Hotspot:
        if (auto* c = part(a.a)) {
          c->on(rt::EventType::MouseDown, this, &SceneClip::hotspotPressed);
          c->buttonMode = true;
        }
        break;
      case FrameAction::Kind::ViewLink:
        if (auto* c = part(a.a)) {
          c->on(rt::EventType::MouseDown, this, &SceneClip::linkPressed);
          c->buttonMode = true;
        }
        break;
      case FrameAction::Kind::ParentLink:
        if (auto* c = part(a.a)) {
          c->on(rt::EventType::MouseDown, this, &SceneClip::parentLinkPressed);
          c->buttonMode = true;
        }
        break;
      case FrameAction::Kind::SiblingTo:
        if (auto* holder = dynamic_cast<rt::Container*>(parent()))
          if (auto* sib = holder->getChildByName(a.a)) {
            // Frame numbers start at 1, which leaves 0 free to mean hide.
            if (a.n == 0) sib->visible = false;
            else if (auto* clip = sib->as<rt::Clip>()) clip->gotoAndStop(a.n);
          }
        break;
      case FrameAction::Kind::FrameIf:
        if (l && l->isSet(a.b))
          if (auto* c = part(a.a))
            if (auto* clip = c->as<rt::Clip>()) clip->gotoAndStop(a.n);
        break;
      case FrameAction::Kind::Step: {
        // Held weakly, so a pending step does not keep a discarded clip alive.
        std::weak_ptr<rt::DisplayObject> me = weak();
        auto row = row_;
        int next = frame + 1;
        if (!l) break;
        l->later(a.ms, [l, me, row, next] {
          // From frame 3 a clip still on stage goes to 4, and arriving there runs its actions;
          // otherwise 4 is done without it, so that its flags are still set.
          if (auto clip = standing(me)) clip->gotoAndStop(next);
          else finishStepsWithoutClip(*l, row, next);
        }, me);
        break;
      }
      default:
        // The actions from here on all need a level; a clip outside one skips them.
        if (!l) break;
        switch (a.kind) {
          case FrameAction::Kind::SetFlag: l->flags.set(a.a, true); break;
          case FrameAction::Kind::Back: l->setBackVisible(a.n != 0); break;
          case FrameAction::Kind::Blocker: l->setBlockerVisible(a.n != 0); break;
          case FrameAction::Kind::Call: l->call(a.a); break;
          case FrameAction::Kind::CallShell: callShell(*l, a.a); break;
          case FrameAction::Kind::Control: l->setControl(a.a, a.n != 0); break;
          case FrameAction::Kind::Options:
            if (auto* h = l->host()) h->setOptionsVisible(a.n != 0);
            break;
          case FrameAction::Kind::GoView: l->goView(a.b); break;
          case FrameAction::Kind::LevelChildTo:
            if (auto* c = l->find(a.a)) {
              if (a.n == 0) c->visible = false;
              else if (auto* clip = c->as<rt::Clip>()) clip->gotoAndStop(a.n);
            }
            break;
          case FrameAction::Kind::OfferView:
            if (auto* c = l->find(a.a)) {
              l->wire(*c, l->params().handlers.pickup);
              // The number at the end of the name picks the flag: with stem "item" and family
              // "got", "item3" is hidden once "got3" holds. A name without a number stays visible.
              auto n = suffixNumber(c->name, l->params().pickupStem);
              if (n && l->isSet(l->params().pickedFamily + std::to_string(*n))) {
                c->visible = false;
                if (!a.b.empty())
                  if (auto* pic = part(a.b)) pic->visible = false;
              }
            }
            break;
          case FrameAction::Kind::Offer:
            if (auto* c = part(a.a)) {
              l->wire(*c, l->params().handlers.pickup);
              auto n = suffixNumber(c->name, l->params().pickupStem);
              if (n && l->isSet(l->params().pickedFamily + std::to_string(*n))) c->visible = false;
            }
            break;
          case FrameAction::Kind::Target:
            if (auto* c = part(a.a)) l->wire(*c, l->params().handlers.use);
            break;
          case FrameAction::Kind::OfferTo:
            if (auto* c = part(a.a)) {
              // Handler and flag are named by the row itself, so the child's name needs no number.
              l->wire(*c, a.b);
              if (l->isSet(a.c)) c->visible = false;
            }
            break;
          case FrameAction::Kind::ViewAfter: {
            std::string label = a.a;
            if (a.n == 1) {
              // Only while this clip still stands, on this frame.
              std::weak_ptr<rt::DisplayObject> me = weak();
              l->later(a.ms, [l, me, label, frame] {
                auto clip = std::dynamic_pointer_cast<rt::Clip>(me.lock());
                if (clip && !clip->destroyed() && clip->currentFrame() == frame) l->goView(label);
              }, me);
            } else {
              // The view changes even when this clip's view was left meanwhile.
              l->later(a.ms, [l, label] { l->goView(label); });
            }
            break;
          }
          case FrameAction::Kind::HideIf:
            // Tested on arrival only: a flag set later hides nothing until the frame is entered
            // again.
            if (l->isSet(a.b))
              if (auto* c = part(a.a)) c->visible = false;
            break;
          default: break;
        }
    }
  }
}

void SceneClip::hotspotPressed(rt::Event& e) {
  if (!e.currentTarget) return;
  // Read at press time: a listener wired on an earlier frame does nothing unless the current frame
  // lists that child too.
  const auto* actions = actionsOf(*row_, currentFrame());
  if (!actions) return;
  for (const auto& a : *actions)
    if (a.kind == FrameAction::Kind::Hotspot && a.a == e.currentTarget->name) {
      RoomLevel* l = level();
      // A guard that fails, or cannot be tested for want of a level, ends the press; a later row
      // for the same child is not tried.
      if (!a.b.empty() && !(l && holds(*l, a.b))) return;
      // Set before the jump, so that conditions on the target frame already see it.
      if (!a.c.empty() && l) l->flags.set(a.c, true);
      gotoAndStop(a.n);
      return;
    }
}

void SceneClip::linkPressed(rt::Event& e) {
  if (!e.currentTarget) return;
  const auto* actions = actionsOf(*row_, currentFrame());
  if (!actions) return;
  RoomLevel* l = level();
  if (!l) return;
  for (const auto& a : *actions)
    if (a.kind == FrameAction::Kind::ViewLink && a.a == e.currentTarget->name) {
      if (!holds(*l, a.c)) return;
      l->goView(a.b);
      return;
    }
}

void SceneClip::parentLinkPressed(rt::Event& e) {
  if (!e.currentTarget) return;
  const auto* actions = actionsOf(*row_, currentFrame());
  auto* holder = dynamic_cast<rt::Clip*>(parent());
  if (!actions || !holder) return;
  RoomLevel* l = level();
  for (const auto& a : *actions)
    if (a.kind == FrameAction::Kind::ParentLink && a.a == e.currentTarget->name) {
      if (!a.c.empty() && !(l && l->isSet(a.c))) return;
      // Goes by the text in b, whereas HolderTo sends the holder to the number in n.
      holder->gotoAndStop(a.b);
      return;
    }
}

void registerClipRows(rt::ClassRegistry& classes, const std::vector<ClipRow>& rows) {
  for (const auto& r : rows) {
    // One copy for each class, shared by its clips and their pending steps, so the caller's vector
    // need not outlive this call.
    auto row = std::make_shared<const ClipRow>(r);
    classes.add(r.className, [row] { return std::make_shared<SceneClip>(row); });
  }
}

// A clip that stops on every frame and does nothing else: 3 gives entries for frames 1, 2 and 3,
// and 0 gives none.
ClipRow stillRow(std::string className, int frames) {
  ClipRow r{std::move(className), {}};
  for (int f = 1; f <= frames; ++f) r.frames[f] = {act::stop()};
  return r;
}

}  // namespace room
