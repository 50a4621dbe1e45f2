#version 410

// Shape field: up to twenty orbiting, travelling 2D shapes drawn over a dark
// blue background. Every pixel is a pure function of its window position,
// the uniforms below and `time`; nothing is kept between frames.

in vec2 uv;            // matches the vertex stage; the mapping uses gl_FragCoord
flat in uint slotMask; // the slots that can reach this rectangle: bit s for slot s
precise out vec4 fragColor;

uniform float time;        // instance clock, +0.016 per rendered frame
uniform vec2 resolution;   // viewport size in pixels
uniform vec2 viewportOrigin; // window position of the viewport's lower-left corner

// Host parameters, nominally 0..1, in parameter-index order 0..15.
uniform float count;       // slots drawn: i < 1 + 19.5 * count
uniform float shapeMode;   // kind index int(shapeMode * 9.9)
uniform float orbitSpeed;  // orbit rate 0.2 + orbitSpeed, sign alternates per slot
uniform float baseSize;    // size (0.02 + 0.3 * baseSize) * (0.5 + travel phase)
uniform float fillMode;    // > 0.5 fill, otherwise stroke
uniform float thickness;   // stroke width 0.002 + 0.25 * thickness
uniform float paletteMode; // < 0.2 manual, < 0.4 gradient, otherwise rainbow
uniform float colorA;      // position on the palette loop
uniform float colorSpeed;  // palette turns per unit of time (rainbow only)
uniform float zoomGlobal;  // zoom divisor mix(0.2, 5.0, zoomGlobal)
uniform float rotation;    // whole-picture turn, rotation * TWO_PI radians
uniform float mirrorMode;  // fold level, thresholds 0.2 / 0.4 / 0.6 / 0.8
uniform float noiseAmt;    // chaos wobble of orbit angle and radius
uniform float morphAmt;    // orbit-radius wobble
uniform float trailsAmt;   // > 0.01: four ghost layers behind each head
uniform float travelZ;     // outward travel speed

// Where the slots can draw this frame, computed by the host, for the slots
// s < slotReachCount that may pass the count gate: the coverage of every layer
// of slot s is 0 wherever the scene point's squared distance r2 from
// slotReach[s].xy lies outside [slotReach[s].z, slotReach[s].w). With trails
// (layersPerSlot 5), layerReach[5 * s + t] bounds layer t of slot s alone.
// Every layer of a slot whose bit is set in slotsAlwaysDrawn is drawn
// wherever it is. Unused by the full-evaluation build.
uniform vec4 slotReach[20];
uniform int slotReachCount;
uniform vec4 layerReach[100];
uniform int layersPerSlot;
uniform uint slotsAlwaysDrawn;

#define PI 3.14159265359
#define TWO_PI 6.28318530718

// The choices of code a frame makes from its uniforms. A program specialised
// to the settings in use has them fixed by SPECIALISED_* definitions after the
// #version line (plugin/ProgramVariant.h), so that the compiler drops the
// code they leave out; each stands for the very test it replaces, and the
// arithmetic around it is the same text either way.
#ifdef SPECIALISED_KIND
#define SHAPE_KIND SPECIALISED_KIND
#else
#define SHAPE_KIND int(shapeMode * 9.9)
#endif
#ifdef SPECIALISED_FILL
#define FILLED (SPECIALISED_FILL != 0)
#else
#define FILLED (fillMode > 0.5)
#endif
#ifdef SPECIALISED_PALETTE
#define MANUAL_PALETTE (SPECIALISED_PALETTE == 0)
#define GRADIENT_PALETTE (SPECIALISED_PALETTE == 1)
#else
#define MANUAL_PALETTE (paletteMode < 0.2)
#define GRADIENT_PALETTE (paletteMode < 0.4)
#endif
#ifdef SPECIALISED_CHAOS
#define CHAOS_ON (SPECIALISED_CHAOS != 0)
#else
#define CHAOS_ON (noiseAmt > 0.0)
#endif
#ifdef SPECIALISED_TRAILS
#define TRAILS_ON (SPECIALISED_TRAILS != 0)
#else
#define TRAILS_ON (trailsAmt > 0.01)
#endif
// Fold level `level` (1..4) is on above mirrorMode's threshold for it.
#ifdef SPECIALISED_FOLDS
#define FOLD_ON(level, threshold) (SPECIALISED_FOLDS >= level)
#else
#define FOLD_ON(level, threshold) (mirrorMode > threshold)
#endif

