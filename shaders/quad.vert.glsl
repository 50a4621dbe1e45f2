#version 410

// The full-screen quad or the rectangles a frame's shapes can reach: the host
// feeds clip-space corners as "position" (attribute 0) and, at every vertex of
// a rectangle alike, the slots that can reach it as "reachingSlots"
// (attribute 1; every bit set for the quad), both bound by name.
in vec2 position;
in uint reachingSlots;

// 0..1 across the viewport, (0,0) lower-left, (1,1) upper-right.
out vec2 uv;
// Bit s: slot s can reach this rectangle (the same at each of its vertices).
flat out uint slotMask;

void main()
{
    uv = position * 0.5 + 0.5;
    slotMask = reachingSlots;
    gl_Position = vec4(position, 0.0, 1.0);
}
