#pragma once
// Asynchronous HTTP GET of raw bytes. Results arrive from poll(), on the caller's thread.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// The largest body a download takes: a level module package, the largest thing the game fetches.
inline constexpr std::size_t kMaxDownloadBytes = std::size_t{16} << 20;

struct DownloadResult {
  bool ok = false;             // a complete body with a 2xx status
  long status = 0;             // HTTP status, 0 when no response came
  std::vector<std::uint8_t> bytes;
  std::string error;           // why it failed, empty when ok
  // A complete response with a non-2xx status keeps its body; a broken transfer keeps none.
};

using DownloadCallback = std::function<void(const DownloadResult&)>;

// True for an http:// or https:// address (scheme in any case) with a host and no spaces or
// control characters. Downloads and the browser accept nothing else.
bool isWebAddress(std::string_view url);

// Takes each entry that stood in the queue when called off it, in order, and hands it to
// `deliver`. A callback may queue more (they wait for the next call) or cancel what still waits
// (it is skipped). Entries carry an `id`.
template <class Queue, class Deliver>
void deliverQueued(Queue& queue, Deliver deliver) {
  std::vector<int> batch;
  batch.reserve(queue.size());
  for (const auto& q : queue) batch.push_back(q.id);
  for (int id : batch) {
    auto it = std::find_if(queue.begin(), queue.end(), [id](const auto& q) { return q.id == id; });
    if (it == queue.end()) continue;  // cancelled by an earlier callback
    auto entry = std::move(*it);
    queue.erase(it);
    deliver(entry);
  }
}

class Downloader {
 public:
  virtual ~Downloader() = default;
  // Starts a GET; returns a positive id. Addresses other than http:// and https:// fail at once
  // (reported through the callback on the next poll).
  virtual int get(const std::string& url, DownloadCallback done) = 0;
  // A cancelled download never calls back. Unknown or finished ids are ignored.
  virtual void cancel(int id) = 0;
  // Moves transfers on and delivers finished results. Called once a tick.
  virtual void poll() = 0;
};

// Answers from a table filled in by tests; unknown addresses fail as refused connections.
// Every get() is answered on the next poll(), in the order asked.
class ScriptedDownloader : public Downloader {
 public:
  int get(const std::string& url, DownloadCallback done) override;
  void cancel(int id) override;
  void poll() override;
  void respond(const std::string& url, DownloadResult r) { table_[url] = std::move(r); }
  std::vector<std::string> requested;

 private:
  struct Pending { int id; std::string url; DownloadCallback done; };
  std::map<std::string, DownloadResult> table_;
  std::vector<Pending> pending_;
  int nextId_ = 1;
};

}  // namespace rt
