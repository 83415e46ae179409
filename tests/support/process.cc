#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace orvi_test {

namespace {

std::vector<char*> argv_of(const std::vector<std::string>& args) {
  std::vector<char*> v;
  for (const std::string& a : args) v.push_back(const_cast<char*>(a.c_str()));
  v.push_back(nullptr);
  return v;
}

void decode_status(int raw, ProcessResult* r) {
  if (WIFEXITED(raw)) {
    r->status = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    r->status = -1;
    r->signal = WTERMSIG(raw);
  }
}

void drain(int fd, std::string* into) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      into->append(buf, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

}  // namespace

std::string orvi_binary() {
#ifdef ORVI_BINARY
  return ORVI_BINARY;
#else
  return "orvi";
#endif
}

ProcessResult run_piped(const std::vector<std::string>& args, const std::string& input,
                        const std::string& cwd) {
  int in[2], err[2], out[2];
  if (::pipe(in) != 0 || ::pipe(err) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv = argv_of(args);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  ProcessResult result;
  // Feed the input from a thread so that a program that writes much before
  // it reads cannot dead-lock with us.
  std::thread feeder([&] {
    const char* p = input.data();
    std::size_t left = input.size();
    ::signal(SIGPIPE, SIG_IGN);
    while (left > 0) {
      const ssize_t n = ::write(in[1], p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::close(in[1]);
  });
  std::thread out_reader([&] { drain(out[0], &result.output); });
  drain(err[0], &result.console);
  out_reader.join();
  feeder.join();
  ::close(out[0]);
  ::close(err[0]);
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  decode_status(raw, &result);
  return result;
}

PtySession::PtySession(const std::vector<std::string>& args, const std::string& cwd) {
  struct winsize ws = {};
  ws.ws_row = 24;
  ws.ws_col = 80;
  pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error("forkpty");
  if (pid_ == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv = argv_of(args);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
}

PtySession::~PtySession() {
  if (!exited_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int raw;
    ::waitpid(pid_, &raw, 0);
  }
  if (master_ >= 0) ::close(master_);
}

void PtySession::send(const std::string& keys) {
  const char* p = keys.data();
  std::size_t left = keys.size();
  while (left > 0) {
    const ssize_t n = ::write(master_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("write to pty");
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void PtySession::read_available(int timeout_ms) {
  struct pollfd p = {master_, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return;
  char buf[65536];
  const ssize_t n = ::read(master_, buf, sizeof buf);
  if (n > 0) screen_.append(buf, static_cast<std::size_t>(n));
}

bool PtySession::wait_for(const std::string& text, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (screen_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    read_available(50);
  }
  return true;
}

ProcessResult PtySession::wait_exit(int timeout_ms) {
  if (exited_) return result_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int raw = 0;
    const pid_t r = ::waitpid(pid_, &raw, WNOHANG);
    if (r == pid_) {
      decode_status(raw, &result_);
      exited_ = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) return ProcessResult{};
    read_available(20);
  }
  // Whatever it wrote last.
  for (int i = 0; i < 5; ++i) read_available(10);
  result_.console = screen_;
  return result_;
}

std::string PtySession::terminal_settings() const {
  struct termios t;
  if (::tcgetattr(master_, &t) != 0) return "";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%x:%x:%x:%x", static_cast<unsigned>(t.c_iflag),
                static_cast<unsigned>(t.c_oflag), static_cast<unsigned>(t.c_cflag),
                static_cast<unsigned>(t.c_lflag));
  std::string s = buf;
  for (int i = 0; i < NCCS; ++i) {
    std::snprintf(buf, sizeof buf, ":%x", static_cast<unsigned>(t.c_cc[i]));
    s += buf;
  }
  return s;
}

}  // namespace orvi_test
