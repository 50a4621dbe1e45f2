// Unit tests pinning the CPU model of the fragment program to the values its
// geometry, motion and palette rules define.
//
// Tolerances:
//   kExact   2e-6  closed forms (e.g. -0.3*sqrt(3.25)*s): only float rounding separates them
//   k4dp     1e-4  values known to four decimals (e.g. centre (0.5709, 0.6631))
//   k3dp     1e-3  values known to three decimals (e.g. 0.944, 1.189, 0.588)
//   k2dp     5e-3  values known to two decimals (e.g. grad ~0.25 at |d| = 0.11*sz)
#include "shadermodel/ShaderModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace shadermodel;

namespace {

constexpr double kExact = 2e-6;
constexpr double k4dp = 1e-4;
constexpr double k3dp = 1e-3;
constexpr double k2dp = 5e-3;

const double kPi = 3.14159265358979323846;
const double kDeg = kPi / 180.0;

Vec2 V(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

const std::vector<float> kSizes = {0.1f, 0.3f, 0.48f};

// A quiet starting point: nothing moves unless a test asks for it.
Uniforms quiet() {
  Uniforms u;
  u.time = 0.0f;
  u.count = 0.0f;
  u.travelZ = 0.0f;
  u.morphAmt = 0.0f;
  u.noiseAmt = 0.0f;
  u.trailsAmt = 0.0f;
  u.rotation = 0.0f;
  u.mirrorMode = 0.0f;
  return u;
}

void expectVec2(Vec2 got, double x, double y, double tol, const std::string& what) {
  EXPECT_NEAR(got.x, x, tol) << what;
  EXPECT_NEAR(got.y, y, tol) << what;
}

void expectVec3(Vec3 got, double r, double g, double b, double tol, const std::string& what) {
  EXPECT_NEAR(got.r, r, tol) << what;
  EXPECT_NEAR(got.g, g, tol) << what;
  EXPECT_NEAR(got.b, b, tol) << what;
}

Vec3 rgb(const Vec4& c) { return {c.r, c.g, c.b}; }

// gl_FragCoord of the pixel centre nearest to scene point (x, y), no rotation or fold.
std::array<float, 2> nearestPixelFor(const Uniforms& u, double x, double y) {
  const double z = 0.2 + 4.8 * u.zoomGlobal;
  const double fx = x * z * u.resolutionY + 0.5 * u.resolutionX;
  const double fy = y * z * u.resolutionY + 0.5 * u.resolutionY;
  return {static_cast<float>(std::floor(fx) + 0.5), static_cast<float>(std::floor(fy) + 0.5)};
}

}  // namespace

// ---------------------------------------------------------------------------
// Distance functions
// ---------------------------------------------------------------------------

TEST(ShapeDistance, CentreValueOfEveryKind) {
  struct Case {
    const char* kind;
    int mode;
    double (*expected)(double s);
  };
  const std::vector<Case> cases = {
      {"circle", 0, [](double s) { return -s; }},
      {"box", 1, [](double s) { return -s; }},
      {"triangle", 2, [](double s) { return -s / std::sqrt(3.0); }},
      {"hexagon", 3, [](double s) { return -s; }},
      // the nearest outline points are the inner corners at radius 0.4 s^2
      {"star", 4, [](double s) { return -0.4 * s * s; }},
      {"cross", 5, [](double s) { return -0.3 * std::sqrt(2.0) * s; }},
      {"ring (centre in the hole)", 6, [](double s) { return 0.6 * s; }},
      {"heart (lower point 0.3s below)", 7, [](double s) { return -0.3 * s / std::sqrt(2.0); }},
      {"rhombus -0.5|b|", 8, [](double s) { return -0.3 * std::sqrt(3.25) * s; }},
      {"moon (centre in the cut-out)", 9, [](double s) { return 0.3 * s; }},
      {"fallback 10", 10, [](double s) { return -s; }},
      {"fallback -1", -1, [](double s) { return -s; }},
  };
  for (const Case& c : cases)
    for (float s : kSizes)
      EXPECT_NEAR(getShapeDist(V(0, 0), c.mode, s), c.expected(s), kExact) << c.kind << " size " << s;
}

TEST(ShapeDistance, OutlineAndReferencePoints) {
  struct Case {
    const char* what;
    int mode;
    Vec2 (*point)(double s);
    double (*expected)(double s);
  };
  auto zero = [](double) { return 0.0; };
  const std::vector<Case> cases = {
      {"circle at (s,0)", 0, [](double s) { return V(s, 0); }, zero},
      {"circle at (0,-s)", 0, [](double s) { return V(0, -s); }, zero},
      {"box corner (s,s)", 1, [](double s) { return V(s, s); }, zero},
      {"box edge (-s,0.5s)", 1, [](double s) { return V(-s, 0.5 * s); }, zero},
      {"box outside (2s,0)", 1, [](double s) { return V(2 * s, 0); }, [](double s) { return s; }},
      {"triangle point (0,-2s/sqrt3)", 2, [](double s) { return V(0, -2 * s / std::sqrt(3.0)); }, zero},
      {"triangle corner (-s,s/sqrt3)", 2, [](double s) { return V(-s, s / std::sqrt(3.0)); }, zero},
      {"triangle corner (s,s/sqrt3)", 2, [](double s) { return V(s, s / std::sqrt(3.0)); }, zero},
      {"triangle above top edge (0,s)", 2, [](double s) { return V(0, s); },
       [](double s) { return s - s / std::sqrt(3.0); }},
      {"hexagon flat edge (0,s)", 3, [](double s) { return V(0, s); }, zero},
      {"hexagon corner (2s/sqrt3,0)", 3, [](double s) { return V(2 * s / std::sqrt(3.0), 0); }, zero},
      {"hexagon corner (-2s/sqrt3,0)", 3, [](double s) { return V(-2 * s / std::sqrt(3.0), 0); }, zero},
      {"hexagon corner (s/sqrt3,-s)", 3, [](double s) { return V(s / std::sqrt(3.0), -s); }, zero},
      {"hexagon beyond a corner", 3, [](double s) { return V(2 * s / std::sqrt(3.0) + 0.1 * s, 0); },
       [](double s) { return 0.1 * s; }},
      {"hexagon above the end of the top edge", 3, [](double s) { return V(0.55 * s, 1.1 * s); },
       [](double s) { return 0.1 * s; }},
      {"star top point (0,s)", 4, [](double s) { return V(0, s); }, zero},
      {"star point at 18deg", 4, [](double s) { return V(s * std::cos(18 * kDeg), s * std::sin(18 * kDeg)); }, zero},
      {"star point at 234deg", 4, [](double s) { return V(s * std::cos(234 * kDeg), s * std::sin(234 * kDeg)); },
       zero},
      {"star above top point", 4, [](double s) { return V(0, 1.1 * s); }, [](double s) { return 0.1 * s; }},
      {"star inner corner (0,-0.4s^2)", 4, [](double s) { return V(0, -0.4 * s * s); }, zero},
      {"star inner corner at 54deg", 4,
       [](double s) { return V(0.4 * s * s * std::cos(54 * kDeg), 0.4 * s * s * std::sin(54 * kDeg)); }, zero},
      {"cross bar end (s,0)", 5, [](double s) { return V(s, 0); }, zero},
      {"cross bar end (0,-s)", 5, [](double s) { return V(0, -s); }, zero},
      {"cross bar corner (s,0.3s)", 5, [](double s) { return V(s, 0.3 * s); }, zero},
      {"cross inner corner (0.3s,0.3s)", 5, [](double s) { return V(0.3 * s, 0.3 * s); }, zero},
      {"cross inner corner (-0.3s,-0.3s)", 5, [](double s) { return V(-0.3 * s, -0.3 * s); }, zero},
      {"cross inside a bar, 0.1s from its end", 5, [](double s) { return V(0.9 * s, 0.1 * s); },
       [](double s) { return -0.1 * s; }},
      {"cross inside the middle, nearest an inner corner", 5, [](double s) { return V(-0.1 * s, 0.2 * s); },
       [](double s) { return -std::sqrt(0.05) * s; }},
      {"box inside, nearest the right edge", 1, [](double s) { return V(0.5 * s, -0.2 * s); },
       [](double s) { return -0.5 * s; }},
      {"ring inner radius 0.6s", 6, [](double s) { return V(0.6 * s, 0); }, zero},
      {"ring outer radius s (diagonal)", 6, [](double s) { return V(-s / std::sqrt(2.0), s / std::sqrt(2.0)); }, zero},
      {"ring middle 0.8s", 6, [](double s) { return V(0, -0.8 * s); }, [](double s) { return -0.2 * s; }},
      {"heart lower point (0,-0.3s)", 7, [](double s) { return V(0, -0.3 * s); }, zero},
      {"heart top of right lobe", 7, [](double s) { return V(0.25, 0.75 + std::sqrt(2.0) / 4 - 0.3 * s); }, zero},
      {"heart top of left lobe", 7, [](double s) { return V(-0.25, 0.75 + std::sqrt(2.0) / 4 - 0.3 * s); }, zero},
      {"heart right extreme (width)", 7, [](double s) { return V(0.25 + std::sqrt(2.0) / 4, 0.75 - 0.3 * s); }, zero},
      {"heart notch (0,1-0.3s)", 7, [](double s) { return V(0, 1.0 - 0.3 * s); }, zero},
      {"heart flank at 45deg", 7, [](double s) { return V(0.25, 0.25 - 0.3 * s); }, zero},
      {"heart flank just below the lobe", 7, [](double s) { return V(-0.48, 0.48 - 0.3 * s); }, zero},
      {"rhombus inner zero (0.2s,0.3s)", 8, [](double s) { return V(0.2 * s, 0.3 * s); }, zero},
      {"rhombus inner zero (-0.2s,-0.3s)", 8, [](double s) { return V(-0.2 * s, -0.3 * s); }, zero},
      {"rhombus inner zero (0.2s,-0.3s)", 8, [](double s) { return V(0.2 * s, -0.3 * s); }, zero},
      {"moon back (-s,0)", 9, [](double s) { return V(-s, 0); }, zero},
      {"moon inner edge (-0.3s,0)", 9, [](double s) { return V(-0.3 * s, 0); }, zero},
      {"moon upper horn", 9, [](double s) { return V(0.61 * s, std::sqrt(0.6279) * s); }, zero},
      {"moon lower horn", 9, [](double s) { return V(0.61 * s, -std::sqrt(0.6279) * s); }, zero},
      {"moon outer arc (0,s)", 9, [](double s) { return V(0, s); }, zero},
      // right of a horn the nearest point of the crescent is the horn itself
      {"moon beside upper horn", 9, [](double s) { return V(0.71 * s, std::sqrt(0.6279) * s); },
       [](double s) { return 0.1 * s; }},
      {"moon left of the back", 9, [](double s) { return V(-1.2 * s, 0); }, [](double s) { return 0.2 * s; }},
  };
  for (const Case& c : cases)
    for (float s : kSizes)
      EXPECT_NEAR(getShapeDist(c.point(s), c.mode, s), c.expected(s), kExact) << c.what << " size " << s;
}

TEST(ShapeDistance, RhombusSignFollowsOutlineButMagnitudeJumps) {
  for (float s : kSizes) {
    // The value is discontinuous across the outline, so a corner only reads 0
    // when it is the exact float corner of the shape: (r, 0) and (0, 1.5r), r = 0.6s.
    const float r = s * 0.6f;
    EXPECT_NEAR(getShapeDist(Vec2{r, 0.0f}, 8, s), 0.0, kExact) << "corner (0.6s,0) size " << s;
    EXPECT_NEAR(getShapeDist(Vec2{-r, 0.0f}, 8, s), 0.0, kExact) << "corner (-0.6s,0) size " << s;
    EXPECT_NEAR(getShapeDist(Vec2{0.0f, r * 1.5f}, 8, s), 0.0, kExact) << "corner (0,0.9s) size " << s;
    EXPECT_NEAR(getShapeDist(Vec2{0.0f, -r * 1.5f}, 8, s), 0.0, kExact) << "corner (0,-0.9s) size " << s;

    struct Side {
      const char* what;
      double x, y;
      bool inside;
    };
    const std::vector<Side> sides = {
        {"inside corner x", 0.99 * 0.6, 0.0, true},
        {"outside corner x", 1.01 * 0.6, 0.0, false},
        {"inside corner y", 0.0, 0.99 * 0.9, true},
        {"outside corner y", 0.0, 1.01 * 0.9, false},
        {"interior", 0.1, -0.1, true},
        {"far outside", 1.0, 1.0, false},
    };
    for (const Side& side : sides) {
      const float d = getShapeDist(V(side.x * s, side.y * s), 8, s);
      if (side.inside) {
        EXPECT_LT(d, 0.0f) << side.what << " size " << s;
      } else {
        EXPECT_GT(d, 0.0f) << side.what << " size " << s;
      }
    }

    // Near the middle of an edge, (0.3s, 0.45s), the value jumps from about
    // -0.25|b| to about +0.25|b|, with |b| = 0.6s*sqrt(3.25).
    const double quarterB = 0.25 * 0.6 * s * std::sqrt(3.25);
    EXPECT_NEAR(getShapeDist(V(0.999 * 0.3 * s, 0.999 * 0.45 * s), 8, s), -quarterB, 0.01 * quarterB);
    EXPECT_NEAR(getShapeDist(V(1.001 * 0.3 * s, 1.001 * 0.45 * s), 8, s), quarterB, 0.01 * quarterB);
  }
}

TEST(ShapeDistance, UnknownKindFallsBackToCircle) {
  const std::vector<int> modes = {10, 11, -1, -7, 100, INT_MAX, INT_MIN};
  const std::vector<Vec2> points = {V(0, 0), V(0.3, 0), V(0.25, -0.4), V(-0.05, 0.02)};
  for (int mode : modes)
    for (float s : kSizes)
      for (Vec2 p : points)
        EXPECT_NEAR(getShapeDist(p, mode, s), std::hypot(p.x, p.y) - s, kExact) << "mode " << mode << " size " << s;
}

TEST(ShapeDistance, SignInsideAndOutsideEveryKind) {
  // A point well inside the filled part and one well outside, per kind.
  struct Case {
    int mode;
    double ix, iy;
    double ox, oy;
  };  // in units of s
  const std::vector<Case> cases = {
      {0, 0.5, 0.5, 0.8, 0.8}, {1, 0.9, -0.9, 1.1, 0.0}, {2, 0.0, -0.9, 0.0, 0.7}, {3, 1.0, 0.0, 0.0, 1.1},
      {4, 0.0, 0.8, 0.5, 0.5}, {5, 0.9, 0.1, 0.5, 0.5},  {6, 0.0, 0.9, 0.0, 0.3},  {7, 0.0, -0.2, 0.0, -0.4},
      {8, 0.4, 0.0, 0.7, 0.0}, {9, -0.9, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases)
    for (float s : kSizes) {
      EXPECT_LT(getShapeDist(V(c.ix * s, c.iy * s), c.mode, s), 0.0f) << "mode " << c.mode << " size " << s;
      EXPECT_GT(getShapeDist(V(c.ox * s, c.oy * s), c.mode, s), 0.0f) << "mode " << c.mode << " size " << s;
    }
}

// ---------------------------------------------------------------------------
// Scene mapping
// ---------------------------------------------------------------------------

TEST(SceneMapping, Rot2dTurnsCounterClockwise) {
  struct Case {
    Vec2 p;
    float a;
    double x, y;
  };
  const std::vector<Case> cases = {
      {V(1, 0), PI / 2.0f, 0.0, 1.0},   {V(0, 1), PI / 2.0f, -1.0, 0.0}, {V(1, 0), PI, -1.0, 0.0},
      {V(1, 1), -PI / 2.0f, 1.0, -1.0}, {V(2, 3), 0.0f, 2.0, 3.0},
  };
  for (const Case& c : cases) expectVec2(rot2d(c.p, c.a), c.x, c.y, kExact, "rot2d angle " + std::to_string(c.a));
}

TEST(SceneMapping, LowerLeftPixelAndZoomDivisors) {
  struct Case {
    float zoomGlobal;
    double z;
  };
  const std::vector<Case> cases = {{0.0f, 0.2}, {0.25f, 1.4}, {0.5f, 2.6}, {1.0f, 5.0}};
  for (const Case& c : cases) {
    Uniforms u = quiet();
    u.zoomGlobal = c.zoomGlobal;
    const double x0 = (0.5 - 960.0) / 1080.0, y0 = (0.5 - 540.0) / 1080.0;
    const Vec2 p = pixelToScene(u, 0.5f, 0.5f);
    expectVec2(p, x0 / c.z, y0 / c.z, kExact * 5.0 / c.z, "lower-left pixel, zoom " + std::to_string(c.zoomGlobal));
    // Top-right pixel: both axes scale by the height, so x reaches width/height/2.
    const Vec2 q = pixelToScene(u, 1919.5f, 1079.5f);
    expectVec2(q, -x0 / c.z, -y0 / c.z, kExact * 5.0 / c.z, "top-right pixel");
  }
}

TEST(SceneMapping, RotationThresholdAndDirection) {
  Uniforms u0 = quiet();
  u0.zoomGlobal = 0.25f;
  const float cx = 960.0f, cy = 540.0f;

  // At or below 0.01 in magnitude nothing turns: identical scene points.
  for (float rot : {0.01f, -0.01f, 0.005f}) {
    Uniforms u = u0;
    u.rotation = rot;
    for (auto fc : std::vector<std::array<float, 2>>{{0.5f, 0.5f}, {1500.5f, 300.5f}}) {
      const Vec2 a = pixelToScene(u, fc[0], fc[1]);
      const Vec2 b = pixelToScene(u0, fc[0], fc[1]);
      EXPECT_EQ(a.x, b.x) << "rotation " << rot;
      EXPECT_EQ(a.y, b.y) << "rotation " << rot;
    }
  }
  // Just over the threshold it does turn.
  {
    Uniforms u = u0;
    u.rotation = 0.0101f;
    EXPECT_NE(pixelToScene(u, 1500.5f, 300.5f).x, pixelToScene(u0, 1500.5f, 300.5f).x);
  }

  // Content right of the centre at rotation 0 is shown below the centre at
  // 0.25 and above it at -0.25; 1.0 is a full turn.
  struct Case {
    float rotation;
    float dx, dy;
  };  // pixel offset from the centre showing (199.5, 0.5)
  const std::vector<Case> cases = {{0.25f, 0.5f, -199.5f}, {-0.25f, -0.5f, 199.5f}, {1.0f, 199.5f, 0.5f}};
  const Vec2 right = pixelToScene(u0, cx + 199.5f, cy + 0.5f);
  for (const Case& c : cases) {
    Uniforms u = u0;
    u.rotation = c.rotation;
    expectVec2(pixelToScene(u, cx + c.dx, cy + c.dy), right.x, right.y, 1e-5,
               "rotation " + std::to_string(c.rotation));
  }
}

TEST(SceneMapping, ViewportOriginMovesTheSceneOriginWithTheViewport) {
  // A 1921x1081 viewport at window (64, 36): its centre pixel is the scene origin.
  Uniforms u = quiet();
  u.resolutionX = 1921.0f;
  u.resolutionY = 1081.0f;
  u.viewportOriginX = 64.0f;
  u.viewportOriginY = 36.0f;
  for (float zoom : {0.0f, 0.25f, 1.0f}) {
    u.zoomGlobal = zoom;
    expectVec2(pixelToScene(u, 64.0f + 960.5f, 36.0f + 540.5f), 0.0, 0.0, 0.0, "zoom " + std::to_string(zoom));
  }
  // Every pixel maps as the pixel at the same place in a viewport at the window origin.
  Uniforms atOrigin = u;
  atOrigin.viewportOriginX = 0.0f;
  atOrigin.viewportOriginY = 0.0f;
  for (auto fc : std::vector<std::array<float, 2>>{{0.5f, 0.5f}, {1500.5f, 300.5f}, {1920.5f, 1080.5f}}) {
    const Vec2 shifted = pixelToScene(u, fc[0] + 64.0f, fc[1] + 36.0f);
    const Vec2 reference = pixelToScene(atOrigin, fc[0], fc[1]);
    EXPECT_EQ(shifted.x, reference.x);
    EXPECT_EQ(shifted.y, reference.y);
  }
}

TEST(SceneMapping, ViewportCentreAfterEachFoldLevel) {
  struct Case {
    float mirrorMode;
    double x, y;
  };
  const std::vector<Case> cases = {
      {0.0f, 0.0, 0.0},        {0.2f, 0.0, 0.0},                            // exactly 0.2 folds nothing
      {0.2001f, -0.05, -0.05}, {0.3f, -0.05, -0.05}, {0.4f, -0.05, -0.05},  // two-way
      {0.4001f, -0.1, 0.0},    {0.5f, -0.1, 0.0},    {0.6f, -0.1, 0.0},     // four-way
      {0.6001f, 0.0, -0.1},    {0.7f, 0.0, -0.1},    {0.8f, 0.0, -0.1},     // eight-way
      {0.8001f, 0.0, -0.1},    {0.9f, 0.0, -0.1},    {1.0f, 0.0, -0.1},     // sixteen-way
  };
  // An odd-sized viewport has a pixel centre exactly on the scene origin.
  for (float zoom : {0.0f, 0.25f, 1.0f})
    for (float rot : {0.0f, 0.3f, -0.7f})
      for (const Case& c : cases) {
        Uniforms u = quiet();
        u.resolutionX = 1921.0f;
        u.resolutionY = 1081.0f;
        u.zoomGlobal = zoom;
        u.rotation = rot;
        u.mirrorMode = c.mirrorMode;
        expectVec2(pixelToScene(u, 960.5f, 540.5f), c.x, c.y, 1e-7,
                   "mirrorMode " + std::to_string(c.mirrorMode) + " zoom " + std::to_string(zoom) + " rotation " +
                       std::to_string(rot));
      }
}

TEST(SceneMapping, DiagonalAndSixteenWayFolds) {
  // Window point whose four-way-folded scene point is (x8, y8), y8 >= -0.05:
  // before the folds that is (x8 + 0.1, y8 + 0.1).
  Uniforms base = quiet();
  base.zoomGlobal = 0.25f;  // divisor 1.4
  auto windowFor = [&](double x8, double y8) {
    const double z = 1.4;
    return std::array<float, 2>{static_cast<float>((x8 + 0.1) * z * 1080.0 + 960.0),
                                static_cast<float>((y8 + 0.1) * z * 1080.0 + 540.0)};
  };
  struct Case {
    const char* what;
    float mirror;
    double x8, y8;
    double ex, ey;
  };
  const double r = 0.2;
  const std::vector<Case> cases = {
      {"four-way keeps x<y", 0.6f, 0.05, 0.2, 0.05, 0.2},
      {"eight-way swaps x<y", 0.7f, 0.05, 0.2, 0.2, 0.05},
      {"eight-way keeps x>=y", 0.7f, 0.2, 0.05, 0.2, 0.05},
      {"0.8 is eight-way: 30deg stays", 0.8f, r * std::cos(30 * kDeg), r * std::sin(30 * kDeg),
       r * std::cos(30 * kDeg), r * std::sin(30 * kDeg)},
      {"sixteen-way: 30deg reflects to 15deg", 0.9f, r * std::cos(30 * kDeg), r * std::sin(30 * kDeg),
       r * std::cos(15 * kDeg), r * std::sin(15 * kDeg)},
      {"sixteen-way: 40deg reflects to 5deg", 0.8001f, r * std::cos(40 * kDeg), r * std::sin(40 * kDeg),
       r * std::cos(5 * kDeg), r * std::sin(5 * kDeg)},
      {"sixteen-way: 10deg stays", 1.0f, r * std::cos(10 * kDeg), r * std::sin(10 * kDeg), r * std::cos(10 * kDeg),
       r * std::sin(10 * kDeg)},
      {"sixteen-way: -10deg stays", 1.0f, r * std::cos(-10 * kDeg), r * std::sin(-10 * kDeg), r * std::cos(-10 * kDeg),
       r * std::sin(-10 * kDeg)},
  };
  for (const Case& c : cases) {
    Uniforms u = base;
    u.mirrorMode = c.mirror;
    const auto fc = windowFor(c.x8, c.y8);
    // 1e-5: the window point is rounded to float before mapping.
    expectVec2(pixelToScene(u, fc[0], fc[1]), c.ex, c.ey, 1e-5, c.what);
  }
}

TEST(SceneMapping, MirrorFoldsRepeatThePicture) {
  // A busy picture: every slot, travel, trails, stroke, rainbow.
  Uniforms u = quiet();
  u.time = 2.3f;
  u.count = 1.0f;
  u.travelZ = 0.3f;
  u.trailsAmt = 0.5f;
  u.shapeMode = 0.45f;
  u.zoomGlobal = 0.1f;
  u.paletteMode = 1.0f;

  // Two-way: pixels mirror-wise about the vertical centre line see the same colour.
  u.mirrorMode = 0.3f;
  for (int col : {0, 100, 517, 900, 959})
    for (int row : {0, 333, 540, 1079}) {
      const Vec4 a = shadePixel(u, col + 0.5f, row + 0.5f);
      const Vec4 b = shadePixel(u, (1919 - col) + 0.5f, row + 0.5f);
      EXPECT_EQ(a.r, b.r) << col << "," << row;
      EXPECT_EQ(a.g, b.g) << col << "," << row;
      EXPECT_EQ(a.b, b.b) << col << "," << row;
    }

  // Four-way additionally mirrors about the line 0.05 scene units above the
  // centre: 0.05 * 1.4 * 1000 = 70 pixels, window y = 570.
  u.mirrorMode = 0.5f;
  u.zoomGlobal = 0.25f;
  u.resolutionY = 1000.0f;
  for (int row : {0, 200, 500, 569})
    for (int col : {10, 700, 1400}) {
      const int mirrorRow = 1139 - row;
      const Vec2 a = pixelToScene(u, col + 0.5f, row + 0.5f);
      const Vec2 b = pixelToScene(u, col + 0.5f, mirrorRow + 0.5f);
      expectVec2(a, b.x, b.y, 1e-6, "four-way rows " + std::to_string(row));
      const Vec4 ca = shadePixel(u, col + 0.5f, row + 0.5f);
      const Vec4 cb = shadePixel(u, col + 0.5f, mirrorRow + 0.5f);
      // Colour error from a 1e-7 position error stays far below 1e-4.
      expectVec3(rgb(ca), cb.r, cb.g, cb.b, 1e-4, "four-way colour row " + std::to_string(row));
    }
}

// ---------------------------------------------------------------------------
// Count gate and kind index
// ---------------------------------------------------------------------------

TEST(CountGate, SlotsDrawnTable) {
  // Exact band boundaries are avoided by 1e-6: 1 + count*19.5 rounds in float
  // right at them (e.g. count = float(5/19.5) already draws 7 slots).
  struct Case {
    double count;
    int slots;
  };
  const std::vector<Case> cases = {
      {0.0, 1},
      {1e-6, 2},
      {1.0 / 19.5 - 1e-6, 2},
      {0.25, 6},
      {0.5, 11},
      {0.75, 16},
      {18.0 / 19.5 + 1e-6, 20},
      {0.95, 20},
      {1.0, 20},
      {1.7, 20},
      {-0.5 / 19.5, 1},
      {-1.0 / 19.5, 0},
      {-1.0 / 19.5 - 1e-6, 0},
      {-1.0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(slotsDrawn(static_cast<float>(c.count)), c.slots) << "count " << c.count;

  EXPECT_NEAR(maxCount(0.0f), 1.0, kExact);
  EXPECT_NEAR(maxCount(0.5f), 10.75, kExact);
  EXPECT_NEAR(maxCount(1.0f), 20.5, kExact);

  // k slots for count in ((k-2)/19.5, (k-1)/19.5], k = 2..19.
  for (int k = 2; k <= 19; ++k) {
    EXPECT_EQ(slotsDrawn(static_cast<float>((k - 2) / 19.5 + 1e-6)), k) << "just above (k-2)/19.5, k " << k;
    EXPECT_EQ(slotsDrawn(static_cast<float>((k - 1) / 19.5 - 1e-6)), k) << "just below (k-1)/19.5, k " << k;
    EXPECT_EQ(slotsDrawn(static_cast<float>((k - 1.5) / 19.5)), k) << "mid band, k " << k;
  }
}

TEST(CountGate, MatchesCeilingFormulaAcrossTheRange) {
  for (int n = 0; n <= 1300; ++n) {
    const double count = n / 1000.0;
    const double raw = 1.0 + 19.5 * count;
    if (std::fabs(raw - std::round(raw)) < 1e-4) continue;  // float rounding decides exact boundaries
    const int expected = std::min(20, static_cast<int>(std::ceil(raw)));
    EXPECT_EQ(slotsDrawn(static_cast<float>(count)), expected) << "count " << count;
  }
}

TEST(CountGate, RejectedSlotLeavesColourUntouched) {
  // With travelZ 0 and baseSize 1, slot 1 (radius 0.125, size 0.176) would
  // cover the origin, but count 0 draws slot 0 alone.
  Uniforms u = quiet();
  u.baseSize = 1.0f;
  u.fillMode = 1.0f;
  const Vec3 in{0.3f, 0.6f, 0.9f};
  for (int slot = 1; slot < 20; ++slot) {
    const Vec3 out = drawShape(u, slot, V(0, 0), in);
    EXPECT_EQ(out.r, in.r) << slot;
    EXPECT_EQ(out.g, in.g) << slot;
    EXPECT_EQ(out.b, in.b) << slot;
    EXPECT_FALSE(slotMotion(u, slot).visible) << slot;
  }
  EXPECT_TRUE(slotMotion(u, 0).visible);
}

TEST(KindIndex, BandBoundaries) {
  // Kind k for k/9.9 <= shapeMode < (k+1)/9.9; probes sit 1e-5 inside each
  // band because float rounding decides the exact boundary values.
  for (int k = 0; k <= 9; ++k) {
    EXPECT_EQ(kindIndex(static_cast<float>(k / 9.9 + 1e-5)), k) << "start of band " << k;
    if (k <= 8) {
      EXPECT_EQ(kindIndex(static_cast<float>((k + 1) / 9.9 - 1e-5)), k) << "end of band " << k;
    }
  }
  struct Case {
    float shapeMode;
    int kind;
  };
  const std::vector<Case> cases = {
      {0.0f, 0},
      {0.05f, 0},
      {0.15f, 1},
      {0.95f, 9},
      {1.0f, 9},  // 1.0 is still the moon
      {static_cast<float>(10 / 9.9 + 1e-5), 10},
      {1.5f, 14},
      {-0.05f, 0},  // truncation toward zero
      {static_cast<float>(-1 / 9.9 - 1e-5), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(kindIndex(c.shapeMode), c.kind) << "shapeMode " << c.shapeMode;
}

TEST(KindIndex, OutOfRangeShapeModeDrawsCircles) {
  Uniforms u = quiet();
  u.time = 1.3f;
  u.count = 1.0f;
  u.travelZ = 0.4f;
  u.fillMode = 1.0f;
  u.resolutionX = 64.0f;
  u.resolutionY = 36.0f;
  u.zoomGlobal = 0.0f;
  u.shapeMode = 0.0f;
  const std::vector<float> circles = renderImage(u, 0, 0, 64, 36);
  for (float mode : {1.02f, 1.5f, -0.2f, -0.05f}) {
    Uniforms v = u;
    v.shapeMode = mode;
    EXPECT_EQ(renderImage(v, 0, 0, 64, 36), circles) << "shapeMode " << mode;
  }
  Uniforms box = u;
  box.shapeMode = 0.15f;
  EXPECT_NE(renderImage(box, 0, 0, 64, 36), circles);
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

TEST(Motion, WorkedExampleSlot3) {
  Uniforms u = quiet();
  u.time = 1.6f;
  u.orbitSpeed = 0.2f;
  u.travelZ = 0.5f;
  u.baseSize = 0.5f;
  u.count = 1.0f;
  const SlotMotion m = slotMotion(u, 3);
  ASSERT_TRUE(m.visible);
  EXPECT_NEAR(m.speed, -0.4, kExact);
  EXPECT_NEAR(m.angle, 0.86, kExact);
  EXPECT_NEAR(m.zLoop, 0.35, kExact);
  EXPECT_NEAR(m.radius, 0.875, kExact);
  EXPECT_NEAR(m.sz, 0.1445, kExact);
  EXPECT_EQ(m.layers, 1);
  const Layer head = trailLayer(u, m, 0);
  expectVec2(head.center, 0.5709, 0.6631, k4dp, "head centre");
  EXPECT_NEAR(head.size, 0.1445, kExact);
  EXPECT_NEAR(head.fade, 1.0, kExact);

  u.trailsAmt = 1.0f;
  const SlotMotion mt = slotMotion(u, 3);
  EXPECT_EQ(mt.layers, 5);
  const Layer last = trailLayer(u, mt, 4);
  EXPECT_NEAR(mt.angle - last.trailOffset, 0.16, kExact);
  expectVec2(last.center, 0.8638, 0.1394, k4dp, "last ghost centre");
  EXPECT_NEAR(last.size, 0.0578, kExact);
  // On the clockwise side of the head.
  EXPECT_LT(std::atan2(last.center.y, last.center.x), std::atan2(head.center.y, head.center.x));
}

TEST(Motion, FixedTravelRadiiAndAlternatingOrbit) {
  // travelZ 0: slot i at radius 0.125 i, size factor 0.5 + 0.05 i, start angle 0.5 i.
  for (float orbit : {0.0f, 0.3f, 1.0f})
    for (float time : {0.0f, 2.0f, 7.5f}) {
      Uniforms u = quiet();
      u.count = 1.0f;
      u.orbitSpeed = orbit;
      u.time = time;
      u.baseSize = 0.7f;
      for (int i = 0; i < 20; ++i) {
        const SlotMotion m = slotMotion(u, i);
        const double dir = (i % 2 == 0) ? 1.0 : -1.0;
        const std::string what =
            "slot " + std::to_string(i) + " orbit " + std::to_string(orbit) + " time " + std::to_string(time);
        EXPECT_NEAR(m.speed, dir * (0.2 + orbit), kExact) << what;
        EXPECT_NEAR(m.zLoop, i / 20.0, kExact) << what;
        EXPECT_NEAR(m.radius, 0.125 * i, kExact) << what;
        EXPECT_NEAR(m.angle, time * dir * (0.2 + orbit) + 0.5 * i, 1e-5) << what;
        EXPECT_NEAR(m.sz, (0.02 + 0.3 * 0.7) * (0.5 + 0.05 * i), kExact) << what;
      }
    }
}

TEST(Motion, TravelWrapsFromRimToCentre) {
  // travelZ 1: slot 0 reaches the rim after 4 units of time and restarts.
  Uniforms u = quiet();
  u.travelZ = 1.0f;
  u.baseSize = 0.5f;
  const double base = 0.02 + 0.3 * 0.5;
  struct Case {
    float time;
    double zLoop;
  };
  const std::vector<Case> cases = {{0.0f, 0.0}, {2.0f, 0.5},     {3.996f, 0.999},
                                   {4.0f, 0.0}, {4.004f, 0.001}, {9.0f, 0.25}};
  for (const Case& c : cases) {
    u.time = c.time;
    const SlotMotion m = slotMotion(u, 0);
    EXPECT_NEAR(m.zLoop, c.zLoop, 1e-5) << "time " << c.time;
    EXPECT_NEAR(m.radius, 2.5 * c.zLoop, 3e-5) << "time " << c.time;
    EXPECT_NEAR(m.sz, base * (0.5 + c.zLoop), 1e-5) << "time " << c.time;
  }
  // The slots' phases stay 1/20 apart while they travel.
  u.time = 3.3f;
  u.count = 1.0f;
  for (int i = 0; i < 20; ++i) {
    const double expected = std::fmod(i / 20.0 + 3.3 * 0.25, 1.0);
    EXPECT_NEAR(slotMotion(u, i).zLoop, expected, 1e-5) << "slot " << i;
  }
}

TEST(Motion, MorphAndChaosTerms) {
  struct Case {
    const char* what;
    int slot;
    double time;
    float morph, noise;
    double dAngle, dRadius;
  };
  const double hp = kPi / 2.0;
  const std::vector<Case> cases = {
      // morph amplitude 0.2*morphAmt on the radius, phase shifted by one radian per slot
      {"morph peak slot 0", 0, hp, 1.0f, 0.0f, 0.0, 0.2},
      {"morph peak slot 2", 2, hp - 2.0, 0.5f, 0.0f, 0.0, 0.1},
      {"morph trough slot 0 (negative radius)", 0, 3.0 * hp, 1.0f, 0.0f, 0.0, -0.2},
      // chaos amplitudes 1.5*noiseAmt (angle, sin(5t+i)) and 0.3*noiseAmt (radius, cos(3t+i))
      {"chaos slot 0", 0, kPi / 10.0, 0.0f, 0.4f, 0.6, 0.12 * std::cos(3.0 * kPi / 10.0)},
      {"chaos slot 3", 3, 1.1, 0.0f, 1.0f, 1.5 * std::sin(5.5 + 3.0), 0.3 * std::cos(3.3 + 3.0)},
      // at or below 0 the chaos terms are left out
      {"noise 0", 1, 0.9, 0.0f, 0.0f, 0.0, 0.0},
      {"noise negative", 1, 0.9, 0.0f, -0.5f, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    Uniforms u = quiet();
    u.count = 1.0f;
    u.time = static_cast<float>(c.time);
    u.morphAmt = c.morph;
    u.noiseAmt = c.noise;
    const SlotMotion m = slotMotion(u, c.slot);
    const double dir = (c.slot % 2 == 0) ? 1.0 : -1.0;
    const double t = u.time;
    const double baseAngle = t * dir * 0.4 + 0.5 * c.slot;
    EXPECT_NEAR(m.angle, baseAngle + c.dAngle, 1e-5) << c.what;
    EXPECT_NEAR(m.radius, 0.125 * c.slot + c.dRadius, 1e-5) << c.what;
    // The size follows the travel phase alone.
    EXPECT_NEAR(m.sz, (0.02 + 0.3 * 0.5) * (0.5 + 0.05 * c.slot), kExact) << c.what;
  }

  // A negative radius puts the shape on the far side of the origin.
  Uniforms u = quiet();
  u.time = static_cast<float>(3.0 * hp);
  u.morphAmt = 1.0f;
  const SlotMotion m = slotMotion(u, 0);
  const Layer head = trailLayer(u, m, 0);
  expectVec2(head.center, -0.2 * std::cos(m.angle), -0.2 * std::sin(m.angle), 1e-5, "negative radius");
}

// ---------------------------------------------------------------------------
// Trails
// ---------------------------------------------------------------------------

TEST(Trails, LayerTable) {
  struct Row {
    double lagPerStep;
    double sizeFactor;
    double fadeAtOne;
  };
  const std::vector<Row> rows = {
      {0.0, 1.00, 1.0}, {1.0, 0.85, 0.8}, {2.0, 0.70, 0.6}, {3.0, 0.55, 0.4}, {4.0, 0.40, 0.2}};
  for (float a : {1.0f, 0.5f, 0.0101f, 0.3f}) {
    Uniforms u = quiet();
    u.trailsAmt = a;
    u.count = 1.0f;
    u.travelZ = 0.2f;
    u.time = 0.7f;
    const SlotMotion m = slotMotion(u, 5);
    ASSERT_EQ(m.layers, 5) << a;
    const double strength = 0.2 + 0.8 * a;
    for (int t = 0; t < 5; ++t) {
      const Layer l = trailLayer(u, m, t);
      const std::string what = "a " + std::to_string(a) + " layer " + std::to_string(t);
      EXPECT_NEAR(l.trailOffset, rows[t].lagPerStep * 0.05 * (0.5 + 3.0 * a), kExact) << what;
      EXPECT_NEAR(l.size, rows[t].sizeFactor * m.sz, kExact) << what;
      EXPECT_NEAR(l.fade, t == 0 ? 1.0 : rows[t].fadeAtOne * strength, kExact) << what;
      // Same radius as the head, at the lagged angle.
      EXPECT_NEAR(std::hypot(l.center.x, l.center.y), std::fabs(m.radius), 1e-5) << what;
    }
  }
  // At a = 1 the farthest ghost sits 0.7 rad clockwise of the head.
  Uniforms u = quiet();
  u.trailsAmt = 1.0f;
  EXPECT_NEAR(trailLayer(u, slotMotion(u, 0), 4).trailOffset, 0.7, kExact);
}

TEST(Trails, JustAboveThresholdWeightsAndLagStep) {
  Uniforms u = quiet();
  u.trailsAmt = 0.0101f;
  const SlotMotion m = slotMotion(u, 0);
  ASSERT_EQ(m.layers, 5);
  EXPECT_NEAR(trailLayer(u, m, 1).trailOffset, 0.0265, k4dp);
  EXPECT_NEAR(trailLayer(u, m, 1).fade / 0.8, 0.208, k3dp);  // strength
  const std::vector<double> weights = {1.0, 0.166, 0.125, 0.083, 0.042};
  for (int t = 0; t < 5; ++t) EXPECT_NEAR(trailLayer(u, m, t).fade, weights[t], k3dp) << "layer " << t;
}

TEST(Trails, LayerCountThreshold) {
  struct Case {
    float trailsAmt;
    int layers;
  };
  const std::vector<Case> cases = {{-0.5f, 1}, {0.0f, 1}, {0.005f, 1}, {0.01f, 1}, {0.0101f, 5}, {0.5f, 5}, {1.0f, 5}};
  for (const Case& c : cases) {
    Uniforms u = quiet();
    u.trailsAmt = c.trailsAmt;
    const SlotMotion m = slotMotion(u, 0);
    EXPECT_EQ(m.layers, c.layers) << "trailsAmt " << c.trailsAmt;
    if (c.layers == 1) {
      const Layer head = trailLayer(u, m, 0);
      EXPECT_EQ(head.fade, 1.0f);
      EXPECT_EQ(head.trailOffset, 0.0f);
    }
  }
}

TEST(Trails, LagsDependOnTrailsAmountAlone) {
  Uniforms a = quiet();
  a.trailsAmt = 0.6f;
  a.count = 1.0f;
  Uniforms b = a;
  b.orbitSpeed = 0.9f;
  b.travelZ = 0.8f;
  b.noiseAmt = 0.7f;
  b.morphAmt = 0.4f;
  b.time = 5.5f;
  for (int slot : {0, 1, 6})
    for (int t = 0; t < 5; ++t)
      EXPECT_EQ(trailLayer(a, slotMotion(a, slot), t).trailOffset, trailLayer(b, slotMotion(b, slot), t).trailOffset);
}

// ---------------------------------------------------------------------------
// Coverage
// ---------------------------------------------------------------------------

TEST(Coverage, FillAndStrokeRules) {
  // 1e-4: the soft bands are 0.002-0.005 wide, so float rounding of d moves
  // the Hermite value by at most a few 1e-5.
  struct Case {
    float fillMode;
    float thickness;
    float d;
    double alpha;
  };
  const std::vector<Case> cases = {
      // fill: 1 inside and on the outline, Hermite fall to 0 at 0.005 outside
      {1.0f, 0.2f, -0.3f, 1.0},
      {1.0f, 0.2f, 0.0f, 1.0},
      {1.0f, 0.2f, 0.00125f, 0.84375},
      {1.0f, 0.2f, 0.0025f, 0.5},
      {1.0f, 0.2f, 0.005f, 0.0},
      {1.0f, 0.2f, 0.02f, 0.0},
      {0.51f, 0.9f, -0.01f, 1.0},
      // fillMode 0.5 is stroke; stroke at thickness 0: halfThick 0.001
      {0.5f, 0.0f, 0.0f, 1.0},
      {0.0f, 0.0f, 0.001f, 1.0},
      {0.0f, 0.0f, -0.001f, 1.0},
      {0.0f, 0.0f, 0.002f, 0.5},
      {0.0f, 0.0f, -0.002f, 0.5},
      {0.0f, 0.0f, 0.003f, 0.0},
      {0.5f, 0.0f, -0.3f, 0.0},
      // stroke at thickness 1: halfThick 0.126
      {0.0f, 1.0f, 0.126f, 1.0},
      {0.0f, 1.0f, -0.1f, 1.0},
      {0.0f, 1.0f, 0.127f, 0.5},
      {0.0f, 1.0f, -0.128f, 0.0},
      {0.0f, 1.0f, 0.2f, 0.0},
      // stroke at thickness 0.2: halfThick 0.026, u = 0.25 at |d| = 0.0275
      {0.0f, 0.2f, -0.0275f, 0.15625},
      {0.0f, 0.2f, 0.02f, 1.0},
  };
  for (const Case& c : cases) {
    Uniforms u = quiet();
    u.fillMode = c.fillMode;
    u.thickness = c.thickness;
    EXPECT_NEAR(coverage(u, c.d), c.alpha, 1e-4)
        << "fillMode " << c.fillMode << " thickness " << c.thickness << " d " << c.d;
  }
}

TEST(Coverage, StrokeFollowsZerosOfTheDistance) {
  Uniforms u = quiet();
  u.fillMode = 0.0f;
  u.thickness = 0.0f;
  for (float s : {0.3f, 0.48f}) {
    // Rhombus: marks about (+-0.2s, +-0.3s), not the outline beside an edge middle.
    EXPECT_NEAR(coverage(u, getShapeDist(V(0.2 * s, 0.3 * s), 8, s)), 1.0, 1e-4);
    EXPECT_NEAR(coverage(u, getShapeDist(V(-0.2 * s, 0.3 * s), 8, s)), 1.0, 1e-4);
    EXPECT_NEAR(coverage(u, getShapeDist(V(0.999 * 0.3 * s, 0.999 * 0.45 * s), 8, s)), 0.0, 1e-4);
    EXPECT_NEAR(coverage(u, getShapeDist(V(1.001 * 0.3 * s, 1.001 * 0.45 * s), 8, s)), 0.0, 1e-4);
    // Ring: both edges drawn, not its middle.
    EXPECT_NEAR(coverage(u, getShapeDist(V(0.6 * s, 0), 6, s)), 1.0, 1e-4);
    EXPECT_NEAR(coverage(u, getShapeDist(V(0, s), 6, s)), 1.0, 1e-4);
    EXPECT_NEAR(coverage(u, getShapeDist(V(0.8 * s, 0), 6, s)), 0.0, 1e-4);
  }
}

// ---------------------------------------------------------------------------
// Palette and colour
// ---------------------------------------------------------------------------

TEST(Palette, AnchorsExamplesAndWrap) {
  struct Case {
    float v;
    double r, g, b;
    double tol;
  };
  const std::vector<Case> cases = {
      {0.0f, 1, 0, 0, kExact},    {0.16f, 1, 1, 0, kExact},  {0.33f, 0, 1, 0, kExact},
      {0.5f, 0, 1, 1, kExact},    {0.66f, 0, 0, 1, kExact},  {0.83f, 1, 0, 1, kExact},
      {1.0f, 1, 0, 0, kExact},    {2.0f, 1, 0, 0, kExact},   {0.08f, 1, 0.5, 0, 1e-5},
      {0.415f, 0, 1, 0.5, 1e-5},  {0.58f, 0, 0.5, 1, 1e-5},  {0.9f, 1, 0, 0.588, k3dp},
      {-0.1f, 1, 0, 0.588, k3dp},  // reads as 0.9
      {1.08f, 1, 0.5, 0, 1e-5},   {-0.92f, 1, 0.5, 0, 1e-5}, {3.415f, 0, 1, 0.5, 1e-5},
      {0.1f, 1, 0.625, 0, 1e-5},  // 0.1/0.16 along red->yellow
  };
  for (const Case& c : cases) expectVec3(getPresetColor(c.v), c.r, c.g, c.b, c.tol, "v " + std::to_string(c.v));
}

TEST(Palette, MatchesSegmentTableAcrossTheLoop) {
  struct Segment {
    double from, to;
    double a[3], b[3];
  };
  const std::vector<Segment> table = {
      {0.00, 0.16, {1, 0, 0}, {1, 1, 0}}, {0.16, 0.33, {1, 1, 0}, {0, 1, 0}}, {0.33, 0.50, {0, 1, 0}, {0, 1, 1}},
      {0.50, 0.66, {0, 1, 1}, {0, 0, 1}}, {0.66, 0.83, {0, 0, 1}, {1, 0, 1}}, {0.83, 1.00, {1, 0, 1}, {1, 0, 0}},
  };
  for (int n = 0; n < 400; ++n) {
    const double v = n / 400.0 + 0.0013;
    for (const Segment& seg : table) {
      if (v < seg.from + 1e-4 || v >= seg.to - 1e-4) continue;
      const double t = (v - seg.from) / (seg.to - seg.from);
      // 1e-5: v is rounded to float before the lookup.
      expectVec3(getPresetColor(static_cast<float>(v)), seg.a[0] + (seg.b[0] - seg.a[0]) * t,
                 seg.a[1] + (seg.b[1] - seg.a[1]) * t, seg.a[2] + (seg.b[2] - seg.a[2]) * t, 1e-5,
                 "v " + std::to_string(v));
    }
  }
}

TEST(Palette, ContinuousAcrossEverySegmentBound) {
  struct Bound {
    float v;
    double r, g, b;
  };
  const std::vector<Bound> bounds = {{0.16f, 1, 1, 0}, {0.33f, 0, 1, 0}, {0.5f, 0, 1, 1},
                                     {0.66f, 0, 0, 1}, {0.83f, 1, 0, 1}, {1.0f, 1, 0, 0}};
  for (const Bound& b : bounds) {
    // Just below a bound gives the next anchor within float precision...
    const float below = std::nextafter(b.v, 0.0f);
    expectVec3(getPresetColor(below), b.r, b.g, b.b, 1e-5, "just below " + std::to_string(b.v));
    // ...and the loop has no step anywhere near it (each divisor is its segment's width).
    const Vec3 lo = getPresetColor(b.v - 1e-4f), hi = getPresetColor(b.v + 1e-4f);
    EXPECT_NEAR(lo.r, hi.r, 2e-3) << b.v;
    EXPECT_NEAR(lo.g, hi.g, 2e-3) << b.v;
    EXPECT_NEAR(lo.b, hi.b, 2e-3) << b.v;
  }
}

TEST(Colour, PaletteModeSelection) {
  // Slot 3 at |d| = sz (a filled circle's centre), colorA 0.
  struct Case {
    float paletteMode;
    double r, g, b;
    double tol;
  };
  const double grad = std::pow(1.0 / 1.1, 0.6);
  const double t3 = (0.3 - 0.16) / 0.17;  // rainbow hue 0.3 for slot 3
  const std::vector<Case> cases = {
      {-1.0f, 1, 0, 0, kExact},          {0.0f, 1, 0, 0, kExact},
      {0.1999f, 1, 0, 0, kExact},        {0.2f, 1 + 0.2 * grad, 1.2 * grad, 1.2 * grad, 1e-5},
      {0.3f, 1.189, 1.133, 1.133, k3dp}, {0.3999f, 1 + 0.2 * grad, 1.2 * grad, 1.2 * grad, 1e-5},
      {0.4f, 1 - t3, 1, 0, 1e-5},        {1.0f, 1 - t3, 1, 0, 1e-5},
  };
  for (const Case& c : cases) {
    Uniforms u = quiet();
    u.paletteMode = c.paletteMode;
    u.colorA = 0.0f;
    u.colorSpeed = 0.0f;
    const float sz = 0.2f;
    expectVec3(layerColour(u, 3, -sz, sz), c.r, c.g, c.b, c.tol, "paletteMode " + std::to_string(c.paletteMode));
  }
}

TEST(Colour, GradientRisesFromTheOutline) {
  Uniforms u = quiet();
  u.paletteMode = 0.3f;
  u.colorA = 0.0f;  // red base: green channel = 1.2 * grad
  const float sz = 0.25f;
  auto gradAt = [&](double absD, double sign) {
    return layerColour(u, 0, static_cast<float>(sign * absD * sz), sz).g / 1.2;
  };
  EXPECT_NEAR(gradAt(1.0, -1), 0.944, k3dp);  // filled circle's centre
  EXPECT_NEAR(gradAt(0.11, -1), 0.25, k2dp);
  EXPECT_NEAR(gradAt(0.55, 1), 0.66, k2dp);
  EXPECT_NEAR(gradAt(0.0, 1), 0.0, kExact);  // base colour on the outline
  EXPECT_NEAR(gradAt(1.1, 1), 1.0, kExact);  // saturates at |d| = 1.1 sz
  EXPECT_NEAR(gradAt(3.0, -1), 1.0, kExact);
  // Inward and outward alike.
  for (double x : {0.05, 0.3, 0.7}) EXPECT_NEAR(gradAt(x, 1), gradAt(x, -1), kExact) << x;
  // A zero base component passes 1.0 from |d| ~ 0.81 sz on.
  EXPECT_LT(gradAt(0.80, 1) * 1.2, 1.0);
  EXPECT_GT(gradAt(0.82, 1) * 1.2, 1.0);
  expectVec3(layerColour(u, 0, 0.0f, sz), 1, 0, 0, kExact, "outline keeps the base");
  // Manual and gradient do not follow time or colorSpeed.
  Uniforms later = u;
  later.time = 3.7f;
  later.colorSpeed = 1.0f;
  for (float pm : {0.0f, 0.3f}) {
    u.paletteMode = later.paletteMode = pm;
    const Vec3 a = layerColour(u, 4, -0.1f, sz), b = layerColour(later, 4, -0.1f, sz);
    expectVec3(a, b.r, b.g, b.b, 0.0, "time-invariant mode " + std::to_string(pm));
  }
}

TEST(Colour, RainbowStepsPerSlotAndDrifts) {
  Uniforms u = quiet();
  u.paletteMode = 1.0f;
  u.colorA = 0.2f;
  u.colorSpeed = 0.5f;
  u.time = 0.3f;
  // Hue 0.2 + 2*0.1 + 0.3*0.5 = 0.55: a 0.05/0.16 step from cyan to blue.
  expectVec3(layerColour(u, 2, 0.0f, 0.1f), 0, 1 - 0.05 / 0.16, 1, 1e-5, "slot 2 hue 0.55");
  for (int i = 0; i < 10; ++i) {
    const Vec3 a = layerColour(u, i, -0.02f, 0.1f), b = layerColour(u, i + 10, 0.03f, 0.1f);
    expectVec3(a, b.r, b.g, b.b, 1e-5, "slots share colour 10 apart, slot " + std::to_string(i));
  }
  // One palette loop every 1/colorSpeed units of time.
  Uniforms later = u;
  later.time = u.time + 2.0f;
  for (int i : {0, 7, 13}) {
    const Vec3 a = layerColour(u, i, 0.0f, 0.1f), b = layerColour(later, i, 0.0f, 0.1f);
    expectVec3(a, b.r, b.g, b.b, 1e-5, "drift period, slot " + std::to_string(i));
  }
}

// ---------------------------------------------------------------------------
// Whole pixels
// ---------------------------------------------------------------------------

TEST(Pixel, NoSlotDrawnGivesBackgroundEverywhere) {
  struct Case {
    float count;
    float trails;
    float fill;
    float mirror;
    float zoom;
    float rotation;
  };
  const std::vector<Case> cases = {{-1.0f, 0.0f, 1.0f, 0.0f, 0.25f, 0.0f},
                                   {-1.0f, 1.0f, 0.0f, 0.9f, 1.0f, 0.3f},
                                   {static_cast<float>(-1.0 / 19.5), 0.5f, 1.0f, 0.5f, 0.0f, -0.2f}};
  for (const Case& c : cases) {
    Uniforms u = quiet();
    u.count = c.count;
    u.trailsAmt = c.trails;
    u.fillMode = c.fill;
    u.mirrorMode = c.mirror;
    u.zoomGlobal = c.zoom;
    u.rotation = c.rotation;
    u.time = 1.0f;
    u.travelZ = 0.5f;
    u.resolutionX = 32.0f;
    u.resolutionY = 18.0f;
    const std::vector<float> img = renderImage(u, 0, 0, 32, 18);
    ASSERT_EQ(img.size(), 32u * 18u * 4u);
    for (std::size_t k = 0; k < img.size(); k += 4) {
      EXPECT_EQ(img[k + 0], 0.0f);
      EXPECT_EQ(img[k + 1], 0.0f);
      EXPECT_EQ(img[k + 2], 0.05f);
      EXPECT_EQ(img[k + 3], 1.0f);
    }
  }
}

TEST(Pixel, FilledManualRedCircleAtTheCentre) {
  // count 0, travelZ 0: one circle of size 0.5*(0.02 + 0.3*0.5) = 0.085 at the
  // origin; at zoom divisor 1.4 on 1080 rows that is 128.5 pixels, with the
  // soft band reaching another 0.005*1512 = 7.6 pixels.
  for (float trails : {0.0f, 1.0f}) {
    Uniforms u = quiet();
    u.fillMode = 1.0f;
    u.paletteMode = 0.0f;
    u.colorA = 0.0f;
    u.baseSize = 0.5f;
    u.zoomGlobal = 0.25f;
    u.trailsAmt = trails;
    struct Probe {
      float dx, dy;
      bool red;
    };
    const std::vector<Probe> probes = {{0.5f, 0.5f, true},
                                       {120.5f, 0.5f, true},
                                       {0.5f, -119.5f, true},
                                       {140.5f, 0.5f, false},
                                       {-859.5f, -439.5f, false}};
    for (const Probe& p : probes) {
      const Vec4 c = shadePixel(u, 960.0f + p.dx, 540.0f + p.dy);
      if (p.red) {
        expectVec3(rgb(c), 1, 0, 0, kExact, "inside, offset " + std::to_string(p.dx));
      } else {
        expectVec3(rgb(c), 0, 0, 0.05, kExact, "outside, offset " + std::to_string(p.dx));
      }
      EXPECT_EQ(c.a, 1.0f);
    }
  }
}

TEST(Pixel, GradientCircleCentre) {
  // A 3x3 viewport has its centre pixel exactly on the scene origin.
  Uniforms u = quiet();
  u.resolutionX = 3.0f;
  u.resolutionY = 3.0f;
  u.fillMode = 1.0f;
  u.paletteMode = 0.3f;
  u.colorA = 0.0f;
  const Vec4 c = shadePixel(u, 1.5f, 1.5f);
  expectVec3(rgb(c), 1.189, 1.133, 1.133, k3dp, "gradient centre on red");
  EXPECT_EQ(c.a, 1.0f);

  // With trails the concentric ghosts are shaded against the slot size, not
  // their own: ghost t sits at |d| = (1 - 0.15 t) sz and blends with weight
  // fade_t (a = 1: 0.8, 0.6, 0.4, 0.2).
  u.trailsAmt = 1.0f;
  double r = 0, g = 0, b = 0.05;
  for (int t = 0; t < 5; ++t) {
    const double gr = std::pow((1.0 - 0.15 * t) / 1.1, 0.6);
    const double w = 1.0 - t / 5.0;
    r = r * (1 - w) + (1 + 0.2 * gr) * w;
    g = g * (1 - w) + 1.2 * gr * w;
    b = b * (1 - w) + 1.2 * gr * w;
  }
  expectVec3(rgb(shadePixel(u, 1.5f, 1.5f)), r, g, b, 1e-5, "gradient centre with ghosts");
}

TEST(Pixel, LaterSlotPaintsOverEarlierOne) {
  // travelZ 0, baseSize 1: slot 0 (size 0.16) and slot 1 (radius 0.125, size
  // 0.176) both cover the origin; slots 2.. stand too far out. Rainbow at
  // colorA 0 gives slot 0 red and slot 1 hue 0.1 = (1, 0.625, 0).
  Uniforms u = quiet();
  u.resolutionX = 3.0f;
  u.resolutionY = 3.0f;
  u.fillMode = 1.0f;
  u.baseSize = 1.0f;
  u.paletteMode = 1.0f;
  u.colorA = 0.0f;
  u.colorSpeed = 0.0f;
  struct Case {
    float count;
    double r, g, b;
  };
  const std::vector<Case> cases = {{0.0f, 1, 0, 0}, {0.01f, 1, 0.625, 0}, {1.0f, 1, 0.625, 0}};
  for (const Case& c : cases) {
    u.count = c.count;
    expectVec3(rgb(shadePixel(u, 1.5f, 1.5f)), c.r, c.g, c.b, 1e-5, "count " + std::to_string(c.count));
  }
}

TEST(Pixel, WorkedExampleHeadAndLastGhost) {
  // Slots 0..3 at time 1.6; slot 3's head at (0.5709, 0.6631) and, with
  // trailsAmt 1, its last ghost at (0.8638, 0.1394) with fade 0.2. Rainbow
  // hue of slot 3 is 0.3: (1 - 0.14/0.17, 1, 0).
  Uniforms u = quiet();
  u.time = 1.6f;
  u.orbitSpeed = 0.2f;
  u.travelZ = 0.5f;
  u.baseSize = 0.5f;
  u.count = 0.15f;
  u.fillMode = 1.0f;
  u.paletteMode = 1.0f;
  u.colorA = 0.0f;
  u.colorSpeed = 0.0f;
  u.zoomGlobal = 0.0f;
  const double t3 = (0.3 - 0.16) / 0.17;
  for (float trails : {0.0f, 1.0f}) {
    u.trailsAmt = trails;
    const auto head = nearestPixelFor(u, 0.5709, 0.6631);
    expectVec3(rgb(shadePixel(u, head[0], head[1])), 1 - t3, 1, 0, k4dp, "head, trails " + std::to_string(trails));
  }
  const auto ghost = nearestPixelFor(u, 0.8638, 0.1394);
  expectVec3(rgb(shadePixel(u, ghost[0], ghost[1])), 0.2 * (1 - t3), 0.2, 0.8 * 0.05, k4dp, "last ghost");
  u.trailsAmt = 0.0f;
  expectVec3(rgb(shadePixel(u, ghost[0], ghost[1])), 0, 0, 0.05, kExact, "no ghost without trails");
}

TEST(RenderImage, RowOrderAndOffsetViewport) {
  // One red circle of size 0.085 centred at scene (0, 0.2): morph lifts the
  // radius to 0.2 at time pi/2, and speed 1.0 turns it to angle pi/2.
  Uniforms u = quiet();
  u.resolutionX = 40.0f;
  u.resolutionY = 40.0f;
  u.zoomGlobal = 0.25f;
  u.fillMode = 1.0f;
  u.paletteMode = 0.0f;
  u.colorA = 0.0f;
  u.baseSize = 0.5f;
  u.morphAmt = 1.0f;
  u.orbitSpeed = 0.8f;
  u.time = static_cast<float>(kPi / 2.0);
  const std::vector<float> img = renderImage(u, 0, 0, 40, 40);
  ASSERT_EQ(img.size(), 40u * 40u * 4u);
  auto at = [&](const std::vector<float>& im, int w, int col, int row) {
    const std::size_t k = (static_cast<std::size_t>(row) * w + col) * 4;
    return Vec3{im[k], im[k + 1], im[k + 2]};
  };
  // Row 31 lies 0.205 above the centre (bottom row first), row 8 as far below.
  expectVec3(at(img, 40, 20, 31), 1, 0, 0, kExact, "above the centre");
  expectVec3(at(img, 40, 20, 8), 0, 0, 0.05, kExact, "below the centre");
  expectVec3(at(img, 40, 31, 20), 0, 0, 0.05, kExact, "right of the centre");

  // A 20x20 viewport at window (10, 10), its origin uploaded as
  // viewportOrigin: the circle at the scene origin shows at the viewport's
  // centre, and the picture is the one of a viewport at the window origin.
  Uniforms c = quiet();
  c.resolutionX = 20.0f;
  c.resolutionY = 20.0f;
  c.zoomGlobal = 0.25f;
  c.fillMode = 1.0f;
  c.paletteMode = 0.0f;
  c.colorA = 0.0f;
  c.baseSize = 0.5f;
  const std::vector<float> atOrigin = renderImage(c, 0, 0, 20, 20);
  expectVec3(at(atOrigin, 20, 10, 10), 1, 0, 0, kExact, "viewport at the window origin, centre");
  expectVec3(at(atOrigin, 20, 0, 0), 0, 0, 0.05, kExact, "viewport at the window origin, lower-left");
  Uniforms shifted = c;
  shifted.viewportOriginX = 10.0f;
  shifted.viewportOriginY = 10.0f;
  const std::vector<float> offset = renderImage(shifted, 10, 10, 20, 20);
  ASSERT_EQ(offset.size(), 20u * 20u * 4u);
  expectVec3(at(offset, 20, 10, 10), 1, 0, 0, kExact, "offset viewport centre");
  expectVec3(at(offset, 20, 0, 0), 0, 0, 0.05, kExact, "offset viewport lower-left");
  expectVec3(at(offset, 20, 19, 19), 0, 0, 0.05, kExact, "offset viewport upper-right");
  EXPECT_EQ(offset, atOrigin);
  for (std::size_t k = 3; k < offset.size(); k += 4) EXPECT_EQ(offset[k], 1.0f);

  // Without its origin (a stale (0, 0)) the same viewport would put the scene
  // origin at window (10, 10): the circle at its lower-left corner.
  const std::vector<float> stale = renderImage(c, 10, 10, 20, 20);
  expectVec3(at(stale, 20, 0, 0), 1, 0, 0, kExact, "viewport origin left at 0, lower-left");
  expectVec3(at(stale, 20, 10, 10), 0, 0, 0.05, kExact, "viewport origin left at 0, centre");
}

TEST(Uniforms, ParameterIndexOrder) {
  std::array<float, 16> params{};
  for (int i = 0; i < 16; ++i) params[i] = 0.01f * (i + 1);
  const Uniforms u = makeUniforms(2.5f, 640.0f, 360.0f, params);
  const std::vector<std::pair<const char*, float>> fields = {{"count", u.count},
                                                             {"shapeMode", u.shapeMode},
                                                             {"orbitSpeed", u.orbitSpeed},
                                                             {"baseSize", u.baseSize},
                                                             {"fillMode", u.fillMode},
                                                             {"thickness", u.thickness},
                                                             {"paletteMode", u.paletteMode},
                                                             {"colorA", u.colorA},
                                                             {"colorSpeed", u.colorSpeed},
                                                             {"zoomGlobal", u.zoomGlobal},
                                                             {"rotation", u.rotation},
                                                             {"mirrorMode", u.mirrorMode},
                                                             {"noiseAmt", u.noiseAmt},
                                                             {"morphAmt", u.morphAmt},
                                                             {"trailsAmt", u.trailsAmt},
                                                             {"travelZ", u.travelZ}};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(fields[i].second, params[i]) << fields[i].first;
  EXPECT_EQ(u.time, 2.5f);
  EXPECT_EQ(u.resolutionX, 640.0f);
  EXPECT_EQ(u.resolutionY, 360.0f);
  EXPECT_EQ(u.viewportOriginX, 0.0f);
  EXPECT_EQ(u.viewportOriginY, 0.0f);
}
