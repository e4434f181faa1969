/*
 * Runs one module's Lua script inside the game under limits on instructions, time, memory, string
 * length and log lines. Calls go two ways. The game enters through run or invoke, which make a
 * protected Lua call; the script calls static LuaGlue functions, which check arguments and hand
 * the work to noexcept LuaSandbox members found through the state's extra space. Display objects
 * cross as slot and serial pairs that reach turns back into live objects, or into nothing once
 * they are freed. budget_, deadline_ and abort_ are shared by the count hook, the allocator and
 * the charged library functions, so that a stop raised in one place is recognised in the others.
 * The order is create, then bind, then run; callbacks registered by the script arrive later
 * through invoke.
 */
#include "runtime/services/lua_sandbox.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "runtime/display/clip.h"
#include "runtime/runtime.h"
#include "runtime/services/lua_patterns.h"
#include "runtime/services/lua_tables.h"

namespace rt {

namespace {

// The registry name of the handle metatable: open creates it under this name, and check and eq
// recognise a handle by it.
constexpr const char* kHandleName = "rt.object";
constexpr int kHookEvery = 250;  // instructions between two looks at the budget and the clock
// The library's work in kind: an instruction of budget pays for this many bytes allocated, and
// allocations this large (or every so many) look at the clock.
constexpr std::size_t kBytesPerInstruction = 16;
// 16384 bytes, which at 16 bytes an instruction also cost 1024 instructions of budget.
constexpr std::size_t kLookAtBytes = 16 << 10;
constexpr std::uint64_t kLookEveryAllocations = 256;
// A frame number that stands for no frame: run stores it so that the next beginEntry sees a change
// of frame and hands out a new budget.
constexpr std::uint64_t kNoFrame = ~std::uint64_t{0};
constexpr double kPrintCost = 16;  // instructions print pays for each value it writes
constexpr std::size_t kFirstSweep = 64;  // slots in use before the first look for freed objects

// Same order as kEventTypes: luaL_checkoption returns a position in this list, which then indexes
// the other. The closing nullptr ends the search.
const char* const kEventNames[] = {"down", "up", "click", "over", "out", "move", nullptr};
constexpr EventType kEventTypes[] = {EventType::MouseDown, EventType::MouseUp,  EventType::Click,
                                     EventType::MouseOver, EventType::MouseOut, EventType::MouseMove};

// Private to this file, so it travels to the LuaSandbox members as a plain int and is cast back
// there.
enum class Prop { None, X, Y, Alpha, Rotation, ScaleX, ScaleY, Visible, Text, Name };

Prop propOf(const char* key) {
  struct Entry { const char* name; Prop prop; };
  static constexpr Entry kProps[] = {{"x", Prop::X},           {"y", Prop::Y},           {"alpha", Prop::Alpha},
                                     {"rotation", Prop::Rotation}, {"scaleX", Prop::ScaleX}, {"scaleY", Prop::ScaleY},
                                     {"visible", Prop::Visible}, {"text", Prop::Text},   {"name", Prop::Name}};
  for (const auto& e : kProps)
    if (std::strcmp(e.name, key) == 0) return e.prop;
  return Prop::None;
}

bool isNumberProp(Prop p) {
  return p == Prop::X || p == Prop::Y || p == Prop::Alpha || p == Prop::Rotation || p == Prop::ScaleX || p == Prop::ScaleY;
}

// How many bytes of a string of `len` bytes the range i to j covers, read as string.sub reads it.
std::size_t rangeLength(lua_Integer i, lua_Integer j, std::size_t len) {
  // Worked through for a string of 5 bytes: -3 to -1 gives first 3 and last 5, so 3 bytes; 4 to 2
  // gives 0; 9 to 9 gives first 9 and last 5, so 0.
  auto n = static_cast<lua_Integer>(len);
  // Zero and positions before the start become 1: with n = 5, -9 starts at byte 1, not at -3.
  lua_Integer first = i > 0 ? i : i == 0 || i < -n ? 1 : n + i + 1;
  // A last position before the start becomes 0, which lies below any first and so yields an empty
  // range.
  lua_Integer last = j > n ? n : j >= 0 ? j : j < -n ? 0 : n + j + 1;
  // By now first is at least 1 and last at most n, so the difference cannot overflow and the
  // result never exceeds len.
  return last < first ? 0 : static_cast<std::size_t>(last - first + 1);
}

// Keeps a message on one log line: a line break in script text would otherwise look like the start
// of another entry.
std::string oneLine(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}

}  // namespace

// What one call into Lua needs, handed through lua_pcall as a light userdata. It lives in the
// frame of LuaSandbox::invoke and owns nothing. A null target or at means that those arguments are
// not pushed.
struct LuaSandbox::CallArgs {
  int ref;
  const Target* target;
  const Point* at;
};

// The functions Lua calls. Each one that can raise (argument checks, pushes that allocate)
// does so only while no C++ object with a destructor lives in its frame; the C++ work sits in
// noexcept members of LuaSandbox whose temporaries are gone before control returns here.
struct LuaGlue {
  // What a script holds for a display object: never the object itself, so a handle keeps no
  // object alive and a handle of a freed object is inert.
  using Handle = LuaSandbox::Target;

  // A Lua function kept in the registry for as long as the game holds a callback of it.
  struct Ref {
    // Weak, so a callback still held by the scheduler or a display object does not keep the
    // sandbox alive.
    std::weak_ptr<LuaSandbox> sandbox;
    int ref;
    Ref(std::weak_ptr<LuaSandbox> s, int r) : sandbox(std::move(s)), ref(r) {}
    // Not copyable: two owners of one ref would release it twice, and the registry could by then
    // have given the number to another function.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() {
      // luaL_unref only stores into slots that exist already: it never allocates or raises.
      if (auto s = sandbox.lock(); s && s->state_ && !s->closing_) luaL_unref(s->state_.get(), LUA_REGISTRYINDEX, ref);
    }
  };

  // Reads the pointer that create stores in the extra space; no LuaGlue function may run before
  // that store.
  static LuaSandbox& of(lua_State* L) { return **static_cast<LuaSandbox**>(lua_getextraspace(L)); }

  // Raises a Lua error when the value is not a handle, so a caller may use the reference without a
  // test.
  static Handle& check(lua_State* L, int idx) { return *static_cast<Handle*>(luaL_checkudata(L, idx, kHandleName)); }

  // Pushes a handle that refers to nothing yet.
  static Handle& pushEmpty(lua_State* L) {
    // Lua hands back raw memory, so the handle has to be constructed in it. It refers to nothing
    // until the caller assigns to the returned reference, which stays valid while the userdata is
    // on the stack.
    Handle* h = std::construct_at(static_cast<Handle*>(lua_newuserdatauv(L, sizeof(Handle), 0)));
    lua_rawgeti(L, LUA_REGISTRYINDEX, of(L).handleMeta_);
    lua_setmetatable(L, -2);
    return *h;
  }

  // Reached only by an error outside every protected call. Lua would abort on return anyway; this
  // prints the reason first. Reading the message only when it is a string avoids a conversion,
  // which could allocate.
  static int panic(lua_State* L) {
    const char* msg = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "unprotected error";
    std::fprintf(stderr, "module script: unprotected error: %s\n", msg);
    std::abort();
  }

