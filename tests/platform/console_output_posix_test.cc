// The console's output to a descriptor: a console set non-blocking that
// is full is waited on, and every byte arrives in order.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/console_output.h"
#include "support/process.h"

namespace {

TEST(DescriptorSink, AFullNonBlockingConsoleIsWaitedOn) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK), 0);
  const int capacity = ::fcntl(fds[1], F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  std::string text;
  for (int i = 0; text.size() < 3u * static_cast<unsigned>(capacity); ++i) {
    text += std::to_string(i) + "\n";
  }
  std::thread writer([&] {
    orvi::DescriptorSink sink(fds[1]);
    sink.write(text.data(), text.size());
    ::close(fds[1]);
  });
  // Nothing is read until the pipe is full, so the sink finds it full.
  EXPECT_TRUE(orvi_test::wait_until([&] {
    int queued = 0;
    return ::ioctl(fds[0], FIONREAD, &queued) == 0 && queued >= capacity;
  }));
  std::string got;
  char block[4096];
  for (long n; (n = ::read(fds[0], block, sizeof block)) > 0;) {
    got.append(block, static_cast<std::size_t>(n));
  }
  writer.join();
  ::close(fds[0]);
  EXPECT_EQ(got.size(), text.size());
  EXPECT_TRUE(got == text);
}

}  // namespace
