// The output's block: written out each time it is full, and a failed
// write raises the error indicator, which the page writer clears, and
// marks the output as failed for good.

#include "files/output_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "support/fault_file_system.h"
#include "support/temp_dir.h"

namespace {

using orvi::OutputFile;

struct Output {
  Output() {
    dir_fd = fs.open_directory(dir.path());
    EXPECT_GE(dir_fd, 0);
    out->fd = fs.create_new_at(dir_fd, "out.txt", 0644);
    EXPECT_GE(out->fd, 0);
  }
  ~Output() {
    fs.close(out->fd);
    fs.close(dir_fd);
  }
  void put(const std::string& s) {
    out->put(fs, reinterpret_cast<const unsigned char*>(s.data()), s.size());
  }
  std::string file() const { return orvi_test::read_file(dir.file("out.txt")); }

  orvi_test::TempDir dir;
  orvi_test::FaultFileSystem fs;
  int dir_fd = -1;
  std::unique_ptr<OutputFile> out = std::make_unique<OutputFile>();
};

TEST(OutputFile, AFullBlockIsWrittenOutTheRestOnFlush) {
  Output o;
  const std::string text(OutputFile::BLOCK + 10, 'x');
  o.put(text);
  EXPECT_EQ(o.out->written, OutputFile::BLOCK);
  EXPECT_EQ(o.out->length, 10u);
  EXPECT_EQ(o.file().size(), OutputFile::BLOCK);
  o.out->flush(o.fs);
  EXPECT_EQ(o.out->written, text.size());
  EXPECT_EQ(o.out->length, 0u);
  EXPECT_TRUE(o.file() == text);
  EXPECT_FALSE(o.out->error_indicator);
  EXPECT_FALSE(o.out->failed);
}

TEST(OutputFile, AFailedWriteRaisesTheIndicatorAndFailsTheOutput) {
  Output o;
  o.fs.fail_call("write", 1);
  o.put("lost");
  o.out->flush(o.fs);
  EXPECT_TRUE(o.out->error_indicator);
  EXPECT_TRUE(o.out->failed);
  EXPECT_EQ(o.out->error, ENOSPC);
  EXPECT_EQ(o.out->length, 0u) << "the held bytes are lost";
  EXPECT_EQ(o.out->written, 0u);
  // The page writer clears the indicator; the failure stays.
  o.out->error_indicator = false;
  o.put("kept");
  o.out->flush(o.fs);
  EXPECT_FALSE(o.out->error_indicator);
  EXPECT_TRUE(o.out->failed);
  EXPECT_EQ(o.file(), "kept");
}

}  // namespace
