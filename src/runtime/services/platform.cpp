/*
 * Logs web addresses as opened without opening them; other addresses are refused and left
 * unlogged.
 */
#include "runtime/services/platform.h"

#include "runtime/services/download.h"

namespace rt {

bool RecordingBrowser::open(const std::string& url, const std::string& target) {
  if (!isWebAddress(url)) return false;
  opened.emplace_back(url, target);
  return true;
}

}  // namespace rt
