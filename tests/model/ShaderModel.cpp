// CPU model of Tessaloquin's fragment program, in 32-bit float arithmetic.
#include "shadermodel/ShaderModel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace shadermodel {
namespace {

// --- GLSL built-ins on float ------------------------------------------------

float fract(float x) { return x - std::floor(x); }
// Floored modulo as in GLSL, which takes the sign of y, unlike std::fmod: modf2(-1, 2) is -1 - 2 *
// (-1) = 1.
float modf2(float x, float y) { return x - y * std::floor(x / y); }
float clampf(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }
// mix as a*(1-t) + b*t, the form the blend of a layer is written in.
float mixf(float a, float b, float t) { return a * (1.0f - t) + b * t; }
Vec3 mix3(Vec3 a, Vec3 b, float t) { return {mixf(a.r, b.r, t), mixf(a.g, b.g, t), mixf(a.b, b.b, t)}; }
// Hermite step from 0 at e0 to 1 at e1, which must differ because their difference divides. A
// quarter of the way, t = 0.25 gives 0.0625 * 2.5 = 0.15625.
float smoothstepf(float e0, float e1, float x) {
  const float t = clampf((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
float signf(float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); }

Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
Vec2 vabs(Vec2 a) { return {std::fabs(a.x), std::fabs(a.y)}; }
Vec2 vmax(Vec2 a, float s) { return {std::max(a.x, s), std::max(a.y, s)}; }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float length(Vec2 a) { return std::sqrt(dot(a, a)); }

const Vec3 kBackground{0.0f, 0.0f, 0.05f};

}  // namespace

// The array positions are the contract with callers, so reordering them silently swaps controls.
// The viewport origin is not set here; a caller whose viewport is offset must set it on the
// result.
Uniforms makeUniforms(float time, float resolutionX, float resolutionY, const std::array<float, 16>& params) {
  Uniforms u;
  u.time = time;
  u.resolutionX = resolutionX;
  u.resolutionY = resolutionY;
  u.count = params[0];
  u.shapeMode = params[1];
  u.orbitSpeed = params[2];
  u.baseSize = params[3];
  u.fillMode = params[4];
  u.thickness = params[5];
  u.paletteMode = params[6];
  u.colorA = params[7];
  u.colorSpeed = params[8];
  u.zoomGlobal = params[9];
  u.rotation = params[10];
  u.mirrorMode = params[11];
  u.noiseAmt = params[12];
  u.morphAmt = params[13];
  u.trailsAmt = params[14];
  u.travelZ = params[15];
  return u;
}

Vec2 rot2d(Vec2 p, float a) {
  const float c = std::cos(a);
  const float s = std::sin(a);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

Vec2 pixelToScene(const Uniforms& u, float fragCoordX, float fragCoordY) {
  // Centre on the viewport centre, viewportOrigin + (width/2, height/2) in
  // the window, and scale by the height, so x and y share one unit and
  // circles stay round.
  Vec2 p{(fragCoordX - u.viewportOriginX - 0.5f * u.resolutionX) / u.resolutionY,
         (fragCoordY - u.viewportOriginY - 0.5f * u.resolutionY) / u.resolutionY};

  // p is divided by z, so a larger zoom magnifies: 0 gives 0.2, 0.25 gives 1.4 and 1 gives 5.
  const float z = mixf(0.2f, 5.0f, u.zoomGlobal);
  p = {p.x / z, p.y / z};

  // Turning before the folds makes the mirror lines turn with the picture; after them, only the
  // content inside each mirrored part would turn.
  if (sceneTurns(u.rotation)) p = rot2d(p, u.rotation * TWO_PI);

  // Each fold level adds its operation after those of the lower levels.
  const int folds = foldLevel(u.mirrorMode);
  if (folds >= 1) {
    p.x = std::fabs(p.x);
    // The shift moves y as well, so the next level's mirror line lies 0.05 above the centre. The
    // centre itself goes to (-0.05, -0.05) here and to (-0.1, 0) after level 2.
    p = p - Vec2{0.05f, 0.05f};
  }
  if (folds >= 2) {
    p.y = std::fabs(p.y);
    p = p - Vec2{0.05f, 0.05f};
  }
  if (folds >= 3) {
    if (p.x < p.y) std::swap(p.x, p.y);
  }
  if (folds >= 4) {
    // Reflect across the line at 22.5 degrees whatever lies on k's negative side.
    const Vec2 k{0.38268f, -0.92388f};
    // f is zero on k's positive side, so those points stay put. A point at 40 degrees is reflected
    // to 5 degrees.
    const float f = 2.0f * std::min(dot(p, k), 0.0f);
    p = p - k * f;
  }
  return p;
}

float sdCircle(Vec2 p, float r) { return length(p) - r; }

float sdBox(Vec2 p, Vec2 b) {
  const Vec2 d = vabs(p) - b;
  // The first term is the distance outside and the second the depth inside; one of them is zero.
  // With half-size s, (2s, 0) gives s and the centre gives -s.
  return length(vmax(d, 0.0f)) + std::min(std::max(d.x, d.y), 0.0f);
}

float sdTriangle(Vec2 p, float r) {
  // Half-turn first, so the point of the triangle faces -y.
  p = rot2d(p, PI);
  const float k = std::sqrt(3.0f);
  p.x = std::fabs(p.x) - r;
  p.y = p.y + r / k;
  // Points nearer a slanted edge are mapped onto the base line y = 0, so one edge of length 2r is
  // left to measure.
  if (p.x + k * p.y > 0.0f) p = Vec2{(p.x - k * p.y) / 2.0f, (-k * p.x - p.y) / 2.0f};
  p.x = p.x - clampf(p.x, -2.0f * r, 0.0f);
  return -length(p) * signf(p.y);
}

// r is the distance to the flat edges at y = +-r; the corners on the x axis lie farther out, at
// 2r/sqrt(3).
float sdHexagon(Vec2 p, float r) {
  const float kx = -0.866025404f, ky = 0.5f, kz = 0.577350269f;
  p = vabs(p);
  const float f = 2.0f * std::min(kx * p.x + ky * p.y, 0.0f);
  p = p - Vec2{kx, ky} * f;
  p = p - Vec2{clampf(p.x, -kz * r, kz * r), r};
  return length(p) * signf(p.y);
}

float sdStar5(Vec2 p, float r, float rf) {
  // k1 = (cos 36deg, -sin 36deg); k2 mirrors it in x.
  const Vec2 k1{0.809016994375f, -0.587785252292f};
  const Vec2 k2{-k1.x, k1.y};
  p.x = std::fabs(p.x);
  // The two reflections and the fabs calls bring each point into the half-wedge at the top point,
  // leaving a single edge to measure.
  p = p - k1 * (2.0f * std::max(dot(k1, p), 0.0f));
  p = p - k2 * (2.0f * std::max(dot(k2, p), 0.0f));
  p.x = std::fabs(p.x);
  p.y = p.y - r;
  // Edge from the top point towards the inner corner, which lies at radius r*rf.
  const Vec2 ba = Vec2{-k1.y, k1.x} * rf - Vec2{0.0f, 1.0f};
  const float h = clampf(dot(p, ba) / dot(ba, ba), 0.0f, r);
  return length(p - ba * h) * signf(p.y * ba.x - p.x * ba.y);
}

float sdCross(Vec2 p, float r) {
  p = vabs(p);
  if (p.y > p.x) std::swap(p.x, p.y);
  const Vec2 b{r, r * 0.3f};
  const Vec2 q = p - b;
  const float k = std::max(q.y, q.x);
  // Outside, q is the offset from the bar's end corner. Inside, the candidates are the inner
  // corner and the nearest bar edge: (0.9r, 0.1r) has k = -0.1r and gives -0.1r.
  const Vec2 w = (k > 0.0f) ? q : Vec2{b.y - p.x, -k};
  return signf(k) * length(vmax(w, 0.0f));
}

float sdTorus(Vec2 p, float r, float t) { return std::fabs(length(p) - r) - t; }

float sdHeart(Vec2 p, float r) {
  // r only shifts the unit-size heart down by 0.5*r.
  p.y = p.y + r * 0.5f;
  p.x = std::fabs(p.x);
  if (p.y + p.x > 1.0f) {
    const Vec2 q = p - Vec2{0.25f, 0.75f};
    return std::sqrt(dot(q, q)) - std::sqrt(2.0f) / 4.0f;
  }
  // m projects p onto the flank x = y and stops at 0, the heart's lower point.
  const float m = 0.5f * std::max(p.x + p.y, 0.0f);
  const Vec2 a = p - Vec2{0.00f, 1.00f};
  const Vec2 b = p - Vec2{m, m};
  return std::sqrt(std::min(dot(a, a), dot(b, b))) * signf(p.x - p.y);
}

float sdRhombus(Vec2 p, float r) {
  // Corners (+-r, 0) and (0, +-1.5r); the sign is exact, the magnitude is the
  // distance to a point on the segment from the centre to the edge middle.
  const Vec2 b{r, r * 1.5f};
  p = vabs(p);
  const Vec2 b2p = b - p * 2.0f;
  const float h = clampf(0.5f + 0.5f * dot(b2p, b) / dot(b, b), 0.0f, 1.0f);
  const Vec2 onSeg{0.5f * b.x * h, 0.5f * b.y * h};
  return length(p - onSeg) * signf(p.x * b.y + p.y * b.x - b.x * b.y);
}

float sdMoon(Vec2 p, float d, float ra, float rb) {
  p.y = std::fabs(p.y);
  // (a, +-b) are where the two circles meet: the horns.
  const float a = (ra * ra - rb * rb + d * d) / (2.0f * d);
  const float b = std::sqrt(std::max(ra * ra - a * a, 0.0f));
  // Beyond a horn neither arc holds the nearest point, so the distance is taken to the horn
  // itself. The division above needs d to be non-zero.
  if (d * (p.x * b - p.y * a) > d * d * std::max(b - p.y, 0.0f)) return length(p - Vec2{a, b});
  // Subtracting the second circle from the first: a point is inside when it is within ra and
  // outside rb.
  return std::max(length(p) - ra, -(length(p - Vec2{d, 0.0f}) - rb));
}

float getShapeDist(Vec2 p, int mode, float size) {
  const float s = size;
  if (mode == 0) return sdCircle(p, s);
  if (mode == 1) return sdBox(p, Vec2{s, s});
  if (mode == 2) return sdTriangle(p, s);
  if (mode == 3) return sdHexagon(p, s);
  // sdStar5 multiplies its last argument by r again, so the inner corners lie at 0.4 * s * s,
  // which is 0.036 for s = 0.3.
  if (mode == 4) return sdStar5(p, s, s * 0.4f);
  if (mode == 5) return sdCross(p, s);
  if (mode == 6) return sdTorus(p, s * 0.8f, s * 0.2f);
  if (mode == 7) return sdHeart(p, s * 0.6f);
  if (mode == 8) return sdRhombus(p, s * 0.6f);
  if (mode == 9) return sdMoon(p, s * 0.5f, s, s * 0.8f);
  return sdCircle(p, s);
}

Vec3 getPresetColor(float v) {
  const Vec3 red{1.0f, 0.0f, 0.0f}, yellow{1.0f, 1.0f, 0.0f}, green{0.0f, 1.0f, 0.0f}, cyan{0.0f, 1.0f, 1.0f},
      blue{0.0f, 0.0f, 1.0f}, magenta{1.0f, 0.0f, 1.0f};
  // Wrapping through floor also handles negative hues: -0.1 reads as 0.9.
  v = fract(v);
  // Segments are 0.16 or 0.17 wide; each divisor is its segment's width.
  if (v < 0.16f) return mix3(red, yellow, v / 0.16f);
  if (v < 0.33f) return mix3(yellow, green, (v - 0.16f) / 0.17f);
  if (v < 0.5f) return mix3(green, cyan, (v - 0.33f) / 0.17f);
  if (v < 0.66f) return mix3(cyan, blue, (v - 0.5f) / 0.16f);
  if (v < 0.83f) return mix3(blue, magenta, (v - 0.66f) / 0.17f);
  return mix3(magenta, red, (v - 0.83f) / 0.17f);
}

// The factor 9.9 keeps shapeMode 1.0 on kind 9, where 10 would run past the last kind. The cast
// truncates toward zero, so -0.05 still gives 0.
int kindIndex(float shapeMode) { return static_cast<int>(shapeMode * 9.9f); }

int paletteModeIndex(float paletteMode) {
  if (paletteMode < 0.2f) return 0;
  return paletteMode < 0.4f ? 1 : 2;
}

int foldLevel(float mirrorMode) {
  int level = 0;
  for (const float threshold : {0.2f, 0.4f, 0.6f, 0.8f})
    if (mirrorMode > threshold) ++level;
  return level;
}

bool sceneTurns(float rotation) { return std::fabs(rotation) > 0.01f; }

int trailLayers(float trailsAmt) { return trailsAmt > 0.01f ? 5 : 1; }

// The limit is fractional and a slot passes while its index is below it: count 0.5 gives 10.75,
// which admits slots 0 to 10, eleven in all.
float maxCount(float count) { return 1.0f + count * 19.5f; }

int slotsDrawn(float count) {
  const float limit = maxCount(count);
  int n = 0;
  // This comparison must stay the complement of the gate in slotMotion, or the count reported
  // differs from the slots drawn.
  for (int i = 0; i < 20; ++i)
    if (static_cast<float>(i) < limit) ++n;
  return n;
}

SlotMotion slotMotion(const Uniforms& u, int slot) {
  SlotMotion m{false, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0};
  const float fi = static_cast<float>(slot);
  // Count gate: nothing else is computed for a rejected slot.
  if (fi >= maxCount(u.count)) return m;
  m.visible = true;

  // Even slots orbit counter-clockwise and odd ones clockwise, at 0.2 even when orbitSpeed is 0.
  const float dir = (modf2(fi, 2.0f) == 0.0f) ? 1.0f : -1.0f;
  m.speed = (0.2f + u.orbitSpeed) * dir;

  // Slots start 1/20 apart and keep that spacing. For slot 3 at time 1.6 with travelZ 0.5, the
  // phase is 0.15 + 0.2 = 0.35 and the radius 0.875.
  const float zFlow = fi / 20.0f + u.time * u.travelZ * 0.25f;
  m.zLoop = fract(zFlow);

  m.radius = m.zLoop * 2.5f;
  // This term can make the radius negative near the centre, which puts the shape on the opposite
  // side of the origin.
  m.radius += std::sin(u.time + fi) * u.morphAmt * 0.2f;

  m.angle = u.time * m.speed + fi * 0.5f;

  if (u.noiseAmt > 0.0f) {
    m.angle += std::sin(u.time * 5.0f + fi) * u.noiseAmt * 1.5f;
    m.radius += std::cos(u.time * 3.0f + fi) * u.noiseAmt * 0.3f;
  }

  // Size follows the travel phase alone.
  m.sz = (0.02f + u.baseSize * 0.3f) * (0.5f + m.zLoop);

  m.layers = trailLayers(u.trailsAmt);
  return m;
}

Layer trailLayer(const Uniforms& u, const SlotMotion& m, int layer) {
  const float ft = static_cast<float>(layer);
  Layer l{};
  l.trailOffset = ft * 0.05f * (0.5f + u.trailsAmt * 3.0f);
  // Ghosts lag on the clockwise side: smaller angle, same radius.
  const float a = m.angle - l.trailOffset;
  l.center = Vec2{std::cos(a), std::sin(a)} * m.radius;
  l.size = m.sz * (1.0f - ft * 0.15f);
  l.fade = 1.0f - ft / static_cast<float>(m.layers);
  // The head keeps fade 1, while ghosts are weakened further: with five layers and trailsAmt 0.5,
  // layer 1 gets 0.8 * 0.6 = 0.48.
  if (layer > 0) l.fade *= (0.2f + u.trailsAmt * 0.8f);
  return l;
}

float coverage(const Uniforms& u, float d) {
  if (u.fillMode > 0.5f) return 1.0f - smoothstepf(0.0f, 0.005f, d);
  const float halfThick = (0.002f + u.thickness * 0.25f) * 0.5f;
  // Taking |d| draws the band on both sides of the outline. At thickness 0 it is full up to 0.001
  // and gone at 0.003.
  return 1.0f - smoothstepf(halfThick, halfThick + 0.002f, std::fabs(d));
}

Vec3 layerColour(const Uniforms& u, int slot, float d, float sz) {
  const int palette = paletteModeIndex(u.paletteMode);
  if (palette == 0) return getPresetColor(u.colorA);
  if (palette == 1) {
    // Lightens away from the outline on both sides, scaled by the slot size.
    float grad = clampf(std::fabs(d) / (sz * 1.1f), 0.0f, 1.0f);
    grad = std::pow(grad, 0.6f);
    // The target 1.2 lies above white, so channels can exceed 1; nothing in the model clamps them.
    return mix3(getPresetColor(u.colorA), Vec3{1.2f, 1.2f, 1.2f}, grad);
  }
  const float fi = static_cast<float>(slot);
  return getPresetColor(u.colorA + fi * 0.1f + u.time * u.colorSpeed);
}

Vec3 drawShape(const Uniforms& u, int slot, Vec2 p, Vec3 col) {
  const SlotMotion m = slotMotion(u, slot);
  if (!m.visible) return col;
  for (int t = 0; t < m.layers; ++t) {
    const Layer l = trailLayer(u, m, t);
    const int kind = kindIndex(u.shapeMode);
    const float d = getShapeDist(p - l.center, kind, l.size);
    const float alpha = coverage(u, d);
    // The slot's size m.sz is passed rather than l.size, so ghosts are shaded on the head's scale.
    // Layers are blended head first, so ghosts paint over it.
    const Vec3 compCol = layerColour(u, slot, d, m.sz);
    col = mix3(col, compCol, alpha * l.fade);
  }
  return col;
}

Vec4 shadePixel(const Uniforms& u, float fragCoordX, float fragCoordY) {
  const Vec2 p = pixelToScene(u, fragCoordX, fragCoordY);
  Vec3 col = kBackground;
  // Slot order matters, since each slot blends over the result of those before it.
  for (int i = 0; i < 20; ++i) col = drawShape(u, i, p, col);
  return {col.r, col.g, col.b, 1.0f};
}

// Rows come out bottom first, four floats per pixel, and a non-positive size gives an empty
// vector. originX and originY only choose the window pixels; u's viewport origin must match them
// for the scene to be centred in the image.
std::vector<float> renderImage(const Uniforms& u, int originX, int originY, int width, int height) {
  std::vector<float> out;
  if (width <= 0 || height <= 0) return out;
  out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
  std::size_t idx = 0;
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      // Adding 0.5 samples at the pixel centre, where gl_FragCoord lies by default.
      const Vec4 c = shadePixel(u, static_cast<float>(originX + col) + 0.5f, static_cast<float>(originY + row) + 0.5f);
      out[idx++] = c.r;
      out[idx++] = c.g;
      out[idx++] = c.b;
      out[idx++] = c.a;
    }
  }
  return out;
}

}  // namespace shadermodel
