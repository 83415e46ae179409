// What the edited file, and a backup made as a copy, keep of the input's
// access control list and extended attributes, and what the finish does
// when the list cannot be passed on.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "core/version.h"
#include "support/editor_harness.h"
#include "support/extended_attributes.h"
#include "support/fault_file_system.h"
#include "support/temp_dir.h"

namespace {

using orvi_test::AclTag;
using orvi_test::attribute_or_none;
using orvi_test::FaultFileSystem;
using orvi_test::file_exists;
using orvi_test::file_mode;
using orvi_test::posix_acl;
using orvi_test::read_file;
using orvi_test::run_program;
using orvi_test::set_attribute;
using orvi_test::TempDir;
using orvi_test::write_file;

const std::string OLD = "Dear John,\r\nsee you\r\n";
const std::string NEW = "My dear John,\r\nsee you\r\n";
const std::string PRIOR_BACKUP = "the version before\r\n";
const char* const EDIT = "SDear$-4DIMy dear$$EX$$";
const std::string ACCESS_LIST = "system.posix_acl_access";
const std::string DEFAULT_LIST = "system.posix_acl_default";

// The owner and the user nobody may read and write; the owning group may
// not, though the mode's group bits (the mask) say rw.
const std::string NOBODY_MAY_WRITE = posix_acl({{AclTag::owner, 6},
                                                {AclTag::user, 6, 65534},
                                                {AclTag::owning_group, 0},
                                                {AclTag::mask, 6},
                                                {AclTag::other, 0}});

// A fresh directory whose files keep attributes and lists; the test skips
// where there is none.
#define ATTRIBUTE_DIR(dir)                                              \
  const std::unique_ptr<TempDir> dir = orvi_test::attribute_temp_dir(); \
  if (!dir) GTEST_SKIP() << "no file system here keeps extended attributes"

TEST(FileAttributes, TheEditedFileAndACopiedBackupKeepTheListAndWhatDescribesTheFile) {
  // Privileged names are set where this test may set them: a capability
  // must be well formed (version 2, effective, one privilege).
  const std::string capability(
      "\x01\x00\x00\x02\x00\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x00",
      20);
  struct Attribute {
    const char* name;
    std::string value;
    bool passed_on;
  };
  const std::vector<Attribute> attributes = {
      {"user.origin", "letters", true},
      {"user.empty", "", true},
      {"trusted.owner-note", "t", true},
      {"security.selinux", "user_u:object_r:x_t", true},
      {"security.ima", std::string("\x03\x02", 2), false},
      {"security.evm", std::string("\x03\x01", 2), false},
      {"security.capability", capability, false},
  };
  for (const bool refuse_links : {false, true}) {
    SCOPED_TRACE(refuse_links ? "backup copied" : "backup linked");
    ATTRIBUTE_DIR(dir);
    const std::string notes = dir->file("notes.txt");
    write_file(notes, OLD);
    write_file(dir->file("notes.bak"), PRIOR_BACKUP);
    ASSERT_EQ(::chmod(notes.c_str(), 0600), 0);
    ASSERT_TRUE(set_attribute(notes, ACCESS_LIST, NOBODY_MAY_WRITE));
    std::vector<Attribute> set;
    for (const Attribute& a : attributes) {
      if (set_attribute(notes, a.name, a.value)) set.push_back(a);
    }
    ASSERT_GE(set.size(), 2u);
    FaultFileSystem fs;
    fs.refuse_links(refuse_links);
    EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir->path(), nullptr, &fs), 0);
    EXPECT_EQ(read_file(notes), NEW);
    EXPECT_EQ(read_file(dir->file("notes.bak")), OLD);
    for (const char* name : {"notes.txt", "notes.bak"}) {
      SCOPED_TRACE(name);
      const std::string path = dir->file(name);
      // A linked backup is the old file itself.
      const bool made = std::string(name) == "notes.txt" || refuse_links;
      EXPECT_EQ(attribute_or_none(path, ACCESS_LIST), NOBODY_MAY_WRITE);
      EXPECT_EQ(file_mode(path), 0660u) << "the group bits are the mask";
      for (const Attribute& a : set) {
        EXPECT_EQ(attribute_or_none(path, a.name), a.passed_on || !made ? a.value : "(none)")
            << a.name;
      }
    }
  }
}

TEST(FileAttributes, AListInheritedFromTheDirectoryGoesWhenTheInputHasNone) {
  // Every new file of the directory gets nobody:rwx from its default list.
  const std::string inherited = posix_acl({{AclTag::owner, 7},
                                           {AclTag::user, 7, 65534},
                                           {AclTag::owning_group, 5},
                                           {AclTag::mask, 7},
                                           {AclTag::other, 5}});
  for (const bool input_has_list : {false, true}) {
    for (const bool refuse_links : {false, true}) {
      SCOPED_TRACE(std::string(input_has_list ? "input with a list" : "input without") +
                   (refuse_links ? ", backup copied" : ", backup linked"));
      ATTRIBUTE_DIR(dir);
      const std::string notes = dir->file("notes.txt");
      write_file(notes, OLD);
      ASSERT_EQ(::chmod(notes.c_str(), 0640), 0);
      if (input_has_list) {
        ASSERT_TRUE(set_attribute(notes, ACCESS_LIST, NOBODY_MAY_WRITE));
      }
      ASSERT_TRUE(set_attribute(dir->path(), DEFAULT_LIST, inherited));
      FaultFileSystem fs;
      fs.refuse_links(refuse_links);
      EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir->path(), nullptr, &fs), 0);
      EXPECT_EQ(read_file(notes), NEW);
      for (const char* name : {"notes.txt", "notes.bak"}) {
        SCOPED_TRACE(name);
        const std::string path = dir->file(name);
        EXPECT_EQ(attribute_or_none(path, ACCESS_LIST),
                  input_has_list ? NOBODY_MAY_WRITE : "(none)");
        EXPECT_EQ(file_mode(path), input_has_list ? 0660u : 0640u);
      }
    }
  }
}

