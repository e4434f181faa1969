/*
 * Checks SHA-256 hashing against known digests, given both as text and as a span of bytes, and
 * checks the comparison of hex digests. Hashing has to give lower-case hex and take in bytes after
 * a zero; comparing has to ignore the case of hex digits and nothing else. The tests share no
 * state.
 */
#include "runtime/services/digest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

namespace {

TEST(Sha256, KnownVectors) {
  struct Case {
    std::string input;
    const char* hex;
  };
  const std::vector<Case> cases = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rt::sha256Hex(c.input), c.hex) << c.input.size() << " bytes";
    const std::vector<std::uint8_t> bytes(c.input.begin(), c.input.end());
    EXPECT_EQ(rt::sha256Hex(std::span<const std::uint8_t>(bytes)), c.hex) << c.input.size() << " bytes";
  }
}

TEST(Sha256, CoversEveryByteIncludingZeros) {
  // The explicit length keeps the zero and the 'b'; without it the literal would end at the zero
  // and equal "a".
  const std::string withZero("a\0b", 3);
  EXPECT_NE(rt::sha256Hex(withZero), rt::sha256Hex(std::string_view("a")));
  EXPECT_NE(rt::sha256Hex(withZero), rt::sha256Hex(std::string_view("a\0c", 3)));
}

TEST(Sha256, DigestsCompareInEitherCase) {
  const std::string lower = rt::sha256Hex(std::string_view("abc"));
  std::string upper = lower;
  // The cast to unsigned char is needed because toupper is undefined for negative values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case { std::string a, b; bool same; } cases[] = {
      {lower, lower, true},
      {lower, upper, true},
      {upper, lower, true},
      {lower, lower.substr(1), false},
      {lower, std::string("0").append(lower, 1), false},
      {"g", "G", false},  // only hex digits fold
  };
  // append(lower, 1) adds the digest from its second digit on, so that case has the right length
  // and differs just in its first digit, 0 for b.
  for (const auto& c : cases) EXPECT_EQ(rt::sameDigest(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

}  // namespace
