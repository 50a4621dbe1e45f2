// WGL context on a hidden window of its own: a legacy context first, to reach
// wglCreateContextAttribsARB, then the OpenGL 4.1 core context made with it.
#include <windows.h>

#include <GL/gl.h>

#include <string>
#include <utility>

#include "GlPlatform.h"

#ifndef WGL_CONTEXT_MAJOR_VERSION_ARB
#define WGL_CONTEXT_MAJOR_VERSION_ARB 0x2091
#define WGL_CONTEXT_MINOR_VERSION_ARB 0x2092
#define WGL_CONTEXT_PROFILE_MASK_ARB 0x9126
#define WGL_CONTEXT_CORE_PROFILE_BIT_ARB 0x00000001
#endif

namespace host {

namespace {

using CreateContextAttribs = HGLRC(WINAPI*)(HDC, HGLRC, const int*);

constexpr wchar_t windowClassName[] = L"TessaloquinGlContextWindow";

// The window class lives as long as the process, like the module it names.
bool registerWindowClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // CS_OWNDC gives the window a private device context for its whole life, so the one fetched in
  // HiddenWindow keeps its pixel format.
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = windowClassName;
  // A second context in the same process finds the class already registered, which is as good as
  // registering it.
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// A window that is never shown, and its device context.
class HiddenWindow {
 public:
  // A failure is not thrown: the device context stays null, and createWglContext tests dc() for
  // that.
  HiddenWindow() {
    window = CreateWindowExW(0, windowClassName, L"Tessaloquin GL", WS_OVERLAPPEDWINDOW, 0, 0, 16, 16, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr) deviceContext = GetDC(window);
  }
  ~HiddenWindow() {
    // The device context belongs to the window, so it is released while the window still exists.
    if (deviceContext != nullptr) ReleaseDC(window, deviceContext);
    if (window != nullptr) DestroyWindow(window);
  }
  HiddenWindow(const HiddenWindow&) = delete;
  HiddenWindow& operator=(const HiddenWindow&) = delete;

  HDC dc() const { return deviceContext; }

 private:
  HWND window = nullptr;
  HDC deviceContext = nullptr;
};

// A rendering context, deleted when the object goes.
class RenderingContext {
 public:
  // Takes ownership of the handle. Null stands for a failed creation and makes the destructor do
  // nothing.
  explicit RenderingContext(HGLRC context = nullptr) : context(context) {}
  ~RenderingContext() {
    if (context == nullptr) return;
    // Unbinds only if this very context is current on the thread. When the legacy context goes at
    // the end of createWglContext, the core context is already current and has to stay so.
    if (wglGetCurrentContext() == context) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
  }
  // The source is left with null, so the handle is deleted once, by the new owner.
  RenderingContext(RenderingContext&& other) noexcept : context(std::exchange(other.context, nullptr)) {}
  RenderingContext(const RenderingContext&) = delete;
  RenderingContext& operator=(const RenderingContext&) = delete;

  HGLRC get() const { return context; }

 private:
  HGLRC context;
};

// Pairs the core context with the window whose device context it is bound to.
class WglContext final : public GlContext {
 public:
  WglContext(std::unique_ptr<HiddenWindow> window, RenderingContext context)
      : window(std::move(window)), context(std::move(context)) {}

  bool makeCurrent() override { return wglMakeCurrent(window->dc(), context.get()) == TRUE; }
  bool releaseCurrent() override { return wglMakeCurrent(nullptr, nullptr) == TRUE; }

  std::string description() const override {
    // glGetString answers for the context current on the calling thread and gives null when there
    // is none, which becomes "unknown". The description therefore speaks of this context only
    // while it is current.
    auto text = [](GLenum name) {
      const auto* value = reinterpret_cast<const char*>(glGetString(name));
      return std::string(value ? value : "unknown");
    };
    return "wgl (" + text(GL_VENDOR) + ", " + text(GL_RENDERER) + ", OpenGL " + text(GL_VERSION) + ")";
  }

 private:
  // Declared first, destroyed last: the context goes before its window.
  std::unique_ptr<HiddenWindow> window;
  RenderingContext context;
};

// Has to run before the first wglCreateContext, which needs a device context with a pixel format.
// Windows lets a window's format be set only once, so the legacy and core contexts share this one.
bool setPixelFormat(HDC dc) {
  PIXELFORMATDESCRIPTOR wanted{};
  wanted.nSize = sizeof wanted;
  wanted.nVersion = 1;
  wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  wanted.iPixelType = PFD_TYPE_RGBA;
  wanted.cColorBits = 32;
  wanted.cAlphaBits = 8;
  wanted.cDepthBits = 24;
  wanted.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(dc, &wanted);
  // A format of 0 means that none was found, so it is never passed on to SetPixelFormat.
  return format != 0 && SetPixelFormat(dc, format, &wanted) == TRUE;
}

// Works only while a context is current, since wglGetProcAddress asks that context's driver; null
// means the driver lacks the function.
CreateContextAttribs findCreateContextAttribs() {
  const PROC entry = wglGetProcAddress("wglCreateContextAttribsARB");
  // Through the generic function pointer type: PROC names no real signature.
  return reinterpret_cast<CreateContextAttribs>(reinterpret_cast<void (*)()>(entry));
}

}  // namespace

// Goes from window to pixel format to legacy context to entry point to core context, each step
// needing the one before. The core context is current on return.
platform::Result<std::unique_ptr<GlContext>> createWglContext(GlVersion version) {
  if (!registerWindowClass()) return platform::fail("Windows refuses the window class of the GL context window");
  // Declared before both contexts, so an early return destroys them first and the window after
  // them.
  auto window = std::make_unique<HiddenWindow>();
  if (window->dc() == nullptr)
    return platform::fail(
        "Windows gives no window for a GL context (is there a desktop, or an X display under wine?)");
  if (!setPixelFormat(window->dc())) return platform::fail("the window has no OpenGL pixel format with 8-bit RGBA");

  // The legacy context only serves to reach the entry point; it goes when this function returns.
  const RenderingContext legacy(wglCreateContext(window->dc()));
  // The context has to be current, not just created, for the lookup that follows.
  if (legacy.get() == nullptr || wglMakeCurrent(window->dc(), legacy.get()) != TRUE)
    return platform::fail("the OpenGL driver gives the window no context");
  const CreateContextAttribs createContext = findCreateContextAttribs();
  if (createContext == nullptr)
    return platform::fail("the OpenGL driver cannot create versioned contexts (no wglCreateContextAttribsARB)");

  const int attributes[] = {WGL_CONTEXT_MAJOR_VERSION_ARB,
                            version.major,
                            WGL_CONTEXT_MINOR_VERSION_ARB,
                            version.minor,
                            WGL_CONTEXT_PROFILE_MASK_ARB,
                            WGL_CONTEXT_CORE_PROFILE_BIT_ARB,
                            0};
  // The null second argument means that no objects are shared with the legacy context, which can
  // then be deleted on its own.
  RenderingContext core(createContext(window->dc(), nullptr, attributes));
  if (core.get() == nullptr) return platform::fail("WGL gives no " + describeGlVersion(version) + " context");
  // Moving the pointer leaves the HiddenWindow where it is, so its handles stay valid for the core
  // context.
  auto result = std::make_unique<WglContext>(std::move(window), std::move(core));
  // This also replaces the legacy context as the current one, before its destructor runs.
  if (!result->makeCurrent()) return platform::fail("the WGL context cannot be made current");
  return std::unique_ptr<GlContext>(std::move(result));
}

}  // namespace host
