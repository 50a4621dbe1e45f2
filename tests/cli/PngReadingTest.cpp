// Reading PNG files (compare, --input): the samples the file stores, whatever
// colour space chunk it carries or however it stores them, and a refusal
// before any allocation of a size that the file's bytes cannot hold.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "output/ImageFile.h"
#include "testsupport/Results.h"
#include "testsupport/ScratchFolder.h"

namespace {

struct StoredPng {
  const char* what;
  int colourType;
  int bitDepth;
  std::vector<uint8_t> samples;  // one row, as stored (16-bit samples high byte first)
  double gamma;                  // a gAMA chunk's gamma, 0 for none
  std::vector<uint8_t> rgba;     // what reading gives
};

void writeStored(const std::string& path, const StoredPng& stored, int width) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), 1, stored.bitDepth, stored.colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (stored.colourType == PNG_COLOR_TYPE_PALETTE) {
    const png_color palette[2] = {{10, 20, 30}, {200, 100, 50}};
    png_set_PLTE(png, info, palette, 2);
  }
  if (stored.gamma > 0) png_set_gAMA(png, info, stored.gamma);
  png_write_info(png, info);
  std::vector<uint8_t> row = stored.samples;
  png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// CRC-32 as PNG's chunks carry it.
uint32_t crcOf(const std::string& bytes) {
  uint32_t crc = 0xffffffffu;
  for (const unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xffffffffu;
}

void putBigEndian(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

class PngReading : public ScratchFolder {};

TEST_F(PngReading, GivesTheStoredSamplesWhateverTheFileSaysOfItsColourSpace) {
  const std::vector<StoredPng> cases = {
      {"RGBA", PNG_COLOR_TYPE_RGBA, 8, {10, 128, 250, 77, 0, 1, 2, 255}, 0, {10, 128, 250, 77, 0, 1, 2, 255}},
      {"RGBA with gAMA 1.0",
       PNG_COLOR_TYPE_RGBA,
       8,
       {10, 128, 250, 77, 0, 1, 2, 255},
       1.0,
       {10, 128, 250, 77, 0, 1, 2, 255}},
      {"RGB with gAMA 1/2.2",
       PNG_COLOR_TYPE_RGB,
       8,
       {10, 128, 250, 0, 1, 2},
       1 / 2.2,
       {10, 128, 250, 255, 0, 1, 2, 255}},
      {"grey with gAMA 0.8", PNG_COLOR_TYPE_GRAY, 8, {64, 200}, 0.8, {64, 64, 64, 255, 200, 200, 200, 255}},
      {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {64, 10, 200, 250}, 0, {64, 64, 64, 10, 200, 200, 200, 250}},
      {"16-bit RGB",
       PNG_COLOR_TYPE_RGB,
       16,
       {0x80, 0x7f, 0xff, 0xff, 0x00, 0x00, 0x12, 0x34, 0xab, 0xcd, 0x00, 0x80},
       0,
       {0x80, 0xff, 0x00, 255, 0x12, 0xab, 0x00, 255}},
      {"1-bit palette", PNG_COLOR_TYPE_PALETTE, 1, {0x40}, 0.5, {10, 20, 30, 255, 200, 100, 50, 255}},
  };
  for (const StoredPng& stored : cases) {
    SCOPED_TRACE(stored.what);
    const std::string path = at("stored.png");
    writeStored(path, stored, 2);
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(testsupport::succeeded(output::readPng(path, pixels, width, height)));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(pixels, stored.rgba);
  }
}

// A file of a hundred bytes that claims 16384x16384 (1 GiB as RGBA) is
// refused before its rows are allocated; one that claims more than 16384 a
// side is refused by that limit.
TEST_F(PngReading, ASizeTheFileCannotHoldIsRefusedBeforeAnyAllocation) {
  const std::string small = at("small.png");
  writeStored(small, {"RGBA", PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4}, 0, {}}, 1);
  std::ifstream in(small, std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Claim {
    uint32_t width;
    uint32_t height;
    std::string said;
  };
  const std::vector<Claim> claims = {
      {16384, 16384,
       "it claims 16384x16384 pixels, more than its " + std::to_string(original.size()) +
           " bytes can hold: the file is damaged or truncated"},
      {16385, 1, "16385x1 is larger than 16384 pixels a side"},
      {1, 20000, "1x20000 is larger than 16384 pixels a side"},
  };
  for (const Claim& claim : claims) {
    SCOPED_TRACE(claim.said);
    std::string bytes = original;
    // IHDR's width and height follow the signature and the chunk's length and type.
    putBigEndian(bytes, 16, claim.width);
    putBigEndian(bytes, 20, claim.height);
    putBigEndian(bytes, 29, crcOf(bytes.substr(12, 17)));
    const std::string path = at("claims.png");
    std::ofstream(path, std::ios::binary) << bytes;
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    const auto failed = output::readPng(path, pixels, width, height);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.message(), "cannot read " + path + ": " + claim.said);
    EXPECT_TRUE(pixels.empty());
  }
}

TEST_F(PngReading, AFolderOrAMissingFileIsRefused) {
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  const auto failed = output::readPng(root, pixels, width, height);
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.message(), "cannot read " + root + ": it is a folder, not a regular file");
  const auto missing = output::readPng(at("missing.png"), pixels, width, height);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.message().find("cannot read " + at("missing.png") + ": "), std::string::npos) << missing.message();
}

}  // namespace
