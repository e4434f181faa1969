// The settings file: what it sets, what it leaves as it was, and every way it can be wrong.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "runtime/content/library.h"
#include "runtime/services/regular_file.h"
#include "shell/settings.h"

namespace {

using rt::Fd;

// A SHA-256 digest is 32 bytes, hence 64 hex digits. The lower-case form lets the same constant
// serve as the expected result for upper-case input.
const std::string kDigest(64, 'a');

TEST(SettingsFile, FieldsGivenReplaceTheDefaultsAndTheRestStay) {
  shell::Settings s = shell::settingsFromJson(R"({
    "levelServer": "http://127.0.0.1:8000/",
    "moduleDigests": {"9": ")" + std::string(64, 'A') + R"(", "25": ")" + kDigest + R"("},
    "walkthroughPages": {"3": "https://example.org/walk/3"},
    "moreGamesPages": {"17": "https://example.org/more/17"},
    "appStorePage": "https://example.org/app", "makerStorePage": "https://example.org/maker",
    "socialPage": "https://example.org/social",
    "bannerID": "b-1", "fullID": "f-1", "videoID": "v-1", "musicFile": "sound/other.ogg"
  })", "mine.json");
  shell::Settings d = shell::Settings::defaults();
  // The server address was given with a trailing slash, and the joined address must not end up
  // with two.
  EXPECT_EQ(shell::moduleAddress(s, 9), "http://127.0.0.1:8000/games/tollbarrow/level9.json");
  EXPECT_EQ(s.moduleDigests[9], kDigest);  // digests are kept in lower case, as they are compared
  EXPECT_EQ(s.moduleDigests[25], kDigest);
  EXPECT_EQ(s.moduleDigests[10], "");
  EXPECT_EQ(s.walkthroughPages[3], "https://example.org/walk/3");
  // The numbered tables are merged key by key: giving page 3 must not clear page 4 or put it back
  // to nothing.
  EXPECT_EQ(s.walkthroughPages[4], d.walkthroughPages[4]);
  EXPECT_EQ(s.moreGamesPages[17], "https://example.org/more/17");
  EXPECT_EQ(s.moreGamesPages[1], d.moreGamesPages[1]);
  EXPECT_EQ(s.appStorePage, "https://example.org/app");
  EXPECT_EQ(s.makerStorePage, "https://example.org/maker");
  EXPECT_EQ(s.socialPage, "https://example.org/social");
  // Joining the three IDs checks them in one go and would also show two of them swapped.
  EXPECT_EQ(s.bannerID + s.fullID + s.videoID, "b-1f-1v-1");
  EXPECT_EQ(s.musicFile, "sound/other.ogg");

  // An object with no fields is a valid file and gives the defaults.
  shell::Settings empty = shell::settingsFromJson("{}", "empty.json");
  EXPECT_EQ(empty.levelServer, d.levelServer);
  EXPECT_EQ(empty.moduleDigests, d.moduleDigests);
}

