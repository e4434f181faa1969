/*
 * Runs any number of downloads on one libcurl multi handle, driven by poll(). get() puts a new
 * transfer in running_, or queues a failure in ready_ when it cannot start. poll() lets libcurl
 * work, moves ended transfers from running_ to ready_, and then hands what is queued to the
 * callbacks. An id sits in at most one of the two containers, so cancel() needs to act on only
 * one. An easy handle has to leave the multi handle before its Transfer is destroyed.
 */
#include "runtime/services/curl_downloader.h"

#include <curl/curl.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace rt {

namespace {

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

}  // namespace

// Lives on the heap behind a unique_ptr so that its address stays fixed: libcurl holds raw
// pointers to it and to errorBuffer while the transfer runs.
struct CurlDownloader::Transfer {
  int id = 0;
  std::string url;
  DownloadCallback done;
  std::unique_ptr<CURL, EasyDeleter> easy;
  std::vector<std::uint8_t> body;
  std::size_t maxBytes = 0;
  // Lets collectFinished() tell a stop made by onBody() from other write errors.
  bool tooBig = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Keeps the body, refusing (and so aborting the transfer) once it would pass the limit.
std::size_t CurlDownloader::onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // The body never grows past maxBytes, so the subtraction cannot wrap. With a limit of 100 and 90
  // bytes held, a chunk of 10 fits and one of 11 is refused.
  if (n > t->maxBytes - t->body.size()) {
    t->tooBig = true;
    // n is above zero here, so 0 differs from it, which libcurl takes as a write error that ends
    // the transfer.
    return 0;
  }
  t->body.insert(t->body.end(), data, data + n);
  return n;
}

void CurlDownloader::MultiDeleter::operator()(void* multi) const { curl_multi_cleanup(static_cast<CURLM*>(multi)); }

// libcurl counts these calls, so each successful start is paired with one cleanup in the
// destructor.
CurlDownloader::Library::Library() {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl could not start");
}

CurlDownloader::Library::~Library() { curl_global_cleanup(); }

CurlDownloader::CurlDownloader() : CurlDownloader(Options{}) {}

// library_ is declared before multi_, so global start-up comes before curl_multi_init() and global
// cleanup comes after the multi handle is gone.
CurlDownloader::CurlDownloader(Options options) : options_(options), multi_(curl_multi_init()) {
  if (!multi_) throw std::runtime_error("libcurl could not create a transfer set");
}

CurlDownloader::~CurlDownloader() {
  for (auto& [id, t] : running_) curl_multi_remove_handle(static_cast<CURLM*>(multi()), t->easy.get());
  running_.clear();
}

int CurlDownloader::nextId() {
  // Ids stay positive and are not reused while a download with that id is outstanding.
  for (std::size_t tries = 0; tries <= pending() + 1; ++tries) {
    // Wraps from INT_MAX to 1. At most pending() ids are taken and the loop tries two more than
    // that, so it finds a free one unless nearly the whole range is in use.
    lastId_ = lastId_ == INT_MAX ? 1 : lastId_ + 1;
    const int id = lastId_;
    const bool inUse = running_.count(id) != 0 ||
                       std::any_of(ready_.begin(), ready_.end(), [id](const Finished& f) { return f.id == id; });
    if (!inUse) return id;
  }
  throw std::runtime_error("no free download id");
}

// Queues the failure instead of calling back at once, so a callback never runs inside get(). The
// status stays 0 and ok stays false.
void CurlDownloader::fail(int id, DownloadCallback done, std::string error) {
  DownloadResult r;
  r.error = std::move(error);
  ready_.push_back({id, std::move(done), std::move(r)});
}

