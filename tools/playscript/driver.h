#pragma once
#include <cstdint>
// The scripted driver: plays a script of taps, drags, waits and expectations against the runtime.
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace driver {

// What the game tells the driver; a hook left empty makes its commands fail with a clear message.
struct Hooks {
  std::function<void(rt::Runtime&)> boot;                 // make the app and put it on the stage
  std::function<bool(rt::Runtime&)> booted;               // the menu stands
  std::function<std::string(rt::Runtime&)> shellLabel;    // the shell's current label
  std::function<std::optional<std::string>(rt::Runtime&)> levelView;  // the running level's view
  std::function<std::optional<bool>(rt::Runtime&, const std::string&)> flag;
  std::function<std::shared_ptr<rt::Record>(rt::Runtime&)> record;
  std::function<std::optional<int>(rt::Runtime&, int)> seconds;  // what the shell has counted of level N
};

// Whether a script has a line other than blanks and comments; a file with none tests nothing.
bool holdsCommand(const std::string& script);

class Driver {
 public:
  Driver(rt::Runtime& runtime, Hooks hooks) : rt_(runtime), hooks_(std::move(hooks)) {}
  // Runs the script; on the first failure writes "FILE:LINE: what was found" and returns false.
  bool run(const std::string& script, const std::string& fileName, std::ostream& err);
  // One command; throws std::runtime_error with what went wrong.
  void command(const std::string& line);

 private:
  rt::DisplayObject& findVisible(const std::string& path);
  rt::DisplayObject* findAny(const std::string& path);
  rt::Point centreOf(rt::DisplayObject& o);
  void reachable(rt::DisplayObject& o, rt::Point p, const std::string& what);
  void frame() { rt_.advance(rt::Runtime::frameMs()); }
  void pressAt(rt::Point p);
  void moveTo(rt::Point p);
  void release();
  void dragTo(rt::Point from, rt::Point to);

  rt::Runtime& rt_;
  Hooks hooks_;
};

// A path of names for messages: "a/b/c" from the stage down.
std::string pathOf(const rt::DisplayObject& o);

}  // namespace driver
