#version 130
// The whole frame: barrel distortion, a ripple from the centre, saturation, vignette, and an
// overall alpha that fades the picture toward black.
in vec2 uv;
uniform sampler2D diffuse;
uniform vec4 color;
uniform float time;
uniform float barrelPower;
uniform float rippleIntensity;
uniform float rippleDensity;
uniform float saturation;
uniform float alpha;
uniform float vignettePower;
out vec4 fragColor;

void main() {
    vec2 p = uv * 2.0 - 1.0;
    float radius = length(p);
    p *= 1.0 + barrelPower * radius * radius;
    float density = rippleDensity > 0.0 ? rippleDensity : 30.0;
    if (radius > 0.0)
        p += (p / radius) * rippleIntensity * sin(radius * density - time * 8.0);
    vec2 st = p * 0.5 + 0.5;
    vec3 picture = vec3(0.0);
    if (st.x >= 0.0 && st.x <= 1.0 && st.y >= 0.0 && st.y <= 1.0)
        picture = texture(diffuse, st).rgb;
    float grey = dot(picture, vec3(0.299, 0.587, 0.114));
    picture = mix(vec3(grey), picture, saturation);
    float vignette = clamp(1.0 - vignettePower * 0.35 * dot(p, p), 0.0, 1.0);
    fragColor = vec4(picture * vignette * clamp(alpha, 0.0, 1.0), 1.0) * color;
}
