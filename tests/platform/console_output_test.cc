// The console's output to a descriptor.

#include "platform/console_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "support/process.h"

namespace {

// A console set non-blocking (the flag is shared with the shell) that is
// full is waited on until it takes more: nothing is dropped.
TEST(DescriptorSink, WaitsOnAFullNonBlockingConsole) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const int reader = pipe_fds[0];
  const int writer = pipe_fds[1];
  ASSERT_EQ(::fcntl(writer, F_SETFL, ::fcntl(writer, F_GETFL) | O_NONBLOCK), 0);
  const std::string filler(4096, 'f');
  long filled = 0;
  for (;;) {
    const ssize_t n = ::write(writer, filler.data(), filler.size());
    if (n <= 0) break;
    filled += n;
  }
  const std::string message = "[Output kept as 'notes.txt.hup']\n";
  std::atomic<pid_t> task{0};
  std::thread console([&] {
    task = static_cast<pid_t>(::syscall(SYS_gettid));
    orvi::DescriptorSink sink(writer);
    sink.write(message.data(), message.size());
  });
  // The sink waits for the console to take more, in a poll.
  const bool waits = orvi_test::wait_until(
      [&] {
        std::ifstream in("/proc/" + std::to_string(task.load()) + "/syscall");
        long number = -1;
        in >> number;
#ifdef SYS_poll
        if (number == SYS_poll) return true;
#endif
        return number == SYS_ppoll;
      },
      10000);
  EXPECT_TRUE(waits) << "the sink does not wait";
  // Once the filler is read, the console takes the message.
  std::string taken;
  char block[4096];
  while (static_cast<long>(taken.size()) < filled + static_cast<long>(message.size())) {
    const ssize_t n = ::read(reader, block, sizeof block);
    if (n <= 0) break;
    taken.append(block, static_cast<std::size_t>(n));
    // A sink that dropped the message has returned: nothing more comes.
    if (static_cast<long>(taken.size()) == filled) {
      console.join();
      ::close(writer);
    }
  }
  if (console.joinable()) console.join();
  EXPECT_EQ(taken.substr(static_cast<std::size_t>(filled)), message);
  ::close(reader);
}

}  // namespace
