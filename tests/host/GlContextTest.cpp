// Every context backend of the platform gives what the plug-in needs: an
// OpenGL 4.1 (or later) core context that draws; others are refused with a reason.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/GlContext.h"
#include "host/RenderTarget.h"
#include "testsupport/Results.h"

namespace {

// The refusal test walks this list and skips what the platform offers, so a backend left out here
// is never tried for refusal.
const host::GlBackend everyBackend[] = {host::GlBackend::Automatic, host::GlBackend::Egl, host::GlBackend::Glx,
                                        host::GlBackend::Wgl};

bool isAvailable(host::GlBackend backend) {
  const auto available = host::availableGlBackends();
  return std::find(available.begin(), available.end(), backend) != available.end();
}

TEST(GlContext, EveryBackendOfThePlatformGivesACoreContextThatDraws) {
  for (host::GlBackend backend : host::availableGlBackends()) {
    const std::string name = host::glBackendName(backend);
    SCOPED_TRACE(name);
    auto context = testsupport::valueOf(host::createGlContext(backend));
    ASSERT_TRUE(context);
    // rfind with position 0 matches only at the start, so this is a prefix test. Resolving first
    // lets Automatic be compared with the name of the backend it stands for.
    EXPECT_EQ(context->description().rfind(host::glBackendName(host::resolveGlBackend(backend)), 0), 0u)
        << context->description();

    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // 4.1 becomes 41 and 4.6 becomes 46; this ordering holds as long as the minor version has one
    // digit.
    EXPECT_GE(major * 10 + minor, 41) << glGetString(GL_VERSION);
    EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0) << "profile mask " << profile;

    auto target = testsupport::valueOf(host::RenderTarget::create(4, 2, host::PixelFormat::Rgba8));
    ASSERT_TRUE(target);
    target->bind();
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const auto pixels = target->readRgba8();
    // The assertion must stop the test on a wrong size, since the loop below indexes up to three
    // bytes past i.
    ASSERT_EQ(pixels.size(), 4u * 2u * 4u);
    for (size_t i = 0; i < pixels.size(); i += 4) {
      EXPECT_EQ(pixels[i], 0);
      EXPECT_EQ(pixels[i + 1], 255);
      EXPECT_EQ(pixels[i + 3], 255);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL keeps an error flag until someone reads it, so a single check here also covers the GL
    // calls made above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST(GlContext, BackendsOfOtherPlatformsAreRefusedWithAReason) {
  int refused = 0;
  for (host::GlBackend backend : everyBackend) {
    if (isAvailable(backend)) continue;
    const std::string name = host::glBackendName(backend);
    const auto refusal = host::createGlContext(backend);
    ASSERT_FALSE(refusal) << name;
    EXPECT_EQ(refusal.kind(), platform::FailureKind::Failed);
    // The reason is what the user reads: it names the backend.
    EXPECT_EQ(refusal.message(), "the " + name + " backend is not available on this platform");
    // Counting the refusals keeps the test from passing with every backend skipped.
    ++refused;
  }
  // Linux lacks WGL; Windows lacks EGL and GLX.
  EXPECT_GE(refused, 1);
}

}  // namespace
