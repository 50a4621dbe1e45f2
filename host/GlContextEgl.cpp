// Headless EGL context: Mesa's surfaceless platform when there is one, the
// default display with a small pbuffer otherwise.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <string>

#include "GlPlatform.h"

namespace host {

namespace {

// Looks for a whole word in a space-separated list. strstr alone would also accept a name that is
// part of a longer one: "EGL_foo" found in "EGL_foo_bar" is followed by '_', so it is skipped and
// the search goes on one character later. A null list counts as empty.
bool hasExtension(const char* list, const char* name) {
  if (list == nullptr) return false;
  const size_t length = std::strlen(name);
  for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
    // at[-1] is read only when the match is not at the very start of the list.
    const bool startsWord = at == list || at[-1] == ' ';
    const bool endsWord = at[length] == ' ' || at[length] == '\0';
    if (startsWord && endsWord) return true;
  }
  return false;
}

// Owns the initialised display, the context and the surface, which is EGL_NO_SURFACE on the
// surfaceless platform.
class EglContext final : public GlContext {
 public:
  EglContext(EGLDisplay display, EGLContext context, EGLSurface surface)
      : display(display), context(context), surface(surface) {}

  ~EglContext() override {
    // Unbinding comes first because EGL puts off destroying a context or surface that is still
    // current. eglTerminate comes last, since the calls before it need an initialised display.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    eglDestroyContext(display, context);
    eglTerminate(display);
  }

  // Without a pbuffer this binds the context with no surface at all, which a driver may refuse;
  // createEglContext therefore tries it once before handing the context out.
  bool makeCurrent() override { return eglMakeCurrent(display, surface, surface, context) == EGL_TRUE; }
  bool releaseCurrent() override {
    return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
  }

  std::string description() const override {
    const char* vendor = eglQueryString(display, EGL_VENDOR);
    return std::string("egl (") + (vendor ? vendor : "unknown vendor") + ")";
  }

 private:
  EGLDisplay display;
  EGLContext context;
  EGLSurface surface;
};

// Returns a display that is already initialised, or EGL_NO_DISPLAY. The flag becomes true only
// once the surfaceless display has initialised; a failure at any step before that falls through to
// the default display, with the flag still false.
EGLDisplay openDisplay(bool& surfaceless) {
  surfaceless = false;
  // Asked without a display, EGL lists its client extensions. An implementation that cannot do so
  // returns null, which hasExtension reads as "not there".
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay != nullptr) {
      EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE) {
        surfaceless = true;
        return display;
      }
    }
  }
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE) return display;
  return EGL_NO_DISPLAY;
}

}  // namespace

platform::Result<std::unique_ptr<GlContext>> createEglContext(GlVersion version) {
  bool surfaceless = false;
  EGLDisplay display = openDisplay(surfaceless);
  if (display == EGL_NO_DISPLAY) return platform::fail("no EGL display could be opened");
  // For failures while the display has no owner yet. Once an EglContext exists its destructor
  // terminates the display, so later failures use platform::fail directly.
  auto fail = [&](const std::string& reason) {
    eglTerminate(display);
    return platform::fail(reason);
  };

  // Has to come before eglCreateContext, because EGL starts out with OpenGL ES as the bound API.
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return fail("the EGL display offers no desktop OpenGL");

  // A surface type of 0 asks for no kind of surface, so configurations without pbuffer support
  // match too when none will be made.
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                     surfaceless ? 0 : EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configCount = 0;
  // EGL reports success with a count of 0 when nothing matches, so both results are tested.
  if (eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE || configCount < 1)
    return fail("the EGL display has no OpenGL configuration");

  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      version.major,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      version.minor,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) return fail("EGL gives no " + describeGlVersion(version) + " context");

  EGLSurface surface = EGL_NO_SURFACE;
  if (!surfaceless) {
    const EGLint surfaceAttributes[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    // No object owns the context yet, so it is destroyed by hand, before fail terminates the
    // display.
    if (surface == EGL_NO_SURFACE) {
      eglDestroyContext(display, context);
      return fail("EGL gives no pbuffer surface");
    }
  }

  auto result = std::make_unique<EglContext>(display, context, surface);
  // On failure the destructor of result frees the surface, the context and the display.
  if (!result->makeCurrent()) return platform::fail("the EGL context cannot be made current");
  return std::unique_ptr<GlContext>(std::move(result));
}

}  // namespace host
