// A private copy of a plug-in library, loaded in place of the file itself so
// that a build can replace the file while the copy is loaded (Windows keeps a
// loaded DLL locked), and so that each rebuild loads anew (the Linux loader
// hands back the library already open under a path instead of reading the file).
#pragma once

#include <memory>
#include <string>

#include "platform/Result.h"
#include "preview/LibraryWatch.h"

namespace preview {

class LibraryCopy {
 public:
  // Copies `original` into the temporary folder; `stamp` is the version
  // copied, set whether or not the copy is made. A failure with a one-line
  // reason when the file cannot be copied, changed while it was copied, or is
  // cut short (a linker still writing it: loading such a file could crash the
  // process).
  static platform::Result<std::unique_ptr<LibraryCopy>> make(const std::string& original, FileStamp& stamp);
  // Removes the copy if it is still there: on Windows only once the library
  // loaded from it has been unloaded.
  ~LibraryCopy();
  LibraryCopy(const LibraryCopy&) = delete;
  LibraryCopy& operator=(const LibraryCopy&) = delete;

  const std::string& path() const { return copyPath; }
  // Removes the copy now; the Linux loader keeps what it has mapped of it.
  void removeFile();
  // Once the library is loaded from the copy: removes it where the loader
  // keeps what it has mapped (POSIX); on Windows, which locks a loaded DLL, it
  // stays until the destructor (platform::loadedLibraryFilesStayLocked).
  void removeFileOnceLoaded();

 private:
  explicit LibraryCopy(std::string path) : copyPath(std::move(path)) {}
  std::string copyPath;
  bool removed = false;
};

// A failure saying so when `path` is an ELF file whose headers or loaded
// segments reach past its end. Files of any other kind pass: the Windows
// loader refuses a PE image cut short by itself.
platform::Result<> isWholeLibraryFile(const std::string& path);

}  // namespace preview
