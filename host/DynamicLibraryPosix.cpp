#include <dlfcn.h>

#include "DynamicLibrary.h"

namespace host {

std::unique_ptr<DynamicLibrary> DynamicLibrary::open(const std::string& path, std::string& error) {
  // Local binding: a plug-in's symbols must not serve another library.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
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
