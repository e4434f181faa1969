// playscript: plays a walkthrough script against the game, headless, on a virtual clock.
//   playscript [--library FILE.json --root SYMBOL] SCRIPT.play
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "playscript/driver.h"
#include "playscript/hooks.h"

// Exit codes: 0 when the script passes, 1 when a line fails, 2 when the arguments, the script file
// or the library cannot be used.
int main(int argc, char** argv) {
  std::string library, rootSymbol, scriptFile;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--library" && i + 1 < argc) library = argv[++i];
    else if (a == "--root" && i + 1 < argc) rootSymbol = argv[++i];
    else scriptFile = a;
  }
  if (scriptFile.empty()) {
    std::cerr << "usage: playscript [--library FILE.json --root SYMBOL] SCRIPT.play\n";
    return 2;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(scriptFile, ec)) {
    std::cerr << scriptFile << ": not a script file\n";
    return 2;
  }
  std::ifstream in(scriptFile);
  if (!in) {
    std::cerr << scriptFile << ": cannot be read\n";
    return 2;
  }
  std::stringstream script;
  script << in.rdbuf();
  // A script without commands would run through and count as passed, so it is refused here.
  if (!driver::holdsCommand(script.str())) {
    std::cerr << scriptFile << ": holds no command\n";
    return 2;
  }

  // The driver keeps a reference to the runtime, so the runtime is declared first and outlives it.
  rt::Runtime runtime;
  driver::Hooks hooks;
  if (!library.empty()) {
    try {
      runtime.library.loadFile(library);
    } catch (const rt::ContentError& e) {
      std::cerr << e.what() << "\n";
      return 2;
    }
    // Only boot and shellLabel are set for a library: boot returns without waiting, and expect
    // view, record and flag fail.
    hooks.boot = [rootSymbol](rt::Runtime& r) {
      auto root = r.makeSymbol(rootSymbol);
      if (!root) throw std::runtime_error("boot: no symbol " + rootSymbol);
      r.stage().addChild(root);
    };
    hooks.shellLabel = [](rt::Runtime& r) {
      auto* c = r.stage().numChildren() ? r.stage().children().front()->as<rt::Clip>() : nullptr;
      return c ? c->currentLabel() : std::string();
    };
  } else {
    hooks = driver::gameHooks(runtime);
  }
  driver::Driver d(runtime, hooks);
  // Nothing has started the game yet; the script's own "boot" line calls the hook.
  if (!d.run(script.str(), scriptFile, std::cerr)) return 1;
  std::cout << scriptFile << ": passed\n";
  return 0;
}
