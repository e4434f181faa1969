/*
 * Runs record stores through opening, changing, flushing and saving, and judges the outcome by
 * what a second store object reads back and by the names and bytes left in the folder. That detour
 * through a new store matters because one store hands out the same record object for a name again,
 * which would show memory and not the file. The tests about other programs and crashes fork real
 * processes, whose children leave through _exit so that they do not run on into the rest of the
 * test program. The last tests hold the in-memory store to the same flush and save behaviour.
 */
#include "runtime/services/file_record_store.h"
#include "runtime/services/record_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using rt::FileRecordStore;
using rt::MemoryRecordStore;
using rt::Record;
using rt::Value;

// Owns one fresh folder for the length of a scope. Declare it before the stores that use it, so
// that it is destroyed after them.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string; afterwards it holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "records-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  // A copy would remove the same folder a second time, and the first removal would pull it from
  // under the other object.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    // With an error_code remove_all reports failure instead of throwing, and an exception leaving
    // a destructor would end the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Gives the exact bytes, with no newline translation. A file that cannot be opened reads as an
// empty string, so a comparison with non-empty text also shows that the file exists.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeAll(const fs::path& p, const std::string& text) {
  // Old content is dropped first, and the stream closes on return, so a store opened after this
  // call sees the whole text.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// The files of a folder, less the lock files that stay beside records once they are written.
std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (!e.path().filename().string().ends_with(".json.lock")) names.push_back(e.path().filename().string());
  // A directory iterator has no fixed order; sorting lets callers compare with a literal list. The
  // order is that of text, so "x-10" comes before "x-2".
  std::sort(names.begin(), names.end());
  return names;
}

// Same type and same value; NaN equals NaN and -0.0 differs from 0.0.
bool sameValue(const Value& a, const Value& b) {
  // Comparing the alternatives first keeps the integer 3 apart from the real 3.0, and ensures that
  // the std::get<double>(b) below cannot throw.
  if (a.index() != b.index()) return false;
  if (const auto* x = std::get_if<double>(&a)) {
    const double y = std::get<double>(b);
    if (std::isnan(*x)) return std::isnan(y);
    // == calls 0.0 and -0.0 equal, so the sign bit is compared as well.
    return *x == y && std::signbit(*x) == std::signbit(y);
  }
  return a == b;
}

// ---- values ----------------------------------------------------------------

TEST(Values, DescribeAndAsNumber) {
  struct Case {
    Value v;
    std::string text;
    std::optional<double> number;
  };
  // Null and text have no number, while true and false count as 1.0 and 0.0. Text is described in
  // quotes with its inner quotes escaped.
  const std::vector<Case> cases = {
      {Value{}, "null", std::nullopt},
      {Value{std::int64_t{12}}, "12", 12.0},
      {Value{1.5}, "1.5", 1.5},
      {Value{std::string("say \"hi\"")}, R"("say \"hi\"")", std::nullopt},
      {Value{true}, "true", 1.0},
      {Value{false}, "false", 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rt::describe(c.v), c.text);
    EXPECT_EQ(rt::asNumber(c.v), c.number) << c.text;
  }
}

// ---- FileRecordStore -------------------------------------------------------

