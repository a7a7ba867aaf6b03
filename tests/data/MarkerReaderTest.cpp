// The reader's direct path gives what the byte-by-byte state machine gives: the same tree, the
// same verdict and the same message, on written files and on thousands of damaged ones.
#include "data/DataElement.h"
#include "data/MarkerReader.h"

#include "data/TreeShape.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kMarkers = {
    "\x7D\x89\xAE\x89\x7D", "\x7D\x89\xCA\x89\x7D", "\x7D\x89\xB1\x89\x7D",
    "\x8C\xB6\xAB\xB6\x8C", "\x8C\xB6\xF0\xB6\x8C", "\x8C\xB6\xA7\xB6\x8C",
};

// Every parent link of the tree, as a reader that left one wrong would show.
bool parentsHold(const DataElement& element) {
    for (const DataElement* child : element.children)
        if (child->parent != &element || !parentsHold(*child))
            return false;
    return true;
}

std::string readBy(MarkerPath path, const std::string& text) {
    DataElement root;
    std::string problem;
    const bool ok = readMarkerText(text, root, problem, path);
    return (ok ? "ok " : "refused ") + problem + (parentsHold(root) ? "" : " (a parent link is wrong) ") +
           treeShape(root);
}

// A written file with what the direct path must get right: short and long texts (either side
// of std::string's own buffer, and over 64 bytes), empty values, bytes above 0x7F, nesting and a
// transparent element.
std::string writtenFile() {
    DataElement root;
    DataElement* scene = root.createChild();
    scene->name = "Scene";
    scene->setParam("cameraZoom", "1.000000");
    scene->setParam("typeName", "class LongerThanFifteen");
    DataElement* list = scene->createChild();
    list->name = "entityContainer";
    for (int i = 0; i < 6; ++i) {
        DataElement* entity = list->createChild();
        entity->name = i % 2 ? "Box" : "AnEntityNameOfSomeLength";
        entity->setParam("id", std::to_string(i));
        entity->setParam("position", "-640.000000,-360.000000");
        entity->setParam("levelToLoad", i == 3 ? "002" : "");
        entity->setParam("aKeyThatIsLongerThanFifteenBytes", "\xC3\xA9t\xC3\xA9");
        // Keys the reader orders by their first eight bytes, and those it must look past them for.
        entity->setParam("positionX", "1");
        entity->setParam("positionY", "2");
        entity->setParam("id2", "3");
        entity->setParam(std::string("k\0", 2), "4");
        entity->setParam("k", "5");
        entity->setParam("\xC3\xA9", "6");
        // Runs over several of the reader's 64-byte blocks, with bytes above 0x7F in them.
        if (i == 2)
            entity->setParam("note", std::string(150, 'n') + "\xC3\xA9" + std::string(70, 'm'));
        DataElement* graphic = entity->createChild();
        graphic->name = "graphic";
        graphic->setParam("tint", "1.000000,1.000000,1.000000,1.000000");
        // More parameters than the reader first has room for.
        if (i == 4)
            for (int k = 0; k < 100; ++k)
                graphic->setParam("p" + std::to_string(k), std::to_string(k));
        DataElement* hidden = graphic->createChild();
        hidden->createChild()->name = "insideATransparentOne";
    }
    std::string text;
    root.serialize(text);
    return text;
}

