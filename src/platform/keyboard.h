#pragma once

namespace orvi {

/// Where keys come from: a terminal, a script on standard input, or a test.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  /// Waits for the next key and returns it (0-255), or -1 once the input has
  /// ended.
  virtual int read_key() = 0;
  /// True when a key can be read at once.
  virtual bool key_waiting() = 0;
  /// True for the keys of a terminal, where a person types: only there are
  /// function keys decoded, and only there has the person seen every
  /// message of a failed command string by the time the edit ends.
  virtual bool is_terminal() const { return false; }
};

}  // namespace orvi
