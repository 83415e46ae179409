#include "fuzz/fuzz_driver.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "console/console.h"
#include "core/limits.h"
#include "files/edit.h"
#include "fuzz/command_effects.h"
#include "interpreter/editor.h"
#include "platform/file_system.h"
#include "support/scripted_keyboard.h"

namespace orvi_fuzz {

namespace {

constexpr std::size_t HEADER = 6;
constexpr int INPUT_FD = 3;
constexpr int OUTPUT_FD = 4;

/// A run stops once its commands have done about this much work: each
/// command counts for a fixed amount, an eighth of the page it ran on,
/// every byte it printed and, for a search, a share of the bytes it may
/// have compared. This keeps iterations of up to 32766 passes over
/// a full page from running for minutes without hiding a loop that never
/// ends, since that loop would never reach the next command.
constexpr long WORK_BUDGET = 1000000;
constexpr long WORK_PER_COMMAND = 256;
/// The bytes a search may compare for one unit of work.
constexpr long SEARCH_WORK_PER_UNIT = 32;

/// The input and the output of one run, in memory. Every other operation
/// fails: the editing phase needs none of them.
class MemoryFileSystem : public orvi::FileSystem {
 public:
  MemoryFileSystem(const std::string& input, const FuzzCase& c)
      : input_(input),
        fail_output_write_(c.fail_output_write),
        fail_input_read_(c.fail_input_read),
        fail_position_(c.fail_position),
        corrupt_at_(c.corrupt_input_at < 0 ? static_cast<std::size_t>(-1)
                                           : static_cast<std::size_t>(c.corrupt_input_at)) {
    // Reads are never so small that the refills of a large file dominate.
    if (c.read_limit != 0) read_limit_ = std::max(c.read_limit, input.size() / 256 + 1);
  }

  int open_read(const std::string&) override { return unsupported(); }

  long read(int fd, void* data, unsigned long size) override {
    if (fd != INPUT_FD) return bad_descriptor();
    if (++reads_ == fail_input_read_) {
      errno = EIO;
      return -1;
    }
    std::size_t n = std::min<std::size_t>(size, input_.size() - offset_);
    if (read_limit_ != 0) n = std::min(n, read_limit_);
    std::memcpy(data, input_.data() + offset_, n);
    if (corrupt_at_ >= offset_ && corrupt_at_ < offset_ + n) {
      static_cast<unsigned char*>(data)[corrupt_at_ - offset_] ^= 1;
    }
    offset_ += n;
    return static_cast<long>(n);
  }

  long write(int fd, const void* data, unsigned long size) override {
    if (fd != OUTPUT_FD) return bad_descriptor();
    if (++writes_ == fail_output_write_) {
      write_failed_ = true;
      errno = EIO;
      return -1;
    }
    output_.append(static_cast<const char*>(data), size);
    return static_cast<long>(size);
  }

  long read_at(int, void*, unsigned long, long) override { return unsupported(); }
  int sync(int fd) override { return fd == OUTPUT_FD ? 0 : bad_descriptor(); }
  int close(int) override { return 0; }
  int truncate(int) override { return unsupported(); }

  long position(int fd) override {
    if (fd == INPUT_FD) {
      if (fail_position_) {
        errno = EIO;
        return -1;
      }
      return static_cast<long>(offset_);
    }
    if (fd == OUTPUT_FD) return static_cast<long>(output_.size());
    return bad_descriptor();
  }

