// Reading and writing a generated level of 10,000 entities through DataElement and the object
// reader and writer. Reports MB/s of ".arc" text and entities/s.
#include "core/MathTypes.h"
#include "data/DataElement.h"
#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "data/Scramble.h"
#include "data/Serializable.h"
#include "data/TypeRegistry.h"
#include "platform/FileSystem.h"

#include <benchmark/benchmark.h>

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

// Descramble and parse, as loadFile does once the bytes are read.
void BM_ParseArc(benchmark::State& state) {
    std::string file;
    levelElement().serialize(file);
    scrambleInPlace(file);
    for (auto _ : state) {
        state.PauseTiming();
        std::string bytes = file;
        auto root = std::make_unique<DataElement>();
        state.ResumeTiming();
        scrambleInPlace(bytes);
        benchmark::DoNotOptimize(root->parse(bytes));
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_ParseArc)->Unit(benchmark::kMillisecond);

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

BENCHMARK_MAIN();