// Turns p counter-clockwise about the origin by a radians.
vec2 rot2d(vec2 p, float a)
{
    float c = cos(a);
    float s = sin(a);
    return vec2(p.x * c - p.y * s, p.x * s + p.y * c);
}

// ---------------------------------------------------------------------------
// Signed distance functions: negative inside, 0 on the outline, positive
// outside. Each works on its own copy of p, relative to the shape centre.
// ---------------------------------------------------------------------------

float sdCircle(vec2 p, float r)
{
    return length(p) - r;
}

// b: half-extents.
float sdBox(vec2 p, vec2 b)
{
    vec2 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}

// Equilateral triangle of side 2r, flat edge on top, point towards -y.
float sdTriangle(vec2 p, float r)
{
    p = rot2d(p, PI);
    float k = sqrt(3.0);
    p.x = abs(p.x) - r;
    p.y = p.y + r / k;
    if (p.x + k * p.y > 0.0) {
        p = vec2(p.x - k * p.y, -k * p.x - p.y) / 2.0;
    }
    p.x = p.x - clamp(p.x, -2.0 * r, 0.0);
    return -length(p) * sign(p.y);
}

// Regular hexagon, flat edges at y = +-r.
float sdHexagon(vec2 p, float r)
{
    const vec3 k = vec3(-0.866025404, 0.5, 0.577350269);
    p = abs(p);
    p = p - 2.0 * min(k.x * p.x + k.y * p.y, 0.0) * vec2(k.x, k.y);
    p = p - vec2(clamp(p.x, -k.z * r, k.z * r), r);
    return length(p) * sign(p.y);
}