  static void countHook(lua_State* L, lua_Debug*) {
    // The budget falls in steps of 250: from 1000 the fourth call reaches 0 and stops the script.
    // Between two calls a script can run past its budget by less than one step.
    LuaSandbox& s = of(L);
    s.budget_ -= kHookEvery;
    if (s.budget_ <= 0 || s.overdue()) exhausted(L);
  }

  static int exhausted(lua_State* L) {
    // Set before the error is raised: it is how finishCatch tells a stop, which no script may
    // catch, from an ordinary error.
    of(L).abort_ = LuaSandbox::Abort::Time;
    return luaL_error(L, "ran too long");
  }

  // Work a library function is about to do in C, paid for from the frame's budget up front.
  static void charge(lua_State* L, double cost) {
    // The comparison comes first and in doubles, so a huge cost never reaches the cast to an
    // integer. A cost equal to the budget is refused: with 100 left, 100 stops the script and 99
    // leaves 1. Fractions are dropped when subtracting.
    LuaSandbox& s = of(L);
    if (cost >= static_cast<double>(s.budget_) || s.overdue()) exhausted(L);
    s.budget_ -= static_cast<std::int64_t>(cost);
  }

  // Clamped, because the hook and the allocator can take the budget below zero.
  static std::int64_t steps(lua_State* L) { return std::max<std::int64_t>(0, of(L).budget_); }
  // Subtracts without raising. A budget used up here is noticed at the next hook, charge or
  // growing allocation.
  static void spend(lua_State* L, std::int64_t used) { of(L).budget_ -= used; }
  static bool overdue(lua_State* L) { return of(L).overdue(); }
  // Static, and so certain to outlive the state, as installPatternFunctions requires of the costs
  // it is given.
  static constexpr ScriptCosts kCosts{steps, spend, overdue, exhausted};

  // ---- base functions ---------------------------------------------------------------------

  static int print(lua_State* L) {
    int n = lua_gettop(L);
    // Paid before anything is converted, so a call with more values than the budget covers writes
    // nothing.
    charge(L, kPrintCost * n);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (int i = 1; i <= n; ++i) {
      if (i > 1) luaL_addchar(&b, '\t');
      // May run a __tostring metamethod of the script and raise. That is allowed here because the
      // buffer is Lua's own and has no destructor to skip.
      luaL_tolstring(L, i, nullptr);
      luaL_addvalue(&b);
    }
    luaL_pushresult(&b);
    std::size_t len = 0;
    const char* text = lua_tolstring(L, -1, &len);
    // text points into the string on top of the stack, which keeps it valid until this function
    // returns.
    of(L).printLine(text, len);
    return 0;
  }

  // pcall and xpcall that let a script catch its own errors but never the end of its budget
  // or of its memory: those go on up to the game.
  static int finishCatch(lua_State* L, int status, int extra) {
    // The error object, if there is one, is on top of the stack. `extra` counts the slots below
    // the results that are not returned: 0 for pcall, 2 for xpcall, whose function and handler
    // stay at the bottom.
    LuaSandbox& s = of(L);
    // A failed allocation after a stop for time is part of that stop, not a memory error.
    if (status == LUA_ERRMEM && s.abort_ == LuaSandbox::Abort::None) s.abort_ = LuaSandbox::Abort::Memory;
    // Raises the same error object again, past every pcall of the script, until the lua_pcall made
    // by the game's side catches it.
    if (s.abort_ != LuaSandbox::Abort::None) return lua_error(L);
    if (status != LUA_OK) {
      lua_pushboolean(L, 0);
      lua_insert(L, -2);
      return 2;
    }
    // The true pushed before the call is part of the results: true, r1, r2 with extra 0 returns 3
    // values; f, handler, true, r1 with extra 2 returns 2.
    return lua_gettop(L) - extra;
  }

  static int pcall(lua_State* L) {
    luaL_checkany(L, 1);
    // The success value goes beneath the function, so it already stands before the results when
    // the call succeeds. For pcall(f, a, b) the stack is true, f, a, b and the argument count is 4
    // - 2 = 2.
    lua_pushboolean(L, 1);
    lua_insert(L, 1);
    int status = lua_pcall(L, lua_gettop(L) - 2, LUA_MULTRET, 0);
    return finishCatch(L, status, 0);
  }

  // A script's error handler runs with the hook off when the error is the hook's own stop, so
  // then it is passed over and the error goes on as it is.
  static int guardedHandler(lua_State* L) {
    if (of(L).abort_ != LuaSandbox::Abort::None) return 1;
    // Upvalue 1 is the script's own handler; it is moved beneath the error object and called with
    // it.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
  }

