#include "files/hang_up.h"

#include <string>

#include "core/messages.h"
#include "files/file_names.h"

namespace orvi {

namespace {

// Writes the buffer and every byte of the input not yet read, as EX's
// pages would, and syncs the output. False on any output or input error,
// earlier ones included.
bool complete_output(const TextBuffer& buffer, Edit& edit) {
  FileSystem& fs = edit.fs;
  OutputFile& out = edit.output;
  InputFile& in = edit.input;
  const bool regular = edit.output_status.is_regular();
  if (!regular && fs.set_nonblocking(out.fd) != 0) return false;
  out.put(fs, buffer.text + 1, static_cast<std::size_t>(buffer.z));
  while (!out.failed && (in.available() > 0 || in.refill(fs))) {
    out.put(fs, in.data + in.next, in.available());
    in.next = in.end;
  }
  out.flush(fs);
  return !out.failed && !in.read_failed && !sync_failed(fs, out.fd, regular);
}

// Gives the complete output the first free name INPUT.hup, INPUT.hup.1,
// ... beside the input, owner-only; returns that name, or "" when it
// cannot be given.
std::string rename_to_hup(Edit& edit) {
  FileSystem& fs = edit.fs;
  if (fs.set_mode(edit.output.fd, 0600) != 0 || !output_name_is_ours(edit)) return "";
  std::string name;
  if (rename_to_free_name(fs, edit.directory, edit.output_entry, edit.input_entry + ".hup", 0,
                          &name) != 0) {
    return "";
  }
  fs.sync_directory_at(edit.directory);
  return name;
}

// The output complete, synced and named: the name to show, or "".
std::string keep_work(TextBuffer& buffer, Edit& edit) {
  if (!complete_output(buffer, edit)) return "";
  if (edit.output_given()) return edit.output_path;
  const std::string name = rename_to_hup(edit);
  return name.empty() ? name : directory_of(edit.input_path) + name;
}

}  // namespace

void act_on_hang_up(TextBuffer& buffer, Edit& edit, Console& console) {
  Host* host = edit.host;
  if (host == nullptr || host->pending_hang_up() == 0) return;
  host->begin_keeping_work();
  const std::string kept = keep_work(buffer, edit);
  if (!kept.empty()) console.print(quote(OUTPUT_KEPT, kept));
  console.flush();
  host->end_by_hang_up();
}

void begin_finishing(TextBuffer& buffer, Edit& edit, Console& console) {
  act_on_hang_up(buffer, edit, console);
  if (edit.host != nullptr) edit.host->hold_hang_up();
}

}  // namespace orvi
