#include "support/stalled_run.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/orvi_main.h"
#include "platform/console_output.h"
#include "platform/host.h"
#include "support/key_notation.h"
#include "support/process.h"
#include "support/scripted_keyboard.h"
#include "support/temp_dir.h"

namespace orvi_test {

StalledRun run_stalled(const std::vector<std::string>& args, const std::string& keys,
                       const std::string& cwd, const std::string& call,
                       const std::vector<long>& occurrences,
                       const std::function<void(pid_t, int)>& at_stall,
                       const std::function<void(FaultFileSystem&)>& setup) {
  StalledRun run;
  // A child that ended before its stall must not end the test.
  ::signal(SIGPIPE, SIG_IGN);
  TempDir console_dir;
  const std::string console_file = console_dir.file("console");
  int here[2], go[2];
  if (::pipe(here) != 0 || ::pipe(go) != 0) return run;
  const pid_t pid = ::fork();
  if (pid < 0) return run;
  if (pid == 0) {
    ::close(here[0]);
    ::close(go[1]);
    default_signal_handling();
    const int console = ::open(console_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (console < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(121);
    FaultFileSystem fs;
    for (long occurrence : occurrences) {
      fs.act_at(call, occurrence, [&] {
        // The signal the test sends meanwhile interrupts the wait.
        char c = 'x';
        if (::write(here[1], &c, 1) != 1) ::_exit(120);
        ssize_t n;
        do {
          n = ::read(go[0], &c, 1);
        } while (n < 0 && errno == EINTR);
        if (n != 1) ::_exit(120);
      });
    }
    if (setup) setup(fs);
    ScriptedKeyboard keyboard(esc(keys));
    orvi::DescriptorSink sink(console);
    // The real signals; the terminal, if the tests run at one, is left
    // alone.
    orvi::PosixHost host(-1);
    const orvi::Platform platform{fs, keyboard, sink, host};
    ::_exit(orvi::orvi_main(args, platform));
  }
  ::close(here[1]);
  ::close(go[0]);
  // Each stall is told by a byte; the end of the pipe is the child's end.
  char c = 0;
  while (::read(here[0], &c, 1) == 1) {
    at_stall(pid, run.stalls++);
    if (::write(go[1], "g", 1) != 1) break;
  }
  ::close(here[0]);
  ::close(go[1]);
  ::waitpid(pid, &run.raw_status, 0);
  run.console = read_file(console_file);
  return run;
}

}  // namespace orvi_test
