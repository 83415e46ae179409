#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "interpreter/command_loop.h"

// The in-process driver shared by the fuzz target and the regression tests:
// it builds a file and a sequence of keys from one input, runs the editor on
// them over an in-memory file system, and checks the editor's invariants
// after every command.
namespace orvi_fuzz {

/// One run of the editor.
struct FuzzCase {
  /// The input file is this chunk repeated `repeat` times, so that a short
  /// fuzz input can still make a file of several pages.
  std::string file_chunk;
  int repeat = 1;
  /// Reads of the input return at most this many bytes (0: as many as
  /// asked), so that page reading meets every block boundary.
  std::size_t read_limit = 0;
  /// In an interactive run the byte 255 in `keys` is a pause: the keys up
  /// to the next pause count as typed ahead (key_waiting() is true for
  /// them), which exercises ^O and the discard of waiting keys.
  bool interactive = false;
  /// When not 0, the n-th write of the output fails.
  int fail_output_write = 0;
  /// When not 0, the n-th read of the input fails.
  int fail_input_read = 0;
  /// The end-of-file query on the input fails.
  bool fail_position = false;
  /// When not 0, the second key stands for key_fill * KEY_FILL_UNIT copies
  /// of itself, so that a short input can still fill the command buffer.
  int key_fill = 0;
  std::string keys;
  /// When not negative, reads deliver the byte at this offset of the file
  /// changed. Not part of the raw form: the driver's own tests use it to
  /// show that its checks see a byte that went wrong.
  long corrupt_input_at = -1;
};

/// The largest input file a case makes; longer files are cut.
constexpr std::size_t MAX_FILE_SIZE = 320 * 1024;
/// A search compares up to (characters searched) x (length of its string)
/// bytes, and a run's search strings come from its keys: the file is cut
/// so that its size times the number of keys stays below this, though
/// never below MIN_FILE_CAP. One search through the whole file is then
/// short enough even with the fuzzer's instrumentation.
constexpr std::size_t SEARCH_WORK_CAP = 40000000;
constexpr std::size_t MIN_FILE_CAP = 8192;
constexpr int KEY_FILL_UNIT = 40;
/// The byte that marks a pause in the keys of an interactive run.
constexpr unsigned char PAUSE = 255;

/// The raw form of a case: a header of six bytes (repeat, read limit, flags
/// and failure index, key fill, the chunk length in two bytes), the chunk,
/// then the keys. decode accepts any bytes; decode(encode(c)) gives c back for
/// every case that encode can represent.
std::string encode(const FuzzCase& c);
FuzzCase decode(const std::uint8_t* data, std::size_t size);

/// The file a case edits: the chunk repeated, cut to MAX_FILE_SIZE and to
/// SEARCH_WORK_CAP / (number of keys).
std::string make_file(const FuzzCase& c);
/// The keys a case types.
std::string make_keys(const FuzzCase& c);

struct FuzzResult {
  /// Empty when every check held; otherwise what broke, and after which
  /// command.
  std::string failure;
  orvi::EditOutcome outcome = orvi::EditOutcome::input_ended;
  /// The run was stopped because it had done enough work.
  bool budget_exhausted = false;
  long commands = 0;
  /// What the output holds at the end (not flushed to it yet included).
  std::string output;
  /// The buffer at the end.
  std::string buffer;
};

/// Runs the editor on a case until the edit ends, the keys run out or the
/// work budget is spent, checking the invariants after every command.
FuzzResult run_case(const FuzzCase& c);

}  // namespace orvi_fuzz
