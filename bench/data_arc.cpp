// Reading and writing a generated level of 10,000 entities through DataElement and the object
// reader and writer. Reports MB/s of ".arc" text and entities/s, and the .arc reader against
// pugixml parsing the same tree written as XML, in the same run.
#include "core/Heap.h"
#include "core/MathTypes.h"
#include "data/DataElement.h"
#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "data/Scramble.h"
#include "data/Serializable.h"
#include "data/TypeRegistry.h"
#include "platform/FileSystem.h"
#include "platform/Heap.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEntities = 10000;

class BenchGraphic : public Serializable {
public:
    static constexpr const char* kClassName = "BenchGraphic";
    static const PropertyTable& properties() {
        static const PropertyTable table = {
            propertyRow<&BenchGraphic::color>("color"),
            propertyRow<&BenchGraphic::scale>("scale"),
            propertyRow<&BenchGraphic::origin>("origin"),
            propertyRow<&BenchGraphic::screenSpace>("screenSpace"),
            propertyRow<&BenchGraphic::tint>("tint"),
        };
        return table;
    }
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override { return new BenchGraphic(); }
    const char* className() const override { return kClassName; }

    Color color{255, 255, 255, 255};
    Vector2 scale{32.0f, 32.0f};
    Vector2 origin;
    bool screenSpace = false;
    Vector4 tint{1.0f, 1.0f, 1.0f, 1.0f};
};

class BenchEntity : public Serializable {
public:
    static constexpr const char* kClassName = "BenchEntity";
    BenchEntity() = default;
    BenchEntity(const BenchEntity&) = delete;
    BenchEntity& operator=(const BenchEntity&) = delete;
    ~BenchEntity() override { delete graphic; }
    static const PropertyTable& properties() {
        static const PropertyTable table = {
            propertyRow<&Serializable::id>("id"),
            propertyRow<&BenchEntity::position>("position"),
            propertyRow<&BenchEntity::gridPos>("gridPos"),
            propertyRow<&BenchEntity::isVisible>("isVisible"),
            propertyRow<&BenchEntity::isCollidable>("isCollidable"),
            propertyRow<&BenchEntity::isQuillrun>("isQuillrun"),
            objectRow<&BenchEntity::graphic>("graphic", PropertyKindGraphic),
            propertyRow<&BenchEntity::layer>("layer"),
            propertyRow<&BenchEntity::dynamicLayer>("dynamicLayer"),
            propertyRow<&BenchEntity::spare>("_SEPARATOR_"),
            propertyRow<&BenchEntity::levelToLoad>("levelToLoad"),
            propertyRow<&BenchEntity::volume>("volume"),
        };
        return table;
    }
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override { return new BenchEntity(); }
    const char* className() const override { return kClassName; }

    Vector2 position;
    Vector2 gridPos;
    bool isVisible = true;
    bool isCollidable = true;
    bool isQuillrun = false;
    BenchGraphic* graphic = nullptr;
    std::uint32_t layer = 10;
    bool dynamicLayer = true;
    std::int32_t spare = 0;
    std::string levelToLoad;
    float volume = 1.0f;
};

class BenchScene : public Serializable {
public:
    static constexpr const char* kClassName = "BenchScene";
    BenchScene() = default;
    BenchScene(const BenchScene&) = delete;
    BenchScene& operator=(const BenchScene&) = delete;
    ~BenchScene() override {
        for (BenchEntity* entity : entities)
            delete entity;
    }
    static const PropertyTable& properties() {
        static const PropertyTable table = {
            propertyRow<&BenchScene::cameraPos>("cameraPos"),
            propertyRow<&BenchScene::cameraZoom>("cameraZoom"),
            propertyRow<&BenchScene::maxLayer>("maxLayer"),
            entityListRow<&BenchScene::entities>("entityContainer"),
        };
        return table;
    }
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override { return new BenchScene(); }
    const char* className() const override { return kClassName; }
    void rememberSource(const DataElement& element) override { source = element; }

