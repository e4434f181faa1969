#include "runtime/services/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace rt {

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

bool Fd::close() {
  const int fd = std::exchange(fd_, -1);
  return fd < 0 || ::close(fd) == 0;
}

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

FileText readRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
  FileText r;
  // Only a regular file is opened: opening a FIFO or a device could block for ever. The check is
  // made again on what was opened, which O_NONBLOCK keeps from blocking if the path changed.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return r;  // no file, or not even the folder
    r.exists = true;
    r.error = "cannot be examined: " + errnoText(errno);
    return r;
  }
  if (!S_ISREG(before.st_mode)) {
    r.exists = true;
    r.error = "is not a regular file";
    return r;
  }
  int raw = -1;
  do {
    raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (raw < 0 && errno == EINTR);
  Fd fd(raw);
  if (!fd.valid()) {
    if (errno == ENOENT || errno == ENOTDIR) return r;  // gone since
    r.exists = true;
    r.error = "cannot be opened: " + errnoText(errno);
    return r;
  }
  r.exists = true;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    r.error = "cannot be examined: " + errnoText(errno);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.error = "is not a regular file";
    return r;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    r.error = "is too large (" + std::to_string(st.st_size) + " bytes)";
    return r;
  }
  // Bounded by the size limit: every round either reads something or ends.
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;  // a signal came: no fault of the file
      r.error = "cannot be read: " + errnoText(errno);
      return r;
    }
    if (n == 0) break;
    r.text.append(buf, static_cast<std::size_t>(n));
    if (r.text.size() > maxBytes) {
      r.error = "is too large";
      return r;
    }
  }
  return r;
}

}  // namespace rt
