/*
 * Checks which addresses count as web addresses, and that RecordingBrowser opens and notes down
 * only those.
 */
#include "runtime/services/download.h"
#include "runtime/services/platform.h"

#include <gtest/gtest.h>

namespace {

TEST(WebAddress, OnlyHttpAndHttpsWithAHost) {
  struct Case {
    const char* url;
    bool web;
  };
  // Letter case in the scheme does not matter, but a host must follow it: neither a bare port nor
  // an empty user part will do. Blanks and line breaks anywhere make the address invalid.
  const Case cases[] = {
      {"http://example.org/", true},
      {"https://example.org/path?q=1#frag", true},
      {"HTTPS://Example.org", true},
      {"http://127.0.0.1:8080/x", true},
      {"file:///etc/passwd", false},
      {"ftp://example.org/", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.org", false},
      {"example.org", false},
      {"http:/example.org", false},
      {"http://", false},
      {"https:///path", false},
      {"http://@example.org", false},
      {"http://:80/", false},
      {"httpx://example.org", false},
      {" http://example.org", false},
      {"http://exa mple.org", false},
      {"http://example.org/\r\nInjected: 1", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::isWebAddress(c.url), c.web) << c.url;
}

TEST(RecordingBrowser, OpensAndRecordsOnlyWebAddresses) {
  rt::RecordingBrowser browser;
  EXPECT_TRUE(browser.open("https://example.org/more", "_blank"));
  EXPECT_FALSE(browser.open("file:///etc/passwd", "_blank"));
  EXPECT_FALSE(browser.open("javascript:void(0)", "_self"));
  EXPECT_TRUE(browser.open("http://example.org/", "_self"));
  // Four calls leave two entries, in call order and each with its target; a refused address
  // returns false and leaves no trace.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"https://example.org/more", "_blank"}, {"http://example.org/", "_self"}};
  EXPECT_EQ(browser.opened, expected);
}

}  // namespace
