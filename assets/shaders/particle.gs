#version 330
// Each living particle's point becomes a quad of its size, turned by its angle, then placed by
// the emitter's transform.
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
    float c = cos(particle[0].angle);
    float s = sin(particle[0].angle);
    mat2 turn = mat2(c, s, -s, c);
    const vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        vec3 placed = transform * vec3(centre + turn * corners[i] * particle[0].halfSize, 1.0);
        gl_Position = vec4(placed.xy, 0.0, 1.0);
        uv = vec2(0.5 + 0.5 * corners[i].x, 0.5 - 0.5 * corners[i].y);
        tint = particle[0].tint;
        fade = particle[0].alpha;
        EmitVertex();
    }
    EndPrimitive();
}
