#pragma once
// How the library functions written for module scripts ask for and pay for their work, in
// instructions of the script's budget: `steps` gives what may be spent now; `spend` takes what
// was used; `overdue` is asked now and then while working and may end the work; `exhausted`
// raises the error that ends the script's entry (it does not return).
#include <cstdint>

#include <lua.hpp>

namespace rt {

struct ScriptCosts {
  std::int64_t (*steps)(lua_State* L);
  void (*spend)(lua_State* L, std::int64_t used);
  bool (*overdue)(lua_State* L);
  int (*exhausted)(lua_State* L);
};

// Puts the functions into the table at `table`, each a closure whose first upvalue is `costs`.
inline void setFunctionsWithCosts(lua_State* L, int table, const luaL_Reg* functions, const ScriptCosts* costs) {
  lua_pushvalue(L, table);
  lua_pushlightuserdata(L, const_cast<ScriptCosts*>(costs));
  luaL_setfuncs(L, functions, 1);
  lua_pop(L, 1);
}

// The costs of a function put in place by setFunctionsWithCosts.
inline const ScriptCosts* costsOf(lua_State* L) { return static_cast<const ScriptCosts*>(lua_touserdata(L, lua_upvalueindex(1))); }

}  // namespace rt
