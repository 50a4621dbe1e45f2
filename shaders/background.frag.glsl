#version 410

// The background of the shape field alone, drawn where no shape can reach:
// the colour shape_field.frag.glsl starts every pixel with, alpha 1.
out vec4 fragColor;

void main()
{
    fragColor = vec4(0.0, 0.0, 0.05, 1.0);
}
