/*
 * Copies a plug-in library to a temporary file, so that the copy can be loaded while a build
 * replaces the original. LibraryCopy::make stamps the original, copies it, stamps it again and
 * checks that the copy is complete before handing it over. The object owns the temporary file and
 * removes it once loaded where the platform allows that, otherwise on destruction.
 */
#include "preview/LibraryCopy.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/DynamicLibrary.h"
#include "platform/PipedProcess.h"

namespace preview {

namespace fs = std::filesystem;

namespace {

// A name of this process's own in the temporary folder, with the library's extension.
fs::path copyName(const fs::path& original, std::error_code& error) {
  static std::atomic<unsigned> copies{0};
  const fs::path folder = fs::temp_directory_path(error);
  return folder / ("tessaloquin-preview-" + std::to_string(platform::thisProcessId()) + "-" +
                   std::to_string(++copies) + original.extension().string());
}

// Little-endian unsigned field of `size` bytes at `offset`; 0 past the end.
uint64_t field(const std::vector<unsigned char>& bytes, uint64_t offset, unsigned size) {
  // Compared by subtraction, after the offset is known to be inside, so that a huge offset from a
  // damaged header cannot wrap round. The bytes 34 12 read as 0x1234.
  if (offset > bytes.size() || bytes.size() - offset < size) return 0;
  uint64_t value = 0;
  for (unsigned byte = size; byte-- > 0;) value = (value << 8) | bytes[offset + byte];
  return value;
}

bool fitsIn(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

}  // namespace

platform::Result<std::unique_ptr<LibraryCopy>> LibraryCopy::make(const std::string& original, FileStamp& stamp) {
  // Set before anything can fail, so the caller knows which version was tried even when this
  // returns a reason; reloadWhenRebuilt hands it to the watch, which then waits for a different
  // one.
  stamp = stampOf(original);
  if (!stamp.exists) return platform::fail("cannot load " + original + ": there is no such file");
  std::error_code copyError;
  const fs::path name = copyName(original, copyError);
  if (!copyError) fs::copy_file(original, name, fs::copy_options::overwrite_existing, copyError);
  if (copyError) return platform::fail("cannot copy " + original + " to load it: " + copyError.message());
  // From here the object owns the file, so the failure returns below delete it.
  std::unique_ptr<LibraryCopy> copy(new LibraryCopy(name.string()));
  // A write during the copy could mix two builds; a changed size or time shows it.
  if (stampOf(original) != stamp) return platform::fail(original + " changed while it was copied");
  if (const platform::Result<> whole = isWholeLibraryFile(copy->path()); !whole)
    return platform::fail("cannot load " + original + ": " + whole.message());
  return copy;
}

LibraryCopy::~LibraryCopy() { removeFile(); }

void LibraryCopy::removeFileOnceLoaded() {
  if (!platform::loadedLibraryFilesStayLocked()) removeFile();
}

void LibraryCopy::removeFile() {
  if (removed) return;
  std::error_code ignored;
  // A file that is already gone counts as removed; one that could not be deleted is tried again by
  // the next call, at the latest from the destructor.
  removed = fs::remove(copyPath, ignored) || !fs::exists(copyPath, ignored);
}

platform::Result<> isWholeLibraryFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const uint64_t size = bytes.size();
  const bool elf = size >= 6 && bytes[0] == 0x7f && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F';
  if (!elf || bytes[5] != 1) return {};  // not ELF, or not little-endian: left to the loader
  const bool wide = bytes[4] == 2;       // 64-bit
  const uint64_t headerSize = wide ? 64 : 52;
  const uint64_t segmentsAt = field(bytes, wide ? 32 : 28, wide ? 8 : 4);
  const uint64_t sectionsAt = field(bytes, wide ? 40 : 32, wide ? 8 : 4);
  const uint64_t segmentSize = field(bytes, wide ? 54 : 42, 2);
  const uint64_t segmentCount = field(bytes, wide ? 56 : 44, 2);
  const uint64_t sectionSize = field(bytes, wide ? 58 : 46, 2);
  const uint64_t sectionCount = field(bytes, wide ? 60 : 48, 2);
  // Both factors are 16-bit fields, so the products cannot overflow. A section table offset of 0
  // means the file has none, which is allowed.
  bool whole = size >= headerSize && fitsIn(segmentsAt, segmentSize * segmentCount, size) &&
               (sectionsAt == 0 || fitsIn(sectionsAt, sectionSize * sectionCount, size));
  for (uint64_t segment = 0; whole && segment < segmentCount; ++segment) {
    const uint64_t at = segmentsAt + segment * segmentSize;
    const bool loaded = field(bytes, at, 4) == 1;  // PT_LOAD
    const uint64_t offset = field(bytes, at + (wide ? 8 : 4), wide ? 8 : 4);
    const uint64_t length = field(bytes, at + (wide ? 32 : 16), wide ? 8 : 4);
    // Only segments the loader maps must lie inside the file: offset 4096 with length 8192 needs
    // at least 12288 bytes.
    if (loaded && !fitsIn(offset, length, size)) whole = false;
  }
  if (!whole) return platform::fail("the file is cut short (is a build still writing it?)");
  return {};
}

}  // namespace preview
