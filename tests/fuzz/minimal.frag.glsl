#version 410
// The fuzz target's stand-in for the shape field: the same uniforms, every one
// used, so that the plug-in's lookups and uploads behave as with the real
// program, but a picture that costs nothing to compile or draw.
in vec2 uv;
out vec4 fragColor;
uniform float time;
uniform vec2 resolution;
uniform float count;
uniform float shapeMode;
uniform float orbitSpeed;
uniform float baseSize;
uniform float fillMode;
uniform float thickness;
uniform float paletteMode;
uniform float colorA;
uniform float colorSpeed;
uniform float zoomGlobal;
uniform float rotation;
uniform float mirrorMode;
uniform float noiseAmt;
uniform float morphAmt;
uniform float trailsAmt;
uniform float travelZ;

void main()
{
    float sum = count + shapeMode + orbitSpeed + baseSize + fillMode + thickness + paletteMode + colorA +
                colorSpeed + zoomGlobal + rotation + mirrorMode + noiseAmt + morphAmt + trailsAmt + travelZ;
    fragColor = vec4(fract(sum + time), uv * resolution / max(resolution, vec2(1.0)), 1.0);
}
