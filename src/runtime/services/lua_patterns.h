#pragma once
// The string library's pattern functions (find, match, gmatch, gsub) for module scripts, with
// the meaning the Lua manual gives them, but with every step of matching counted: patterns
// backtrack, and a match the instruction budget cannot see must still end in bounded time.
// Plain searches (find with `plain`, or a pattern without special characters) run in time
// linear in the subject.
#include <cstdint>

#include <lua.hpp>

namespace rt {

// How the pattern functions ask for and pay for their work. `steps` gives what may be spent now;
// `spend` takes what was used; `overdue` is asked now and then while matching and may end it;
// `exhausted` raises the error that ends the script's entry (it does not return).
struct PatternCosts {
  std::int64_t (*steps)(lua_State* L);
  void (*spend)(lua_State* L, std::int64_t used);
  bool (*overdue)(lua_State* L);
  int (*exhausted)(lua_State* L);
};

// Replaces find, match, gmatch and gsub in the table at `stringTable`. `costs` must outlive the
// state.
void installPatternFunctions(lua_State* L, int stringTable, const PatternCosts* costs);

}  // namespace rt