TEST(FileRecordStore, EveryTypeComesBackAsItWent) {
  // Pairs that a careless format would merge stand side by side: real 3.0 and integer 3, or a text
  // that looks like the stored form of an integer. The explicit length 3 on textZero keeps the
  // part after the NUL, which a plain literal would lose.
  const std::vector<std::pair<std::string, Value>> values = {
      {"null", Value{}},
      {"realWhole", Value{3.0}},
      {"intSame", Value{std::int64_t{3}}},
      {"realTenth", Value{0.1}},
      {"realNegZero", Value{-0.0}},
      {"realHuge", Value{1.7976931348623157e308}},
      {"realTiny", Value{4.9e-324}},
      {"realNan", Value{std::numeric_limits<double>::quiet_NaN()}},
      {"realInf", Value{std::numeric_limits<double>::infinity()}},
      {"realNegInf", Value{-std::numeric_limits<double>::infinity()}},
      {"intMin", Value{std::numeric_limits<std::int64_t>::min()}},
      {"intMax", Value{std::numeric_limits<std::int64_t>::max()}},
      {"textEmpty", Value{std::string()}},
      {"textPlain", Value{std::string("Level 1 \"cleared\"\n\ttab \\ slash")}},
      {"textUtf8", Value{std::string("gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x94\x91")}},
      {"textNotUtf8", Value{std::string("\xff\xfe\xc3(")}},
      {"textZero", Value{std::string("a\0b", 3)}},
      {"textLooksTyped", Value{std::string(R"({"t":"int","v":1})")}},
      {"boolTrue", Value{true}},
      {"boolFalse", Value{false}},
      {"key with \"odd\" chars \xc3\xa9", Value{std::int64_t{-7}}},
  };
  TempDir dir;
  {
    // Store and record are both gone at the end of this block, so what is read below has to come
    // from the file.
    FileRecordStore store(dir.path() / "saves");  // created on flush
    auto rec = store.open("game");
    for (const auto& [k, v] : values) rec->set(k, v);
    ASSERT_TRUE(rec->flush());
  }
  FileRecordStore again(dir.path() / "saves");
  auto rec = again.open("game");
  // The loop below looks up expected keys only; the size check is what catches an extra one.
  ASSERT_EQ(rec->values().size(), values.size());
  for (const auto& [k, v] : values) {
    auto got = rec->get(k);
    ASSERT_TRUE(got.has_value()) << k;
    EXPECT_TRUE(sameValue(*got, v)) << k << ": wrote " << rt::describe(v) << ", read " << rt::describe(*got);
  }

  // A flush writes the record as it is now: erased keys are gone from the file too.
  rec->erase("intSame");
  // The key held a bool before, so this also shows that a flush replaces the stored type along
  // with the value.
  rec->set("boolTrue", Value{std::int64_t{1}});
  ASSERT_TRUE(rec->flush());
  FileRecordStore third(dir.path() / "saves");
  auto back = third.open("game");
  EXPECT_FALSE(back->has("intSame"));
  EXPECT_TRUE(sameValue(*back->get("boolTrue"), Value{std::int64_t{1}}));
  // filesIn leaves out lock files, so the list shows that no temporary file stayed behind, and the
  // lock file needs its own check.
  EXPECT_EQ(filesIn(dir.path() / "saves"), std::vector<std::string>{"game.json"});
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "saves" / ".game.json.lock"));
}

