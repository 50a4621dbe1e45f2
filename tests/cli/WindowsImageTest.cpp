// Reading a Windows image without loading it, on images made here: a PE32+
// DLL with one section holding its export names and its version resource,
// as MinGW's linker and windres lay them out, then the same image broken.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "cli/WindowsImage.h"
#include "testsupport/Results.h"
#include "testsupport/ScratchFolder.h"

namespace {

// Builds a small PE32+ DLL byte by byte in memory and checks what the cli reader reports for it,
// whole and broken. Bytes is the little-endian buffer underneath: makeDll fills one with the
// section's contents and another with the headers, then joins them at file offset 0x200. Sizes and
// addresses not yet known go in as zeros and are patched with put32 or put16, which overwrite and
// never grow the buffer. The Layout returned pairs the image with the file offsets of a few
// fields, so a test can damage one and leave the rest intact.
class Bytes {
 public:
  std::vector<uint8_t> data;
  size_t size() const { return data.size(); }
  // Low byte first, whatever the byte order of the machine running the test: 0x5A4D goes in as 4D
  // 5A, the letters MZ.
  void u16(uint16_t v) {
    data.push_back(static_cast<uint8_t>(v));
    data.push_back(static_cast<uint8_t>(v >> 8));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v >> 16));
  }
  void text(const std::string& s) {
    data.insert(data.end(), s.begin(), s.end());
    data.push_back(0);
  }
  void utf16(const std::string& s) {
    // The cast keeps a negative char from being sign-extended into the high byte. One byte becomes
    // one UTF-16 unit, so this suits the plain ASCII keys and values used here, not UTF-8.
    for (const char c : s) u16(static_cast<uint8_t>(c));
    u16(0);
  }
  // Pads relative to the start of this buffer, so a nested node stays aligned only if its parent
  // aligns before inserting it.
  void align(size_t to) {
    while (data.size() % to != 0) data.push_back(0);
  }
  // The four bytes must already exist: there is no bounds check, so callers reserve the field
  // first.
  void put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  void put16(size_t at, uint16_t v) {
    data[at] = static_cast<uint8_t>(v);
    data[at + 1] = static_cast<uint8_t>(v >> 8);
  }
};

// One node of a version resource: length, value length, type, key, value, children.
Bytes versionNode(const std::string& key, const Bytes& value, uint16_t valueLength, bool isText,
                  const std::vector<Bytes>& children) {
  // The length is unknown until the children are in, so a zero holds its place and is patched at
  // the end. For "VS_VERSION_INFO" the header takes 6 bytes and the key 32, which makes 38;
  // padding brings the value to offset 40.
  Bytes node;
  node.u16(0);
  node.u16(valueLength);
  node.u16(isText ? 1 : 0);
  node.utf16(key);
  node.align(4);
  node.data.insert(node.data.end(), value.data.begin(), value.data.end());
  for (const Bytes& child : children) {
    // Padding goes in before a child, not after it, so a child's own length field does not count
    // the gap that follows it.
    node.align(4);
    node.data.insert(node.data.end(), child.data.begin(), child.data.end());
  }
  node.put16(0, static_cast<uint16_t>(node.size()));
  return node;
}

Bytes stringNode(const std::string& key, const std::string& value) {
  Bytes text;
  text.utf16(value);
  // A text value's length counts UTF-16 units with the terminator, not bytes: "1.2" gives 4,
  // though it takes 8 bytes. The binary value in versionInfo is counted in bytes.
  return versionNode(key, text, static_cast<uint16_t>(value.size() + 1), true, {});
}

Bytes versionInfo() {
  Bytes fixed;
  fixed.u32(0xFEEF04BD);
  fixed.u32(0x00010000);
  fixed.u32(0x00010002);  // 1.2
  fixed.u32(0x00030004);  // .3.4
  // Nine zero fields after the four above make 13 * 4 = 52 bytes, the value length passed for the
  // root node.
  for (int i = 0; i < 9; ++i) fixed.u32(0);
  const Bytes table = versionNode(
      "040904b0", {}, 0, true,
      {stringNode("FileVersion", "1.2"), stringNode("ProductName", "Example"), stringNode("ProductVersion", "1.2")});
  const Bytes strings = versionNode("StringFileInfo", {}, 0, true, {table});
  return versionNode("VS_VERSION_INFO", fixed, 52, false, {strings});
}

constexpr uint32_t sectionRva = 0x1000;
constexpr uint32_t sectionFileOffset = 0x200;

struct Layout {
  std::vector<uint8_t> image;
  size_t dataDirectories;  // file offsets of fields a test breaks: the export directory entry first
  size_t resourceDataEntry;
  size_t sectionRawSize;
};

