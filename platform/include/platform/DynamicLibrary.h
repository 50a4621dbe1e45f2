// A shared library opened by path, closed when the object goes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Result.h"

namespace platform {

class DynamicLibrary {
 public:
  // Opens the file at `path`, a relative one from the current folder; the
  // loader is handed the full path, so it never searches for the library.
  // A one-line reason naming `path` when the library cannot be opened.
  static Result<std::unique_ptr<DynamicLibrary>> open(const std::string& path);
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Null when the library does not export `name`.
  void* symbol(const char* name) const;

 private:
  explicit DynamicLibrary(void* handle) : handle(handle) {}
  // The loader's handle for the library at `fullPath`, or the loader's reason
  // when it cannot be loaded. One implementation per platform.
  static Result<void*> load(const std::filesystem::path& fullPath);
  void* handle;
};

// Whether this system's loader keeps a loaded library's file locked until the
// library is unloaded (Windows does), so that it cannot be removed meanwhile;
// the POSIX loaders keep what they have mapped of a removed file.
bool loadedLibraryFilesStayLocked();

// Whether this system's loader loads Windows images (PE files): the Windows
// one does; elsewhere a Windows plug-in can only be read, not loaded.
bool loaderTakesWindowsImages();

}  // namespace platform
