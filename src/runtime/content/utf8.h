#pragma once
// Well-formed UTF-8, as JSON text and the record files hold it: no overlong forms, no
// surrogates, nothing above U+10FFFF.
#include <cstddef>
#include <string_view>

namespace rt {

// The length of the character that starts at `at` (1 for a byte below 0x80), or 0 where no
// well-formed one does.
inline std::size_t utf8Length(std::string_view s, std::size_t at) {
  auto b = [&](std::size_t i) { return at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0u; };
  unsigned b0 = b(0);
  if (at < s.size() && b0 < 0x80) return 1;
  unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
  std::size_t n = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) n = 2;
  else if (b0 >= 0xE0 && b0 <= 0xEF) n = 3, lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
  else if (b0 >= 0xF0 && b0 <= 0xF4) n = 4, lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  if (b(1) < lo || b(1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (b(i) < 0x80 || b(i) > 0xBF) return 0;
  return n;
}

inline bool isUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = utf8Length(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace rt
