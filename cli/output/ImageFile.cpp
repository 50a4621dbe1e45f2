#include "output/ImageFile.h"

#include <png.h>

#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

namespace output {

namespace {

// Bounds the memory a file's header can ask for: 16384 x 16384 pixels at 4 bytes each is 1 GiB,
// which still fits 32-bit size arithmetic.
constexpr png_uint_32 maxPngSide = 16384;

// What libpng's callbacks share with the encoder. Plain data: a failing libpng
// call leaves by longjmp, past anything that would need destroying.
struct PngWriteState {
  // Borrowed from the AtomicFile in writePngRows; the encoder does not close it.
  std::FILE* file = nullptr;
  int writeErrno = 0;      // errno of the write that failed
  char message[256] = {};  // libpng's reason otherwise
};

// Fills row `row` (counted from the top) with 4 bytes a pixel.
using FillRow = void (*)(const void* context, int row, uint8_t* rgba);
using RowsWritten = void (*)(const void* context, int done, int total);

// Libpng requires that an error handler does not return. The reason is copied first, because the
// message may not outlive the jump, and then control lands in the setjmp branch of encodePng.
void onPngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are dropped: they do not stop the encoding, and libpng's default would print them to
// standard error.
void onPngWarning(png_structp, png_const_charp) {}

// A short write counts as a failure. The errno is saved before png_error, since later calls may
// change it, and EIO stands in when none was set, so that a nonzero writeErrno always marks a
// failed write.
void onPngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, state->file) == length) return;
  state->writeErrno = errno != 0 ? errno : EIO;
  png_error(png, "write failed");
}

// The file is flushed once, when it is committed.
void onPngFlush(png_structp) {}

