#include "core/reasons.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

TEST(Reasons, TheSystemsDescriptionIsTheUntranslatedOne) {
  EXPECT_EQ(orvi::system_reason(ENOENT), "No such file or directory");
  EXPECT_EQ(orvi::system_reason(ENOSPC), "No space left on device");
}

TEST(Reasons, NoBackupGivesItsCauseAfterAColon) {
  EXPECT_EQ(orvi::no_backup_reason(""), "No backup could be made");
  EXPECT_EQ(orvi::no_backup_reason("Permission denied"),
            "No backup could be made: Permission denied");
}

TEST(Reasons, ANewFileIsStartedWithTheArgumentQuotedForTheShell) {
  EXPECT_EQ(orvi::new_file_reason("notes.txt"),
            "No such file or directory; to start a new file: orvi 'notes.txt=/dev/null'");
  EXPECT_EQ(orvi::new_file_reason("it's.txt"),
            "No such file or directory; to start a new file: orvi 'it'\\''s.txt=/dev/null'");
}

TEST(Reasons, OnlyPrintableWellFormedTextPrintsAsItIs) {
  const struct {
    const char* text;
    bool as_it_is;
  } cases[] = {
      {"", true},           {"notes ~.txt", true}, {"caf\xc3\xa9 \xe5\x8a\xa8", true},
      {"tab\there", false}, {"\x1f", false},       {"del\x7f", false},  // DEL
      {"\xc2\x85", false},                                              // an encoded C1 control
      {"\xc2\xa0", true},   // no-break space, the first character after them
      {"\xe5\x8a", false},  // cut short
      {"\xff", false},      // no UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(orvi::prints_as_it_is(c.text), c.as_it_is) << c.text;
}

}  // namespace
