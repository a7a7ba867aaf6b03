// The text form of each value kind, both ways, and what a bad text does.
#include "ProbeTypes.h"

#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "data/PropertyPrinter.h"
#include "data/ValueText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Writes the whole object and picks out one parameter. The fallback "<absent>" keeps a key that
// was not written apart from one written as empty text, which is what a default text member gives.
std::string written(ProbeValues& values, const char* key) {
    DataElement element;
    serializeObject(element, values.getProperties(), values);
    return element.getParam(key, "<absent>");
}

TEST(PropertyKindTest, DefaultsWriteInTheirDataForms) {
    ProbeValues values;
    DataElement element;
    serializeObject(element, values.getProperties(), values);
    // Twelve members plus the typeHash and typeName that the writer adds, fourteen in all.
    const std::pair<const char*, const char*> expected[] = {
        {"flag", "false"},
        {"count", "0"},
        {"speed", "0.000000"},
        {"precise", "0.000000"},
        {"tag", "tag"},
        {"offset", "0"},
        {"where", "0.000000,0.000000"},
        {"text", ""},
        {"tint", "0,0,0,0"},
        {"corner", "0.000000,0.000000,0.000000,0.000000"},
        {"transform", "1.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,1.000000"},
        {"rgba", "0.000000,0.000000,0.000000,0.000000"},
        {"typeHash", "3495694195"},
        {"typeName", "class ProbeValues"},
    };
    // The loop below looks up only the keys it knows, so the size check is what catches an extra
    // parameter.
    EXPECT_EQ(element.params.size(), std::size(expected));
    for (const auto& [key, text] : expected)
        EXPECT_EQ(element.getParam(key, "<absent>"), text) << key;
}

// Numbers are read as a prefix after leading blanks, so "  7 apples" gives 7. A text is bad when
// no number starts it or the number does not fit, and one bad part rejects the whole value: "1,x"
// leaves both halves of where at 0. A flag has no bad text, since whatever is not exactly "true"
// reads as false.
TEST(PropertyKindTest, EachKindReadsItsTextAndKeepsItsValueOnBadText) {
    struct Case {
        const char* key;
        const char* text;
        const char* writtenBack;  // the member's text after reading
        bool bad;                 // reported, member unchanged
    };
    // The limits sit at the edge of each type: 4294967296 is one more than a uint32 holds,
    // 2147483648 one more than an int32, while -2147483648 just fits. Colour parts wrap modulo
    // 256, so 300 gives 44 and -1 gives 255. Missing parts repeat the last one given in where,
    // tint and corner ("1,2,3" becomes 1,2,3,3), but are 0 in rgba.
    const Case cases[] = {
        {"flag", "true", "true", false},
        {"flag", "True", "false", false},
        {"flag", "1", "false", false},
        {"count", "42", "42", false},
        {"count", "  7 apples", "7", false},
        {"count", "-1", "0", true},
        {"count", "4294967296", "0", true},
        {"count", "", "0", true},
        {"speed", "0.5", "0.500000", false},
        {"speed", " -1e2x", "-100.000000", false},
        {"speed", "+.25", "0.250000", false},
        {"speed", "abc", "0.000000", true},
        {"speed", "1e39", "0.000000", true},
        {"speed", "--1", "0.000000", true},
        {"precise", "2.25", "2.250000", false},
        {"offset", "-12", "-12", false},
        {"offset", "+5", "5", false},
        {"offset", "2147483648", "0", true},
        {"offset", "-2147483648", "-2147483648", false},
        {"offset", "x1", "0", true},
        {"where", "5", "5.000000,5.000000", false},
        {"where", "1,2,3", "1.000000,2.000000", false},
        {"where", "1,x", "0.000000,0.000000", true},
        {"text", "a b}c", "a b}c", false},
        {"tint", "1,2,3", "1,2,3,3", false},
        {"tint", "300,256,-1,0", "44,0,255,0", false},
        {"tint", "1,2,x,4", "0,0,0,0", true},
        {"corner", "1,2", "1.000000,2.000000,2.000000,2.000000", false},
        {"transform", "1,2,3,4,5,6,7,8,9",
         "1.000000,2.000000,3.000000,4.000000,5.000000,6.000000,7.000000,8.000000,9.000000", false},
        {"rgba", "1,2", "1.000000,2.000000,0.000000,0.000000", false},
        {"rgba", "", "0.000000,0.000000,0.000000,0.000000", false},
        {"rgba", "1,2,3,4,5", "1.000000,2.000000,3.000000,4.000000", false},
        {"rgba", "1,2,", "1.000000,2.000000,0.000000,0.000000", false},
        {"rgba", "0.123456,2.000000,-3.5,4", "0.123456,2.000000,-3.500000,4.000000", false},
        {"rgba", "1,,2", "0.000000,0.000000,0.000000,0.000000", true},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, so the text expected after a bad read is the member's
        // default.
        ProbeValues values;
        DataElement element;
        element.setParam(c.key, c.text);
        // Only the read is captured; written() runs after the capture has ended and cannot add to
        // the compared output.
        testing::internal::CaptureStdout();
        deserialise(element, values.getProperties(), values);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(written(values, c.key), c.writtenBack) << c.key << " = '" << c.text << "'";
        // The report quotes the key and the raw text, and the comparison is exact, so a good text
        // must print nothing.
        const std::string report = std::string("Bad number in data: \"") + c.key + "\" holds \"" + c.text + "\"\n";
        EXPECT_EQ(out, c.bad ? report : "") << c.key << " = '" << c.text << "'";
    }
}

