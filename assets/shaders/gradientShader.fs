#version 130
// The sky: colorBottom at the bottom of the screen to colorTop at its top.
uniform vec3 colorTop;
uniform vec3 colorBottom;
uniform int screenHeight;
uniform vec4 color;
out vec4 fragColor;

void main() {
    float t = screenHeight > 0 ? clamp(gl_FragCoord.y / float(screenHeight), 0.0, 1.0) : 0.5;
    fragColor = vec4(mix(colorBottom, colorTop, t), 1.0) * color;
}
