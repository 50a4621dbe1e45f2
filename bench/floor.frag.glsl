#version 410
// The cheapest picture a plug-in can draw: the background alone. Frame times of
// the real program are reported against this floor.
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 0.0, 0.05, 1.0); }
