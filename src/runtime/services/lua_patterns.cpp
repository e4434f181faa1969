#include "runtime/services/lua_patterns.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace rt {

namespace {

// Error discipline: nothing here has a destructor, so raising (a longjmp) is safe anywhere. The
// matcher itself never raises: it records why it stopped and unwinds, and its caller raises.

constexpr int kMaxCaptures = 32;
// Bounds the C stack: captures, repetitions and '?' recurse into match, so a pattern nested deeper
// than this ends as "too complex". Plain characters loop inside one call and use no depth.
constexpr int kMaxMatchDepth = 200;
// Both marks are negative so that they cannot be taken for a real capture length, which is 0 or
// more.
constexpr std::ptrdiff_t kUnfinished = -1;
constexpr std::ptrdiff_t kPosition = -2;
constexpr std::int64_t kLookEvery = 4096;  // steps between two asks whether the entry is overdue
constexpr std::int64_t kBytesPerStep = 16;  // a plain search pays one step for this many bytes

enum class Stop { None, Malformed, Budget };

struct Capture {
  const char* init;
  std::ptrdiff_t len;
};

struct Matcher {
  lua_State* L;
  const ScriptCosts* costs;
  const char* srcInit;
  const char* srcEnd;
  const char* patEnd;
  int level;
  int depth;
  std::int64_t left;  // steps that may still be taken
  std::int64_t used;
  std::int64_t sinceLook;
  Stop stop;
  char why[80];
  Capture capture[kMaxCaptures];
};

unsigned char uc(char c) { return static_cast<unsigned char>(c); }

void begin(Matcher& m, lua_State* L, const ScriptCosts* costs, const char* s, std::size_t ls, const char* p,
           std::size_t lp) {
  m.L = L;
  m.costs = costs;
  m.srcInit = s;
  m.srcEnd = s + ls;
  m.patEnd = p + lp;
  m.level = 0;
  m.depth = kMaxMatchDepth;
  m.left = costs->steps(L);
  m.used = 0;
  m.sinceLook = 0;
  m.stop = m.left > 0 ? Stop::None : Stop::Budget;
  m.why[0] = '\0';
}

// Clears what one attempt left behind, but not the step counts: the attempts from all start
// positions share one allowance.
void restart(Matcher& m) {
  m.level = 0;
  m.depth = kMaxMatchDepth;
}

// Keeps the first reason when several levels fail on the way out. The null result lets callers
// return it directly as "no match".
const char* malformed(Matcher& m, const char* why) {
  if (m.stop == Stop::None) {
    m.stop = Stop::Malformed;
    std::snprintf(m.why, sizeof m.why, "%s", why);
  }
  return nullptr;
}

// Takes `n` steps; false once the budget or the entry's time is spent.
bool step(Matcher& m, std::int64_t n = 1) {
  if (m.stop != Stop::None) return false;
  // An allowance of 3 permits three single steps: the fourth takes it to -1 and stops. Once a stop
  // is recorded no further step is granted, so nested loops all unwind.
  m.left -= n;
  m.used += n;
  m.sinceLook += n;
  if (m.left < 0) m.stop = Stop::Budget;
  else if (m.sinceLook >= kLookEvery) {
    m.sinceLook = 0;
    if (m.costs->overdue(m.L)) m.stop = Stop::Budget;
  }
  return m.stop == Stop::None;
}

// Pays for the steps taken so far and, when matching stopped, raises why.
void settle(Matcher& m) {
  // Paying comes before raising because the raise does not return. Clearing the count keeps a
  // later settle or resync from paying for the same steps twice.
  m.costs->spend(m.L, m.used);
  m.used = 0;
  if (m.stop == Stop::Malformed) luaL_error(m.L, "%s", m.why);
  if (m.stop == Stop::Budget) m.costs->exhausted(m.L);
}

// Between two steps that may run script code (a replacement function, a table's __index):
// pays for what was used and learns what is left after the script ran.
void resync(Matcher& m) {
  m.costs->spend(m.L, m.used);
  m.used = 0;
  m.left = m.costs->steps(m.L);
  if (m.left <= 0) m.stop = Stop::Budget;
}

// ---- the pattern language ----------------------------------------------------------------

const char* classEnd(Matcher& m, const char* p) {
  // Returns the position just after one item, which is where a repetition mark would stand: for
  // "[%a_]+" that is the '+'. Inside a set, '%' also skips the character after it, so "%]" does
  // not close the set.
  char c = *p++;
  if (c == '%') {
    if (p == m.patEnd) return malformed(m, "malformed pattern (ends with '%')");
    return p + 1;
  }
  if (c == '[') {
    if (*p == '^') ++p;
    do {  // up to the closing ']'; the first character never closes the set
      if (p == m.patEnd) return malformed(m, "malformed pattern (missing ']')");
      if (*(p++) == '%' && p < m.patEnd) ++p;
    } while (*p != ']');
    return p + 1;
  }
  return p;
}

// Both values must be in 0..255, as the ctype functions require, hence the uc() at the callers. An
// upper-case letter negates its class, and a character that names no class stands for itself, so
// "%." matches a dot.
bool inClass(int c, int cl) {
  bool r;
  switch (std::tolower(cl)) {
    case 'a': r = std::isalpha(c); break;
    case 'c': r = std::iscntrl(c); break;
    case 'd': r = std::isdigit(c); break;
    case 'g': r = std::isgraph(c); break;
    case 'l': r = std::islower(c); break;
    case 'p': r = std::ispunct(c); break;
    case 's': r = std::isspace(c); break;
    case 'u': r = std::isupper(c); break;
    case 'w': r = std::isalnum(c); break;
    case 'x': r = std::isxdigit(c); break;
    case 'z': r = c == 0; break;  // an old spelling of "\0", still understood
    default: return cl == c;
  }
  return std::isupper(cl) ? !r : r;
}

// p at the '[' of a set, last at its ']'.
bool inSet(int c, const char* p, const char* last) {
  bool wanted = true;
  if (*(p + 1) == '^') {
    wanted = false;
    ++p;
  }
  // For "[a-z]" p stands on 'a', the '-' follows and 'z' lies before the ']', so it is a range. In
  // "[a-]" nothing lies between '-' and ']', so both characters are literal.
  while (++p < last) {
    if (*p == '%') {
      ++p;
      if (inClass(c, uc(*p))) return wanted;
    } else if (*(p + 1) == '-' && p + 2 < last) {
      p += 2;
      if (uc(*(p - 2)) <= c && c <= uc(*p)) return wanted;
    } else if (uc(*p) == c) {
      return wanted;
    }
  }
  return !wanted;
}

bool single(const Matcher& m, const char* s, const char* p, const char* ep) {
  if (s >= m.srcEnd) return false;
  int c = uc(*s);
  switch (*p) {
    case '.': return true;
    case '%': return inClass(c, uc(*(p + 1)));
    case '[': return inSet(c, p, ep - 1);
    default: return uc(*p) == c;
  }
}

const char* match(Matcher& m, const char* s, const char* p);

// p is at the two delimiters after "%b". On "(a(b)c)d" with "()" the depth goes 1, 2, 1, 0 and the
// result points at the 'd'.
const char* balance(Matcher& m, const char* s, const char* p) {
  if (p >= m.patEnd - 1) return malformed(m, "malformed pattern (missing arguments to '%b')");
  if (s >= m.srcEnd || *s != *p) return nullptr;
  char open = *p, close = *(p + 1);
  int depth = 1;
  while (++s < m.srcEnd) {
    if (!step(m)) return nullptr;
    // The closing character is tested first, so with two equal delimiters the next occurrence ends
    // the match instead of nesting.
    if (*s == close) {
      if (--depth == 0) return s + 1;
    } else if (*s == open) {
      ++depth;
    }
  }
  return nullptr;
}

// Takes as many repetitions as fit, then tries the rest of the pattern from each shorter length.
// For "a*ab" on "aaab" it takes three, fails on the rest at 'b', gives one back and matches "ab".
// A null after a stop must end the loop, or it would go on trying lengths.
const char* longest(Matcher& m, const char* s, const char* p, const char* ep) {
  std::ptrdiff_t i = 0;
  while (single(m, s + i, p, ep)) {
    if (!step(m)) return nullptr;
    ++i;
  }
  for (; i >= 0; --i) {  // give back one at a time until the rest matches
    if (const char* r = match(m, s + i, ep + 1)) return r;
    if (m.stop != Stop::None) return nullptr;
  }
  return nullptr;
}

// Tries the rest of the pattern first and takes one more character only when that fails: "<.->" on
// "<a><b>" ends after "<a>".
const char* shortest(Matcher& m, const char* s, const char* p, const char* ep) {
  for (;;) {
    if (const char* r = match(m, s, ep + 1)) return r;
    if (m.stop != Stop::None || !single(m, s, p, ep) || !step(m)) return nullptr;
    ++s;
  }
}

// The capture is recorded before the rest is matched, since the rest may refer to it, and is taken
// back when the rest fails so that backtracking sees the earlier level.
const char* openCapture(Matcher& m, const char* s, const char* p, std::ptrdiff_t what) {
  if (m.level >= kMaxCaptures) return malformed(m, "too many captures");
  m.capture[m.level] = {s, what};
  ++m.level;
  const char* r = match(m, s, p);
  if (!r) --m.level;
  return r;
}

const char* closeCapture(Matcher& m, const char* s, const char* p) {
  // The innermost open capture is the one closed: in "((a)b)" the first ')' ends the second
  // capture and the next one ends the first. On failure it is marked open again for the next
  // alternative.
  int l = m.level - 1;
  while (l >= 0 && m.capture[l].len != kUnfinished) --l;
  if (l < 0) return malformed(m, "invalid pattern capture");
  m.capture[l].len = s - m.capture[l].init;
  const char* r = match(m, s, p);
  if (!r) m.capture[l].len = kUnfinished;
  return r;
}

const char* sameAsCapture(Matcher& m, const char* s, int digit) {
  int l = digit - '1';
  if (l < 0 || l >= m.level || m.capture[l].len == kUnfinished) {
    if (m.stop == Stop::None) {
      m.stop = Stop::Malformed;
      std::snprintf(m.why, sizeof m.why, "invalid capture index %%%d", l + 1);
    }
    return nullptr;
  }
  std::ptrdiff_t len = m.capture[l].len;
  // A position capture has a negative length and matches nothing here. The comparison is paid for
  // by its size: 160 bytes cost 1 + 10 steps.
  if (len < 0 || !step(m, 1 + len / kBytesPerStep)) return nullptr;
  if (m.srcEnd - s >= len && std::memcmp(m.capture[l].init, s, static_cast<std::size_t>(len)) == 0) return s + len;
  return nullptr;
}

// Where the match of p from s ends; null when it does not match (or matching stopped).
const char* match(Matcher& m, const char* s, const char* p) {
  // Depth is given back at the normal exit below. The early returns skip that, which does no harm
  // because a stop has been recorded by then and restart sets the depth afresh.
  if (m.depth-- == 0) return malformed(m, "pattern too complex");
  while (s && step(m)) {
    if (p == m.patEnd) break;  // the whole pattern matched
    if (*p == '(') {
      s = *(p + 1) == ')' ? openCapture(m, s, p + 2, kPosition) : openCapture(m, s, p + 1, kUnfinished);
      break;
    }
    if (*p == ')') {
      s = closeCapture(m, s, p + 1);
      break;
    }
    if (*p == '$' && p + 1 == m.patEnd) {
      if (s != m.srcEnd) s = nullptr;
      break;
    }
    if (*p == '%' && *(p + 1) == 'b') {
      s = balance(m, s, p + 2);
      p += 4;
      continue;
    }
    if (*p == '%' && *(p + 1) == 'f') {
      p += 2;
      if (*p != '[') return malformed(m, "missing '[' after '%f' in pattern");
      const char* ep = classEnd(m, p);
      if (!ep) return nullptr;
      // The start and the end of the subject count as a zero byte, so "%f[%w]" finds a word that
      // begins at the first character.
      int before = s == m.srcInit ? 0 : uc(*(s - 1));
      int at = s < m.srcEnd ? uc(*s) : 0;
      if (inSet(before, p, ep - 1) || !inSet(at, p, ep - 1)) s = nullptr;
      p = ep;
      continue;
    }
    if (*p == '%' && std::isdigit(uc(*(p + 1)))) {
      s = sameAsCapture(m, s, uc(*(p + 1)));
      p += 2;
      continue;
    }
    const char* ep = classEnd(m, p);
    if (!ep) return nullptr;
    // Reaching the end of the subject also counts as not matching here, so "a*" can still succeed
    // there with nothing taken.
    if (!single(m, s, p, ep)) {
      if (*ep == '*' || *ep == '?' || *ep == '-') {  // may match nothing
        p = ep + 1;
        continue;
      }
      s = nullptr;
      break;
    }
    if (*ep == '?') {
      // The character is taken first; only if the rest then fails is the item skipped.
      if (const char* r = match(m, s + 1, ep + 1)) {
        s = r;
        break;
      }
      if (m.stop != Stop::None) return nullptr;
      p = ep + 1;
      continue;
    }
    if (*ep == '+') {
      s = longest(m, s + 1, p, ep);
      break;
    }
    if (*ep == '*') {
      s = longest(m, s, p, ep);
      break;
    }
    if (*ep == '-') {
      s = shortest(m, s, p, ep);
      break;
    }
    ++s;
    p = ep;
  }
  ++m.depth;
  // The loop can also end because step refused while s still points into the subject; that must
  // not be reported as a match.
  return m.stop == Stop::None ? s : nullptr;
}

// ---- results ------------------------------------------------------------------------------

void pushCapture(Matcher& m, int i, const char* s, const char* e) {
  // Without captures, index 0 stands for the whole match, so "%1" in a replacement works while
  // "%2" raises.
  if (i >= m.level) {
    if (i != 0) luaL_error(m.L, "invalid capture index %%%d", i + 1);
    lua_pushlstring(m.L, s, static_cast<std::size_t>(e - s));  // the whole match
    return;
  }
  std::ptrdiff_t len = m.capture[i].len;
  if (len == kUnfinished) luaL_error(m.L, "unfinished capture");
  if (len == kPosition) lua_pushinteger(m.L, m.capture[i].init - m.srcInit + 1);
  else lua_pushlstring(m.L, m.capture[i].init, static_cast<std::size_t>(len));
}

// The captures, or the whole match when there are none and s is given.
int pushCaptures(Matcher& m, const char* s, const char* e) {
  // find passes a null s because it has already pushed the positions and wants no whole match
  // added.
  int n = m.level == 0 && s ? 1 : m.level;
  luaL_checkstack(m.L, n, "too many captures");
  for (int i = 0; i < n; ++i) pushCapture(m, i, s, e);
  return n;
}

// A pattern that can only match itself; find also takes a lone ')' as plain text, as Lua does.
bool plainPattern(const char* p, std::size_t lp, bool find) {
  const char* specials = find ? "^$*+?.([%-" : "^$*+?.([%-)";
  // strchr would find the list's own terminator for a zero byte, so zero bytes are let through as
  // plain text.
  for (std::size_t i = 0; i < lp; ++i)
    if (p[i] != '\0' && std::strchr(specials, p[i])) return false;
  return true;
}

// Lua's reading of a start position: negative counts from the end, 0 and below the start is 1.
std::size_t startAt(lua_Integer pos, std::size_t len) {
  if (pos > 0) return static_cast<std::size_t>(pos);
  if (pos == 0) return 1;
  if (pos < -static_cast<lua_Integer>(len)) return 1;
  // The unsigned sum wraps round to the right value: length 5 and position -2 give 4.
  return len + static_cast<std::size_t>(pos) + 1;
}

// A search in time linear in the subject, paid for by its length.
const char* search(lua_State* L, const ScriptCosts* c, const char* s, std::size_t ls, const char* p, std::size_t lp) {
  std::int64_t cost = 1 + static_cast<std::int64_t>((ls + lp) / kBytesPerStep);
  if (cost > c->steps(L)) c->exhausted(L);
  c->spend(L, cost);
  return static_cast<const char*>(::memmem(s, ls, p, lp));
}

int findOrMatch(lua_State* L, bool find) {
  const ScriptCosts* c = costsOf(L);
  std::size_t ls = 0, lp = 0;
  const char* s = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  std::size_t init = startAt(luaL_optinteger(L, 3, 1), ls) - 1;
  if (init > ls) {
    luaL_pushfail(L);
    return 1;
  }
  if ((find && lua_toboolean(L, 4)) || plainPattern(p, lp, find)) {
    const char* at = search(L, c, s + init, ls - init, p, lp);
    if (!at) {
      luaL_pushfail(L);
      return 1;
    }
    if (!find) {
      lua_pushlstring(L, at, lp);
      return 1;
    }
    lua_pushinteger(L, at - s + 1);
    lua_pushinteger(L, static_cast<lua_Integer>(at - s + lp));
    return 2;
  }
  Matcher m;
  bool anchored = *p == '^';
  if (anchored) {
    ++p;
    --lp;
  }
  begin(m, L, c, s, ls, p, lp);
  const char* from = s + init;
  do {
    restart(m);
    if (const char* e = match(m, from, p)) {
      settle(m);
      if (!find) return pushCaptures(m, from, e);
      lua_pushinteger(L, from - s + 1);
      lua_pushinteger(L, e - s);
      return pushCaptures(m, nullptr, nullptr) + 2;
    }
    if (m.stop != Stop::None) break;
  } while (from++ < m.srcEnd && !anchored);
  settle(m);
  luaL_pushfail(L);
  return 1;
}

int find(lua_State* L) { return findOrMatch(L, true); }
int matchFirst(lua_State* L) { return findOrMatch(L, false); }

// gmatch's iterator; upvalues: costs, subject, pattern, next position, end of the last match.
int nextMatch(lua_State* L) {
  const ScriptCosts* c = costsOf(L);
  std::size_t ls = 0, lp = 0;
  const char* s = lua_tolstring(L, lua_upvalueindex(2), &ls);
  const char* p = lua_tolstring(L, lua_upvalueindex(3), &lp);
  lua_Integer pos = lua_tointeger(L, lua_upvalueindex(4));
  lua_Integer last = lua_tointeger(L, lua_upvalueindex(5));
  Matcher m;
  begin(m, L, c, s, ls, p, lp);
  for (const char* from = s + pos; from <= m.srcEnd; ++from) {
    restart(m);
    const char* e = match(m, from, p);
    if (e && e - s != last) {
      lua_pushinteger(L, e - s);
      lua_pushvalue(L, -1);
      lua_replace(L, lua_upvalueindex(4));
      lua_replace(L, lua_upvalueindex(5));
      settle(m);
      return pushCaptures(m, from, e);
    }
    if (m.stop != Stop::None) break;
  }
  settle(m);
  lua_pushinteger(L, static_cast<lua_Integer>(ls) + 1);
  lua_replace(L, lua_upvalueindex(4));
  return 0;
}

int gmatch(lua_State* L) {
  std::size_t ls = 0;
  luaL_checklstring(L, 1, &ls);
  luaL_checkstring(L, 2);
  std::size_t init = startAt(luaL_optinteger(L, 3, 1), ls) - 1;
  if (init > ls) init = ls + 1;  // nothing to find
  // Leaves subject and pattern, already turned into strings by the checks above, and lays out the
  // five upvalues in the order nextMatch reads them. The last end starts at -1, which no match can
  // have.
  lua_settop(L, 2);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_pushinteger(L, static_cast<lua_Integer>(init));
  lua_pushinteger(L, -1);
  lua_pushcclosure(L, nextMatch, 5);
  return 1;
}

void addReplacementText(Matcher& m, luaL_Buffer* b, const char* s, const char* e) {
  lua_State* L = m.L;
  std::size_t l = 0;
  const char* r = lua_tolstring(L, 3, &l);
  const char* end = r + l;
  while (r < end) {
    const char* q = static_cast<const char*>(std::memchr(r, '%', static_cast<std::size_t>(end - r)));
    if (!q) {
      luaL_addlstring(b, r, static_cast<std::size_t>(end - r));
      break;
    }
    luaL_addlstring(b, r, static_cast<std::size_t>(q - r));
    if (!step(m)) return;  // each capture put in is a step: the text may hold many
    ++q;
    if (q < end && *q == '%') {
      luaL_addchar(b, '%');
    } else if (q < end && std::isdigit(uc(*q))) {
      if (*q == '0') {
        luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
      } else {
        pushCapture(m, *q - '1', s, e);
        luaL_tolstring(L, -1, nullptr);
        lua_remove(L, -2);
        luaL_addvalue(b);
      }
    } else {
      luaL_error(L, "invalid use of '%%' in replacement string");
    }
    r = q + 1;
  }
}

void addReplacement(Matcher& m, luaL_Buffer* b, const char* s, const char* e, int kind) {
  lua_State* L = m.L;
  if (kind == LUA_TSTRING || kind == LUA_TNUMBER) {
    addReplacementText(m, b, s, e);
    return;
  }
  resync(m);  // what runs next may be script code with a budget of its own to spend
  if (kind == LUA_TFUNCTION) {
    lua_pushvalue(L, 3);
    int n = pushCaptures(m, s, e);
    lua_call(L, n, 1);
  } else {
    pushCapture(m, 0, s, e);
    lua_gettable(L, 3);
  }
  resync(m);
  if (!lua_toboolean(L, -1)) {  // false or nil: the match stays as it was
    lua_pop(L, 1);
    luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  } else {
    luaL_addvalue(b);
  }
}

int gsub(lua_State* L) {
  const ScriptCosts* c = costsOf(L);
  std::size_t ls = 0, lp = 0;
  const char* src = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  int kind = lua_type(L, 3);
  lua_Integer most = luaL_optinteger(L, 4, static_cast<lua_Integer>(ls) + 1);
  luaL_argexpected(L, kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION || kind == LUA_TTABLE, 3,
                   "string/function/table");
  bool anchored = *p == '^';
  if (anchored) {
    ++p;
    --lp;
  }
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  Matcher m;
  begin(m, L, c, src, ls, p, lp);
  const char* last = nullptr;
  lua_Integer n = 0;
  while (n < most) {
    restart(m);
    const char* e = match(m, src, p);
    if (m.stop != Stop::None) break;
    if (e && e != last) {
      ++n;
      addReplacement(m, &b, src, e, kind);
      if (m.stop != Stop::None) break;
      src = last = e;
    } else if (src < m.srcEnd) {
      luaL_addchar(&b, *src++);
    } else {
      break;
    }
    if (anchored) break;
  }
  settle(m);
  luaL_addlstring(&b, src, static_cast<std::size_t>(m.srcEnd - src));
  luaL_pushresult(&b);
  lua_pushinteger(L, n);
  return 2;
}

}  // namespace

void installPatternFunctions(lua_State* L, int stringTable, const ScriptCosts* costs) {
  const luaL_Reg fns[] = {{"find", find}, {"match", matchFirst}, {"gmatch", gmatch}, {"gsub", gsub}, {nullptr, nullptr}};
  setFunctionsWithCosts(L, stringTable, fns, costs);
}

}  // namespace rt
