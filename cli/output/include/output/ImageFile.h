// The tool's picture files: PNG (8-bit RGBA, written and read) and PFM
// (32-bit float RGB, written). Every file is written through an AtomicFile: it
// appears whole, or the file that was there stays as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/Picture.h"

namespace output {

// Hears how many rows of `total` are written, as the writing goes.
using RowProgress = std::function<void(int done, int total)>;
// Runs the moment a file takes its name, with interruptions held back
// (platform::AtomicFile::commit): what it records of the file is seen by an
// interruption exactly when the file is there.
using OnCommitted = std::function<void()>;

// `pixels` holds 4 bytes a pixel, rows top first. False and a reason in `error` on failure.
bool writePng(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height, std::string& error);
// The picture as a display shows it (host::toRgba8TopFirst), converted a row at a time.
bool writePng(const std::string& path, const host::Picture& picture, std::string& error,
              const RowProgress& onRows = {}, const OnCommitted& onCommitted = {});

// Reads any PNG, a regular file of at most 16384 pixels a side, as 4 bytes a
// pixel (RGBA), rows top first: the samples it stores, with no colour space
// chunk (gAMA, cHRM, sRGB, iCCP) applied. A size that the file's bytes cannot
// hold is refused before anything is allocated. False and a reason in `error`
// on failure.
bool readPng(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height, std::string& error);

// Colour PFM ("PF") in the machine's byte order (scale -1 for little-endian), rows bottom first as the format
// stores them; alpha is dropped. False and a one-line reason in `error` on failure.
bool writePfm(const std::string& path, const host::Picture& picture, std::string& error,
              const RowProgress& onRows = {}, const OnCommitted& onCommitted = {});

}  // namespace output
