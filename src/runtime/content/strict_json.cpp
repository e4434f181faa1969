#include "runtime/content/strict_json.h"

#include <set>
#include <string>
#include <vector>

namespace rt {

nlohmann::json parseStrictJson(std::string_view text) {
  using nlohmann::json;
  std::vector<std::set<std::string>> keys;
  std::string dup;
  auto cb = [&](int, json::parse_event_t ev, json& parsed) {
    if (ev == json::parse_event_t::object_start) keys.emplace_back();
    else if (ev == json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
    else if (ev == json::parse_event_t::key && !keys.empty() && dup.empty()) {
      auto k = parsed.get<std::string>();
      if (!keys.back().insert(k).second) dup = k;
    }
    return true;
  };
  json j;
  try {
    j = json::parse(text.begin(), text.end(), cb);
  } catch (const json::exception& e) {
    throw StrictJsonError(std::string("not valid JSON: ") + e.what());
  }
  if (!dup.empty()) throw StrictJsonError("duplicate key '" + dup + "'");
  return j;
}

}  // namespace rt
