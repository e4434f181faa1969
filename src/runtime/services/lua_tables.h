#pragma once
// The table library's functions that walk many elements (insert, remove, move, concat, unpack
// and sort) for module scripts, with the meaning the Lua manual gives them, but with every
// element they walk paid for from the script's budget and the clock looked at as they go: a
// walk of a length the script chose must still end in bounded time.
#include "runtime/services/lua_costs.h"

namespace rt {

// Replaces those functions in the table at `tableLib`; sort keeps the library's own algorithm.
// `costs` must outlive the state.
void installTableFunctions(lua_State* L, int tableLib, const ScriptCosts* costs);

}  // namespace rt