TEST(FileRecordStore, OpenGivesOneObjectPerNameAndRefusesNamesThatAreNotPlain) {
  TempDir dir;
  FileRecordStore store(dir.path());
  auto a = store.open("save_1.v2-b");
  // Comparing the shared pointers tests for the same object, not for equal contents.
  EXPECT_EQ(a, store.open("save_1.v2-b"));
  EXPECT_NE(a, store.open("other"));

  // The names cover empty, leading dot, path separators, spaces, punctuation, non-ASCII bytes, an
  // embedded NUL and excessive length. The length 8 is needed to carry "nul", the NUL and "byte";
  // without it the string would end after three plain letters and be a good name.
  const std::vector<std::string> bad = {"", ".hidden", "..", "../escape", "a/b", "/abs", "a b", "semi;colon",
                                       "caf\xc3\xa9", std::string("nul\0byte", 8), std::string(201, 'x')};
  for (const auto& name : bad) {
    EXPECT_THROW(store.open(name), std::invalid_argument) << name;
  }
  // Neither the refused names nor the two good ones, opened but not flushed, have left a record
  // file.
  EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST(FileRecordStore, BrokenFilesAreSetAsideAndKept) {
  // Some entries are not JSON at all, others are valid JSON of the wrong shape. One wrong member
  // is enough to set the whole file aside, with no partial reading of the rest.
  const std::vector<std::string> broken = {
      "{\"a\": {\"t\": \"int\", \"v\": 1",              // cut short
      "",                                                 // empty
      "[1, 2]",                                           // not an object
      R"({"a": 5})",                                      // untyped value
      R"({"a": {"t": "int", "v": 1.5}})",                 // real where an int belongs
      R"({"a": {"t": "int", "v": 9223372036854775808}})",  // past the int range
      R"({"a": {"t": "bool", "v": 1}})",
      R"({"a": {"t": "date", "v": "2020"}})",             // unknown type
      R"({"a": {"t": "int", "v": 1, "w": 2}})",           // stray member
      R"({"a": {"t": "text", "x": "abc"}})",              // odd hex
      R"({"a": {"t": "null"}})",
      "{\"a\": {\"t\": \"text\", \"v\": \"\xff\"}}",      // not UTF-8
  };
  TempDir dir;
  const fs::path file = dir.path() / "save.json";
  std::vector<std::string> expectedFiles;
  for (std::size_t i = 0; i < broken.size(); ++i) {
    SCOPED_TRACE(broken[i]);
    writeAll(file, broken[i]);
    // A new store for each round makes the file be read again.
    FileRecordStore store(dir.path());
    testing::internal::CaptureStderr();
    auto rec = store.open("save");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(rec->values().empty());
    // One newline means one log line per broken file, whatever bytes the file held.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("save.json"), std::string::npos) << log;

    // Each broken file gets the next free number and every earlier one stays as it was.
    expectedFiles.push_back("save.json.broken-" + std::to_string(i + 1));
    std::vector<std::string> sorted = expectedFiles;
    // The expected names are built in number order but filesIn sorts as text, which differs from
    // the tenth file on: broken-10 comes before broken-2.
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(filesIn(dir.path()), sorted);
    // Rereads the earlier files too, so a later round that overwrote one of them would show here.
    for (std::size_t k = 0; k <= i; ++k) EXPECT_EQ(readAll(dir.path() / expectedFiles[k]), broken[k]);
  }

  // The emptied record saves normally again.
  FileRecordStore store(dir.path());
  auto rec = store.open("save");
  rec->set("selectCnt", Value{std::int64_t{4}});
  ASSERT_TRUE(rec->flush());
  FileRecordStore again(dir.path());
  EXPECT_TRUE(sameValue(*again.open("save")->get("selectCnt"), Value{std::int64_t{4}}));
  // The broken files set aside plus the new save.json.
  EXPECT_EQ(filesIn(dir.path()).size(), broken.size() + 1);
}

// What stands at the record's path and is no regular file is set aside unopened: opening a FIFO
// for reading would wait for a writer for ever.
TEST(FileRecordStore, WhatIsNoRegularFileIsSetAsideWithoutBlocking) {
  enum class Kind { Fifo, LinkToFifo, Folder };
  for (Kind kind : {Kind::Fifo, Kind::LinkToFifo, Kind::Folder}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TempDir dir;
    const fs::path file = dir.path() / "save.json";
    // For the link the FIFO lies elsewhere and the record's path only points to it; for the plain
    // FIFO both paths are the same. For the folder no FIFO is made.
    const fs::path fifo = kind == Kind::LinkToFifo ? dir.path() / "elsewhere" : file;
    if (kind == Kind::Folder) fs::create_directory(file);
    else ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    if (kind == Kind::LinkToFifo) fs::create_symlink(fifo, file);
    FileRecordStore store(dir.path());
    testing::internal::CaptureStderr();
    // Opening on another thread lets the test time it. The future must be finished before it is
    // destroyed, since the destructor of one from std::async waits for its task.
    auto opened = std::async(std::launch::async, [&] { return store.open("save"); });
    bool inTime = opened.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    if (!inTime) {  // free the reader so the test can end
      // Opening the write end releases a reader stuck in its own open. O_NONBLOCK makes this call
      // fail at once if no reader is there, so the test cannot get stuck in turn.
      int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      opened.wait();
      if (w >= 0) ::close(w);
    }
    auto rec = opened.get();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(inTime) << "opening the record blocked";
    EXPECT_TRUE(rec->values().empty());
    EXPECT_NE(log.find("not a regular file"), std::string::npos) << log;
    // symlink_status looks at the link itself. A plain exists would follow it to the FIFO, which
    // is not what has to move.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << "set aside";
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir.path() / "save.json.broken-1")));
    // With the path free again the same record object can be written as usual.
    rec->set("k", Value{true});
    EXPECT_TRUE(rec->flush());
  }
}

