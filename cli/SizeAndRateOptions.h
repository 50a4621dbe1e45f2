// The command-line forms of a picture's size and a video's frame rate:
// --size (FrameSize.h) beside --width and --height, and the check of --fps
// (FrameRate.h), and the names of a list such as --codec's, each refusing a wrong value in one line that says what is
// accepted.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <utility>
#include <vector>

namespace cli {

// --size WIDTHxHEIGHT or a name, which sets `width` and `height`; it excludes
// the `widthOption` and `heightOption` already added.
CLI::Option* addSizeOption(CLI::App& command, int& width, int& height, CLI::Option* widthOption,
                           CLI::Option* heightOption, int largest, const std::string& defaultSize);

// A check that the value is a frame rate.
CLI::Validator frameRateCheck();
// A check that the value is a host's rate.
CLI::Validator hostRateCheck();

// A check that the value is one of `names` (what --`option` takes), which
// refuses another in one line with the nearest name: the same in lower case
// ("H264"), a slip ("x264"), or the one ffmpeg's encoder of `aliases` writes
// ("libx264"), each a pair of the encoder's name and ours.
CLI::Validator nameCheck(const std::vector<std::string>& names, const std::string& what,
                         const std::vector<std::pair<std::string, std::string>>& aliases = {});

// The reason `text` is none of `names` with a suggestion, or empty when it is one.
std::string notANameOf(const std::string& text, const std::vector<std::string>& names, const std::string& what,
                       const std::vector<std::pair<std::string, std::string>>& aliases = {});

}  // namespace cli