  int fd_status(int fd, orvi::FileStatus* status) override {
    if (fd != INPUT_FD && fd != OUTPUT_FD) return bad_descriptor();
    *status = orvi::FileStatus{};
    status->inode = static_cast<ino_t>(fd);
    status->mode = S_IFREG | 0600;
    return 0;
  }
  int set_mode(int, mode_t) override { return 0; }
  int set_owner(int, uid_t, gid_t) override { return 0; }
  int duplicate(int) override { return unsupported(); }
  int lock(int, orvi::LockKind) override { return unsupported(); }
  int set_blocking(int) override { return unsupported(); }
  int set_nonblocking(int) override { return unsupported(); }
  int status(const std::string&, orvi::FileStatus*) override { return unsupported(); }
  int list_directory(const std::string&, std::vector<std::string>*) override {
    return unsupported();
  }
  int open_directory(const std::string&) override { return unsupported(); }
  int open_read_at(int, const std::string&, orvi::Links) override { return unsupported(); }
  int open_read_write_at(int, const std::string&) override { return unsupported(); }
  int create_new_at(int, const std::string&, mode_t) override { return unsupported(); }
  int open_write_at(int, const std::string&, bool) override { return unsupported(); }
  int status_at(int, const std::string&, orvi::FileStatus*, orvi::Links) override {
    return unsupported();
  }
  int remove_at(int, const std::string&) override { return unsupported(); }
  int rename_at(int, const std::string&, const std::string&) override { return unsupported(); }
  int rename_new_at(int, const std::string&, const std::string&) override { return unsupported(); }
  int link_at(int, const std::string&, const std::string&) override { return unsupported(); }
  int list_directory_at(int, std::vector<std::string>*) override { return unsupported(); }
  int sync_directory_at(int) override { return unsupported(); }

  /// Bytes of the input read so far.
  std::size_t offset() const { return offset_; }
  /// What has been written to the output.
  const std::string& output() const { return output_; }
  /// A write failed, so the output lacks bytes it was given.
  bool write_failed() const { return write_failed_; }

 private:
  static int unsupported() {
    errno = ENOSYS;
    return -1;
  }
  static int bad_descriptor() {
    errno = EBADF;
    return -1;
  }

  const std::string& input_;
  std::size_t offset_ = 0;
  std::size_t read_limit_ = 0;
  std::string output_;
  int reads_ = 0;
  int writes_ = 0;
  int fail_output_write_;
  int fail_input_read_;
  bool fail_position_;
  std::size_t corrupt_at_;
  bool write_failed_ = false;
};

/// The keys of a case as a script: in an interactive run a pause byte
/// stands between keys, and every key but the first after a pause is
/// typed ahead; otherwise every byte is a key, none typed ahead.
orvi_test::MarkedKeys script_of(const std::string& keys, bool interactive) {
  orvi_test::MarkedKeys script;
  if (!interactive) {
    script.keys = keys;
    script.typed_ahead.assign(keys.size(), false);
    return script;
  }
  bool after_pause = false;
  for (const char key : keys) {
    if (static_cast<unsigned char>(key) == PAUSE) {
      after_pause = true;
      continue;
    }
    script.keys += key;
    script.typed_ahead.push_back(!after_pause);
    after_pause = false;
  }
  return script;
}

/// Passes keys on from the script, and notes the editor's state when the
/// first key is read: the state the first command starts from.
class StartNotingKeyboard : public orvi::Keyboard {
 public:
  StartNotingKeyboard(orvi::Keyboard& keys, StateBefore& start) : keys_(keys), start_(start) {}
  /// The buffer whose state is noted.
  void watch(const orvi::TextBuffer& buffer) { buffer_ = &buffer; }

  int read_key() override {
    if (buffer_ != nullptr && start_.z < 0) {
      start_.pointer = buffer_->pointer;
      start_.z = buffer_->z;
      start_.text.assign(reinterpret_cast<const char*>(buffer_->text + 1),
                         static_cast<std::size_t>(buffer_->z));
    }
    return keys_.read_key();
  }
  bool key_waiting() override { return keys_.key_waiting(); }

