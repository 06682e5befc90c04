// fault_fs.h: a fault-injecting layer under write, fsync, ftruncate and rename for this test
// binary: it can kill the process at a chosen point or make a chosen call fail.
#pragma once

#include <cstdint>

namespace faultfs {

struct Plan {
  bool armed = false;  // nothing is counted or changed while false
  // Crash points: every call is one point before it runs; a write is a second point after half
  // of its bytes are written. The process is killed with SIGKILL on reaching point crashAt.
  long crashAt = -1;
  // Failures: call number failAt (counting calls) fails with failErrno; when lasting, every later
  // call fails too. failErrno EINTR only hits writes; for lasting EINTR every other write is
  // interrupted, so that progress is possible.
  long failAt = -1;
  int failErrno = 0;
  bool lasting = false;
  // A short write instead of a failure: the write at failAt (every later one when lasting) writes
  // only half of its bytes (at least one).
  bool shortWrite = false;

  long points = 0;  // crash points passed
  long calls = 0;   // calls seen
};

// Writes and truncations of regular files, syncs of files and directories, and renames are
// affected; standard streams, pipes and sockets pass straight through.
Plan& plan();
void Arm(const Plan& p);
Plan Disarm();  // returns the counters

// Open file descriptors of this process.
int OpenFdCount();

}  // namespace faultfs
