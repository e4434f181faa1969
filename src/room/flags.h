#pragma once
// Progress flags: small numbered families of Booleans (`n5`, `a12`, `temp3`), reachable by name.
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace room {

// Flags 1..size of one family; all false at the start.
class FlagFamily {
 public:
  explicit FlagFamily(int size) : size_(size), v_(std::make_unique<bool[]>(static_cast<std::size_t>(size) + 1)) {}
  int size() const { return size_; }
  bool& operator[](int i) {
    check(i);
    return v_[static_cast<std::size_t>(i)];
  }
  bool operator[](int i) const {
    check(i);
    return v_[static_cast<std::size_t>(i)];
  }
  bool has(int i) const { return i >= 1 && i <= size_; }

 private:
  void check(int i) const {
    if (!has(i)) throw std::out_of_range("flag number " + std::to_string(i) + " outside 1.." + std::to_string(size_));
  }
  int size_;
  std::unique_ptr<bool[]> v_;
};

// Splits "hi12" into ("hi", 12); nullopt when the name does not end in digits after letters.
struct FlagName {
  std::string family;
  int number = 0;
  static std::optional<FlagName> parse(std::string_view name);
};

// A suffix number: "hit12" with stem "hit" gives 12; nullopt when the stem or digits are missing.
std::optional<int> suffixNumber(std::string_view name, std::string_view stem);
// The digits at the end of a name, whatever comes before them.
std::optional<int> trailingNumber(std::string_view name);
// The other way round: stem "hit" and 12 give "hit12".
std::string numbered(std::string_view stem, int number);

// All the families of one level, plus single named Booleans (`pillowVar`, `pc`).
class FlagBook {
 public:
  // Families and scalars live as long as the book; references stay valid.
  FlagFamily& family(const std::string& name, int size);
  bool& scalar(const std::string& name);
  FlagFamily* find(const std::string& name);
  // A flag by its full name ("a5", "pillowVar"); nullopt when the level has no such flag.
  std::optional<bool> get(std::string_view name) const;
  bool set(std::string_view name, bool value);
  // Every flag's full name: the members of each family, then the single Booleans.
  std::vector<std::string> names() const;

 private:
  bool* slot(std::string_view name);
  std::map<std::string, std::unique_ptr<FlagFamily>, std::less<>> families_;
  std::map<std::string, std::unique_ptr<bool>, std::less<>> scalars_;
};

}  // namespace room
