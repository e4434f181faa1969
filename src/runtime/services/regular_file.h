#pragma once
// Reading a file that comes from outside the program: only a regular file is read, a FIFO or a
// device never blocks the reader, and nothing past a size bound is taken in.
#include <cstddef>
#include <filesystem>
#include <string>

namespace rt {

// A file descriptor closed when it goes.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports whether the close succeeded; errno is left set when it did not.
  bool close();

 private:
  int fd_;
};

struct FileText {
  bool exists = false;  // false when there is no such file (or not even its folder)
  std::string text;
  // Set when it exists but was not read: "is not a regular file", "is too large (N bytes)",
  // "cannot be opened: ...", "cannot be read: ...".
  std::string error;
};

// The whole of a regular file of at most maxBytes bytes.
FileText readRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// What the system's error number says, as a phrase.
std::string errnoText(int err);

}  // namespace rt
