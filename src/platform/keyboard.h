#pragma once

namespace orvi {

/// What read_key gives, instead of a key, when the editor went on in the
/// foreground after a stop (^Z, or a signal from outside) while it waited
/// for one: nothing was read, and the terminal is in raw mode again.
inline constexpr int RESUMED_AFTER_STOP = -2;

/// Where keys come from: a terminal, a script on standard input, or a test.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  /// Waits for the next key and returns it (0-255), -1 once the input has
  /// ended, or RESUMED_AFTER_STOP.
  virtual int read_key() = 0;
  /// True when a key can be read at once.
  virtual bool key_waiting() = 0;
  /// True for the keys of a terminal, where a person types: only there are
  /// function keys decoded, and only there has the person seen every
  /// message of a failed command string by the time the edit ends.
  virtual bool is_terminal() const { return false; }
};

}  // namespace orvi
