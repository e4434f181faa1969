#include "runtime/services/file_record_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/content/utf8.h"
#include "runtime/services/regular_file.h"

namespace rt {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A record file bigger than this was not written by us; it is treated as broken.
constexpr std::size_t kMaxFileBytes = 16u << 20;
// A 200-character name grows to at most 221 with the leading dot, ".json.tmp-" and a ten-digit
// process id, which stays below the usual 255-byte limit for a file name.
constexpr std::size_t kMaxNameLength = 200;
constexpr int kMaxBrokenSuffix = 100000;
constexpr int kMaxInterruptedRetries = 100;

// The newline is joined on first so that the line goes out in one insertion.
void logLine(const std::string& line) { std::cerr << (line + '\n') << std::flush; }

// Bytes that are not valid UTF-8 are replaced instead of making dump() throw, because this is also
// used to report such names and keys.
std::string quoted(const std::string& s) {
  return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

// ---- hex ------------------------------------------------------------------

std::string toHex(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size() * 2);
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0xF]);
  }
  return out;
}

// Odd length or a character that is not a hex digit gives nullopt, while empty input gives an
// empty string. For "4a" the halves are 4 and 10, which join to 0x4A.
std::optional<std::string> fromHex(std::string_view s) {
  if (s.size() % 2 != 0) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(s.size() / 2);
  for (std::size_t i = 0; i < s.size(); i += 2) {
    const int hi = nibble(s[i]);
    const int lo = nibble(s[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>((hi << 4) | lo));
  }
  return out;
}

// ---- encoding -------------------------------------------------------------

std::string encodeValue(const Value& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return R"({"t":"null","v":null})";
        } else if constexpr (std::is_same_v<T, double>) {
          // JSON has no numbers for NaN and the infinities, so they are written as strings under
          // the "real" tag, and decodeValue() turns them back.
          if (std::isnan(x)) return R"({"t":"real","v":"nan"})";
          if (std::isinf(x)) return x < 0 ? R"({"t":"real","v":"-inf"})" : R"({"t":"real","v":"inf"})";
          return R"({"t":"real","v":)" + json(x).dump() + "}";
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return R"({"t":"int","v":)" + std::to_string(x) + "}";
        } else if constexpr (std::is_same_v<T, bool>) {
          return x ? R"({"t":"bool","v":true})" : R"({"t":"bool","v":false})";
        } else {
          // Text that is not UTF-8 would make dump() throw, so its bytes go as hex under "x"
          // instead of "v": FF 00 becomes "ff00".
          if (isUtf8(x)) return R"({"t":"text","v":)" + json(x).dump() + "}";
          return R"({"t":"text","x":")" + toHex(x) + "\"}";
        }
      },
      v);
}

// One key a line, so the file stays readable and diffs well.
std::optional<std::string> encode(const std::string& name, const Record::Map& values) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : values) {
    // Keys have no hex form as values do, so one bad key refuses the whole save before any file is
    // touched.
    if (!isUtf8(key)) {
      logLine("record " + quoted(name) + " not saved: the key " + quoted(key) + " is not valid UTF-8");
      return std::nullopt;
    }
    out += first ? "\n  " : ",\n  ";
    first = false;
    out += json(key).dump();
    out += ": ";
    out += encodeValue(value);
  }
  // An empty map gives "{}" on a single line.
  out += first ? "}\n" : "\n}\n";
  return out;
}

// ---- decoding -------------------------------------------------------------

struct Decoded {
  Record::Map values;
  std::string error;  // empty when the file was good
};

