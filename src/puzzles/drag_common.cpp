#include "puzzles/drag_common.h"

#include <iostream>

namespace puzzles {

bool holds(rt::DisplayObject& puzzle, const std::string& condition) {
  if (condition.empty()) return true;
  auto* room = room::RoomLevel::of(puzzle);
  return room && room->isSet(condition);
}

void runSteps(rt::Clip& puzzle, std::shared_ptr<const Steps> steps, std::size_t from) {
  auto keep = puzzle.self();
  for (std::size_t i = from; i < steps->size(); ++i) {
    if (puzzle.destroyed()) return;
    const Step& s = (*steps)[i];
    auto* room = room::RoomLevel::of(puzzle);
    switch (s.kind) {
      case Step::Kind::Wait: {
        std::weak_ptr<rt::DisplayObject> me = puzzle.weak();
        rt::setTimeout(s.ms, [me, steps, next = i + 1] {
          if (auto p = std::dynamic_pointer_cast<rt::Clip>(me.lock()); p && !p->destroyed()) runSteps(*p, steps, next);
        }, puzzle.life());
        return;
      }
      case Step::Kind::OwnFrame: puzzle.gotoAndStop(s.n); break;
      case Step::Kind::Ad:
        if (room)
          if (auto* h = room->host()) h->interAdFun();
        break;
      case Step::Kind::Set:
        if (room) room->flags.set(s.a, true);
        break;
      case Step::Kind::Call:
        if (room) room->call(s.a);
        break;
      case Step::Kind::View:
        if (room) room->goView(s.a);
        break;
      case Step::Kind::ClipTo:
        if (room)
          if (auto* c = dynamic_cast<rt::Clip*>(room->find(s.a))) c->gotoAndStop(s.n);
        break;
    }
  }
}

rt::DisplayObject* Parts::get(const std::string& name) {
  rt::DisplayObject* o = owner_.getChildByName(name);
  if (!o) o = owner_.findPath(name);
  if (!o) missing_.push_back(name);
  return o;
}

bool Parts::report(std::string_view puzzleName) const {
  if (missing_.empty()) return true;
  std::cerr << puzzleName << ": missing parts:";
  for (const auto& m : missing_) std::cerr << ' ' << m;
  std::cerr << '\n';
  return false;
}

bool inside(const rt::DisplayObject* o, const rt::DisplayObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace puzzles
