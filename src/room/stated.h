#pragma once
// A parameter every level states for itself: there is no value until the level gives one.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace room {

template <class T>
class Stated {
 public:
  Stated() = default;
  Stated(T value) : value_(std::move(value)) {}  // NOLINT: a stated value reads like the value
  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Stated> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
             std::is_constructible_v<T, U &&>)
  Stated(U&& value) : value_(T(std::forward<U>(value))) {}  // NOLINT
  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Stated> && std::is_constructible_v<T, U &&>)
  Stated& operator=(U&& value) {
    value_ = T(std::forward<U>(value));
    return *this;
  }
  bool given() const { return value_.has_value(); }
  // Reading a value never given is a fault of the level, reported by its set-up before any use.
  const T& operator*() const {
    if (!value_) throw std::logic_error("a room parameter was read before the level stated it");
    return *value_;
  }
  const T* operator->() const { return &**this; }
  operator const T&() const { return **this; }  // NOLINT
  operator std::string_view() const  // NOLINT
    requires std::is_same_v<T, std::string>
  {
    return **this;
  }

 private:
  std::optional<T> value_;
};

// Names are built from stated stems: `pickedFamily + "3"`.
inline std::string operator+(const Stated<std::string>& a, const std::string& b) { return *a + b; }
inline std::string operator+(const Stated<std::string>& a, const char* b) { return *a + b; }

}  // namespace room