// On failure, why holds the end of a sentence that decode() begins with "the value of" and the
// key.
std::optional<Value> decodeValue(const json& e, std::string& why) {
  if (!e.is_object()) {
    why = "is not an object";
    return std::nullopt;
  }
  auto t = e.find("t");
  if (t == e.end() || !t->is_string()) {
    why = "has no type";
    return std::nullopt;
  }
  const auto& type = t->get_ref<const std::string&>();
  auto v = e.find("v");
  auto x = e.find("x");
  const std::size_t expected = 2;
  // Exactly two members are allowed: "t" with "v", or for text "t" with "x". The branches for the
  // other types rely on this when they use v without testing it.
  if (e.size() != expected || (v == e.end() && !(type == "text" && x != e.end()))) {
    why = "has missing or unexpected members";
    return std::nullopt;
  }
  if (type == "null") {
    if (v->is_null()) return Value{};
  } else if (type == "bool") {
    if (v->is_boolean()) return Value{v->get<bool>()};
  } else if (type == "int") {
    // The parser stores non-negative integers as unsigned. One above the signed maximum, such as
    // 9223372036854775808, falls through to the error instead of wrapping to a negative number.
    if (v->is_number_unsigned()) {
      const auto u = v->get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return Value{static_cast<std::int64_t>(u)};
      }
    } else if (v->is_number_integer()) {
      return Value{v->get<std::int64_t>()};
    }
  } else if (type == "real") {
    // Integers are taken too, so a value written as 3 under "real" loads as 3.0.
    if (v->is_number()) return Value{v->get<double>()};
    if (v->is_string()) {
      const auto& s = v->get_ref<const std::string&>();
      if (s == "nan") return Value{std::numeric_limits<double>::quiet_NaN()};
      if (s == "inf") return Value{std::numeric_limits<double>::infinity()};
      if (s == "-inf") return Value{-std::numeric_limits<double>::infinity()};
    }
  } else if (type == "text") {
    if (v != e.end() && v->is_string()) return Value{v->get<std::string>()};
    if (x != e.end() && x->is_string()) {
      if (auto bytes = fromHex(x->get_ref<const std::string&>())) return Value{std::move(*bytes)};
    }
  } else {
    why = "has the unknown type " + quoted(type);
    return std::nullopt;
  }
  // Reached when the type is known but the value does not fit it.
  why = "is not a valid " + type;
  return std::nullopt;
}

// All or nothing: a single bad value empties the result and sets error, so a half-read record is
// never returned.
Decoded decode(const std::string& text) {
  Decoded out;
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    std::string what = e.what();
    // Cuts off the library's own bracketed prefix and leaves just the readable part of the
    // message.
    if (auto pos = what.find("] "); pos != std::string::npos) what.erase(0, pos + 2);
    out.error = "not JSON: " + what;
    return out;
  }
  if (!doc.is_object()) {
    out.error = "not a JSON object";
    return out;
  }
  for (const auto& [key, entry] : doc.items()) {
    std::string why;
    auto value = decodeValue(entry, why);
    if (!value) {
      out.error = "the value of " + quoted(key) + " " + why;
      out.values.clear();
      return out;
    }
    out.values.emplace(key, std::move(*value));
  }
  return out;
}

// ---- files ----------------------------------------------------------------

// Moves a broken file to <file>.broken-<N>, N the first number not yet taken, never replacing an
// earlier one. Returns the new path, or nullopt with errno set.
std::optional<fs::path> setAside(const fs::path& path) {
  for (int n = 1; n <= kMaxBrokenSuffix; ++n) {
    fs::path aside = path;
    // With numbers 1 and 2 taken, a.json becomes a.json.broken-3.
    aside += ".broken-" + std::to_string(n);
    // The kernel checks for the target and moves the file in one step, so two processes cannot
    // both claim the same number.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
    // The file system cannot refuse to replace; look first instead.
    struct stat st {};
    if (::lstat(aside.c_str(), &st) == 0) continue;
    if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
    return std::nullopt;
  }
  // Gives the caller a reason to log once all the numbers are taken.
  errno = EEXIST;
  return std::nullopt;
}

// validName() refuses a leading dot, so a temporary file can never be mistaken for a record's own
// file. The writer's process id follows this prefix.
std::string tempPrefix(const std::string& name) { return "." + name + ".json.tmp-"; }

// Removes temporary files left by writers of this record that have died.
void removeStaleTemps(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  const std::string prefix = tempPrefix(name);
  // Paths are collected first and removed after the scan, so the folder is not changed by this
  // loop while it is being read.
  std::vector<fs::path> stale;
  // Stepping with an error code: a folder that changes or fails part way just ends the scan.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    const std::string file = it->path().filename().string();
    if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = file.substr(prefix.size());
    // Anything but a plain process id is left alone. The length limit keeps the number within what
    // a 64-bit long holds, so std::stol does not throw.
    if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::stol(digits);
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) continue;
    // Signal 0 only asks whether the process exists. Just ESRCH counts as dead; a refusal for lack
    // of permission means that it is alive, so its file stays.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) stale.push_back(it->path());
  }
  for (const auto& p : stale) fs::remove(p, ec);
}