  static int xpcall(lua_State* L) {
    int n = lua_gettop(L);
    // Only the handler is checked. A first argument that cannot be called fails inside the
    // protected call and is reported like any other error.
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, guardedHandler, 1);
    lua_replace(L, 2);
    lua_pushboolean(L, 1);
    lua_pushvalue(L, 1);
    // For xpcall(f, h, a), n is 3 and the stack becomes f, handler, true, f, a, leaving n - 2 = 1
    // argument. The handler has to stay at index 2, which lua_pcall is given below.
    lua_rotate(L, 3, 2);  // f, handler, true, f, args...
    int status = lua_pcall(L, n - 2, LUA_MULTRET, 2);
    return finishCatch(L, status, 2);
  }

  // ---- library functions whose work the instruction budget cannot see ----------------------
  // Finalisers run with the hook off, and a few library functions loop in C for as long as a
  // script asks. These wrappers refuse what could hang the game, then call the original (the
  // closure's upvalue).

  static int callOriginal(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
  }

  static int setmetatable(lua_State* L) {
    if (lua_type(L, 2) == LUA_TTABLE) {
      lua_pushliteral(L, "__gc");
      // Lua marks an object for finalisation only if __gc is present when the metatable is set, so
      // testing here is enough: a field added later has no effect. The raw read sees what Lua
      // itself would see, and any value but nil is refused, false included.
      if (lua_rawget(L, 2) != LUA_TNIL) return luaL_error(L, "modules may not set finalisers (__gc)");
      // Takes the nil off again, so the original function finds just its own arguments.
      lua_pop(L, 1);
    }
    return callOriginal(L);
  }

  // Functions that walk a whole string (a format, for some) without allocating: paid for by its
  // length, one instruction for as many bytes as upvalue 2 says.
  static int byLength(lua_State* L) {
    std::size_t len = 0;
    // Tested for a string first, because lua_tolstring would turn a number argument into a string
    // in place. Anything else counts as length 0 and pays 1.
    if (lua_type(L, 1) == LUA_TSTRING) lua_tolstring(L, 1, &len);
    // A format of 100 bytes with an upvalue of 1 costs 101; utf8.len of 1600 bytes at 16 bytes an
    // instruction also costs 101.
    charge(L, 1 + static_cast<double>(len) / static_cast<double>(lua_tointeger(L, lua_upvalueindex(2))));
    return callOriginal(L);
  }

  // string.byte and utf8.codepoint push a value for each byte (at most) of the range asked:
  // paid for by the range's length.
  static int byRange(lua_State* L) {
    std::size_t len = 0;
    if (lua_type(L, 1) == LUA_TSTRING) lua_tolstring(L, 1, &len);
    lua_Integer i = luaL_optinteger(L, 2, 1);
    // The end defaults to the start, as in the wrapped functions: byte(s) on a string that is not
    // empty pays 2, while byte(s, 1, -1) on 1000 bytes pays 1001.
    lua_Integer j = luaL_optinteger(L, 3, i);
    charge(L, 1 + static_cast<double>(rangeLength(i, j, len)));
    return callOriginal(L);
  }

  // string.rep copies the string (and the separator) once a repetition into a buffer made for
  // the whole result: a result longer than a string may be is refused before any of that, and
  // each copy is paid for.
  static int rep(lua_State* L) {
    std::size_t len = 0, sepLen = 0;
    luaL_checklstring(L, 1, &len);
    lua_Integer n = luaL_checkinteger(L, 2);
    luaL_optlstring(L, 3, "", &sepLen);
    // With nothing to copy the result is empty for any count, so a huge count on empty strings
    // never reaches a loop or a charge.
    if (n <= 0 || (len == 0 && sepLen == 0)) {
      lua_pushliteral(L, "");
      return 1;
    }
    LuaSandbox& s = of(L);
    double copies = static_cast<double>(n);
    // Worked out in doubles, because the product could overflow an integer. \"ab\" three times
    // with a one-byte separator is 2 * 3 + 1 * 2 = 8 bytes.
    if (static_cast<double>(len) * copies + static_cast<double>(sepLen) * (copies - 1) > static_cast<double>(s.limits_.stringBytes)) {
      // Marked as a stop, so the script cannot catch it with pcall and try again.
      s.abort_ = LuaSandbox::Abort::String;
      return luaL_error(L, "string too long");
    }
    // With a separator each repetition makes two copies, so it pays double.
    charge(L, sepLen > 0 ? 2 * copies : copies);
    return callOriginal(L);
  }

  // Puts a closure of `guard` in place of table[name], with the original as upvalue 1 and, unless
  // negative, `extra` as upvalue 2. `table` must be an absolute stack index, since the pushes here
  // would shift a relative one.
  static void wrap(lua_State* L, int table, const char* name, lua_CFunction guard, int extra = -1) {
    lua_getfield(L, table, name);
    int n = 1;
    if (extra >= 0) {
      lua_pushinteger(L, extra);
      ++n;
    }
    lua_pushcclosure(L, guard, n);
    lua_setfield(L, table, name);
  }

  // ---- timers -----------------------------------------------------------------------------

  static int addTimer(lua_State* L, bool repeat) {
    double ms = luaL_checknumber(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    // Refuses NaN and infinity as well as negative delays. The checks come before luaL_ref, so a
    // bad argument leaves no function behind in the registry.
    luaL_argcheck(L, std::isfinite(ms) && ms >= 0, 1, "expected a delay of 0 ms or more");
    lua_pushvalue(L, 2);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    // From here startTimer is responsible for the ref, also when it refuses the timer. Its 0
    // becomes nil for the script.
    int id = of(L).startTimer(ref, ms, repeat);
    if (id == 0) lua_pushnil(L);
    else lua_pushinteger(L, id);
    return 1;
  }
  static int setTimeout(lua_State* L) { return addTimer(L, false); }
  static int setInterval(lua_State* L) { return addTimer(L, true); }
  static int clearTimer(lua_State* L) {
    int isInt = 0;
    // A value that does not convert to an integer, nil included, is ignored without an error, so a
    // script may clear a timer that it was refused.
    lua_Integer id = lua_tointegerx(L, 1, &isInt);
    if (isInt) of(L).clearTimer(id);
    return 0;
  }

  static int shellCall(lua_State* L) {
    // The upvalue is the function's position in shell_, fixed by bind when it built the shell
    // table.
    lua_Integer index = lua_tointeger(L, lua_upvalueindex(1));
    if (index >= 0) of(L).callShell(static_cast<std::size_t>(index));
    return 0;
  }

  // ---- handles ----------------------------------------------------------------------------

  static int eq(lua_State* L) {
    // Tests instead of checking, so a comparison with some other value gives false and no error.
    // Two lookups of one object push two userdata that are equal only through this function; as
    // table keys they remain different.
    auto* a = static_cast<Handle*>(luaL_testudata(L, 1, kHandleName));
    auto* b = static_cast<Handle*>(luaL_testudata(L, 2, kHandleName));
    lua_pushboolean(L, a && b && a->slot == b->slot && a->serial == b->serial);
    return 1;
  }

  static int index(lua_State* L) {
    Handle& h = check(L, 1);
    // Returning no value reads as nil in the script.
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    lua_pushvalue(L, 2);
    // Upvalue 1 is the method table. Methods are looked up before properties, so a property
    // sharing a method's name would be hidden.
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;  // a method
    lua_pop(L, 1);
    Prop p = propOf(lua_tostring(L, 2));
    if (isNumberProp(p)) {
      double v = 0;
      // False means the object is gone, and the script reads nil rather than an error.
      if (of(L).readNumber(h, static_cast<int>(p), v)) lua_pushnumber(L, v);
      else lua_pushnil(L);
      return 1;
    }
    if (p == Prop::Visible) {
      int v = of(L).readVisible(h);
      if (v < 0) lua_pushnil(L);
      else lua_pushboolean(L, v);
      return 1;
    }
    if (p == Prop::Text || p == Prop::Name) {
      // The member catches a failed allocation and returns its status. The error is raised only
      // here, where no C++ object is left for the jump to skip.
      if (of(L).pushString(L, h, static_cast<int>(p)) != LUA_OK) return lua_error(L);
      return 1;
    }
    return 0;
  }

  // Wrong keys and value types raise, but a write to a freed object does nothing. `name` can be
  // read and not set, so it ends at the last line with the unknown keys.
  static int newIndex(lua_State* L) {
    Handle& h = check(L, 1);
    const char* key = luaL_checkstring(L, 2);
    Prop p = propOf(key);
    if (isNumberProp(p)) {
      double v = luaL_checknumber(L, 3);
      luaL_argcheck(L, std::isfinite(v), 3, "expected a finite number");
      of(L).writeNumber(h, static_cast<int>(p), v);
      return 0;
    }
    if (p == Prop::Visible) {
      luaL_checktype(L, 3, LUA_TBOOLEAN);
      of(L).writeVisible(h, lua_toboolean(L, 3) != 0);
      return 0;
    }
    if (p == Prop::Text) {
      std::size_t len = 0;
      const char* text = luaL_checklstring(L, 3, &len);
      of(L).writeText(h, text, len);
      return 0;
    }
    return luaL_error(L, "'%s' cannot be set", key);
  }

  static int findWith(lua_State* L, bool byPath) {
    Handle& h = check(L, 1);
    const char* what = luaL_checkstring(L, 2);
    // The handle is made first because its allocation can raise; findInto then only fills it in.
    // When nothing is found, nil is pushed on top and returned, and the empty handle is left to
    // the collector.
    Handle& out = pushEmpty(L);
    if (!of(L).findInto(h, what, byPath, out)) lua_pushnil(L);
    return 1;
  }
  static int child(lua_State* L) { return findWith(L, false); }
  static int find(lua_State* L) { return findWith(L, true); }

  static int goTo(lua_State* L, bool play) {
    Handle& h = check(L, 1);
    // Only the type decides: the string \"5\" is looked up as a label, while the number 5 is a
    // frame.
    if (lua_type(L, 2) == LUA_TSTRING) {
      of(L).goTo(h, play, 0, lua_tostring(L, 2));
    } else {
      lua_Integer frame = luaL_checkinteger(L, 2);
      of(L).goTo(h, play, frame, nullptr);
    }
    return 0;
  }
  static int gotoAndStop(lua_State* L) { return goTo(L, false); }
  static int gotoAndPlay(lua_State* L) { return goTo(L, true); }
  static int stop(lua_State* L) {
    of(L).setPlaying(check(L, 1), false);
    return 0;
  }
  static int play(lua_State* L) {
    of(L).setPlaying(check(L, 1), true);
    return 0;
  }

  static int frameNumber(lua_State* L, bool total) {
    Handle& h = check(L, 1);
    int current = 0, frames = 0;
    // False for a freed object and also for one that is not a clip; both read as nil.
    if (of(L).frameInfo(h, current, frames)) lua_pushinteger(L, total ? frames : current);
    else lua_pushnil(L);
    return 1;
  }
  static int currentFrame(lua_State* L) { return frameNumber(L, false); }
  static int totalFrames(lua_State* L) { return frameNumber(L, true); }
  static int currentLabel(lua_State* L) {
    Handle& h = check(L, 1);
    if (of(L).pushLabel(L, h) != LUA_OK) return lua_error(L);
    return 1;
  }
  static int exists(lua_State* L) {
    Handle& h = check(L, 1);
    // readVisible gives -1 for an object that is gone and 0 for a hidden one, so a hidden object
    // still exists.
    lua_pushboolean(L, of(L).readVisible(h) >= 0);
    return 1;
  }

  static int on(lua_State* L) {
    Handle& h = check(L, 1);
    int type = luaL_checkoption(L, 2, nullptr, kEventNames);
    luaL_checktype(L, 3, LUA_TFUNCTION);
    // The function's address is its identity for `off`. A script must pass the same function value
    // again, since a closure created anew has another address.
    const void* fn = lua_topointer(L, 3);
    lua_pushvalue(L, 3);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    // The result is not looked at: adding to a freed object does nothing, and the ref is released
    // with the callback that was never attached.
    of(L).addListener(h, type, fn, ref);
    return 0;
  }
  static int off(lua_State* L) {
    Handle& h = check(L, 1);
    int type = luaL_checkoption(L, 2, nullptr, kEventNames);
    luaL_checktype(L, 3, LUA_TFUNCTION);
    of(L).removeListener(h, type, lua_topointer(L, 3));
    return 0;
  }
  static int addFrameScript(lua_State* L) {
    Handle& h = check(L, 1);
    const char* label = nullptr;
    lua_Integer frame = 0;
    if (lua_type(L, 2) == LUA_TSTRING) label = lua_tostring(L, 2);
    else frame = luaL_checkinteger(L, 2);
    luaL_checktype(L, 3, LUA_TFUNCTION);
    lua_pushvalue(L, 3);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    of(L).addFrameScript(h, frame, label, ref);
    return 0;
  }

  // ---- protected steps ----------------------------------------------------------------------

  struct Bytes {
    const char* data;
    std::size_t size;
  };
  // Runs under lua_pcall from pushCopy, so running out of memory comes back as a status and does
  // not jump across C++ frames.
  static int pushBytes(lua_State* L) {
    auto* b = static_cast<const Bytes*>(lua_touserdata(L, 1));
    lua_pushlstring(L, b->data, b->size);
    return 1;
  }

  static int open(lua_State* L) {
    // Five libraries are opened, so a script has no io, os, package, debug or coroutine table.
    luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
    luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
    luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
    lua_settop(L, 0);

    // The globals take stack index 1, and the string, table and utf8 tables follow at 2, 3 and 4.
    // The calls below rely on these fixed numbers, so a push left over in between would make them
    // change the wrong table.
    lua_pushglobaltable(L);
    // Removes the names that load code or files or control the collector. Clearing a name that is
    // not there does nothing.
    for (const char* gone : {"dofile", "loadfile", "load", "loadstring", "require", "collectgarbage", "warn"}) {
      lua_pushnil(L);
      lua_setfield(L, 1, gone);
    }
    const luaL_Reg globals[] = {{"print", print},           {"pcall", pcall},
                                {"xpcall", xpcall},         {"setTimeout", setTimeout},
                                {"setInterval", setInterval}, {"clearTimer", clearTimer},
                                {nullptr, nullptr}};
    luaL_setfuncs(L, globals, 0);
    wrap(L, 1, "setmetatable", setmetatable);
    lua_getfield(L, 1, LUA_STRLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    // Goes through the same kCosts as the rest, so pattern work is taken from the same budget as
    // Lua instructions.
    installPatternFunctions(L, 2, &kCosts);
    wrap(L, 2, "rep", rep);
    wrap(L, 2, "byte", byRange);
    // One instruction a byte for these; the utf8 functions below get 16 bytes for one.
    for (const char* fn : {"format", "pack", "packsize", "unpack"}) wrap(L, 2, fn, byLength, 1);
    lua_getfield(L, 1, LUA_TABLIBNAME);
    installTableFunctions(L, 3, &kCosts);
    lua_getfield(L, 1, LUA_UTF8LIBNAME);
    for (const char* fn : {"len", "offset"}) wrap(L, 4, fn, byLength, kBytesPerInstruction);
    wrap(L, 4, "codepoint", byRange);
    lua_settop(L, 0);

    luaL_newmetatable(L, kHandleName);
    const luaL_Reg methods[] = {{"child", child},
                                {"find", find},
                                {"gotoAndStop", gotoAndStop},
                                {"gotoAndPlay", gotoAndPlay},
                                {"stop", stop},
                                {"play", play},
                                {"currentFrame", currentFrame},
                                {"totalFrames", totalFrames},
                                {"currentLabel", currentLabel},
                                {"exists", exists},
                                {"on", on},
                                {"off", off},
                                {"addFrameScript", addFrameScript},
                                {nullptr, nullptr}};
    luaL_newlib(L, methods);
    // Takes the method table off the stack as upvalue 1 of `index`, where the script cannot
    // replace it.
    lua_pushcclosure(L, index, 1);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, newIndex);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, eq);
    lua_setfield(L, -2, "__eq");
    // With __metatable set, getmetatable returns this string and setmetatable raises, so a script
    // cannot get at or swap the handles' metatable.
    lua_pushliteral(L, "locked");
    lua_setfield(L, -2, "__metatable");
    // Takes the metatable off the stack and keeps its number, from which pushEmpty fetches it.
    of(L).handleMeta_ = luaL_ref(L, LUA_REGISTRYINDEX);
    return 0;
  }

  struct BindArgs {
    LuaSandbox::Target root;
    // Borrowed for the length of the call; the characters belong to the keys of
    // ModuleShell::functions.
    const std::vector<const char*>* names;
  };
  static int bind(lua_State* L) {
    auto* a = static_cast<const BindArgs*>(lua_touserdata(L, 1));
    lua_createtable(L, 0, static_cast<int>(a->names->size()));
    for (std::size_t i = 0; i < a->names->size(); ++i) {
      // The closure carries its position in the list, which is the same position in shell_, once_
      // and shellFrame_.
      lua_pushinteger(L, static_cast<lua_Integer>(i));
      lua_pushcclosure(L, shellCall, 1);
      lua_setfield(L, -2, (*a->names)[i]);
    }
    lua_setglobal(L, "shell");
    pushEmpty(L) = a->root;
    lua_setglobal(L, "root");
    return 0;
  }

  static int invoke(lua_State* L) {
    auto* a = static_cast<const LuaSandbox::CallArgs*>(lua_touserdata(L, 1));
    // Pushes the callback, then its arguments in a fixed order: timers get none, frame scripts a
    // handle, listeners a handle and the stage point's x and y, so n is 0, 1 or 3.
    lua_rawgeti(L, LUA_REGISTRYINDEX, a->ref);
    int n = 0;
    if (a->target) {
      pushEmpty(L) = *a->target;
      ++n;
    }
    if (a->at) {
      lua_pushnumber(L, a->at->x);
      lua_pushnumber(L, a->at->y);
      n += 2;
    }
    lua_call(L, n, 0);
    return 0;
  }
};

