#pragma once
// Level modules: a JSON package holding a symbol library, the name of its main symbol and a
// Lua 5.4 script. The script runs in a sandbox and sees only its own main clip's tree, timers
// and the shell members it is given.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>

#include "runtime/display/clip.h"

namespace rt {

// The shell members a module may call, by name: `shell.<name>()` in the script. Those named in
// oncePerFrame (members that save, show an ad or score) act at most once a frame.
struct ModuleShell {
  std::map<std::string, std::function<void()>> functions;
  std::set<std::string> oncePerFrame;
};

struct LoadedModule {
  std::shared_ptr<Clip> main;  // owns the module's library and script state; null on failure
  std::string error;           // why it was refused
  bool ok() const { return main != nullptr; }
};

// Parses the package, makes its main clip and runs its script; on any failure nothing of the
// module is kept and the error says why.
LoadedModule loadModule(std::span<const std::uint8_t> bytes, ModuleShell shell, const std::string& name = "module");

}  // namespace rt
