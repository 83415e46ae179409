#pragma once

#include "platform/signals.h"

namespace orvi {

/// What an edit changes in the process around it, beyond its files: the
/// keyboard's terminal mode, and what the signals that end a program do.
/// The real process changes both (posix_host); a test that runs the editor
/// in-process gives a host that changes nothing. The guards below are the
/// way to use it.
class Host {
 public:
  virtual ~Host() = default;

  /// Holds back the signals that abandon the edit, and lets them come again.
  virtual void hold_signals() = 0;
  virtual void release_signals() = 0;
  /// From now on those signals abandon the edit and delete `output` (a copy
  /// of it is kept), but a hang-up is only noted. Called once, with the
  /// signals held.
  virtual void abandon_on_signal(const OutputToDelete& output) = 0;

  /// The signal of a hang-up that came (SIGHUP, SIGTERM at a terminal, or
  /// SIGHUP for a terminal's keyboard that ended or failed), or 0.
  virtual int pending_hang_up() = 0;
  /// EX or EF has begun: a hang-up from now on is held until the program
  /// exits.
  virtual void hold_hang_up() = 0;
  /// A hang-up is acted on: further hang-ups are held, and any other
  /// signal that ends the program deletes nothing.
  virtual void begin_keeping_work() = 0;
  /// The work is kept: the program ends by the hang-up's signal, after
  /// the terminal's restore. The real process does not return from it.
  virtual void end_by_hang_up() = 0;

  /// Puts the keyboard's terminal into raw mode, and brings back the
  /// settings it had before. Nothing happens when the keyboard is no
  /// terminal.
  virtual void enter_raw_mode() = 0;
  virtual void restore_terminal() = 0;
};

/// The real process. Raw mode acts on the terminal open as terminal_fd, or
/// on none when it is -1.
class PosixHost : public Host {
 public:
  explicit PosixHost(int terminal_fd) : terminal_fd_(terminal_fd) {}
  void hold_signals() override;
  void release_signals() override;
  void abandon_on_signal(const OutputToDelete& output) override;
  int pending_hang_up() override;
  void hold_hang_up() override;
  void begin_keeping_work() override;
  void end_by_hang_up() override;
  void enter_raw_mode() override;
  void restore_terminal() override;

 private:
  int terminal_fd_;
};

/// Holds the signals that abandon the edit for as long as it lives, or,
/// after keep_until_exit(), until the program exits.
class SignalsHeld {
 public:
  explicit SignalsHeld(Host& host) : host_(host) { host_.hold_signals(); }
  ~SignalsHeld() {
    if (!until_exit_) host_.release_signals();
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

  /// The finish has begun: it runs to its end, and a signal that comes
  /// meanwhile is held until the program has exited.
  void keep_until_exit() { until_exit_ = true; }

 private:
  Host& host_;
  bool until_exit_ = false;
};

/// The keyboard's terminal in raw mode for as long as it lives, or until
/// restore(). A signal handler that ends the program restores it too.
class RawTerminal {
 public:
  explicit RawTerminal(Host& host) : host_(host) { host_.enter_raw_mode(); }
  ~RawTerminal() { restore(); }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  void restore() {
    if (!on_) return;
    on_ = false;
    host_.restore_terminal();
  }

 private:
  Host& host_;
  bool on_ = true;
};

}  // namespace orvi