TEST(PropertyKindTest, OnlyAByteOfOneIsTrue) {
    ProbeValues values;
    const std::uint8_t two = 2;
    // Assigning 2 to a bool would store 1, so the byte is put in place directly. The writer is
    // expected to compare with one, not with non-zero.
    std::memcpy(&values.flag, &two, 1);
    EXPECT_EQ(written(values, "flag"), "false");
}

TEST(PropertyKindTest, RowsOfOneKeyShareOneParameter) {
    static const PropertyTable table = {
        propertyRow<&ProbeValues::offset>("dup"),
        propertyRow<&ProbeValues::count>("dup"),
    };
    ProbeValues values;
    values.offset = -1;
    values.count = 9;
    DataElement element;
    // Rows are written in table order: offset puts "-1" under "dup", then count replaces it with
    // "9".
    serializeObject(element, table, values);
    EXPECT_EQ(element.getParam("dup", ""), "9");  // the later row overwrites

    element.setParam("dup", "3");
    // One parameter feeds both rows, each parsing "3" as its own type, signed for offset and
    // unsigned for count.
    deserialise(element, table, values);
    EXPECT_EQ(values.offset, 3);
    EXPECT_EQ(values.count, 3u);
}

TEST(PropertyKindTest, PostSetRunsAfterEveryStoreOnly) {
    // Static, so the lambda below can use it without a capture.
    static int calls = 0;
    PropertyEntry row = propertyRow<&ProbeValues::offset>("offset");
    row.postSetFn = [](Serializable&, const PropertyEntry&) { ++calls; };
    const PropertyTable table = {row};
    ProbeValues values;
    DataElement element;
    // The element is still empty: a missing parameter stores nothing, so the hook must not run.
    deserialise(element, table, values);
    element.setParam("offset", "bad");
    // Keeps the expected report about the bad text out of the test output.
    testing::internal::CaptureStdout();
    deserialise(element, table, values);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, 0);
    element.setParam("offset", "4");
    deserialise(element, table, values);
    EXPECT_EQ(calls, 1);
}

// Unlike the data form, the printer drops trailing zeros: 0.5 prints as 0.5, not 0.500000. The
// vectors, the vertex and the matrix print without their key.
TEST(PropertyPrinterTest, ValuesPrintInTheirInspectionForms) {
    ProbeValues values;
    values.flag = true;
    values.count = 3;
    values.speed = 0.5f;
    values.precise = 100.0;
    values.offset = -4;
    values.where = Vector2(1.0f, 2.0f);
    values.text = "hi";
    values.tint = Color{255, 0, 128, 255};
    // Printed as position, a bar, then texCoord, which makes (1.5,2|0,1).
    values.corner.position = Vector2(1.5f, 2.0f);
    values.corner.texCoord = Vector2(0.0f, 1.0f);
    // The last part is large enough to print in exponent form, as 1e+07.
    values.rgba = Vector4(1.0f, 0.25f, 0.0f, 1e7f);
    testing::internal::CaptureStdout();
    printProperties(values.getProperties(), values);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n===class ProbeValues===\n"
              "flag: true\n"
              "count: 3\n"
              "speed: 0.5\n"
              "precise: 100\n"
              "tag: tag\n"
              "offset: -4\n"
              "(1,2)\n"
              "text: hi\n"
              "tint: 255,0,128,255\n"
              "(1.5,2|0,1)\n"
              "|1,0,0|\n|0,1,0|\n|0,0,1|\n"
              "(1,0.25,0,1e+07)\n"
              "=============\n");
}

TEST(ValueTextTest, ParsersNeverThrowOnAnyText) {
    for (const char* text : {"", ",", ",,,,", "nan", "inf", "-", "+", "0x", "0x1p3", "1e-50", "\xFF", " "}) {
        // The results are dropped on purpose: which of these texts parse is not checked here, only
        // that no parser throws.
        EXPECT_NO_THROW({
            parseFloat(text);
            parseDouble(text);
            parseInt32(text);
            parseUInt32(text);
            parseVector2(text);
            parseVector4(text);
            parseVertex(text);
            parseMatrix3(text);
            parseColor(text);
        }) << text;
    }
    // A hexadecimal float is accepted: 1 times 2 to the power 3 is 8. The fallback 0 would expose
    // an empty result.
    EXPECT_EQ(parseFloat("0x1p3").value_or(0), 8.0f);
    // The leading "0" is read and parsing stops at the "x", so the result is 0 and not the
    // fallback -1.
    EXPECT_EQ(parseFloat("0x").value_or(-1), 0.0f);
}

} // namespace
