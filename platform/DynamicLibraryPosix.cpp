#include <dlfcn.h>

#include "platform/DynamicLibrary.h"
#include "platform/LibraryFileVersion.h"

namespace platform {

Result<void*> DynamicLibrary::load(const std::filesystem::path& fullPath) {
  // Local binding: a plug-in's symbols must not serve another library.
  void* handle = dlopen(fullPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* said = dlerror();
    return fail(said ? said : "unknown reason");
  }
  return handle;
}

DynamicLibrary::~DynamicLibrary() { dlclose(handle); }

void* DynamicLibrary::symbol(const char* name) const { return dlsym(handle, name); }

bool loadedLibraryFilesStayLocked() { return false; }

bool loaderTakesWindowsImages() { return false; }

// Libraries here carry no version resource (LibraryFileVersion.h).
std::optional<LibraryFileVersion> readLibraryFileVersion(const std::string&) { return std::nullopt; }

}  // namespace platform