    Vector2 cameraPos;
    float cameraZoom = 1.0f;
    std::uint32_t maxLayer = 100;
    std::vector<BenchEntity*> entities;
    DataElement source;
};

const TypeRegistration<BenchGraphic> gGraphicType(TypeFamily::Graphic);
const TypeRegistration<BenchEntity> gEntityType(TypeFamily::Entity);
const TypeRegistration<BenchScene> gSceneType(TypeFamily::Scene);

std::unique_ptr<BenchScene> makeLevel() {
    auto scene = std::make_unique<BenchScene>();
    for (int i = 0; i < kEntities; ++i) {
        auto* entity = new BenchEntity;
        entity->gridPos = Vector2(i % 100, i / 100);
        entity->position = Vector2(entity->gridPos.x * 64.0f - 640.0f, entity->gridPos.y * 64.0f - 360.0f);
        entity->layer = static_cast<std::uint32_t>(10 + i % 7);
        entity->levelToLoad = i % 50 == 0 ? "002" : "";
        entity->graphic = new BenchGraphic;
        entity->graphic->origin = Vector2(0.5f, 0.5f);
        scene->entities.push_back(entity);
    }
    return scene;
}

DataElement& levelElement() {
    static DataElement* root = [] {
        auto* element = new DataElement;
        std::unique_ptr<BenchScene> scene = makeLevel();
        serializeObject(*element->createChild(), scene->getProperties(), *scene, "Scene");
        return element;
    }();
    return *root;
}

std::string levelPath() {
    return platform::environmentVariable("TMPDIR").empty() ? "/tmp/fernwick_bench_level.arc"
                                                           : platform::environmentVariable("TMPDIR") +
                                                                 "/fernwick_bench_level.arc";
}

// The tree as XML: an element per element, its parameters as attributes.
void appendXml(const DataElement& element, std::string& out) {
    const auto escaped = [&out](const std::string& text) {
        for (char c : text) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
            }
        }
    };
    out += '<';
    out += element.name;
    for (const auto& [key, value] : element.params) {
        out += ' ';
        out += key;
        out += "=\"";
        escaped(value);
        out += '"';
    }
    if (element.children.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    for (const DataElement* child : element.children)
        appendXml(*child, out);
    out += "</";
    out += element.name;
    out += '>';
}

// The measured work of one parse each, apart for instruction counts
// (valgrind --tool=callgrind --toggle-collect='*timedParse*').
[[gnu::noinline]] bool timedParseArc(std::string& bytes, DataElement& root) {
    // Descramble and parse, as loadFile does once the bytes are read.
    scrambleInPlace(bytes);
    return root.parse(bytes);
}

[[gnu::noinline]] bool timedParseXml(const std::string& xml, pugi::xml_document& document) {
    return static_cast<bool>(document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8));
}

// Freeing each tree, apart for instruction counts too (--toggle-collect='*timedFree*').
[[gnu::noinline]] void timedFreeArc(std::unique_ptr<DataElement>& root) {
    root.reset();
}

[[gnu::noinline]] void timedFreeXml(std::unique_ptr<pugi::xml_document>& document) {
    document.reset();
}

