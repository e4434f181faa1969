#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rt {
// SHA-256 of the bytes as 64 lower-case hex digits.
std::string sha256Hex(std::span<const std::uint8_t> bytes);
std::string sha256Hex(std::string_view bytes);
// Whether two digests written in hex are the same, whatever case each is written in.
bool sameDigest(std::string_view a, std::string_view b);
}  // namespace rt
