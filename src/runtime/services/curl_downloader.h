#pragma once
// Downloads over libcurl's multi interface, moved on by poll() on the caller's thread.
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "runtime/services/download.h"

namespace rt {

class CurlDownloader : public Downloader {
 public:
  struct Options {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 60000;              // for the whole transfer, redirects included
    std::size_t maxBytes = kMaxDownloadBytes;  // a longer body fails the download
    long maxRedirects = 5;
    // A transfer slower than this many bytes a second for that many seconds fails.
    long lowSpeedBytes = 1024;
    long lowSpeedSeconds = 10;
  };

  CurlDownloader();
  explicit CurlDownloader(Options options);
  CurlDownloader(const CurlDownloader&) = delete;
  CurlDownloader& operator=(const CurlDownloader&) = delete;
  // Drops every transfer still running; none of them calls back.
  ~CurlDownloader() override;

  int get(const std::string& url, DownloadCallback done) override;
  void cancel(int id) override;
  // Never blocks. Callbacks run from here and may call get() or cancel(): a new download starts
  // moving on the next poll, and a cancelled one is not reported even if it already finished.
  void poll() override;

  // Downloads asked for and not yet reported or cancelled.
  std::size_t pending() const { return running_.size() + ready_.size(); }
  const Options& options() const { return options_; }

 private:
  struct Transfer;
  struct Finished {
    int id;
    DownloadCallback done;
    DownloadResult result;
  };
  struct MultiDeleter {
    void operator()(void* multi) const;
  };

  // Keeps libcurl's process-wide state up for as long as any downloader lives.
  struct Library {
    Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library();
  };

  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* transfer);
  void* multi() const { return multi_.get(); }
  int nextId();
  void fail(int id, DownloadCallback done, std::string error);
  void collectFinished();
  void failAllRunning(const std::string& why);

  Library library_;
  Options options_;
  std::unique_ptr<void, MultiDeleter> multi_;
  std::map<int, std::unique_ptr<Transfer>> running_;
  std::deque<Finished> ready_;  // reported on the next poll
  int lastId_ = 0;
};

}  // namespace rt