// One damage of the kinds a file meets: bytes lost, doubled or changed, markers added, cut or
// swapped, parameters reordered or repeated, texts emptied, the end cut off.
void damage(std::string& text, std::mt19937& random) {
    const auto pick = [&random](std::size_t count) {
        return count == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    const std::size_t at = pick(text.size() + 1);
    switch (pick(10)) {
    case 0: text.erase(at, 1 + pick(12)); break;
    case 1: text.insert(at, text.substr(pick(text.size()), 1 + pick(40))); break;
    case 2: text.insert(at, kMarkers[pick(kMarkers.size())]); break;
    case 3: text.insert(at, kMarkers[pick(kMarkers.size())].substr(pick(5), 1 + pick(4))); break;
    case 4:
        if (!text.empty())
            text[pick(text.size())] = static_cast<char>(pick(256));
        break;
    case 5: text.resize(at); break;
    case 6: {
        // A marker replaced by another.
        const std::size_t found = text.find(kMarkers[pick(kMarkers.size())], at);
        if (found != std::string::npos)
            text.replace(found, 5, kMarkers[pick(kMarkers.size())]);
        break;
    }
    case 7: {
        // A parameter moved in front of the one before it, or written twice.
        const std::size_t first = text.find(kMarkers[3], at);
        const std::size_t firstEnd = text.find(kMarkers[5], first);
        if (firstEnd == std::string::npos)
            break;
        const std::string param = text.substr(first, firstEnd + 5 - first);
        if (pick(2))
            text.erase(first, param.size());
        const std::size_t before = text.rfind(kMarkers[3], first == 0 ? 0 : first - 1);
        text.insert(before == std::string::npos ? first : before, param);
        break;
    }
    case 8: text.insert(at, std::string(1 + pick(20), "ab\x80\xFD\xFF}"[pick(6)])); break;
    case 9: {
        // A name, key or value emptied.
        const std::size_t found = text.find(kMarkers[pick(kMarkers.size())], at);
        const std::size_t next = found == std::string::npos ? found : text.find_first_of("\x7D\x8C", found + 5);
        if (next != std::string::npos)
            text.erase(found + 5, next - found - 5);
        break;
    }
    }
}

TEST(MarkerReader, DirectPathReadsWhatTheStateMachineReads) {
    const std::string file = writtenFile();
    EXPECT_EQ(readBy(MarkerPath::Direct, file), readBy(MarkerPath::StateMachine, file));
    EXPECT_EQ(readBy(MarkerPath::Direct, file).rfind("ok ", 0), 0u);

    std::mt19937 random(20);
    int refused = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string text = file;
        for (int k = 0, rounds = 1 + i % 3; k < rounds; ++k)
            damage(text, random);
        const std::string direct = readBy(MarkerPath::Direct, text);
        ASSERT_EQ(direct, readBy(MarkerPath::StateMachine, text)) << "damaged file " << i;
        refused += direct.rfind("refused ", 0) == 0;
    }
    // Both kinds must be common for the comparison to mean anything.
    EXPECT_GT(refused, 400);
    EXPECT_LT(refused, 3600);
}

// Two parameters written in the given order: the direct path orders keys as the map does (by
// their first eight bytes where those differ), keeps the last of a key given twice, and reads
// what the state machine reads.
TEST(MarkerReader, DirectPathOrdersKeysAsTheMap) {
    const std::vector<std::string> keys = {"a", "b", "id", "id2", "index", "positionX", "positionY", "positionXY",
                                           "aKeyOfSixteenByt", "aKeyOfSixteenBytes", std::string("k\0", 2), "k",
                                           "\xC3\xA9", "\x7F", "Z"};
    for (const std::string& first : keys) {
        for (const std::string& second : keys) {
            std::string text = kMarkers[0] + "e";
            for (const auto& [key, value] : {std::pair{first, std::string("1")}, std::pair{second, std::string("2")}})
                text += kMarkers[3] + key + kMarkers[4] + value + kMarkers[5];
            text += kMarkers[1] + kMarkers[2];
            const std::string direct = readBy(MarkerPath::Direct, text);
            ASSERT_EQ(direct, readBy(MarkerPath::StateMachine, text)) << "keys " << first << ", " << second;
            DataElement root;
            std::string problem;
            ASSERT_TRUE(readMarkerText(text, root, problem));
            const ParamMap& params = root.children.at(0)->params;
            ASSERT_EQ(params.size(), first == second ? 1u : 2u);
            EXPECT_EQ(*root.children[0]->findParamText(second), "2");
            if (first != second) {
                EXPECT_TRUE(ParamMap::keyLess(params.begin()->first, (params.begin() + 1)->first));
            }
        }
    }
}

} // namespace
