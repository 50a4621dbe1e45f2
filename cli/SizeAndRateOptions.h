// The command-line forms of a picture's size and a video's frame rate:
// --size (FrameSize.h) beside --width and --height, and the check of --fps
// (FrameRate.h), each refusing a wrong value in one line that says what is
// accepted.
#pragma once

#include <CLI/CLI.hpp>

// --size WIDTHxHEIGHT or a name, which sets `width` and `height`; it excludes
// the `widthOption` and `heightOption` already added.
CLI::Option* addSizeOption(CLI::App& command, int& width, int& height, CLI::Option* widthOption,
                           CLI::Option* heightOption, int largest, const std::string& defaultSize);

// A check that the value is a frame rate.
CLI::Validator frameRateCheck();
