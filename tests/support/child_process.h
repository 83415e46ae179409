#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/process.h"

namespace orvi_test {

/// A program started with a small standard input (written whole, then
/// closed) and its standard error collected, that a test can kill at any
/// moment. With `file_size_limit` >= 0 the program runs under that
/// RLIMIT_FSIZE with SIGXFSZ ignored: a write beyond the limit fails with
/// EFBIG, as on a disk that has filled up.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& args, const std::string& input,
               const std::string& cwd, long file_size_limit = -1);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void kill(int signal);
  /// Reads its standard error to the end and waits for it.
  ProcessResult wait();

 private:
  pid_t pid_ = -1;
  int error_ = -1;
  bool waited_ = false;
  ProcessResult result_;
};

}  // namespace orvi_test
