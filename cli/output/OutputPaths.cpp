/*
 * Turns the text of an output path into names for frames, and settles whether and where such a
 * file can be made. A pattern is split once around its frame-number field, and paths are then
 * built from the two halves or matched against them. The writability check accepts a folder that
 * is missing by one level, the same level the folder-making step creates, so the check comes
 * first. A folder made here is owned by an object that takes it away again while it is empty,
 * unless told to keep it.
 */
#include "output/OutputPaths.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/PathText.h"

namespace output {

// A "%%" pair is stepped over as literal text, so "50%%.png" is no pattern, while "a%05d.png" is.
// Malformed fields such as "%x" or a trailing '%' count too, which leaves it to parse to refuse
// them with a reason.
bool FramePattern::looksLikePattern(const std::string& text) {
  for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2)) {
    if (at + 1 >= text.size() || text[at + 1] != '%') return true;
  }
  return false;
}

// Literal text goes to `part`, which points at the prefix until the field is found and at the
// suffix after it. "%%" is stored as a single '%', so both halves hold text as it appears in the
// real path.
platform::Result<FramePattern> FramePattern::parse(const std::string& text) {
  FramePattern pattern;
  bool haveField = false;
  std::string* part = &pattern.prefix;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') {
      *part += text[at];
      continue;
    }
    if (at + 1 < text.size() && text[at + 1] == '%') {
      *part += '%';
      ++at;
      continue;
    }
    size_t cursor = at + 1;
    int width = 0;
    if (cursor < text.size() && text[cursor] == '0') {
      ++cursor;
      if (cursor < text.size() && std::isdigit(static_cast<unsigned char>(text[cursor]))) {
        width = text[cursor] - '0';
        ++cursor;
      }
    }
    // For "%05d" the width is 5 and the cursor rests on the 'd'. "%0d" and "%00d" are refused for
    // their zero width, "%5d" because a width needs the leading 0, and "%012d" because only one
    // digit is read after it.
    if (cursor >= text.size() || text[cursor] != 'd' || (text[at + 1] == '0' && width == 0))
      return platform::fail("'" + text + "': a frame-number field is %d or %0Nd with N from 1 to 9 (%% for a '%')");
    if (haveField) return platform::fail("'" + text + "' has more than one frame-number field");
    haveField = true;
    pattern.width = width;
    part = &pattern.suffix;
    // The cursor is on the 'd', and the loop's own increment steps past it.
    at = cursor;
  }
  if (!haveField) return platform::fail("'" + text + "' has no frame-number field such as %05d");
  return pattern;
}

std::string FramePattern::pathOf(long frame) const {
  std::string number = std::to_string(frame);
  // The width is a minimum: with 5, frame 42 becomes "00042" and 123456 stays whole.
  if (static_cast<int>(number.size()) < width) number.insert(0, static_cast<size_t>(width) - number.size(), '0');
  return prefix + number + suffix;
}

std::optional<long> FramePattern::frameOf(const std::string& path) const {
  // The length test leaves at least one character for the number and keeps prefix and suffix from
  // overlapping in a short path.
  if (path.size() <= prefix.size() + suffix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
      path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
    return std::nullopt;
  const std::string number = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
  // Up to 18 digits: every such number fits a long.
  if (number.size() > 18) return std::nullopt;
  for (const char c : number)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  const long frame = std::stol(number);
  // Formatting the number again refuses other spellings: with width 5, "42" and "000042" both read
  // as 42, but only "00042" is that frame's file.
  if (pathOf(frame) != path) return std::nullopt;
  return frame;
}

namespace {

namespace fs = std::filesystem;

// A bare name such as "a.png" has an empty parent, which no folder test would accept.
fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

}  // namespace

platform::Result<> canWriteFileAt(const std::string& path, MissingFolder missing) {
  const fs::path file = platform::pathOf(path);
  if (file.filename().empty()) return platform::fail("'" + path + "' names a folder, not a file");
  fs::path folder = folderOf(file);
  std::error_code status;
  if (fs::exists(folder, status) && !fs::is_directory(folder, status))
    return platform::fail("cannot write " + path + ": " + platform::textOf(folder) + " is a file, not a folder");
  if (!fs::is_directory(folder, status)) {
    // The folder to make must be in one that is there.
    const fs::path parent = folderOf(folder);
    if (missing == MissingFolder::Refuse || !fs::is_directory(parent, status))
      return platform::fail(
          "cannot write " + path + ": the folder " + platform::textOf(folder) + " does not exist" +
          (missing == MissingFolder::Refuse ? "" : " (the tool makes only the last folder of a path)"));
    // The new folder will be an entry of its parent, so the parent is the one that must be
    // writable: for "out/new/a.png" with "new" missing, that is "out".
    folder = parent;
  } else if (fs::is_directory(file, status))
    return platform::fail("cannot write " + path + ": it is a folder");
  if (access(platform::textOf(folder).c_str(), W_OK) != 0)
    return platform::fail("cannot write " + path + ": " + std::strerror(errno));
  return platform::AtomicFile::canReplace(path);
}

// Compares the files, not the spelling, so "a.png" and "./a.png" match. An error, such as a
// missing file, gives false.
bool isSameFile(const std::string& a, const std::string& b) {
  std::error_code status;
  return fs::equivalent(platform::pathOf(a), platform::pathOf(b), status) && !status;
}

MadeFolder::MadeFolder(std::string path)
    : folder(std::move(path)),
      removeOnInterrupt(
          std::make_unique<platform::RemoveOnInterrupt>(folder, platform::RemoveOnInterrupt::Entry::EmptyFolder)) {}

// Calls off both removals, the destructor's and the one on interruption.
void MadeFolder::keep() {
  kept = true;
  removeOnInterrupt.reset();
}

MadeFolder::~MadeFolder() {
  std::error_code ignored;
  const fs::path path = platform::pathOf(folder);
  // A folder that has gained an entry stays, and so does one that cannot be examined, since
  // is_empty then returns false.
  if (!kept && fs::is_empty(path, ignored)) fs::remove(path, ignored);
}

platform::Result<> makeFolderFor(const std::string& path, std::unique_ptr<MadeFolder>& made) {
  const fs::path folder = folderOf(platform::pathOf(path));
  std::error_code status;
  if (fs::is_directory(folder, status)) return {};
  if (!fs::create_directory(folder, status)) {
    if (!status) return {};  // made meanwhile by someone else
    return platform::fail("cannot make the folder " + platform::textOf(folder) + " for " + path + ": " +
                          status.message());
  }
  // Set only when this call created the folder, so one that was already there is never removed.
  made = std::make_unique<MadeFolder>(platform::textOf(folder));
  return {};
}

}  // namespace output
