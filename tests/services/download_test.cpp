/*
 * Drives two downloaders through the same get, poll and cancel calls: one does real transfers with
 * curl, the other answers from a table. The curl tests talk to a small HTTP server on the loopback
 * address, whose routes each produce one kind of answer or failure. Callbacks run from poll() on
 * the test's own thread, so a test has to keep polling until its answer arrives. Locals that a
 * callback writes to need no locks for the same reason.
 */
#include "runtime/services/curl_downloader.h"
#include "runtime/services/download.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace {

using rt::CurlDownloader;
using rt::DownloadResult;
using namespace std::chrono_literals;

// Gives 4 * (256 + 7) = 1052 bytes holding every byte value, with runs of zeros, so a body that is
// cut at a zero or treated as text will not compare equal.
std::vector<std::uint8_t> binaryBody() {
  std::vector<std::uint8_t> b;
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 256; ++i) b.push_back(static_cast<std::uint8_t>(i));
    b.insert(b.end(), 7, 0);
  }
  return b;
}

// An HTTP server on 127.0.0.1 and a free port, serving on its own thread for one test.
class LocalServer {
 public:
  // Registers every route before serving starts, and returns only once the server is running, so a
  // test can send requests straight away.
  LocalServer() {
    svr_.set_keep_alive_timeout(1);
    svr_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      const auto b = binaryBody();
      res.set_content(std::string(b.begin(), b.end()), "application/octet-stream");
    });
    svr_.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
    svr_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such file", "text/plain");
    });
    svr_.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("it broke", "text/plain");
    });
    svr_.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      // Promises 1000 bytes, sends 100, then drops the connection.
      res.set_content_provider(1000, "application/octet-stream",
                               [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 // The first call has offset 0 and sends 100 bytes; the next has
                                 // offset 100, and returning false there ends the connection 900
                                 // bytes short.
                                 if (offset > 0) return false;
                                 const std::string part(100, 'p');
                                 sink.write(part.data(), part.size());
                                 return true;
                               });
    });
    svr_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Waits up to 500 * 10 ms = 5 s, but looks at the flag each time so that shutting down need
      // not sit out the rest.
      for (int i = 0; i < 500 && !stopping_; ++i) std::this_thread::sleep_for(10ms);
      res.set_content("late", "text/plain");
    });
    svr_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
      // One byte every 100 ms for up to a minute.
      res.set_chunked_content_provider("application/octet-stream", [this](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= 600 || stopping_) {
          sink.done();
          return true;
        }
        std::this_thread::sleep_for(100ms);
        return sink.write("t", 1);
      });
    });
    svr_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(100000, 'b'), "application/octet-stream");
    });
    // Chunked, so no total length is announced and the size limit can only be noticed as data
    // arrives. /big sends the same 100000 bytes with their length stated up front.
    svr_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= 100000) {
          sink.done();
          return true;
        }
        const std::string chunk(10000, 'c');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    svr_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/bytes"); });
    svr_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    svr_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/passwd");
    });
    // Binding here, before the thread starts, makes the port known to url() as soon as the
    // constructor is done.
    port_ = svr_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("could not bind a loopback port");
    thread_ = std::thread([this] { svr_.listen_after_bind(); });
    for (int i = 0; i < 5000 && !svr_.is_running(); ++i) std::this_thread::sleep_for(1ms);
    // A constructor that throws gets no destructor call, and destroying a thread that is still
    // joinable ends the program, so it is stopped and joined here.
    if (!svr_.is_running()) {
      svr_.stop();
      thread_.join();
      throw std::runtime_error("the loopback server did not start");
    }
  }
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;
  ~LocalServer() {
    // The flag goes first so that handlers still sleeping in /slow or /trickle finish soon;
    // otherwise stopping and joining would have to wait for them.
    stopping_ = true;
    svr_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server svr_;
  // Atomic because the test's thread sets it while the server's threads read it.
  std::atomic<bool> stopping_{false};
  int port_ = 0;
  std::thread thread_;
};

// Polls until `done` holds, for at most ten seconds.
bool pollUntil(rt::Downloader& d, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The condition is tested before the deadline, so an answer from the last poll still counts.
  // False means time ran out.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    d.poll();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Downloads one address and waits for the answer.
std::optional<DownloadResult> fetch(rt::Downloader& d, const std::string& url) {
  std::optional<DownloadResult> got;
  int calls = 0;
  d.get(url, [&](const DownloadResult& r) {
    got = r;
    ++calls;
  });
  if (!pollUntil(d, [&] { return got.has_value(); })) return std::nullopt;
  // A few polls more would bring out a second callback for the same download, which the count then
  // catches.
  for (int i = 0; i < 5; ++i) d.poll();
  EXPECT_EQ(calls, 1) << url;
  return got;
}

// A loopback port that was just free and has nobody listening.
int closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free one, and getsockname reads back which it was.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("could not find a free port");
  }
  ::close(fd);
  return ntohs(addr.sin_port);
}

