#pragma once
// The string library's pattern functions (find, match, gmatch, gsub) for module scripts, with
// the meaning the Lua manual gives them, but with every step of matching counted: patterns
// backtrack, and a match the instruction budget cannot see must still end in bounded time.
// Plain searches (find with `plain`, or a pattern without special characters) run in time
// linear in the subject.
#include "runtime/services/lua_costs.h"

namespace rt {

// Replaces find, match, gmatch and gsub in the table at `stringTable`. `costs` must outlive the
// state.
void installPatternFunctions(lua_State* L, int stringTable, const ScriptCosts* costs);

}  // namespace rt
