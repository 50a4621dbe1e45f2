/*
 * Reads the headers of a Windows PE file from a byte buffer, without loading it, and gives its
 * machine, kind, exported names and version. Image walks the structures and takes its bytes
 * through Reader, which checks each access against the buffer. Broken input throws Malformed, and
 * the public functions turn that into false or a failed Result. The section table must be read
 * before exports and version, because both are given as addresses in the loaded image that only
 * the sections can map to file offsets.
 */
#include "cli/WindowsImage.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/DynamicLibrary.h"

namespace cli {

namespace {

// A read outside the file or against its own headers.
struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Little-endian reads from a buffer it does not own: the bytes must outlive the Reader. Offsets
// are 64-bit so that sums of 32-bit fields from the file do not wrap.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& bytes) : bytes(bytes) {}

  uint16_t u16(uint64_t offset) const {
    check(offset, 2);
    // Built byte by byte, so neither the alignment of the offset nor the byte order of the machine
    // matters.
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
  }
  uint32_t u32(uint64_t offset) const {
    check(offset, 4);
    return static_cast<uint32_t>(u16(offset)) | static_cast<uint32_t>(u16(offset + 2)) << 16;
  }
  void check(uint64_t offset, uint64_t size) const {
    // Compares with what remains instead of adding, as offset + size could overflow. In 10 bytes,
    // offset 8 with size 4 throws because 4 is more than the 2 left.
    if (offset > bytes.size() || size > bytes.size() - offset) throw Malformed("it ends before its headers say");
  }
  // A NUL-terminated byte string at offset.
  std::string text(uint64_t offset) const {
    std::string result;
    for (;; ++offset) {
      // Checked for each byte, so a string without its NUL ends in Malformed at the end of the
      // buffer.
      check(offset, 1);
      if (bytes[offset] == 0) return result;
      result += static_cast<char>(bytes[offset]);
    }
  }
  // `units` UTF-16 code units at offset, as UTF-8, up to the first NUL.
  std::string utf16(uint64_t offset, uint64_t units) const {
    std::string result;
    for (uint64_t i = 0; i < units; ++i) {
      uint32_t code = u16(offset + 2 * i);
      if (code == 0) break;
      // A high surrogate joins with the low one after it, when that still lies within `units`.
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      if (code >= 0xD800 && code < 0xDC00 && i + 1 < units) {
        const uint32_t low = u16(offset + 2 * (i + 1));
        if (low >= 0xDC00 && low < 0xE000) {
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          // The low half is used up here and must not be read again as a unit of its own.
          ++i;
        }
      }
      appendUtf8(result, code);
    }
    return result;
  }

 private:
  static void appendUtf8(std::string& out, uint32_t code) {
    // The size of the code picks one to four bytes, the first carrying the top bits and each later
    // one six more: 0xE9 becomes C3 A9.
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18);
      out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  const std::vector<uint8_t>& bytes;
};

// Where a piece of the image lies in memory and where in the file; offsetOf translates between the
// two.
struct Section {
  uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

constexpr uint32_t peSignature = 0x00004550;  // "PE\0\0"
constexpr uint16_t dllCharacteristic = 0x2000;
constexpr uint32_t versionResourceType = 16;
constexpr uint32_t fixedFileInfoSignature = 0xFEEF04BD;
// Bounds the loops that a count from the file drives, so a damaged count is refused before the
// work starts.
constexpr uint32_t maximumEntries = 65536;  // names or resource entries: more is no real image

// An unknown code is no error: the image is still read, and machineCode keeps the number.
std::string machineName(uint16_t code) {
  switch (code) {
    case 0x8664:
      return "x86-64";
    case 0x014c:
      return "x86 (32-bit)";
    case 0xaa64:
      return "ARM64";
    case 0x01c4:
      return "ARM (32-bit)";
    default:
      return "unknown";
  }
}

// One parse of one buffer. parse appends to `sections`, so an Image is meant for a single call.
class Image {
 public:
  explicit Image(const std::vector<uint8_t>& bytes) : read(bytes) {}

