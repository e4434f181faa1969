#include "runtime/services/module_loader.h"

#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/content/library.h"
#include "runtime/content/strict_json.h"
#include "runtime/services/download.h"
#include "runtime/services/lua_sandbox.h"

namespace rt {

namespace {

using nlohmann::json;

// A package is downloaded whole, so the download's cap is the package's.
constexpr std::size_t kMaxPackageBytes = kMaxDownloadBytes;

// A package that cannot be used; the message says what is wrong with it.
class PackageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Package {
  std::string main;
  std::string libraryText;
  std::string script;
};

// Parses the JSON, refusing duplicate keys at any depth (the parser would keep the last).
json parseStrict(std::span<const std::uint8_t> bytes) {
  try {
    return parseStrictJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const StrictJsonError& e) {
    throw PackageError(e.what());
  }
}

// A module's library draws only what it carries: it names no game class (its code is its
// script) and no image file (it ships none, and must not point at the game's files).
void checkLibraryReach(const json& library) {
  auto symbols = library.find("symbols");
  if (symbols == library.end() || !symbols->is_array()) return;  // the library loader names this
  for (std::size_t i = 0; i < symbols->size(); ++i) {
    const json& s = (*symbols)[i];
    if (!s.is_object()) continue;
    std::string who = s.contains("name") && s["name"].is_string() ? "symbol '" + s["name"].get<std::string>() + "'"
                                                                   : "symbols[" + std::to_string(i) + "]";
    if (s.contains("class")) throw PackageError("library: " + who + " names a class; module symbols are plain clips");
    auto shapes = s.find("shapes");
    if (shapes == s.end() || !shapes->is_array()) continue;
    for (std::size_t k = 0; k < shapes->size(); ++k) {
      const json& sh = (*shapes)[k];
      if (sh.is_object() && sh.contains("type") && sh["type"] == "image")
        throw PackageError("library: " + who + ", shapes[" + std::to_string(k) + "]: modules carry no image files");
    }
  }
}

Package readPackage(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxPackageBytes) throw PackageError("larger than " + std::to_string(kMaxPackageBytes >> 20) + " MiB");
  json j = parseStrict(bytes);
  if (!j.is_object()) throw PackageError(std::string("expected a JSON object, found ") + j.type_name());
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "format" && it.key() != "main" && it.key() != "library" && it.key() != "script")
      throw PackageError("field '" + it.key() + "': unknown field");
  auto field = [&](const char* key) -> const json& {
    auto it = j.find(key);
    if (it == j.end()) throw PackageError(std::string("field '") + key + "': missing");
    return *it;
  };
  const json& format = field("format");
  if (!format.is_number_integer() || format.get<std::int64_t>() != 1)
    throw PackageError("field 'format': expected 1, found " + format.dump());
  const json& main = field("main");
  if (!main.is_string() || main.get<std::string>().empty())
    throw PackageError(std::string("field 'main': expected a symbol name, found ") + main.type_name());
  const json& library = field("library");
  if (!library.is_object()) throw PackageError(std::string("field 'library': expected an object, found ") + library.type_name());
  const json& script = field("script");
  if (!script.is_string()) throw PackageError(std::string("field 'script': expected text, found ") + script.type_name());
  checkLibraryReach(library);
  return Package{main.get<std::string>(), library.dump(), script.get<std::string>()};
}

// The main clip of a module. It owns everything of the module: its library (which the clips of
// its tree are made from) and its script state, so they live exactly as long as it does.
class ModuleClip final : public Clip {
 public:
  explicit ModuleClip(Library library) : library_(std::move(library)) {}
  ~ModuleClip() override { sandbox_.reset(); }  // the script goes first, while its tree still stands

  const Library& library() const { return library_; }
  void setSandbox(std::shared_ptr<LuaSandbox> s) { sandbox_ = std::move(s); }

 private:
  Library library_;
  std::shared_ptr<LuaSandbox> sandbox_;
};

}  // namespace

LoadedModule loadModule(std::span<const std::uint8_t> bytes, ModuleShell shell, const std::string& name) {
  std::shared_ptr<ModuleClip> clip;
  auto refuse = [&](const std::string& why) {
    if (clip) clip->destroy();  // drops whatever the script bound to it: listeners, timers
    return LoadedModule{nullptr, name + ": " + why};
  };
  try {
    Package package = readPackage(bytes);
    Library library;
    try {
      library.loadText(package.libraryText, "library");
    } catch (const ContentError& e) {
      return refuse(e.what());
    }
    if (!library.find(package.main)) return refuse("main symbol '" + package.main + "' is not in the library");
    clip = std::make_shared<ModuleClip>(std::move(library));
    clip->name = name;
    clip->attachSymbol(*clip->library().find(package.main));

    std::string why;
    auto sandbox = LuaSandbox::create(name, ScriptLimits{}, why);
    if (!sandbox) return refuse(why);
    clip->setSandbox(sandbox);
    if (!sandbox->bind(*clip, shell, why)) return refuse(why);
    if (!sandbox->run(package.script, why)) return refuse(why);
    return LoadedModule{clip, ""};
  } catch (const PackageError& e) {
    return refuse(e.what());
  } catch (const std::exception& e) {
    return refuse(std::string("cannot be loaded: ") + e.what());
  }
}

}  // namespace rt
