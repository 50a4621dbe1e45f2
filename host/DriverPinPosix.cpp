// Keeps the GL driver's libraries loaded once a context has loaded them.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "GlContext.h"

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
  // A second reference that is never dropped, and a flag that keeps the
  // library mapped even when every reference is.
  dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  return 0;
}

}  // namespace

void pinGlDriverLibraries() { dl_iterate_phdr(pin, nullptr); }

}  // namespace host
