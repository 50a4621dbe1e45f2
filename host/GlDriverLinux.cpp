// The GL driver's libraries kept loaded once a context has loaded them, and
// the variables it reads when it starts (GlContext.h).
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

#include "host/GlContext.h"

namespace host {

namespace {

bool isDriverLibrary(const char* path) {
  static const char* const parts[] = {"_dri.so", "libgallium", "libLLVM", "libEGL_mesa", "libGLX_mesa", "libglapi"};
  for (const char* part : parts)
    if (std::strstr(path, part) != nullptr) return true;
  return false;
}

int pin(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name == nullptr || !isDriverLibrary(info->dlpi_name)) return 0;
  // One more reference, never dropped: the library stays mapped whatever its
  // other users close. (RTLD_NODELETE would do it too, but makes the loader
  // rebuild, and lose, the library's dependency list.)
  dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
  return 0;
}

}  // namespace

void pinGlDriverLibraries() { dl_iterate_phdr(pin, nullptr); }

void setGlDriverVariable(const char* name, const char* value) { ::setenv(name, value, 0); }

}  // namespace host
