/*
 * Runs a program by fork and execv with its standard input and error on pipes and its standard
 * output discarded. The constructor writes the input and closes its end; wait() collects the error
 * output, reaps the child and keeps the result for later calls. waited_ marks the pid and the pipe
 * as used up, and the destructor kills and reaps a child nobody waited for.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace orvi_test {

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::string& input,
                           const std::string& cwd, long file_size_limit) {
  // The input goes into the pipe before the program reads it.
  if (input.size() > 4096) throw std::runtime_error("input too long for the pipe");
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int in[2], err[2];
  if (::pipe(in) != 0) throw std::runtime_error("pipe");
  if (::pipe(err) != 0) throw std::runtime_error("pipe");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    // Set after the fork, so the test process keeps its own limit; an ignored signal stays ignored
    // across execv.
    if (file_size_limit >= 0) {
      struct rlimit limit;
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(file_size_limit);
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
      ::signal(SIGXFSZ, SIG_IGN);
    }
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(in[0], 0);
    ::dup2(null, 1);
    ::dup2(err[1], 2);
    // A copy of in[1] left open here would keep the program from ever seeing the end of its input.
    for (int fd : {in[0], in[1], err[0], err[1], null}) ::close(fd);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(err[1]);
  error_ = err[0];
  std::size_t done = 0;
  while (done < input.size()) {
    const ssize_t n = ::write(in[1], input.data() + done, input.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(in[1]);
}

ChildProcess::~ChildProcess() {
  if (!waited_) {
    kill(SIGKILL);
    wait();
  }
}

void ChildProcess::kill(int signal) {
  // Once reaped, the pid may belong to another process.
  if (!waited_) ::kill(pid_, signal);
}

ProcessResult ChildProcess::wait() {
  if (waited_) return result_;
  char buf[4096];
  // Reading comes before waitpid: a program blocked on a full error pipe would never exit.
  for (;;) {
    const ssize_t n = ::read(error_, buf, sizeof buf);
    if (n > 0) {
      result_.console.append(buf, static_cast<std::size_t>(n));
    } else if (!(n < 0 && errno == EINTR)) {
      break;
    }
  }
  ::close(error_);
  int raw = 0;
  while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(raw)) result_.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) result_.signal = WTERMSIG(raw);
  waited_ = true;
  return result_;
}

}  // namespace orvi_test
