#version 330
// Bubbles: the quad breathes, wider then taller, and swells just before it pops.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
uniform mat3 transform;
in Particle {
    vec4 tint;
    float alpha;
    float halfSize;
    float angle;
    float age;
} particle[];
out vec2 uv;
out vec4 tint;
out float fade;

void main() {
    if (particle[0].alpha <= 0.0)
        return;
    vec2 centre = gl_in[0].gl_Position.xy;
    float breath = 0.08 * sin(3.0 * particle[0].age);
    vec2 extent = particle[0].halfSize * vec2(1.0 + breath, 1.0 - breath) * (1.0 + 0.3 * (1.0 - particle[0].alpha));
    const vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        vec3 placed = transform * vec3(centre + corners[i] * extent, 1.0);
        gl_Position = vec4(placed.xy, 0.0, 1.0);
        uv = vec2(0.5 + 0.5 * corners[i].x, 0.5 - 0.5 * corners[i].y);
        tint = particle[0].tint;
        fade = particle[0].alpha;
        EmitVertex();
    }
    EndPrimitive();
}
