#version 130
// A collision shape: translucent fill in the given colour with a solid edge of the outline size.
in vec2 uv;
uniform float olSizeWidth;
uniform float olSizeHeight;
uniform vec4 color;
out vec4 fragColor;

void main() {
    bool edge = uv.x < olSizeWidth || uv.x > 1.0 - olSizeWidth || uv.y < olSizeHeight || uv.y > 1.0 - olSizeHeight;
    fragColor = edge ? vec4(color.rgb, 1.0) : vec4(color.rgb, 0.25 * color.a);
}
