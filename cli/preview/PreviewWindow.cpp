/*
 * Owns the GLFW window, its OpenGL context and the ImGui panel drawn over the picture. A frame
 * runs from beginFrame, which takes events and starts the ImGui frame, through showPicture or
 * showNoPicture and then drawPanel, to present, which swaps the buffers. Key presses arrive
 * through a static GLFW callback that finds the State by the window's user pointer and hands them
 * to the handler that was set. The drawing calls need the window's context to be current.
 */
#include "preview/PreviewWindow.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "ffgl/FFGLGlew.h"
#include "host/GlContext.h"
#include "host/RenderTarget.h"

namespace preview {

namespace {

// Reading the error also clears it in GLFW, so this gives a reason once per failure.
std::string lastGlfwError() {
  const char* description = nullptr;
  glfwGetError(&description);
  return description != nullptr ? description : "no reason given";
}

}  // namespace

// Torn down in the reverse order of opening: panel backends, panel context,
// window, GLFW.
struct PreviewWindow::State {
  // These members record how far opening got, so the destructor undoes only the steps that
  // succeeded.
  bool glfwStarted = false;
  GLFWwindow* window = nullptr;
  ImGuiContext* panel = nullptr;
  bool platformBackend = false;
  bool rendererBackend = false;
  std::function<void(int)> onKey;
  int windowedX = 0, windowedY = 0, windowedWidth = 0, windowedHeight = 0;  // before fullscreen

