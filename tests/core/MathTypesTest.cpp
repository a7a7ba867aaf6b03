#include "core/MathTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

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
    EXPECT_EQ(boolToString(2), "0");
}

TEST(MathTypesTest, DataFormIgnoresTheCLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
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

INSTANTIATE_TEST_SUITE_P(
    Table, IsEqualTest,
    ::testing::Values(EqualCase{Vector2(3.0f, 4.0f), Vector2(3.0f, 4.0f), true},
                      EqualCase{Vector2(3.0f, 4.0f), Vector2(3.0f, 4.0f + std::ldexp(1.0f, -21)), true},
                      EqualCase{Vector2(3.0f, 4.0f), Vector2(3.0f, 4.01f), false},
                      EqualCase{Vector2(1.0f, 0.0f), Vector2(-1.0f, 0.0f), false},
                      EqualCase{Vector2(-50.0f, 100.0f), Vector2(50.0f, 100.0f), false},
                      EqualCase{Vector2(0.0f, 0.0f), Vector2(0.0f, std::ldexp(1.0f, -140)), false}));

} // namespace
