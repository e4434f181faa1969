#include "runtime/services/lua_tables.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

namespace rt {

namespace {

// Error discipline: nothing here has a destructor, so raising (a longjmp) is safe anywhere.

// What reading or writing one element in C costs, in instructions: about what the interpreter
// takes for an access of its own.
constexpr double kAccessCost = 2;
// What sort pays for a comparison and the moves around it, paid up front for n log n of them.
constexpr double kCompareCost = 16;
constexpr std::size_t kBytesPerStep = 16;  // a comparison of strings pays one step for so many bytes
constexpr int kLookEvery = 256;             // elements between two looks at the clock
constexpr std::size_t kLookAtBytes = 4096;  // a comparison of strings this long looks at once

enum Need { kRead = 1, kWrite = 2, kLength = 4 };

// Pays up front for work of `cost` instructions, raising when the budget cannot pay for it or
// the script's time is over.
void payFor(lua_State* L, double cost) {
  const ScriptCosts* c = costsOf(L);
  if (cost >= static_cast<double>(c->steps(L)) || c->overdue(L)) c->exhausted(L);
  c->spend(L, static_cast<std::int64_t>(cost));
}

// Within a walk that has been paid for, looks at the clock every so many elements: an element
// may cost far more than its price (an __index chain, a metamethod written in C), and the walk
// must still end soon after the script's time does. Script code a walk runs pays for itself.
struct Watch {
  lua_State* L;
  int sinceLook = 0;
  void tick() {
    if (++sinceLook < kLookEvery) return;
    sinceLook = 0;
    if (costsOf(L)->overdue(L)) costsOf(L)->exhausted(L);
  }
};

bool hasField(lua_State* L, const char* key, int n) {
  lua_pushstring(L, key);
  return lua_rawget(L, -n) != LUA_TNIL;
}

// A table, or a value whose metatable gives what the function needs of one.
void checkTable(lua_State* L, int arg, int need) {
  if (lua_type(L, arg) == LUA_TTABLE) return;
  int n = 1;  // the metatable and the fields looked at, to pop
  if (lua_getmetatable(L, arg) && (!(need & kRead) || hasField(L, "__index", ++n)) &&
      (!(need & kWrite) || hasField(L, "__newindex", ++n)) && (!(need & kLength) || hasField(L, "__len", ++n))) {
    lua_pop(L, n);
    return;
  }
  luaL_checktype(L, arg, LUA_TTABLE);  // raises
}

lua_Integer lengthOf(lua_State* L, int need) {
  checkTable(L, 1, need | kLength);
  return luaL_len(L, 1);
}

int insert(lua_State* L) {
  lua_Integer end = luaL_intop(+, lengthOf(L, kRead | kWrite), 1);  // the first empty element
  lua_Integer pos = end;
  switch (lua_gettop(L)) {
    case 2:
      break;
    case 3: {
      pos = luaL_checkinteger(L, 2);
      luaL_argcheck(L, static_cast<lua_Unsigned>(pos) - 1u < static_cast<lua_Unsigned>(end), 2, "position out of bounds");
      payFor(L, 2 * kAccessCost * static_cast<double>(end - pos));
      Watch watch{L};
      for (lua_Integer i = end; i > pos; --i) {  // move the elements up
        lua_geti(L, 1, i - 1);
        lua_seti(L, 1, i);
        watch.tick();
      }
      break;
    }
    default:
      return luaL_error(L, "wrong number of arguments to 'insert'");
  }
  lua_seti(L, 1, pos);
  return 0;
}

int remove(lua_State* L) {
  lua_Integer size = lengthOf(L, kRead | kWrite);
  lua_Integer pos = luaL_optinteger(L, 2, size);
  if (pos != size)  // a position given must be in [1, size + 1]
    luaL_argcheck(L, static_cast<lua_Unsigned>(pos) - 1u <= static_cast<lua_Unsigned>(size), 2, "position out of bounds");
  payFor(L, 2 * kAccessCost * static_cast<double>(std::max<lua_Integer>(size - pos, 0)));
  Watch watch{L};
  lua_geti(L, 1, pos);
  for (; pos < size; ++pos) {  // move the elements down
    lua_geti(L, 1, pos + 1);
    lua_seti(L, 1, pos);
    watch.tick();
  }
  lua_pushnil(L);
  lua_seti(L, 1, pos);
  return 1;
}

int move(lua_State* L) {
  lua_Integer from = luaL_checkinteger(L, 2);
  lua_Integer end = luaL_checkinteger(L, 3);
  lua_Integer to = luaL_checkinteger(L, 4);
  int dest = lua_isnoneornil(L, 5) ? 1 : 5;
  checkTable(L, 1, kRead);
  checkTable(L, dest, kWrite);
  if (end >= from) {
    luaL_argcheck(L, from > 0 || end < LUA_MAXINTEGER + from, 3, "too many elements to move");
    lua_Integer n = end - from + 1;
    luaL_argcheck(L, to <= LUA_MAXINTEGER - n + 1, 4, "destination wrap around");
    payFor(L, 2 * kAccessCost * static_cast<double>(n));
    Watch watch{L};
    // Overlapping ranges of one table are walked from the end, so nothing is read after it is written.
    if (to > end || to <= from || (dest != 1 && !lua_compare(L, 1, dest, LUA_OPEQ))) {
      for (lua_Integer i = 0; i < n; ++i) {
        lua_geti(L, 1, from + i);
        lua_seti(L, dest, to + i);
        watch.tick();
      }
    } else {
      for (lua_Integer i = n - 1; i >= 0; --i) {
        lua_geti(L, 1, from + i);
        lua_seti(L, dest, to + i);
        watch.tick();
      }
    }
  }
  lua_pushvalue(L, dest);
  return 1;
}

void addElement(lua_State* L, luaL_Buffer* b, lua_Integer i) {
  lua_geti(L, 1, i);
  if (!lua_isstring(L, -1)) luaL_error(L, "invalid value (at index %I) in table for 'concat'", i);
  luaL_addvalue(b);
}

int concat(lua_State* L) {
  lua_Integer last = lengthOf(L, kRead);
  std::size_t sepLen = 0;
  const char* sep = luaL_optlstring(L, 2, "", &sepLen);
  lua_Integer i = luaL_optinteger(L, 3, 1);
  last = luaL_optinteger(L, 4, last);
  if (i <= last) payFor(L, 2 * kAccessCost * (static_cast<double>(last) - static_cast<double>(i) + 1));
  Watch watch{L};
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (; i < last; ++i) {
    addElement(L, &b, i);
    luaL_addlstring(&b, sep, sepLen);
    watch.tick();
  }
  if (i == last) addElement(L, &b, i);  // the last one, when the range is not empty
  luaL_pushresult(&b);
  return 1;
}

int unpack(lua_State* L) {
  lua_Integer i = luaL_optinteger(L, 2, 1);
  lua_Integer end = luaL_opt(L, luaL_checkinteger, 3, luaL_len(L, 1));
  if (i > end) return 0;
  lua_Unsigned n = static_cast<lua_Unsigned>(end) - static_cast<lua_Unsigned>(i);  // the count less one
  if (n >= static_cast<unsigned>(INT_MAX)) return luaL_error(L, "too many results to unpack");
  payFor(L, kAccessCost * static_cast<double>(n + 1));
  if (!lua_checkstack(L, static_cast<int>(++n))) return luaL_error(L, "too many results to unpack");
  Watch watch{L};
  for (; i < end; ++i) {  // up to the one before the last, so that i never overflows
    lua_geti(L, 1, i);
    watch.tick();
  }
  lua_geti(L, 1, end);
  return static_cast<int>(n);
}

// Lua's own `<`, as sort uses it when given no order, but paid for: a comparison of strings pays
// for the bytes it may read, and the clock is looked at every so many comparisons (at once for
// long strings), since a comparison may also be a metamethod. Upvalue 2 counts the comparisons.
int lessThan(lua_State* L) {
  std::size_t la = 0, lb = 0;
  if (lua_type(L, 1) == LUA_TSTRING && lua_type(L, 2) == LUA_TSTRING) {
    lua_tolstring(L, 1, &la);
    lua_tolstring(L, 2, &lb);
  }
  std::size_t bytes = std::min(la, lb);
  lua_Integer count = lua_tointeger(L, lua_upvalueindex(2)) + 1;
  lua_pushinteger(L, count);
  lua_replace(L, lua_upvalueindex(2));
  const ScriptCosts* c = costsOf(L);
  c->spend(L, static_cast<std::int64_t>(bytes / kBytesPerStep));
  if (c->steps(L) <= 0 || ((bytes >= kLookAtBytes || count % kLookEvery == 0) && c->overdue(L))) c->exhausted(L);
  lua_pushboolean(L, lua_compare(L, 1, 2, LUA_OPLT));
  return 1;
}

// sort walks what the length claims and compares in C: plain tables only, with n log n
// comparisons paid for up front. The library's sort is upvalue 2.
int sort(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  if (lua_getmetatable(L, 1)) return luaL_error(L, "table.sort takes a plain table (one with no metatable)");
  double n = static_cast<double>(lua_rawlen(L, 1));
  payFor(L, kCompareCost * (n < 2 ? 1 : n * std::log2(n)));
  if (lua_isnoneornil(L, 2)) {
    lua_settop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, lessThan, 2);
  }
  lua_pushvalue(L, lua_upvalueindex(2));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 0);
  return 0;
}

}  // namespace

void installTableFunctions(lua_State* L, int tableLib, const ScriptCosts* costs) {
  tableLib = lua_absindex(L, tableLib);
  const luaL_Reg fns[] = {{"insert", insert}, {"remove", remove}, {"move", move}, {"concat", concat},
                          {"unpack", unpack}, {nullptr, nullptr}};
  setFunctionsWithCosts(L, tableLib, fns, costs);
  lua_pushlightuserdata(L, const_cast<ScriptCosts*>(costs));
  lua_getfield(L, tableLib, "sort");
  lua_pushcclosure(L, sort, 2);
  lua_setfield(L, tableLib, "sort");
}

}  // namespace rt
