#version 410

// Full-screen quad: the host feeds the four corners (-1,-1), (1,-1), (-1,1), (1,1)
// as one triangle strip, with "position" bound to attribute 0 by name.
in vec2 position;

// 0..1 across the viewport, (0,0) lower-left, (1,1) upper-right.
out vec2 uv;

void main()
{
    uv = position * 0.5 + 0.5;
    gl_Position = vec4(position, 0.0, 1.0);
}
