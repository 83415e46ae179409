// A whole edit, run again and again with its Nth file operation failing, for
// every N until the edit no longer meets the failure. After every run the
// user's file holds its old or its new contents in full, and the exit
// status and the messages tell which.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/editor_harness.h"
#include "support/extended_attributes.h"
#include "support/fault_file_system.h"
#include "support/strings.h"
#include "support/temp_dir.h"

namespace {

using orvi_test::ends_with;
using orvi_test::FaultFileSystem;
using orvi_test::file_exists;
using orvi_test::read_file;
using orvi_test::starts_with;
using orvi_test::write_file;
using Failing = FaultFileSystem::Failing;

// About 600 KB in pages ended by form feeds: several reads of the input and
// several writes of the output.
std::string old_contents() {
  std::string text = "Dear John,\r\n";
  for (int page = 1; page <= 20; ++page) {
    for (int line = 1; line <= 1000; ++line) {
      text += "page " + std::to_string(page) + " line " + std::to_string(line) + " text\r\n";
    }
    text += '\f';
  }
  return text + "the end\r\n";
}

const std::string OLD = old_contents();
const std::string NEW = "My dear" + OLD.substr(4);
const std::string PRIOR_BACKUP = "the version before\r\n";
const std::string STALE_OUTPUT = "an older output\r\n";
// An edit on the first page, two pages written with P, the rest with EX.
const char* const KEYS = "SDear$-4DIMy dear$$P$$P$$EX$$";

const std::string OUT_NOT_REPLACED = "?OUT, Output error, file not replaced\n\a";
const std::string INP_NOT_REPLACED = "?INP, Input error, file not replaced\n\a";
// The reason line of a start refused by a failing call other than a write.
const std::string kIoError = "[Input/output error]\n";

// The input's access control list (the user nobody may read, the owning
// group not) and a user attribute, where the file system keeps them: the
// finish's calls that pass them on are swept too.
const std::string ACCESS_LIST = orvi_test::posix_acl({{orvi_test::AclTag::owner, 6},
                                                      {orvi_test::AclTag::user, 4, 65534},
                                                      {orvi_test::AclTag::owning_group, 0},
                                                      {orvi_test::AclTag::mask, 4},
                                                      {orvi_test::AclTag::other, 0}});
const std::string ORIGIN = "letters";

// True when the transcript ends with `message` and a reason that one of the
// failures made here can give: the system's words for EIO or ENOSPC (a
// failed write), alone or as the cause of a backup that could not be made,
// or one of the editor's own.
bool ends_with_refusal(const std::string& transcript, const std::string& message) {
  const std::size_t at = transcript.rfind(message);
  if (at == std::string::npos) return false;
  const std::string reason = transcript.substr(at + message.size());
  for (const char* cause : {"Input/output error", "No space left on device"}) {
    for (const std::string prefix : {"", "No backup could be made: "}) {
      if (reason == "[" + prefix + cause + "]\n") return true;
    }
  }
  for (const char* own : {"No backup could be made", "The output's name was taken over",
                          "Changed by another program"}) {
    if (reason == "[" + std::string(own) + "]\n") return true;
  }
  return false;
}

struct Sweep {
  const char* name;
  bool equals_form;   // out.txt=notes.txt rather than notes.txt
  bool refuse_links;  // the backup has to be made by copying
  Failing failing;
  bool new_output = false;    // in the "=" form, out.txt does not exist before
  bool stale_output = false;  // in the plain form, an old notes.tmp is there
};

void PrintTo(const Sweep& sweep, std::ostream* os) { *os << sweep.name; }

class FaultInjection : public testing::TestWithParam<Sweep> {
 public:
  struct Run {
    int status = -1;
    std::string transcript;
    std::vector<std::string> calls;
    bool failure_met = false;
    bool with_attributes = false;  // the input had ACCESS_LIST and ORIGIN
  };

