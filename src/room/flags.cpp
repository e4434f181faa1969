/*
 * Splits names into text and number, and keeps Booleans that are reached by such names. The
 * parsers share digitsOf() for the number part. FlagBook::slot() turns a full name into an
 * address, on which get() and set() both rest; family() and scalar() create entries, a lookup by
 * full name does not.
 */
#include "room/flags.h"

#include <cctype>
#include <charconv>

namespace room {

namespace {
std::optional<int> digitsOf(std::string_view s) {
  // Six digits at most keep the value within int, so the result of from_chars needs no test; "007"
  // gives 7.
  if (s.empty() || s.size() > 6) return std::nullopt;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  int v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}
}  // namespace

std::optional<FlagName> FlagName::parse(std::string_view name) {
  std::size_t i = 0;
  while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i]))) ++i;
  if (i == 0) return std::nullopt;
  // What follows the letters must be digits to the end: "a1b2" leaves "1b2" and is refused.
  auto n = digitsOf(name.substr(i));
  if (!n) return std::nullopt;
  return FlagName{std::string(name.substr(0, i)), *n};
}

std::optional<int> suffixNumber(std::string_view name, std::string_view stem) {
  if (name.size() <= stem.size() || name.substr(0, stem.size()) != stem) return std::nullopt;
  return digitsOf(name.substr(stem.size()));
}

std::optional<int> trailingNumber(std::string_view name) {
  // Scans back from the end, so "room2door15" gives 15; without a final digit the rest is empty
  // and digitsOf() returns nullopt.
  std::size_t i = name.size();
  while (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1]))) --i;
  return digitsOf(name.substr(i));
}

// Appended rather than prepended: GCC 12 at -O3 misreads a literal put before a temporary
// string (`"hit" + std::to_string(k)`) as an overlapping copy when k's range is known.
std::string numbered(std::string_view stem, int number) {
  std::string name(stem);
  name += std::to_string(number);
  return name;
}

FlagFamily& FlagBook::family(const std::string& name, int size) {
  // The size counts on the first call for a name; later calls return the existing family
  // unchanged.
  auto& f = families_[name];
  if (!f) f = std::make_unique<FlagFamily>(size);
  return *f;
}

bool& FlagBook::scalar(const std::string& name) {
  auto& b = scalars_[name];
  if (!b) b = std::make_unique<bool>(false);
  return *b;
}

FlagFamily* FlagBook::find(const std::string& name) {
  auto it = families_.find(name);
  return it == families_.end() ? nullptr : it->second.get();
}

bool* FlagBook::slot(std::string_view name) {
  // Single Booleans are looked up first, so one named "a5" would hide member 5 of family "a".
  if (auto it = scalars_.find(name); it != scalars_.end()) return it->second.get();
  auto parsed = FlagName::parse(name);
  if (!parsed) return nullptr;
  auto it = families_.find(parsed->family);
  if (it == families_.end() || !it->second->has(parsed->number)) return nullptr;
  return &(*it->second)[parsed->number];
}

std::optional<bool> FlagBook::get(std::string_view name) const {
  bool* p = const_cast<FlagBook*>(this)->slot(name);
  if (!p) return std::nullopt;
  return *p;
}

bool FlagBook::set(std::string_view name, bool value) {
  bool* p = slot(name);
  // An unknown name is reported, not created.
  if (!p) return false;
  *p = value;
  return true;
}

std::vector<std::string> FlagBook::names() const {
  std::vector<std::string> out;
  for (const auto& [name, f] : families_)
    for (int i = 1; i <= f->size(); ++i) out.push_back(name + std::to_string(i));
  for (const auto& [name, b] : scalars_) out.push_back(name);
  return out;
}

}  // namespace room