TEST(FileAttributes, AListOrUserAttributeThatCannotBePassedOnReplacesNothing) {
  // Calls fail with EIO. Besides the list, the input may have one
  // attribute, given after the list: the second set_attribute.
  struct Case {
    const char* call;
    long occurrence;
    bool input_has_list;
    const char* attribute;
    bool refuse_links;
    const char* reason;  // the line after "?OUT", "" where the backup's
  };
  const Case cases[] = {
      {"list_attributes notes.txt", 1, true, nullptr, false, "[Input/output error]\n"},
      {"get_attribute notes.txt", 1, true, nullptr, false, "[Input/output error]\n"},
      {"set_attribute notes.tmp", 1, true, nullptr, false, "[Input/output error]\n"},
      {"remove_attribute notes.tmp", 1, false, nullptr, false, "[Input/output error]\n"},
      {"set_attribute notes.tmp", 2, true, "user.origin", false, "[Input/output error]\n"},
      // Not a refusal: the system would take it, but failed.
      {"set_attribute notes.tmp", 2, true, "trusted.owner-note", false, "[Input/output error]\n"},
      {"set_attribute notes.bak", 1, true, nullptr, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.occurrence));
    ATTRIBUTE_DIR(dir);
    const std::string notes = dir->file("notes.txt");
    write_file(notes, OLD);
    write_file(dir->file("notes.bak"), PRIOR_BACKUP);
    ASSERT_EQ(::chmod(notes.c_str(), 0600), 0);
    if (c.input_has_list) {
      ASSERT_TRUE(set_attribute(notes, ACCESS_LIST, NOBODY_MAY_WRITE));
    }
    if (c.attribute != nullptr && !set_attribute(notes, c.attribute, "x")) {
      ASSERT_NE(std::string(c.attribute), "user.origin");
      continue;  // a name only the superuser may set
    }
    FaultFileSystem fs;
    fs.refuse_links(c.refuse_links);
    fs.fail_call(c.call, c.occurrence);
    std::string transcript;
    EXPECT_EQ(run_program({"orvi", "notes.txt"}, "EX$$", dir->path(), &transcript, &fs), 255);
    const std::string expected =
        orvi::BANNER + std::string("*EX$$\n[Eof]\n") + "?OUT, Output error, file not replaced\n\a";
    if (*c.reason != '\0') {
      EXPECT_EQ(transcript, expected + c.reason);
      EXPECT_EQ(file_mode(dir->file("notes.tmp")), 0600u) << "the output stays owner-only";
    } else {
      EXPECT_EQ(transcript.substr(0, expected.size()), expected);
    }
    EXPECT_EQ(read_file(notes), OLD);
    EXPECT_EQ(attribute_or_none(notes, ACCESS_LIST),
              c.input_has_list ? NOBODY_MAY_WRITE : "(none)");
    if (c.refuse_links) {
      EXPECT_FALSE(file_exists(dir->file("notes.bak"))) << "the old backup went, no copy stays";
    } else {
      EXPECT_EQ(read_file(dir->file("notes.bak")), PRIOR_BACKUP);
    }
    EXPECT_EQ(read_file(dir->file("notes.tmp")), OLD) << "the output stays for salvage";
  }
}

TEST(FileAttributes, ASecurityLabelOrTrustedAttributeTheSystemRefusesIsNoFailure) {
  for (const char* name : {"trusted.owner-note", "security.selinux"}) {
    SCOPED_TRACE(name);
    ATTRIBUTE_DIR(dir);
    const std::string notes = dir->file("notes.txt");
    write_file(notes, OLD);
    if (!set_attribute(notes, name, "x")) GTEST_SKIP() << "this test may not set " << name;
    ASSERT_TRUE(set_attribute(notes, ACCESS_LIST, NOBODY_MAY_WRITE));
    // The list is given first, then the attribute, which is refused.
    FaultFileSystem fs;
    fs.fail_call("set_attribute notes.tmp", 2, FaultFileSystem::Failing::once, EPERM);
    EXPECT_EQ(run_program({"orvi", "notes.txt"}, EDIT, dir->path(), nullptr, &fs), 0);
    EXPECT_TRUE(fs.failure_met());
    EXPECT_EQ(read_file(notes), NEW);
    EXPECT_EQ(attribute_or_none(notes, ACCESS_LIST), NOBODY_MAY_WRITE);
    EXPECT_EQ(attribute_or_none(notes, name), "(none)");
  }
}

}  // namespace