  ~State() {
    // The renderer backend deletes its OpenGL objects here, so the window and its context must
    // still exist.
    if (rendererBackend) ImGui_ImplOpenGL3_Shutdown();
    if (platformBackend) ImGui_ImplGlfw_Shutdown();
    if (panel != nullptr) ImGui::DestroyContext(panel);
    if (window != nullptr) glfwDestroyWindow(window);
    if (glfwStarted) glfwTerminate();
  }
};

PreviewWindow::PreviewWindow(std::unique_ptr<State> state) : state(std::move(state)) {}
PreviewWindow::~PreviewWindow() = default;

// Each early return destroys what has been opened so far, through State's destructor, so a failure
// needs no cleanup of its own.
platform::Result<std::unique_ptr<PreviewWindow>> PreviewWindow::open(int width, int height, const std::string& title) {
  auto state = std::make_unique<State>();
  state->glfwStarted = glfwInit() == GLFW_TRUE;
  if (!state->glfwStarted)
    return platform::fail("preview needs a display: " + lastGlfwError() +
                          " (on a machine without one, run it under xvfb-run)");
  // Version 4.1 core, forward compatible, is the newest context macOS offers; the panel's
  // "#version 410" shaders below match it.
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  state->window = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
  if (state->window == nullptr) return platform::fail("the preview window cannot be opened: " + lastGlfwError());
  // OpenGL entry points can be loaded only with a context current, so this comes before the GLEW
  // call.
  glfwMakeContextCurrent(state->window);
  host::pinGlDriverLibraries();
  // The preview keeps its own pace (FramePacer.h), whatever the display refreshes at.
  glfwSwapInterval(0);
  if (!ffglCallGlewInit()) return platform::fail("the preview window's context gives no usable OpenGL entry points");

  // From here the new object owns the State, and `state` is empty. The State itself does not move
  // in memory, so the pointer given to GLFW stays valid.
  std::unique_ptr<PreviewWindow> preview(new PreviewWindow(std::move(state)));
  // Set before the panel's backend, which passes on to it the keys it was given.
  glfwSetWindowUserPointer(preview->state->window, preview->state.get());
  glfwSetKeyCallback(preview->state->window, keyCallback);

  preview->state->panel = ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini left behind
  ImGui::StyleColorsDark();
  preview->state->platformBackend = ImGui_ImplGlfw_InitForOpenGL(preview->state->window, true);
  // The renderer starts only if the platform backend did, so the one check below covers both.
  preview->state->rendererBackend = preview->state->platformBackend && ImGui_ImplOpenGL3_Init("#version 410");
  if (!preview->state->rendererBackend)
    return platform::fail("the parameter panel cannot start on this OpenGL context");
  return preview;
}

void PreviewWindow::keyCallback(GLFWwindow* window, int key, int, int action, int) {
  auto* state = static_cast<State*>(glfwGetWindowUserPointer(window));
  // Repeats and releases are dropped, so holding Space toggles the pause once. An empty handler,
  // as after setKeyHandler(nullptr), ignores the key.
  if (state == nullptr || action != GLFW_PRESS || !state->onKey) return;
  // While ImGui wants the keyboard, as when a text box is being edited, a typed S must not save a
  // frame.
  if (state->panel != nullptr && ImGui::GetIO().WantCaptureKeyboard) return;
  state->onKey(key);
}

void PreviewWindow::setKeyHandler(std::function<void(int key)> onKey) { state->onKey = std::move(onKey); }

bool PreviewWindow::closeRequested() const { return glfwWindowShouldClose(state->window) == GLFW_TRUE; }

void PreviewWindow::requestClose() { glfwSetWindowShouldClose(state->window, GLFW_TRUE); }

void PreviewWindow::framebufferSize(int& width, int& height) const {
  // In pixels, which on a scaled display differ from the window's own size, and 0 by 0 while
  // minimised on some platforms.
  glfwGetFramebufferSize(state->window, &width, &height);
}

bool PreviewWindow::toggleFullscreen() {
  GLFWwindow* window = state->window;
  // GLFW gives a monitor only for a fullscreen window, so the window itself tells which way to
  // toggle.
  if (glfwGetWindowMonitor(window) != nullptr) {
    glfwSetWindowMonitor(window, nullptr, state->windowedX, state->windowedY, state->windowedWidth,
                         state->windowedHeight, GLFW_DONT_CARE);
    return true;
  }
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
  // Without a monitor or its mode the window stays as it was.
  if (mode == nullptr) return false;
  // Saved before the switch, since afterwards GLFW would report the fullscreen position and size.
  glfwGetWindowPos(window, &state->windowedX, &state->windowedY);
  glfwGetWindowSize(window, &state->windowedWidth, &state->windowedHeight);
  glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
  return true;
}

void PreviewWindow::beginFrame(bool idle) {
  if (idle) {
    // With nothing to animate, this sleeps until an event comes, for at most a sixtieth of a
    // second, so that the caller's loop still turns.
    glfwWaitEventsTimeout(1.0 / 60.0);
  } else {
    glfwPollEvents();
  }
  // Both backends come before ImGui::NewFrame, which uses the display size and input they supply.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  ImGui::NewFrame();
}

// Copies the picture pixel for pixel from the bottom left corner, without scaling, so it fills the
// window only when the target has the framebuffer's size. Framebuffer 0 is left bound for the
// panel.
void PreviewWindow::showPicture(const host::RenderTarget& picture) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, picture.width(), picture.height(), 0, 0, picture.width(), picture.height(),
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void PreviewWindow::showNoPicture() {
  int width = 0, height = 0;
  framebufferSize(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glClearColor(0.12f, 0.12f, 0.12f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void PreviewWindow::drawPanel() {
  // Ends the ImGui frame that beginFrame started, so it is needed in each frame, even when no
  // panel or picture was drawn.
  ImGui::Render();
  int width = 0, height = 0;
  framebufferSize(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Has to run after drawPanel, for the panel to be in the image, and before present, because a swap
// leaves the back buffer's content undefined.
fonts::Rgba8Image PreviewWindow::readBackBuffer() const {
  fonts::Rgba8Image image;
  framebufferSize(image.width, image.height);
  std::vector<uint8_t> pixels(static_cast<size_t>(image.width) * image.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // glReadPixels gives the bottom row first, so the rows are flipped for an image that starts at
  // the top.
  image.pixels = host::flipRows(pixels, image.width, image.height);
  // The window has no alpha of its own to keep.
  for (size_t pixel = 3; pixel < image.pixels.size(); pixel += 4) image.pixels[pixel] = 255;
  return image;
}

// With the swap interval at 0 this does not wait for the display's refresh.
void PreviewWindow::present() { glfwSwapBuffers(state->window); }

}  // namespace preview
