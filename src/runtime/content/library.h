#pragma once
// Symbol libraries read from JSON files, and the registry of classes that symbols name.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/content/symbol.h"
#include "runtime/display/clip.h"

namespace rt {

// A library that cannot be used: the message names the file, the symbol and the field.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Library {
 public:
  // Reads and checks a library; symbols may refer to symbols of libraries loaded before.
  // Throws ContentError and keeps nothing of the file when any check fails.
  void loadFile(const std::filesystem::path& file);
  void loadText(const std::string& text, const std::string& fileName);

  const SymbolDef* find(const std::string& symbol) const;
  const SymbolDef* findClass(const std::string& className) const;
  bool loaded(const std::string& fileName) const;

 private:
  std::map<std::string, std::unique_ptr<SymbolDef>> symbols_;
  std::map<std::string, const SymbolDef*> byClass_;
  std::vector<std::string> files_;
};

class ClassRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Clip>()>;
  void add(const std::string& className, Factory make) { factories_[className] = std::move(make); }
  bool has(const std::string& className) const { return factories_.count(className) != 0; }
  // The registered class, or nullptr.
  std::shared_ptr<Clip> make(const std::string& className) const;

  template <class T>
  void add(const std::string& className) {
    add(className, [] { return std::make_shared<T>(); });
  }

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace rt