// ---- the sandbox ----------------------------------------------------------------------------

namespace {
// Counts one entry from the game into the script; the outermost one gets a fresh budget.
struct Entry {
  // The sandbox's depth_: 1 during the outermost entry, more when a script's action sets off a
  // callback into the same script. Above 0 it also makes the allocator charge the budget.
  int& depth;
  explicit Entry(int& d) : depth(d) { ++depth; }
  ~Entry() { --depth; }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
};
}  // namespace

LuaSandbox::LuaSandbox(Key, std::string name, ScriptLimits limits)
    : name_(std::move(name)), limits_(limits), sweepAt_(kFirstSweep) {}

LuaSandbox::~LuaSandbox() {
  // Nothing of the script runs during lua_close (it can set no finaliser); should anything
  // still run, it has a budget and no reach.
  closing_ = true;
  budget_ = limits_.instructions;
  deadline_ = Clock::now() + std::chrono::milliseconds(static_cast<int>(limits_.frameMs));
  abort_ = LuaSandbox::Abort::None;
  // Closed here explicitly, while the members that allocate still updates are alive.
  state_.reset();
  if (dropped_ > 0) {
    try {
      // Goes straight to writeLine, because diagnostic could count this last line as dropped too.
      writeLine("log", std::to_string(dropped_) + " more lines dropped");
    } catch (...) {
    }
  }
}

