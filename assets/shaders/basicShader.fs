#version 130
// The texture tinted by the sprite's colour (alpha included).
in vec2 uv;
uniform sampler2D diffuse;
uniform vec4 color;
out vec4 fragColor;

void main() {
    fragColor = texture(diffuse, uv) * color;
}
