// The preview's window: GLFW with an OpenGL 4.1 core context and Dear ImGui on
// top of it. Opening it makes the context current and loads the GL entry points.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "fonts/FontFace.h"
#include "platform/Result.h"

struct GLFWwindow;

namespace host {
class RenderTarget;
}

namespace preview {

class PreviewWindow {
 public:
  // A failure with a one-line reason when there is no display or no OpenGL
  // 4.1 core context.
  static platform::Result<std::unique_ptr<PreviewWindow>> open(int width, int height, const std::string& title);
  ~PreviewWindow();
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  // `onKey` hears every key pressed (GLFW key codes) that the panel does not take.
  void setKeyHandler(std::function<void(int key)> onKey);

  bool closeRequested() const;
  void requestClose();
  void framebufferSize(int& width, int& height) const;
  // Between the window and all of the primary monitor; false when there is no
  // monitor to fill.
  bool toggleFullscreen();

  // Takes the window's events and starts a panel frame. When `idle` (nothing
  // new to draw), first waits up to a display refresh for an event, so that a
  // paused preview does not spin where swapping does not wait for the display.
  void beginFrame(bool idle = false);
  // Copies `picture` into the window's back buffer, from its lower left corner.
  void showPicture(const host::RenderTarget& picture);
  // Fills the back buffer with the grey the window shows while there is no picture.
  void showNoPicture();
  // Draws the panel over what is in the window's back buffer.
  void drawPanel();
  // What the window will show next (the back buffer), rows top first.
  fonts::Rgba8Image readBackBuffer() const;
  // Shows the back buffer (without waiting for the display's refresh).
  void present();

 private:
  struct State;
  explicit PreviewWindow(std::unique_ptr<State> state);
  static void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
  std::unique_ptr<State> state;
};

}  // namespace preview
