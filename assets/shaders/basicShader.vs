#version 130
// Every sprite: the quad's corner through the sprite's 3 x 3 transform.
in vec2 position;
in vec2 texCoord;
uniform mat3 transform;
out vec2 uv;

void main() {
    vec3 placed = transform * vec3(position, 1.0);
    gl_Position = vec4(placed.xy, 0.0, 1.0);
    uv = texCoord;
}
