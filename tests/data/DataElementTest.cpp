// The ".arc" format: round trips, the parser's corrupt-data messages, the scramble, and the
// writer's refusal of texts that the format cannot hold.
#include "core/Files.h"
#include "data/DataElement.h"
#include "data/Scramble.h"

#include "kit/TestKit.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

namespace {

// Marker bytes, to craft unscrambled texts by hand.
const std::string kOpen = "\x7D\x89\xAE\x89\x7D";
// The three element markers share their outer bytes, as do the three parameter markers, so only
// the middle byte tells the members of a group apart.
const std::string kClose = "\x7D\x89\xCA\x89\x7D";
const std::string kEnd = "\x7D\x89\xB1\x89\x7D";
const std::string kName = "\x8C\xB6\xAB\xB6\x8C";
const std::string kValue = "\x8C\xB6\xF0\xB6\x8C";
const std::string kParamEnd = "\x8C\xB6\xA7\xB6\x8C";

// Spells one whole parameter in marker text: key marker, key, value marker, value, end marker.
// Nothing is checked, so tests can also pass texts that the writer would refuse, such as "a}b".
std::string param(const std::string& key, const std::string& value) {
    return kName + key + kValue + value + kParamEnd;
}

// The loader expects scrambled bytes, so handmade marker text must pass through here before it is
// written.
std::string scrambled(std::string text) {
    scrambleInPlace(text);
    return text;
}

// A compact picture of a tree: name(key=value,...)[children].
std::string shape(const DataElement& element) {
    // A root with one child A holding k=v gives "()[A(k=v,)[]]". The walk also checks parent
    // links, and it recurses once for each level, so it suits only shallow trees.
    std::string out = element.name + "(";
    for (const auto& [key, value] : element.params)
        out += key + "=" + value + ",";
    out += ")[";
    for (const DataElement* child : element.children) {
        EXPECT_EQ(child->parent, &element);
        out += shape(*child);
    }
    return out + "]";
}

DataElement* add(DataElement& parent, const std::string& name) {
    DataElement* child = parent.createChild();
    child->name = name;
    return child;
}

class DataFileTest : public ::testing::Test {
protected:
    // Saves `root`, loads it into a fresh root and returns the loaded root's shape.
    std::string roundTrip(const DataElement& root) {
        EXPECT_TRUE(root.saveFile(dir.file("tree.arc"), false));
        DataElement loaded;
        EXPECT_TRUE(loaded.loadFile(dir.file("tree.arc"), false));
        return shape(loaded);
    }
    testkit::TempDir dir;
};

TEST_F(DataFileTest, TreesComeBackWithParametersInKeyOrder) {
    struct Case {
        const char* what;
        void (*build)(DataElement& root);
        const char* loaded;
    };
    const Case cases[] = {
        {"keys in byte order", [](DataElement& root) {
             // The keys go in as zeta, Alpha, alpha and come back sorted by byte: 'A' is 0x41, 'a'
             // 0x61 and 'z' 0x7A.
             DataElement* scene = add(root, "Scene");
             scene->setParam("zeta", "1");
             scene->setParam("Alpha", "2");
             scene->setParam("alpha", "");
         }, "()[Scene(Alpha=2,alpha=,zeta=1,)[]]"},
        {"children in order, nested", [](DataElement& root) {
             DataElement* a = add(root, "A");
             add(*add(*a, "B"), "C")->setParam("k", "v");
             add(*a, "D");
             add(root, "E");
         }, "()[A()[B()[C(k=v,)[]]D()[]]E()[]]"},
        {"a transparent element hands its children up", [](DataElement& root) {
             DataElement* a = add(root, "A");
             // With neither name nor parameters this element gets no markers of its own in the
             // file, so B and C load as children of A.
             DataElement* hidden = add(*a, "");
             add(*hidden, "B");
             add(*hidden, "C");
         }, "()[A()[B()[]C()[]]]"},
        {"an empty name with a parameter is written in full", [](DataElement& root) {
             add(root, "")->setParam("k", "v");
         }, "()[(k=v,)[]]"},
        {"texts with spaces, quotes and bytes that are no markers", [](DataElement& root) {
             add(root, "Data:")->setParam("first hint", std::string("line\nnext \"q\" \x01\xC3\xA9", 17));
         }, "()[Data:(first hint=line\nnext \"q\" \x01\xC3\xA9,)[]]"},
    };
    for (const Case& c : cases) {
        DataElement root;
        c.build(root);
        EXPECT_EQ(roundTrip(root), c.loaded) << c.what;
    }
}

TEST_F(DataFileTest, LoadingAppendsAfterExistingChildrenAndKeepsThePath) {
    DataElement file;
    add(file, "FromFile");
    ASSERT_TRUE(file.saveFile(dir.file("a.arc"), false));

    DataElement root;
    add(root, "Existing");
    ASSERT_TRUE(root.loadFile(dir.file("a.arc"), false));
    // Loading adds to the root rather than replacing its children, so a caller that wants only the
    // file's contents must start from an empty element.
    EXPECT_EQ(shape(root), "()[Existing()[]FromFile()[]]");
    EXPECT_EQ(root.getSourcePath(), dir.file("a.arc"));
    DataElement copy(root);
    EXPECT_EQ(copy.getSourcePath(), "");
}

// A file that is missing or holds no bytes makes loadFile return false in silence, unlike corrupt
// data, which prints two lines. The source path stays empty too.
TEST_F(DataFileTest, MissingAndEmptyFilesFailWithoutTheParseMessage) {
    dir.write("empty.arc", "");
    for (const char* name : {"empty.arc", "missing.arc"}) {
        DataElement root;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(root.loadFile(dir.file(name), false));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << name;
        EXPECT_EQ(root.getSourcePath(), "");
    }
}

// Unscrambled texts, the message they give, and the tree that stays.
struct ParseCase {
    const char* what;
    std::string text;
    const char* message;  // "" for a good parse
    const char* tree;
};

// An element joins the tree once the marker after its name is read: no marker follows Lost, so it
// is missing, while in "open inside a header" A is there. A parameter that is cut short or damaged
// is not kept, though its element is.
TEST_F(DataFileTest, ParserFollowsTheGrammarAndReportsEachFault) {
    // Some oddities are no faults: surplus ends at the top level are ignored, an end may follow a
    // name without a header close, and a repeated key keeps its last value.
    const ParseCase cases[] = {
        {"parameter without value", kOpen + "A" + kName + "k" + kParamEnd + kClose + kEnd, "", "()[A(k=,)[]]"},
        {"later duplicate key wins", kOpen + "A" + param("k", "1") + param("k", "2") + kClose + kEnd, "",
         "()[A(k=2,)[]]"},
        {"keys out of order are put in order", kOpen + "A" + param("b", "2") + param("a", "1") + kClose + kEnd, "",
         "()[A(a=1,b=2,)[]]"},
        {"a parameter without value after whole ones",
         kOpen + "A" + param("a", "a value longer than sixteen") + kName + "b" + kParamEnd + param("c", "3") + kClose + kEnd,
         "", "()[A(a=a value longer than sixteen,b=,c=3,)[]]"},
        {"second key marker extends the key", kOpen + "A" + kName + "ab" + kName + "cd" + kValue + "v" + kParamEnd +
                                                    kClose + kEnd,
         "", "()[A(abcd=v,)[]]"},
        // Data cut short is refused: its open elements would read as whole ones.
        {"cut after a header", kOpen + "A" + kClose + kOpen + "B" + kClose,
         "Corrupt Data! The data ends inside an element!\n", "()[A()[B()[]]]"},
        {"cut after the inner end", kOpen + "A" + kClose + kOpen + "B" + kClose + kEnd,
         "Corrupt Data! The data ends inside an element!\n", "()[A()[B()[]]]"},
        {"cut inside a value", kOpen + "A" + kName + "k" + kValue + "va",
         "Corrupt Data! The data ends inside an element!\n", "()[A()[]]"},
        {"cut inside the last end", kOpen + "A" + kClose + kEnd.substr(0, 3),
         "Corrupt Data! The data ends inside an element!\n", "()[A()[]]"},
        {"element without close header", kOpen + "A" + kEnd + kOpen + "B" + kClose + kEnd, "", "()[A()[]B()[]]"},
        {"name cut by the end of the file", kOpen + "A" + kClose + kEnd + kOpen + "Lost",
         "Corrupt Data! The data ends inside an element!\n", "()[A()[]]"},
        {"surplus end at the top", kEnd + kEnd + kOpen + "A" + kClose + kEnd, "", "()[A()[]]"},
        {"open inside a header", kOpen + "A" + kOpen + "B",
         "Corrupt Data! We've opened a new element without closing the previous one! \n", "()[A()[]]"},
        {"close without open", kClose + kEnd, "Corrupt Data! We have closed an element without having opened one!\n",
         "()[]"},
        {"parameter outside a header", kOpen + "A" + kClose + param("k", "v"),
         "Corrupt Data! We've defined a parameter without having opened an element!\n", "()[A()[]]"},
        {"value without a key", kOpen + "A" + kName + kValue + "v" + kParamEnd,
         "Corrupt Data! We have defined a parameter value for an unedefined parameter!\n", "()[A()[]]"},
        {"value outside a header", kOpen + "A" + kClose + kValue + "v",
         "Corrupt Data! We have defined a parameter value without having opened an element!\n", "()[A()[]]"},
        {"a blank between markers", kOpen + "A" + kClose + " " + kEnd, "Corrupt Data! Unrecognized keyword!\n",
         "()[A()[]]"},
        {"text at the start", "hello", "Corrupt Data! Unrecognized keyword!\n", "()[]"},
        {"a closing brace cuts a value", kOpen + "A" + param("k", "a}b") + kClose + kEnd,
         "Corrupt Data! Unrecognized keyword!\n", "()[A()[]]"},
    };
    for (const ParseCase& c : cases) {
        dir.write("case.arc", scrambled(c.text));
        DataElement root;
        testing::internal::CaptureStdout();
        const bool ok = root.loadFile(dir.file("case.arc"), false);
        const std::string out = testing::internal::GetCapturedStdout();
        // A failed parse prints its message, which carries its own newline, and then a line with
        // the path; a good parse prints nothing.
        const std::string expected =
            *c.message ? std::string(c.message) + "Error parsing file: " + dir.file("case.arc") + "\n" : "";
        EXPECT_EQ(ok, *c.message == '\0') << c.what;
        EXPECT_EQ(out, expected) << c.what;
        // A failed load leaves what was read so far in the root; it is not rolled back.
        EXPECT_EQ(shape(root), c.tree) << c.what;
    }
}

TEST(DataElementTest, ClassifierKnowsTheSixMarkersAndNothingElse) {
    EXPECT_EQ(classifyDataKeyword(kOpen.data(), 5), DataKeywordOpen);
    EXPECT_EQ(classifyDataKeyword(kClose.data(), 5), DataKeywordCloseHeader);
    EXPECT_EQ(classifyDataKeyword(kEnd.data(), 5), DataKeywordEnd);
    EXPECT_EQ(classifyDataKeyword(kName.data(), 5), DataKeywordParamName);
    EXPECT_EQ(classifyDataKeyword(kValue.data(), 5), DataKeywordParamValue);
    EXPECT_EQ(classifyDataKeyword(kParamEnd.data(), 5), DataKeywordParamEnd);
    EXPECT_EQ(classifyDataKeyword(kOpen.data(), 4), DataKeywordUnknown);
    // 0xAB is the middle byte of a parameter marker, so between the outer bytes of an element
    // marker it makes no keyword.
    EXPECT_EQ(classifyDataKeyword("\x7D\x89\xAB\x89\x7D", 5), DataKeywordUnknown);
    // The six markers use ten different bytes: four in the two outer pairs and six in the middle.
    int delimiters = 0;
    for (int byte = 0; byte < 256; ++byte)
        delimiters += isDataDelimiter(static_cast<unsigned char>(byte)) ? 1 : 0;
    EXPECT_EQ(delimiters, 10);
    EXPECT_TRUE(isDataDelimiter('}'));
}

// Saving and loading can share one routine because a second pass undoes the first. The check after
// the first pass matters: a routine that did nothing would also restore the text.
TEST(DataElementTest, ScrambleIsItsOwnInverseAndChangesTheBytes) {
    std::string text = kOpen + "Scene" + kClose + kEnd;
    const std::string plain = text;
    scrambleInPlace(text);
    EXPECT_NE(text, plain);
    scrambleInPlace(text);
    EXPECT_EQ(text, plain);
}

// A delimiter byte inside a text would read back as part of a marker, so the save is refused and
// leaves no file. This reaches some ordinary letters: É is C3 89 in UTF-8 and 0x89 is reserved,
// whereas é, C3 A9, would pass.
TEST_F(DataFileTest, SaveRefusesTextsHoldingADelimiterAndWritesNothing) {
    struct Case {
        const char* what;
        void (*build)(DataElement& root);
        std::string named;
    };
    const std::string kReserved = " holds a byte that the data format reserves";
    const Case cases[] = {
        {"brace in a value", [](DataElement& r) { add(r, "A")->setParam("hint", "a}b"); },
         "the value of the key \"hint\"" + kReserved},
        {"UTF-8 letter with a delimiter byte in a key", [](DataElement& r) { add(r, "A")->setParam("\xC3\x89t\xC3\xA9", "v"); },
         "the key \"\\xC3\\x89t\\xC3\\xA9\"" + kReserved},
        {"delimiter in a deep name", [](DataElement& r) { add(*add(r, "A"), "B\xB6"); },
         "the element name \"B\\xB6\"" + kReserved},
        {"an empty key", [](DataElement& r) { add(r, "A")->setParam("", "v"); },
         "the element \"A\" has an empty key, which does not read back"},
    };
    for (const Case& c : cases) {
        DataElement root;
        c.build(root);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(root.saveFile(dir.file("refused.arc"), false)) << c.what;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "Not saving " + dir.file("refused.arc") + ": " + c.named + "\n")
            << c.what;
        EXPECT_FALSE(fileExists(dir.file("refused.arc"))) << c.what;
    }
}