// DOS header, "PE\0\0", COFF header, PE32+ optional header with 16 data
// directories, one section: the export directory and the resource tree.
Layout makeDll(const std::vector<std::string>& exports) {
  Bytes section;
  // Turns an offset in the section into the address it has once mapped: offset 40 becomes 0x1028.
  // Directory entries and name pointers need these addresses, not file offsets.
  const auto rva = [&](size_t offset) { return static_cast<uint32_t>(sectionRva + offset); };
  // Export directory: 40 bytes, then the name pointers, then the names.
  const size_t exportDirectory = section.size();
  for (int i = 0; i < 10; ++i) section.u32(0);
  const size_t namePointers = section.size();
  for (size_t i = 0; i < exports.size(); ++i) section.u32(0);
  for (size_t i = 0; i < exports.size(); ++i) {
    // The name is about to be appended at the current end, so its address must be taken before
    // text() moves that end. With two exports the pointers fill offsets 40 to 47, so the first
    // name starts at 48 and its pointer is 0x1030.
    section.put32(namePointers + 4 * i, rva(section.size()));
    section.text(exports[i]);
  }
  // Offset 24 of the export directory holds the number of names, offset 32 the address of their
  // pointer table. The other fields stay zero.
  section.put32(exportDirectory + 24, static_cast<uint32_t>(exports.size()));
  section.put32(exportDirectory + 32, rva(namePointers));
  section.align(8);

  // Resource tree: root -> type 16 -> name 1 -> language 0x409 -> data.
  const size_t root = section.size();
  // Writes a directory of 16 bytes with a single entry of 8, so each level takes 24. The second
  // count is the one for entries with a numeric id.
  const auto directory = [&](uint32_t id, uint32_t target) {
    for (int i = 0; i < 3; ++i) section.u32(0);
    section.u16(0);
    section.u16(1);
    section.u32(id);
    section.u32(target);
  };
  // Targets are offsets from the root, not addresses; the high bit marks a further directory.
  // Three levels of 24 bytes put the data entry at 72, and its target goes without that bit.
  directory(16, 0x80000000u | 24);
  directory(1, 0x80000000u | 48);
  directory(0x409, 72);
  const size_t dataEntry = section.size();
  section.u32(0);
  section.u32(0);
  section.u32(0);
  section.u32(0);
  section.align(4);
  const Bytes info = versionInfo();
  // Unlike the offsets in the tree, the data entry holds an image address, known only now that the
  // version data is about to be appended.
  section.put32(dataEntry, rva(section.size()));
  section.put32(dataEntry + 4, static_cast<uint32_t>(info.size()));
  section.data.insert(section.data.end(), info.data.begin(), info.data.end());

  Bytes file;
  file.u16(0x5A4D);
  while (file.size() < 0x3c) file.data.push_back(0);
  // Offset 0x3c tells where the PE signature starts: right after this 64-byte DOS header.
  file.u32(0x40);
  file.u32(0x00004550);
  file.u16(0x8664);  // machine
  file.u16(1);       // sections
  file.u32(0);
  file.u32(0);
  file.u32(0);
  // 112 bytes of fixed fields and 16 directories of 8 bytes each: 112 + 128 = 240. The section
  // header is looked for right after this many bytes.
  file.u16(240);     // optional header size
  file.u16(0x2022);  // DLL, executable, large address aware
  const size_t optional = file.size();
  file.u16(0x20b);
  while (file.size() < optional + 108) file.data.push_back(0);
  file.u32(16);
  for (int i = 0; i < 16; ++i) {
    file.u32(0);
    file.u32(0);
  }
  const size_t directories = optional + 112;
  file.put32(directories, rva(exportDirectory));
  file.put32(directories + 4, 40);
  // Entry 2 of the directories, 16 bytes in, is the resource directory; entry 0 is the export
  // directory.
  file.put32(directories + 16, rva(root));
  file.put32(directories + 20, static_cast<uint32_t>(section.size() - root));
  // The section header.
  file.text(".rdata");
  // The name field is 8 bytes wide: ".rdata" with its terminator fills 7, and this byte the last.
  file.data.push_back(0);
  file.u32(static_cast<uint32_t>(section.size()));
  file.u32(sectionRva);
  const size_t rawSize = file.size();
  file.u32(static_cast<uint32_t>(section.size()));
  file.u32(sectionFileOffset);
  for (int i = 0; i < 4; ++i) file.u32(0);
  while (file.size() < sectionFileOffset) file.data.push_back(0);
  file.data.insert(file.data.end(), section.data.begin(), section.data.end());
  // The section starts at 0x200 in the file, so an offset inside it becomes a file offset by
  // adding that, not the RVA.
  return {file.data, directories, sectionFileOffset + dataEntry, rawSize};
}

