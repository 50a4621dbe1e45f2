// A shared library opened by path, closed when the object goes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class DynamicLibrary {
 public:
  // Opens the file at `path`, a relative one from the current folder; the
  // loader is handed the full path, so it never searches for the library.
  // Null and a one-line reason in `error` when the library cannot be opened.
  static std::unique_ptr<DynamicLibrary> open(const std::string& path, std::string& error);
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Null when the library does not export `name`.
  void* symbol(const char* name) const;

 private:
  explicit DynamicLibrary(void* handle) : handle(handle) {}
  // The loader's handle for the library at `fullPath`; null and the reason
  // when it cannot be loaded. One implementation per platform.
  static void* load(const std::filesystem::path& fullPath, std::string& reason);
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
