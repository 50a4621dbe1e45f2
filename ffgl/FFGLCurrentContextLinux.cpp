#include <GL/glx.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "ffgl/FFGLCurrentContext.h"

namespace {

using EglGetCurrentContext = void* (*)();

// eglGetCurrentContext of the process's libEGL, when the process has loaded
// it (a host that draws through EGL has). Looked for until found; once found,
// the library is held open, so that the entry point stays valid, until this
// library is unloaded.
class EglEntryPoint {
 public:
  EglEntryPoint() = default;
  EglEntryPoint(const EglEntryPoint&) = delete;
  EglEntryPoint& operator=(const EglEntryPoint&) = delete;
  ~EglEntryPoint() {
    if (library != nullptr) dlclose(library);
  }

  EglGetCurrentContext get() {
    EglGetCurrentContext entry = found.load(std::memory_order_acquire);
    if (entry != nullptr) return entry;
    const std::lock_guard<std::mutex> lock(mutex);
    entry = found.load(std::memory_order_relaxed);
    if (entry != nullptr) return entry;
    // RTLD_NOLOAD: only a libEGL already in the process; none means no EGL context can be current.
    void* opened = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (opened == nullptr) return nullptr;
    entry = reinterpret_cast<EglGetCurrentContext>(dlsym(opened, "eglGetCurrentContext"));
    if (entry == nullptr) {
      dlclose(opened);
      return nullptr;
    }
    library = opened;
    found.store(entry, std::memory_order_release);
    return entry;
  }

 private:
  std::mutex mutex;
  std::atomic<EglGetCurrentContext> found{nullptr};
  void* library = nullptr;
};

EglEntryPoint eglEntryPoint;

}  // namespace

FFGLContextIdentity ffglCurrentContext() {
  // One thread has at most one context current, of GLX or of EGL.
  if (const GLXContext glx = glXGetCurrentContext()) return {FFGLContextApi::glx, glx};
  if (const EglGetCurrentContext eglGetCurrentContext = eglEntryPoint.get()) {
    if (const void* egl = eglGetCurrentContext()) return {FFGLContextApi::egl, egl};
  }
  return {};
}

bool ffglIsCurrentContext(const FFGLContextIdentity& context) {
  // One thread has at most one context current: when it is `context`'s own
  // interface's and the same, no other can be.
  switch (context.api) {
    case FFGLContextApi::glx:
      return glXGetCurrentContext() == context.handle;
    case FFGLContextApi::egl: {
      const EglGetCurrentContext eglGetCurrentContext = eglEntryPoint.get();
      return eglGetCurrentContext != nullptr && eglGetCurrentContext() == context.handle;
    }
    default:
      return ffglCurrentContext() == context;
  }
}
