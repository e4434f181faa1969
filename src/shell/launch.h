#pragma once
// Starting the app: the shell's classes and content, then the shell on the stage.
#include <memory>

#include "runtime/runtime.h"
#include "shell/settings.h"

namespace shell {

// Registers the shell's classes and loads content/shell.json (throws rt::ContentError when the
// content cannot be used). Once per runtime.
void registerShell(rt::Runtime& runtime);

// Makes the shell with these settings, puts it on the stage (its loading screen starts) and
// returns it. registerShell must have run.
std::shared_ptr<rt::Clip> launch(rt::Runtime& runtime, const Settings& settings);

}  // namespace shell

namespace shell {
class Mainclass;
// The shell on the stage of this runtime, or nullptr.
Mainclass* shellOf(rt::Runtime& runtime);
}  // namespace shell
