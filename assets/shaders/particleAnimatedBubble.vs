#version 330
// Bubbles: they wobble sideways as they rise.
// One particle per point; its age is the emitter's clock minus its birth time, so running the
// clock backward rewinds it.
layout(location = 0) in vec2 position;
layout(location = 1) in vec4 tint;
layout(location = 2) in float birthTime;
layout(location = 3) in float velocityX;
layout(location = 4) in float velocityY;
layout(location = 5) in float lifespan;
layout(location = 6) in float fadeInStart;
layout(location = 7) in float fadeInDuration;
layout(location = 8) in float fadeOutStart;
layout(location = 9) in float fadeOutDuration;
layout(location = 10) in float size;
layout(location = 11) in float startSize;
layout(location = 12) in float startSizeDuration;
layout(location = 13) in float endSize;
layout(location = 14) in float endSizeDuration;
layout(location = 15) in vec2 rotation;  // speed, initial angle
uniform float time;
out Particle {
    vec4 tint;
    float alpha;
    float halfSize;
    float angle;
    float age;
} particle;

float ramp(float at, float start, float duration) {
    return duration > 0.0 ? clamp((at - start) / duration, 0.0, 1.0) : step(start, at);
}

void main() {
    float age = time - birthTime;
    float alive = (age >= 0.0 && age <= lifespan) ? 1.0 : 0.0;
    vec2 at = position + vec2(velocityX, velocityY) * age;
    float fade = ramp(age, fadeInStart, fadeInDuration) * (1.0 - ramp(age, fadeOutStart, fadeOutDuration));
    float grown = mix(startSize, size, ramp(age, 0.0, startSizeDuration));
    float diameter = mix(grown, endSize, ramp(age, lifespan - endSizeDuration, endSizeDuration));
    float angle = rotation.y + rotation.x * age;
    at.x += 6.0 * sin(2.0 * age + birthTime);
    particle.tint = tint;
    particle.alpha = alive * fade;
    particle.halfSize = 0.5 * diameter;
    particle.angle = angle;
    particle.age = age;
    gl_Position = vec4(at, 0.0, 1.0);
}
