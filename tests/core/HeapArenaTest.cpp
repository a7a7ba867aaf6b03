// The heap's arena: blocks cut inside a scope are freed by counting, and a chunk goes back only
// once every block cut from it is gone, whichever thread frees it.
#include "core/Heap.h"
#include "data/DataElement.h"
#include "platform/Heap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::size_t chunksInUse() {
    return platform::heapArenaStats(gPrivateHeap).chunksInUse;
}

// Strings long enough to live outside std::string's own buffer.
std::vector<std::string>* makeTexts(int count) {
    auto* texts = new std::vector<std::string>;
    for (int i = 0; i < count; ++i)
        texts->push_back("a text longer than any short-string buffer #" + std::to_string(i));
    return texts;
}

TEST(HeapArena, ChunksGoBackOnceEveryBlockIsFreedOnAnyThread) {
    struct Case {
        const char* name;
        bool freeOnAnotherThread;
        bool keepOneText;  // one text taken out of the tree outlives it
    };
    const Case cases[] = {
        {"same thread", false, false},
        {"another thread", true, false},
        {"a text kept", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = chunksInUse();
        std::vector<std::string>* texts = nullptr;
        {
            HeapArenaScope scope;
            texts = makeTexts(5000);
        }
        EXPECT_GT(chunksInUse(), before);
        std::string kept;
        if (c.keepOneText)
            kept = std::move(texts->at(1234));
        if (c.freeOnAnotherThread) {
            std::thread([texts] {
                delete texts;
                privateHeapSettleFrees();
            }).join();
        } else {
            delete texts;
            privateHeapSettleFrees();
        }
        if (c.keepOneText) {
            // The kept text still reads and holds its chunk.
            EXPECT_EQ(kept, "a text longer than any short-string buffer #1234");
            EXPECT_EQ(chunksInUse(), before + 1);
            { const std::string gone = std::move(kept); }
            privateHeapSettleFrees();
        }
        EXPECT_EQ(chunksInUse(), before);
    }
}

TEST(HeapArena, ATreeReadAndFreedGivesItsChunksBackAndReadsTheSame) {
    DataElement source;
    DataElement* scene = source.createChild();
    scene->name = "Scene";
    for (int i = 0; i < 3000; ++i) {
        DataElement* entity = scene->createChild();
        entity->name = "Entity";
        entity->setParam("position", "Vector2(" + std::to_string(i) + ".000000, -360.000000)");
        entity->setParam("id", std::to_string(i));
    }
    std::string text;
    source.serialize(text);

    const std::size_t before = chunksInUse();
    auto read = std::make_unique<DataElement>();
    ASSERT_TRUE(read->parse(text));
    EXPECT_GT(chunksInUse(), before);
    // Changed after reading, outside any scope: a mix of arena and C-heap blocks.
    read->children[0]->children[7]->setParam("position", std::string(100, 'x'));
    read->children[0]->createChild()->setParam("note", std::string(50, 'y'));
    std::string again;
    read->children[0]->children[7]->setParam("position", source.children[0]->children[7]->getParam("position", ""));
    read->children[0]->children.back()->params.clear();
    read->children[0]->children.back()->name.clear();
    std::unique_ptr<DataElement> removed(read->children[0]->children.back());
    read->children[0]->removeChild(removed.get());
    read->serialize(again);
    EXPECT_EQ(again, text);
    read.reset();
    EXPECT_EQ(chunksInUse(), before);
}

} // namespace