TEST(SettingsFile, ABadFileFailsNamingTheFileAndTheField) {
  struct Case { std::string text, message; } cases[] = {
      {"{\"levelServer\": ", "bad.json: not valid JSON"},
      {"[1]", "bad.json: not a JSON object"},
      {R"({"levelServer": "a", "levelServer": "b"})", "duplicate key 'levelServer'"},
      {R"({"levelserver": "http://x"})", "field 'levelserver': unknown field"},
      {R"({"levelServer": "ftp://x"})", "field 'levelServer': not an http or https address"},
      {R"({"levelServer": 8000})", "field 'levelServer': not a text"},
      {R"({"appStorePage": "https://a b"})", "field 'appStorePage': not an http or https address"},
      {R"({"bannerID": ""})", "field 'bannerID': empty"},
      {R"({"fullID": "a\nb"})", "field 'fullID': holds a control character"},
      {R"({"moduleDigests": ["abc"]})", "field 'moduleDigests': not an object keyed by number"},
      {R"({"moduleDigests": {"12": "abc"}})", "field 'moduleDigests.12': not a SHA-256 digest"},
      {R"({"moduleDigests": {"12": ")" + std::string(63, 'a') + "g\"}}", "field 'moduleDigests.12': not a SHA-256"},
      {R"({"moduleDigests": {"8": ")" + kDigest + "\"}}", "field 'moduleDigests.8': not a number from 9 to 25"},
      {R"({"moduleDigests": {"09": ")" + kDigest + "\"}}", "field 'moduleDigests.09': not a number from 9 to 25"},
      {R"({"walkthroughPages": {"26": "https://x"}})", "field 'walkthroughPages.26': not a number from 1 to 25"},
      {R"({"walkthroughPages": {"one": "https://x"}})", "field 'walkthroughPages.one': not a number"},
      {R"({"moreGamesPages": {"18": "https://x"}})", "field 'moreGamesPages.18': not a number from 1 to 17"},
      {R"({"moreGamesPages": {"2": "javascript:x"}})", "field 'moreGamesPages.2': not an http or https address"},
      {R"({"musicFile": "/etc/passwd"})", "field 'musicFile': not a path relative to the content folder"},
      {R"({"musicFile": "sound/../../x.ogg"})", "field 'musicFile': leaves the content folder"},
      {R"({"bannerID": ")" + std::string(201, 'b') + "\"}", "field 'bannerID': longer than 200 characters"},
      {R"({"levelServer": "http://x/)" + std::string(1992, 'p') + "\"}", "field 'levelServer': longer than 2000 characters"},
      {R"({"moreGamesPages": {"3": "https://x/)" + std::string(1991, 'p') + "\"}}", "field 'moreGamesPages.3': longer than 2000"},
      {R"({"musicFile": ")" + std::string(1001, 'm') + "\"}", "field 'musicFile': longer than 1000 characters"},
  };
  for (const auto& c : cases) {
    try {
      shell::settingsFromJson(c.text, "bad.json");
      // Does not end the test, so the remaining cases still run. An exception of another type than
      // ContentError is not caught here and fails the test.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const rt::ContentError& e) {
      // Several expected messages are cut short, so a match anywhere in the text is enough.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.text << "\n  gave: " << e.what();
      // rfind with position 0 can match only at the very start, which makes it a test for the
      // prefix.
      EXPECT_EQ(std::string(e.what()).rfind("bad.json: ", 0), 0u) << e.what();
    }
  }
}

TEST(SettingsFile, IsReadFromDiskAndAMissingFileIsAnError) {
  // The process number in the name keeps test processes that run side by side out of each other's
  // folder.
  auto dir = std::filesystem::temp_directory_path() / ("tb-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(dir / "s.json") << R"({"levelServer": "http://127.0.0.1:9"})";
  }
  EXPECT_EQ(shell::readSettings(dir / "s.json").levelServer, "http://127.0.0.1:9");
  // A missing file must not quietly fall back to the defaults.
  EXPECT_THROW(shell::readSettings(dir / "none.json"), rt::ContentError);
  std::filesystem::remove_all(dir);
}

// Only a regular file of bounded size is read: a folder, a FIFO, an endless device or a huge
// file is refused at once with the file named.
TEST(SettingsFile, WhatIsNoSmallRegularFileIsRefused) {
  auto dir = std::filesystem::temp_directory_path() / ("tb-settings-odd-" + std::to_string(::getpid()));
  // Makes the parent folder and, inside it, a folder that bears a file's name.
  std::filesystem::create_directories(dir / "folder.json");
  // Opening a FIFO for reading normally blocks until a writer comes, so a reader that opens it
  // without care would hang here.
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  {
    std::ofstream big(dir / "big.json");
    // 2u << 20 is 2097152 spaces, and with the braces 2097154 bytes. The content is a valid empty
    // object, so size is the one ground for refusing it.
    big << "{" << std::string(2u << 20, ' ') << "}";
  }
  struct Case { std::filesystem::path file; std::string message; } cases[] = {
      {dir / "folder.json", "is not a regular file"},
      {dir / "fifo.json", "is not a regular file"},
      {"/dev/zero", "is not a regular file"},
      {dir / "big.json", "is too large"},
      {dir / "none.json", "no such file"},
  };
  for (const auto& c : cases) {
    // Reads on a thread of its own, so that a read that hangs can be noticed. The async policy is
    // needed: a deferred call would not start until get and could never be timed.
    auto reading = std::async(std::launch::async, [&] {
      try {
        shell::readSettings(c.file);
      } catch (const rt::ContentError& e) {
        return std::string(e.what());
      }
      return std::string("accepted");
    });
    // Ten seconds is far more than a refusal takes; running out of it means that the reader is
    // blocked.
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << c.file << ": still waiting";
      // Lets the reader go: a writer that ends at once.
      Fd writer(::open(c.file.c_str(), O_WRONLY | O_NONBLOCK));
    }
    // get waits for the reader to end, so a reader stuck on the FIFO has to be let go first or the
    // test would never finish.
    std::string what = reading.get();
    // The message has to open with the full path as it was given, followed by a colon.
    EXPECT_EQ(what.rfind(c.file.string() + ": ", 0), 0u) << what;
    EXPECT_NE(what.find(c.message), std::string::npos) << what;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
