/*
 * Ties class names used by the content to the C++ classes, loads that content once, and starts the
 * app by putting one shell directly on the stage.
 */
#include "shell/launch.h"

#include <stdexcept>

#include "shell/mainclass.h"
#include "shell/more_games.h"
#include "shell/preloader.h"

namespace shell {

void registerShell(rt::Runtime& runtime) {
  runtime.classes.add<Mainclass>("Mainclass");
  runtime.classes.add<PreloaderClass>("PreloaderClass");
  runtime.classes.add<hhyhhhncopy2_3061>("hhyhhhncopy2_3061");
  runtime.classes.add<ewew_3058>("ewew_3058");
  if (!runtime.library.loaded("shell.json")) runtime.library.loadFile(runtime.contentDir / "shell.json");
}

std::shared_ptr<rt::Clip> launch(rt::Runtime& runtime, const Settings& settings) {
  // The symbol is looked up before the shell is made, so a launch without content throws and
  // leaves the stage untouched.
  const rt::SymbolDef* symbol = runtime.library.findClass("Mainclass");
  if (!symbol) throw std::logic_error("launch: the shell's content is not loaded");
  auto app = std::make_shared<Mainclass>(settings);
  app->attachSymbol(*symbol);
  runtime.stage().addChild(app);
  return app;
}

}  // namespace shell

namespace shell {
Mainclass* shellOf(rt::Runtime& runtime) {
  // Only the stage's direct children are searched, so a shell nested deeper would not be found.
  for (const auto& c : runtime.stage().children())
    if (auto* m = dynamic_cast<Mainclass*>(c.get())) return m;
  return nullptr;
}
}  // namespace shell
