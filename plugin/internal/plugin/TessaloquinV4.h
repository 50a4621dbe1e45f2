// The Tessaloquin source plug-in: an animated field of orbiting, travelling,
// mirrored 2D shapes drawn by one fragment program over a full-screen quad.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "ffgl/FFGLPlugin.h"
#include "plugin/FrameClock.h"
#include "plugin/PictureProgram.h"

namespace plugin {

class ProgramCache;
struct LayerReach;
struct RectangleVertex;
struct ScreenReach;

// Hosts and saved data know the class by this name: it stays TessaloquinV4.
class TessaloquinV4 : public CFFGLPlugin {
 public:
  static constexpr uint32_t parameterCount = 16;

  TessaloquinV4();
  ~TessaloquinV4() override;

  FFResult SetupGl(const FFViewportRecord* viewport) override;
  FFResult ReleaseGl() override;
  FFResult SetParameterValue(uint32_t index, float value) override;
  float GetParameterValue(uint32_t index) override;
  FFResult RenderFrame(const FFProcessRecord* frame) override;

  // Compiles one stage; 0 when it does not compile (the log goes to debugLog).
  unsigned int compileShader(unsigned int stage, const char* source);
  // Links the two stages with attribute 0 bound to `position` and 1 to
  // `reachingSlots`; 0 when it does not link.
  unsigned int linkShaderProgram(unsigned int vertexShader, unsigned int fragmentShader);
  // One formatted line, at most 1023 characters, to the platform's debugger output.
  void debugLog(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;

  // What the instance holds, for code that inspects it (tests, tools).
  uint64_t framesDrawn() const { return frameCount; }
  double frameTime() const { return clockAfter(frameCount); }
  unsigned int programName() const { return generalProgram.name; }
  // The program the last frame drew with: the general one, or one specialised to its settings.
  unsigned int lastProgramName() const { return lastProgram; }
  // The specialised programs (none in a build without them, or before SetupGl).
  const ProgramCache* specialisedPrograms() const { return programs.get(); }

 private:
  // The background program and the rectangles' buffers, with the full
  // program's vertex stage; none when the background program does not build.
  void setUpRectangles(unsigned int vertexShader);
  // The frame over the rectangles its shapes can reach and the background
  // over the rest, with the full program in use; false (nothing drawn) when
  // the frame is one quad.
  bool drawRectangles(const float* values, const LayerReach& reach, const int* viewport, int width, int height,
                      bool upperLeftOrigin);
  // Makes `program` current (the general one or a specialised one); false,
  // with the host's program left in use, where the context refuses it
  // (transform feedback active).
  bool useShapeProgram(unsigned int program);

  // The general program: every setting read from its uniforms.
  PictureProgram generalProgram;
  // The programs specialised to the settings in use, where the build has them.
  std::unique_ptr<ProgramCache> programs;
  unsigned int lastProgram;
  unsigned int quadVertexArray;
  unsigned int quadVertexBuffer;
  // The frame drawn in rectangles (ScreenReach.h): the background program,
  // and the vertex array of the rectangles with its buffer, sized for
  // ScreenReach::maxRectangles and refilled at every such frame.
  unsigned int backgroundProgram;
  unsigned int rectangleVertexArray;
  unsigned int rectangleVertexBuffer;
  // Made with the GL objects and kept, so that a frame allocates nothing.
  std::unique_ptr<ScreenReach> screenReach;
  std::unique_ptr<RectangleVertex[]> rectangleVertexData;
  // Written by SetParameterValue, which a host's interface thread may call
  // while another thread draws; each frame reads them once (RenderFrame).
  std::atomic<float> paramValues[parameterCount];
  // Frames drawn since instantiation; the clock is computed from it (a float
  // sum of the steps would coarsen and finally freeze).
  uint64_t frameCount;
  // Whether the context has a clip origin to ask for (OpenGL 4.5 or
  // ARB_clip_control): a host may turn rows upside down with glClipControl.
  bool clipOriginQueryable;
  // Whether the frames since the last one drawn were refused and said so.
  bool programRefusalReported;
};

FFResult CreateInstance(CFFGLPlugin** instance);

}  // namespace plugin