// Five-pointed star, outer radius r, one point at (0, r); inner corners at r * rf.
float sdStar5(vec2 p, float r, float rf)
{
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p = p - 2.0 * max(dot(k1, p), 0.0) * k1;
    p = p - 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y = p.y - r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

// Plus sign: bars of half-length r and half-width 0.3 r along both axes.
float sdCross(vec2 p, float r)
{
    p = abs(p);
    if (p.y > p.x) {
        p = p.yx;
    }
    vec2 b = vec2(r, r * 0.3);
    vec2 q = p - b;
    float k = max(q.y, q.x);
    vec2 w = (k > 0.0) ? q : vec2(b.y - p.x, -k);
    return sign(k) * length(max(w, 0.0));
}

// Ring: centre-line radius r, half-width t.
float sdTorus(vec2 p, float r, float t)
{
    return abs(length(p) - r) - t;
}

// Unit-scale heart; r only shifts it down by 0.5 r.
float sdHeart(vec2 p, float r)
{
    p.y = p.y + r * 0.5;
    p.x = abs(p.x);
    if (p.y + p.x > 1.0) {
        return sqrt(dot(p - vec2(0.25, 0.75), p - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0;
    }
    float m = 0.5 * max(p.x + p.y, 0.0);
    return sqrt(min(dot(p - vec2(0.00, 1.00), p - vec2(0.00, 1.00)),
                    dot(p - vec2(m, m), p - vec2(m, m)))) * sign(p.x - p.y);
}

// Rhombus with corners (+-r, 0) and (0, +-1.5 r). Only the sign is a true
// inside/outside test; the magnitude is measured to the centre-to-edge segment.
float sdRhombus(vec2 p, float r)
{
    vec2 b = vec2(r, r * 1.5);
    p = abs(p);
    float h = clamp(0.5 + 0.5 * dot(b - 2.0 * p, b) / dot(b, b), 0.0, 1.0);
    return length(p - 0.5 * b * h) * sign(p.x * b.y + p.y * b.x - b.x * b.y);
}

// Crescent: disc of radius ra minus the disc of radius rb about (d, 0).
float sdMoon(vec2 p, float d, float ra, float rb)
{
    p.y = abs(p.y);
    float a = (ra * ra - rb * rb + d * d) / (2.0 * d);
    float b = sqrt(max(ra * ra - a * a, 0.0));
    if (d * (p.x * b - p.y * a) > d * d * max(b - p.y, 0.0)) {
        return length(p - vec2(a, b));
    }
    return max(length(p) - ra, -(length(p - vec2(d, 0.0)) - rb));
}

// Distance of shape kind `mode` (0..9) at `size`; any other index is a circle.
// The host's table of these kinds, in this order, is plugin/ShapeKinds.h: a
// test fails when the two disagree.
float getShapeDist(vec2 p, int mode, float size)
{
    if (mode == 0) return sdCircle(p, size);
    if (mode == 1) return sdBox(p, vec2(size, size));
    if (mode == 2) return sdTriangle(p, size);
    if (mode == 3) return sdHexagon(p, size);
    if (mode == 4) return sdStar5(p, size, size * 0.4);
    if (mode == 5) return sdCross(p, size);
    if (mode == 6) return sdTorus(p, size * 0.8, size * 0.2);
    if (mode == 7) return sdHeart(p, size * 0.6);
    if (mode == 8) return sdRhombus(p, size * 0.6);
    if (mode == 9) return sdMoon(p, size * 0.5, size, size * 0.8);
    return sdCircle(p, size);
}

// ---------------------------------------------------------------------------
// Palette and shape pass
// ---------------------------------------------------------------------------

// Closed loop red - yellow - green - cyan - blue - magenta - red; only the
// fractional part of v counts.
vec3 getPresetColor(float v)
{
    v = fract(v);
    if (v < 0.16) return mix(vec3(1.0, 0.0, 0.0), vec3(1.0, 1.0, 0.0), v / 0.16);
    if (v < 0.33) return mix(vec3(1.0, 1.0, 0.0), vec3(0.0, 1.0, 0.0), (v - 0.16) / 0.17);
    if (v < 0.5)  return mix(vec3(0.0, 1.0, 0.0), vec3(0.0, 1.0, 1.0), (v - 0.33) / 0.17);
    if (v < 0.66) return mix(vec3(0.0, 1.0, 1.0), vec3(0.0, 0.0, 1.0), (v - 0.5) / 0.16);
    if (v < 0.83) return mix(vec3(0.0, 0.0, 1.0), vec3(1.0, 0.0, 1.0), (v - 0.66) / 0.17);
    return mix(vec3(1.0, 0.0, 1.0), vec3(1.0, 0.0, 0.0), (v - 0.83) / 0.17);
}

// What every layer of slot i shares: its orbit radius and angle, its size and
// how many layers it draws.
struct SlotMotion {
    float radius;
    float angle;
    float sz;
    int layers;
};

SlotMotion slotMotion(int i)
{
    float fi = float(i);

    // Even slots orbit counter-clockwise, odd slots clockwise.
    float s = (mod(fi, 2.0) == 0.0) ? 1.0 : -1.0;
    float speed = (0.2 + orbitSpeed) * s;

    // Outward travel, wrapping back to the centre.
    float zFlow = fi / 20.0 + time * travelZ * 0.25;
    float zLoop = fract(zFlow);
    float radius = zLoop * 2.5;

    radius += sin(time + fi) * morphAmt * 0.2;

    float angle = time * speed + fi * 0.5;

    if (CHAOS_ON) {
        angle += sin(time * 5.0 + fi) * noiseAmt * 1.5;
        radius += cos(time * 3.0 + fi) * noiseAmt * 0.3;
    }

    float sz = (0.02 + baseSize * 0.3) * (0.5 + zLoop);

    int layers = TRAILS_ON ? 5 : 1;

    return SlotMotion(radius, angle, sz, layers);
}

// Layer t of slot i (the head for t = 0, a ghost otherwise) blended over col.
vec3 drawLayer(int i, int t, SlotMotion m, vec2 p, vec3 col)
{
    float fi = float(i);
    float ft = float(t);

    float trailOffset = ft * 0.05 * (0.5 + trailsAmt * 3.0);
    vec2 ghostCenter = m.radius * vec2(cos(m.angle - trailOffset), sin(m.angle - trailOffset));

    int kind = SHAPE_KIND;
    float d = getShapeDist(p - ghostCenter, kind, m.sz * (1.0 - ft * 0.15));

    float alpha;
    if (FILLED) {
        alpha = 1.0 - smoothstep(0.0, 0.005, d);
    } else {
        float halfThick = (0.002 + thickness * 0.25) * 0.5;
        alpha = 1.0 - smoothstep(halfThick, halfThick + 0.002, abs(d));
    }

    vec3 compCol;
    if (MANUAL_PALETTE) {
        compCol = getPresetColor(colorA);
    } else if (GRADIENT_PALETTE) {
        float grad = clamp(abs(d) / (m.sz * 1.1), 0.0, 1.0);
        grad = pow(grad, 0.6);
        compCol = mix(getPresetColor(colorA), vec3(1.2, 1.2, 1.2), grad);
    } else {
        compCol = getPresetColor(colorA + fi * 0.1 + time * colorSpeed);
    }

    float fade = 1.0 - ft / float(m.layers);
    if (t > 0) {
        fade *= (0.2 + trailsAmt * 0.8);
    }

    return mix(col, compCol, alpha * fade);
}

// Draws slot i (head plus, with trails, four ghosts) over col at scene point p.
vec3 drawShape(int i, vec2 p, vec3 col)
{
    // Slots beyond the count leave before any trigonometry.
    float maxCount = 1.0 + count * 19.5;
    if (float(i) >= maxCount) {
        return col;
    }

    SlotMotion m = slotMotion(i);
    for (int t = 0; t < m.layers; ++t) {
        col = drawLayer(i, t, m, p, col);
    }
    return col;
}

#ifndef EVALUATE_EVERY_LAYER
// The layers of slot i whose bits are set in `layers`, exactly as drawShape
// draws them: nothing for a slot beyond the count, no layer beyond its slot's
// layer count.
vec3 drawSlotLayers(int i, uint layers, vec2 p, vec3 col)
{
    float maxCount = 1.0 + count * 19.5;
    if (float(i) >= maxCount) {
        return col;
    }

    SlotMotion m = slotMotion(i);
    layers &= (1u << uint(m.layers)) - 1u;
    while (layers != 0u) {
        int t = findLSB(layers);
        layers &= layers - 1u;
        col = drawLayer(i, t, m, p, col);
    }
    return col;
}

// Whether the reach (centre, squared inner and outer radius) holds p.
bool reaches(vec4 reach, vec2 p)
{
    vec2 q = p - reach.xy;
    float r2 = dot(q, q);
    return r2 >= reach.z && r2 < reach.w;
}

// All slot layers whose reach holds p, in slot order and within a slot in
// layer order, as drawShape would draw them; every other layer's coverage is 0
// here, and its blend would leave col as it is (the host's bounds and why they
// hold: plugin/LayerReach.h). Each loop ends once no pixel
// drawn together with this one has work left in it. (A loop runs its body at
// least once and an if both its sides, so what is left out are loop
// iterations: the trip counts follow what reaches p.)
vec3 drawReachingLayers(vec2 p, vec3 col)
{
    // The slots whose reach holds p, among those that can reach this
    // rectangle: its mask is the same for every pixel of it, so the loop runs
    // once a set bit, not once a slot. (A slot left out of the mask has no
    // pixel of the rectangle in its reach, ScreenReach.h; the bits are ORed,
    // so their order does not matter.)
    uint candidates = 0u;
    uint tested = slotMask & ((1u << uint(clamp(slotReachCount, 0, 31))) - 1u);
    while (tested != 0u) {
        int s = max(findLSB(tested), 0);
        tested &= tested - 1u;
        candidates |= reaches(slotReach[s], p) ? (1u << uint(s)) : 0u;
    }

    // ...then, with trails, their layers: slot s's five layer bits go to bits
    // 5 * (s % 5) to 5 * (s % 5) + 4 of word s / 5. Without trails a slot is
    // its one layer.
    uint slots = slotsAlwaysDrawn;
    if (layersPerSlot == 1) {
        slots |= candidates;
        candidates = 0u;
    }
    const uvec4 wordIndex = uvec4(0u, 1u, 2u, 3u);
    uvec4 layerWords = uvec4(0u);
    while (candidates != 0u) {
        int s = max(findLSB(candidates), 0);
        candidates &= candidates - 1u;
        uint layers = 0u;
        for (int t = 0; t < layersPerSlot; ++t) {
            layers |= reaches(layerReach[5 * s + t], p) ? (1u << uint(t)) : 0u;
        }
        slots |= (layers != 0u) ? (1u << uint(s)) : 0u;
        // s / 5 as (s * 205) >> 10, exact for s < 1024.
        uint word = uint((s * 205) >> 10);
        layerWords |= uvec4(equal(wordIndex, uvec4(word))) * (layers << (5u * (uint(s) - 5u * word)));
    }

    // Lowest first: slot order, and within a slot layer order.
    while (slots != 0u) {
        int s = max(findLSB(slots), 0);
        slots &= slots - 1u;
        uint word = uint((s * 205) >> 10);
        uint layers = (layersPerSlot == 1) ? 1u : (layerWords[word] >> (5u * (uint(s) - 5u * word))) & 31u;
        if (((slotsAlwaysDrawn >> uint(s)) & 1u) != 0u) {
            layers = 31u;
        }
        col = drawSlotLayers(s, layers, p, col);
    }
    return col;
}
#endif

void main()
{
    // Pixel to scene: origin at the viewport centre, one unit = viewport height.
    vec2 p = (gl_FragCoord.xy - viewportOrigin - 0.5 * resolution.xy) / resolution.y;

    float z = mix(0.2, 5.0, zoomGlobal);
    p = p / z;

    if (abs(rotation) > 0.01) {
        p = rot2d(p, rotation * TWO_PI);
    }

    // Kaleidoscope folds; each level adds its fold to those below it.
    if (FOLD_ON(1, 0.2)) {
        p.x = abs(p.x);
        p = p - vec2(0.05, 0.05);
    }
    if (FOLD_ON(2, 0.4)) {
        p.y = abs(p.y);
        p = p - vec2(0.05, 0.05);
    }
    if (FOLD_ON(3, 0.6)) {
        if (p.x < p.y) {
            p = p.yx;
        }
    }
    if (FOLD_ON(4, 0.8)) {
        vec2 k = vec2(0.38268, -0.92388);
        p = p - 2.0 * min(dot(p, k), 0.0) * k;
    }

    vec3 col = vec3(0.0, 0.0, 0.05);

    // Slots 0..19, each painted over the colour the previous ones left. This is
    // a loop on purpose: written out as twenty calls, the fully inlined body
    // takes Mesa's llvmpipe many minutes to compile; the loop builds in well
    // under a second and gives the same picture. The plug-in draws only the
    // slot layers that can reach this pixel, in the same order and with the
    // same formulas; EVALUATE_EVERY_LAYER builds the reference that draws all.
#ifdef EVALUATE_EVERY_LAYER
    for (int i = 0; i < 20; ++i) {
        col = drawShape(i, p, col);
    }
#else
    col = drawReachingLayers(p, col);
#endif

    fragColor = vec4(col.r, col.g, col.b, 1.0);
}
