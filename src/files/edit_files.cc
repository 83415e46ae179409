/*
 * Opens an edit's input first and then its output, and hands both descriptors to the pages only
 * once both are open. The input's status, taken from its open descriptor, is what either way of
 * making the output compares against, so that the input is never removed or truncated as an
 * output.
 */
#include "files/edit_files.h"

#include <cerrno>

namespace orvi {

namespace {

// True when `path` names the input file itself, through any spelling or
// link, and also when that cannot be told: the name is then left alone.
bool may_name_input(FileSystem& fs, const std::string& path, const EditFiles& files) {
  if (path == files.input_path) return true;
  FileStatus st;
  // ENOENT and ELOOP mean the name leads to no file, so it cannot be the input; another error,
  // such as EACCES, counts as a match and stops the removal.
  if (fs.status(path, &st) != 0) return errno != ENOENT && errno != ELOOP;
  return st.same_file(files.input_status);
}

int make_plain_output(FileSystem& fs, const EditFiles& files) {
  if (may_name_input(fs, files.output_path, files)) return -1;
  fs.remove(files.output_path);  // an old output; if it cannot go, creation fails
  return fs.create_new(files.output_path, 0600);
}

int open_named_output(FileSystem& fs, EditFiles* files) {
  const int fd = fs.open_write(files->output_path);
  if (fd < 0) return -1;
  FileStatus st;
  // Compared before the truncation below, which would empty the input if both names led to one
  // file.
  if (fs.fd_status(fd, &st) != 0 || st.same_file(files->input_status)) {
    fs.close(fd);
    return -1;
  }
  files->output_is_regular = st.is_regular();
  if (files->output_is_regular && fs.truncate(fd) != 0) {
    fs.close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

OpenResult open_edit_files(FileSystem& fs, const ShownNames& names, EditFiles* files,
                           Pages* pages) {
  files->output_given = names.output_given;
  if (!find_input(fs, names.input_text, names.input_name, &files->input_path)) {
    return OpenResult::input_not_found;
  }
  const int in = fs.open_read(files->input_path);
  if (in < 0) return OpenResult::input_not_found;
  if (fs.fd_status(in, &files->input_status) != 0 || files->input_status.is_directory()) {
    fs.close(in);
    return OpenResult::input_not_found;
  }

  int out;
  if (names.output_given) {
    files->output_path = names.output_text;
    out = open_named_output(fs, files);
  } else {
    files->output_path = sibling_name(files->input_path, "TMP");
    files->output_is_regular = true;
    out = make_plain_output(fs, *files);
  }
  // The pages do not hold the input's descriptor yet, so it is closed here.
  if (out < 0) {
    fs.close(in);
    return OpenResult::output_not_created;
  }
  pages->input.fs = &fs;
  pages->input.fd = in;
  pages->output.fs = &fs;
  pages->output.fd = out;
  return OpenResult::opened;
}

}  // namespace orvi
