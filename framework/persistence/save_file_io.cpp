// save_file_io.cpp: open, truncate, write, fsync and read with errno turned into messages.
#include "framework/persistence/save_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace corvane::savefile {
namespace {

// Turns failed POSIX calls into std::runtime_error with the operation, the path and the strerror
// text. ReadAll and WriteInPlace hand the opened descriptor to an Fd, so a throw at a later step
// still closes it. WriteInPlace syncs the data before closing, and syncs the directory last, for a
// new file only.
[[noreturn]] void Throw(const std::string& what, const std::string& path, int err) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(err));
}

// Closes on scope exit unless released; close errors on the normal path are checked by hand.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

void SyncDirectory(const std::string& dir) {
  int d = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) Throw("cannot open directory", dir, errno);
  Fd guard(d);
  // EINVAL is let pass because some file systems do not support fsync on a directory.
  if (::fsync(d) != 0 && errno != EINVAL) Throw("cannot sync directory", dir, errno);
}

}  // namespace

bool Exists(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return true;
  // ENOTDIR means a parent in the path is not a directory. Other errors, such as EACCES, throw
  // rather than pass for a missing file.
  if (errno == ENOENT || errno == ENOTDIR) return false;
  Throw("cannot examine", path, errno);
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (raw < 0) Throw("cannot open", path, errno);
  Fd fd(raw);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) Throw("cannot examine", path, errno);
  if (!S_ISREG(st.st_mode)) Throw("cannot read", path, EISDIR);
  std::vector<std::uint8_t> out;
  // The size is a hint only; read to the end whatever it says.
  out.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t have = 0;
  for (;;) {
    // A 100-byte file gets 101 bytes: one read can take 100, and the next still has room and
    // returns 0 at the end. A full buffer must grow first, since a read of 0 bytes would look like
    // the end too.
    if (have == out.size()) out.resize(out.size() * 2);
    ssize_t n = ::read(fd.get(), out.data() + have, out.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      Throw("cannot read", path, errno);
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  out.resize(have);
  return out;
}

void EnsureDirectory(const std::string& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot create directory " + dir + ": " + ec.message());
}

void WriteInPlace(const std::string& path, std::span<const std::uint8_t> bytes) {
  // Asked before the open, because O_CREAT would hide the answer.
  bool created = !Exists(path);
  int raw = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (raw < 0) Throw("cannot open", path, errno);
  Fd fd(raw);
  if (::ftruncate(fd.get(), 0) != 0) Throw("cannot truncate", path, errno);
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd.get(), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Throw("cannot write", path, errno);
    }
    // No progress with bytes left would loop forever, so it counts as an I/O error.
    if (n == 0) Throw("cannot write", path, EIO);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) Throw("cannot sync", path, errno);
  // Released first, so that a failed close is not followed by a second one from the destructor.
  if (::close(fd.release()) != 0) Throw("cannot close", path, errno);
  if (created) SyncDirectory(std::filesystem::path(path).parent_path().string());
}

}  // namespace corvane::savefile
