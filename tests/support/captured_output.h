#pragma once

#include <string>

#include "platform/console_output.h"

namespace orvi_test {

/// Collects console output; counts the writes that reach it.
class CapturedOutput : public orvi::OutputSink {
 public:
  void write(const char* data, unsigned long size) override {
    text.append(data, size);
    ++writes;
  }
  std::string text;
  int writes = 0;
};

}  // namespace orvi_test