// write() may take only part of the data, so the loop carries on from where it stopped. On failure
// errno tells the caller why.
bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  int interrupted = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      // The count covers the whole call, not one write: the hundredth interruption gives up with
      // EINTR still in errno.
      if (errno == EINTR && ++interrupted < kMaxInterruptedRetries) continue;
      return false;
    }
    if (n == 0) {
      // Zero bytes written sets no errno, and trying again could loop for ever.
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes the record's file: a temporary file beside it, synced, renamed over it, the folder synced.
bool writeRecord(const fs::path& folder, const std::string& name, const Record::Map& values) {
  const std::string who = "record " + quoted(name);
  auto text = encode(name, values);
  if (!text) return false;

  const fs::path target = folder / (name + ".json");
  const fs::path temp = folder / (tempPrefix(name) + std::to_string(::getpid()));
  auto fail = [&](const std::string& what) {
    const int err = errno;
    ::unlink(temp.c_str());
    logLine(who + " not saved: " + what + ": " + errnoText(err));
    return false;
  };

  {
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd.valid()) return fail("cannot create " + temp.string());
    if (!writeAll(fd.get(), *text)) return fail("cannot write " + temp.string());
    if (::fsync(fd.get()) != 0) return fail("cannot sync " + temp.string());
    if (!fd.close()) return fail("cannot close " + temp.string());
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot replace " + target.string());

  // The rename is only durable once the folder itself is synced.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid() || ::fsync(dir.get()) != 0) {
    logLine(who + " may not be saved durably: cannot sync the folder " + folder.string() + ": " +
            errnoText(errno));
    return false;
  }
  return true;
}

// ---- the lock -------------------------------------------------------------

// The lock file of a record, held from construction until it goes. The record is replaced by
// rename, so the lock is a file of its own beside it, and it stays. Every program that reads the
// record to write it, or moves a broken one aside, holds it: their steps never interleave.
class FileLock {
 public:
  // Waits at most `wait` for another program to let go of it.
  FileLock(const fs::path& path, std::chrono::milliseconds wait) : fd_(openFile(path)) { take(path, wait); }
  bool held() const { return held_; }
  const std::string& error() const { return error_; }

 private:
  static int openFile(const fs::path& path) {
    int fd = -1;
    do {
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
  }
  void take(const fs::path& path, std::chrono::milliseconds wait);

  Fd fd_;
  bool held_ = false;
  std::string error_;
};

void FileLock::take(const fs::path& path, std::chrono::milliseconds wait) {
  if (!fd_.valid()) {
    error_ = "cannot open the lock file " + path.string() + ": " + errnoText(errno);
    return;
  }
  struct stat st {};
  if (::fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error_ = "the lock file " + path.string() + " is not a regular file";
    return;
  }
  // Another program's save holds it for a few milliseconds; one that holds it far longer is
  // stuck, and waiting on it must not stop this program.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      error_ = "cannot lock " + path.string() + ": " + errnoText(errno);
      return;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      char held[32];
      std::snprintf(held, sizeof held, "%g s", std::chrono::duration<double>(wait).count());
      error_ = "another program has held " + path.string() + " for " + held;
      return;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(16));
  }
}

// ---- one record's file ----------------------------------------------------

// One record's file and its lock file in a folder, with the steps that read and write them.
class RecordFile {
 public:
  RecordFile(fs::path folder, const std::string& name, std::chrono::milliseconds lockWait)
      : folder_(std::move(folder)),
        name_(name),
        who_("record " + quoted(name)),
        path_(folder_ / (name + ".json")),
        lockPath_(folder_ / ("." + name + ".json.lock")),
        lockWait_(lockWait) {}

