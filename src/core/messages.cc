#include "core/messages.h"

namespace orvi {

std::string quote(const QuotedMessage& message, const std::string& text) {
  return message.before + text + message.after;
}

}  // namespace orvi
