// Writing an RGBA picture as a PNG file, and reading one back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `pixels` holds 4 bytes a pixel, rows top first. False and a reason in `error` on failure.
bool writePng(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height,
              std::string& error);

// Reads any PNG as 4 bytes a pixel (RGBA), rows top first. False and a reason in `error` on failure.
bool readPng(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height,
             std::string& error);
