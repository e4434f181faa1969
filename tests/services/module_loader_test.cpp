// Level modules: a package loads into a main clip whose script runs sandboxed; broken or
// hostile packages are refused, and nothing of a module runs once it is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include <lua.hpp>
#include <nlohmann/json.hpp>

#include "runtime/content/library.h"
#include "runtime/runtime.h"
#include "runtime/services/download.h"
#include "runtime/services/lua_sandbox.h"
#include "runtime/services/module_loader.h"

namespace {

using nlohmann::json;

// Room: two frames "start" and "end"; a door button on frame 1 only; a message field throughout.
json roomLibrary() {
  // Each call parses a new value, so a test may alter its copy. The door lives on frame 1 alone:
  // moving to frame 2 destroys it and coming back makes another, which the handle tests rely on.
  // The message field spans both frames and so serves as the place where scripts leave their
  // results.
  return json::parse(R"({"symbols":[
    {"name":"Door","shapes":[{"type":"rect","x":0,"y":0,"w":100,"h":50,"fill":"#806040"}]},
    {"name":"Room","frames":2,"labels":{"start":1,"end":2},
     "shapes":[{"type":"rect","x":0,"y":0,"w":1136,"h":640,"fill":"#202020"}],
     "children":[{"name":"door","symbol":"Door","x":100,"y":100,"frames":1},
                 {"name":"msg","text":"hello","x":10,"y":600,"w":300,"h":30}]}]})");
}

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<std::uint8_t> package(const std::string& script, json library = roomLibrary(), const std::string& main = "Room") {
  json p = {{"format", 1}, {"main", main}, {"library", std::move(library)}, {"script", script}};
  // By default dump() throws on text that is not UTF-8, and the bytecode test passes such a
  // script. With `replace` the bad bytes become replacement characters, while the first byte of a
  // compiled chunk, plain ASCII, comes through unchanged.
  return bytesOf(p.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Stands in for the game's shell: each function it hands out does nothing but add its own name to
// the log, so a test can compare the calls and their order.
struct Calls {
  std::vector<std::string> log;
  rt::ModuleShell shell(std::initializer_list<const char*> names) {
    rt::ModuleShell s;
    // The functions keep a pointer to this object, so it has to outlive the shell and every module
    // given it. The name is copied into each function.
    for (const char* n : names) s.functions[n] = [this, name = std::string(n)] { log.push_back(name); };
    return s;
  }
};

rt::TextField& msgOf(rt::Clip& main) {
  auto* t = main.child<rt::TextField>("msg");
  // ASSERT cannot be used here, because it returns without a value and this function has to return
  // a reference.
  EXPECT_NE(t, nullptr);
  return *t;
}

// The door stands at 100,100 and is 100 by 50, so its centre is 100 + 50, 100 + 25. This holds
// while the room itself is at the stage's origin.
constexpr rt::Point kDoorCentre{150, 125};

// A whole click at one point, followed by 17 ms of running time, so that frames and timers due by
// then run before the caller looks at the result.
void press(rt::Runtime& runtime, rt::Point p) {
  runtime.input.pointerDown(p);
  runtime.input.pointerUp(p);
  runtime.advance(17);
}

// The test room with a module's script run on it, as a loaded module's, but with all the wall
// time its main chunk needs: for tests of the frames after the load, which a slow or loaded
// machine must not fail by stopping the main chunk for its time. Otherwise the module has
// `limits`. The room is on the stage while this lives.
struct RoomModule {
  // The symbol is attached before the script runs, because scripts look up the door and the
  // message at once. `limits` is taken by value so that its load time can be widened here without
  // touching the caller's.
  RoomModule(rt::Runtime& runtime, const std::string& script, const rt::ModuleShell& shell = {}, rt::ScriptLimits limits = {}) {
    library.loadText(roomLibrary().dump(), "room.json");
    room->attachSymbol(*library.find("Room"));
    limits.loadMs = 60'000;
    sandbox = rt::LuaSandbox::create("m", limits, error);
    // The steps stop at the first that fails, and `error` then says why. Tests check `ok` before
    // anything else.
    ok = sandbox && sandbox->bind(*room, shell, error) && sandbox->run(script, error);
    // The room goes on the stage after its script has run, the same order as with a loaded module,
    // whose main clip is added by the caller.
    runtime.stage().addChild(room);
  }
  // A copy would share the room and take it off the stage a second time when destroyed.
  RoomModule(const RoomModule&) = delete;
  RoomModule& operator=(const RoomModule&) = delete;
  ~RoomModule() {
    // A test may have destroyed the room already, so this can be the second call, and the parent
    // is tested before the room is removed from it.
    room->destroy();
    if (auto* parent = room->parent()) parent->removeChild(*room);
  }

  // Declared first and so destroyed last: the room is attached to a definition inside this library
  // and must not outlive it.
  rt::Library library;
  std::shared_ptr<rt::Clip> room = std::make_shared<rt::Clip>();
  std::shared_ptr<rt::LuaSandbox> sandbox;
  std::string error;
  bool ok = false;
};

TEST(ModuleLoader, ScriptRunsItsFrameScriptsAndTimers) {
  rt::Runtime runtime;
  // stop() holds the clip on frame 1, so the move to frame 2 can come from the timer alone.
  auto m = rt::loadModule(package(R"(
    root:stop()
    root:addFrameScript("end", function(clip) clip:find("msg").text = "arrived on " .. clip:currentLabel() end)
    setTimeout(100, function() root:gotoAndStop(2) end)
  )"), {});
  ASSERT_TRUE(m.ok()) << m.error;
  runtime.stage().addChild(m.main);
  // 50 ms is short of the timer's 100, so nothing has changed yet; the next step brings the total
  // to 150 and the timer fires. Going to frame 2 runs the script attached by its label "end".
  runtime.advance(50);
  EXPECT_EQ(m.main->currentFrame(), 1);
  EXPECT_EQ(msgOf(*m.main).text, "hello");
  runtime.advance(100);
  EXPECT_EQ(m.main->currentFrame(), 2);
  EXPECT_EQ(msgOf(*m.main).text, "arrived on end");
}

TEST(ModuleLoader, HandlesReadAndWriteTheirObjects) {
  rt::Runtime runtime;
  // The results are gathered into the message text, because a script has no other way to hand
  // values back to the test.
  auto m = rt::loadModule(package(R"(
    root:stop()
    local door = root:child("door")
    door.x, door.y, door.alpha, door.rotation = 7, 8, 0.5, 370
    door.scaleX, door.scaleY = 2, 3
    door.visible = false
    local msg = root:find("msg")
    msg.text = door.name .. " " .. door.rotation .. " " .. tostring(door.visible) .. " " ..
               root:currentFrame() .. "/" .. root:totalFrames() .. " " .. tostring(root:child("nothing")) ..
               " " .. tostring(root:child("door") == door) .. " " .. tostring(getmetatable(root))
  )"), {});
  ASSERT_TRUE(m.ok()) << m.error;
  auto* door = m.main->getChildByName("door");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->x, 7);
  EXPECT_EQ(door->y, 8);
  EXPECT_EQ(door->alpha, 0.5);
  EXPECT_EQ(door->scaleX, 2);
  EXPECT_EQ(door->scaleY, 3);
  EXPECT_FALSE(door->visible);
  // Rotation 370 comes back as 370 - 360 = 10, printed "10.0" because it is a Lua float, while
  // frame numbers are integers and print plain. An absent child is nil, two lookups of one object
  // compare equal, and getmetatable gives the word "locked" in place of the real table.
  EXPECT_EQ(msgOf(*m.main).text, "door 10.0 false 1/2 nil true locked");
}

TEST(ModuleLoader, HandleOfADestroyedObjectIsInert) {
  rt::Runtime runtime;
  // The handle is taken while the door exists and used after frame 2 has removed it. Writes and
  // method calls on it have to pass silently: an error in one of them would end the callback
  // before its last line, and the message would still read "hello".
  auto m = rt::loadModule(package(R"(
    root:stop()
    door = root:child("door")
    setTimeout(50, function()
      root:gotoAndStop("end")  -- the door lives on frame 1 only
      door.x = 5
      door:gotoAndStop(2)
      door:on("down", function() end)
      root:find("msg").text = tostring(door.x) .. " " .. tostring(door:exists()) .. " " .. tostring(door:child("x"))
    end)
  )"), {});
  ASSERT_TRUE(m.ok()) << m.error;
  runtime.stage().addChild(m.main);
  runtime.advance(100);
  // In order: a property reads as nil, exists() is false and child() gives nil.
  EXPECT_EQ(msgOf(*m.main).text, "nil false nil");
}

// An object made anew, perhaps where a freed one stood, is a new handle; the old one stays inert.
TEST(ModuleLoader, HandlesOfObjectsMadeAgainAreNewHandles) {
  rt::Runtime runtime;
  // Any line in the log fails the test, so a loaded machine must not stop a frame for its time.
  rt::ScriptLimits limits;
  // The timer's work is measured in wall time, and this test is about handles and not about the
  // budget.
  limits.frameMs = 1000;
  // The visits alternate: the first goes to "end" and drops the door, the second returns to
  // "start" and finds a new one. On each even visit the script checks that the new door differs
  // from the last, has its x of 100 from the library, and that the old handle reads nil.
  RoomModule m(runtime, R"(
    root:stop()
    local old, visits = root:child("door"), 0
    setInterval(1, function()
      root:gotoAndStop(visits % 2 == 0 and "end" or "start")  -- the door lives on frame 1 only
      visits = visits + 1
      if visits % 2 == 0 then
        local door = root:child("door")
        assert(door ~= old and door.x == 100 and old.x == nil and not old:exists(), "visit " .. visits)
        old = door
      end
      root:find("msg").text = tostring(visits)
    end)
  )", {}, limits);
  ASSERT_TRUE(m.ok) << m.error;
  testing::internal::CaptureStderr();
  for (int frame = 0; frame < 400; ++frame) runtime.advance(rt::Runtime::frameMs());
  // A failed assert inside a timer does not reach the test; it writes a log line. An empty log
  // therefore means that none failed.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Guards against a timer that quietly stopped. The bound lies well below the 400 frames, so the
  // test does not hang on the exact number of firings.
  EXPECT_GT(std::stoi(msgOf(*m.room).text), 300);
}

TEST(ModuleLoader, ScriptReachesNothingAboveItsMainClip) {
  rt::Runtime runtime;
  // Asserts in the main chunk make the load fail, so m.ok() is the whole check; several tests
  // below work in this way.
  auto m = rt::loadModule(package(R"(
    assert(root.parent == nil and root.stage == nil and root.root == nil)
    assert(root:find("..") == nil)
  )"), {});
  ASSERT_TRUE(m.ok()) << m.error;
}

TEST(ModuleLoader, ListenerAddedTwiceFiresOnceAndOffRemovesIt) {
  rt::Runtime runtime;
  // The same function is added twice in the main chunk and once more by the frame script on frame
  // 1. It removes itself on its second call, while the event is still being delivered.
  auto m = rt::loadModule(package(R"(
    root:stop()
    count = 0
    local function pressed(obj, x, y)
      count = count + 1
      root:find("msg").text = string.format("%s %d at %d,%d", obj.name, count, x, y)
      if count == 2 then obj:off("down", pressed) end
    end
    local door = root:child("door")
    door:on("down", pressed)
    door:on("down", pressed)
    root:addFrameScript(1, function() door:on("down", pressed) end)
  )"), {});
  ASSERT_TRUE(m.ok()) << m.error;
  runtime.stage().addChild(m.main);
  runtime.advance(17);
  press(runtime, kDoorCentre);
  // Had it been added twice, the first press would already have counted to 2. The coordinates are
  // those of the stage, 150,125, and not the door's own, which would be 50,25.
  EXPECT_EQ(msgOf(*m.main).text, "door 1 at 150,125");
  press(runtime, kDoorCentre);
  // The third press finds no listener, so the text stays as the second one left it.
  press(runtime, kDoorCentre);
  EXPECT_EQ(msgOf(*m.main).text, "door 2 at 150,125") << "off removed the listener";
}

TEST(ModuleLoader, SandboxOffersNoWayOut) {
  const char* absent[] = {"io", "os", "load", "loadfile", "dofile", "require", "debug", "package",
                          "collectgarbage", "string.dump", "loadstring"};
  // One module for each name, so a reachable one is reported by name and does not hide the rest. A
  // name such as string.dump is looked up inside its table, which itself has to exist.
  for (const char* name : absent) {
    rt::Runtime runtime;
    auto m = rt::loadModule(package(std::string("assert(") + name + " == nil, 'reachable')"), {});
    EXPECT_TRUE(m.ok()) << name << ": " << m.error;
  }
  // The other side of the check: an environment with nothing in it would pass the loop above.
  const char* present[] = {"string.format", "table.concat", "math.floor", "utf8.char", "pcall", "print", "setTimeout"};
  for (const char* name : present) {
    rt::Runtime runtime;
    auto m = rt::loadModule(package(std::string("assert(type(") + name + ") == 'function', 'missing')"), {});
    EXPECT_TRUE(m.ok()) << name << ": " << m.error;
  }
}

// Compiles the source with a plain Lua state and returns the binary chunk. The state is closed by
// the pointer's deleter whichever way the function ends.
std::string bytecodeOf(const char* source) {
  std::unique_ptr<lua_State, decltype(&lua_close)> L(luaL_newstate(), &lua_close);
  EXPECT_EQ(luaL_loadstring(L.get(), source), LUA_OK);
  std::string out;
  // lua_dump hands over the chunk in pieces, and returning 0 asks for the next. It takes a C
  // function pointer, so the lambda captures nothing and gets the output string through `ud`.
  lua_dump(L.get(), [](lua_State*, const void* p, size_t n, void* ud) {
    static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
    return 0;
  }, &out, 0);
  return out;
}

TEST(ModuleLoader, BytecodeIsRefused) {
  rt::Runtime runtime;
  auto m = rt::loadModule(package(bytecodeOf("x = 1")), {});
  EXPECT_FALSE(m.ok());
  // The reason matters as well as the refusal: the altered bytes would also fail as a syntax
  // error, and the message must show that the chunk was recognised as compiled.
  EXPECT_NE(m.error.find("bytecode"), std::string::npos) << m.error;
}

// Covers loops, recursion, memory and work inside library functions. In the cases with pcall or
// xpcall the script tries to catch the stop and carry on; if that worked, the load would not
// return and the test would hang.
TEST(ModuleLoader, RunawayScriptsAreStoppedAndRefused) {
  // A memory bomb may also meet the time limit first on a loaded machine: "A|B" takes either.
  struct Case { const char* what; const char* script; const char* mentions; } cases[] = {
      {"endless loop", "while true do end", "too long"},
      {"loop that catches its own stop", "while true do pcall(function() while true do end end) end", "too long"},
      {"loop in an error handler", "xpcall(function() error('x') end, function() while true do end end) while true do end", "too long"},
      {"endless recursion", "local function f() return 1 + f() end f()", "out of memory|too long"},
      {"allocation bomb", "local t = {} while true do t[#t + 1] = string.rep('x', 1 << 17) .. #t end", "out of memory|too long"},
      {"finaliser", "setmetatable({}, {__gc = function() while true do end end})", "finalisers"},
      {"backtracking pattern", "string.rep('a', 5000):find('.-.-.-.-b')", "too long"},
      {"backtracking pattern as method", "local s = string.rep('a', 5000) s:gsub('a*a*a*b', '')", "too long"},
      {"huge move", "table.move({}, 1, math.maxinteger // 2, 2)", "too long"},
      {"insert under a huge length", "table.insert(setmetatable({}, {__len = function() return 1 << 50 end}), 1, 0)", "too long"},
      {"one huge string", "local s = string.rep('x', 1 << 30)", "longer than 256 KiB"},
      {"bomb that catches its failure", "local t = {} while true do pcall(function() t[#t + 1] = string.rep('y', 1 << 17) .. #t end) end", "out of memory|too long"},
  };
  for (const auto& c : cases) {
    rt::Runtime runtime;
    auto m = rt::loadModule(package(c.script), {});
    EXPECT_FALSE(m.ok()) << c.what;
    std::string mentions = c.mentions;
    // In "out of memory|too long" the bar is at 13, so the two halves are the first 13 characters
    // and what follows from 14. Without a bar the position is npos, substr(0, npos) is the whole
    // text and the second search is left out.
    auto bar = mentions.find('|');
    bool found = m.error.find(mentions.substr(0, bar)) != std::string::npos ||
                 (bar != std::string::npos && m.error.find(mentions.substr(bar + 1)) != std::string::npos);
    EXPECT_TRUE(found) << c.what << ": " << m.error;
  }
}

TEST(ModuleLoader, BrokenPackagesAreRefusedSayingWhy) {
  // Each change breaks one thing in an otherwise good library: symbol 0 is the door, symbol 1 the
  // room, and the room's child 0 is the door's place in it.
  json roomWithClass = roomLibrary();
  roomWithClass["symbols"][0]["class"] = "level3";
  json roomWithImage = roomLibrary();
  roomWithImage["symbols"][0]["shapes"][0] = {{"type", "image"}, {"file", "../../etc/passwd"}};
  json badLibrary = roomLibrary();
  badLibrary["symbols"][1]["children"][0]["symbol"] = "Window";
  // Each case needs its own reason in the message. The package one byte over the limit is all
  // spaces, so it would also fail as JSON; expecting the size message fixes that the length is
  // checked first. The script with error('boom') starts with a line break, hence "m:2:".
  struct Case { const char* what; std::vector<std::uint8_t> bytes; std::vector<std::string> mentions; } cases[] = {
      {"not JSON", bytesOf("{\"format\":1,"), {"not valid JSON"}},
      {"not an object", bytesOf("[1,2]"), {"expected a JSON object"}},
      {"no main", bytesOf(json{{"format", 1}, {"library", roomLibrary()}, {"script", ""}}.dump()), {"'main'", "missing"}},
      {"wrong format", bytesOf(json{{"format", 2}, {"main", "Room"}, {"library", roomLibrary()}, {"script", ""}}.dump()), {"'format'"}},
      {"script not text", bytesOf(json{{"format", 1}, {"main", "Room"}, {"library", roomLibrary()}, {"script", 5}}.dump()), {"'script'", "text"}},
      {"unknown field", bytesOf(json{{"format", 1}, {"main", "Room"}, {"library", roomLibrary()}, {"script", ""}, {"extra", 1}}.dump()), {"'extra'"}},
      {"duplicate key", bytesOf(R"({"format":1,"main":"Room","main":"Door","library":{"symbols":[]},"script":""})"), {"duplicate key 'main'"}},
      {"main symbol missing", package("", roomLibrary(), "Hall"), {"main symbol 'Hall'"}},
      {"bad library", package("", badLibrary), {"symbol 'Room'", "unknown symbol 'Window'"}},
      {"library names a class", package("", roomWithClass), {"symbol 'Door'", "class"}},
      {"library points at a file", package("", roomWithImage), {"symbol 'Door'", "image"}},
      {"script syntax error", package("root:stop("), {"does not compile", "m:1:"}},
      {"script runtime error", package("\nerror('boom')"), {"failed", "m:2: boom"}},
      {"script error object", package("error({})"), {"failed", "table"}},
      {"deeply nested library", bytesOf(R"({"format":1,"main":"Room","script":"","library":{"symbols":[],"deep":)" +
                                        std::string(100000, '[') + std::string(100000, ']') + "}}"),
       {"nested deeper than 100 levels at library.deep[0][0]"}},
      {"larger than a download may be", std::vector<std::uint8_t>(rt::kMaxDownloadBytes + 1, ' '), {"larger than 16 MiB"}},
  };
  for (const auto& c : cases) {
    rt::Runtime runtime;
    // The third argument is the module's name, which starts its messages and names its script in
    // positions such as "m:1:".
    auto m = rt::loadModule(c.bytes, {}, "m");
    EXPECT_FALSE(m.ok()) << c.what;
    // rfind with position 0 can match at the start alone, so this tests for a prefix.
    EXPECT_EQ(m.error.rfind("m: ", 0), 0u) << c.what << ": " << m.error;
    for (const auto& s : c.mentions) EXPECT_NE(m.error.find(s), std::string::npos) << c.what << ": " << m.error;
  }
}

// Work inside library calls is bounded too: each of these either finishes quickly or is
// stopped by the budget, where without one it ran for seconds to hours.
TEST(ModuleLoader, LibraryCallsEndInBoundedTime) {
  // A null `mentions` means that the script has to finish; otherwise it must be stopped for that
  // reason. Most strings are just under the limit of 256 KiB, or 262,144 bytes, so that work and
  // not size is tested. In the last case '%0' stands for an empty match: each of 1,001 matches
  // expands 100,000 captures, yet the result stays 1,000 characters long, so no limit on size
  // could end it.
  struct Case { const char* what; const char* script; const char* mentions; } cases[] = {
      {"literal match on long strings", "local s = string.rep('a', 250000) assert(s:match(string.rep('a', 100000) .. 'b') == nil)", nullptr},
      {"plain find on long strings", "local s = string.rep('a', 250000) assert(s:find(string.rep('a', 100000) .. 'b', 1, true) == nil)", nullptr},
      {"balance over a long subject", "string.rep('(', 200000):find('%b()')", "too long"},
      {"back-references", "string.rep('a', 200000):find('(a*)%1b')", "too long"},
      {"ten calls at the old guard's limit", "for i = 1, 10 do pcall(string.find, string.rep('a', 30), '.-.-.-.-.-b') end", "too long"},
      {"gmatch that backtracks", "for w in string.rep('a', 3000):gmatch('a-a-a-b') do end", "too long"},
      {"upper and lower in a loop", "local s = string.rep('x', 200000) while true do s = s:upper():lower() end", "too long"},
      {"utf8.len in a loop", "local s = string.rep('x', 200000) while true do utf8.len(s) end", "too long"},
      {"comparing long strings in a loop", "local a, b = string.rep('x', 200000), string.rep('x', 200000) while true do local _ = a < b end", "too long"},
      {"a 4 MiB string", "local s = string.rep('x', 4 << 20)", "longer than 256 KiB"},
      {"doubling a string", "local s = 'x' while true do s = s .. s end", "longer than 256 KiB"},
      {"sort over a proxy with a huge length", "table.sort(setmetatable({}, {__len = function() return 1 << 40 end}))", "plain table"},
      {"sort of more than a frame can compare", "local t = {} for i = 1, 520000 do t[i] = i end table.sort(t)", "too long"},
      {"moves of 10M elements", "for i = 1, 30 do table.move({}, 1, 10000000, 2) end", "too long"},
      {"inserts under a length of 10M", "local t = setmetatable({}, {__len = function() return 10000000 end}) for i = 1, 30 do table.insert(t, 1, 0) end", "too long"},
      {"removes under a length of 10M", "local t = setmetatable({}, {__len = function() return 10000000 end}) for i = 1, 30 do table.remove(t, 1) end", "too long"},
      {"sort of long strings", "local s, t = string.rep('\\0', 250000), {} for i = 1, 1000 do t[i] = s end table.sort(t)", "too long"},
      {"replacements of many captures", "for i = 1, 10 do string.rep('a', 1000):gsub('', string.rep('%0', 100000)) end", "too long"},
  };
  for (const auto& c : cases) {
    rt::Runtime runtime;
    auto start = std::chrono::steady_clock::now();
    auto m = rt::loadModule(package(c.script), {});
    auto took = std::chrono::steady_clock::now() - start;
    // The bound is on the whole load, so it covers building the package's strings and stopping the
    // script as well as the call in question.
    EXPECT_LT(took, std::chrono::seconds(3)) << c.what;
    if (!c.mentions) {
      EXPECT_TRUE(m.ok()) << c.what << ": " << m.error;
    } else {
      EXPECT_FALSE(m.ok()) << c.what;
      EXPECT_NE(m.error.find(c.mentions), std::string::npos) << c.what << ": " << m.error;
    }
  }
}

// Lua's pattern language as the manual gives it.
TEST(ModuleLoader, PatternsMeanWhatTheManualSays) {
  rt::Runtime runtime;
  // The delimiter LUA is needed because patterns such as "%b()" contain the two characters that
  // would end a plain raw string. `same` puts both values in its message, so a failed load names
  // the broken rule. For example, in "hello world" the match of "o w" runs from 5 to 7, and find
  // with -2 starts at the fourth of five letters. The malformed patterns at the end must raise an
  // error that pcall can catch, not end the module.
  auto m = rt::loadModule(package(R"LUA(
    local function same(a, b, what) assert(a == b, what .. ": " .. tostring(a) .. " ~= " .. tostring(b)) end
    same(select(2, ("hello world"):find("o w")), 7, "plain find end")
    same(("hello world"):find("o", 6), 8, "find from a position")
    same(("hello"):find("l", -2), 4, "find from the end")
    same(("hello"):find("", 10), nil, "start past the end")
    same(("hello"):find("", 6), 6, "empty pattern at the end")
    same(("a.b"):find(".", 1, true), 2, "plain dot")
    same(("key = value"):match("^(%w+)%s*=%s*(%w+)$"), "key", "anchored captures")
    same(select(2, ("key = value"):match("^(%w+)%s*=%s*(%w+)$")), "value", "second capture")
    same(("  trim  "):match("^%s*(.-)%s*$"), "trim", "lazy")
    same(("f(a(b)c)d"):match("%b()"), "(a(b)c)", "balance")
    same(("THE (quick) fox"):find("%f[%a]%a+%f[%A]", 5), 6, "frontier")
    same(select(2, ("xabcabc"):find("(abc)%1")), 7, "back-reference")
    same(("hello"):match("()ll()"), 3, "position capture")
    same(("x=1, y=22"):gsub("(%w+)=(%w+)", "%2=%1"), "1=x, 22=y", "gsub with captures")
    same(("abc"):gsub("", "-"), "-a-b-c-", "gsub of the empty match")
    same(("hello world"):gsub("o", {o = "0"}), "hell0 w0rld", "gsub with a table")
    same(("hello"):gsub("l", function(c) return nil end), "hello", "gsub keeping the match")
    same(select(2, ("aaa"):gsub("a", "b", 2)), 2, "gsub with a count")
    same(("$5 %d"):gsub("%%", "%%%%"), "$5 %%d", "escaped percent")
    same(("[a-c]"):match("[%[]"), "[", "escaped bracket in a set")
    same(("a-b"):match("[a%-]+"), "a-", "escaped dash in a set")
    same(("x9y"):match("[^%a]"), "9", "complement set")
    same(("abc"):match("^(a)(b)(c)$"), "a", "three captures")
    local words = {}
    for w in ("one two  three"):gmatch("%a+") do words[#words + 1] = w end
    same(table.concat(words, ","), "one,two,three", "gmatch")
    local pairs_ = {}
    for k, v in ("a=1,b=2"):gmatch("(%w)=(%w)") do pairs_[#pairs_ + 1] = k .. v end
    same(table.concat(pairs_, ","), "a1,b2", "gmatch captures")
    local n = 0
    for _ in ("abc"):gmatch("") do n = n + 1 end
    same(n, 4, "gmatch of the empty match")
    for _, bad in ipairs({"%", "[a", "(()", "%1", "a)b*", "%b", "%f"}) do
      assert(not pcall(string.find, "abc", bad), "malformed " .. bad .. " is an error")
    end
  )LUA"), {});
  EXPECT_TRUE(m.ok()) << m.error;
}

// The table functions as the manual gives them, on tables and on proxies alike.
TEST(ModuleLoader, TableFunctionsMeanWhatTheManualSays) {
  rt::Runtime runtime;
  // Order of work shows in several cases. Moving 1 to 3 onto 3 in the same table has to copy from
  // the top down, or the 1 would be written over the 3 before that is read. Inserting at 2 into a
  // proxy of length 3 logs 4=v3, 3=v2 and then 2=x for the same reason. The proxy stays empty, so
  // its writes keep reaching __newindex and its reads __index.
  auto m = rt::loadModule(package(R"LUA(
    local function same(a, b, what) assert(a == b, what .. ": " .. tostring(a) .. " ~= " .. tostring(b)) end
    local function list(t) return table.concat(t, ",") end
    local t = {1, 2, 3}
    table.insert(t, 4) table.insert(t, 1, 0) table.insert(t, 6, 5)
    same(list(t), "0,1,2,3,4,5", "insert at the end and at a position")
    same(table.remove(t), 5, "remove the last") same(table.remove(t, 1), 0, "remove the first")
    same(list(t), "1,2,3,4", "after removes")
    same(table.remove({}), nil, "remove from an empty table")
    same(table.remove(t, #t + 1), nil, "remove just past the end")
    for _, bad in ipairs({function() table.insert(t, 9, 0) end, function() table.insert(t, 0, 0) end,
                          function() table.insert(t, 1, 2, 3) end, function() table.remove(t, 7) end,
                          function() table.insert(5, 1) end, function() table.concat({{}}) end,
                          function() table.move({}, 1, math.maxinteger, 2) end, function() table.move({}, 1, 2, math.maxinteger) end}) do
      assert(not pcall(bad), "an error")
    end
    same(list(table.move({1, 2, 3, 4, 5}, 1, 3, 3)), "1,2,1,2,3", "move up over itself")
    same(list(table.move({1, 2, 3, 4, 5}, 3, 5, 1)), "3,4,5,4,5", "move down over itself")
    same(list(table.move({1, 2, 3}, 1, 3, 2, {9})), "9,1,2,3", "move into another table")
    same(list(table.move({1, 2}, 2, 1, 1, {7})), "7", "move of nothing")
    same(table.concat({1, "b", 2.5}, "-"), "1-b-2.5", "concat of numbers and strings")
    same(table.concat({"a", "b", "c", "d"}, "", 2, 3), "bc", "concat of a range")
    same(table.concat({"a"}, ",", 3, 2), "", "concat of an empty range")
    same(select("#", table.unpack({1, 2, 3})), 3, "unpack")
    same(select(2, table.unpack({1, 2, 3}, 2)), 3, "unpack from a position")
    same(select("#", table.unpack({}, 1, 3)), 3, "unpack past the end")
    same(select("#", table.unpack({1}, 3, 2)), 0, "unpack of an empty range")
    local log = {}
    local proxy = setmetatable({}, {__index = function(_, k) return "v" .. k end,
                                    __newindex = function(_, k, v) log[#log + 1] = k .. "=" .. tostring(v) end,
                                    __len = function() return 3 end})
    same(table.concat(proxy, ","), "v1,v2,v3", "concat through __index and __len")
    same(select(3, table.unpack(proxy)), "v3", "unpack through __index and __len")
    table.insert(proxy, 2, "x")
    same(list(log), "4=v3,3=v2,2=x", "insert through __newindex")
    local s = {5, 2, 8, 1}
    table.sort(s) same(list(s), "1,2,5,8", "sort")
    table.sort(s, function(a, b) return a > b end) same(list(s), "8,5,2,1", "sort with an order")
    local w = {"pear", "apple", "fig"} table.sort(w) same(list(w), "apple,fig,pear", "sort of strings")
    assert(not pcall(table.sort, {1, "x", 2}), "sort of values that do not compare")
    local V = {__lt = function(a, b) return a.n < b.n end}
    local o = {setmetatable({n = 3}, V), setmetatable({n = 1}, V), setmetatable({n = 2}, V)}
    table.sort(o) same(o[1].n .. o[2].n .. o[3].n, "123", "sort through __lt")
  )LUA"), {});
  EXPECT_TRUE(m.ok()) << m.error;
}

// A module that spends its whole time for a frame again and again is stopped with one line, and
// so is one whose scripts fail on memory frame after frame: each failed allocation costs the
// collector a pass over all the module's memory. No frame takes long meanwhile, and a flood of
// the module's log lines is cut to a few a second with a count of what was dropped.
TEST(ModuleLoader, AModuleThatOverrunsOrRunsOutOfMemoryAgainAndAgainIsStopped) {
  // `lines` is an upper bound on the log. The first script floods it with 20,000 prints and then
  // has 999 timers that do not return; fewer than 30 lines may come of it. The second first keeps
  // 2,000 strings of some 7,000 bytes, about 14 MB, and then adds 100,000 bytes with each timer
  // call until memory runs out.
  struct Case { const char* what; const char* script; int frames; std::vector<std::string> mentions; long lines; } cases[] = {
      {"overruns", R"(
         for i = 1, 999 do setInterval(1, function() while true do end end) end
         for i = 1, 20000 do print("flood", i) end
       )", 120, {"module m: stopped: ", "lines dropped"}, 30},
      {"runs out of memory", R"(
         keep, some, big = {}, string.rep('k', 7000), string.rep('x', 100000)
         for i = 1, 2000 do keep[i] = some .. i end
         for i = 1, 300 do setInterval(1, function() keep[#keep + 1] = big .. i end) end
       )", 30, {"module m: stopped: ", "out of memory"}, 10},
  };
  for (const auto& c : cases) {
    rt::Runtime runtime;
    Calls calls;
    testing::internal::CaptureStderr();
    // The added timer is the witness: it would first call the shell at 200 ms, and by then the
    // module has to be stopped. It is part of the script so that it belongs to the module.
    RoomModule m(runtime, c.script + std::string("setInterval(200, function() shell.hit() end)"), calls.shell({"hit"}));
    ASSERT_TRUE(m.ok) << c.what << ": " << m.error;
    // The braces set it to zero; a plain declaration would leave the duration with no defined
    // value.
    std::chrono::steady_clock::duration longest{};
    for (int frame = 0; frame < c.frames; ++frame) {
      auto start = std::chrono::steady_clock::now();
      runtime.advance(rt::Runtime::frameMs());
      longest = std::max(longest, std::chrono::steady_clock::now() - start);
    }
    m.room->destroy();  // and the state goes with it, as with a loaded module's clip
    // Done while stderr is still captured, so that lines written as the state goes are counted
    // with the rest.
    m.sandbox.reset();
    runtime.releaseRetired();
    std::string err = testing::internal::GetCapturedStderr();
    std::cout << c.what << ": longest frame " << std::chrono::duration<double, std::milli>(longest).count() << " ms\n";
    EXPECT_LT(longest, std::chrono::milliseconds(1000)) << c.what;
    for (const auto& mention : c.mentions) EXPECT_NE(err.find(mention), std::string::npos) << c.what << ": " << err.substr(0, 2000);
    // Counting line breaks checks the cut on the log as a whole: the module's own prints and the
    // messages about stopping it share this bound.
    EXPECT_LT(std::count(err.begin(), err.end(), '\n'), c.lines) << c.what << ": " << err.substr(0, 2000);
    EXPECT_TRUE(calls.log.empty()) << c.what << ": nothing of a stopped module runs";
  }
}

// What a script is handed for an object is freed as the script goes on: neither listeners run
// on every pointer move nor timers finding objects fill the module's memory, and no frame grows
// long. Once the memory was full, each of these frames took seconds.
TEST(ModuleLoader, HandlesDoNotOutgrowTheModulesWork) {
  // `moves` says what drives the script: pointer moves for the listeners, passing time for the
  // timers. Over 100 frames the listeners make 2,000 x 100 = 200,000 lookups, so even a small
  // amount kept for each would far exceed the bound of 1 MiB below.
  struct Case { const char* what; const char* script; bool moves; } cases[] = {
      {"2,000 listeners on the root", "for i = 1, 2000 do root:on('move', function(obj) obj:find('msg') end) end", true},
      {"300 timers finding objects", "for i = 1, 300 do setInterval(1, function() for k = 1, 10 do root:find('msg') end end) end", false},
  };
  for (const auto& c : cases) {
    rt::Runtime runtime;
    // What is measured is memory and the frame's length against a bound of its own: the frames'
    // wall time budget is wide too, so a slow or loaded machine does not stop the module for its time.
    rt::ScriptLimits limits;
    limits.frameMs = 1000;
    RoomModule m(runtime, c.script, {}, limits);
    ASSERT_TRUE(m.ok) << c.what << ": " << m.error;
    std::chrono::steady_clock::duration longest{};
    std::size_t most = 0;
    for (int frame = 0; frame < 100; ++frame) {
      auto start = std::chrono::steady_clock::now();
      // x runs from 100 to 149 and starts again, so the position differs from the one before in
      // each frame and counts as a move.
      if (c.moves) runtime.input.pointerMove({100.0 + frame % 50, 100});
      runtime.advance(rt::Runtime::frameMs());
      longest = std::max(longest, std::chrono::steady_clock::now() - start);
      // Sampled after each frame, because memory that rose and was freed again before the end
      // would not show in a single reading.
      most = std::max(most, m.sandbox->memoryInUse());
    }
    std::cout << c.what << ": longest frame " << std::chrono::duration<double, std::milli>(longest).count()
              << " ms, most memory " << (most >> 10) << " KiB\n";
    EXPECT_LT(longest, std::chrono::seconds(1)) << c.what;
    EXPECT_LT(most, std::size_t{1} << 20) << c.what;
    // A module that had been stopped would also use little memory and time, so the two bounds mean
    // something just when it is still running.
    EXPECT_FALSE(m.sandbox->stopped()) << c.what;
  }
}

TEST(ModuleLoader, LogLinesAreCutToALength) {
  rt::Runtime runtime;
  testing::internal::CaptureStderr();
  auto m = rt::loadModule(package("print(string.rep('y', 100000))"), {}, "m");
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(m.ok()) << m.error;
  // The script prints 100,000 characters; the whole line, with its prefix, has to stay under 600.
  EXPECT_LT(err.size(), 600u);
  // The cut is marked: the last five characters are a space, three dots and the line break.
  EXPECT_EQ(err.substr(err.size() - 5), " ...\n");
}

TEST(ModuleLoader, RefusedModuleKeepsNothingRunning) {
  rt::Runtime runtime;
  Calls calls;
  // Both timers are set before the script fails, so the refusal has to take back what the script
  // had already started.
  auto m = rt::loadModule(package(R"(
    setTimeout(10, function() shell.hit() end)
    setInterval(10, function() shell.hit() end)
    error("late failure")
  )"), calls.shell({"hit"}));
  ASSERT_FALSE(m.ok());
  // Twenty times the timers' 10 ms, so a timer left behind would show.
  runtime.advance(200);
  EXPECT_TRUE(calls.log.empty());
}

TEST(ModuleLoader, TimersDieWithTheirModule) {
  // The three ways for a module to end: its clip is destroyed where it stands, let go without
  // being destroyed, or taken off the stage and then destroyed.
  enum class End { Destroyed, Dropped, Removed };
  for (End end : {End::Destroyed, End::Dropped, End::Removed}) {
    rt::Runtime runtime;
    Calls calls;
    auto m = rt::loadModule(package(R"(
      setTimeout(100, function() shell.hit() end)
      setInterval(50, function() shell.hit() end)
      root:child("door"):on("down", function() shell.hit() end)
    )"), calls.shell({"hit"}));
    ASSERT_TRUE(m.ok()) << m.error;
    runtime.stage().addChild(m.main);
    // Still before the first timer at 50 ms, so the log is empty when the module ends.
    runtime.advance(17);
    if (end == End::Destroyed) m.main->destroy();
    if (end == End::Removed) runtime.stage().removeChild(*m.main)->destroy();
    if (end == End::Dropped) {
      runtime.stage().removeChild(*m.main);
      // The test's own reference has to go too, and releaseRetired() then drops what the runtime
      // still holds of the clip. Here the end comes from the last reference and not from a call to
      // destroy().
      m.main.reset();
      runtime.releaseRetired();
    }
    // Tests the listener on the door; the 500 ms after it cover the timers at 50 and 100.
    press(runtime, kDoorCentre);
    runtime.advance(500);
    EXPECT_TRUE(calls.log.empty()) << static_cast<int>(end);
  }
}

TEST(ModuleLoader, ScriptClearsOnlyItsOwnTimers) {
  rt::Runtime runtime;
  int gameTicks = 0;
  // This timer belongs to the game and not to the module. Its id may well lie in the range the
  // script goes through.
  runtime.scheduler.setInterval(20, [&] { ++gameTicks; });
  // The script tries ids from -5 to 1000 except its own, then clears its own, then passes text.
  // None of this may raise an error, or the load would fail.
  auto m = rt::loadModule(package(R"(
    local mine = setInterval(20, function() error("should have been cleared") end)
    for id = -5, 1000 do if id ~= mine then clearTimer(id) end end
    clearTimer(mine)
    clearTimer("x")
  )"), {});
  ASSERT_TRUE(m.ok()) << m.error;
  testing::internal::CaptureStderr();
  runtime.advance(100);
  std::string err = testing::internal::GetCapturedStderr();
  // 100 ms hold five ticks of 20; asking for four leaves room for how time is cut into frames.
  EXPECT_GE(gameTicks, 4);
  // Had the module's timer not been cleared, its error would be in the log.
  EXPECT_EQ(err, "");
}

TEST(ModuleLoader, FailingCallbackWritesOneLineAndTheGameGoesOn) {
  // The cases go through the places a script is called from after loading: timers, listeners and
  // frame scripts. Each has its own word in the message, and errors give the script's line.
  struct Case { const char* what; const char* script; const char* mentions; } cases[] = {
      {"timeout error", "setTimeout(10, function() error('kaboom') end)", "timeout: m:1: kaboom"},
      {"endless timeout", "setTimeout(10, function() while true do end end)", "timeout: ran too long"},
      {"listener error", "root:child('door'):on('down', function() local x = nil; return x.y end)", "listener: m:1:"},
      {"frame script error", "root:addFrameScript(1, function() error('frame') end)", "frame script: m:1: frame"},
      {"bad argument", "setTimeout(10, function() root:gotoAndStop({}) end)", "bad argument"},
  };
  for (const auto& c : cases) {
    rt::Runtime runtime;
    // stop() keeps the clip on frame 1, where the door is, for the press below. The second timer
    // shows that one failed callback does not end the module: it fires at 150 ms, after the
    // failure.
    auto m = rt::loadModule(package(std::string("root:stop() ") + c.script + R"(
      setTimeout(150, function() root:find("msg").text = "still here" end)
    )"), {}, "m");
    ASSERT_TRUE(m.ok()) << c.what << ": " << m.error;
    testing::internal::CaptureStderr();
    runtime.stage().addChild(m.main);
    runtime.advance(17);
    // Sets off the listener case; for the others it changes nothing. With the steps around it the
    // total is 17 + 17 + 200 = 234 ms, past the second timer.
    press(runtime, kDoorCentre);
    runtime.advance(200);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.mentions), std::string::npos) << c.what << ": " << err;
    // Exactly one line: a failure is reported, and not repeated by the layers it passes through.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
    EXPECT_EQ(err.rfind("module m: ", 0), 0u) << c.what << ": " << err;
    EXPECT_EQ(msgOf(*m.main).text, "still here") << c.what;
  }
}

// A label the clip does not have is said in the module's log, within its limit, however often a
// script names it: going to it changes nothing and a frame script for it is not added.
TEST(ModuleLoader, MissingLabelsAreSaidWithinTheModulesLogLimit) {
  rt::Runtime runtime;
  // One run of the timer names the missing label 3,000 times, so an unlimited log would be plain
  // to see in the count.
  auto m = rt::loadModule(package(R"(
    root:stop()
    setInterval(1, function()
      for i = 1, 1000 do
        root:gotoAndStop("nowhere") root:gotoAndPlay("nowhere")
        root:addFrameScript("nowhere", function() root:find("msg").text = "ran" end)
      end
    end)
  )"), {}, "m");
  ASSERT_TRUE(m.ok()) << m.error;
  testing::internal::CaptureStderr();
  runtime.stage().addChild(m.main);
  for (int frame = 0; frame < 3; ++frame) runtime.advance(rt::Runtime::frameMs());
  // Enters both frames, so a script wrongly attached to one of them would run and change the
  // message to "ran".
  m.main->gotoAndStop(2);
  m.main->gotoAndStop(1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_LT(std::count(err.begin(), err.end(), '\n'), 30) << err.substr(0, 2000);
  for (const char* line : {"module m: goto: clip m has no label nowhere\n", "module m: addFrameScript: clip m has no label nowhere\n"})
    EXPECT_NE(err.find(line), std::string::npos) << line << " in: " << err.substr(0, 2000);
  // Each line has to carry the module's prefix, which shows that the clip does not also report the
  // missing label in a log of its own, outside the module's limit.
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("module m: ", 0), 0u) << line;
  // gotoAndPlay with a missing label must not start the clip either, although it would do so with
  // a label that exists.
  EXPECT_FALSE(m.main->isPlaying());
  EXPECT_EQ(msgOf(*m.main).text, "hello");
}

TEST(ModuleLoader, PrintWritesAPlainLine) {
  rt::Runtime runtime;
  testing::internal::CaptureStderr();
  auto m = rt::loadModule(package("print('a', 1, nil, 'two\\nlines')"), {}, "m");
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(m.ok()) << m.error;
  // Values are joined by tabs as in plain Lua, nil included, and the line break inside the last
  // one becomes a space, so one print gives one line and a script cannot forge a line without the
  // prefix.
  EXPECT_EQ(err, "module m: print: a\t1\tnil\ttwo lines\n");
}

TEST(ModuleLoader, LibraryLoopsTheBudgetCannotSeeStayShort) {
  rt::Runtime runtime;
  // An empty string repeated math.maxinteger times has to return at once, without counting through
  // the repeats. The line holds six times "word" plus "key" and "value", eight runs of letters, so
  // 100 copies give 800; the separator keeps "value" and the next "word" apart. The insert makes
  // 0,1,2,3, and moving those four up by one leaves the first in place: 0,0,1,2,3.
  auto m = rt::loadModule(package(R"(
    assert(string.rep('', math.maxinteger) == '')
    assert(("a,b"):find(",", 1, true) == 2 and ("a+b"):find("+", 1, true) == 2)
    assert(("key = value"):match("^(%w+)%s*=%s*(%w+)$") == "key")
    local line = string.rep("word ", 6) .. "key = value"
    assert(line:match("(%w+)%s*=%s*([%w_-]+)$") == "key")
    assert(select(2, string.rep(line, 100, " "):gsub("[%a]+", "")) == 800)
    local t = {1, 2, 3}
    table.insert(t, 1, 0)
    assert(table.concat(table.move(t, 1, 4, 2), ",") == "0,0,1,2,3")
  )"), {});
  EXPECT_TRUE(m.ok()) << m.error;
}

// Members the shell marks (those that save, show an ad or score) act at most once a frame.
TEST(ModuleLoader, ShellFunctionsCallThroughMarkedOnesOnceAFrame) {
  rt::Runtime runtime;
  Calls calls;
  rt::ModuleShell shell = calls.shell({"incFunc", "scoreFunc12", "showOptions"});
  // showOptions is left unmarked, so the test shows both kinds side by side.
  shell.oncePerFrame = {"incFunc", "scoreFunc12"};
  // The main chunk counts as one frame: 100,000 calls of incFunc come through as one. scoreFunc12
  // is counted apart from it and still gets its own call, and both calls of showOptions pass. A
  // name the shell does not have is nil, which a script can test for.
  RoomModule m(runtime, R"(
    assert(shell.nothing == nil)
    for i = 1, 100000 do shell.incFunc() end
    shell.scoreFunc12()
    shell.showOptions()
    shell.showOptions()
    setTimeout(1, function() shell.incFunc() shell.incFunc() end)
  )", shell);
  ASSERT_TRUE(m.ok) << m.error;
  EXPECT_EQ(calls.log, (std::vector<std::string>{"incFunc", "scoreFunc12", "showOptions", "showOptions"}));
  runtime.advance(50);
  // The timer runs in a later frame, so incFunc may act again, and of its two calls one passes: 4
  // + 1 = 5.
  EXPECT_EQ(calls.log.size(), 5u);
  EXPECT_EQ(calls.log.back(), "incFunc");
}

TEST(ModuleLoader, ShellMayEndTheModuleFromInsideItsCallback) {
  rt::Runtime runtime;
  std::shared_ptr<rt::Clip> main;
  int after = 0;
  rt::ModuleShell shell;
  // Ends the module while its own listener is still running: the clip is taken off the stage and
  // destroyed, and the test's reference is dropped. The functions hold `main` by reference, so it
  // may be filled in after they are made.
  shell.functions["leave"] = [&] {
    runtime.stage().removeChild(*main)->destroy();
    main.reset();
  };
  shell.functions["after"] = [&] { ++after; };
  // After leave() the callback goes on to write to a handle, call the shell and set a timer. None
  // of these may crash or have an effect.
  auto m = rt::loadModule(package(R"(
    root:stop()
    local door = root:child("door")
    door:on("down", function()
      shell.leave()
      door.x = 1
      shell.after()  -- the module is gone: this reaches nothing
      setTimeout(1, function() shell.after() end)
    end)
  )"), shell);
  ASSERT_TRUE(m.ok()) << m.error;
  main = m.main;
  // The loader's result holds the clip too; without this reset it would stay alive through leave()
  // and the test would miss the hard case.
  m.main.reset();
  runtime.stage().addChild(main);
  runtime.advance(17);
  press(runtime, kDoorCentre);
  // Gives the timer set after the end the time to fire, if it had been accepted.
  runtime.advance(100);
  // Shows that leave() did run, without which a count of 0 below would prove nothing.
  EXPECT_EQ(main, nullptr);
  EXPECT_EQ(after, 0);
}

TEST(ModuleLoader, SampleModulePlaysThroughTheShell) {
  // Binary mode keeps the bytes as they are on platforms that translate line ends.
  std::ifstream in(std::string(TB_TEST_DIR) + "/fixtures/sample_module.json", std::ios::binary);
  ASSERT_TRUE(in) << "sample module missing";
  std::stringstream ss;
  ss << in.rdbuf();
  rt::Runtime runtime;
  Calls calls;
  auto m = rt::loadModule(bytesOf(ss.str()), calls.shell({"hideOphide", "incFunc", "scoreFunc9", "scoreFunc12", "escapepage", "options"}));
  ASSERT_TRUE(m.ok()) << m.error;
  // Loading runs the main chunk, so the sample has to leave its first shell call to a frame script
  // or timer.
  EXPECT_TRUE(calls.log.empty()) << "nothing runs before the module is shown";
  runtime.stage().addChild(m.main);
  runtime.advance(17);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"hideOphide"}));
  auto* exit = m.main->getChildByName("exit_btn");
  ASSERT_NE(exit, nullptr);
  auto* label = exit->as<rt::Container>()->child<rt::TextField>("label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Exit");
  // The position comes from the button's bounds, so the sample may move its button without
  // breaking the test.
  press(runtime, exit->getBounds().centre());
  // The second press must add nothing: the log below has incFunc and scoreFunc12 once each.
  press(runtime, exit->getBounds().centre());
  EXPECT_EQ(calls.log, (std::vector<std::string>{"hideOphide", "incFunc", "scoreFunc12"}));
  // Counted from the first press, 17 + 17 + 450 = 484 ms have gone by and escapepage has not been
  // called; after 100 more, at 584, it has. The sample's delay thus has to lie between the two.
  runtime.advance(450);
  EXPECT_EQ(calls.log.size(), 3u);
  runtime.advance(100);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"hideOphide", "incFunc", "scoreFunc12", "escapepage"}));
}

TEST(ModuleLoader, SampleModuleNeedsNothingFromTheShell) {
  std::ifstream in(std::string(TB_TEST_DIR) + "/fixtures/sample_module.json", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  rt::Runtime runtime;
  // The empty shell offers no functions, so the script has to cope with each name being absent.
  auto m = rt::loadModule(bytesOf(ss.str()), {});
  ASSERT_TRUE(m.ok()) << m.error;
  runtime.stage().addChild(m.main);
  runtime.advance(17);
  testing::internal::CaptureStderr();
  press(runtime, m.main->getChildByName("exit_btn")->getBounds().centre());
  // Longer than the wait before the sample's last shell call, so that step runs as well before the
  // log is checked.
  runtime.advance(600);
  // An error in a callback would not fail the load but write a line, so the empty log is what
  // shows the script ran through without the shell.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
