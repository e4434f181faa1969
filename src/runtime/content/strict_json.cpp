/*
 * Reads JSON strictly in two ways, both refusing bad syntax and too deep nesting with
 * StrictJsonError. parseStrictJson builds a whole value, with Builder receiving the events of the
 * nlohmann parser and refusing duplicate keys. JsonReader builds no tree: its caller opens a
 * container, calls nextKey() or nextItem() until it returns false, and reads or skips exactly one
 * value after each true. Its state is a position, a depth and a flag for a container just opened,
 * so marking a place and seeking back to it is cheap. JsonReader does not look for duplicate keys;
 * that is left to the caller.
 */
#include "runtime/content/strict_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "runtime/content/utf8.h"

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
  // The member before this one is already in the object, so contains() sees all earlier keys.
  // Returning false makes the parser stop.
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
    // Points into the tree under `result`. It stays good because a container gets no new item
    // while one inside it is open.
    json* value;
    std::string key;  // of the member being read, in an object
  };

  bool refuse(std::string why) {
    // Keeps the first reason given.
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
        // An array further out already holds the container that is open inside it, so its index is
        // size - 1; the innermost one is about to receive an item, at index size. With three items
        // in the outer array and four in the inner, the path is [2][4].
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
    // The key is copied, not moved, because path() still needs it while the member's own container
    // is open.
    return &o.emplace(top.key, std::move(v)).first->second;
  }

  bool place(json&& v) {
    put(std::move(v));
    return true;
  }

  bool open(json&& empty) {
    // The stack holds the containers already open, so exactly kMaxJsonDepth levels are allowed,
    // the same limit as in JsonReader::open.
    if (stack_.size() >= kMaxJsonDepth)
      return refuse("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " + path());
    // put() must run before the push: it places the new container in the one that is still on top.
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
  // `result` is a member and not a local variable, so without std::move the whole tree would be
  // copied.
  return std::move(b.result);
}

// ---- JsonReader -------------------------------------------------------------

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string shown(char c) {
  if (c >= 0x20 && c < 0x7f) return std::string("'") + c + "'";
  static const char* hex = "0123456789abcdef";
  // Where char is signed, a byte such as 0xE9 is negative and would give a bad index; as unsigned
  // it comes out as "byte 0xe9".
  auto b = static_cast<unsigned char>(c);
  return std::string("byte 0x") + hex[b >> 4] + hex[b & 15];
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects a code point up to 0x10FFFF that is no surrogate, which readString ensures. U+20AC takes
// the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// The text is viewed, not copied, and strings handed out may point into it, so it must outlive the
// reader and those views.
JsonReader::JsonReader(std::string_view text) : text_(text) {
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte order mark, as parseStrictJson allows
}

// Counts lines from the start of the text, a cost paid only when something is refused. Columns
// start at 1 and count bytes, not characters.
std::string JsonReader::place() const {
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i)
    if (text_[i] == '\n') ++line, lineStart = i + 1;
  return " at line " + std::to_string(line) + ", column " + std::to_string(pos_ - lineStart + 1);
}

void JsonReader::refuse(const std::string& what) const { throw StrictJsonError("not valid JSON: " + what + place()); }

void JsonReader::blanks() {
  while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
}

char JsonReader::next() {
  blanks();
  // A zero byte in the text looks the same as the end, so callers that care compare pos_ with the
  // size too.
  return pos_ < text_.size() ? text_[pos_] : '\0';
}

// Consumes nothing but blanks. The kind rests on the first character alone: "txt" counts as
// Boolean here and is refused once it is read.
JsonReader::Kind JsonReader::peek() {
  char c = next();
  if (pos_ >= text_.size()) refuse("unexpected end of text");
  switch (c) {
    case '{': return Kind::Object;
    case '[': return Kind::Array;
    case '"': return Kind::String;
    case 't': case 'f': return Kind::Boolean;
    case 'n': return Kind::Null;
    default:
      if (c == '-' || isDigit(c)) return Kind::Number;
      refuse("unexpected " + shown(c));
  }
}

void JsonReader::open() {
  ++pos_;
  if (++depth_ > kMaxJsonDepth)
    throw StrictJsonError("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels" + place());
  // Tells the next call of another() that no comma is due yet.
  afterOpen_ = true;
}

void JsonReader::expect(char c, const char* what) {
  if (next() != c || pos_ >= text_.size()) refuse(std::string("expected ") + what);
  ++pos_;
}

void JsonReader::beginObject() {
  if (next() != '{') refuse("expected an object");
  open();
}

void JsonReader::beginArray() {
  if (next() != '[') refuse("expected an array");
  open();
}

// Steps to the next member or item, or past the closing bracket. A trailing comma as in [1,] is
// consumed here and returns true; the read that follows then meets the bracket and refuses it.
bool JsonReader::another(char closing) {
  char c = next();
  if (c == closing && pos_ < text_.size()) {
    ++pos_;
    --depth_;
    // The container just closed is itself a value in its parent, so a comma is due there next.
    afterOpen_ = false;
    return false;
  }
  if (!afterOpen_) {
    if (c != ',') refuse(std::string("expected ',' or '") + closing + "'");
    ++pos_;
  }
  afterOpen_ = false;
  return true;
}

bool JsonReader::nextKey(std::string_view& key) {
  if (!another('}')) return false;
  if (next() != '"') refuse("expected a key");
  // Keys have a buffer of their own, so reading a string value leaves the key's view intact; the
  // next key, nested ones included, may overwrite it.
  key = readString(key_);
  expect(':', "':' after the key");
  return true;
}

bool JsonReader::nextItem() { return another(']'); }

