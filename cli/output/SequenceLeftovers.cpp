/*
 * Finds the files in a sequence's folder that its pattern could have named but whose frames are
 * not among those written, words a message about them and deletes them. olderFilesOf lists the
 * folder and passes the paths to olderFilesAmong, which filters and orders them; its result is
 * what olderFilesText and removeOlderFiles take.
 */
#include "output/SequenceLeftovers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/PathText.h"

namespace output {

namespace {

// `path` up to and with its last folder separator; empty for a bare name.
std::string folderPartOf(const std::string& path) {
  const size_t at = path.find_last_of("/\\");
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

}  // namespace

std::vector<std::string> olderFilesAmong(const FramePattern& pattern, const std::vector<std::string>& paths,
                                         const std::vector<long>& written) {
  std::vector<std::pair<long, std::string>> older;
  for (const std::string& path : paths) {
    const std::optional<long> frame = pattern.frameOf(path);
    // The binary search needs `written` in ascending order; otherwise a frame just written could
    // be taken for an older one.
    if (frame && !std::binary_search(written.begin(), written.end(), *frame)) older.emplace_back(*frame, path);
  }
  // Pairs sort by frame number first, so with "f-%d.png" frame 10 follows frame 9, where sorting
  // by name would put it before.
  std::sort(older.begin(), older.end());
  std::vector<std::string> names;
  for (auto& [frame, path] : older) names.push_back(std::move(path));
  return names;
}

std::vector<std::string> olderFilesOf(const FramePattern& pattern, const std::vector<long>& written) {
  // Frames 1 and 1000000 in two folders: the field names a folder.
  const std::string folder = folderPartOf(pattern.pathOf(1));
  // A pattern such as "run%d/f.png" gives "run1/" and "run1000000/" here, and one folder listing
  // cannot cover it.
  if (folderPartOf(pattern.pathOf(1000000)) != folder) return {};
  std::vector<std::string> paths;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(platform::pathOf(folder.empty() ? "." : folder), error), end;
       !error && entry != end; entry.increment(error)) {
    std::error_code statusError;
    if (std::filesystem::is_directory(entry->symlink_status(statusError))) continue;
    // The pattern's own folder text goes in front, because frameOf matches the path exactly: a
    // bare pattern lists "." but yields "f-001.png", not "./f-001.png".
    paths.push_back(folder + platform::textOf(entry->path().filename()));
  }
  return olderFilesAmong(pattern, paths, written);
}

std::string olderFilesText(const std::vector<std::string>& older, const std::string& patternText) {
  const bool one = older.size() == 1;
  // `older` must hold at least one path, as front() and back() are read without a check.
  return std::to_string(older.size()) + (one ? " older file of " : " older files of ") + patternText +
         " that this render did not write (" + older.front() + (one ? "" : " .. " + older.back()) + ")";
}

platform::Result<> removeOlderFiles(const std::vector<std::string>& older) {
  for (const std::string& path : older) {
    std::error_code removeError;
    // A file that is already gone gives false with no error and is passed over; the first real
    // error ends the loop, with the earlier files already removed.
    if (!std::filesystem::remove(platform::pathOf(path), removeError) && removeError)
      return platform::fail("cannot remove " + path + ": " + removeError.message());
  }
  return {};
}

}  // namespace output