// Encodes a `width` x `height` RGBA picture into `state.file`, the sRGB chunk
// and filters as libpng's simplified writer gives them. Nothing in this frame
// has a destructor, so libpng's longjmp out of a failing call is safe here.
bool encodePng(PngWriteState& state, int width, int height, FillRow fill, RowsWritten rowsWritten, const void* context,
               uint8_t* rowBuffer) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onPngError, onPngWarning);
  if (png == nullptr) {
    std::snprintf(state.message, sizeof state.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    std::snprintf(state.message, sizeof state.message, "out of memory");
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // From here on a failing libpng call comes back to this branch with a nonzero value. It has to
  // stand after both structs are made and before the first call that may fail. Neither pointer
  // changes between here and such a jump, so both still hold defined values for the cleanup.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &state, onPngWrite, onPngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  for (int row = 0; row < height; ++row) {
    // The same buffer serves every row; png_write_row has finished with its contents when it
    // returns.
    fill(context, row, rowBuffer);
    png_write_row(png, rowBuffer);
    rowsWritten(context, row + 1, height);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// What reading a PNG shares with libpng's error callback, and what it learns.
// Plain data, as PngWriteState.
struct PngReadState {
  std::FILE* file = nullptr;
  long long fileBytes = 0;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  char message[256] = {};
};

void onPngReadError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

// Deflate stores at most 1032 bytes in one (a run of 258 in two bits), so a
// file of N bytes holds at most 1032 x N bytes of rows, whatever it claims.
constexpr double largestDeflateRatio = 1032.0;

// Decodes the PNG of `state.file` into `pixels` as 4 bytes a pixel (RGBA),
// rows top first: the stored samples as they are, a palette, grey and fewer
// bits expanded, 16 bits rounded to 8, no alpha made opaque. The colour space
// chunks (gAMA, cHRM, sRGB, iCCP) are not applied: these are the pixels the
// file stores, the ones a host uploads. The size it claims is checked against
// the size of the file before any row is allocated. `rows` is the caller's,
// so that nothing in this frame needs destroying when libpng leaves it by
// longjmp.
bool decodePng(PngReadState& state, std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onPngReadError, onPngWarning);
  if (png == nullptr) {
    std::snprintf(state.message, sizeof state.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    std::snprintf(state.message, sizeof state.message, "out of memory");
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, state.file);
  png_read_info(png, info);
  state.width = png_get_image_width(png, info);
  state.height = png_get_image_height(png, info);
  // The file says how large it is: keep within what the tool renders.
  if (state.width > maxPngSide || state.height > maxPngSide) {
    std::snprintf(state.message, sizeof state.message, "%lux%lu is larger than %lu pixels a side",
                  static_cast<unsigned long>(state.width), static_cast<unsigned long>(state.height),
                  static_cast<unsigned long>(maxPngSide));
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  const double storedBytes =
      static_cast<double>(state.height) *
      (std::ceil(static_cast<double>(state.width) * png_get_channels(png, info) * png_get_bit_depth(png, info) / 8.0) +
       1.0);
  if (storedBytes > largestDeflateRatio * static_cast<double>(state.fileBytes)) {
    std::snprintf(state.message, sizeof state.message,
                  "it claims %lux%lu pixels, more than its %lld bytes can hold: the file is damaged or truncated",
                  static_cast<unsigned long>(state.width), static_cast<unsigned long>(state.height), state.fileBytes);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t rowBytes = static_cast<size_t>(state.width) * 4;
  if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row size after expansion");
  pixels.resize(rowBytes * state.height);
  rows.resize(state.height);
  for (png_uint_32 row = 0; row < state.height; ++row) rows[row] = pixels.data() + rowBytes * row;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The rows of a PNG and who hears of them.
struct PngRows {
  std::function<void(int row, uint8_t* rgba)> fill;
  const RowProgress* onRows;
  const OnCommitted* onCommitted = nullptr;
};

platform::Result<> writePngRows(const std::string& path, int width, int height, const PngRows& rows) {
  auto created = platform::AtomicFile::create(path);
  if (!created) return std::move(created).failure();
  const std::unique_ptr<platform::AtomicFile> file = std::move(*created);
  PngWriteState state;
  state.file = file->stream();
  std::vector<uint8_t> rowBuffer(static_cast<size_t>(width) * 4);
  const FillRow fill = [](const void* context, int row, uint8_t* rgba) {
    static_cast<const PngRows*>(context)->fill(row, rgba);
  };
  const RowsWritten rowsWritten = [](const void* context, int done, int total) {
    const RowProgress* onRows = static_cast<const PngRows*>(context)->onRows;
    if (onRows != nullptr && *onRows) (*onRows)(done, total);
  };
  if (!encodePng(state, width, height, fill, rowsWritten, &rows, rowBuffer.data()))
    return platform::fail("cannot write " + path + ": " +
                          (state.writeErrno != 0 ? std::strerror(state.writeErrno) : state.message));
  return file->commit(rows.onCommitted != nullptr ? *rows.onCommitted : OnCommitted());
}

}  // namespace

platform::Result<> writePng(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height) {
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  const PngRows rows{[&](int row, uint8_t* rgba) {
                       std::memcpy(rgba, pixels.data() + static_cast<size_t>(row) * rowBytes, rowBytes);
                     },
                     nullptr};
  return writePngRows(path, width, height, rows);
}

platform::Result<> writePng(const std::string& path, const host::Picture& picture, const RowProgress& onRows,
                            const OnCommitted& onCommitted) {
  const PngRows rows{[&picture](int row, uint8_t* rgba) { host::toRgba8Row(picture, row, rgba); }, &onRows,
                     &onCommitted};
  return writePngRows(path, picture.width, picture.height, rows);
}

platform::Result<> readPng(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height) {
  const platform::Result<platform::OpenRegularFile> opened = platform::openRegularFile(path);
  if (!opened) return platform::fail("cannot read " + path + ": " + opened.message());
  std::FILE* file = opened->stream;
  PngReadState state;
  state.file = file;
  state.fileBytes = opened->bytes;
  std::vector<uint8_t> buffer;
  std::vector<png_bytep> rows;
  const bool read = decodePng(state, buffer, rows);
  std::fclose(file);
  if (!read) return platform::fail("cannot read " + path + ": " + state.message);
  width = static_cast<int>(state.width);
  height = static_cast<int>(state.height);
  pixels = std::move(buffer);
  return {};
}

platform::Result<> writePfm(const std::string& path, const host::Picture& picture, const RowProgress& onRows,
                            const OnCommitted& onCommitted) {
  static_assert(sizeof(float) == 4, "PFM stores 32-bit floats");
  auto created = platform::AtomicFile::create(path);
  if (!created) return std::move(created).failure();
  const std::unique_ptr<platform::AtomicFile> file = std::move(*created);
  std::FILE* stream = file->stream();
  // The sign of the scale tells the byte order of the floats that follow.
  const uint32_t one = 1;
  const bool littleEndian = *reinterpret_cast<const unsigned char*>(&one) == 1;
  const std::string header = "PF\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n" +
                             (littleEndian ? "-1.0" : "1.0") + "\n";
  bool written = std::fwrite(header.data(), 1, header.size(), stream) == header.size();
  std::vector<float> rgb(static_cast<size_t>(picture.width) * 3);
  for (int row = 0; written && row < picture.height; ++row) {
    const float* rgba = picture.rgba.data() + static_cast<size_t>(row) * picture.width * 4;
    for (int pixel = 0; pixel < picture.width; ++pixel)
      std::memcpy(&rgb[static_cast<size_t>(pixel) * 3], &rgba[static_cast<size_t>(pixel) * 4], 3 * sizeof(float));
    written = std::fwrite(rgb.data(), sizeof(float), rgb.size(), stream) == rgb.size();
    if (written && onRows) onRows(row + 1, picture.height);
  }
  if (!written) return platform::fail("cannot write " + path + ": " + std::strerror(errno));
  return file->commit(onCommitted);
}

}  // namespace output
