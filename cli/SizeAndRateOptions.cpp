/*
 * Builds the command-line checks for picture sizes, frame rates and names from a fixed list. The
 * size and rate parsers do the judging: a check passes the parser's own message on as its error,
 * and an empty string means the value is accepted. The size option parses its text twice, once to
 * refuse it and once to store it. Name checks accept exact spellings and spend the rest of their
 * work on choosing a suggestion.
 */
#include "SizeAndRateOptions.h"

#include <algorithm>
#include <cctype>

#include "cli/FrameSize.h"
#include "cli/OptionSuggestion.h"
#include "timing/FrameRate.h"

namespace cli {

// The option's callback keeps references to `width` and `height`, so both must outlive the parsing
// of the command line.
CLI::Option* addSizeOption(CLI::App& command, int& width, int& height, CLI::Option* widthOption,
                           CLI::Option* heightOption, int largest, const std::string& defaultSize) {
  const CLI::Validator sizeCheck(
      [largest](std::string& text) -> std::string {
        const auto parsed = parseFrameSize(text, largest);
        return parsed ? std::string() : parsed.message();
      },
      "");
  CLI::Option* size = command.add_option_function<std::string>(
      "--size",
      [&width, &height, largest](const std::string& text) {
        // A text that does not parse leaves both numbers as they were; sizeCheck has the reason
        // for the user.
        if (const auto parsed = parseFrameSize(text, largest)) {
          width = parsed->width;
          height = parsed->height;
        }
      },
      "Picture size: " + frameSizeForms() + "; default " + defaultSize + " (or --width and --height)");
  size->type_name("SIZE")->check(sizeCheck)->excludes(widthOption)->excludes(heightOption);
  return size;
}

namespace {

// A check by `parse`, which gives the reason a value is refused.
CLI::Validator rateCheck(platform::Result<timing::FrameRate> (*parse)(const std::string&)) {
  // An empty result is CLI11's sign for an accepted value.
  return CLI::Validator(
      [parse](std::string& text) -> std::string {
        const auto parsed = parse(text);
        return parsed ? std::string() : parsed.message();
      },
      "");
}

}  // namespace

CLI::Validator frameRateCheck() { return rateCheck(timing::parseFrameRate); }

CLI::Validator hostRateCheck() { return rateCheck(timing::parseHostRate); }

// Only an exact match is accepted. With the name "h264" and the alias pair ("libx264", "h264"),
// "H264" and "libx264" are both refused, each with "h264" as the suggestion.
std::string notANameOf(const std::string& text, const std::vector<std::string>& names, const std::string& what,
                       const std::vector<std::pair<std::string, std::string>>& aliases) {
  if (std::find(names.begin(), names.end(), text) != names.end()) return {};
  std::string lower = text;
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::vector<std::string> nearest;
  for (const auto& [alias, name] : aliases)
    if (lower == alias) nearest = {name};
  // An alias goes first, then the same name in lower case; the search for similar names is the
  // last resort.
  if (nearest.empty() && std::find(names.begin(), names.end(), lower) != names.end()) nearest = {lower};
  if (nearest.empty()) nearest = nearestNames(lower, names);
  std::string all;
  for (const std::string& name : names) all += (all.empty() ? "" : ", ") + name;
  const std::string suggestion = didYouMean(nearest, "");
  return "'" + text + "' is no " + what + (suggestion.empty() ? "" : ": " + suggestion) + " (it is one of " + all +
         ")";
}

CLI::Validator nameCheck(const std::vector<std::string>& names, const std::string& what,
                         const std::vector<std::pair<std::string, std::string>>& aliases) {
  // The lists are captured by copy, because the validator is used after the caller's arguments may
  // be gone.
  return CLI::Validator([names, what, aliases](std::string& text) { return notANameOf(text, names, what, aliases); },
                        "");
}

}  // namespace cli
