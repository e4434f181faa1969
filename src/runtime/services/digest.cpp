/*
 * Computes SHA-256 through OpenSSL as lower-case hex, with the text overload passing its bytes to
 * the span overload, and compares hex digests without regard to letter case.
 */
#include "runtime/services/digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace rt {

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
  unsigned int len = 0;
  static constexpr unsigned char kNothing = 0;
  // An empty span may hold a null pointer, so a real address goes in with length 0.
  const void* data = bytes.empty() ? static_cast<const void*>(&kNothing) : bytes.data();
  if (EVP_Digest(data, bytes.size(), md.data(), &len, EVP_sha256(), nullptr) != 1 || len != 32) {
    throw std::runtime_error("SHA-256 digest failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * len);
  for (unsigned int i = 0; i < len; ++i) {
    // The high half comes first: 0xa5 becomes "a5".
    out.push_back(kHex[md[i] >> 4]);
    out.push_back(kHex[md[i] & 0xf]);
  }
  return out;
}

std::string sha256Hex(std::string_view bytes) {
  return sha256Hex(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                 bytes.size()));
}

bool sameDigest(std::string_view a, std::string_view b) {
  // Folds only A to F; other characters must match exactly.
  auto lower = [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace rt
