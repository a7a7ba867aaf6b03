#version 130
// The texture tinted by the sprite's colour (alpha included). Also built with UNTINTED defined,
// for sprites whose colour is white: the same pixels without the product.
in vec2 uv;
uniform sampler2D diffuse;
uniform vec4 color;
out vec4 fragColor;

void main() {
#ifdef UNTINTED
    fragColor = texture(diffuse, uv);
#else
    fragColor = texture(diffuse, uv) * color;
#endif
}