TEST(WindowsImage, ReadsMachineExportsAndVersionResource) {
  const Layout dll = makeDll({"SetLogCallback", "plugMain"});
  ASSERT_TRUE(cli::looksLikeWindowsImage(dll.image));
  const auto image = cli::readWindowsImage(dll.image);
  ASSERT_TRUE(testsupport::succeeded(image));
  EXPECT_EQ(image->machine, "x86-64");
  EXPECT_TRUE(image->isLibrary);
  EXPECT_TRUE(image->is64Bit);
  EXPECT_EQ(image->exports, (std::vector<std::string>{"SetLogCallback", "plugMain"}));
  ASSERT_TRUE(image->version);
  // These numbers come from the binary block, the strings below from the string table; the
  // differing values show which source was read.
  EXPECT_EQ(image->version->fileNumbers, "1.2.3.4");
  EXPECT_EQ(image->version->fileVersion, "1.2");
  EXPECT_EQ(image->version->productName, "Example");
  EXPECT_EQ(image->version->productVersion, "1.2");
  EXPECT_EQ(cli::windowsImageHint("X.dll", *image),
            "X.dll is a Windows library: load it with tessaloquin.exe, under wine or on Windows");
}

TEST(WindowsImage, NoExportsAndNoResourceAreNotErrors) {
  Layout dll = makeDll({});
  Bytes patch{dll.image};
  // Only the address is cleared; the directory's size stays nonzero.
  patch.put32(dll.dataDirectories + 16, 0);  // no resource directory
  const auto image = cli::readWindowsImage(patch.data);
  ASSERT_TRUE(testsupport::succeeded(image));
  EXPECT_TRUE(image->exports.empty());
  EXPECT_FALSE(image->version);
}

TEST(WindowsImage, ElfAndShortFilesAreNoWindowsImages) {
  EXPECT_FALSE(cli::looksLikeWindowsImage({0x7f, 'E', 'L', 'F', 2, 1, 1, 0}));
  EXPECT_FALSE(cli::looksLikeWindowsImage({'M', 'Z'}));
  std::vector<uint8_t> pointsOutside(64, 0);
  pointsOutside[0] = 'M';
  pointsOutside[1] = 'Z';
  // The signature offset 0xF0 is 240, far past the 64 bytes there are.
  pointsOutside[0x3c] = 0xF0;
  EXPECT_FALSE(cli::looksLikeWindowsImage(pointsOutside));
}

// Each break is caught by a bounds check and reported, never read past the file.
TEST(WindowsImage, BrokenImagesAreReportedNotRead) {
  const Layout dll = makeDll({"plugMain"});
  struct Break {
    const char* what;
    size_t at;
    uint32_t value;
    size_t truncateTo;  // 0: keep the whole file
  };
  // A row either overwrites one field or cuts the file, never both. The address 0x50 lies below
  // the section's start at 0x1000, and the cut at 0x90 falls inside the optional header, which
  // runs from 0x58 to 0x148.
  const Break breaks[] = {
      {"export directory outside every section", dll.dataDirectories, 0x7FFF0000u, 0},
      {"resource data beyond the file", dll.resourceDataEntry + 4, 0x10000000u, 0},
      {"resource data in no section", dll.resourceDataEntry, 0x50, 0},
      {"section with no bytes in the file", dll.sectionRawSize, 0, 0},
      {"file cut inside its section", 0, 0, sectionFileOffset + 20},
      {"file cut inside its headers", 0, 0, 0x90},
  };
  for (const Break& b : breaks) {
    Bytes broken{dll.image};
    if (b.truncateTo != 0) {
      broken.data.resize(b.truncateTo);
    } else {
      broken.put32(b.at, b.value);
    }
    const auto image = cli::readWindowsImage(broken.data);
    ASSERT_FALSE(image) << b.what;
    EXPECT_FALSE(image.message().empty()) << b.what;
  }
}

class WindowsImageFile : public ScratchFolder {
 protected:
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    // The stream closes when the function returns, so the bytes are on disk before a test reads
    // the file back.
    std::ofstream file(at(name), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

// The file read whole, or one line naming it: the line the tool prints.
TEST_F(WindowsImageFile, IsReadWholeOrRefusedWithItsName) {
  const Layout dll = makeDll({"plugMain"});
  write("whole.dll", dll.image);
  const auto image = cli::readWindowsImageFile(at("whole.dll"));
  ASSERT_TRUE(testsupport::succeeded(image));
  EXPECT_EQ(image->exports, (std::vector<std::string>{"plugMain"}));

  write("cut.dll", std::vector<uint8_t>(dll.image.begin(), dll.image.begin() + 0x90));
  const auto cut = cli::readWindowsImageFile(at("cut.dll"));
  ASSERT_FALSE(cut);
  // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
  // reason after it open.
  EXPECT_EQ(cut.message().rfind(at("cut.dll") + " is not a valid Windows image: ", 0), 0u) << cut.message();

  const auto missing = cli::readWindowsImageFile(at("missing.dll"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.message(), "cannot read " + at("missing.dll"));
}

}  // namespace
