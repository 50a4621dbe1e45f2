// CPU model of Tessaloquin's fragment program.
//
// Every function mirrors one step of the per-pixel program and uses 32-bit
// float arithmetic throughout, so that GPU pictures can be compared against
// it pixel by pixel. GLSL built-ins are modelled as follows:
//   fract(x)         = x - floor(x)
//   mod(x, y)        = x - y * floor(x / y)
//   mix(a, b, t)     = a * (1 - t) + b * t
//   smoothstep(e0, e1, x): t = clamp((x - e0) / (e1 - e0), 0, 1); t * t * (3 - 2 * t)
//   sign(x)          = -1, 0 or 1
//   int(x)           = truncation toward zero
#pragma once

#include <array>
#include <vector>

namespace shadermodel {

struct Vec2 {
  float x, y;
};
struct Vec3 {
  float r, g, b;
};
struct Vec4 {
  float r, g, b, a;
};

// Written with exactly the digits the program uses.
constexpr float PI = 3.14159265359f;
constexpr float TWO_PI = 6.28318530718f;

// The 19 uniforms; parameter fields in parameter-index order 0..15.
struct Uniforms {
  float time = 0.0f;
  float resolutionX = 1920.0f, resolutionY = 1080.0f;
  float viewportOriginX = 0.0f, viewportOriginY = 0.0f;  // the viewport's lower-left corner in the window
  float count = 0.5f, shapeMode = 0.0f, orbitSpeed = 0.2f, baseSize = 0.5f, fillMode = 0.0f, thickness = 0.2f,
        paletteMode = 1.0f, colorA = 0.0f, colorSpeed = 0.2f, zoomGlobal = 0.25f, rotation = 0.0f, mirrorMode = 0.0f,
        noiseAmt = 0.0f, morphAmt = 0.0f, trailsAmt = 0.0f, travelZ = 0.0f;
};

// params[i] is parameter index i (count, shapeMode, ..., travelZ); the
// viewport origin is (0, 0) unless set afterwards.
Uniforms makeUniforms(float time, float resolutionX, float resolutionY, const std::array<float, 16>& params);

// Counter-clockwise turn of p about the origin by a radians.
Vec2 rot2d(Vec2 p, float a);

// gl_FragCoord (window coordinates of the pixel centre) to the folded scene
// point: pixel->scene, zoom, rotation, mirror folds.
Vec2 pixelToScene(const Uniforms& u, float fragCoordX, float fragCoordY);

// Signed distance functions (negative inside, 0 on the outline).
float sdCircle(Vec2 p, float r);
float sdBox(Vec2 p, Vec2 b);
float sdTriangle(Vec2 p, float r);
float sdHexagon(Vec2 p, float r);
float sdStar5(Vec2 p, float r, float rf);
float sdCross(Vec2 p, float r);
float sdTorus(Vec2 p, float r, float t);
float sdHeart(Vec2 p, float r);
float sdRhombus(Vec2 p, float r);
float sdMoon(Vec2 p, float d, float ra, float rb);
// Kind 0..9 selects circle, box, triangle, hexagon, star, cross, ring, heart,
// rhombus, moon; any other index falls back to the circle.
float getShapeDist(Vec2 p, int mode, float size);

// Palette loop red-yellow-green-cyan-blue-magenta, addressed by fract(v).
Vec3 getPresetColor(float v);

int kindIndex(float shapeMode);  // int(shapeMode * 9.9)
// The steps of the other stepped sliders, numbered from 0 by the model's reading.
int paletteModeIndex(float paletteMode);  // 0 manual, 1 gradient, 2 rainbow
int foldLevel(float mirrorMode);          // 0 none, 1 two-way, 2 four-way, 3 eight-way, 4 sixteen-way
bool sceneTurns(float rotation);          // whether the whole scene is rotated
int trailLayers(float trailsAmt);         // 1 (the head alone) or 5 (with its four ghosts)
float maxCount(float count);              // 1 + count * 19.5
int slotsDrawn(float count);              // how many slots pass the count gate (0..20)

// Per-slot motion. For a slot rejected by the count gate only `visible`
// (false) is meaningful; the other fields are zero, as nothing is computed.
struct SlotMotion {
  bool visible;
  float speed, zLoop, radius, angle, sz;
  int layers;
};
SlotMotion slotMotion(const Uniforms& u, int slot);

// Layer 0 is the head, layers 1..4 the ghosts.
struct Layer {
  float trailOffset;
  Vec2 center;
  float size;
  float fade;
};
Layer trailLayer(const Uniforms& u, const SlotMotion& m, int layer);

float coverage(const Uniforms& u, float d);                        // fill or stroke rule
Vec3 layerColour(const Uniforms& u, int slot, float d, float sz);  // palette mode; sz = slot size
Vec3 drawShape(const Uniforms& u, int slot, Vec2 p, Vec3 col);

// The whole fragment main for one pixel (alpha always 1).
Vec4 shadePixel(const Uniforms& u, float fragCoordX, float fragCoordY);

// A viewport of width x height pixels whose lower-left pixel sits at window
// (originX, originY): RGBA floats, row-major, bottom row first (the order
// glReadPixels returns), 4 floats per pixel. Viewport pixel (col, row) is
// shaded at gl_FragCoord = (originX + col + 0.5, originY + row + 0.5) with the
// uniforms of `u`, unchanged: the host side uploads the viewport's size and
// origin, so set resolution and viewportOrigin in `u` to match the viewport.
// The scene origin lies at window viewportOrigin + resolution / 2, which is
// then the viewport centre.
std::vector<float> renderImage(const Uniforms& u, int originX, int originY, int width, int height);

}  // namespace shadermodel