  WindowsImage parse() {
    WindowsImage image;
    // The DOS header holds the offset of the PE signature at 0x3c; everything after is found from
    // there.
    const uint32_t pe = read.u32(0x3c);
    if (read.u16(0) != 0x5A4D || read.u32(pe) != peSignature) throw Malformed("it is no PE image");
    const uint64_t coff = uint64_t{pe} + 4;
    image.machineCode = read.u16(coff);
    image.machine = machineName(image.machineCode);
    const uint16_t sectionCount = read.u16(coff + 2);
    const uint16_t optionalSize = read.u16(coff + 16);
    image.isLibrary = (read.u16(coff + 18) & dllCharacteristic) != 0;
    const uint64_t optional = coff + 20;
    const uint16_t magic = read.u16(optional);
    if (magic != 0x10b && magic != 0x20b) throw Malformed("its optional header is neither PE32 nor PE32+");
    image.is64Bit = magic == 0x20b;
    // The optional header has wider fields in PE32+, so the directory count sits 16 bytes later
    // than in PE32.
    const uint64_t directoryCountAt = optional + (image.is64Bit ? 108 : 92);
    const uint32_t directoryCount = read.u32(directoryCountAt);
    const uint64_t directories = directoryCountAt + 4;
    // Each directory takes 8 bytes. For PE32+ with 16 of them, 108 + 4 + 128 = 240, which must fit
    // in the optional header's stated size.
    if (directories + uint64_t{directoryCount} * 8 > optional + optionalSize)
      throw Malformed("its data directories overrun the optional header");

    // Sections follow the optional header by its stated size, 40 bytes each. This loop must finish
    // before the directories are followed, since offsetOf searches what it stores.
    const uint64_t sectionTable = optional + optionalSize;
    for (uint16_t i = 0; i < sectionCount; ++i) {
      const uint64_t at = sectionTable + uint64_t{i} * 40;
      sections.push_back({read.u32(at + 12), read.u32(at + 8), read.u32(at + 20), read.u32(at + 16)});
    }
    // Directory 0 is the exports and directory 2, 16 bytes on, the resources. An address of 0
    // means there are none, which leaves the field at its default.
    if (directoryCount > 0 && read.u32(directories) != 0) image.exports = exportNames(read.u32(directories));
    if (directoryCount > 2 && read.u32(directories + 16) != 0)
      image.version = versionResource(read.u32(directories + 16));
    return image;
  }

 private:
  // The file offset of an address in the loaded image.
  uint64_t offsetOf(uint32_t rva) const {
    // The first section holding the address wins. With virtualAddress 0x1000 and rawOffset 0x400,
    // address 0x1010 maps to 0x410.
    for (const Section& section : sections) {
      // The larger size is searched, so that an address past the stored bytes gets the more exact
      // error below.
      const uint32_t size = std::max(section.virtualSize, section.rawSize);
      if (rva >= section.virtualAddress && rva - section.virtualAddress < size) {
        const uint32_t into = rva - section.virtualAddress;
        // Memory beyond the raw data is filled by the loader and has no bytes in the file to read.
        if (into >= section.rawSize) throw Malformed("an address lies in a section's uninitialised part");
        return uint64_t{section.rawOffset} + into;
      }
    }
    throw Malformed("an address lies in no section");
  }

  // Lists the exports that have names; those known by ordinal alone do not appear.
  std::vector<std::string> exportNames(uint32_t directoryRva) const {
    const uint64_t directory = offsetOf(directoryRva);
    const uint32_t count = read.u32(directory + 24);
    if (count > maximumEntries) throw Malformed("it claims too many exports");
    // The name table's address is not followed when there are no names, as it may then be 0 and
    // lie in no section.
    const uint64_t names = count == 0 ? 0 : offsetOf(read.u32(directory + 32));
    std::vector<std::string> exports;
    // Two steps for each name: the table holds 4-byte addresses, and each address must be mapped
    // before its text can be read.
    for (uint32_t i = 0; i < count; ++i) exports.push_back(read.text(offsetOf(read.u32(names + 4 * uint64_t{i}))));
    return exports;
  }

