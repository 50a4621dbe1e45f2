// Base of every plug-in object: the hooks a plug-in overrides, and the host state
// (time, beat, host information, sample rate, viewport) that the layer stores for it.
#pragma once

#include <cstdint>

#include "ffgl/FFGLOwnedGlObjects.h"
#include "ffgl/FFGLPluginManager.h"
#include "ffgl/FFGLTypes.h"

class CFFGLPlugin : public CFFGLPluginManager {
 public:
  // The first virtual slots, in this order, are the destructor (inherited),
  // SetupGl, ReleaseGl, SetParameterValue, GetParameterValue and RenderFrame.
  virtual FFResult SetupGl(const FFViewportRecord* viewport);
  virtual FFResult ReleaseGl();
  virtual FFResult SetParameterValue(uint32_t index, float value);
  virtual float GetParameterValue(uint32_t index);
  virtual FFResult RenderFrame(const FFProcessRecord* frame);

  virtual uint32_t GetInputStatus(uint32_t inputIndex);
  // Around the first frame and de-instantiation; the base does nothing.
  virtual void OnFirstFrame();
  virtual void OnDeinstantiate();

  // Writes the display text of a parameter into `buffer`, at most size - 1
  // characters and a terminating zero: "%f" of its value, or "%.6g" when the
  // "%f" text would not fit.
  void FormatParameterDisplay(uint32_t index, char* buffer, uint32_t size);

  void SetHostTime(double seconds) { hostTime = seconds; }
  void SetBeatInfo(float bpm, float barPhase);
  void SetHostInfo(const char* name, const char* version);
  void SetSampleRate(uint32_t rate) { sampleRate = rate; }
  void SetViewport(const FFViewportRecord& record) { viewport = record; }

  bool HasDrawnFirstFrame() const { return drawnFirstFrame; }
  void MarkFirstFrameDrawn() { drawnFirstFrame = true; }

  // The GL objects the instance made in SetupGl: the layer draws a frame or
  // calls ReleaseGl only while they are all its own in the current context.
  const FFGLOwnedGlObjects& OwnGlObjects() const { return ownGlObjects; }

 protected:
  explicit CFFGLPlugin(TopLeftTextures topLeftTextures);

  // SetupGl adds every GL object that RenderFrame or ReleaseGl uses, once it
  // exists (FFGLOwnedGlObjects::add).
  void AddOwnGlObject(FFGLOwnedGlObjects::Kind kind, unsigned int name) { ownGlObjects.add(kind, name); }
  // For objects made and deleted after SetupGl, in frames (FFGLOwnedGlObjects.h).
  FFGLOwnedGlObjects& OwnGlObjectsToChange() { return ownGlObjects; }

 private:
  // What the host hands over (time, beat, host name, sample rate, viewport),
  // stored as the public SDK's base class stores it, for a plug-in that wants
  // it. Written and never read by Tessaloquin, whose clock counts its own
  // frames: the layer still accepts and keeps every such call, as hosts expect.
  double hostTime = 0.0;
  float beatBpm = 0.0f;
  float beatBarPhase = 0.0f;
  const char* hostName = nullptr;
  const char* hostVersion = nullptr;
  uint32_t sampleRate = 0;
  FFViewportRecord viewport{};
  bool drawnFirstFrame = false;
  FFGLOwnedGlObjects ownGlObjects;
};

// The factory a plug-in registers: writes a new object into `instance`, or null and FF_FAIL.
using FFPluginFactory = FFResult (*)(CFFGLPlugin** instance);
