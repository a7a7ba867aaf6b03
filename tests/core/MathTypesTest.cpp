/*
 * Checks the text forms, comparison, matrix product and glide step of the math types against
 * values worked out by hand. Two families of text are kept apart: the data file form with six
 * decimals and no brackets, and the shorter form for inspection, written to a stream. Comparison
 * and gliding are run from tables, and a last loop repeats the glide until it lands.
 */
#include "core/MathTypes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <sstream>
#include <string>

namespace {

TEST(MathTypesTest, DataFileForms) {
    EXPECT_EQ(vector2ToString(Vector2(0.1f, -2.0f)), "0.100000,-2.000000");
    EXPECT_EQ(vector2ToString(Vector2(12.25f, 0.5f)), "12.250000,0.500000");
    EXPECT_EQ(colorToString(Color{255, 0, 128, 255}), "255,0,128,255");
    Matrix3 identity;
    identity.setIdentity();
    EXPECT_EQ(matrix3ToString(identity),
              "1.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,1.000000");
    EXPECT_EQ(vector4ToString(Vector4(1, 0.5f, 0, -1)), "1.000000,0.500000,0.000000,-1.000000");
    EXPECT_EQ(vertexToString(Vertex{Vector2(1.5f, 2.0f), Vector2(0.0f, 1.0f)}), "1.500000,2.000000,0.000000,1.000000");
    EXPECT_EQ(boolToString(1), "1");
    EXPECT_EQ(boolToString(0), "0");
    // Only exactly 1 is written as true; other non-zero values give 0.
    EXPECT_EQ(boolToString(2), "0");
}

TEST(MathTypesTest, DataFormIgnoresTheCLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because the next setlocale call may overwrite the text it returned.
    std::string saved = old ? old : "C";
    // German writes 0.5 as 0,5, which would run into the comma between components. A failed call
    // leaves the locale as it was, so the skip has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale here";
    EXPECT_EQ(vector2ToString(Vector2(0.5f, 1.0f)), "0.500000,1.000000");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(MathTypesTest, InspectionForms) {
    std::ostringstream out;
    printVertex(out, Vertex{Vector2(1.5f, 2.0f), Vector2(0.0f, 1.0f)});
    EXPECT_EQ(out.str(), "(1.5,2|0,1)");
    out.str("");
    printVector2(out, Vector2(1280.0f, 0.5f));
    EXPECT_EQ(out.str(), "(1280,0.5)");
    out.str("");
    printVector4(out, Vector4(1, 2, 3, 4));
    EXPECT_EQ(out.str(), "(1,2,3,4)");
    out.str("");
    Matrix3 m;
    // Each element holds its own index, so the printed text shows the storage order: the first row
    // reads elements 0, 3 and 6, as columns are stored one after another.
    for (int i = 0; i < 9; ++i)
        m.m[i] = static_cast<float>(i);
    printMatrix3(out, m);
    EXPECT_EQ(out.str(), "|0,3,6|\n|1,4,7|\n|2,5,8|");
}

TEST(MathTypesTest, MatrixProductIsColumnMajor) {
    Matrix3 translate;
    translate.setIdentity();
    translate.at(0, 2) = 5.0f;  // x offset in the last column
    Matrix3 scale;
    scale.setIdentity();
    scale.at(0, 0) = 2.0f;
    // The right-hand matrix applies first. Scaling before translating leaves the offset at 5; in
    // the other order the offset is scaled too, 2 * 5 = 10.
    Matrix3 product = translate * scale;
    EXPECT_FLOAT_EQ(product.at(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(product.at(0, 2), 5.0f);
    EXPECT_FLOAT_EQ((scale * translate).at(0, 2), 10.0f);
}

struct EqualCase {
    Vector2 a, b;
    bool equal;
};

class IsEqualTest : public ::testing::TestWithParam<EqualCase> {};

TEST_P(IsEqualTest, ComparesWithinTheRelativeEpsilon) {
    EXPECT_EQ(Vector2::isEqual(GetParam().a, GetParam().b), GetParam().equal);
}

// The tolerance grows with the values: 2^-21 is one float step at 4 and passes, while 4.01 does
// not. Nothing is close to 0 in relative terms, so even 2^-140 differs from it. The mirrored pairs
// have equal lengths but must still differ, so comparing lengths would not do.
INSTANTIATE_TEST_SUITE_P(
    Table, IsEqualTest,
    ::testing::Values(EqualCase{Vector2(3.0f, 4.0f), Vector2(3.0f, 4.0f), true},
                      EqualCase{Vector2(3.0f, 4.0f), Vector2(3.0f, 4.0f + std::ldexp(1.0f, -21)), true},
                      EqualCase{Vector2(3.0f, 4.0f), Vector2(3.0f, 4.01f), false},
                      EqualCase{Vector2(1.0f, 0.0f), Vector2(-1.0f, 0.0f), false},
                      EqualCase{Vector2(-50.0f, 100.0f), Vector2(50.0f, 100.0f), false},
                      EqualCase{Vector2(0.0f, 0.0f), Vector2(0.0f, std::ldexp(1.0f, -140)), false},
                      // One component 0 on both sides: the other decides (it used to divide 0 by 0).
                      EqualCase{Vector2(0.0f, 250.0f), Vector2(0.0f, 250.0f + std::ldexp(1.0f, -17)), true},
                      EqualCase{Vector2(-350.0f, 0.0f), Vector2(-350.0f + std::ldexp(1.0f, -16), 0.0f), true},
                      EqualCase{Vector2(0.0f, 250.0f), Vector2(0.0f, 251.0f), false}));

// The name labels a failed check and also becomes part of the test's own name.
struct GlideCase {
    const char* name;
    Vector2 from, to;
    float fraction;
    Vector2 expected;
};

class GlideTowardTest : public ::testing::TestWithParam<GlideCase> {};

TEST_P(GlideTowardTest, MovesAFractionLandsWhenCloseAndNeverOvershoots) {
    const GlideCase& c = GetParam();
    const Vector2 got = glideToward(c.from, c.to, c.fraction);
    EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.name;
    EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.name;
}

// A sixth of the way to 60,-120 is 10,-20. A fraction of 2.5 stops at the target. From 99.995 a
// tenth of the gap would give 99.9955, but the step lands on 100 because so little is left.
INSTANTIATE_TEST_SUITE_P(
    Table, GlideTowardTest,
    ::testing::Values(GlideCase{"a sixth", Vector2(0.0f, 0.0f), Vector2(60.0f, -120.0f), 1.0f / 6.0f, Vector2(10.0f, -20.0f)},
                      GlideCase{"a long frame", Vector2(0.0f, 0.0f), Vector2(60.0f, -120.0f), 2.5f, Vector2(60.0f, -120.0f)},
                      GlideCase{"no time", Vector2(5.0f, 5.0f), Vector2(60.0f, -120.0f), 0.0f, Vector2(5.0f, 5.0f)},
                      GlideCase{"within the arrival distance", Vector2(99.995f, 0.0f), Vector2(100.0f, 0.0f), 0.1f,
                                Vector2(100.0f, 0.0f)}),
    [](const auto& test) {
        // GoogleTest allows only letters, digits and underscores in a test name, so "a sixth"
        // becomes "a_sixth".
        std::string name = test.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// Eased steps of a tenth, as the slowest glides take them, arrive on the target exactly within a
// bounded number of frames, also on an axis of the world (a component 0).
TEST(GlideTowardTest, ATenthAFrameArrivesExactly) {
    for (const Vector2 target : {Vector2(0.0f, 250.0f), Vector2(-350.0f, 0.0f), Vector2(123.4f, -56.7f)}) {
        // Starts 100 away on both axes, about 141 in all. Each frame leaves nine tenths of the
        // gap, so after 98 frames some 0.0046 remains, less than the gap that lands at once in the
        // table above; hence the bound of 100.
        Vector2 position(target.x - 100.0f, target.y + 100.0f);
        int frames = 0;
        // The cap turns a glide that never lands into a failed check instead of an endless loop.
        while (!(position == target) && frames < 1000) {
            position = glideToward(position, target, 0.1f);
            ++frames;
        }
        EXPECT_LT(frames, 100);
        EXPECT_TRUE(Vector2::isEqual(position, target));
    }
}

} // namespace