// ---- CurlDownloader --------------------------------------------------------

TEST(CurlDownloader, CompleteBodiesAndHttpFailures) {
  LocalServer server;
  CurlDownloader d;
  const auto bytes = binaryBody();
  struct Case {
    std::string path;
    bool ok;
    long status;
    std::vector<std::uint8_t> body;
  };
  // /redirect must report the final answer's 200 and body, not the redirect's own status. The
  // failures list no body because the loop checks only their status and error text.
  const std::vector<Case> cases = {
      {"/bytes", true, 200, bytes},
      {"/redirect", true, 200, bytes},
      {"/empty", true, 200, {}},
      {"/missing", false, 404, {}},
      {"/error", false, 500, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = fetch(d, server.url(c.path));
    ASSERT_TRUE(r.has_value()) << "no answer in time";
    EXPECT_EQ(r->ok, c.ok);
    EXPECT_EQ(r->status, c.status);
    if (c.ok) {
      EXPECT_EQ(r->bytes, c.body);
      EXPECT_TRUE(r->error.empty()) << r->error;
    } else {
      EXPECT_NE(r->error.find(std::to_string(c.status)), std::string::npos) << r->error;
    }
  }
  EXPECT_EQ(d.pending(), 0u);
}

// The limits are set far below what the routes do: 300 ms against a wait of up to 5 s, and 10000
// bytes against 100000. Every case must fail with a reason and hand over no bytes, even where part
// of the body had arrived.
TEST(CurlDownloader, BrokenTransfersFailWithAReason) {
  LocalServer server;
  CurlDownloader::Options opt;
  opt.totalTimeoutMs = 300;
  opt.maxBytes = 10000;
  opt.maxRedirects = 3;
  CurlDownloader d(opt);
  struct Case {
    std::string url;
    std::string errorMentions;  // empty: any reason will do
  };
  const std::vector<Case> cases = {
      {server.url("/cut"), ""},
      {server.url("/slow"), "timed out"},
      {server.url("/big"), "larger than the limit of 10000 bytes"},
      {server.url("/big-chunked"), "larger than the limit of 10000 bytes"},
      {server.url("/loop"), ""},
      {server.url("/to-file"), ""},
      {"http://127.0.0.1:" + std::to_string(closedPort()) + "/", ""},
      {"file:///etc/passwd", "not an http or https address"},
      {"ftp://127.0.0.1/", "not an http or https address"},
      {"127.0.0.1/bytes", "not an http or https address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto r = fetch(d, c.url);
    ASSERT_TRUE(r.has_value()) << "no answer in time";
    EXPECT_FALSE(r->ok);
    EXPECT_FALSE(r->error.empty());
    EXPECT_NE(r->error.find(c.errorMentions), std::string::npos) << r->error;
    EXPECT_TRUE(r->bytes.empty()) << r->bytes.size() << " bytes kept";
  }
}

// One byte every 100 ms is about 10 bytes a second, under the 100 asked for, so the transfer
// should fail after roughly a second. The 5 s bound shows that it did not run for the full minute.
TEST(CurlDownloader, ATrickleFailsOnceTooSlowForTooLong) {
  LocalServer server;
  CurlDownloader::Options opt;
  opt.lowSpeedBytes = 100;
  opt.lowSpeedSeconds = 1;
  CurlDownloader d(opt);
  const auto start = std::chrono::steady_clock::now();
  auto r = fetch(d, server.url("/trickle"));
  ASSERT_TRUE(r.has_value()) << "no answer in time";
  EXPECT_FALSE(r->ok);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_GT(CurlDownloader::Options{}.lowSpeedSeconds, 0) << "the game's downloads have a low-speed limit";
  EXPECT_EQ(CurlDownloader::Options{}.maxBytes, rt::kMaxDownloadBytes) << "one cap for downloads and packages";
}

// get() returns the id before any callback can run, even for an address it refuses, so callers can
// store the id first and use it inside the callback.
TEST(CurlDownloader, RefusedSchemeIsReportedOnTheNextPollNotAtOnce) {
  CurlDownloader d;
  bool called = false;
  const int id = d.get("file:///etc/passwd", [&](const DownloadResult&) { called = true; });
  EXPECT_GT(id, 0);
  EXPECT_FALSE(called);
  d.poll();
  EXPECT_TRUE(called);
}

TEST(CurlDownloader, CancelledDownloadsNeverCallBack) {
  LocalServer server;
  CurlDownloader d;
  int cancelledCalls = 0;
  auto count = [&](const DownloadResult&) { ++cancelledCalls; };
  // Cancelled before starting, after moving on, and an unstartable one before its report.
  d.cancel(d.get(server.url("/bytes"), count));
  const int moving = d.get(server.url("/bytes"), count);
  d.poll();
  d.cancel(moving);
  d.cancel(d.get("file:///etc/passwd", count));
  d.cancel(12345);  // unknown: ignored

  auto r = fetch(d, server.url("/bytes"));  // by the time this lands the others would have too
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->ok);
  EXPECT_EQ(cancelledCalls, 0);
  EXPECT_EQ(d.pending(), 0u);
}

TEST(CurlDownloader, CallbacksMayStartAndCancelDownloads) {
  LocalServer server;
  CurlDownloader d;
  // Whichever of the two finishes first cancels the other and starts a third.
  int firstId = 0, secondId = 0;
  std::vector<int> reported;
  std::optional<DownloadResult> third;
  // self is copied into each callback, while the ids are captured by reference. They are read when
  // a callback runs, and that happens only in poll(), after both have been assigned.
  auto onDone = [&](int self) {
    return [&, self](const DownloadResult& r) {
      EXPECT_TRUE(r.ok) << r.error;
      reported.push_back(self);
      d.cancel(self == 1 ? secondId : firstId);
      d.get(server.url("/bytes"), [&](const DownloadResult& r3) { third = r3; });
    };
  };
  firstId = d.get(server.url("/bytes"), onDone(1));
  secondId = d.get(server.url("/bytes"), onDone(2));
  ASSERT_TRUE(pollUntil(d, [&] { return third.has_value(); }));
  for (int i = 0; i < 5; ++i) d.poll();
  // The one that finished first cancelled the other, so only one may report, even if both
  // transfers ended in the same poll.
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_TRUE(third->ok);
  EXPECT_EQ(third->bytes, binaryBody());
}

// Covers a transfer under way and a refusal still waiting to be reported. The inner block destroys
// the downloader while the server is still up.
TEST(CurlDownloader, DestroyingWithTransfersRunningCallsNothing) {
  LocalServer server;
  bool called = false;
  {
    CurlDownloader d;
    d.get(server.url("/slow"), [&](const DownloadResult&) { called = true; });
    // Polling for about 20 ms gets the request moving, so the downloader is destroyed in
    // mid-transfer and not before it starts.
    for (int i = 0; i < 20; ++i) {
      d.poll();
      std::this_thread::sleep_for(1ms);
    }
    d.get("file:///x", [&](const DownloadResult&) { called = true; });  // its report is still due
    EXPECT_EQ(d.pending(), 2u);
  }
  EXPECT_FALSE(called);
}

// ---- ScriptedDownloader ----------------------------------------------------

TEST(ScriptedDownloader, AnswersFromItsTableOnTheNextPoll) {
  rt::ScriptedDownloader d;
  DownloadResult hit;
  hit.ok = true;
  hit.status = 200;
  hit.bytes = {1, 0, 2};
  d.respond("https://cdn.test/a.bin", hit);

  std::vector<std::string> log;
  auto record = [&](const std::string& tag) {
    return [&, tag](const DownloadResult& r) { log.push_back(tag + (r.ok ? " ok" : " failed: " + r.error)); };
  };
  d.get("https://cdn.test/a.bin", record("a"));
  d.get("https://cdn.test/unknown", record("unknown"));
  // The cancelled request never calls back but still counts as requested, which is why four
  // addresses are recorded and only three lines logged.
  d.cancel(d.get("https://cdn.test/a.bin", record("cancelled")));
  d.get("file:///etc/passwd", record("file"));
  EXPECT_TRUE(log.empty());
  d.poll();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "a ok");
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // wording of the reason open.
  EXPECT_EQ(log[1].rfind("unknown failed: ", 0), 0u) << log[1];
  EXPECT_EQ(log[2].rfind("file failed: ", 0), 0u) << log[2];
  const std::vector<std::string> asked = {"https://cdn.test/a.bin", "https://cdn.test/unknown",
                                          "https://cdn.test/a.bin", "file:///etc/passwd"};
  EXPECT_EQ(d.requested, asked);
}

// Both requests are due in the same poll. The first callback cancels the second before its turn,
// then asks again, and that new request has to wait for the next poll. A callback that keeps
// asking therefore cannot hold one poll() forever.
TEST(ScriptedDownloader, CallbackMayCancelOrAskAgain) {
  rt::ScriptedDownloader d;
  DownloadResult hit;
  hit.ok = true;
  d.respond("https://cdn.test/x", hit);
  int second = 0, laterCalls = 0, secondCalls = 0;
  d.get("https://cdn.test/x", [&](const DownloadResult&) {
    d.cancel(second);
    d.get("https://cdn.test/x", [&](const DownloadResult&) { ++laterCalls; });
  });
  second = d.get("https://cdn.test/x", [&](const DownloadResult&) { ++secondCalls; });
  d.poll();
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(laterCalls, 0);  // asked during this poll: answered on the next
  d.poll();
  EXPECT_EQ(laterCalls, 1);
}

}  // namespace
