#pragma once
// The shuffle used to deal the starting faces of puzzle pieces.
//
// The deal is deliberately not uniform: each step takes the element at the rounded position
// u * (m - 1) of the m elements left, so the first and last of them are half as likely as the
// others. Puzzles were tuned with this deal; keep it.
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace nature {

// A source of uniform numbers u with 0 <= u < 1.
using UniformSource = std::function<double()>;

// The source of a shuffle given none: the runtime's `uniform` when one is set (a seeded script),
// else one seeded from the system's entropy; each call of a shuffle without a source makes one.
UniformSource systemSource();

// Whether a value loosely equals the empty text: "", 0 and false do; anything else does not.
template <class T>
bool looselyEmpty(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return !v;
  } else if constexpr (std::is_arithmetic_v<T>) {
    return v == 0;
  } else if constexpr (std::is_pointer_v<T> && std::is_convertible_v<const T&, std::string_view>) {
    return v != nullptr && *v == '\0';  // a null text is null, not the empty text
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string_view(v).empty();
  } else if constexpr (requires { std::visit([](const auto&) {}, v); }) {
    return std::visit(
        [](const auto& x) {
          using X = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<X, std::monostate>) return false;  // null is not the empty text
          else return looselyEmpty(x);
        },
        v);
  } else {
    return false;
  }
}

class randomNumber {
 public:
  // Every integer from a to b once, in the biased shuffled order; empty when b < a.
  static std::vector<int> generateRandom(int a, int b, const UniformSource& next);
  static std::vector<int> generateRandom(int a, int b) { return generateRandom(a, b, systemSource()); }

  // The elements of arr in the biased shuffled order of generateRandom, leaving out a first
  // entry that loosely equals the empty text. arr itself is not changed.
  template <class T>
  static std::vector<T> randomize(const std::vector<T>& arr, const UniformSource& next) {
    int start = !arr.empty() && looselyEmpty(arr.front()) ? 1 : 0;
    std::vector<T> out;
    if (arr.empty()) return out;
    for (int i : generateRandom(start, static_cast<int>(arr.size()) - 1, next)) out.push_back(arr[static_cast<std::size_t>(i)]);
    return out;
  }
  template <class T>
  static std::vector<T> randomize(const std::vector<T>& arr) { return randomize(arr, systemSource()); }
};

}  // namespace nature
