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
/// non-blocking is waited on. Once a hang-up came, only what the console
/// takes at once is written, and the rest is lost.
class DescriptorSink : public OutputSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  ~DescriptorSink() override;
  DescriptorSink(const DescriptorSink&) = delete;
  DescriptorSink& operator=(const DescriptorSink&) = delete;
  void write(const char* data, unsigned long size) override;

 private:
  void write_without_waiting(const char* data, unsigned long size);

  int fd_;
  int unwaiting_fd_ = -1;  ///< a non-blocking description of fd_'s file
};

}  // namespace orvi
