/*
 * Compares and moves points, multiplies matrices and turns the value types into text. The
 * data-file forms with float parts are all built on floatToString, so a change there changes every
 * one of them, while the print functions write straight to the stream with whatever formatting it
 * has. Nothing here keeps state between calls.
 */
#include "core/MathTypes.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <limits>

bool Vector2::isEqual(const Vector2& a, const Vector2& b) {
    if (a.x == b.x && a.y == b.y)
        return true;
    float dx = std::fabs(a.x - b.x);
    float dy = std::fabs(a.y - b.y);
    const float smallest = std::numeric_limits<float>::min();
    bool aZero = a.x == 0.0f && a.y == 0.0f;
    bool bZero = b.x == 0.0f && b.y == 0.0f;
    // Against a zero vector, or for differences below the smallest normal float, a relative
    // measure says nothing, so only an exact match counts.
    if (aZero || bZero || (dx < smallest && dy < smallest))
        return dx == 0.0f && dy == 0.0f;
    const float largest = std::numeric_limits<float>::max();
    const float epsilon = std::numeric_limits<float>::epsilon();
    // A component with no difference is equal: one that is 0 on both sides used to divide 0 by 0,
    // so a glide toward a target on an axis of the world never arrived.
    const auto near = [&](float d, float p, float q) {
        // The difference is measured against the sum of both sizes: around 1000, anything under
        // about 0.00024 passes. The cap keeps that sum finite, as dividing by infinity would give
        // 0 and pass.
        return d == 0.0f || d / std::min(std::fabs(p) + std::fabs(q), largest) < epsilon;
    };
    return near(dx, a.x, b.x) && near(dy, a.y, b.y);
}

Vector2 glideToward(const Vector2& position, const Vector2& target, float fraction) {
    // A negative fraction becomes 0, so the position never moves away from the target.
    const float k = std::clamp(fraction, 0.0f, 1.0f);
    const Vector2 next = position + (target - position) * k;
    // Both axes must be close. From 0 to 100 at a fraction of 0.5 the gap halves each call, and
    // the fourteenth, with about 0.006 left, returns the target itself.
    if (std::fabs(target.x - next.x) <= kArrivalDistance && std::fabs(target.y - next.y) <= kArrivalDistance)
        return target;
    return next;
}

void Matrix3::setIdentity() {
    std::fill(std::begin(m), std::end(m), 0.0f);
    m[0] = m[4] = m[8] = 1.0f;
}

// Each element is a row of a times a column of b, so on a column vector b acts first.
Matrix3 operator*(const Matrix3& a, const Matrix3& b) {
    Matrix3 result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += a.at(r, k) * b.at(k, c);
            result.at(r, c) = sum;
        }
    return result;
}

std::string floatToString(float value) {
    // to_chars never looks at the C locale, so the text is the same on every machine.
    char buffer[64];
    // The longest finite float needs 47 characters (sign, 39 digits, point, six decimals), so 64
    // are enough. 1.5 becomes "1.500000".
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (error != std::errc())
        return "0.000000";
    return std::string(buffer, end);
}

std::string vector2ToString(const Vector2& value) {
    return floatToString(value.x) + "," + floatToString(value.y);
}

std::string vector4ToString(const Vector4& value) {
    return floatToString(value.x) + "," + floatToString(value.y) + "," + floatToString(value.z) + "," +
           floatToString(value.w);
}

std::string vertexToString(const Vertex& value) {
    return vector2ToString(value.position) + "," + vector2ToString(value.texCoord);
}

std::string matrix3ToString(const Matrix3& value) {
    std::string text;
    // Written in storage order, so column by column; printMatrix3 goes row by row instead.
    for (int i = 0; i < 9; ++i) {
        if (i > 0)
            text += ',';
        text += floatToString(value.m[i]);
    }
    return text;
}

std::string colorToString(const Color& value) {
    // to_string widens the byte to an int, so 255 is written as digits, not as a character.
    return std::to_string(value.r) + "," + std::to_string(value.g) + "," + std::to_string(value.b) + "," +
           std::to_string(value.a);
}

std::string boolToString(std::uint8_t value) {
    return value == 1 ? "1" : "0";
}

std::ostream& printVector2(std::ostream& out, const Vector2& value) {
    return out << '(' << value.x << ',' << value.y << ')';
}

std::ostream& printVector4(std::ostream& out, const Vector4& value) {
    return out << '(' << value.x << ',' << value.y << ',' << value.z << ',' << value.w << ')';
}

std::ostream& printVertex(std::ostream& out, const Vertex& value) {
    return out << '(' << value.position.x << ',' << value.position.y << '|' << value.texCoord.x << ','
               << value.texCoord.y << ')';
}

std::ostream& printMatrix3(std::ostream& out, const Matrix3& value) {
    for (int r = 0; r < 3; ++r) {
        out << '|' << value.at(r, 0) << ',' << value.at(r, 1) << ',' << value.at(r, 2) << '|';
        if (r < 2)
            out << '\n';
    }
    return out;
}
