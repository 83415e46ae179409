#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "support/fault_file_system.h"

namespace orvi_test {

/// How a run in a child process ended.
struct StalledRun {
  int stalls = 0;       ///< how many of the stalls were reached
  int raw_status = 0;   ///< as waitpid gives it
  std::string console;  ///< what the program printed
};

/// Runs the whole program in a child process, in directory `cwd`, with
/// the real signals (as the program handles them, every signal's action
/// the default before it starts) and keys from a script ("$" for ESC),
/// through a FaultFileSystem that stops right before the given occurrences
/// of a call (named as for FaultFileSystem::act_at). While the child waits
/// at one, `at_stall` runs with its process id and the stall's index; then
/// the child goes on. `setup` runs in the
/// child before the program, and may set failures on the file system.
StalledRun run_stalled(const std::vector<std::string>& args, const std::string& keys,
                       const std::string& cwd, const std::string& call,
                       const std::vector<long>& occurrences,
                       const std::function<void(pid_t, int)>& at_stall,
                       const std::function<void(FaultFileSystem&)>& setup = nullptr);

}  // namespace orvi_test
