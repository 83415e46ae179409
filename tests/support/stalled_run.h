#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "support/fault_file_system.h"

namespace orvi_test {

/// Passes every call on, but the given occurrences of one kind of call
/// ("read", "write", "sync", "rename_at", "duplicate") first say that they
/// are there and wait until told to go on. For a run in a child process,
/// so that the test can act (send a signal) at those very points.
class StallingFileSystem : public FaultFileSystem {
 public:
  StallingFileSystem(std::string call, std::vector<long> occurrences, int here_fd, int go_fd)
      : call_(std::move(call)),
        occurrences_(std::move(occurrences)),
        here_fd_(here_fd),
        go_fd_(go_fd) {}

  long read(int fd, void* data, unsigned long size) override {
    stall_at("read");
    return FaultFileSystem::read(fd, data, size);
  }
  long write(int fd, const void* data, unsigned long size) override {
    stall_at("write");
    return FaultFileSystem::write(fd, data, size);
  }
  int sync(int fd) override {
    stall_at("sync");
    return FaultFileSystem::sync(fd);
  }
  int rename_at(int dir, const std::string& from, const std::string& to) override {
    stall_at("rename_at");
    return FaultFileSystem::rename_at(dir, from, to);
  }
  int duplicate(int fd) override {
    stall_at("duplicate");
    return FaultFileSystem::duplicate(fd);
  }

 private:
  void stall_at(const char* call);

  std::string call_;
  std::vector<long> occurrences_;
  long seen_ = 0;
  int here_fd_;
  int go_fd_;
};

/// How a run in a child process ended.
struct StalledRun {
  int stalls = 0;       ///< how many of the stalls were reached
  int raw_status = 0;   ///< as waitpid gives it
  std::string console;  ///< what the program printed
};

/// Runs the whole program in a child process, in directory `cwd`, with
/// the real signals (as the program handles them, every signal's action
/// the default before it starts) and keys from a script ("$" for ESC),
/// through a StallingFileSystem that stops at the given occurrences of a
/// call. While the child waits at one, `at_stall` runs with its process id
/// and the stall's index; then the child goes on. `setup` runs in the
/// child before the program, and may set failures on the file system.
StalledRun run_stalled(const std::vector<std::string>& args, const std::string& keys,
                       const std::string& cwd, const std::string& call,
                       const std::vector<long>& occurrences,
                       const std::function<void(pid_t, int)>& at_stall,
                       const std::function<void(FaultFileSystem&)>& setup = nullptr);

}  // namespace orvi_test
