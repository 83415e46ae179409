#include "files/edit.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/messages.h"

namespace orvi {

namespace {

// True when the entry, looked up as `links` tells, is still `file`; else
// keeps why not: the system's reason when it cannot be looked up, and when
// it is gone or another file, that another edit changed it meanwhile.
bool still_names(FileSystem& fs, int dir, const std::string& name, const FileStatus& file,
                 Links links, Reason& reason) {
  FileStatus st;
  if (fs.status_at(dir, name, &st, links) == 0) {
    if (st.same_file(file)) return true;
  } else if (errno != ENOENT) {
    reason.keep_error(errno);
    return false;
  }
  reason.keep(IN_USE_BY_ANOTHER_EDIT);
  return false;
}

// Keeps why a lock was not had: another edit holds one in the way, or
// the system's own reason.
void keep_lock_refusal(Reason& reason) {
  if (errno == EWOULDBLOCK || errno == EAGAIN) {
    reason.keep(IN_USE_BY_ANOTHER_EDIT);
  } else {
    reason.keep_error(errno);
  }
}

// True when the entry, followed, is the input file itself, and also when
// that cannot be told: the name is then left alone, and the reason kept.
bool may_lead_to_input(Edit& edit, const std::string& entry) {
  FileStatus st;
  if (edit.fs.status_at(edit.directory, entry, &st, Links::follow) != 0) {
    if (errno == ENOENT || errno == ELOOP) return false;
    edit.reason.keep_error(errno);
    return true;
  }
  if (st.same_file(edit.input_status)) edit.reason.keep(OUTPUT_IS_THE_INPUT);
  return st.same_file(edit.input_status);
}

// Takes the descriptor as the edit's output once it is locked and its name
// (as `links` looks it up) is still the file opened.
bool adopt_output(Edit& edit, int fd, Links links) {
  FileSystem& fs = edit.fs;
  if (fs.fd_status(fd, &edit.output_status) != 0) {
    edit.reason.keep_error(errno);
    return false;
  }
  if (edit.output_status.is_regular()) {
    if (!take_lock(fs, fd, LockKind::exclusive)) {
      keep_lock_refusal(edit.reason);
      return false;
    }
    // Another edit starting at the same moment may have put its own file
    // there.
    if (!still_names(fs, edit.directory, edit.output_entry, edit.output_status, links,
                     edit.reason)) {
      return false;
    }
  }
  edit.output_held = fs.duplicate(fd);
  if (edit.output_held < 0) edit.reason.keep_error(errno);
  return edit.output_held >= 0;
}

// Renames the entry to the first free NAME.1, NAME.2, ...; true when what
// went aside is `file`. Another edit starting at the same moment may have
// put its new output under the name between the last check and the rename:
// that one gets its name back.
bool set_aside(FileSystem& fs, int dir, const std::string& name, const FileStatus& file,
               std::string* aside, Reason& reason) {
  const int error = rename_to_free_name(fs, dir, name, name, 1, aside);
  if (error != 0) {
    reason.keep_error(error);
    return false;
  }
  if (still_names(fs, dir, *aside, file, Links::no_follow, reason)) return true;
  fs.rename_new_at(dir, *aside, name);
  return false;
}

// Frees the .tmp name for the new output. A name that is the input itself,
// through any spelling or link, or where that cannot be told, is left
// alone (false). So is an old output that a running edit holds. A stale
// one may be the only copy of an edit whose finish failed or that was
// killed: while its lock is held it is renamed aside to the first free
// NAME.1, NAME.2, ... A directory is never removed; a link, FIFO or other
// node is.
bool clear_old_output(Edit& edit, Console& console) {
  FileSystem& fs = edit.fs;
  Reason& reason = edit.reason;
  const int dir = edit.directory;
  const std::string& name = edit.output_entry;
  if (name == edit.input_entry) {
    reason.keep(OUTPUT_IS_THE_INPUT);
    return false;
  }
  FileStatus st;
  if (fs.status_at(dir, name, &st, Links::no_follow) != 0) {
    if (errno == ENOENT) return true;
    reason.keep_error(errno);
    return false;
  }
  if (st.is_directory()) {
    reason.keep_error(EISDIR);
    return false;
  }
  if (st.same_file(edit.input_status)) {
    reason.keep(OUTPUT_IS_THE_INPUT);
    return false;
  }
  if (!st.is_regular()) {
    if (may_lead_to_input(edit, name)) return false;
    if (fs.remove_at(dir, name) == 0 || errno == ENOENT) return true;
    reason.keep_error(errno);
    return false;
  }

  const int probe = fs.open_read_at(dir, name, Links::no_follow);
  if (probe < 0) {  // cannot be tested: counts as held
    reason.keep_error(errno);
    return false;
  }
  FileStatus opened;
  bool kept = false;
  if (fs.fd_status(probe, &opened) != 0) {
    reason.keep_error(errno);
  } else if (!opened.same_file(st)) {
    reason.keep(IN_USE_BY_ANOTHER_EDIT);
  } else if (!take_lock(fs, probe, LockKind::shared)) {
    keep_lock_refusal(reason);
  } else {
    kept = still_names(fs, dir, name, opened, Links::no_follow, reason);
  }
  std::string aside;
  kept = kept && set_aside(fs, dir, name, opened, &aside, reason);
  if (kept) {
    const std::string line = quote(OLD_OUTPUT_KEPT, directory_of(edit.output_path) + aside);
    console.print(line.data(), line.size());
  }
  fs.close(probe);
  return kept;
}

// Gives up an output opened and then refused: its descriptors are closed,
// and when this edit created it, it goes again while its name (not
// followed) is still the file created. Returns -1.
int drop_refused(Edit& edit, int fd, bool created) {
  FileSystem& fs = edit.fs;
  FileStatus made;
  if (created && fs.fd_status(fd, &made) == 0 &&
      names_file(fs, edit.directory, edit.output_entry, made, Links::no_follow)) {
    fs.remove_at(edit.directory, edit.output_entry);
  }
  fs.close(fd);
  if (edit.output_held >= 0) fs.close(edit.output_held);
  edit.output_held = -1;
  return -1;
}

// Creates the new output so that it appears under its name already
// locked: else another edit starting at the same moment could find it
// unlocked and take it for an old one. Where the file system cannot do
// that, it is created under its name, and locked after. Either way
// adopt_output then takes the lock (again, on the same open file: no
// change) and checks the name.
int create_output(Edit& edit) {
  FileSystem& fs = edit.fs;
  const int fd = fs.create_new_locked_at(edit.directory, edit.output_entry, 0600);
  if (fd >= 0 || errno == EEXIST) return fd;
  return fs.create_new_at(edit.directory, edit.output_entry, 0600);
}

int make_plain_output(Edit& edit, Console& console) {
  if (!clear_old_output(edit, console)) return -1;
  const int fd = create_output(edit);
  if (fd < 0) {
    edit.reason.keep_error(errno);
    return -1;
  }
  if (adopt_output(edit, fd, Links::no_follow)) {
    // Another edit may have finished between the look at the input and the
    // look at the old output: its result has the input's name by now, and
    // this edit would overwrite it. Once this output is made and locked, no
    // other edit of the input can finish.
    if (still_names(edit.fs, edit.directory, edit.input_entry, edit.input_status, Links::follow,
                    edit.reason)) {
      return fd;
    }
  }
  return drop_refused(edit, fd, true);
}

// Everything is checked before the output is truncated; a file created
// here and then refused is deleted again.
int open_named_output(Edit& edit) {
  FileSystem& fs = edit.fs;
  FileStatus st;
  Reason& reason = edit.reason;
  const bool exists = fs.status_at(edit.directory, edit.output_entry, &st, Links::follow) == 0;
  if (!exists && errno != ENOENT) {
    reason.keep_error(errno);
    return -1;
  }
  if (exists && st.same_file(edit.input_status)) {
    reason.keep(OUTPUT_IS_THE_INPUT);
    return -1;
  }
  if (exists && st.is_directory()) {
    reason.keep_error(EISDIR);
    return -1;
  }
  const int fd = fs.open_write_at(edit.directory, edit.output_entry, !exists);
  if (fd < 0) {
    if (errno == ENXIO && exists && S_ISFIFO(st.mode)) {
      reason.keep(FIFO_WITH_NO_READER);
    } else {
      reason.keep_error(errno);
    }
    return -1;
  }
  bool ok = adopt_output(edit, fd, Links::follow);
  if (ok && edit.output_status.same_file(edit.input_status)) {
    reason.keep(OUTPUT_IS_THE_INPUT);
    ok = false;
  }
  if (ok &&
      (fs.set_blocking(fd) != 0 || (edit.output_status.is_regular() && fs.truncate(fd) != 0))) {
    reason.keep_error(errno);
    ok = false;
  }
  if (ok) return fd;
  return drop_refused(edit, fd, !exists);
}

// Splits a path into its directory, opened, and its last component.
// A path with no last component ("" or one ending in "/") names no file
// that can be made: a directory, or nothing.
bool open_parent(Edit& edit, const std::string& path, std::string* entry) {
  const std::string dir = directory_of(path);
  *entry = path.substr(dir.size());
  edit.directory = edit.fs.open_directory(dir);
  if (edit.directory < 0) {
    edit.reason.keep_error(errno);
    return false;
  }
  if (entry->empty()) edit.reason.keep_error(path.empty() ? ENOENT : EISDIR);
  return !entry->empty();
}

int open_plain_input(Edit& edit) {
  FileSystem& fs = edit.fs;
  if (!open_parent(edit, edit.input_path, &edit.input_entry)) return -1;
  const int fd = fs.open_read_at(edit.directory, edit.input_entry, Links::follow);
  if (fd < 0) {
    edit.reason.keep_error(errno);
    return -1;
  }
  // The finish compares the size and the times with these, as the file is
  // kept (NFS asks its server).
  if (fs.fd_status_synced(fd, &edit.input_status) != 0) {
    edit.reason.keep_error(errno);
  } else if (!edit.input_status.is_regular()) {
    edit.reason.keep(NOT_A_REGULAR_FILE);
  } else {
    return fd;
  }
  fs.close(fd);
  return -1;
}

int open_named_input(Edit& edit) {
  FileSystem& fs = edit.fs;
  const int fd = fs.open_read(edit.input_path);
  if (fd < 0) {
    edit.reason.keep_error(errno);
    return -1;
  }
  if (fs.fd_status(fd, &edit.input_status) != 0) {
    edit.reason.keep_error(errno);
  } else if (edit.input_status.is_directory()) {
    edit.reason.keep_error(EISDIR);
  } else {
    return fd;
  }
  fs.close(fd);
  return -1;
}

}  // namespace

bool names_file(FileSystem& fs, int dir, const std::string& name, const FileStatus& file,
                Links links) {
  FileStatus st;
  return fs.status_at(dir, name, &st, links) == 0 && st.same_file(file);
}

bool take_lock(FileSystem& fs, int fd, LockKind kind, int milliseconds) {
  if (lock_within(fs, fd, kind, milliseconds) == 0) return true;
  // The file system keeps no locks: the edit goes on without them.
  return keeps_no_locks(errno);
}

OpenResult open_input(Edit& edit) {
  FileSystem& fs = edit.fs;
  const ShownNames& names = edit.names;
  if (names.output_given) edit.output_path = names.output_text;
  const InputKinds kinds = names.output_given ? InputKinds::readable : InputKinds::regular;
  if (!find_input(fs, names.input_text, names.input_name, kinds, &edit.input_path, &edit.reason)) {
    return OpenResult::input_not_found;
  }
  const int in = names.output_given ? open_named_input(edit) : open_plain_input(edit);
  if (in < 0) return OpenResult::input_not_found;
  edit.input.fd = in;
  edit.input.can_seek = edit.input_status.is_regular();
  if (!edit.input_status.is_regular()) return OpenResult::opened;
  // Another edit may be about to replace this file: its output lock is
  // exclusive. After the lock, the plain form's name must still be it.
  if (!take_lock(fs, in, LockKind::shared)) {
    keep_lock_refusal(edit.reason);
    return OpenResult::output_not_created;
  }
  if (!names.output_given && !still_names(fs, edit.directory, edit.input_entry, edit.input_status,
                                          Links::follow, edit.reason)) {
    return OpenResult::output_not_created;
  }
  return OpenResult::opened;
}

OpenResult open_output(Edit& edit, Console& console) {
  int out;
  if (edit.output_given()) {
    out = open_parent(edit, edit.output_path, &edit.output_entry) ? open_named_output(edit) : -1;
  } else {
    edit.output_path = sibling_name(edit.input_path, "TMP");
    edit.output_entry = edit.output_path.substr(directory_of(edit.output_path).size());
    out = make_plain_output(edit, console);
  }
  if (out < 0) return OpenResult::output_not_created;
  edit.output.fd = out;
  return OpenResult::opened;
}

bool output_name_is_ours(const Edit& edit) {
  // An entry that is the same file has the same kind.
  return edit.output_status.is_regular() && names_file(edit.fs, edit.directory, edit.output_entry,
                                                       edit.output_status, Links::no_follow);
}

void close_edit(Edit& edit) {
  for (int* fd : {&edit.input.fd, &edit.output.fd, &edit.output_held, &edit.directory}) {
    if (*fd >= 0) edit.fs.close(*fd);
    *fd = -1;
  }
}

}  // namespace orvi
