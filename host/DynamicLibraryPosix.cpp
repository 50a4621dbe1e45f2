#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "DynamicLibrary.h"

namespace host {

std::unique_ptr<DynamicLibrary> DynamicLibrary::open(const std::string& path, std::string& error) {
  // A full path: a bare name means the file in the current folder, as it does
  // on Windows, and the library is never looked for on the loader's search path.
  std::error_code pathError;
  const std::filesystem::path fullPath = std::filesystem::absolute(path, pathError);
  if (pathError) {
    error = "cannot load " + path + ": " + pathError.message();
    return nullptr;
  }
  // Local binding: a plug-in's symbols must not serve another library.
  void* handle = dlopen(fullPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = "cannot load " + path + ": " + (reason ? reason : "unknown reason");
    return nullptr;
  }
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
}

DynamicLibrary::~DynamicLibrary() { dlclose(handle); }

void* DynamicLibrary::symbol(const char* name) const { return dlsym(handle, name); }

}  // namespace host