namespace {
LuaSandbox::Clock::time_point after(double ms) {
  return LuaSandbox::Clock::now() + std::chrono::duration_cast<LuaSandbox::Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}
}  // namespace

std::shared_ptr<LuaSandbox> LuaSandbox::create(std::string name, ScriptLimits limits, std::string& error) {
  auto s = std::make_shared<LuaSandbox>(Key{}, std::move(name), limits);
  // The allocator receives the sandbox's address for the state's whole life, so the state must
  // never outlive the sandbox.
  lua_State* L = lua_newstate(&LuaSandbox::allocate, s.get());
  if (!L) {
    error = "cannot make a script state";
    return nullptr;
  }
  s->state_.reset(L);
  *static_cast<LuaSandbox**>(lua_getextraspace(L)) = s.get();
  lua_atpanic(L, &LuaGlue::panic);
  if (!s->openLibraries(error)) return nullptr;
  return s;
}

void* LuaSandbox::allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) noexcept {
  auto* s = static_cast<LuaSandbox*>(ud);
  // For a new block Lua passes a type tag in osize, not a size, so counting it as bytes would
  // spoil used_.
  std::size_t old = ptr ? osize : 0;
  if (nsize == 0) {
    std::free(ptr);
    s->used_ -= old;
    return nullptr;
  }
  if (nsize > old) {
    // On a null result Lua collects garbage and asks once more before it raises a memory error, so
    // one refusal here need not end the script.
    if (s->used_ - old + nsize > s->limits_.memoryBytes) return nullptr;
    if (s->depth_ > 0 && !s->closing_) {
      // Shrinking never fails, so only growth is refused, and only while the script runs.
      if (s->abort_ != Abort::None) return nullptr;  // the entry is ending: nothing more
      // The tag marks a new string. nsize also covers its header and closing zero, hence the
      // allowance above the limit.
      if (!ptr && osize == LUA_TSTRING && nsize > s->limits_.stringBytes + 64) {
        s->abort_ = Abort::String;
        return nullptr;
      }
      std::size_t grow = nsize - old;
      // Integer division: growth by 4096 bytes costs 256 instructions, and growth by less than 16
      // costs none, which is why small allocations are also counted for the look at the clock.
      s->budget_ -= static_cast<std::int64_t>(grow / kBytesPerInstruction);
      bool look = grow >= kLookAtBytes || ++s->allocations_ % kLookEveryAllocations == 0;
      if (s->budget_ <= 0 || (look && s->overdue())) {
        // A null result alone would read as lack of memory; the mark lets finishCatch and
        // errorText treat it as a stop for time.
        s->abort_ = Abort::Time;
        return nullptr;
      }
    }
  }
  void* p = std::realloc(ptr, nsize);
  // realloc leaves the old block as it was on failure, so used_ must not change either.
  if (!p) return nullptr;
  s->used_ = s->used_ - old + nsize;
  return p;
}

bool LuaSandbox::openLibraries(std::string& error) {
  lua_State* L = state_.get();
  // Makes opening the libraries count as an entry, so that its allocations are charged to the
  // budget set below.
  Entry entry(depth_);
  budget_ = limits_.instructions;
  deadline_ = after(limits_.loadMs);
  lua_pushcfunction(L, &LuaGlue::open);
  int status = lua_pcall(L, 0, 0, 0);
  if (status != LUA_OK) {
    error = "cannot open the script libraries: " + errorText(status);
    return false;
  }
  // Installed once the libraries are open, so setting them up is limited through the allocator
  // alone.
  lua_sethook(L, &LuaGlue::countHook, LUA_MASKCOUNT, kHookEvery);
  return true;
}

bool LuaSandbox::bind(DisplayObject& root, const ModuleShell& shell, std::string& error) {
  // owner_ identifies this module's listeners when they are added and removed. life_ is tested
  // before each later call, so nothing runs once the root's life is over.
  owner_ = &root;
  life_ = root.life();
  Target rootRef = targetOf(root);
  std::vector<const char*> names;
  // names and shell_ are filled in one pass and once_ in another over the same container; the
  // three must stay in step, because a single index serves them all.
  for (const auto& [n, fn] : shell.functions) {
    names.push_back(n.c_str());
    shell_.push_back(fn);
  }
  lua_State* L = state_.get();
  // 0 means the function has not acted yet; callShell stores the frame number plus one.
  shellFrame_.assign(shell_.size(), 0);
  for (const auto& [n, fn] : shell.functions) once_.push_back(shell.oncePerFrame.count(n) > 0);
  Entry entry(depth_);
  budget_ = limits_.instructions;
  deadline_ = after(limits_.loadMs);
  abort_ = LuaSandbox::Abort::None;
  // Points at locals of this function, which is sound because lua_pcall returns before they go.
  LuaGlue::BindArgs args{rootRef, &names};
  lua_pushcfunction(L, &LuaGlue::bind);
  lua_pushlightuserdata(L, &args);
  int status = lua_pcall(L, 1, 0, 0);
  if (status != LUA_OK) {
    error = "cannot give the script its globals: " + errorText(status);
    return false;
  }
  return true;
}

