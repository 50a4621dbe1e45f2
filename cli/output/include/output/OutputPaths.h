// The names and folders of the tool's output files: a numbered sequence's
// pattern, extensions, and the folder a file goes in.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/InterruptCleanup.h"
#include "platform/Result.h"

namespace output {

// A file name with one frame-number field, "%d" or "%0Nd" (N up to 9), and
// "%%" for a literal '%'. It is parsed here and never handed to printf, so no
// other '%' form can reach a format function.
class FramePattern {
 public:
  // A one-line reason when `text` has no frame-number field, more than one,
  // or any other '%' form.
  static platform::Result<FramePattern> parse(const std::string& text);
  // Whether `text` means a sequence at all (it has a '%' other than "%%").
  static bool looksLikePattern(const std::string& text);

  std::string pathOf(long frame) const;
  // The frame whose file `path` is: the one for which pathOf gives `path`
  // exactly; nullopt for a path the pattern does not make.
  std::optional<long> frameOf(const std::string& path) const;

 private:
  std::string prefix;
  std::string suffix;
  int width = 0;
};

// What a missing folder of an output means: an error, or a folder to make
// when its own folder is there (one level, as `mkdir` without -p makes it, so
// that a slip in a longer path is not turned into a tree of folders).
enum class MissingFolder { Refuse, MakeOneLevel };

// Whether a file can be made at `path`: its folder exists (or can be made, by
// `missing`) and is writable and `path` is not a folder; a one-line reason
// otherwise.
platform::Result<> canWriteFileAt(const std::string& path, MissingFolder missing = MissingFolder::Refuse);

// Whether `a` and `b` name one file (through links too); false when either is missing.
bool isSameFile(const std::string& a, const std::string& b);

// A folder the tool made for its output. It is removed again, when nothing
// was written into it, unless `keep` was called; so is it when the tool is
// interrupted or a plug-in ends the process (platform/InterruptCleanup.h).
class MadeFolder {
 public:
  explicit MadeFolder(std::string path);
  ~MadeFolder();
  MadeFolder(const MadeFolder&) = delete;
  MadeFolder& operator=(const MadeFolder&) = delete;

  const std::string& path() const { return folder; }
  void keep();

 private:
  std::string folder;
  bool kept = false;
  std::unique_ptr<platform::RemoveOnInterrupt> removeOnInterrupt;
};

// Makes the folder of `path` when it is not there (one level). The folder
// made in `made`, or null when it was there. A one-line reason when it cannot
// be made.
platform::Result<> makeFolderFor(const std::string& path, std::unique_ptr<MadeFolder>& made);

}  // namespace output
