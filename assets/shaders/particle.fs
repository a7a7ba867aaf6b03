#version 330
// A particle: its texture, tinted, faded in and out.
in vec2 uv;
in vec4 tint;
in float fade;
uniform sampler2D diffuse;
uniform vec4 color;
out vec4 fragColor;

void main() {
    vec4 texel = texture(diffuse, uv) * tint * color;
    fragColor = vec4(texel.rgb, texel.a * fade);
}