  // What a resource entry points at: a directory of the next level, or the data.
  enum class Points { AtDirectory, AtData };

  // The resource tree: type, then name, then language; the first entry of
  // `id` (or the first entry of any id when `id` is 0) at one level.
  std::optional<uint32_t> resourceEntry(uint64_t root, uint64_t directory, uint32_t id, Points wanted) const {
    // Entries with a string name and those with a number are counted apart but stored in one row,
    // so the sum covers both.
    const uint32_t count = uint32_t{read.u16(directory + 12)} + read.u16(directory + 14);
    if (count > maximumEntries) throw Malformed("a resource directory claims too many entries");
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t entry = directory + 16 + 8 * uint64_t{i};
      const uint32_t name = read.u32(entry);
      const uint32_t target = read.u32(entry + 4);
      if (id != 0 && name != id) continue;
      // The top bit of the target says whether it is a directory. 0x80000018 is a directory 0x18
      // bytes after the root; without the bit the same offset would be data.
      if (((target & 0x80000000u) != 0) != (wanted == Points::AtDirectory))
        throw Malformed("the resource tree is not three levels deep");
      const uint64_t at = root + (target & 0x7FFFFFFFu);
      // A directory header and a data entry are both 16 bytes, so one check covers what the caller
      // reads next.
      read.check(at, 16);
      return static_cast<uint32_t>(at - root);
    }
    return std::nullopt;
  }

  // Takes the first name and first language of the version type. A missing entry gives nullopt,
  // while a damaged one throws and fails the whole image.
  std::optional<platform::LibraryFileVersion> versionResource(uint32_t resourceRva) const {
    const uint64_t root = offsetOf(resourceRva);
    const auto type = resourceEntry(root, root, versionResourceType, Points::AtDirectory);
    if (!type) return std::nullopt;
    // Offsets in the tree count from `root`, not from the directory they stand in.
    const auto name = resourceEntry(root, root + *type, 0, Points::AtDirectory);
    if (!name) return std::nullopt;
    const auto language = resourceEntry(root, root + *name, 0, Points::AtData);
    if (!language) return std::nullopt;
    const uint64_t dataEntry = root + *language;
    // Unlike the offsets above, the data entry holds an address in the loaded image, so it goes
    // through offsetOf.
    const uint64_t data = offsetOf(read.u32(dataEntry));
    const uint32_t size = read.u32(dataEntry + 4);
    read.check(data, size);
    return versionInfo(data, data + size);
  }

  // One node of the version information: its key, value and children.
  struct Node {
    std::string key;
    uint64_t value, valueLength, children, end;
    bool isText;
  };
  // Reads the block at `at`, which must end by `limit`, its parent's end. Three 16-bit fields come
  // first: length, value length and type; the key follows at byte 6.
  Node node(uint64_t at, uint64_t limit) const {
    Node result;
    const uint16_t length = read.u16(at);
    result.valueLength = read.u16(at + 2);
    result.isText = read.u16(at + 4) == 1;
    // The least length of 6 also keeps the loops in versionInfo moving: a block of length 0 would
    // bring them back to the same place.
    if (length < 6 || at + length > limit) throw Malformed("a version resource block overruns its parent");
    result.end = at + length;
    uint64_t keyUnits = 0;
    while (read.u16(at + 6 + 2 * keyUnits) != 0) ++keyUnits;
    result.key = read.utf16(at + 6, keyUnits);
    // The value starts at the next multiple of 4 after the key's NUL. For "ProductName" at offset
    // 0 that is 6 + 2 * 12 = 30, so 32.
    result.value = align4(at + 6 + 2 * (keyUnits + 1));
    // A text value's length counts UTF-16 units, a binary one's counts bytes.
    const uint64_t valueBytes = result.isText ? 2 * result.valueLength : result.valueLength;
    if (result.value + valueBytes > result.end) throw Malformed("a version resource value overruns its block");
    result.children = align4(result.value + valueBytes);
    return result;
  }
  static uint64_t align4(uint64_t offset) { return (offset + 3) & ~uint64_t{3}; }