  Run run_edit(const orvi_test::TempDir& dir, long fail_at) {
    const Sweep& sweep = GetParam();
    write_file(dir.file("notes.txt"), OLD);
    write_file(dir.file("notes.bak"), PRIOR_BACKUP);
    Run run;
    run.with_attributes =
        orvi_test::set_attribute(dir.file("notes.txt"), "system.posix_acl_access", ACCESS_LIST) &&
        orvi_test::set_attribute(dir.file("notes.txt"), "user.origin", ORIGIN);
    if (sweep.equals_form && !sweep.new_output) write_file(dir.file("out.txt"), STALE_OUTPUT);
    if (sweep.stale_output) write_file(dir.file("notes.tmp"), STALE_OUTPUT);
    FaultFileSystem fs;
    fs.refuse_links(sweep.refuse_links);
    fs.fail_at(fail_at, sweep.failing);
    const std::string argument = sweep.equals_form ? "out.txt=notes.txt" : "notes.txt";
    run.status = orvi_test::run_program({"orvi", argument}, KEYS, dir.path(), &run.transcript, &fs);
    run.calls = fs.calls();
    run.failure_met = fs.failure_met();
    return run;
  }
};

// What the plain form may leave after a run with one failing call (or
// failing calls from one on). Nothing is replaced without a backup: the
// edited file is new only with the old one under the backup name. A
// failure in the calls that make the backup may leave the old backup, the
// new one or none (and, when every call fails from then on, a part of a
// copy that could not be removed), but then the file is not replaced. An
// old output is never lost: it is still there, or set aside.
void check_plain_form(const orvi_test::TempDir& dir, const FaultInjection::Run& run,
                      bool in_backup_calls, const Sweep& sweep) {
  const Failing failing = sweep.failing;
  const std::string tmp = read_file(dir.file("notes.tmp"));
  if (sweep.stale_output) {
    EXPECT_TRUE(tmp == STALE_OUTPUT || read_file(dir.file("notes.tmp.1")) == STALE_OUTPUT);
  }
  const std::string input = read_file(dir.file("notes.txt"));
  const std::string backup = read_file(dir.file("notes.bak"));
  const bool has_backup = file_exists(dir.file("notes.bak"));
  ASSERT_TRUE(input == OLD || input == NEW) << "the file is neither old nor new";
  switch (run.status) {
    case 0:
      EXPECT_EQ(input, NEW);
      EXPECT_FALSE(file_exists(dir.file("notes.tmp")));
      EXPECT_EQ(backup, OLD);
      EXPECT_EQ(run.transcript.find("not replaced"), std::string::npos);
      if (run.with_attributes) {
        for (const char* name : {"notes.txt", "notes.bak"}) {
          EXPECT_EQ(orvi_test::attribute_or_none(dir.file(name), "system.posix_acl_access"),
                    ACCESS_LIST)
              << name;
          EXPECT_EQ(orvi_test::attribute_or_none(dir.file(name), "user.origin"), ORIGIN) << name;
        }
      }
      break;
    case 255: {
      EXPECT_EQ(input, OLD);
      // The output is kept for salvage: under its own name, or under the
      // name that the transcript tells.
      const std::string kept = "[Output kept as '";
      const std::size_t at = run.transcript.find(kept);
      if (at == std::string::npos) {
        EXPECT_TRUE(file_exists(dir.file("notes.tmp"))) << "the output is kept for salvage";
      } else {
        const std::size_t from = at + kept.size();
        const std::string aside =
            run.transcript.substr(from, run.transcript.find('\'', from) - from);
        EXPECT_EQ(read_file(dir.file(aside)), NEW) << aside;
      }
      const bool partial = failing == Failing::from_then_on && starts_with(OLD, backup);
      if (in_backup_calls) {
        EXPECT_TRUE(!has_backup || backup == OLD || backup == PRIOR_BACKUP || partial);
      } else {
        EXPECT_EQ(backup, PRIOR_BACKUP) << "the old backup is untouched";
      }
      EXPECT_TRUE(ends_with_refusal(run.transcript, OUT_NOT_REPLACED) ||
                  ends_with_refusal(run.transcript, INP_NOT_REPLACED))
          << run.transcript;
      break;
    }
    case 1:
      EXPECT_EQ(input, OLD);
      EXPECT_EQ(backup, PRIOR_BACKUP);
      if (sweep.stale_output && tmp == STALE_OUTPUT) {
        // Refused before the old output was set aside.
      } else if (failing == Failing::once) {
        EXPECT_FALSE(file_exists(dir.file("notes.tmp"))) << "a refused start leaves no output";
      } else {
        EXPECT_EQ(tmp, "") << "once every call fails, not even the output just made can go";
      }
      // The reason is the failure met, not one that followed from it.
      EXPECT_TRUE(ends_with(run.transcript, "?FNF, File not found 'NOTES.TXT'\n\a" + kIoError) ||
                  ends_with(run.transcript, "?FNC, File not created 'NOTES.TMP'\n\a" + kIoError))
          << run.transcript;
      break;
    default:
      ADD_FAILURE() << "exit status " << run.status;
  }
}

void check_equals_form(const orvi_test::TempDir& dir, const FaultInjection::Run& run,
                       const Sweep& sweep) {
  EXPECT_EQ(read_file(dir.file("notes.txt")), OLD) << "the input is never written";
  EXPECT_EQ(read_file(dir.file("notes.bak")), PRIOR_BACKUP);
  const std::string output = read_file(dir.file("out.txt"));
  switch (run.status) {
    case 0:
      EXPECT_EQ(output, NEW);
      EXPECT_EQ(run.transcript.find("not replaced"), std::string::npos);
      break;
    case 255:
      EXPECT_TRUE(ends_with_refusal(run.transcript, OUT_NOT_REPLACED) ||
                  ends_with_refusal(run.transcript, INP_NOT_REPLACED))
          << run.transcript;
      break;
    case 1:
      if (!sweep.new_output) {
        EXPECT_EQ(output, STALE_OUTPUT) << "nothing was truncated";
      } else if (sweep.failing == Failing::once) {
        EXPECT_FALSE(file_exists(dir.file("out.txt"))) << "a refused start leaves no file";
      } else {
        // Once every call fails, not even the empty output just made can go.
        EXPECT_EQ(output, "");
      }
      // The reason is the failure met, not one that followed from it.
      EXPECT_TRUE(ends_with(run.transcript, "?FNF, File not found 'NOTES.TXT'\n\a" + kIoError) ||
                  ends_with(run.transcript, "?FNC, File not created 'OUT.TXT'\n\a" + kIoError))
          << run.transcript;
      break;
    default:
      ADD_FAILURE() << "exit status " << run.status;
  }
}

TEST_P(FaultInjection, EveryFailingCallLeavesTheOldOrTheNewFileAndTellsTheTruth) {
  const Sweep& sweep = GetParam();

  // The run without failures: the edit as it should be, and its calls.
  orvi_test::TempDir clean_dir;
  const Run clean = run_edit(clean_dir, 0);
  ASSERT_EQ(clean.status, 0) << clean.transcript;
  const std::string result = sweep.equals_form ? "out.txt" : "notes.txt";
  ASSERT_EQ(read_file(clean_dir.file(result)), NEW);
  if (!sweep.equals_form) {
    ASSERT_EQ(read_file(clean_dir.file("notes.bak")), OLD);
  }
  ASSERT_EQ(std::count(clean.calls.begin(), clean.calls.end(), "rename_at notes.tmp notes.txt"),
            sweep.equals_form ? 0 : 1);

  // The finish closes the output right after its sync (other descriptors
  // of its name, such as the one that tests an old output, close
  // elsewhere). The calls that make the backup follow, from the first look
  // at the names up to the final rename, whose failure leaves the backup
  // made.
  const std::string output = sweep.equals_form ? "out.txt" : "notes.tmp";
  long output_close_call = 0;
  long rename_call = 0;
  for (std::size_t i = 1; i < clean.calls.size(); ++i) {
    const std::string& c = clean.calls[i];
    if (output_close_call == 0 && c == "close " + output &&
        clean.calls[i - 1] == "sync " + output) {
      output_close_call = static_cast<long>(i) + 1;
    }
    if (c == "rename_at notes.tmp notes.txt") rename_call = static_cast<long>(i) + 1;
  }
  ASSERT_GT(output_close_call, 0);
  const long first_backup_call = sweep.equals_form ? 0 : output_close_call + 1;
  if (!sweep.equals_form) {
    ASSERT_GT(first_backup_call, 0);
    ASSERT_GT(rename_call, first_backup_call);
  }

  long n = 1;
  for (;; ++n) {
    ASSERT_LT(n, 10000) << "the edit never got past its failures";
    orvi_test::TempDir dir;
    const Run run = run_edit(dir, n);
    if (!run.failure_met) break;
    SCOPED_TRACE("call " + std::to_string(n) + " failed: " + run.calls[n - 1] +
                 "\ntranscript: " + run.transcript);
    const bool in_backup_calls = n >= first_backup_call && n <= rename_call;
    // A failed write, sync or close of the output, or a failed read of the
    // input during the edit, never lets the output replace anything.
    const std::string& failed = clean.calls[n - 1];
    const bool finish_started = first_backup_call > 0 && n >= first_backup_call;
    if (failed == "write " + output || failed == "sync " + output || n == output_close_call) {
      EXPECT_EQ(run.status, 255);
      EXPECT_TRUE(ends_with_refusal(run.transcript, OUT_NOT_REPLACED));
    } else if (failed == "read notes.txt" && !finish_started) {
      EXPECT_EQ(run.status, 255);
      EXPECT_NE(run.transcript.find("?INP, Input error\n\a"), std::string::npos);
      EXPECT_TRUE(ends_with_refusal(run.transcript, INP_NOT_REPLACED) ||
                  (sweep.failing == Failing::from_then_on &&
                   ends_with_refusal(run.transcript, OUT_NOT_REPLACED)));
    }
    if (sweep.equals_form) {
      check_equals_form(dir, run, sweep);
    } else {
      check_plain_form(dir, run, in_backup_calls, sweep);
    }
    if (HasFatalFailure()) return;
  }
  // Every call of the clean run was made to fail once.
  EXPECT_EQ(n, static_cast<long>(clean.calls.size()) + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, FaultInjection,
    testing::Values(
        Sweep{"PlainOnce", false, false, Failing::once},
        Sweep{"PlainFromThenOn", false, false, Failing::from_then_on},
        Sweep{"PlainCopiedBackupOnce", false, true, Failing::once},
        Sweep{"PlainCopiedBackupFromThenOn", false, true, Failing::from_then_on},
        Sweep{"PlainStaleOutputOnce", false, false, Failing::once, false, true},
        Sweep{"PlainStaleOutputFromThenOn", false, false, Failing::from_then_on, false, true},
        Sweep{"EqualsFormOnce", true, false, Failing::once},
        Sweep{"EqualsFormFromThenOn", true, false, Failing::from_then_on},
        Sweep{"EqualsFormNewOutputOnce", true, false, Failing::once, true},
        Sweep{"EqualsFormNewOutputFromThenOn", true, false, Failing::from_then_on, true}),
    orvi_test::CaseName());

}  // namespace
