// The tool's picture files: PNG (8-bit RGBA, written and read) and PFM
// (32-bit float RGB, written). Every file is written through an AtomicFile: it
// appears whole, or the file that was there stays as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/Picture.h"
#include "platform/Result.h"

namespace output {

// Hears how many rows of `total` are written, as the writing goes.
using RowProgress = std::function<void(int done, int total)>;
// Runs the moment a file takes its name, with interruptions held back
// (platform::AtomicFile::commit): what it records of the file is seen by an
// interruption exactly when the file is there.
using OnCommitted = std::function<void()>;

// `pixels` holds 4 bytes a pixel, rows top first. A one-line reason on failure.
platform::Result<> writePng(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height);
// The picture as a display shows it (host::toRgba8TopFirst), converted a row at a time.
platform::Result<> writePng(const std::string& path, const host::Picture& picture, const RowProgress& onRows = {},
                            const OnCommitted& onCommitted = {});

// Reads any PNG, a regular file of at most 16384 pixels a side, as 4 bytes a
// pixel (RGBA), rows top first: the samples it stores, with no colour space
// chunk (gAMA, cHRM, sRGB, iCCP) applied. A size that the file's bytes cannot
// hold is refused before anything is allocated. A one-line reason on
// failure.
platform::Result<> readPng(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height);

// Colour PFM ("PF") in the machine's byte order (scale -1 for little-endian), rows bottom first as the format
// stores them; alpha is dropped. A one-line reason on failure.
platform::Result<> writePfm(const std::string& path, const host::Picture& picture, const RowProgress& onRows = {},
                            const OnCommitted& onCommitted = {});

}  // namespace output