  // What the file holds; a broken file is moved aside with a log line and reads as empty.
  Record::Map open() const {
    Loaded now = load();  // the file is only ever replaced whole: reading it needs no lock
    if (now.found == Found::Broken) {
      // Moved aside under the lock, and only if still broken then: another program may have put
      // a good record in its place meanwhile.
      FileLock lock(lockPath_, lockWait_);
      now = load();
      if (now.found == Found::Broken) {
        moveAside(now.problem, "started the record empty", "started the record empty and will not save over it");
        return {};
      }
    }
    return std::move(now.values);
  }

  // Writes the values as they are.
  bool write(const Record::Map& values) const {
    std::optional<FileLock> lock;
    return lockAndRead(lock).has_value() && writeRecord(folder_, name_, values);
  }

  // What is stored now replaces the values where the file is good; then the change, then the write.
  bool save(Record::Map& values, const std::function<void()>& change) const {
    std::optional<FileLock> lock;
    std::optional<Loaded> now = lockAndRead(lock);
    if (now && now->found == Found::Good) values = std::move(now->values);
    change();
    return now.has_value() && writeRecord(folder_, name_, values);
  }

 private:
  enum class Found { Absent, Good, Broken };
  struct Loaded {
    Found found = Found::Absent;
    Record::Map values;
    std::string problem;  // what is wrong with a broken file
  };

  Loaded load() const {
    Loaded out;
    FileText file = readRegularFile(path_, kMaxFileBytes);
    if (!file.exists) return out;
    out.problem = file.error;
    if (out.problem.empty()) {
      Decoded d = decode(file.text);
      out.problem = std::move(d.error);
      out.values = std::move(d.values);
    }
    out.found = out.problem.empty() ? Found::Good : Found::Broken;
    if (out.found == Found::Broken) out.values.clear();
    return out;
  }

  // Moves the broken file aside, saying what follows; false, said too, when it cannot be moved.
  bool moveAside(const std::string& problem, const std::string& moved, const std::string& stuck) const {
    if (auto aside = setAside(path_)) {
      logLine(who_ + ": " + path_.string() + " " + problem + "; moved it to " + aside->string() + " and " + moved);
      return true;
    }
    logLine(who_ + ": " + path_.string() + " " + problem + " and could not be moved aside (" + errnoText(errno) +
            "); " + stuck);
    return false;
  }

  // Takes the lock and reads what is stored now, moving a broken file aside first; nullopt, with
  // the reason in the log, when nothing may be written.
  std::optional<Loaded> lockAndRead(std::optional<FileLock>& lock) const {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return refuse("cannot create the folder " + folder_.string() + ": " + ec.message());
    lock.emplace(lockPath_, lockWait_);
    if (!lock->held()) return refuse(lock->error());
    Loaded now = load();
    if (now.found == Found::Broken) {
      if (!moveAside(now.problem, "saves this program's record in its place", "the record is not saved")) return std::nullopt;
      now = Loaded{};
    }
    return now;
  }

  std::optional<Loaded> refuse(const std::string& why) const {
    logLine(who_ + " not saved: " + why);
    return std::nullopt;
  }

  fs::path folder_;
  std::string name_, who_;
  fs::path path_, lockPath_;
  std::chrono::milliseconds lockWait_;
};

}  // namespace

FileRecordStore::FileRecordStore(fs::path folder, std::chrono::milliseconds lockWait)
    : folder_(std::move(folder)), lockWait_(lockWait) {}

// The allowed characters include no slash and the first may not be a dot, so a name can neither
// lead out of the folder nor match a temporary file.
bool FileRecordStore::validName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

fs::path FileRecordStore::fileFor(const std::string& name) const { return folder_ / (name + ".json"); }

std::shared_ptr<Record> FileRecordStore::open(const std::string& name) {
  if (!validName(name)) {
    throw std::invalid_argument("record name " + quoted(name) +
                                " must be letters, digits, '_', '-' or '.', not starting with '.'");
  }
  if (auto it = open_.find(name); it != open_.end()) return it->second;

  removeStaleTemps(folder_, name);
  auto file = std::make_shared<const RecordFile>(folder_, name, lockWait_);
  auto record = std::make_shared<Record>(
      name, file->open(), [file](const std::string&, const Record::Map& values) { return file->write(values); },
      [file](const std::string&, Record::Map& values, const std::function<void()>& change) {
        return file->save(values, change);
      });
  open_.emplace(name, record);
  return record;
}

}  // namespace rt
