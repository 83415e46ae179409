// Who may use the edited file: the binary gives it the input's access
// control list and user attributes, and the mode that goes with the list.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "e2e/e2e_util.h"
#include "support/extended_attributes.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using orvi_test::AclTag;

TEST(Access, TheEditedFileKeepsItsAccessControlListAndUserAttributes) {
  const std::unique_ptr<orvi_test::TempDir> dir = orvi_test::attribute_temp_dir();
  if (!dir) GTEST_SKIP() << "no file system here keeps extended attributes";
  // A file of its owner's, which the user nobody may also read and write,
  // and the owning group may not: the mode shows the mask (rw) in the
  // group's place.
  const std::string list = orvi_test::posix_acl({{AclTag::owner, 6},
                                                 {AclTag::user, 6, 65534},
                                                 {AclTag::owning_group, 0},
                                                 {AclTag::mask, 6},
                                                 {AclTag::other, 0}});
  const std::string letter = dir->file("letter.txt");
  orvi_test::write_file(letter, orvi_e2e::kLetter);
  ASSERT_EQ(::chmod(letter.c_str(), 0600), 0);
  ASSERT_TRUE(orvi_test::set_attribute(letter, "system.posix_acl_access", list));
  ASSERT_TRUE(orvi_test::set_attribute(letter, "user.origin", "the post"));

  const orvi_test::ProcessResult r = orvi_test::run_piped({orvi_test::orvi_binary(), "letter.txt"},
                                                          "IX\x1b\x1b"
                                                          "EX\x1b\x1b",
                                                          dir->path());
  orvi_e2e::expect_x_put_before_the_letter(r, dir->path());
  EXPECT_EQ(orvi_test::attribute_or_none(letter, "system.posix_acl_access"), list);
  EXPECT_EQ(orvi_test::attribute_or_none(letter, "user.origin"), "the post");
  EXPECT_EQ(orvi_test::file_mode(letter), 0660u);
}

}  // namespace