 private:
  orvi::Keyboard& keys_;
  StateBefore& start_;
  const orvi::TextBuffer* buffer_ = nullptr;
};

/// Console output is only counted.
class CountedOutput : public orvi::OutputSink {
 public:
  void write(const char*, unsigned long size) override { bytes += static_cast<long>(size); }
  long bytes = 0;
};

struct EscFill {
  EscFill() { std::memset(bytes, orvi::ESC, sizeof bytes); }
  unsigned char bytes[orvi::COMMAND_SIZE];
};

struct BudgetExhausted {};
struct InvariantBroken {};

/// Checks after every command that the buffers keep their bounds and that
/// no byte of the file is lost or made up: as long as no command changes
/// text, what was written, then the buffer, then the unread input are the
/// file. A command that may change text (I, tab, D, K, HK, FS, FN) starts
/// the account afresh from the state it leaves: from there on the same
/// identity must hold with that state in place of the file.
class InvariantWatcher : public orvi::CommandWatcher {
 public:
  InvariantWatcher(const std::string& file, const MemoryFileSystem& fs, const orvi::Edit& edit,
                   const CountedOutput& sink)
      : file_(file), fs_(fs), edit_(edit), sink_(sink) {}

  void after_command(const orvi::Editor& editor, const orvi::Command* command, int command_char_pos,
                     orvi::Step step) override {
    ++commands_;
    const long searched = command != nullptr ? search_work(editor, *command, command_char_pos) : 0;
    check(editor, command, command_char_pos);
    if (failure_.empty()) {
      failure_ = check_command_effect(editor, command, command_char_pos, step, before_);
      if (!failure_.empty()) add_where(editor, command, command_char_pos);
    }
    before_.pointer = editor.buffer.pointer;
    before_.z = editor.buffer.z;
    before_.text.assign(
        reinterpret_cast<const char*>(editor.buffer.text + 1),
        static_cast<std::size_t>(std::max(0, std::min(editor.buffer.z, orvi::BUFFER_SIZE))));
    if (!failure_.empty()) throw InvariantBroken{};
    const long printed = sink_.bytes + static_cast<long>(editor.console.collected());
    work_ += WORK_PER_COMMAND + editor.buffer.z / 8 + (printed - printed_) +
             searched / SEARCH_WORK_PER_UNIT;
    printed_ = printed;
    if (work_ > WORK_BUDGET) throw BudgetExhausted{};
  }

  /// Checks the state and reports a break; command_char_pos is 0 when no
  /// command has just run, and command null then and for letters that name
  /// no command.
  void check(const orvi::Editor& editor, const orvi::Command* command, int command_char_pos) {
    if (!failure_.empty()) return;
    check_bounds(editor, command_char_pos);
    if (!failure_.empty()) return;
    if (fs_.write_failed() || (command != nullptr && may_change_text(*command))) {
      start_account(editor);
    } else {
      check_account(editor);
    }
    if (!failure_.empty() && command_char_pos > 0) add_where(editor, command, command_char_pos);
  }

  const std::string& failure() const { return failure_; }
  /// The state the next command starts from.
  StateBefore& before() { return before_; }
  long commands() const { return commands_; }

 private:
  // The most bytes a search command may have compared: the characters it
  // searched (the page, or for N and FN the rest of the file too) times
  // the length of its string.
  long search_work(const orvi::Editor& editor, const orvi::Command& command, int pos) const {
    const bool search = command.first == 'S' || command.first == 'N' || command.first == 'F';
    if (!search) return 0;
    const bool on = command.first == 'N' || command.second == 'N';
    const int start = text_start(command, pos);
    const long length = editor.command.find_esc(start) - start;
    const long searched =
        on ? static_cast<long>(file_.size()) : std::max(before_.z, editor.buffer.z);
    return length * searched;
  }

  static bool may_change_text(const orvi::Command& command) {
    switch (command.first) {
      case 'I':
      case orvi::TAB:
      case 'D':
      case 'K':
      case 'F':
        return true;
      case 'H':
        return command.second == 'K';
      default:
        return false;
    }
  }

  void add_where(const orvi::Editor& editor, const orvi::Command* command, int command_char_pos) {
    char where[96];
    if (command != nullptr) {
      std::snprintf(where, sizeof where, " (command %ld, %s at position %d)", commands_,
                    command->name, command_char_pos);
    } else {
      std::snprintf(where, sizeof where, " (command %ld, character %d at position %d)", commands_,
                    editor.command.at(command_char_pos), command_char_pos);
    }
    failure_ += where;
  }