std::string_view JsonReader::readString(std::string& out) {
  // Starts on the opening quote. Without escapes the result is a view into the text and nothing is
  // copied; `out` is filled only from the first backslash on.
  const std::size_t start = ++pos_;
  bool escaped = false;
  for (;;) {
    if (pos_ >= text_.size()) refuse("unterminated string");
    char c = text_[pos_];
    if (c == '"') break;
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20) refuse("control character in a string");
    if (u >= 0x80) {
      std::size_t n = utf8Length(text_, pos_);
      if (n == 0) refuse("ill-formed UTF-8 in a string");
      if (escaped) out.append(text_.substr(pos_, n));
      pos_ += n;
      continue;
    }
    if (c != '\\') {
      if (escaped) out += c;
      ++pos_;
      continue;
    }
    if (!escaped) {
      escaped = true;
      // Takes over what was passed so far: for ab\n this copies "ab", and the newline is appended
      // to it.
      out.assign(text_.substr(start, pos_ - start));
    }
    char e = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
    pos_ += 2;
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        auto unit = [&]() -> std::uint32_t {
          std::uint32_t v = 0;
          for (int i = 0; i < 4; ++i) {
            int h = pos_ < text_.size() ? hexValue(text_[pos_]) : -1;
            if (h < 0) refuse("expected four hexadecimal digits after \\u");
            v = v * 16 + static_cast<std::uint32_t>(h);
            ++pos_;
          }
          return v;
        };
        std::uint32_t cp = unit();
        if (cp >= 0xDC00 && cp <= 0xDFFF) refuse("a lone low surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (text_.substr(pos_, 2) != "\\u") refuse("a high surrogate without its low one");
          pos_ += 2;
          std::uint32_t low = unit();
          if (low < 0xDC00 || low > 0xDFFF) refuse("a high surrogate without its low one");
          // Each half carries ten bits. D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600, and
          // the highest pair gives 0x10FFFF.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, cp);
        break;
      }
      default:
        // Goes back onto the character after the backslash, so the message points at it.
        pos_ -= 1;
        refuse("unknown escape");
    }
  }
  std::string_view s = escaped ? std::string_view(out) : text_.substr(start, pos_ - start);
  ++pos_;
  return s;
}

std::string_view JsonReader::string() {
  if (next() != '"') refuse("expected a string");
  afterOpen_ = false;
  return readString(value_);
}

JsonReader::Number JsonReader::number() {
  blanks();
  const std::size_t start = pos_;
  auto digits = [&] {
    std::size_t from = pos_;
    while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
    if (pos_ == from) refuse("expected a digit");
  };
  if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
  // A leading zero ends the whole part. In 01 the number is 0, and the 1 is refused as the reader
  // looks for what follows.
  if (pos_ < text_.size() && text_[pos_] == '0') ++pos_;
  else digits();
  Number n;
  n.integer = true;
  if (pos_ < text_.size() && text_[pos_] == '.') {
    ++pos_;
    digits();
    n.integer = false;
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    digits();
    // An exponent rules out an integer even when the value is whole, as in 1e3.
    n.integer = false;
  }
  afterOpen_ = false;
  const char* first = text_.data() + start;
  const char* last = text_.data() + pos_;
  if (n.integer) {
    auto [end, ec] = std::from_chars(first, last, n.whole);
    // 9223372036854775808 is one too large for 64 bits: it stays marked as an integer that does
    // not fit, and its value is read as a double below.
    n.fitsInt64 = ec == std::errc{} && end == last;
    if (n.fitsInt64) {
      n.value = static_cast<double>(n.whole);
      return n;
    }
  }
  auto [end, ec] = std::from_chars(first, last, n.value);
  if (ec == std::errc::result_out_of_range) {
    // Too small for a double reads as (nearly) zero, as strtod has it; too large is refused.
    n.value = std::strtod(std::string(first, last).c_str(), nullptr);
    if (!std::isfinite(n.value)) {
      // Back to the first character, so that the message gives the number's place and not its end.
      pos_ = start;
      refuse("number out of range");
    }
  }
  return n;
}

void JsonReader::word(std::string_view w) {
  blanks();
  if (text_.substr(pos_, w.size()) != w) refuse("expected " + std::string(w));
  pos_ += w.size();
  afterOpen_ = false;
}

bool JsonReader::boolean() {
  if (next() == 't') {
    word("true");
    return true;
  }
  word("false");
  return false;
}

void JsonReader::null() { word("null"); }

// Passes over one value of any kind, checking its syntax. The open containers are kept in a vector
// (true for an object), so nesting does not use the call stack. For {"a":[1,2]} it pushes true,
// then false, reads 1 and 2, pops both and returns.
void JsonReader::skip() {
  skipping_.clear();
  for (;;) {
    switch (peek()) {
      case Kind::Object:
        beginObject();
        skipping_.push_back(true);
        break;
      case Kind::Array:
        beginArray();
        skipping_.push_back(false);
        break;
      case Kind::String: string(); break;
      case Kind::Number: number(); break;
      case Kind::Boolean: boolean(); break;
      case Kind::Null: null(); break;
    }
    // On to the next value inside what is open, closing what ends there.
    for (;;) {
      if (skipping_.empty()) return;
      std::string_view key;
      if (skipping_.back() ? nextKey(key) : nextItem()) break;
      skipping_.pop_back();
    }
  }
}

void JsonReader::end() {
  if (next() != '\0' || pos_ < text_.size()) refuse("unexpected text after the value");
}

// Takes a mark from this same reader, set where a value starts or has just ended. A mark set right
// after an opening bracket would not work, since the cleared flag makes the next step demand a
// comma.
void JsonReader::seek(Mark m) {
  pos_ = m.pos;
  depth_ = m.depth;
  afterOpen_ = false;
}

}  // namespace rt
