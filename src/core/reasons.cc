/*
 * Words the reasons for a refused start or finish, and tests whether text can be shown unaltered.
 * The builders return new strings and share no state; the two more specific ones wrap a cause or
 * system_reason's text.
 */
#include "core/reasons.h"

#include <locale.h>
#include <string.h>

#include <cerrno>

#include "core/utf8.h"
#include "core/visible_form.h"

namespace orvi {

std::string system_reason(int error) {
  // The descriptions are the untranslated ones: the program sets no locale,
  // and a library in the same process that did would not change them.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
  if (const char* text = ::strerrordesc_np(error)) return text;
  return "Unknown error " + std::to_string(error);
#else
  // Made on the first call and kept for the life of the process; strerror serves only when
  // newlocale failed.
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (c_locale != static_cast<locale_t>(0)) return ::strerror_l(error, c_locale);
  return ::strerror(error);
#endif
}

std::string no_backup_reason(const std::string& cause) {
  return cause.empty() ? std::string(NO_BACKUP_COULD_BE_MADE)
                       : std::string(NO_BACKUP_COULD_BE_MADE) + ": " + cause;
}

std::string new_file_reason(const std::string& argument) {
  std::string quoted = "'";
  for (const char c : argument + "=/dev/null") {
    if (c == '\'') {
      // The shell allows no quote inside single quotes, so this closes them, adds an escaped quote
      // and reopens them.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += "'";
  return system_reason(ENOENT) + "; to start a new file: orvi " + quoted;
}

bool prints_as_it_is(const std::string& text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const long n = static_cast<long>(text.size());
  for (long i = 0; i < n;) {
    if (s[i] < 0x80) {
      if (s[i] < 0x20 || s[i] == 0x7F) return false;
      ++i;
      continue;
    }
    const int length = utf8_sequence_length(s + i, n - i);
    // A length of 0 has to return here: added to i, it would repeat the loop forever.
    if (length == 0 || is_encoded_c1(s + i, length)) return false;
    i += length;
  }
  return true;
}

}  // namespace orvi
