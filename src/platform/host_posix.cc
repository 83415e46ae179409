/*
 * Passes each host call on to the process-wide signal and terminal functions; the object itself
 * holds just the terminal's descriptor.
 */
#include "platform/host.h"
#include "platform/job_control.h"
#include "platform/terminal.h"

namespace orvi {

void PosixHost::hold_signals() { hold_interrupt_signals(); }

void PosixHost::release_signals() { release_interrupt_signals(); }

void PosixHost::abandon_on_signal(const OutputToDelete& output) {
  install_interrupt_handler(output, terminal_fd_ >= 0);
}

// Without orvi:: the name would find this member and call itself without end.
int PosixHost::pending_hang_up() { return orvi::pending_hang_up(); }

void PosixHost::hold_hang_up() { orvi::hold_hang_up(); }

void PosixHost::begin_keeping_work() { orvi::begin_keeping_work(); }

void PosixHost::end_by_hang_up() { orvi::end_by_hang_up(); }

void PosixHost::enter_raw_mode() {
  if (terminal_fd_ < 0) return;
  // Must come first: it decides whether ^Z suspends, which suspend_key_on() then reports.
  start_job_control(terminal_fd_);
  orvi::enter_raw_mode(terminal_fd_, suspend_key_on());
}

void PosixHost::restore_terminal() { orvi::restore_terminal(); }

}  // namespace orvi
