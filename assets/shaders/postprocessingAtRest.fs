#version 130
// The post-processing pass with every effect at rest (no distortion, ripple or vignette, full
// saturation and alpha): the frame's own pixels, read straight.
in vec2 uv;
uniform sampler2D diffuse;
uniform vec4 color;
out vec4 fragColor;

void main() {
    fragColor = texture(diffuse, uv) * color;
}
