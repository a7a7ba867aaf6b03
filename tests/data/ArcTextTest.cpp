// The readable text form that the data tool packs and dumps.
#include "TreeShape.h"

#include "data/ArcText.h"
#include "data/DataElement.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Checks the conversion between an element tree and its text form in both directions. A tree is
// dumped with arcToText, read back with textToArc and compared by shape, by serialized bytes and
// by a second dump, so a loss on either side shows. Handwritten text covers what the reader
// accepts beyond the dump's own layout, and a table of broken texts pins the error messages.
std::string serialized(const DataElement& root) {
    std::string text;
    root.serialize(text);
    return text;
}

// Every byte that a name, key or value may hold (all but the ten delimiters).
std::string allowedBytes() {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        if (!isDataDelimiter(static_cast<unsigned char>(byte)))
            bytes += static_cast<char>(byte);
    return bytes;
}

TEST(ArcTextTest, EveryAllowedByteSurvivesDumpAndPack) {
    const std::string bytes = allowedBytes();
    // 256 byte values less the ten delimiters.
    ASSERT_EQ(bytes.size(), 246u);
    // A fixed seed gives the same tree on the next run, so a failure can be repeated.
    std::mt19937 random(7);
    const auto randomText = [&](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += bytes[random() % bytes.size()];
        return text;
    };
    DataElement root;
    DataElement* all = root.createChild();
    all->name = bytes;
    all->setParam(bytes, bytes);
    all->setParam("", "empty key");
    for (int i = 0; i < 50; ++i) {
        DataElement* child = root.children[random() % root.children.size()]->createChild();
        child->name = randomText(1 + random() % 8);
        // Lengths run from 0 to 5 for keys and from 0 to 19 for values, so empty ones can occur.
        for (int k = 0; k < 3; ++k)
            child->setParam(randomText(random() % 6), randomText(random() % 20));
    }
    root.createChild()->name = "";  // an empty name is written quoted
    root.children.back()->setParam("k", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");

    const std::string text = arcToText(root);
    DataElement packed;
    std::string error;
    ASSERT_TRUE(textToArc(text, packed, error)) << error;
    EXPECT_EQ(treeShape(packed), treeShape(root));
    EXPECT_EQ(serialized(packed), serialized(root));
    EXPECT_EQ(arcToText(packed), text);
    // Valid UTF-8 stays readable in the text.
    EXPECT_NE(text.find("\"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\""), std::string::npos);
}

TEST(ArcTextTest, TheTextReadsAsWrittenByHand) {
    const char* text =
        "# tunables\n"
        "Font_Menu { value = \"assets/fonts/menu.ttf\" }\n"
        "\"Data:\" {\n"
        "    currentLevel = 001   # bare values are accepted\n"
        "    nested {}\n"
        "}\n";
    DataElement root;
    std::string error;
    ASSERT_TRUE(textToArc(text, root, error)) << error;
    // The value 001 stays text with its zeros, and the comments leave no trace in the tree.
    EXPECT_EQ(treeShape(root), "()[Font_Menu(value=assets/fonts/menu.ttf,)[]Data:(currentLevel=001,)[nested()[]]]");
    // The dump does not keep the input's layout: values gain quotes, Data: loses them, each level
    // is indented by four spaces and an empty element stays on one line.
    EXPECT_EQ(arcToText(root),
              "Font_Menu {\n"
              "    value = \"assets/fonts/menu.ttf\"\n"
              "}\n"
              "Data: {\n"
              "    currentLevel = \"001\"\n"
              "    nested {}\n"
              "}\n");
}

TEST(ArcTextTest, MistakesAreReportedWithTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"A {\n  k = \"1\"\n  k = \"2\"\n}", "line 3: the key \"k\" twice in one element"},
        {"A {\n", "line 2: the text ends inside an element"},
        {"}", "line 1: '}' without an open element"},
        {"k = \"v\"", "line 1: a parameter outside any element"},
        {"A { k = \"open }", "line 1: a quoted text that does not end"},
        {"A { k = \"\\q\" }", "line 1: unknown escape \\q"},
        {"A { k = \"\\x4\" }", "line 1: \\x needs two hexadecimal digits"},
        {"A\n\n B", "line 3: expected '{' or '=' after a name"},
        {"A { k = }", "line 1: unexpected '}'"},
    };
    for (const auto& [text, message] : cases) {
        DataElement root;
        std::string error;
        EXPECT_FALSE(textToArc(text, root, error)) << text;
        EXPECT_EQ(error, message) << text;
    }
}

} // namespace