// Numbers 1 and 3 are taken, so the broken file goes to the gap at 2: the first free number
// counts, not the highest plus one.
TEST(FileRecordStore, BrokenFileDoesNotReplaceAnExistingSetAsideFile) {
  TempDir dir;
  writeAll(dir.path() / "save.json.broken-1", "older");
  writeAll(dir.path() / "save.json.broken-3", "oldest");
  writeAll(dir.path() / "save.json", "garbage");
  FileRecordStore store(dir.path());
  testing::internal::CaptureStderr();
  EXPECT_TRUE(store.open("save")->values().empty());
  // Ends the capture and drops the expected warning; a capture left open would swallow later
  // output.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(readAll(dir.path() / "save.json.broken-1"), "older");
  EXPECT_EQ(readAll(dir.path() / "save.json.broken-2"), "garbage");
  EXPECT_EQ(readAll(dir.path() / "save.json.broken-3"), "oldest");
  EXPECT_FALSE(fs::exists(dir.path() / "save.json"));
}

TEST(FileRecordStore, FlushFailsWhenTheFolderCannotBeWritten) {
  // Runs as root in CI, so permissions prove nothing: a regular file in the way always fails.
  TempDir dir;
  writeAll(dir.path() / "plain", "x");
  // The first path is itself a file where a folder is needed; the second would need a folder
  // created inside that file.
  for (const fs::path& folder : {dir.path() / "plain", dir.path() / "plain" / "saves"}) {
    SCOPED_TRACE(folder.string());
    FileRecordStore store(folder);
    auto rec = store.open("save");
    rec->set("k", Value{std::int64_t{1}});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(rec->flush());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_TRUE(sameValue(*rec->get("k"), Value{std::int64_t{1}}));  // nothing lost in memory
  }
  EXPECT_EQ(readAll(dir.path() / "plain"), "x");
}

TEST(FileRecordStore, StaleTemporaryFilesOfDeadWritersAreCleared) {
  TempDir dir;
  // A child that exits at once and is then reaped yields a process number that belongs to no
  // running process. Before waitpid it would still exist as a zombie.
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  const std::string stale = ".save.json.tmp-" + std::to_string(dead);
  writeAll(dir.path() / stale, "half");
  writeAll(dir.path() / ".other.json.tmp-1", "someone else's");  // pid 1 is alive, other record
  FileRecordStore store(dir.path());
  // Opening alone does the clearing, with no flush needed. The half-written file is not taken for
  // the record either.
  store.open("save");
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{".other.json.tmp-1"});
}

// ---- other programs on the same folder -----------------------------------

// A wait for the lock that no stall of a loaded machine outlasts, where a save that waits in
// vain would fail the test for the machine's sake.
constexpr std::chrono::milliseconds kPatientLockWait = std::chrono::minutes(1);

// Two programs saving one record at the same moments, each its own keys: every save starts from
// what the other stored, so no confirmed save is lost.
TEST(FileRecordStoreShared, TwoProgramsSavingAtOnceLoseNothing) {
  TempDir dir;
  constexpr int kSaves = 60;
  // The pipe is a starting signal: nothing is ever written to it, and its closing is what both
  // children wait for.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t programs[2];
  for (int p = 0; p < 2; ++p) {
    programs[p] = ::fork();
    ASSERT_GE(programs[p], 0);
    // The parent goes on to fork the next child. A child falls through and ends in _exit, so it
    // never reaches the second round of this loop.
    if (programs[p] > 0) continue;
    ::close(go[1]);
    FileRecordStore store(dir.path(), kPatientLockWait);
    // Both children open the record before either has saved, so neither starts out with the
    // other's keys and every one of them has to be picked up during a save.
    auto rec = store.open("save");
    char start;
    // read returns 0 once no write end is open. Each child has closed its own copy and the parent
    // closes the last one after both forks; a child that kept its copy would wait for ever.
    if (::read(go[0], &start, 1) != 0) ::_exit(2);  // both start when the pipe closes
    int failed = 0;
    for (int i = 0; i < kSaves; ++i) {
      // Keys such as p0-7 and p1-7 never collide, so a lost save shows as a missing key.
      const std::string key = "p" + std::to_string(p) + "-" + std::to_string(i);
      failed += !rec->save([&](Record& r) { r.set(key, Value{std::int64_t{i}}); });
    }
    ::_exit(failed == 0 ? 0 : 1);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t p : programs) {
    int status = 0;
    ASSERT_EQ(::waitpid(p, &status, 0), p);
    // Exit status 1 means that at least one save returned false, and 2 that the starting signal
    // went wrong.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed, status " << status;
  }
  FileRecordStore fresh(dir.path());
  // Two programs with 60 keys each make 120.
  EXPECT_EQ(fresh.open("save")->values().size(), 2u * kSaves);
}

