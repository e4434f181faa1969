/*
 * Looks up a puzzle's parts by name, keeping each name that turns up nowhere for one line on
 * stderr, and walks parent links to tell whether one object lies within another.
 */
#include "puzzles/drag_common.h"

#include <iostream>

namespace puzzles {

rt::DisplayObject* Parts::get(const std::string& name) {
  rt::DisplayObject* o = owner_.getChildByName(name);
  // The path search is only a fallback, so a direct child wins.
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