bool LuaSandbox::run(std::string_view source, std::string& error) {
  // The main chunk can reach the game and so destroy the module; this keeps the sandbox and its
  // state until the call has returned.
  auto keep = shared_from_this();
  lua_State* L = state_.get();
  // Precompiled chunks start with this byte. The \"t\" mode below refuses them as well; testing
  // first gives a clearer message.
  if (!source.empty() && source.front() == LUA_SIGNATURE[0]) {
    error = "the script is precompiled bytecode; modules carry Lua source only";
    return false;
  }
  Entry entry(depth_);
  budget_ = limits_.instructions;
  deadline_ = after(limits_.loadMs);
  abort_ = LuaSandbox::Abort::None;
  frame_ = kNoFrame;  // the main chunk has a budget of its own; the frame's starts after it
  // The leading \"=\" makes Lua show the name as it stands in its error messages.
  std::string chunkName = "=" + name_;
  int status = luaL_loadbufferx(L, source.data(), source.size(), chunkName.c_str(), "t");
  if (status != LUA_OK) {
    error = "the script does not compile: " + errorText(status);
    return false;
  }
  status = lua_pcall(L, 0, 0, 0);
  if (status != LUA_OK) {
    error = "the script failed: " + errorText(status);
    return false;
  }
  return true;
}

std::uint64_t LuaSandbox::frameNow() const {
  if (Runtime* r = Runtime::currentOrNull()) return r->tickCount();
  // Without a runtime, entries_ grows with each outermost entry, so each one counts as a frame of
  // its own.
  return entries_;
}

bool LuaSandbox::beginEntry() {
  if (stopped_) return false;
  // Must come before frameNow, which may return this very count.
  ++entries_;
  std::uint64_t now = frameNow();
  // Entries in the same frame share one budget and deadline: three listeners fired in tick 40 use
  // up the same allowance, and tick 41 starts afresh.
  if (now != frame_) {
    frame_ = now;
    budget_ = limits_.instructions;
    deadline_ = after(limits_.frameMs);
    frameSpent_ = false;
  }
  // Cleared for each outermost entry, so a stop in an earlier callback does not make this one's
  // ordinary errors uncatchable.
  abort_ = LuaSandbox::Abort::None;
  return !frameSpent_;
}

void LuaSandbox::overran() {
  // A frame counts as one overrun, however many of its entries fail.
  if (frameSpent_) return;
  frameSpent_ = true;
  // Forgets overruns that have left the window. With a window of 100, one from frame 10 still
  // counts in frame 109 and is gone in frame 110.
  std::erase_if(overruns_, [&](std::uint64_t f) { return f + static_cast<std::uint64_t>(limits_.overrunWindow) <= frame_; });
  overruns_.push_back(frame_);
  if (overruns_.size() >= static_cast<std::size_t>(limits_.overrunsToStop))
    stop("ran out of its time or memory for a frame " + std::to_string(overruns_.size()) +
         " times; its scripts no longer run");
}

void LuaSandbox::stop(const std::string& why) {
  // Nothing here sets it back: from now on invoke and startTimer refuse, and timers that are
  // already running are cleared below.
  stopped_ = true;
  if (Runtime* runtime = Runtime::currentOrNull())
    for (int id : timers_) runtime->scheduler.clear(id);
  timers_.clear();
  // Written past the line limit, so the reason for the silence that follows is not dropped itself.
  writeLine("stopped", why);
}

void LuaSandbox::invoke(int ref, const Target* target, const Point* at, const char* what) {
  if (closing_ || stopped_ || !state_ || !alive(life_)) return;
  auto keep = shared_from_this();  // the call may destroy the module; the state outlives the call
  lua_State* L = state_.get();
  // A nested entry runs on the stack of the call that caused it, so room is not a given.
  // lua_checkstack reports failure by its result and does not raise, which matters outside a
  // protected call.
  if (!lua_checkstack(L, 4)) {
    diagnostic(what, "no room on the script stack");
    return;
  }
  Entry entry(depth_);
  // entry has already raised depth_, so 1 means outermost. A nested call goes on with the budget
  // and the abort_ of the one around it.
  if (depth_ == 1 && !beginEntry()) return;  // this frame's budget is spent
  CallArgs args{ref, target, at};
  lua_pushcfunction(L, &LuaGlue::invoke);
  lua_pushlightuserdata(L, &args);
  int status = lua_pcall(L, 1, 0, 0);
  if (status == LUA_OK) return;
  // A failed allocation ends the frame's work as the end of its time does: each one costs the
  // collector a full pass over the module's memory.
  bool spent = abort_ != LuaSandbox::Abort::None || status == LUA_ERRMEM;
  // errorText also takes the error object off the stack, so it has to run exactly once after a
  // failed call.
  diagnostic(what, errorText(status));
  if (spent && depth_ == 1) overran();
}

std::string LuaSandbox::errorText(int status) {
  lua_State* L = state_.get();
  std::string msg;
  // abort_ is asked first: after a stop the error object may be a plain memory message that hides
  // the real cause.
  if (abort_ == LuaSandbox::Abort::Time) {
    msg = "ran too long (its time for this frame ran out)";
  } else if (abort_ == LuaSandbox::Abort::String) {
    // Shown in whole units by shifting: 1048576 bytes are 1024 KiB here, and would be 1 MiB with
    // the shift by 20 below.
    msg = "made a string longer than " + std::to_string(limits_.stringBytes >> 10) + " KiB";
  } else if (abort_ == LuaSandbox::Abort::Memory || status == LUA_ERRMEM) {
    msg = "ran out of memory (more than " + std::to_string(limits_.memoryBytes >> 20) + " MiB)";
  } else if (lua_type(L, -1) == LUA_TSTRING) {
    std::size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    msg.assign(s, len);
  } else {
    msg = std::string("error object is a ") + luaL_typename(L, -1) + " value";
  }
  lua_pop(L, 1);
  return msg;
}

void LuaSandbox::diagnostic(std::string_view what, std::string_view message) const {
  std::uint64_t now = frameNow();
  // A window starts with the first message after the last one ended. A frame count that went
  // backwards starts a new one too.
  if (now < logFrame_ || now - logFrame_ >= static_cast<std::uint64_t>(limits_.logWindow)) {
    logFrame_ = now;
    logged_ = 0;
    if (dropped_ > 0) {
      // The report of dropped lines uses up one line of the new window, and the exchange resets
      // the count.
      ++logged_;
      writeLine("log", std::to_string(std::exchange(dropped_, 0)) + " lines dropped");
    }
  }
  // With a limit of 20, the 21st message of a window is only counted.
  if (logged_ >= limits_.logLines) {
    ++dropped_;
    return;
  }
  ++logged_;
  writeLine(what, message);
}

void LuaSandbox::writeLine(std::string_view what, std::string_view message) const {
  // Cut before line breaks are replaced, so a huge message is never copied whole.
  bool cut = message.size() > limits_.logLineBytes;
  std::string text = oneLine(message.substr(0, limits_.logLineBytes)) + (cut ? " ..." : "");
  std::fprintf(stderr, "module %s: %s: %s\n", name_.c_str(), std::string(what).c_str(), text.c_str());
}

// Called from a C function of Lua, which no C++ exception may pass through; a line that cannot be
// written is lost.
void LuaSandbox::printLine(const char* text, std::size_t len) noexcept {
  try {
    diagnostic("print", std::string_view(text, len));
  } catch (...) {
  }
}

