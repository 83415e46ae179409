#include "files/finish.h"

#include <cerrno>

#include "core/messages.h"
#include "files/file_attributes.h"
#include "files/file_names.h"

namespace orvi {

namespace {

constexpr mode_t PERMISSION_BITS = 0777;

// Copies all of `from` (read from its start, whatever its position) into
// a new entry `to` of `dir` and syncs it, with `from`'s access control list
// and attributes when `with_attributes`; on any failure nothing is left
// under `to`. Returns false when `to` cannot be created or filled.
bool copy_into_new(FileSystem& fs, int from, int dir, const std::string& to, mode_t mode,
                   bool with_attributes) {
  const int fd = fs.create_new_at(dir, to, 0600);
  if (fd < 0) return false;
  static unsigned char block[64 * 1024];
  bool ok = true;
  for (long offset = 0;;) {
    const long n = fs.read_at(from, block, sizeof block, offset);
    if (n == 0) break;
    if (n < 0 || !write_all(fs, fd, block, static_cast<unsigned long>(n))) {
      ok = false;
      break;
    }
    offset += n;
  }
  if (ok && with_attributes) ok = copy_attributes(fs, from, fd) == 0;
  ok = ok && fs.set_mode(fd, mode) == 0;
  ok = fs.sync(fd) == 0 && ok;
  ok = fs.close(fd) == 0 && ok;
  if (!ok) fs.remove_at(dir, to);
  return ok;
}

// The output's name no longer is the file written: it is left alone, and
// what was written is copied to the first free NAME.1, NAME.2, ...
int keep_output_aside(const Edit& edit, Console& console) {
  for (unsigned long n = 1;; ++n) {
    const std::string aside = edit.output_entry + "." + std::to_string(n);
    if (copy_into_new(edit.fs, edit.output_held, edit.directory, aside, 0600, false)) {
      const std::string line = quote(OUTPUT_KEPT, directory_of(edit.output_path) + aside);
      console.print(line.data(), line.size());
      break;
    }
    if (errno != EEXIST) break;
  }
  console.print(OUTPUT_ERROR_NOT_REPLACED);
  return EXIT_NOT_REPLACED;
}

enum class Backup { made, not_needed, impossible, output_moved };

// Deletes the old backup `name` (examined as `st`, not followed). A
// directory is never removed. A regular file is deleted only under an
// exclusive lock, so never while another running edit reads it as its
// input; one that cannot be opened to be tested stays. It is opened for
// writing where it may be, as server-kept locks (NFS) give an exclusive
// lock only through such a descriptor; it is never written.
Backup delete_old_backup(const Edit& edit, const std::string& name, const FileStatus& st) {
  FileSystem& fs = edit.fs;
  const int dir = edit.directory;
  if (st.is_directory()) return Backup::impossible;
  if (!st.is_regular()) {
    if (!output_name_is_ours(edit)) return Backup::output_moved;
    return fs.remove_at(dir, name) == 0 || errno == ENOENT ? Backup::made : Backup::impossible;
  }
  int probe = fs.open_read_write_at(dir, name);
  if (probe < 0) probe = fs.open_read_at(dir, name, Links::no_follow);
  if (probe < 0) return Backup::impossible;
  FileStatus opened;
  Backup result = Backup::impossible;
  if (take_lock(fs, probe, LockKind::exclusive) && fs.fd_status(probe, &opened) == 0 &&
      opened.same_file(st) && names_file(fs, dir, name, opened, Links::no_follow)) {
    if (!output_name_is_ours(edit)) {
      result = Backup::output_moved;
    } else if (fs.remove_at(dir, name) == 0) {
      result = Backup::made;
    }
  }
  fs.close(probe);
  return result;
}

// The old contents stay reachable under the backup name: the old backup is
// deleted and the input as opened gets the backup name as a second name
// (or, where links are refused, a synced copy read from its descriptor).
// When the backup name is the input's own name (editing notes.bak, or
// NOTES.bak whose backup matches it ignoring case), or the old backup is
// the input as opened, no backup is needed. The old backup is looked at
// as a directory entry: a symbolic link there is an old backup like any
// other, and goes.
Backup keep_backup(const Edit& edit) {
  FileSystem& fs = edit.fs;
  const std::string backup = sibling_name(edit.input_entry, "BAK");
  if (backup == edit.input_entry) return Backup::not_needed;
  const int dir = edit.directory;
  FileStatus st;
  std::string old_backup;
  if (fs.status_at(dir, backup, &st, Links::no_follow) == 0) {
    old_backup = backup;
  } else if (errno == ENOENT) {
    old_backup = find_ignoring_case_at(fs, dir, backup);
    if (!old_backup.empty() && fs.status_at(dir, old_backup, &st, Links::no_follow) != 0) {
      return Backup::impossible;
    }
  } else {
    return Backup::impossible;
  }
  if (!old_backup.empty()) {
    if (st.same_file(edit.input_status)) return Backup::not_needed;
    const Backup deleted = delete_old_backup(edit, old_backup, st);
    if (deleted != Backup::made) return deleted;
  }
  if (fs.link_at(dir, edit.input_entry, backup) == 0) {
    if (names_file(fs, dir, backup, edit.input_status, Links::no_follow)) return Backup::made;
    // The input's name was given to another file since the start: the
    // link made is not the input, and goes.
    if (fs.remove_at(dir, backup) != 0) return Backup::impossible;
  } else if (errno == EEXIST) {
    return Backup::impossible;
  }
  const bool copied =
      copy_into_new(fs, edit.input.fd, dir, backup, edit.input_status.mode & PERMISSION_BITS, true);
  return copied ? Backup::made : Backup::impossible;
}

// The output gets the input's owner and group where the system allows it,
// or at least its group.
void keep_owner(FileSystem& fs, int fd, const FileStatus& input) {
  if (fs.set_owner(fd, input.owner, input.group) == 0) return;
  fs.set_owner(fd, static_cast<uid_t>(-1), input.group);
}

// A pipe, FIFO, socket or character device cannot be synced (EINVAL, or
// EROFS): no loss. Every failure to sync a regular file is one.
bool sync_failed(FileSystem& fs, int fd, bool regular) {
  if (fs.sync(fd) == 0) return false;
  return regular || (errno != EINVAL && errno != EROFS);
}

}  // namespace

int finish_edit(Edit& edit, Console& console) {
  FileSystem& fs = edit.fs;
  OutputFile& out = edit.output;
  out.flush(fs);
  bool attributes_kept = true;
  if (!edit.output_given()) {
    keep_owner(fs, out.fd, edit.input_status);
    // Without the input's access control list the permission bits would
    // widen access: the output then stays owner-only (a list given to it
    // before the failure is masked) and replaces nothing.
    const int error = copy_attributes(fs, edit.input.fd, out.fd);
    attributes_kept = error == 0;
    fs.set_mode(out.fd, attributes_kept ? edit.input_status.mode & PERMISSION_BITS : 0600);
    if (!attributes_kept) edit.reason.keep_error(error);
  }
  if (sync_failed(fs, out.fd, edit.output_status.is_regular())) out.failed = true;
  // The lock stays with edit.output_held.
  if (fs.close(out.fd) != 0) out.failed = true;
  out.fd = -1;

  if (out.failed) {
    console.print(OUTPUT_ERROR_NOT_REPLACED);
    return EXIT_NOT_REPLACED;
  }
  if (!attributes_kept) {
    console.print(OUTPUT_ERROR_NOT_REPLACED);
    console.print(edit.reason.line());
    return EXIT_NOT_REPLACED;
  }
  if (edit.input.read_failed) {
    console.print(INPUT_ERROR_NOT_REPLACED);
    return EXIT_NOT_REPLACED;
  }
  if (edit.output_given()) return EXIT_DONE;

  // Each step below acts on names, so each is taken only while the output's
  // name still is the file written.
  if (!output_name_is_ours(edit)) return keep_output_aside(edit, console);
  switch (keep_backup(edit)) {
    case Backup::made:
    case Backup::not_needed:
      break;
    case Backup::impossible:
      console.print(OUTPUT_ERROR_NOT_REPLACED);
      return EXIT_NOT_REPLACED;
    case Backup::output_moved:
      return keep_output_aside(edit, console);
  }
  if (!output_name_is_ours(edit)) return keep_output_aside(edit, console);
  if (fs.rename_at(edit.directory, edit.output_entry, edit.input_entry) != 0) {
    return EXIT_NOT_REPLACED;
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