int CurlDownloader::get(const std::string& url, DownloadCallback done) {
  const int id = nextId();
  if (!isWebAddress(url)) {
    fail(id, std::move(done), "not an http or https address: " + url);
    return id;
  }
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->url = url;
  t->maxBytes = options_.maxBytes;
  t->easy.reset(curl_easy_init());
  CURL* e = t->easy.get();
  // Once ok is false, the short circuit skips all later options, so a null handle is never passed
  // on.
  bool ok = e != nullptr;
  // Only http and https, for the first request and for every redirect.
  ok = ok && curl_easy_setopt(e, CURLOPT_URL, t->url.c_str()) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_MAXREDIRS, options_.maxRedirects) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, options_.lowSpeedBytes) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, options_.lowSpeedSeconds) == CURLE_OK;
  // Keeps libcurl from using signals for timeouts, as these would affect the whole process.
  ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  // A declared length over the limit fails before any body arrives; the write callback catches
  // bodies that come without one.
  ok = ok && curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBytes)) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(t.get())) == CURLE_OK;
  // Lets collectFinished() get from an easy handle back to its Transfer.
  ok = ok && curl_easy_setopt(e, CURLOPT_PRIVATE, static_cast<void*>(t.get())) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer) == CURLE_OK;
  if (!ok) {
    fail(id, std::move(done), "could not set up the download of " + url);
    return id;
  }
  if (CURLMcode rc = curl_multi_add_handle(static_cast<CURLM*>(multi()), e); rc != CURLM_OK) {
    fail(id, std::move(done), std::string("could not start the download of ") + url + ": " + curl_multi_strerror(rc));
    return id;
  }
  // The callback moves only now because the failure paths above still need it. Moving the
  // unique_ptr into the map leaves the Transfer where it is, so libcurl's pointers stay valid.
  t->done = std::move(done);
  running_.emplace(id, std::move(t));
  return id;
}

void CurlDownloader::cancel(int id) {
  if (auto it = running_.find(id); it != running_.end()) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi()), it->second->easy.get());
    running_.erase(it);
    return;
  }
  std::erase_if(ready_, [id](const Finished& f) { return f.id == id; });
}

void CurlDownloader::collectFinished() {
  int left = 0;
  // Each message is read once; the loop ends when the queue is empty.
  while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi()), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* e = msg->easy_handle;
    const CURLcode code = msg->data.result;
    char* priv = nullptr;
    curl_easy_getinfo(e, CURLINFO_PRIVATE, &priv);
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    // The message does not survive this call, so its handle and result were copied out first.
    curl_multi_remove_handle(static_cast<CURLM*>(multi()), e);

    auto* t = static_cast<Transfer*>(static_cast<void*>(priv));
    // Taking the node out keeps the Transfer alive until the end of this round, when its easy
    // handle is cleaned up too.
    auto node = running_.extract(t->id);
    if (node.empty()) continue;
    Transfer& done = *node.mapped();

    DownloadResult r;
    r.status = status;
    // Tested before the general error, since a stop by onBody() would otherwise be reported as a
    // failed write.
    if (done.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = "the body is larger than the limit of " + std::to_string(options_.maxBytes) + " bytes: " + done.url;
    } else if (code != CURLE_OK) {
      const std::string why = done.errorBuffer[0] != '\0' ? done.errorBuffer : curl_easy_strerror(code);
      r.error = why + ": " + done.url;
    } else if (status < 200 || status > 299) {
      r.error = "HTTP status " + std::to_string(status) + ": " + done.url;
      r.bytes = std::move(done.body);
    } else {
      r.ok = true;
      r.bytes = std::move(done.body);
    }
    ready_.push_back({done.id, std::move(done.done), std::move(r)});
  }
}

// The map is cleared only after the loop, as erasing inside it would invalidate the iteration.
void CurlDownloader::failAllRunning(const std::string& why) {
  for (auto& [id, t] : running_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi()), t->easy.get());
    fail(id, std::move(t->done), why + ": " + t->url);
  }
  running_.clear();
}

void CurlDownloader::poll() {
  if (!running_.empty()) {
    int stillRunning = 0;
    const CURLMcode rc = curl_multi_perform(static_cast<CURLM*>(multi()), &stillRunning);
    // Runs even when perform failed, so transfers that had already ended keep their own results.
    collectFinished();
    if (rc != CURLM_OK) failAllRunning(std::string("download failed: ") + curl_multi_strerror(rc));
  }
  // Report what had finished before any callback ran; a callback may start or cancel downloads.
  deliverQueued(ready_, [](Finished& f) {
    // Calling an empty std::function would throw.
    if (f.done) f.done(f.result);
  });
}

}  // namespace rt