  platform::LibraryFileVersion versionInfo(uint64_t begin, uint64_t end) const {
    const Node info = node(begin, end);
    if (info.key != "VS_VERSION_INFO") throw Malformed("its version resource has no VS_VERSION_INFO");
    platform::LibraryFileVersion version;
    // The numeric version is optional: without 52 bytes and the signature, fileNumbers stays unset
    // and the strings are still read.
    if (info.valueLength >= 52 && read.u32(info.value) == fixedFileInfoSignature) {
      const uint32_t high = read.u32(info.value + 8), low = read.u32(info.value + 12);
      char numbers[64];
      // Each 32-bit half packs two numbers: high 0x00010002 and low 0x00030004 print as 1.2.3.4.
      std::snprintf(numbers, sizeof numbers, "%u.%u.%u.%u", high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF);
      version.fileNumbers = numbers;
    }
    // Fewer than 6 bytes left cannot hold a block's header, so they count as padding and end the
    // loop.
    for (uint64_t at = info.children; at + 6 <= info.end;) {
      const Node child = node(at, info.end);
      if (child.key == "StringFileInfo" && child.children + 6 <= child.end) {
        // The first string table: the strings of the first translation.
        const Node table = node(child.children, child.end);
        for (uint64_t string = table.children; string + 6 <= table.end;) {
          const Node entry = node(string, table.end);
          const std::string value = entry.isText ? read.utf16(entry.value, entry.valueLength) : std::string();
          // A key that appears twice keeps its last value; other keys are passed over.
          if (entry.key == "ProductName") version.productName = value;
          if (entry.key == "ProductVersion") version.productVersion = value;
          if (entry.key == "FileVersion") version.fileVersion = value;
          string = align4(entry.end);
        }
      }
      at = align4(child.end);
    }
    return version;
  }

  Reader read;
  std::vector<Section> sections;
};

}  // namespace

// A quick test of the two signatures only. Bytes too short to hold them give false, not an error.
bool looksLikeWindowsImage(const std::vector<uint8_t>& bytes) {
  try {
    const Reader read(bytes);
    return read.u16(0) == 0x5A4D && read.u32(read.u32(0x3c)) == peSignature;
  } catch (const Malformed&) {
    return false;
  }
}

platform::Result<WindowsImage> readWindowsImage(const std::vector<uint8_t>& bytes) {
  try {
    return Image(bytes).parse();
  } catch (const Malformed& malformed) {
    return platform::fail(malformed.what());
  }
}

bool loadsWindowsImages() { return platform::loaderTakesWindowsImages(); }

bool isWindowsImageFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> head(4096);
  // A short read is fine: gcount cuts the buffer to what came. A file that cannot be opened leaves
  // it empty, which gives false.
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // Without this cut the unread zeros would count as bytes of the file.
  head.resize(static_cast<size_t>(file.gcount()));
  return looksLikeWindowsImage(head);
}

// Reads the whole file, as exports and resources may lie anywhere in it, and puts the path in
// front of either failure.
platform::Result<WindowsImage> readWindowsImageFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return platform::fail("cannot read " + path);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto image = readWindowsImage(bytes);
  if (!image) return platform::fail(path + " is not a valid Windows image: " + image.message());
  return image;
}

// Only words the message from the parsed image; whether this system can load it is for
// loadsWindowsImages to say.
std::string windowsImageHint(const std::string& path, const WindowsImage& image) {
  return path + " is a Windows " + (image.isLibrary ? "library" : "program") +
         ": load it with tessaloquin.exe, under wine or on Windows";
}

}  // namespace cli
