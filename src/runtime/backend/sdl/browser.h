#pragma once
// Opening web addresses in the system browser.
#include <string>
#include <string_view>

#include "runtime/services/platform.h"

namespace rt::sdl {

class SdlBrowser : public Browser {
 public:
  // Only web addresses are handed to the system; anything else is refused with a log line.
  bool open(const std::string& url, const std::string& target) override;
};

}  // namespace rt::sdl
