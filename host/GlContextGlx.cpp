// GLX context on a small pbuffer of the X display named by DISPLAY.
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "GlPlatform.h"

#ifndef GLX_CONTEXT_MAJOR_VERSION_ARB
#define GLX_CONTEXT_MAJOR_VERSION_ARB 0x2091
#define GLX_CONTEXT_MINOR_VERSION_ARB 0x2092
#define GLX_CONTEXT_PROFILE_MASK_ARB 0x9126
#define GLX_CONTEXT_CORE_PROFILE_BIT_ARB 0x00000001
#endif

namespace host {

namespace {

using CreateContextAttribs = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);

// Context creation reports failure through an X error; catch it instead of exiting.
bool contextCreationFailed = false;
// Xlib ignores the returned value; the flag carries the news to createGlxContext, which reads it
// after XSync.
int recordXError(Display*, XErrorEvent*) {
  contextCreationFailed = true;
  return 0;
}

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Owns the display connection together with the context and pbuffer made on it, so each GlxContext
// closes its own connection.
class GlxContext final : public GlContext {
 public:
  GlxContext(Display* display, GLXContext context, GLXPbuffer pbuffer)
      : display(display), context(context), pbuffer(pbuffer) {}

  ~GlxContext() override {
    // Mesa's software rasteriser may flush the pbuffer with a request the
    // server refuses while the context goes; at teardown that is no failure.
    XErrorHandler previousHandler = XSetErrorHandler(ignoreXError);
    // Releases the context before its drawable and the context itself are destroyed.
    glXMakeContextCurrent(display, None, None, nullptr);
    glXDestroyPbuffer(display, pbuffer);
    glXDestroyContext(display, context);
    // Errors arrive asynchronously. Waiting for the server here brings those of the teardown in
    // while ignoreXError is still installed; otherwise they could reach the previous handler.
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    XCloseDisplay(display);
  }

  // The pbuffer serves for both drawing and reading.
  bool makeCurrent() override { return glXMakeContextCurrent(display, pbuffer, pbuffer, context) == True; }
  bool releaseCurrent() override { return glXMakeContextCurrent(display, None, None, nullptr) == True; }

  std::string description() const override {
    const char* vendor = glXGetClientString(display, GLX_VENDOR);
    return std::string("glx (") + (vendor ? vendor : "unknown vendor") + ")";
  }

 private:
  Display* display;
  GLXContext context;
  GLXPbuffer pbuffer;
};

// A server busy with other clients can refuse a connection while its queue of
// new ones is full; that passes. Where a display is named, a few more tries
// over about 0.75 s, then the failure.
Display* openDisplay() {
  // The first try comes before the look at DISPLAY. With no display named, its result is returned
  // at once, without any waiting.
  Display* display = XOpenDisplay(nullptr);
  const char* named = std::getenv("DISPLAY");
  if (named == nullptr || *named == '\0') return display;
  // Waits 50, 100, 200 and 400 ms, 750 ms in all, with one more try after each wait; the next
  // step, 800, ends the loop. A successful try ends it early.
  for (int wait = 50; display == nullptr && wait <= 400; wait *= 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    display = XOpenDisplay(nullptr);
  }
  return display;
}

}  // namespace

platform::Result<std::unique_ptr<GlContext>> createGlxContext(GlVersion version) {
  Display* display = openDisplay();
  if (display == nullptr)
    return platform::fail("no X display could be opened (is DISPLAY set and the server running?)");
  // Closes the connection for failures that happen before a GlxContext owns it.
  auto fail = [&](const std::string& reason) {
    XCloseDisplay(display);
    return platform::fail(reason);
  };

  const int configAttributes[] = {GLX_DRAWABLE_TYPE,
                                  GLX_PBUFFER_BIT,
                                  GLX_RENDER_TYPE,
                                  GLX_RGBA_BIT,
                                  GLX_RED_SIZE,
                                  8,
                                  GLX_GREEN_SIZE,
                                  8,
                                  GLX_BLUE_SIZE,
                                  8,
                                  GLX_ALPHA_SIZE,
                                  8,
                                  None};
  int configCount = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), configAttributes, &configCount);
  // An empty match may come back as null or as an array with no entries; the array still has to be
  // freed.
  if (configs == nullptr || configCount < 1) {
    if (configs) XFree(configs);
    return fail("the X display has no GLX pbuffer configuration");
  }
  // The configuration is a handle, so the copy stays usable after the array that held it is freed.
  const GLXFBConfig config = configs[0];
  XFree(configs);

  auto createContext = reinterpret_cast<CreateContextAttribs>(
      glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
  // The plain GLX creation call takes no version, so without this entry point the requested
  // version could not be asked for.
  if (createContext == nullptr) return fail("GLX cannot create versioned contexts");

  const int contextAttributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB,
                                   version.major,
                                   GLX_CONTEXT_MINOR_VERSION_ARB,
                                   version.minor,
                                   GLX_CONTEXT_PROFILE_MASK_ARB,
                                   GLX_CONTEXT_CORE_PROFILE_BIT_ARB,
                                   None};
  // The flag is shared by all calls, so a failure recorded by an earlier attempt would otherwise
  // fail this one.
  contextCreationFailed = false;
  XErrorHandler previousHandler = XSetErrorHandler(recordXError);
  GLXContext context = createContext(display, config, nullptr, True, contextAttributes);
  // Makes the server answer the creation request while recordXError is still in place. Without it
  // the error could arrive after the old handler is back, and the flag would be read too early.
  XSync(display, False);
  XSetErrorHandler(previousHandler);
  // A handle alone proves nothing, since the server's refusal may come in only with the sync.
  if (context == nullptr || contextCreationFailed)
    return fail("GLX gives no " + describeGlVersion(version) + " context");

  const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None};
  GLXPbuffer pbuffer = glXCreatePbuffer(display, config, pbufferAttributes);
  if (pbuffer == 0) {
    // The context has no owner yet, and it has to go before fail closes its connection.
    glXDestroyContext(display, context);
    return fail("GLX gives no pbuffer");
  }

  auto result = std::make_unique<GlxContext>(display, context, pbuffer);
  // From here the destructor of result does the whole cleanup; calling the local fail as well
  // would close the display twice.
  if (!result->makeCurrent()) return platform::fail("the GLX context cannot be made current");
  return std::unique_ptr<GlContext>(std::move(result));
}

}  // namespace host
