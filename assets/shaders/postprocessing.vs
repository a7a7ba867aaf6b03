#version 130
// The frame texture over the letterbox; rows of a render target run bottom-up, so v is flipped.
in vec2 position;
in vec2 texCoord;
uniform mat3 transform;
out vec2 uv;

void main() {
    vec3 placed = transform * vec3(position, 1.0);
    gl_Position = vec4(placed.xy, 0.0, 1.0);
    uv = vec2(texCoord.x, 1.0 - texCoord.y);
}
