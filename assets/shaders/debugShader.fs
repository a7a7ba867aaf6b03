#version 130
// A green frame along the edges of the drawn cell (texCoordMin..texCoordMax); olSizeWidth and
// olSizeHeight are its thickness in texture coordinates.
in vec2 uv;
uniform vec2 texCoordMin;
uniform vec2 texCoordMax;
uniform float olSizeWidth;
uniform float olSizeHeight;
out vec4 fragColor;

void main() {
    vec2 low = min(texCoordMin, texCoordMax);
    vec2 high = max(texCoordMin, texCoordMax);
    bool edge = uv.x < low.x + olSizeWidth || uv.x > high.x - olSizeWidth ||
                uv.y < low.y + olSizeHeight || uv.y > high.y - olSizeHeight;
    if (!edge)
        discard;
    fragColor = vec4(0.0, 1.0, 0.0, 1.0);
}
