#include "SizeAndRateOptions.h"

#include "cli/FrameSize.h"
#include "timing/FrameRate.h"

CLI::Option* addSizeOption(CLI::App& command, int& width, int& height, CLI::Option* widthOption,
                           CLI::Option* heightOption, int largest, const std::string& defaultSize) {
  const CLI::Validator sizeCheck(
      [largest](std::string& text) -> std::string {
        std::string error;
        return parseFrameSize(text, largest, error) ? std::string() : error;
      },
      "");
  CLI::Option* size = command.add_option_function<std::string>(
      "--size",
      [&width, &height, largest](const std::string& text) {
        std::string error;
        if (const auto parsed = parseFrameSize(text, largest, error)) {
          width = parsed->width;
          height = parsed->height;
        }
      },
      "Picture size: " + frameSizeForms() + "; default " + defaultSize + " (or --width and --height)");
  size->type_name("SIZE")->check(sizeCheck)->excludes(widthOption)->excludes(heightOption);
  return size;
}

CLI::Validator frameRateCheck() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::string error;
        return timing::parseFrameRate(text, error) ? std::string() : error;
      },
      "");
}
