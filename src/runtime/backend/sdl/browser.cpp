#include "runtime/backend/sdl/browser.h"

#include <cctype>
#include <cstdio>

#include "runtime/backend/sdl/sdl_handles.h"

namespace rt::sdl {

bool isWebAddress(std::string_view url) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  std::size_t rest = 0;
  if (startsWithNoCase("https://")) rest = 8;
  else if (startsWithNoCase("http://")) rest = 7;
  else return false;
  for (char ch : url)
    if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7F) return false;
  std::string_view host = url.substr(rest);
  host = host.substr(0, host.find_first_of("/?#"));
  return !host.empty() && host.front() != '@' && host.front() != ':';
}

bool SdlBrowser::open(const std::string& url, const std::string& target) {
  if (!isWebAddress(url)) {
    std::fprintf(stderr, "browser: refused to open \"%s\": not an http or https address\n", url.c_str());
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    std::fprintf(stderr, "browser: cannot open %s: %s\n", url.c_str(), SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace rt::sdl
