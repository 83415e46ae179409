/*
 * Joins a message's fixed halves around text passed through quoted_form first.
 */
#include "core/messages.h"

#include "core/visible_form.h"

namespace orvi {

std::string quote(const QuotedMessage& message, const std::string& text) {
  return message.before + quoted_form(text) + message.after;
}

}  // namespace orvi