  void fail(const char* format, long a = 0, long b = 0, long c = 0) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c);
    failure_ = text;
  }

  std::size_t output_size() const { return fs_.output().size() + edit_.output.length; }
  std::size_t consumed() const { return fs_.offset() - edit_.input.available(); }

  void check_bounds(const orvi::Editor& editor, int command_char_pos) {
    const orvi::TextBuffer& b = editor.buffer;
    if (b.pointer < 0 || b.pointer > b.z || b.z > orvi::BUFFER_SIZE) {
      return fail("pointer %ld and z %ld out of bounds", b.pointer, b.z);
    }
    const orvi::CommandBuffer& cmd = editor.command;
    if (cmd.command_length < 0 || cmd.command_length > orvi::COMMAND_SIZE - 2) {
      return fail("command_length %ld out of bounds", cmd.command_length);
    }
    if (cmd.command_pos < 0 || cmd.command_pos >= orvi::COMMAND_SIZE) {
      return fail("command_pos %ld outside the command buffer", cmd.command_pos);
    }
    if (command_char_pos != 0 && (command_char_pos < 1 || command_char_pos > cmd.command_length)) {
      return fail("command character at %ld outside the string of %ld", command_char_pos,
                  cmd.command_length);
    }
    if (cmd.command[0] != orvi::ESC) return fail("command position 0 is %ld", cmd.command[0]);
    static const EscFill esc_fill;
    const int after = cmd.command_length + 1;
    if (std::memcmp(cmd.command + after, esc_fill.bytes, orvi::COMMAND_SIZE - after) != 0) {
      return fail("a position after the command string of %ld holds no ESC", cmd.command_length);
    }
    // The count is a 16-bit number like the argument it comes from: a count
    // typed above 32767 is held wrapped and counted down through the wrap.
    if (editor.iteration_count < -32768 || editor.iteration_count > 32767) {
      return fail("iteration_count %ld out of 16 bits", editor.iteration_count);
    }
    if (editor.argument.arg < -32768 || editor.argument.arg > 32767) {
      return fail("arg %ld out of 16 bits", editor.argument.arg);
    }
    const orvi::InputFile& in = edit_.input;
    if (in.next > in.end || in.end > sizeof in.data) {
      return fail("input block next %ld end %ld out of bounds", static_cast<long>(in.next),
                  static_cast<long>(in.end));
    }
    if (in.available() > fs_.offset()) {
      return fail("%ld bytes available of %ld read", static_cast<long>(in.available()),
                  static_cast<long>(fs_.offset()));
    }
    const std::size_t now = consumed();
    if (now < last_consumed_ || now > file_.size()) {
      return fail("input consumed went from %ld to %ld of %ld", static_cast<long>(last_consumed_),
                  static_cast<long>(now), static_cast<long>(file_.size()));
    }
    last_consumed_ = now;
    if (edit_.output.length > orvi::OutputFile::BLOCK) {
      return fail("output block holds %ld", static_cast<long>(edit_.output.length));
    }
    if (editor.console.collected() > orvi::Console::OUTPUT_CAPACITY) {
      return fail("console holds %ld", static_cast<long>(editor.console.collected()));
    }
  }

  void start_account(const orvi::Editor& editor) {
    base_output_ = output_size();
    base_buffer_.assign(reinterpret_cast<const char*>(editor.buffer.text + 1),
                        static_cast<std::size_t>(editor.buffer.z));
    base_consumed_ = consumed();
    verified_output_ = base_output_;
  }

  // Compares n bytes at p with the expected stream from its byte j on: the
  // buffer at the start of the account, then the input read since.
  bool matches(const unsigned char* p, std::size_t n, std::size_t j) const {
    const std::size_t held = base_buffer_.size();
    if (j < held) {
      const std::size_t m = std::min(n, held - j);
      if (std::memcmp(p, base_buffer_.data() + j, m) != 0) return false;
      p += m;
      n -= m;
      j += m;
    }
    if (n == 0) return true;
    const std::size_t from = base_consumed_ + (j - held);
    if (from + n > file_.size()) return false;
    return std::memcmp(p, file_.data() + from, n) == 0;
  }

