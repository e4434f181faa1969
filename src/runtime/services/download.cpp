/*
 * Checks web addresses and answers scripted downloads from a table in memory. get() only notes and
 * queues a request; poll() checks the address and picks the answer through deliverQueued().
 */
#include "runtime/services/download.h"

#include <algorithm>
#include <cctype>

namespace rt {

bool isWebAddress(std::string_view url) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    return url.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  std::size_t rest = 0;
  if (startsWithNoCase("http://")) {
    // The prefix has 7 characters, so url[7] is where the host must start.
    rest = 7;
  } else if (startsWithNoCase("https://")) {
    rest = 8;
  } else {
    return false;
  }
  // A host must follow: not empty, and not a user part or port alone.
  if (rest >= url.size() || std::string_view("/?#@:").find(url[rest]) != std::string_view::npos) return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    // Without the unsigned cast, bytes above 0x7f could be negative and count as control
    // characters.
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

// ---- ScriptedDownloader ---------------------------------------------------

int ScriptedDownloader::get(const std::string& url, DownloadCallback done) {
  // Keeps each address asked for, even one that is later refused or cancelled.
  requested.push_back(url);
  const int id = nextId_++;
  pending_.push_back({id, url, std::move(done)});
  return id;
}

void ScriptedDownloader::cancel(int id) {
  std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
}

void ScriptedDownloader::poll() {
  // Only what was asked before this poll is answered now.
  deliverQueued(pending_, [this](Pending& p) {
    DownloadResult r;
    // Comes before the table lookup, so a scripted answer cannot make a bad address succeed.
    if (!isWebAddress(p.url)) {
      r.error = "not an http or https address: " + p.url;
    } else if (auto found = table_.find(p.url); found != table_.end()) {
      r = found->second;
    } else {
      r.error = "connection refused: " + p.url;
    }
    if (p.done) p.done(r);
  });
}

}  // namespace rt
