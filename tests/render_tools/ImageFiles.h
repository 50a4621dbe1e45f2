// Reading back what the tool wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestImage {
  int width = 0;
  int height = 0;
  int channels = 0;            // 4 for PNG (RGBA), 3 for PFM (RGB)
  std::vector<uint8_t> bytes;  // PNG: rows top first
  std::vector<float> floats;   // PFM: rows bottom first, as stored
};

// Empty (width 0) when the file is missing or not a PNG.
TestImage readPng(const std::string& path);
// Empty (width 0) when the file is missing or not a colour little-endian PFM.
TestImage readPfm(const std::string& path);

// Largest difference between two PNG pictures' bytes; 256 when their sizes differ.
int largestDifference(const TestImage& a, const TestImage& b);