  void check_account(const orvi::Editor& editor) {
    const std::size_t out = output_size();
    const std::size_t z = static_cast<std::size_t>(editor.buffer.z);
    const std::size_t now = consumed();
    if (out < verified_output_) {
      return fail("output shrank from %ld to %ld", static_cast<long>(verified_output_),
                  static_cast<long>(out));
    }
    if ((out - base_output_) + z != base_buffer_.size() + (now - base_consumed_)) {
      return fail("bytes lost or made up: output %ld, buffer %ld, input consumed %ld",
                  static_cast<long>(out), static_cast<long>(z), static_cast<long>(now));
    }
    // The output is written forward only: what was checked stays checked.
    const std::string& flushed = fs_.output();
    std::size_t i = verified_output_;
    if (i < flushed.size()) {
      const std::size_t n = flushed.size() - i;
      if (!matches(reinterpret_cast<const unsigned char*>(flushed.data()) + i, n,
                   i - base_output_)) {
        return fail("output bytes from %ld differ from the input", static_cast<long>(i));
      }
      i += n;
    }
    if (i < out) {
      const std::size_t held = i - flushed.size();
      if (!matches(edit_.output.data + held, out - i, i - base_output_)) {
        return fail("output bytes from %ld differ from the input", static_cast<long>(i));
      }
    }
    verified_output_ = out;
    if (!matches(editor.buffer.text + 1, z, out - base_output_)) {
      return fail("buffer of %ld characters differs from the input", static_cast<long>(z));
    }
  }

  const std::string& file_;
  const MemoryFileSystem& fs_;
  const orvi::Edit& edit_;
  const CountedOutput& sink_;
  std::string failure_;
  long commands_ = 0;
  long work_ = 0;
  long printed_ = 0;
  StateBefore before_;
  std::size_t last_consumed_ = 0;

  std::size_t base_output_ = 0;
  std::string base_buffer_;
  std::size_t base_consumed_ = 0;
  std::size_t verified_output_ = 0;
};

/// The page files are large; one set is reused and made fresh for each run.
orvi::Edit& fresh_edit(orvi::FileSystem& fs) {
  alignas(orvi::Edit) static unsigned char place[sizeof(orvi::Edit)];
  static orvi::Edit* edit = nullptr;
  if (edit != nullptr) edit->~Edit();
  edit = new (place) orvi::Edit(fs, orvi::ShownNames{});
  return *edit;
}

// The repeat counts that the header's first byte selects: 1, 2, 3, 5, ...
// up to 16257.
int repeat_of(unsigned v) { return 1 + static_cast<int>(v * v / 4); }

// The read limits that the header's second byte selects.
std::size_t read_limit_of(unsigned v) {
  if (v == 0) return 0;
  if (v < 128) return v;
  return static_cast<std::size_t>(v - 127) * 512;
}

}  // namespace

std::string encode(const FuzzCase& c) {
  unsigned limit = 0;
  if (c.read_limit != 0) {
    limit = 255;
    for (unsigned v = 1; v < 256; ++v) {
      if (read_limit_of(v) >= c.read_limit) {
        limit = v;
        break;
      }
    }
  }
  const int failure_index = std::max(c.fail_output_write, c.fail_input_read);
  unsigned flags = 0;
  if (c.interactive) flags |= 1;
  if (c.fail_output_write != 0) flags |= 2;
  if (c.fail_input_read != 0) flags |= 4;
  if (c.fail_position) flags |= 8;
  if (failure_index > 0) flags |= static_cast<unsigned>(std::min(failure_index, 16) - 1) << 4;
  const std::size_t chunk = std::min<std::size_t>(c.file_chunk.size(), 65535);
  std::string r;
  unsigned repeat = 255;
  for (unsigned v = 0; v < 256; ++v) {
    if (repeat_of(v) >= c.repeat) {
      repeat = v;
      break;
    }
  }
  r += static_cast<char>(repeat);
  r += static_cast<char>(limit);
  r += static_cast<char>(flags);
  r += static_cast<char>(std::min(std::max(c.key_fill, 0), 255));
  r += static_cast<char>(chunk & 255);
  r += static_cast<char>(chunk >> 8);
  r.append(c.file_chunk, 0, chunk);
  r += c.keys;
  return r;
}

