/*
 * Tests whether an option's text is a number, and a whole one when asked; the option check applies
 * this to empty text alone and passes everything else.
 */
#include "cli/NumberOption.h"

namespace cli {

std::string notANumber(const std::string& text, bool whole) {
  double number = 0.0;
  if (!CLI::detail::lexical_cast(text, number)) return "'" + text + "' is not a number";
  long long wholeNumber = 0;
  if (whole && !CLI::detail::lexical_cast(text, wholeNumber)) return "'" + text + "' is not a whole number";
  return {};
}

CLI::Validator givenNumber() {
  return CLI::Validator([](std::string& text) { return text.empty() ? notANumber(text, false) : std::string(); },
                        std::string());
}

}  // namespace cli
