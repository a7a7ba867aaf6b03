#version 130
// Every sprite: the quad's corner through the sprite's 3 x 3 transform. An animated sprite on
// the shared quad gives its sheet cell as (left, top, right, bottom): each corner takes the
// cell's edges on its own sides (the quad's coordinates are 0 or 1). Unset (all zero), the
// mesh's own coordinates stand.
in vec2 position;
in vec2 texCoord;
uniform mat3 transform;
uniform vec4 cell;
out vec2 uv;

void main() {
    vec3 placed = transform * vec3(position, 1.0);
    gl_Position = vec4(placed.xy, 0.0, 1.0);
    if (cell == vec4(0.0))
        uv = texCoord;
    else
        uv = vec2(texCoord.x < 0.5 ? cell.x : cell.z, texCoord.y < 0.5 ? cell.y : cell.w);
}
