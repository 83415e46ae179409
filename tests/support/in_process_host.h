#pragma once

#include "platform/host.h"

namespace orvi_test {

/// The host of an editor run in-process by a test: it leaves the test's
/// terminal and signals alone.
class InProcessHost : public orvi::Host {
 public:
  void hold_signals() override {}
  void release_signals() override {}
  void abandon_on_signal(const orvi::OutputToDelete&) override {}
  int pending_hang_up() override { return 0; }
  void hold_hang_up() override {}
  void begin_keeping_work() override {}
  void end_by_hang_up() override {}
  void enter_raw_mode() override {}
  void restore_terminal() override {}
};

}  // namespace orvi_test
