/*
 * Renders a Frame in two ways and measures how far the results differ. The GPU path feeds the
 * parameters to a plug-in instance, draws into an offscreen target and reads back the viewport,
 * also counting the pixels around it that stayed untouched. The model path computes the same
 * rectangle from uniforms at the time the frame clock gives for that number of frames. compare
 * pairs the two by index, so both must use the same size and pixel order.
 */
#include "picture/PictureRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "host/PluginInstance.h"
#include "plugin/FrameClock.h"
#include "plugin/ParameterTable.h"
#include "testsupport/Results.h"

namespace picture {

Parameters defaultParameters() {
  Parameters values{};
  for (uint32_t index = 0; index < plugin::parameter::count; ++index)
    values[index] = plugin::parameterTable[index].defaultValue;
  return values;
}

// Needs a current GL context. If the target or the instance can't be created, the test is marked
// failed and the picture comes back empty, so compare then looks at zero pixels.
Picture renderOnGpu(const host::PluginLibrary& plugin, const Frame& frame) {
  Picture picture;
  // Without an explicit size the target reaches 3 pixels past the viewport: origin 13 and width 80
  // give 96, so columns 0 to 12 and 93 to 95 lie outside.
  const int targetWidth = frame.targetWidth > 0 ? frame.targetWidth : frame.originX + frame.width + 3;
  const int targetHeight = frame.targetHeight > 0 ? frame.targetHeight : frame.originY + frame.height + 3;
  auto target = testsupport::valueOf(host::RenderTarget::create(targetWidth, targetHeight, frame.format));
  EXPECT_TRUE(target);
  if (!target) return picture;
  const host::Viewport viewport{static_cast<uint32_t>(frame.originX), static_cast<uint32_t>(frame.originY),
                                static_cast<uint32_t>(frame.width), static_cast<uint32_t>(frame.height)};
  auto instance = host::PluginInstance::create(plugin, viewport);
  EXPECT_TRUE(instance);
  if (!instance) return picture;
  for (uint32_t index = 0; index < plugin::parameter::count; ++index)
    instance->setParameter(index, frame.params[index]);

  glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
  if (frame.upperLeftClipOrigin) glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  glViewport(0, 0, 1, 1);
  // Starts at 1 because the measured draw below is the last frame: 40 frames mean 39 draws here
  // plus that one, matching timeUniformAfter(40) on the model side.
  for (int i = 1; i < frame.frames; ++i) instance->draw(target->framebuffer());

  // A marker for untouched pixels. Float formats hold -7 exactly, so it can be tested with ==; a
  // format that clamps negatives could not keep it.
  const float clearColour = -7.0f;
  glViewport(0, 0, targetWidth, targetHeight);
  glClearColor(clearColour, clearColour, clearColour, clearColour);
  glClear(GL_COLOR_BUFFER_BIT);
  // Back to the GL default, so that a later clear doesn't pick up the marker.
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glViewport(frame.originX, frame.originY, frame.width, frame.height);
  EXPECT_TRUE(host::succeeded(instance->draw(target->framebuffer())));
  // Clip control is context state and would otherwise flip the next picture.
  if (frame.upperLeftClipOrigin) glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  const auto all = target->readFloat();
  picture.rgba.reserve(static_cast<size_t>(frame.width) * frame.height * 4);
  for (int y = 0; y < targetHeight; ++y) {
    for (int x = 0; x < targetWidth; ++x) {
      const float* pixel = &all[(static_cast<size_t>(y) * targetWidth + x) * 4];
      const bool inside = x >= frame.originX && x < frame.originX + frame.width && y >= frame.originY &&
                          y < frame.originY + frame.height;
      if (inside) {
        picture.rgba.insert(picture.rgba.end(), pixel, pixel + 4);
      } else {
        // The two counts are equal when red and alpha of all outside pixels still hold the marker.
        ++picture.outsideTotal;
        if (pixel[0] == clearColour && pixel[3] == clearColour) ++picture.untouchedOutside;
      }
    }
  }
  return picture;
}

std::vector<float> renderOnModel(const Frame& frame) {
  return renderOnModel(frame, plugin::timeUniformAfter(frame.frames));
}

std::vector<float> renderOnModel(const Frame& frame, float time) {
  auto uniforms =
      shadermodel::makeUniforms(time, static_cast<float>(frame.width), static_cast<float>(frame.height), frame.params);
  uniforms.viewportOriginX = static_cast<float>(frame.originX);
  uniforms.viewportOriginY = static_cast<float>(frame.originY);
  return shadermodel::renderImage(uniforms, frame.originX, frame.originY, frame.width, frame.height);
}

Comparison compare(const std::vector<float>& gpu, const std::vector<float>& model, float tolerance) {
  Comparison result;
  result.pixels = std::min(gpu.size(), model.size()) / 4;
  for (size_t pixel = 0; pixel < result.pixels; ++pixel) {
    float worst = 0.0f;
    for (size_t c = 0; c < 4; ++c) {
      const float g = gpu[pixel * 4 + c];
      // std::max keeps its first argument when the second is NaN, so a NaN would leave maxValue
      // and worst unchanged; this flag is what records it.
      if (!std::isfinite(g)) result.finite = false;
      result.maxValue = std::max(result.maxValue, g);
      worst = std::max(worst, std::fabs(g - model[pixel * 4 + c]));
    }
    result.maxDifference = std::max(result.maxDifference, worst);
    if (worst > tolerance) ++result.pixelsOverTolerance;
  }
  return result;
}

}  // namespace picture