std::shared_ptr<DisplayObject> LuaSandbox::reach(const Target& handle) const noexcept {
  // Serial 0 is the empty handle, and the bounds test comes before slots_ is indexed.
  if (closing_ || !alive(life_) || handle.serial == 0 || handle.slot >= slots_.size()) return nullptr;
  const Slot& slot = slots_[handle.slot];
  // A reused slot has a new serial. A handle {3, 7} finds nothing once slot 3 has been given out
  // again with serial 12.
  if (slot.serial != handle.serial) return nullptr;
  auto p = slot.object.lock();
  // An object can be destroyed while somebody still holds it; for the script it is gone. The
  // pointer returned keeps a live one from being freed while the caller uses it.
  if (!p || p->destroyed()) return nullptr;
  return p;
}

LuaSandbox::Target LuaSandbox::targetOf(DisplayObject& object) noexcept {
  try {
    // Keyed by address, with slot 0 as a placeholder until a real slot is chosen below.
    auto [at, fresh] = slotOf_.try_emplace(&object, 0);
    if (!fresh) {
      Slot& slot = slots_[at->second];
      if (!slot.object.expired()) return Target{at->second, slot.serial};
      // The object of that slot was freed and this one was made where it stood.
      slot = Slot{};
      freeSlots_.push_back(at->second);
    }
    if (freeSlots_.empty() && slots_.size() >= sweepAt_) {
      slotOf_.erase(at);  // the sweep may rehash; the entry is made again below
      sweepSlots();
      at = slotOf_.try_emplace(&object, 0).first;
    }
    if (freeSlots_.empty()) {
      freeSlots_.push_back(static_cast<std::uint32_t>(slots_.size()));
      slots_.emplace_back();
    }
    // Takes a freed slot before a new one, so the table grows only when a sweep was not due or
    // found nothing.
    std::uint32_t index = freeSlots_.back();
    freeSlots_.pop_back();
    // The address is kept as a map key for sweepSlots and never followed; the weak pointer leads
    // to the object.
    slots_[index] = Slot{object.weak(), &object, ++serials_};
    at->second = index;
    return Target{index, serials_};
  } catch (...) {
    // Takes back the map entry, whose placeholder would otherwise name another object's slot.
    slotOf_.erase(&object);
    return Target{};
  }
}

void LuaSandbox::sweepSlots() {
  std::size_t inUse = 0;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& slot = slots_[i];
    // Already free and already in freeSlots_; listing it again would give one slot to two objects.
    if (slot.serial == 0) continue;
    auto p = slot.object.lock();
    if (p && !p->destroyed()) {
      ++inUse;
      continue;
    }
    // The key must be read before the slot is reset, or the map would keep an entry for a freed
    // address.
    slotOf_.erase(slot.key);
    slot = Slot{};
    freeSlots_.push_back(static_cast<std::uint32_t>(i));
  }
  // 50 slots in use put the next sweep at 100, and 10 put it at 64. Doubling keeps the cost of
  // sweeping small against the number of objects added.
  sweepAt_ = std::max(kFirstSweep, 2 * inUse);
}

int LuaSandbox::startTimer(int ref, double ms, bool repeat) noexcept {
  try {
    // Made first: on every return below, its destructor gives the function's registry slot back.
    auto cb = std::make_shared<LuaGlue::Ref>(weak_from_this(), ref);
    Runtime* runtime = Runtime::currentOrNull();
    if (closing_ || stopped_ || !runtime || !alive(life_)) return 0;
    if (timers_.size() >= limits_.timers) {
      diagnostic(repeat ? "setInterval" : "setTimeout", "too many timers at once");
      return 0;
    }
    // Shared, because the callback is handed over before the scheduler has returned the id; the
    // value is filled in afterwards and seen by the callback when it fires.
    auto id = std::make_shared<int>(0);
    std::weak_ptr<LuaSandbox> self = weak_from_this();
    auto fire = [cb, id, self, repeat] {
      auto s = self.lock();
      if (!s) return;
      // Forgotten before the call, so inside its own callback a timeout no longer counts against
      // the limit.
      if (!repeat) s->timers_.erase(*id);
      s->invoke(cb->ref, nullptr, nullptr, repeat ? "interval" : "timeout");
    };
    // An interval shorter than a frame would only run the script several times a frame.
    *id = repeat ? runtime->scheduler.setInterval(std::max(ms, Runtime::frameMs()), fire, life_)
                 : runtime->scheduler.setTimeout(ms, fire, life_);
    timers_.insert(*id);
    return *id;
  } catch (...) {
    return 0;
  }
}

// The range is tested before the id is narrowed to int: 4294967297 would otherwise turn into 1 and
// could stop a different timer.
void LuaSandbox::clearTimer(std::int64_t id) noexcept {
  // Only the module's own timers: a script never stops the game's.
  auto it = id > 0 && id <= INT32_MAX ? timers_.find(static_cast<int>(id)) : timers_.end();
  if (it == timers_.end()) return;
  if (Runtime* runtime = Runtime::currentOrNull()) runtime->scheduler.clear(*it);
  timers_.erase(it);
}

void LuaSandbox::callShell(std::size_t index) noexcept {
  if (closing_ || stopped_ || !alive(life_) || index >= shell_.size()) return;
  if (once_[index]) {  // a member that saves, shows an ad or scores acts once a frame
    // One more than the frame, so that frame 0 differs from the initial 0.
    std::uint64_t mark = frameNow() + 1;
    if (shellFrame_[index] == mark) return;
    // Marked before the call, so a function that fails, or leads back here, still does not act
    // twice in the frame.
    shellFrame_[index] = mark;
  }
  try {
    // Called through a copy, which lasts for the whole call whatever becomes of shell_ meanwhile.
    auto fn = shell_[index];
    if (fn) fn();
  } catch (const std::exception& e) {
    diagnostic("shell", e.what());
  } catch (...) {
    diagnostic("shell", "unknown failure");
  }
}

namespace {
// Turns the address into a listener key, so 0x1000 gives \"lua:4096\". While the listener is
// attached its Ref keeps the function alive, so no other function can take that address.
std::string listenerMethod(const void* fn) {
  return "lua:" + std::to_string(reinterpret_cast<std::uintptr_t>(fn));
}
}  // namespace

bool LuaSandbox::addListener(const Target& target, int type, const void* fn, int ref) noexcept {
  try {
    auto cb = std::make_shared<LuaGlue::Ref>(weak_from_this(), ref);
    auto obj = reach(target);
    if (!obj) return false;
    std::weak_ptr<LuaSandbox> self = weak_from_this();
    // Adding the same function again is the same listener: the key is the function's identity.
    obj->addListener(kEventTypes[type], ListenerKey{owner_, listenerMethod(fn)},
                     [cb, self](Event& e) {
                       auto s = self.lock();
                       if (!s) return;
                       // A handle for the object the event is now at, made as the event arrives.
                       // Should making it fail, the script gets a handle that reaches nothing.
                       Target on = e.currentTarget ? s->targetOf(*e.currentTarget) : Target{};
                       Point at = e.stagePoint;
                       s->invoke(cb->ref, &on, &at, "listener");
                     },
                     life_);
    return true;
  } catch (...) {
    return false;
  }
}

void LuaSandbox::removeListener(const Target& target, int type, const void* fn) noexcept {
  try {
    // Builds the same key as addListener. A function that was never added matches nothing.
    if (auto obj = reach(target)) obj->removeListener(kEventTypes[type], ListenerKey{owner_, listenerMethod(fn)});
  } catch (...) {
  }
}

