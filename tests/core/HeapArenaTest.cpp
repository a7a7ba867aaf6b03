// The heap's arena: blocks cut inside a scope are freed by counting, and a chunk goes back only
// once every block cut from it is gone, whichever thread frees it.
#include "core/Heap.h"
#include "data/DataElement.h"
#include "data/TreeShape.h"
#include "platform/Heap.h"

#include <gtest/gtest.h>

#include <functional>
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

// A level-like tree as written: entities with a graphic child each, some names longer than a
// string holds in its own buffer.
std::string writtenLevel(DataElement& source) {
    DataElement* scene = source.createChild();
    scene->name = "Scene";
    DataElement* entities = scene->createChild();
    entities->name = "entityContainer";
    for (int i = 0; i < 2000; ++i) {
        DataElement* entity = entities->createChild();
        entity->name = i % 3 ? "Entity" : "AnEntityWithALongerName";
        entity->setParam("id", std::to_string(i));
        entity->setParam("position", "Vector2(" + std::to_string(i) + ".000000, -360.000000)");
        DataElement* graphic = entity->createChild();
        graphic->name = "graphic";
        graphic->setParam("tint", "1.000000,1.000000,1.000000,1.000000");
    }
    std::string text;
    source.serialize(text);
    return text;
}

// Whatever happens to a tree read from a file (changed, taken apart into another tree, copied,
// read only in part, read and freed on other threads), freeing it and what came of it frees
// exactly what each holds: every arena chunk comes back once all is gone, and what outlives the
// tree read still reads the same. The sanitized build checks the same paths for leaks and for
// memory freed twice or used after its free.
TEST(HeapArena, ReadTreesFreeExactlyWhateverBecomesOfThem) {
    DataElement source;
    const std::string text = writtenLevel(source);
    const std::string sourceShape = treeShape(source);
    const DataElement& sourceEntities = *source.children[0]->children[0];
    const auto read = [&text] {
        auto tree = std::make_unique<DataElement>();
        EXPECT_TRUE(tree->parse(text));
        return tree;
    };
    const auto entitiesOf = [](DataElement& tree) -> DataElement& { return *tree.children.at(0)->children.at(0); };
    // The editor's way: a read tree's entities moved into another element, the old list cleared.
    const auto moveEntities = [&entitiesOf](DataElement& from, DataElement& to) {
        for (DataElement* entity : entitiesOf(from).children)
            to.children.push_back(entity);
        entitiesOf(from).children.clear();
    };
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"changed, then freed",
         [&] {
             std::unique_ptr<DataElement> tree = read();
             DataElement& entities = entitiesOf(*tree);
             entities.children[5]->name = "a name longer than a string's own buffer";
             entities.children[6]->setParam("position", std::string(100, 'x'));
             entities.children[7]->params.clear();
             entities.children[8]->children.push_back(new DataElement(*entities.children[9]));
             entities.createChild()->setParam("note", std::string(50, 'y'));
             std::unique_ptr<DataElement> removed(entities.children[10]);
             entities.removeChild(removed.get());
             std::string again;
             tree->serialize(again);
             EXPECT_NE(again, text);
         }},
        {"entities moved to another tree, the tree read freed first",
         [&] {
             std::unique_ptr<DataElement> tree = read();
             DataElement other;
             moveEntities(*tree, other);
             tree.reset();
             other.name = sourceEntities.name;
             EXPECT_EQ(treeShape(other), treeShape(sourceEntities));
         }},
        {"entities moved to another tree, that one freed first",
         [&] {
             std::unique_ptr<DataElement> tree = read();
             auto other = std::make_unique<DataElement>();
             moveEntities(*tree, *other);
             other.reset();
             EXPECT_TRUE(entitiesOf(*tree).children.empty());
         }},
        {"copied and assigned, the tree read freed first",
         [&] {
             std::unique_ptr<DataElement> tree = read();
             DataElement copy(*tree);
             DataElement assigned;
             assigned = *tree;
             DataElement part(*entitiesOf(*tree).children[3]);
             tree.reset();
             EXPECT_EQ(treeShape(copy), sourceShape);
             EXPECT_EQ(treeShape(assigned), sourceShape);
             EXPECT_EQ(treeShape(part), treeShape(*sourceEntities.children[3]));
         }},
        {"read only in part: the message outlives the tree",
         [&] {
             std::string problem;
             {
                 DataElement tree;
                 EXPECT_FALSE(tree.parse(std::string_view(text).substr(0, text.size() / 2), problem));
                 EXPECT_FALSE(tree.children.empty());
             }
             EXPECT_EQ(problem, "Corrupt Data! The data ends inside an element!\n");
         }},
        {"read on two threads at once, each freed on the other",
         [&] {
             std::unique_ptr<DataElement> trees[2];
             std::thread first([&] { trees[0] = read(); });
             std::thread second([&] { trees[1] = read(); });
             first.join();
             second.join();
             EXPECT_EQ(treeShape(*trees[0]), sourceShape);
             EXPECT_EQ(treeShape(*trees[1]), sourceShape);
             std::thread freeFirst([&] {
                 trees[1].reset();
                 privateHeapSettleFrees();
             });
             std::thread freeSecond([&] {
                 trees[0].reset();
                 privateHeapSettleFrees();
             });
             freeFirst.join();
             freeSecond.join();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = chunksInUse();
        c.run();
        privateHeapSettleFrees();
        EXPECT_EQ(chunksInUse(), before);
    }
}

} // namespace
