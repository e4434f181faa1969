#include "runtime/content/strict_json.h"

#include <string>
#include <utility>
#include <vector>

namespace rt {

namespace {

using nlohmann::json;

// Builds the value as the parser reads it, one container open per level of an explicit stack.
class Builder {
 public:
  json result;
  std::string error;

  bool null() { return place(json(nullptr)); }
  bool boolean(bool v) { return place(json(v)); }
  bool number_integer(json::number_integer_t v) { return place(json(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return place(json(v)); }
  bool number_float(json::number_float_t v, const std::string&) { return place(json(v)); }
  bool string(std::string& v) { return place(json(std::move(v))); }
  bool binary(json::binary_t&) { return refuse("not valid JSON: binary data"); }  // text never holds any
  bool start_object(std::size_t) { return open(json::object()); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& k) {
    Level& top = stack_.back();
    if (top.value->contains(k)) return refuse("duplicate key '" + k + "'");
    top.key = std::move(k);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    return refuse(std::string("not valid JSON: ") + e.what());
  }

 private:
  struct Level {
    json* value;
    std::string key;  // of the member being read, in an object
  };

  bool refuse(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }

  // Where the next value goes, as a path of keys and indices.
  std::string path() const {
    std::string out;
    for (std::size_t i = 0; i < stack_.size(); ++i) {
      const json& v = *stack_[i].value;
      bool last = i + 1 == stack_.size();
      if (v.is_array()) {
        out += '[';
        out += std::to_string(last ? v.size() : v.size() - 1);
        out += ']';
      } else {
        if (!out.empty()) out += '.';
        out += stack_[i].key;
      }
    }
    return out.empty() ? "the top" : out;
  }

  json* put(json&& v) {
    if (stack_.empty()) {
      result = std::move(v);
      return &result;
    }
    Level& top = stack_.back();
    if (top.value->is_array()) {
      auto& a = top.value->get_ref<json::array_t&>();
      a.push_back(std::move(v));
      return &a.back();
    }
    auto& o = top.value->get_ref<json::object_t&>();
    return &o.emplace(top.key, std::move(v)).first->second;
  }

  bool place(json&& v) {
    put(std::move(v));
    return true;
  }

  bool open(json&& empty) {
    if (stack_.size() >= kMaxJsonDepth)
      return refuse("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " + path());
    stack_.push_back(Level{put(std::move(empty)), {}});
    return true;
  }

  bool close() {
    stack_.pop_back();
    return true;
  }

  std::vector<Level> stack_;
};

}  // namespace

nlohmann::json parseStrictJson(std::string_view text) {
  Builder b;
  bool ok = json::sax_parse(text.begin(), text.end(), &b);
  if (!ok) throw StrictJsonError(b.error.empty() ? std::string("not valid JSON") : b.error);
  return std::move(b.result);
}

}  // namespace rt
