#pragma once

namespace orvi {

/// Where console output ends up: the error stream, or a test's transcript.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void write(const char* data, unsigned long size) = 0;
};

/// Console output to a descriptor (the error stream). A console that has
/// gone away loses its output; the edit goes on. A console set
/// non-blocking is waited on.
class DescriptorSink : public OutputSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  void write(const char* data, unsigned long size) override;

 private:
  int fd_;
};

}  // namespace orvi
