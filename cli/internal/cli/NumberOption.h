// The check of a numeric option: a value that is no number is said so
// ("'abc' is not a number", "'2.5' is not a whole number") before the
// range it must lie in is checked.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <type_traits>

namespace cli {

// Why `text` is not a number (a whole one when `whole`); empty when it is one.
std::string notANumber(const std::string& text, bool whole);

// For an option whose value is kept as text and read later (a time in
// seconds): a value given empty ("--at ''") is no number, and is refused as
// one rather than taken as the option not given.
CLI::Validator givenNumber();

// CLI::Range(lowest, highest), after notANumber.
template <typename T>
CLI::Validator numberFrom(T lowest, T highest) {
  const CLI::Range range(lowest, highest);
  return CLI::Validator(
      [range](std::string& text) -> std::string {
        const std::string wrong = notANumber(text, std::is_integral<T>::value);
        return wrong.empty() ? range(text) : wrong;
      },
      range.get_description());
}

}  // namespace cli
