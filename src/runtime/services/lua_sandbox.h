#pragma once
// The Lua 5.4 state a level module's script runs in. It holds only the base functions that
// cannot reach files, code loading or the collector, and the string, table, math and utf8
// libraries. Memory and string sizes are capped by its allocator; the script's entries from the
// game share one budget a frame (instructions, the library's work, wall time), so a hostile
// script can neither exhaust nor hang the game. A module that spends its whole budget, or runs
// out of memory, again and again is stopped: its scripts no longer run. What it writes to the
// log, and what its calls cause to be written, is rate-limited, and each shell member it calls
// acts at most once a frame.
//
// Error discipline: Lua is built as C and raises errors with longjmp. Every entry from C++ into
// Lua goes through lua_pcall, and the functions Lua calls (the glue in lua_sandbox.cpp) raise
// only where no C++ object with a destructor is alive in their frame.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <lua.hpp>

#include "runtime/display/display_object.h"
#include "runtime/services/module_loader.h"

namespace rt {

struct ScriptLimits {
  std::size_t memoryBytes = std::size_t{16} << 20;  // the whole state
  std::size_t stringBytes = std::size_t{256} << 10;  // the longest string the script may make
  // Work a frame may take, shared by every entry from the game into the script in that frame:
  // instructions, with the library's work charged in kind, and wall time, whichever ends first.
  std::int64_t instructions = 10'000'000;
  double frameMs = 25;
  double loadMs = 250;         // the main chunk's own budget, once, at load
  int overrunsToStop = 3;      // frames that spent the whole budget within overrunWindow frames
  int overrunWindow = 300;     // ... after which the module's scripts no longer run
  int logLines = 20;           // lines the module may write to the log in logWindow frames
  int logWindow = 60;
  std::size_t logLineBytes = 500;
  std::size_t timers = 1000;   // live timers at once
};

class LuaSandbox : public std::enable_shared_from_this<LuaSandbox> {
  struct Key {};

 public:
  using Clock = std::chrono::steady_clock;  // the scripts' budgets only: the game runs on its own clock

  // A fresh state; null, with the reason, when even the libraries cannot be opened.
  static std::shared_ptr<LuaSandbox> create(std::string name, ScriptLimits limits, std::string& error);

  LuaSandbox(Key, std::string name, ScriptLimits limits);
  ~LuaSandbox();
  LuaSandbox(const LuaSandbox&) = delete;
  LuaSandbox& operator=(const LuaSandbox&) = delete;

  // Gives the script the global `root` (a handle of `root`, the top of all it can reach), the
  // `shell` table and the timer functions. Listeners and timers are bound to `root`'s life.
  bool bind(DisplayObject& root, const ModuleShell& shell, std::string& error);
  // Compiles the source (text only, never bytecode) and runs its main chunk.
  bool run(std::string_view source, std::string& error);

  const std::string& name() const { return name_; }
  std::size_t memoryInUse() const { return used_; }
  // Whether the module was stopped for overrunning its budget.
  bool stopped() const { return stopped_; }

  // One plain line on stderr: "module NAME: WHAT: MESSAGE", within the module's log rate; lines
  // over it are counted and the count is written once the rate allows.
  void diagnostic(std::string_view what, std::string_view message) const;

 private:
  friend struct LuaGlue;
  struct StateDeleter {
    void operator()(lua_State* L) const { lua_close(L); }
  };
  enum class Abort { None, Time, Memory, String };
  struct CallArgs;
  // What a script's handle holds: a slot of the objects it was given and the serial that slot
  // had then. It owns nothing, so handles need no finaliser and are freed like any value; once
  // the slot goes to another object, or its object is gone, the handle reaches nothing.
  struct Target {
    std::uint32_t slot = 0;
    std::uint64_t serial = 0;  // 0: nothing
  };
  // One object the script was given a handle of: the same slot for as long as the object lives.
  struct Slot {
    std::weak_ptr<DisplayObject> object;
    const DisplayObject* key = nullptr;  // its entry in slotOf_
    std::uint64_t serial = 0;            // 0 while free
  };

