#pragma once
// JSON read strictly: a key given twice in one object is refused, where the parser alone would
// keep the last one silently, and so is nesting deeper than kMaxJsonDepth. Reading is linear in
// the text's size and never recurses, so no file can make it slow or overflow the stack.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// JSON read in place, one value after another, with no tree built: for a reader that knows what
// each value should be and builds its own objects straight from the text. Every value is read
// or skipped through it, so the whole text is checked as parseStrictJson checks it, except for
// keys given twice: only the caller, which knows an object's fields, tells those apart (it costs
// nothing there, where a set of every object's keys would cost much).
//
// Refusals throw StrictJsonError: "not valid JSON: <what> at line L, column C" or "nested deeper
// than 100 levels at line L, column C".
class JsonReader {
 public:
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  struct Number {
    double value = 0;         // finite: a number too large for a double is refused
    bool integer = false;     // written without a fraction or an exponent
    bool fitsInt64 = false;   // an integer that `whole` holds exactly
    std::int64_t whole = 0;
  };
  // Where the reader stands, to come back to with seek().
  struct Mark {
    std::size_t pos = 0, depth = 0;
  };

  explicit JsonReader(std::string_view text);

  // The kind of the value that comes next; refuses anything that starts no value.
  Kind peek();
  // The value that comes next, which must be of that kind.
  void beginObject();
  void beginArray();
  // The next member's key, decoded (valid until the next key is read); false at the object's end.
  bool nextKey(std::string_view& key);
  // True when another item of the array comes next; false at its end.
  bool nextItem();
  // Decoded; valid until the next string value is read.
  std::string_view string();
  Number number();
  bool boolean();
  void null();
  // Reads past the next value, whatever its kind, checking it all the same.
  void skip();
  // Refuses anything but blanks after the value read.
  void end();

  Mark mark() const { return {pos_, depth_}; }
  // Back or on to where mark() was taken: what came next then comes next.
  void seek(Mark m);

 private:
  std::string place() const;  // " at line L, column C" of where the reader stands
  [[noreturn]] void refuse(const std::string& what) const;
  void blanks();
  char next();  // the next character after blanks, not taken; 0 at the end
  void open();
  // Whether another entry of what is open comes next, its comma taken; false when `closing`
  // ends it, taken too.
  bool another(char closing);
  void expect(char c, const char* what);
  void word(std::string_view w);
  // Reads the string that starts here into `out` when it holds an escape; a view of the text when not.
  std::string_view readString(std::string& out);

  std::string_view text_;
  std::size_t pos_ = 0, depth_ = 0;
  bool afterOpen_ = false;  // the last thing read opened an object or array
  std::string key_, value_;
  std::vector<bool> skipping_;  // in skip(): for each container open, whether it is an object
};

}  // namespace rt
