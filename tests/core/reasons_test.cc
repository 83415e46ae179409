#include "core/reasons.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// Only a text that a terminal shows as it is may be offered as a command
// to copy.
TEST(Reasons, ATextPrintsAsItIsOnlyWithoutControlsAndBrokenSequences) {
  struct Case {
    std::string text;
    bool as_it_is;
  } cases[] = {
      {"my notes.txt", true},
      {"n\xC3\xA9.txt", true},     // é
      {"\xE5\x8A\xA8.txt", true},  // a wide character
      {"tab\there", false},        // every control below 32
      {"bell\a", false},
      {"del\x7F", false},
      {"csi\xC2\x9B", false},  // an encoded C1 control
      {"nbsp\xC2\xA0", true},  // the first character after them
      {"lone\x9B", false},     // a byte of no sequence
      {"cut\xC3", false},      // a sequence cut short
      {"", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(orvi::prints_as_it_is(c.text), c.as_it_is) << testing::PrintToString(c.text);
  }
}

TEST(Reasons, TheSystemsDescriptionIsTheUntranslatedOne) {
  EXPECT_EQ(orvi::system_reason(ENOENT), "No such file or directory");
  EXPECT_EQ(orvi::system_reason(ENOSPC), "No space left on device");
}

TEST(Reasons, NoBackupGivesItsCauseAfterAColon) {
  EXPECT_EQ(orvi::no_backup_reason(""), "No backup could be made");
  EXPECT_EQ(orvi::no_backup_reason("Permission denied"),
            "No backup could be made: Permission denied");
}

TEST(Reasons, TheNewFileCommandIsQuotedForTheShell) {
  EXPECT_EQ(orvi::new_file_reason("it's.txt"),
            "No such file or directory; to start a new file: orvi 'it'\\''s.txt=/dev/null'");
  EXPECT_EQ(orvi::new_file_reason("a b"),
            "No such file or directory; to start a new file: orvi 'a b=/dev/null'");
}

TEST(Reasons, TheFirstReasonIsKept) {
  orvi::Reason reason;
  EXPECT_EQ(reason.line(), "");
  reason.keep_error(EACCES);
  reason.keep(orvi::IN_USE_BY_ANOTHER_EDIT);
  reason.keep_error(ENOENT);
  EXPECT_EQ(reason.line(), "[Permission denied]\n");
}

}  // namespace
