#version 130
// The editor's selection: a frame in the highlight colour along the edges of the drawn cell.
in vec2 uv;
uniform vec2 texCoordMin;
uniform vec2 texCoordMax;
uniform float olSizeWidth;
uniform float olSizeHeight;
uniform vec4 color;
out vec4 fragColor;

void main() {
    vec2 low = min(texCoordMin, texCoordMax);
    vec2 high = max(texCoordMin, texCoordMax);
    bool edge = uv.x < low.x + olSizeWidth || uv.x > high.x - olSizeWidth ||
                uv.y < low.y + olSizeHeight || uv.y > high.y - olSizeHeight;
    if (!edge)
        discard;
    fragColor = vec4(color.rgb, 1.0);
}
