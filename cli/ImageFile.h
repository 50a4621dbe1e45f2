// The tool's picture files: PNG (8-bit RGBA, written and read) and PFM
// (32-bit float RGB, written).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Picture.h"

// `pixels` holds 4 bytes a pixel, rows top first. False and a reason in `error` on failure.
bool writePng(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height,
              std::string& error);

// Reads any PNG as 4 bytes a pixel (RGBA), rows top first. False and a reason in `error` on failure.
bool readPng(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height,
             std::string& error);

// Colour PFM ("PF") in the machine's byte order (scale -1 for little-endian), rows bottom first as the format
// stores them; alpha is dropped. False and a one-line reason in `error` on failure.
bool writePfm(const std::string& path, const host::Picture& picture, std::string& error);