TEST_F(DataFileTest, AFailedSaveLeavesTheOldFileWhole) {
    DataElement old;
    add(old, "Old")->setParam("level", "005");
    ASSERT_TRUE(old.saveFile(dir.file("save.arc"), false));
    const std::string before = dir.read("save.arc");

    // The new contents go to a file beside the old one first; when that cannot be written, the
    // old file is untouched rather than truncated, and no temporary file is left.
    DataElement replacement;
    add(replacement, "New")->setParam("level", "a value longer than the old file holds");
    {
        // The two trees differ in size only by the value, 3 bytes against 38, so the new file
        // needs 35 bytes more than the limit allows. A value of the old length would fit and the
        // save would succeed. The inner block ends the limit before the file is read again.
        testkit::FileSizeLimit full(before.size());
        EXPECT_FALSE(replacement.saveFile(dir.file("save.arc"), false));
    }
    EXPECT_EQ(dir.read("save.arc"), before);
    // One entry means that only save.arc is there; a leftover temporary file would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

// Assignment replaces the name and children with deep copies but leaves the target where it hangs,
// so the holder's child pointer stays valid. Gone disappears with the old children.
TEST(DataElementTest, CopiesAreDeepAndAssignmentKeepsParentAndPath) {
    DataElement source;
    source.name = "Src";
    add(*add(source, "A"), "B");
    DataElement holder;
    DataElement* target = add(holder, "T");
    add(*target, "Gone");
    *target = source;
    EXPECT_EQ(target->parent, &holder);
    EXPECT_EQ(shape(*target), "Src()[A()[B()[]]]");
    EXPECT_NE(target->children[0], source.children[0]);

    // Assigning an element's own child to it keeps a whole copy of that child.
    DataElement* a = target->children[0];
    *target = *a;
    // Here the source is one of the children being replaced, so it must be copied before the old
    // ones are freed. Afterwards the pointer a must not be used.
    EXPECT_EQ(shape(*target), "A()[B()[]]");
    *target = *target;
    EXPECT_EQ(shape(*target), "A()[B()[]]");
}

// addChild appends and takes ownership, which is why loose is not deleted here. removeChild only
// detaches: it clears the parent link and leaves the element to the caller, hence the delete at
// the end.
TEST(DataElementTest, AddAndRemoveChildKeepOrderAndRefuseRepeats) {
    DataElement root;
    DataElement* a = add(root, "A");
    add(root, "B");
    auto* loose = new DataElement;
    loose->name = "C";
    EXPECT_TRUE(root.addChild(loose));
    EXPECT_FALSE(root.addChild(loose));
    EXPECT_TRUE(root.removeChild(a));
    EXPECT_FALSE(root.removeChild(a));
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(shape(root), "()[B()[]C()[]]");
    delete a;
}

// Each parent puts one tab before a child's output, whatever the depth, so B, two levels down, has
// a single tab and the closing line of A has none.
TEST(DataElementTest, DebugPrintIndentsOnlyTheFirstLineOfEachChild) {
    DataElement root;
    root.name = "R";
    DataElement* a = add(root, "A");
    a->setParam("k", "v");
    add(*a, "B");
    add(root, "C");
    testing::internal::CaptureStdout();
    root.debugPrint();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "<R >\n\t<A k='v' >\n\t<B />\n<A/>\n\t<C />\n<R/>\n");
}