bool LuaSandbox::addFrameScript(const Target& target, std::int64_t frame, const char* label,
                                int ref) noexcept {
  try {
    auto cb = std::make_shared<LuaGlue::Ref>(weak_from_this(), ref);
    auto obj = reach(target);
    auto* clip = obj ? obj->as<Clip>() : nullptr;
    if (!clip) return false;
    std::weak_ptr<LuaSandbox> self = weak_from_this();
    // The frame script holds the handle and not the object, so a clip does not keep itself alive
    // through its own script.
    Target on = target;
    auto script = [cb, self, on] {
      if (auto s = self.lock()) s->invoke(cb->ref, &on, nullptr, "frame script");
    };
    if (label) {
      auto f = frameOfLabel(*clip, label, "addFrameScript");
      if (!f) return false;
      frame = *f;
    }
    // Frames count from 1. Testing the full 64-bit value first is what makes the cast to int below
    // lossless.
    if (frame < 1 || frame > clip->totalFrames()) return false;
    clip->addFrameScript(static_cast<int>(frame), script);
    return true;
  } catch (...) {
    return false;
  }
}

// ---- what handles read and write ------------------------------------------------------------

bool LuaSandbox::readNumber(const Target& h, int prop, double& out) noexcept {
  auto o = reach(h);
  if (!o) return false;
  switch (static_cast<Prop>(prop)) {
    case Prop::X: out = o->x; break;
    case Prop::Y: out = o->y; break;
    case Prop::Alpha: out = o->alpha; break;
    case Prop::Rotation: out = o->rotation(); break;
    case Prop::ScaleX: out = o->scaleX; break;
    case Prop::ScaleY: out = o->scaleY; break;
    default: return false;
  }
  return true;
}

void LuaSandbox::writeNumber(const Target& h, int prop, double v) noexcept {
  auto o = reach(h);
  if (!o) return;
  switch (static_cast<Prop>(prop)) {
    case Prop::X: o->x = v; break;
    case Prop::Y: o->y = v; break;
    case Prop::Alpha: o->alpha = v; break;
    case Prop::Rotation: o->setRotation(v); break;
    case Prop::ScaleX: o->scaleX = v; break;
    case Prop::ScaleY: o->scaleY = v; break;
    default: break;
  }
}

int LuaSandbox::readVisible(const Target& h) noexcept {
  auto o = reach(h);
  // Three answers in one int: 1 visible, 0 hidden, -1 no such object.
  return o ? (o->visible ? 1 : 0) : -1;
}

void LuaSandbox::writeVisible(const Target& h, bool v) noexcept {
  if (auto o = reach(h)) o->visible = v;
}

void LuaSandbox::writeText(const Target& h, const char* text, std::size_t len) noexcept {
  try {
    auto o = reach(h);
    // Objects other than text fields are passed over in silence. Assigning with the length keeps
    // zero bytes inside the text.
    if (auto* t = o ? o->as<TextField>() : nullptr) t->text.assign(text, len);
  } catch (...) {
  }
}

// Leaves exactly one value on the stack in every case: nil, the copy, or the error object when the
// status is not LUA_OK. It never raises itself, so callers may hold C++ objects around it.
int LuaSandbox::pushCopy(lua_State* L, const std::string* s) noexcept {
  if (!s) {
    lua_pushnil(L);
    return LUA_OK;
  }
  LuaGlue::Bytes bytes{s->data(), s->size()};
  lua_pushcfunction(L, &LuaGlue::pushBytes);
  lua_pushlightuserdata(L, &bytes);
  return lua_pcall(L, 1, 1, 0);  // on failure the error object is on the stack
}

int LuaSandbox::pushString(lua_State* L, const Target& h, int prop) noexcept {
  try {
    // Holds the object until the copy is made, since s points into it.
    auto o = reach(h);
    const std::string* s = nullptr;
    if (o && static_cast<Prop>(prop) == Prop::Name) s = &o->name;
    if (auto* t = o ? o->as<TextField>() : nullptr; t && static_cast<Prop>(prop) == Prop::Text) s = &t->text;
    return pushCopy(L, s);
  } catch (...) {
    lua_pushnil(L);
    return LUA_OK;
  }
}

int LuaSandbox::pushLabel(lua_State* L, const Target& h) noexcept {
  try {
    auto o = reach(h);
    auto* clip = o ? o->as<Clip>() : nullptr;
    std::string label = clip ? clip->currentLabel() : std::string();
    // An empty label and an object that is no clip both read as nil. label has to outlive the
    // call, because pushCopy reads its bytes.
    return pushCopy(L, label.empty() ? nullptr : &label);
  } catch (...) {
    lua_pushnil(L);
    return LUA_OK;
  }
}

bool LuaSandbox::findInto(const Target& from, const char* what, bool byPath, Target& out) noexcept {
  try {
    auto o = reach(from);
    auto* c = o ? o->as<Container>() : nullptr;
    if (!c) return false;
    DisplayObject* found = byPath ? c->findPath(what) : c->getChildByName(what);
    if (!found) return false;
    out = targetOf(*found);
    // targetOf answers with serial 0 when it runs out of memory, which then counts as not found.
    return out.serial != 0;
  } catch (...) {
    return false;
  }
}

std::optional<int> LuaSandbox::frameOfLabel(const Clip& clip, const char* label, const char* what) const {
  std::optional<int> f = clip.frameOf(label);
  if (!f) {
    // No more of the label than a log line holds: a script may name one of any length.
    std::string_view shown = std::string_view(label).substr(0, limits_.logLineBytes);
    diagnostic(what, "clip " + clip.name + " has no label " + std::string(shown));
  }
  return f;
}

void LuaSandbox::goTo(const Target& h, bool play, std::int64_t frame, const char* label) noexcept {
  try {
    auto o = reach(h);
    auto* clip = o ? o->as<Clip>() : nullptr;
    if (!clip) return;
    // Clamped before narrowing: 5000000000 becomes 1073741823 instead of wrapping to some other
    // frame. Half the int range also leaves room for small sums on the result.
    std::optional<int> f = static_cast<int>(std::clamp<std::int64_t>(frame, INT32_MIN / 2, INT32_MAX / 2));
    // A label replaces the number, which is 0 in that case; an unknown label is logged and the
    // clip stays where it is.
    if (label) f = frameOfLabel(*clip, label, "goto");
    if (!f) return;
    if (play) clip->gotoAndPlay(*f);
    else clip->gotoAndStop(*f);
  } catch (const std::exception& e) {
    diagnostic("goto", e.what());
  } catch (...) {
  }
}

void LuaSandbox::setPlaying(const Target& h, bool play) noexcept {
  auto o = reach(h);
  if (auto* clip = o ? o->as<Clip>() : nullptr) {
    if (play) clip->play();
    else clip->stop();
  }
}

bool LuaSandbox::frameInfo(const Target& h, int& current, int& total) noexcept {
  auto o = reach(h);
  auto* clip = o ? o->as<Clip>() : nullptr;
  // Both outputs stay as they were when there is no clip, so the caller must look at the result
  // first.
  if (!clip) return false;
  current = clip->currentFrame();
  total = clip->totalFrames();
  return true;
}

}  // namespace rt
