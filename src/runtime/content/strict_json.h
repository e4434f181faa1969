#pragma once
// JSON read strictly: a key given twice in one object is refused, where the parser alone would
// keep the last one silently.
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rt {

class StrictJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws StrictJsonError: "not valid JSON: ..." or "duplicate key 'k'".
nlohmann::json parseStrictJson(std::string_view text);

}  // namespace rt
