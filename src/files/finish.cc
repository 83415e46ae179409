#include "files/finish.h"

#include <cerrno>

#include "core/messages.h"
#include "files/file_attributes.h"
#include "files/file_names.h"

namespace orvi {

namespace {

constexpr mode_t PERMISSION_BITS = 0777;
constexpr mode_t OWNER_ONLY = 0600;
// A start that is being refused holds a lock on an old backup for an
// instant: so long is a held one tested again before it counts as held.
constexpr int HELD_BACKUP_WAIT_MS = 1000;
// What input_check finds when the input was changed by another program.
constexpr int INPUT_CHANGED = -1;

// Copies all of `from` (read from its start, whatever its position) into
// a new entry `to` of `dir` and syncs it, with `from`'s access control list
// and attributes when `with_attributes`; on any failure nothing is left
// under `to`. Returns 0, or the error of the first failure (EEXIST when
// `to` exists).
int copy_into_new(FileSystem& fs, int from, int dir, const std::string& to, mode_t mode,
                  bool with_attributes) {
  const int fd = fs.create_new_at(dir, to, OWNER_ONLY);
  if (fd < 0) return errno;
  int error = 0;
  const auto check = [&error](bool ok) {
    if (!ok && error == 0) error = errno != 0 ? errno : EIO;
  };
  static unsigned char block[64 * 1024];
  for (long offset = 0;;) {
    errno = 0;
    const long n = fs.read_at(from, block, sizeof block, offset);
    if (n == 0) break;
    const bool ok = n > 0 && write_all(fs, fd, block, static_cast<unsigned long>(n));
    check(ok);
    if (!ok) break;
    offset += n;
  }
  if (error == 0 && with_attributes) error = copy_attributes(fs, from, fd);
  check(error == 0 && fs.set_mode(fd, mode) == 0);
  check(fs.sync(fd) == 0);
  check(fs.close(fd) == 0);
  if (error != 0) fs.remove_at(dir, to);
  return error;
}

// Nothing is replaced: the message, then the reason. An output left for
// salvage is its owner's only again, so that nobody else changes the text
// meanwhile.
int not_replaced(Edit& edit, Console& console, const char* message) {
  if (!edit.output_given()) edit.fs.set_mode(edit.output_held, OWNER_ONLY);
  console.print(message);
  console.print(edit.reason.line());
  return EXIT_NOT_REPLACED;
}

// As above, with the system's description of `error` as the reason.
int not_replaced(Edit& edit, Console& console, const char* message, int error) {
  edit.reason.keep_error(error);
  return not_replaced(edit, console, message);
}

// Puts the output under the first free NAME.1, NAME.2, ... and tells
// where. While the output's name is still the file written, it is renamed
// there; else what was written is copied there. Returns 0, or the error
// that stopped it: the output then stays where it is.
int keep_output_aside(Edit& edit, Console& console) {
  FileSystem& fs = edit.fs;
  const int dir = edit.directory;
  const std::string& name = edit.output_entry;
  fs.set_mode(edit.output_held, OWNER_ONLY);
  std::string aside;
  int error = EEXIST;
  if (output_name_is_ours(edit)) {
    error = rename_to_free_name(fs, dir, name, name, 1, &aside);
    // Another file may have taken the output's name between the look and
    // the rename: it gets its name back, and the output is copied.
    if (error == 0 && !names_file(fs, dir, aside, edit.output_status, Links::no_follow)) {
      fs.rename_new_at(dir, aside, name);
      error = EEXIST;
    }
  }
  if (error == EEXIST) {
    const auto copy = [&fs, &edit, dir](const std::string& to) {
      return copy_into_new(fs, edit.output_held, dir, to, OWNER_ONLY, false);
    };
    error = first_free_name(name, 1, copy, &aside);
  }
  if (error == 0) console.print(quote(OUTPUT_KEPT, directory_of(edit.output_path) + aside));
  return error;
}

// The output's name no longer is the file written: that name is left
// alone, and what was written is copied aside.
int output_name_taken_over(Edit& edit, Console& console) {
  keep_output_aside(edit, console);
  edit.reason.keep(OUTPUT_NAME_TAKEN_OVER);
  return not_replaced(edit, console, OUTPUT_ERROR_NOT_REPLACED);
}

// 0 while the input's name, followed as at the open, leads to the input,
// and the input's size, modification time and change time, as the file is
// kept, are those of `expected`; INPUT_CHANGED when not; the error when
// the input's status cannot be read.
int input_check(const Edit& edit, const FileStatus& expected) {
  FileStatus now;
  if (edit.fs.status_at(edit.directory, edit.input_entry, &now, Links::follow) != 0) {
    return errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? INPUT_CHANGED : errno;
  }
  if (!now.same_file(edit.input_status)) return INPUT_CHANGED;
  if (edit.fs.fd_status_synced(edit.input.fd, &now) != 0) return errno;
  return now.unchanged_since(expected) ? 0 : INPUT_CHANGED;
}

// Another program rewrote the input, or put another file under its name,
// during the edit: its work is left as it is, and the output is set aside.
// When the check itself failed, the output stays where it is.
int input_changed(Edit& edit, Console& console, int check) {
  if (check == INPUT_CHANGED) {
    const int error = keep_output_aside(edit, console);
    if (error != 0) edit.reason.keep_error(error);
    edit.reason.keep(CHANGED_BY_ANOTHER_PROGRAM);
  } else {
    edit.reason.keep_error(check);
  }
  return not_replaced(edit, console, OUTPUT_ERROR_NOT_REPLACED);
}

// How the making of the backup went.
enum class Backup { made, not_needed, impossible, output_moved, input_changed };

Backup no_backup(Edit& edit, const std::string& cause) {
  edit.reason.keep(no_backup_reason(cause));
  return Backup::impossible;
}
Backup no_backup(Edit& edit, int error) { return no_backup(edit, system_reason(error)); }

// The first check of the input, where the old backup would be deleted.
Backup check_before_deleting(Edit& edit, int* check) {
  *check = input_check(edit, edit.input_status);
  if (*check != 0) return Backup::input_changed;
  if (!output_name_is_ours(edit)) return Backup::output_moved;
  return Backup::made;
}

// No backup is needed: the input and the output are checked all the same,
// as where the old backup would be deleted.
Backup none_needed(Edit& edit, int* check) {
  const Backup checked = check_before_deleting(edit, check);
  return checked == Backup::made ? Backup::not_needed : checked;
}

// Deletes the old backup entry `name`, once the input and the output are
// checked.
Backup remove_old_backup(Edit& edit, const std::string& name, int* check) {
  const Backup checked = check_before_deleting(edit, check);
  if (checked != Backup::made) return checked;
  if (edit.fs.remove_at(edit.directory, name) == 0 || errno == ENOENT) return Backup::made;
  return no_backup(edit, errno);
}

// Deletes the old backup `name` (examined as `st`, not followed). A
// directory is never removed. A regular file is deleted only under an
// exclusive lock, so never while another running edit reads it as its
// input; one that cannot be opened to be tested stays. It is opened for
// writing where it may be, as server-kept locks (NFS) give an exclusive
// lock only through such a descriptor; it is never written.
Backup delete_old_backup(Edit& edit, const std::string& name, const FileStatus& st, int* check) {
  FileSystem& fs = edit.fs;
  const int dir = edit.directory;
  if (st.is_directory()) return no_backup(edit, EISDIR);
  if (!st.is_regular()) return remove_old_backup(edit, name, check);
  int probe = fs.open_read_write_at(dir, name);
  if (probe < 0) probe = fs.open_read_at(dir, name, Links::no_follow);
  if (probe < 0) return no_backup(edit, errno);
  FileStatus opened;
  Backup result;
  if (!take_lock(fs, probe, LockKind::exclusive, HELD_BACKUP_WAIT_MS)) {
    result =
        errno == EWOULDBLOCK ? no_backup(edit, IN_USE_BY_ANOTHER_EDIT) : no_backup(edit, errno);
  } else if (fs.fd_status(probe, &opened) != 0) {
    result = no_backup(edit, errno);
  } else if (!opened.same_file(st) || !names_file(fs, dir, name, opened, Links::no_follow)) {
    // Another file took the backup name while it was tested.
    result = no_backup(edit, std::string());
  } else {
    result = remove_old_backup(edit, name, check);
  }
  fs.close(probe);
  return result;
}

// Reads the input's status again once its backup is made, for the check
// before the rename: the link changes its change time. Its size and
// modification time are still those it had when opened, unless another
// program wrote to it meanwhile (maybe while it was copied).
Backup read_again(Edit& edit, FileStatus* after, int* check) {
  if (edit.fs.fd_status_synced(edit.input.fd, after) != 0) {
    *check = errno;
    return Backup::input_changed;
  }
  const FileStatus& opened = edit.input_status;
  if (after->size == opened.size && after->modified == opened.modified) return Backup::made;
  *check = INPUT_CHANGED;
  return Backup::input_changed;
}

// The old contents stay reachable under the backup name: the old backup is
// deleted and the input as opened gets the backup name as a second name
// (or, where links are refused, a synced copy read from its descriptor).
// The old backup is the entry of exactly that name: one whose name differs
// only in the case of its letters may be another file's only backup. When
// the backup name is the input's own, or the old backup is the input as
// opened, no backup is needed. The old backup is looked at as a directory
// entry: a symbolic link there is an old backup like any other, and goes.
// Right before anything is deleted, the input is checked against its state
// at the open (*check tells what the check found); *after gets its status
// once the backup is made.
Backup keep_backup(Edit& edit, int* check, FileStatus* after) {
  FileSystem& fs = edit.fs;
  const int dir = edit.directory;
  *after = edit.input_status;
  const std::string backup = sibling_name(edit.input_entry, "BAK");
  if (backup == edit.input_entry) return none_needed(edit, check);
  FileStatus st;
  Backup deleted;
  if (fs.status_at(dir, backup, &st, Links::no_follow) == 0) {
    if (st.same_file(edit.input_status)) return none_needed(edit, check);
    deleted = delete_old_backup(edit, backup, st, check);
  } else if (errno == ENOENT) {
    deleted = check_before_deleting(edit, check);
  } else {
    return no_backup(edit, errno);
  }
  if (deleted != Backup::made) return deleted;

  if (fs.link_at(dir, edit.input_entry, backup) == 0) {
    if (names_file(fs, dir, backup, edit.input_status, Links::no_follow)) {
      return read_again(edit, after, check);
    }
    // The input's name was given to another file since the check: the
    // link made is not the input, and goes.
    if (fs.remove_at(dir, backup) != 0) return no_backup(edit, errno);
  } else if (errno == EEXIST) {
    return no_backup(edit, EEXIST);
  }
  const int error =
      copy_into_new(fs, edit.input.fd, dir, backup, edit.input_status.mode & PERMISSION_BITS, true);
  if (error != 0) return no_backup(edit, error);
  return read_again(edit, after, check);
}

// The output gets the input's owner and group where the system allows it,
// or at least its group.
void keep_owner(FileSystem& fs, int fd, const FileStatus& input) {
  if (fs.set_owner(fd, input.owner, input.group) == 0) return;
  fs.set_owner(fd, static_cast<uid_t>(-1), input.group);
}

}  // namespace

int finish_edit(Edit& edit, Console& console) {
  FileSystem& fs = edit.fs;
  OutputFile& out = edit.output;
  out.flush(fs);
  int attributes_error = 0;
  if (!edit.output_given()) {
    keep_owner(fs, out.fd, edit.input_status);
    // Without the input's access control list the permission bits would
    // widen access: the output then stays owner-only (a list given to it
    // before the failure is masked) and replaces nothing.
    attributes_error = copy_attributes(fs, edit.input.fd, out.fd);
    fs.set_mode(out.fd,
                attributes_error == 0 ? edit.input_status.mode & PERMISSION_BITS : OWNER_ONLY);
  }
  if (sync_failed(fs, out.fd, edit.output_status.is_regular())) out.fail(errno);
  // The lock stays with edit.output_held.
  if (fs.close(out.fd) != 0) out.fail(errno);
  out.fd = -1;

  if (out.failed) return not_replaced(edit, console, OUTPUT_ERROR_NOT_REPLACED, out.error);
  if (attributes_error != 0) {
    return not_replaced(edit, console, OUTPUT_ERROR_NOT_REPLACED, attributes_error);
  }
  if (edit.input.read_failed) {
    return not_replaced(edit, console, INPUT_ERROR_NOT_REPLACED, edit.input.read_error);
  }
  if (edit.output_given()) return EXIT_DONE;

  // Each step below acts on names, so each is taken only while the output's
  // name still is the file written, and the input's name still the input
  // as opened and as the editor left it.
  int check = 0;
  FileStatus after_backup;
  switch (keep_backup(edit, &check, &after_backup)) {
    case Backup::made:
    case Backup::not_needed:
      break;
    case Backup::impossible:
      return not_replaced(edit, console, OUTPUT_ERROR_NOT_REPLACED);
    case Backup::output_moved:
      return output_name_taken_over(edit, console);
    case Backup::input_changed:
      return input_changed(edit, console, check);
  }
  if (!output_name_is_ours(edit)) return output_name_taken_over(edit, console);
  check = input_check(edit, after_backup);
  if (check != 0) return input_changed(edit, console, check);
  if (fs.rename_at(edit.directory, edit.output_entry, edit.input_entry) != 0) {
    return not_replaced(edit, console, OUTPUT_ERROR_NOT_REPLACED, errno);
  }
  fs.sync_directory_at(edit.directory);
  return EXIT_DONE;
}

void abandon_edit(Edit& edit) {
  if (edit.output.fd >= 0) edit.fs.close(edit.output.fd);
  edit.output.fd = -1;
  if (output_name_is_ours(edit)) edit.fs.remove_at(edit.directory, edit.output_entry);
}

}  // namespace orvi
