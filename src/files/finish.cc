#include "files/finish.h"

#include <cerrno>

#include "core/messages.h"
#include "files/file_names.h"

namespace orvi {

namespace {

constexpr mode_t PERMISSION_BITS = 0777;

// Makes `backup` a copy of `input` that has reached the disk; on any
// failure nothing is left under the backup name.
void copy_to_backup(FileSystem& fs, const std::string& input, const std::string& backup,
                    mode_t mode) {
  const int from = fs.open_read(input);
  if (from < 0) return;
  const int to = fs.create_new(backup, 0600);
  if (to < 0) {
    fs.close(from);
    return;
  }
  static unsigned char block[64 * 1024];
  bool ok = true;
  for (;;) {
    const long n = fs.read(from, block, sizeof block);
    if (n == 0) break;
    if (n < 0 || !write_all(fs, to, block, static_cast<unsigned long>(n))) {
      ok = false;
      break;
    }
  }
  fs.close(from);
  fs.set_mode(to, mode);
  ok = fs.sync(to) == 0 && ok;
  ok = fs.close(to) == 0 && ok;
  if (!ok) fs.remove(backup);
}

// The old contents stay reachable under the backup name: the old backup is
// deleted and the input gets the backup name as a second name (or, where
// links are refused, a synced copy). A backup that cannot be made is
// ignored. When the backup name is the input's own name (editing notes.bak,
// or NOTES.bak whose backup matches it ignoring case), nothing is done; so
// too when what the names hold cannot be told. Names are compared as
// directory entries: a symbolic link under the backup name is an old
// backup like any other, and goes.
void keep_backup(FileSystem& fs, const EditFiles& files) {
  const std::string backup = sibling_name(files.input_path, "BAK");
  if (backup == files.input_path) return;
  FileStatus input_entry;
  if (fs.link_status(files.input_path, &input_entry) != 0) return;
  FileStatus st;
  std::string old_backup;
  if (fs.link_status(backup, &st) == 0) {
    old_backup = backup;
  } else if (errno == ENOENT) {
    old_backup = find_ignoring_case(fs, backup);
    if (!old_backup.empty() && fs.link_status(old_backup, &st) != 0) return;
  } else {
    return;
  }
  if (!old_backup.empty()) {
    if (st.same_file(input_entry)) return;
    fs.remove(old_backup);
  }
  if (fs.link(files.input_path, backup) == 0) return;
  if (errno == EEXIST) return;
  copy_to_backup(fs, files.input_path, backup, files.input_status.mode & PERMISSION_BITS);
}

// The output gets the input's owner and group where the system allows it,
// or at least its group.
void keep_owner(FileSystem& fs, int fd, const FileStatus& input) {
  if (fs.set_owner(fd, input.owner, input.group) == 0) return;
  fs.set_owner(fd, static_cast<uid_t>(-1), input.group);
}

// Sync errors of files that cannot be synced (a terminal, /dev/null) are
// no loss.
bool sync_failed(FileSystem& fs, int fd) {
  if (fs.sync(fd) == 0) return false;
  return errno != EINVAL && errno != ENOTSUP;
}

}  // namespace

int finish_edit(FileSystem& fs, const EditFiles& files, Pages& pages, Console& console) {
  OutputFile& out = pages.output;
  out.flush();
  if (!files.output_given) {
    keep_owner(fs, out.fd, files.input_status);
    fs.set_mode(out.fd, files.input_status.mode & PERMISSION_BITS);
  }
  if (sync_failed(fs, out.fd)) out.failed = true;
  if (fs.close(out.fd) != 0) out.failed = true;
  out.fd = -1;
  fs.close(pages.input.fd);
  pages.input.fd = -1;

  if (out.failed) {
    console.print(OUTPUT_ERROR_NOT_REPLACED);
    return EXIT_NOT_REPLACED;
  }
  if (pages.input.read_failed) {
    console.print(INPUT_ERROR_NOT_REPLACED);
    return EXIT_NOT_REPLACED;
  }
  if (files.output_given) return EXIT_DONE;

  keep_backup(fs, files);
  if (fs.rename(files.output_path, files.input_path) != 0) return EXIT_NOT_REPLACED;
  fs.sync_directory(directory_of(files.input_path));
  return EXIT_DONE;
}

void abandon_files(FileSystem& fs, const EditFiles& files, Pages& pages) {
  if (pages.input.fd >= 0) fs.close(pages.input.fd);
  if (pages.output.fd >= 0) fs.close(pages.output.fd);
  pages.input.fd = pages.output.fd = -1;
  if (!files.output_given || files.output_is_regular) fs.remove(files.output_path);
}

}  // namespace orvi
