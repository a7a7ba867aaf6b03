#version 130
// Pixels kept from an earlier frame, copied one to one: the kept texture is the target's size,
// so each window pixel reads its own texel, unfiltered.
uniform sampler2D diffuse;
out vec4 fragColor;

void main() {
    fragColor = texelFetch(diffuse, ivec2(gl_FragCoord.xy), 0);
}
