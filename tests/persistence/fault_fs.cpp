// fault_fs.cpp: the interposed calls. Defined in the test executable, they take the place of the
// C library's for all code linked into it (the engine's preference store included); the real
// work is done by direct system calls.
#include "fault_fs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace faultfs {
namespace {

Plan g_plan;

bool IsRegular(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}
bool IsRegularOrDir(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}

void Point() {
  if (g_plan.points++ == g_plan.crashAt) ::kill(::getpid(), SIGKILL);
}

// The error for this call, or 0.
int FailureFor(bool isWrite) {
  long n = g_plan.calls++;
  if (g_plan.failAt < 0 || n < g_plan.failAt || g_plan.shortWrite) return 0;
  if (n > g_plan.failAt && !g_plan.lasting) return 0;
  if (g_plan.failErrno == EINTR) {
    if (!isWrite) return 0;
    if (g_plan.lasting && (n - g_plan.failAt) % 2 == 1) return 0;
  }
  return g_plan.failErrno;
}

bool ShortFor(long n) {
  return g_plan.shortWrite && n >= g_plan.failAt && (g_plan.lasting || n == g_plan.failAt);
}

}  // namespace

Plan& plan() {
  return g_plan;
}
void Arm(const Plan& p) {
  g_plan = p;
  g_plan.points = g_plan.calls = 0;
  g_plan.armed = true;
}
Plan Disarm() {
  Plan p = g_plan;
  g_plan = Plan{};
  return p;
}

int OpenFdCount() {
  int n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
       it != std::filesystem::directory_iterator(); it.increment(ec))
    ++n;
  return n - 1;  // the iterator's own descriptor
}

}  // namespace faultfs

using faultfs::g_plan;

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
  if (!g_plan.armed || !faultfs::IsRegular(fd)) return ::syscall(SYS_write, fd, buf, n);
  faultfs::Point();
  long call = g_plan.calls;
  if (int err = faultfs::FailureFor(true)) {
    errno = err;
    return -1;
  }
  size_t half = n > 1 ? n / 2 : n;
  if (faultfs::ShortFor(call)) return ::syscall(SYS_write, fd, buf, half);
  if (g_plan.points == g_plan.crashAt) {
    // Killed in the middle of the write: only the first half reaches the file.
    ::syscall(SYS_write, fd, buf, half);
    ::kill(::getpid(), SIGKILL);
  }
  ++g_plan.points;
  return ::syscall(SYS_write, fd, buf, n);
}

extern "C" int fsync(int fd) {
  if (!g_plan.armed || !faultfs::IsRegularOrDir(fd)) return int(::syscall(SYS_fsync, fd));
  faultfs::Point();
  if (int err = faultfs::FailureFor(false)) {
    errno = err;
    return -1;
  }
  return int(::syscall(SYS_fsync, fd));
}

extern "C" int ftruncate(int fd, off_t length) noexcept {
  if (!g_plan.armed || !faultfs::IsRegular(fd)) return int(::syscall(SYS_ftruncate, fd, length));
  faultfs::Point();
  if (int err = faultfs::FailureFor(false)) {
    errno = err;
    return -1;
  }
  return int(::syscall(SYS_ftruncate, fd, length));
}

extern "C" int rename(const char* from, const char* to) noexcept {
  if (g_plan.armed) {
    faultfs::Point();
    if (int err = faultfs::FailureFor(false)) {
      errno = err;
      return -1;
    }
  }
  return int(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}
