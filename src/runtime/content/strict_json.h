#pragma once
// JSON read strictly: a key given twice in one object is refused, where the parser alone would
// keep the last one silently, and so is nesting deeper than kMaxJsonDepth. Reading is linear in
// the text's size and never recurses, so no file can make it slow or overflow the stack.
#include <cstddef>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rt {

class StrictJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Objects and arrays inside one another, the outermost counting as one. Code that walks a
// value it read (dump, copy, the checks of the loaders) may recurse this deep and no deeper.
inline constexpr std::size_t kMaxJsonDepth = 100;

// Throws StrictJsonError: "not valid JSON: ...", "duplicate key 'k'" or
// "nested deeper than 100 levels at a.b[3]...".
nlohmann::json parseStrictJson(std::string_view text);

}  // namespace rt
