/*
 * Decodes PNG and PFM files into TestImage and compares two decoded PNGs byte by byte. Both
 * readers fill the result only after the whole file has been read, so a failure at any step
 * returns width 0. largestDifference relies on that to reject unread pictures.
 */
#include "ImageFiles.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

TestImage readPng(const std::string& path) {
  TestImage image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return image;
  png.format = PNG_FORMAT_RGBA;
  // The size macro depends on the format, which must therefore be set first: 40x24 RGBA takes 3840
  // bytes.
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) == 0) {
    png_image_free(&png);
    return image;
  }
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.channels = 4;
  image.bytes = std::move(bytes);
  return image;
}

TestImage readPfm(const std::string& path) {
  TestImage image;
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0;
  double scale = 0;
  file >> magic >> width >> height >> scale;
  file.get();  // the one whitespace byte before the data
  // A negative scale marks little-endian floats.
  if (!file || magic != "PF" || width < 1 || height < 1 || scale >= 0) return image;
  std::vector<float> floats(static_cast<size_t>(width) * height * 3);
  file.read(reinterpret_cast<char*>(floats.data()), static_cast<std::streamsize>(floats.size() * 4));
  // Bytes left after the last row also reject the file.
  if (!file || file.peek() != std::char_traits<char>::eof()) return image;
  image.width = width;
  image.height = height;
  image.channels = 3;
  image.floats = std::move(floats);
  return image;
}

int largestDifference(const TestImage& a, const TestImage& b) {
  // 256 exceeds any byte difference, so two failed reads never pass as equal.
  if (a.width != b.width || a.height != b.height || a.bytes.size() != b.bytes.size() || a.width == 0) return 256;
  int largest = 0;
  for (size_t i = 0; i < a.bytes.size(); ++i) largest = std::max(largest, std::abs(int(a.bytes[i]) - int(b.bytes[i])));
  return largest;
}
