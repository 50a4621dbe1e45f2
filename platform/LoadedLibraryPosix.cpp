/*
 * Looks a library up without loading it, and drops the reference a hit adds.
 */
#include <dlfcn.h>

#include "platform/LoadedLibrary.h"

namespace platform {

bool libraryIsLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

}  // namespace platform
