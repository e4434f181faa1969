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

}  // namespace rt