// A file nested beyond the format's depth is refused where it is read, in one line: every walk
// over a tree from a file then stays shallow. The reader, the writer, copies and destruction take
// any depth without recursion all the same.
TEST_F(DataFileTest, DeepTreesAreRefusedWhereTheyAreReadAndNeitherOverflowTheStackNorLeak) {
    // Opens depth elements inside one another and then ends them all. Each level takes three
    // markers and one letter, 16 bytes, so 200000 levels make 3.2 million bytes.
    const auto nested = [](std::size_t depth) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i)
            text += kOpen + "n" + kClose;
        for (std::size_t i = 0; i < depth; ++i)
            text += kEnd;
        return text;
    };
    // The limit itself still reads and one level more is refused, which catches an off-by-one;
    // 200000 levels would endanger a recursive reader's stack.
    const struct {
        std::size_t depth;
        bool reads;
    } cases[] = {{kMaxDataDepth, true}, {kMaxDataDepth + 1, false}, {200000, false}};
    for (const auto& c : cases) {
        const std::string text = nested(c.depth);
        dir.write("deep.arc", scrambled(text));
        DataElement root;
        testing::internal::CaptureStdout();
        EXPECT_EQ(root.loadFile(dir.file("deep.arc"), false), c.reads) << c.depth;
        const std::string said = testing::internal::GetCapturedStdout();
        if (c.reads) {
            EXPECT_EQ(said, "") << c.depth;
            std::string again;
            root.serialize(again);
            EXPECT_EQ(again, text);
        } else {
            EXPECT_EQ(said, "Corrupt Data! The elements nest more than 256 deep!\nError parsing file: " +
                                dir.file("deep.arc") + "\n");
        }
    }
    // The depth limit belongs to reading: a tree built in memory may go deeper, and it must still
    // be serialized, copied and destroyed.
    DataElement root;
    DataElement* at = &root;
    for (int i = 0; i < 200000; ++i)
        at = add(*at, "n");
    std::string text;
    root.serialize(text);
    EXPECT_EQ(text, nested(200000));
    DataElement copy(root);
    // Only the top is compared, as shape would recurse 200000 levels deep. Both trees are
    // destroyed when the test ends, which exercises that path as well.
    EXPECT_EQ(copy.children.size(), 1u);
}

} // namespace