FuzzCase decode(const std::uint8_t* data, std::size_t size) {
  auto byte = [&](std::size_t i) -> unsigned { return i < size ? data[i] : 0; };
  FuzzCase c;
  c.repeat = repeat_of(byte(0));
  c.read_limit = read_limit_of(byte(1));
  const unsigned flags = byte(2);
  const int failure_index = static_cast<int>(flags >> 4) + 1;
  c.interactive = (flags & 1) != 0;
  if (flags & 2) c.fail_output_write = failure_index;
  if (flags & 4) c.fail_input_read = failure_index;
  c.fail_position = (flags & 8) != 0;
  c.key_fill = static_cast<int>(byte(3));
  const std::size_t rest = size > HEADER ? size - HEADER : 0;
  const std::size_t chunk = (byte(4) | (byte(5) << 8)) % (rest + 1);
  const char* body = reinterpret_cast<const char*>(data) + (size > HEADER ? HEADER : size);
  c.file_chunk.assign(body, chunk);
  c.keys.assign(body + chunk, rest - chunk);
  return c;
}

std::string make_file(const FuzzCase& c) {
  std::string file;
  if (c.file_chunk.empty()) return file;
  const std::size_t keys = std::max<std::size_t>(make_keys(c).size(), 1);
  const std::size_t cap = std::min(MAX_FILE_SIZE, std::max(MIN_FILE_CAP, SEARCH_WORK_CAP / keys));
  for (int i = 0; i < c.repeat && file.size() < cap; ++i) file += c.file_chunk;
  if (file.size() > cap) file.resize(cap);
  return file;
}

std::string make_keys(const FuzzCase& c) {
  if (c.key_fill <= 0 || c.keys.size() < 2) return c.keys;
  std::string keys = c.keys.substr(0, 1);
  keys.append(static_cast<std::size_t>(c.key_fill) * KEY_FILL_UNIT, c.keys[1]);
  keys.append(c.keys, 2, std::string::npos);
  return keys;
}

FuzzResult run_case(const FuzzCase& c) {
  const std::string file = make_file(c);
  const std::string keys = make_keys(c);
  MemoryFileSystem fs(file, c);
  orvi_test::ScriptedKeyboard script(script_of(keys, c.interactive));
  CountedOutput sink;
  orvi::Edit& edit = fresh_edit(fs);
  edit.input.fd = INPUT_FD;
  edit.output.fd = OUTPUT_FD;
  FuzzResult result;
  {
    InvariantWatcher watcher(file, fs, edit, sink);
    StartNotingKeyboard keyboard(script, watcher.before());
    orvi::Console console(keyboard, sink);
    orvi::Editor editor(console, edit);
    editor.watcher = &watcher;
    keyboard.watch(editor.buffer);
    try {
      result.outcome = orvi::run_editor(editor);
      watcher.check(editor, nullptr, 0);
    } catch (const BudgetExhausted&) {
      result.budget_exhausted = true;
    } catch (const InvariantBroken&) {
    }
    result.failure = watcher.failure();
    result.commands = watcher.commands();
    result.buffer.assign(
        reinterpret_cast<const char*>(editor.buffer.text + 1),
        static_cast<std::size_t>(std::max(0, std::min(editor.buffer.z, orvi::BUFFER_SIZE))));
  }
  result.output = fs.output();
  result.output.append(reinterpret_cast<const char*>(edit.output.data),
                       std::min(edit.output.length, orvi::OutputFile::BLOCK));
  return result;
}

}  // namespace orvi_fuzz