void BM_ParseArc(benchmark::State& state) {
    std::string file;
    levelElement().serialize(file);
    scrambleInPlace(file);
    for (auto _ : state) {
        state.PauseTiming();
        std::string bytes = file;
        auto root = std::make_unique<DataElement>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(timedParseArc(bytes, *root));
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_ParseArc)->Unit(benchmark::kMillisecond);

// The .arc reader and pugixml on the same tree, one parse and free of each in turn so that both
// see the same load of the machine. pugixml copies the text and parses it in place: the
// reference for a reader that builds an owning tree from a buffer. `arc/xml` compares reading
// and freeing a tree together, `parse_arc/xml` and the `_ms` counters each part alone.
void BM_ParseArcAgainstPugixml(benchmark::State& state) {
    std::string file;
    levelElement().serialize(file);
    scrambleInPlace(file);
    std::string xml;
    appendXml(*levelElement().children.front(), xml);
    using Clock = std::chrono::steady_clock;
    Clock::duration arcTime{}, xmlTime{}, arcFreeTime{}, xmlFreeTime{};
    std::size_t arenaBytes = 0, returnedChunks = 0;
    for (auto _ : state) {
        std::string bytes = file;
        auto root = std::make_unique<DataElement>();
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(timedParseArc(bytes, *root));
        Clock::time_point parsed = Clock::now();
        const platform::HeapArenaStats arena = platform::heapArenaStats(gPrivateHeap);
        arenaBytes = arena.chunksInUse * arena.chunkBytes;
        returnedChunks = arena.chunksReturned;
        timedFreeArc(root);
        arcFreeTime += Clock::now() - parsed;
        arcTime += parsed - start;

        auto document = std::make_unique<pugi::xml_document>();
        start = Clock::now();
        benchmark::DoNotOptimize(timedParseXml(xml, *document));
        parsed = Clock::now();
        timedFreeXml(document);
        xmlFreeTime += Clock::now() - parsed;
        xmlTime += parsed - start;
    }
    const auto seconds = [](Clock::duration time) { return std::chrono::duration<double>(time).count(); };
    const double arcSeconds = seconds(arcTime), xmlSeconds = seconds(xmlTime);
    const double arcFreeSeconds = seconds(arcFreeTime), xmlFreeSeconds = seconds(xmlFreeTime);
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["arc_MB/s"] = iterations * static_cast<double>(file.size()) / arcSeconds / 1e6;
    state.counters["xml_MB/s"] = iterations * static_cast<double>(xml.size()) / xmlSeconds / 1e6;
    state.counters["arc_ms"] = arcSeconds * 1e3 / iterations;
    state.counters["xml_ms"] = xmlSeconds * 1e3 / iterations;
    state.counters["arc_free_ms"] = arcFreeSeconds * 1e3 / iterations;
    state.counters["xml_free_ms"] = xmlFreeSeconds * 1e3 / iterations;
    // Time for the same tree, read and freed: how many times slower the .arc reader is.
    state.counters["arc/xml"] = (arcSeconds + arcFreeSeconds) / (xmlSeconds + xmlFreeSeconds);
    state.counters["parse_arc/xml"] = arcSeconds / xmlSeconds;
    // The tree's arena chunks, and those handed back to the system (their pages faulted in anew).
    state.counters["arena_MB"] = static_cast<double>(arenaBytes) / 1e6;
    state.counters["arena_returned"] = static_cast<double>(returnedChunks);
}
BENCHMARK(BM_ParseArcAgainstPugixml)->Unit(benchmark::kMillisecond);

// A level file from disk to a scene with its entities.
void BM_LoadLevel(benchmark::State& state) {
    levelElement().saveFile(levelPath(), false);
    std::string file;
    levelElement().serialize(file);
    for (auto _ : state) {
        DataElement root;
        root.loadFile(levelPath(), false);
        std::unique_ptr<Serializable> scene(createSceneFromNode(*root.children.front()));
        benchmark::DoNotOptimize(scene.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
    state.counters["entities/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kEntities, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond);

// A scene written to elements and saved as a level file.
void BM_SaveLevel(benchmark::State& state) {
    std::unique_ptr<BenchScene> scene = makeLevel();
    std::string file;
    levelElement().serialize(file);
    for (auto _ : state) {
        DataElement root;
        serializeObject(*root.createChild(), scene->getProperties(), *scene, "Scene");
        benchmark::DoNotOptimize(root.saveFile(levelPath(), false));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
    state.counters["entities/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kEntities, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaveLevel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The game gives every large block a mapping of its own (platform/posix/PosixHeap.cpp), so
    // a reference that copies a 5 MB text per load would fault its pages in anew each time.
    // pugixml is measured as it runs under the C allocator's own settings once it has loaded a
    // large text: large blocks from the heap, kept there for the next load.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
