// The small value types passed by value everywhere (positions, colours, vertices, sprite
// transforms) with the arithmetic the game uses and their two text forms: the data-file form
// written into ".arc" parameters, and the bracketed form printed for inspection.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float px, float py) : x(px), y(py) {}
    Vector2(int px, int py) : x(static_cast<float>(px)), y(static_cast<float>(py)) {}

    Vector2& operator+=(const Vector2& other) {
        x += other.x;
        y += other.y;
        return *this;
    }
    friend Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator*(const Vector2& v, float s) { return {v.x * s, v.y * s}; }
    friend Vector2 operator/(const Vector2& v, float s) { return {v.x / s, v.y / s}; }
    // Exact comparison; the game's own tests of nearness use isEqual.
    friend bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }

    // Equal, or equal within the float epsilon relative to the components' size.
    static bool isEqual(const Vector2& a, const Vector2& b);
};

// Closer than this on both axes (world units), a glide lands on its target.
inline constexpr float kArrivalDistance = 0.01f;
// One frame of an eased glide: `fraction` of the way to the target, taken as 1 when larger (a long
// frame lands on the target instead of overshooting it), and the target itself once within
// kArrivalDistance (the approach would otherwise stop a few float steps short for ever).
Vector2 glideToward(const Vector2& position, const Vector2& target, float fraction);

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    Vector4() = default;
    Vector4(float px, float py, float pz, float pw) : x(px), y(py), z(pz), w(pw) {}
    friend bool operator==(const Vector4& a, const Vector4& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
};

struct Vertex {
    Vector2 position;
    Vector2 texCoord;
};

// 3 x 3, column-major: element (row r, column c) is m[c * 3 + r].
struct Matrix3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    float& at(int row, int column) { return m[column * 3 + row]; }
    float at(int row, int column) const { return m[column * 3 + row]; }
    void setIdentity();
    friend Matrix3 operator*(const Matrix3& a, const Matrix3& b);
};

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};

// Data-file forms: fixed notation with six decimals, comma-separated, no blanks.
std::string floatToString(float value);
std::string vector2ToString(const Vector2& value);
std::string vector4ToString(const Vector4& value);
std::string vertexToString(const Vertex& value);
std::string matrix3ToString(const Matrix3& value);
std::string colorToString(const Color& value);
// "1" only for a byte that is exactly 1: stored files were written that way.
std::string boolToString(std::uint8_t value);

// Inspection forms, floats in the stream's default formatting.
std::ostream& printVector2(std::ostream& out, const Vector2& value);
std::ostream& printVector4(std::ostream& out, const Vector4& value);
std::ostream& printVertex(std::ostream& out, const Vertex& value);
std::ostream& printMatrix3(std::ostream& out, const Matrix3& value);