// A file that breaks while the record is open is moved aside, not written over, by the next
// write, a flush or a save alike; a save then keeps this program's values.
TEST(FileRecordStoreShared, AFileBrokenSinceOpenIsSetAsideBeforeAWrite) {
  for (bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "flush");
    TempDir dir;
    FileRecordStore store(dir.path());
    auto rec = store.open("save");
    rec->set("kept", Value{true});
    ASSERT_TRUE(rec->flush());
    // Replaces the good file behind the open record's back with JSON that breaks off in the middle
    // of a value.
    writeAll(dir.path() / "save.json", "{\"kept\": tru");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(save ? rec->save([](Record& r) { r.set("more", Value{true}); }) : rec->flush());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(readAll(dir.path() / "save.json.broken-1"), "{\"kept\": tru");
    FileRecordStore again(dir.path());
    // The flush writes back the one key held in memory; the save adds "more" to it, which makes
    // two.
    EXPECT_EQ(again.open("save")->values().size(), save ? 2u : 1u);
  }
}

// A program stuck while it holds the lock stops no other: the save gives up after a while with
// a line in the log, runs its change on what this program has, and writes nothing.
TEST(FileRecordStoreShared, ALockHeldForGoodMakesTheSaveFailNotWait) {
  TempDir dir;
  FileRecordStore store(dir.path(), std::chrono::milliseconds(200));
  auto rec = store.open("save");
  // This first flush leaves the lock file in place, which the open below needs because it does not
  // pass O_CREAT. It also stores the empty record that the last check expects.
  ASSERT_TRUE(rec->flush());
  int held = ::open((dir.path() / ".save.json.lock").c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  // A flock lock belongs to the open file description and not to the process, so it stands in the
  // way of a lock taken through another descriptor even within this one program.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  testing::internal::CaptureStderr();
  bool changed = false;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(rec->save([&](Record& r) {
    changed = true;
    r.set("k", Value{true});
  }));
  const std::string log = testing::internal::GetCapturedStderr();
  // The limit lies far above the 200 ms lock wait, which leaves room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_TRUE(changed);
  EXPECT_TRUE(rec->has("k"));
  EXPECT_NE(log.find("not saved"), std::string::npos) << log;
  ::close(held);
  // The key set by the failed save lives in the first record's memory only, so a new store still
  // reads the empty record.
  FileRecordStore again(dir.path());
  EXPECT_TRUE(again.open("save")->values().empty());
}

// ---- crash safety ----------------------------------------------------------

// A complete save: a counter and 25 + 25 flags, all ints; `tag` makes each set distinct.
Record::Map fullSet(std::int64_t tag) {
  Record::Map m;
  m["selectCnt"] = Value{tag};
  for (int i = 0; i < 25; ++i) {
    // Tag 2 gives clear0 = 2000 to clear24 = 2024, and the item values are their negatives. No key
    // has the same value under two tags, so a mixture of two sets equals neither of them.
    m["clear" + std::to_string(i)] = Value{tag * 1000 + i};
    m["item" + std::to_string(i)] = Value{-(tag * 1000 + i)};
  }
  return m;
}

// Runs in the forked child and does not return: an exception that got out would carry on inside
// the child's copy of the test. It ends by itself after five seconds, so a writer whose parent has
// died does not linger.
[[noreturn]] void flushForever(const fs::path& folder, const Record::Map& a, const Record::Map& b) {
  try {
    FileRecordStore store(folder);
    auto rec = store.open("save");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool useA = true;
    while (std::chrono::steady_clock::now() < deadline) {
      // Both sets have the same keys, so setting them all turns the record completely from one set
      // into the other.
      for (const auto& [k, v] : useA ? a : b) rec->set(k, v);
      rec->flush();
      useA = !useA;
    }
  } catch (...) {
    ::_exit(2);
  }
  ::_exit(0);
}

TEST(FileRecordStoreCrash, KilledWriterLeavesOneCompleteSet) {
  TempDir dir;
  const Record::Map before = fullSet(1), a = fullSet(2), b = fullSet(3);
  ASSERT_EQ(a.size(), 51u);
  {
    FileRecordStore store(dir.path());
    auto rec = store.open("save");
    for (const auto& [k, v] : before) rec->set(k, v);
    ASSERT_TRUE(rec->flush());
  }
  // The seed goes into the trace, so a failing run shows which pauses it used.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pause(200, 6000);  // microseconds

  // What the previous round left on disk. A child killed before its first flush changes nothing,
  // so this set is as valid a result as a or b.
  Record::Map last = before;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t child = ::fork();
    if (child == 0) flushForever(dir.path(), a, b);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(pause(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Only a writer that was killed proves anything; one that ran into its deadline or threw would
    // have exited normally.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;

    FileRecordStore fresh(dir.path());
    // A record that was cut off would be reported on opening, so the log has to stay empty.
    testing::internal::CaptureStderr();
    const Record::Map seen = fresh.open("save")->values();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(log.empty()) << log;
    const bool complete = seen == a || seen == b || seen == last;
    ASSERT_TRUE(complete) << "read " << seen.size() << " keys, selectCnt "
                          << (seen.count("selectCnt") ? rt::describe(seen.at("selectCnt")) : "missing");
    last = seen;
    // Only the record itself is left: no broken file, and the dead writer's temp file is cleared.
    ASSERT_EQ(filesIn(dir.path()), std::vector<std::string>{"save.json"});
  }
}

// ---- MemoryRecordStore -----------------------------------------------------

TEST(MemoryRecordStore, KeepsWhatGoodFlushesWrite) {
  MemoryRecordStore store;
  store.preset("save", {{"selectCnt", Value{std::int64_t{2}}}});
  auto rec = store.open("save");
  EXPECT_EQ(rec, store.open("save"));
  EXPECT_TRUE(sameValue(*rec->get("selectCnt"), Value{std::int64_t{2}}));
  EXPECT_EQ(store.stored("never"), nullptr);

  rec->set("selectCnt", Value{std::int64_t{3}});
  // The store keeps its own copy, which changes on a flush and not when the record does.
  EXPECT_TRUE(sameValue(store.stored("save")->at("selectCnt"), Value{std::int64_t{2}}));  // not yet flushed
  ASSERT_TRUE(rec->flush());
  EXPECT_EQ(*store.stored("save"), rec->values());

  store.failFlushes = true;
  rec->set("selectCnt", Value{std::int64_t{4}});
  EXPECT_FALSE(rec->flush());
  EXPECT_TRUE(sameValue(store.stored("save")->at("selectCnt"), Value{std::int64_t{3}}));
  // The failed flush counts as well: one good and one refused make 2.
  EXPECT_EQ(store.flushes, 2);

  // A save starts from what the store holds, as another program may have left it.
  store.failFlushes = false;
  // The record still holds selectCnt 4, which was never stored. The save below drops it, because
  // it takes the store's contents and applies the change to those.
  store.preset("save", {{"other", Value{true}}});
  ASSERT_TRUE(rec->save([](Record& r) { r.set("mine", Value{true}); }));
  EXPECT_EQ(*store.stored("save"), (Record::Map{{"mine", Value{true}}, {"other", Value{true}}}));

  auto fresh = store.open("fresh");
  EXPECT_TRUE(fresh->values().empty());
  // Flushing an empty record still creates an entry, so stored gives an empty map here and not the
  // null pointer of a name never written.
  EXPECT_TRUE(fresh->flush());
  ASSERT_NE(store.stored("fresh"), nullptr);
  EXPECT_TRUE(store.stored("fresh")->empty());
}

// The shared pointer keeps the record alive after its store. Changing it still works, and the
// flush has to report failure without touching the destroyed store.
TEST(MemoryRecordStore, RecordThatOutlivesItsStoreFailsToFlush) {
  std::shared_ptr<Record> rec;
  {
    MemoryRecordStore store;
    rec = store.open("save");
  }
  rec->set("k", Value{true});
  EXPECT_FALSE(rec->flush());
}

}  // namespace