  static void* allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) noexcept;
  bool openLibraries(std::string& error);
  // Calls the function held by registry reference `ref`; an error becomes a diagnostic.
  void invoke(int ref, const Target* target, const Point* at, const char* what);
  // The frame the game is in: its tick, or without a running game a count of entries.
  std::uint64_t frameNow() const;
  // Starts an entry from the game: a fresh budget when the frame is new. False when this frame's
  // budget is spent or the module is stopped, so nothing may run.
  bool beginEntry();
  // Ends an entry that ran out of time or memory: counts the overrun and stops the module when it
  // is one too many.
  void overran();
  void stop(const std::string& why);
  bool overdue() const { return Clock::now() >= deadline_; }
  void writeLine(std::string_view what, std::string_view message) const;
  std::string errorText(int status);
  int startTimer(int ref, double ms, bool repeat) noexcept;
  void clearTimer(std::int64_t id) noexcept;
  void callShell(std::size_t index) noexcept;
  bool addListener(const Target& target, int type, const void* fn, int ref) noexcept;
  void removeListener(const Target& target, int type, const void* fn) noexcept;
  bool addFrameScript(const Target& target, std::int64_t frame, const char* label, int ref) noexcept;
  void printLine(const char* text, std::size_t len) noexcept;
  // What handles read and write; each does nothing (or reports nothing) for an unreachable target.
  bool readNumber(const Target& h, int prop, double& out) noexcept;
  void writeNumber(const Target& h, int prop, double v) noexcept;
  int readVisible(const Target& h) noexcept;  // -1 when unreachable
  void writeVisible(const Target& h, bool v) noexcept;
  void writeText(const Target& h, const char* text, std::size_t len) noexcept;
  // Push a copy of a string (nil for none) inside a protected call: a memory error comes back as
  // a status with the error object pushed, never as a longjmp.
  static int pushCopy(lua_State* L, const std::string* s) noexcept;
  int pushString(lua_State* L, const Target& h, int prop) noexcept;
  int pushLabel(lua_State* L, const Target& h) noexcept;
  bool findInto(const Target& from, const char* what, bool byPath, Target& out) noexcept;
  void goTo(const Target& h, bool play, std::int64_t frame, const char* label) noexcept;
  // The clip's frame of that label; without one, says so in the module's log, within its limit,
  // for the call `what`.
  std::optional<int> frameOfLabel(const Clip& clip, const char* label, const char* what) const;
  void setPlaying(const Target& h, bool play) noexcept;
  bool frameInfo(const Target& h, int& current, int& total) noexcept;
  // The target while the module lives and the target is not destroyed; null otherwise.
  std::shared_ptr<DisplayObject> reach(const Target& handle) const noexcept;
  // The handle of an object, in its slot; nothing when there is no room for one.
  Target targetOf(DisplayObject& object) noexcept;
  // Frees the slots of objects that are gone, so the slots grow with the objects the script
  // holds and not with the handles it was ever given.
  void sweepSlots();

  std::string name_;
  ScriptLimits limits_;
  std::size_t used_ = 0;
  std::int64_t budget_ = 0;        // instructions left in this frame
  Clock::time_point deadline_{};    // the end of this frame's wall time
  std::uint64_t frame_ = ~std::uint64_t{0};  // the frame the budget is for
  std::uint64_t entries_ = 0;       // outermost entries, the frame count without a game
  bool frameSpent_ = false;         // the budget of frame_ ran out
  std::vector<std::uint64_t> overruns_;  // frames that overran, within the window
  bool stopped_ = false;
  int depth_ = 0;
  Abort abort_ = Abort::None;
  bool closing_ = false;
  std::uint64_t allocations_ = 0;
  // The log's rate: lines written in the window starting at logFrame_, and lines dropped.
  mutable std::uint64_t logFrame_ = 0;
  mutable int logged_ = 0;
  mutable std::uint64_t dropped_ = 0;
  std::vector<std::uint64_t> shellFrame_;  // per shell member: the frame it last acted in, plus one
  std::vector<bool> once_;                 // per shell member: whether it acts once a frame at most
  int handleMeta_ = LUA_NOREF;  // registry reference of the handle metatable
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::unordered_map<const DisplayObject*, std::uint32_t> slotOf_;
  std::uint64_t serials_ = 0;     // the last serial given to a slot
  std::size_t sweepAt_;           // slots in use at which the next sweep is due
  const void* owner_ = nullptr;  // the module's main clip, owner of its listeners
  LifeToken life_;               // and its life
  std::vector<std::function<void()>> shell_;
  std::set<int> timers_;  // the scheduler handles this module made and may clear
  std::unique_ptr<lua_State, StateDeleter> state_;  // last: closed before everything above
};

}  // namespace rt
