// Each shipped level in the real window (run it under Xvfb), with sound on SDL's dummy driver:
// BM_LevelLoad builds the level scene as the loading screen does (read, create, load) and deletes
// it; "first_ms" is the first build in the process, which decodes the level's sounds.
// BM_LevelFrame is the cost of a frame, against BM_Bare, a bare program's frame in the same
// process: raw GL drawing N textured quads into a framebuffer, one full-screen pass to the window
// and the swap. "Time" is wall time, "CPU" the main thread's.
//     SDL_AUDIODRIVER=dummy bench_level_scenes [--shots=DIR] [--draws] [--frames=N] [benchmark flags]
// --shots writes each level's 240th frame as DIR/LEVEL.png, to compare pictures before and after a
// change to the drawing. --draws lists what each level's 240th frame draws, back to front, with
// the pixels each draw wrote and its time (with LP_NUM_THREADS=0, the rasterising included).
// --frames=N measures N frames of each frame benchmark, so callgrind runs compare alike:
//     LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect='*timedLevelFrame*'
//         --toggle-collect='*timedBareFrame*' bench_level_scenes --frames=10
//         --benchmark_filter='BM_LevelFrame/013/|BM_Bare/50/'
// then `callgrind_annotate --inclusive=yes` gives both functions' instructions.
#include "BenchGame.h"
#include "core/Engine.h"
#include "core/Window.h"
#include "audio/AudioSystem.h"
#include "data/DataElement.h"
#include "data/GlobalData.h"
#include "data/ObjectReader.h"
#include "graphics/Mesh.h"
#include "graphics/RenderState.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "platform/NativeWindow.h"
#include "scene/Entity.h"
#include "scene/Scene.h"
#include "gameplay/SunMoon.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

Engine* gBenchEngine = nullptr;

Scene* buildLevel(const std::string& name) {
    DataElement document;
    if (!document.loadFile("assets/data/levels/" + name + ".arc", true) || document.children.empty())
        return nullptr;
    Scene* scene = dynamic_cast<Scene*>(createSceneFromNode(*document.children.front()));
    if (!scene)
        return nullptr;
    scene->mName = name;
    scene->load();
    return scene;
}

std::size_t drawnSprites(const Scene& scene) {
    return static_cast<std::size_t>(std::count_if(scene.mEntities.begin(), scene.mEntities.end(),
                                                  [](const Entity* e) { return e->graphic != nullptr; }));
}

void engineFrames(Scene* scene, int count) {
    gBenchEngine->mNextScene = scene;
    for (int i = 0; i < count; ++i)
        gBenchEngine->runFrame();
}

bool saveShownFrame(const std::string& path) {
    std::vector<unsigned char> pixels(1280 * 720 * 4);
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Mesa's software swap copies the back buffer out and keeps it: the frame just shown.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;  // the window shows no alpha
    std::vector<unsigned char> flipped(pixels.size());
    for (int row = 0; row < 720; ++row)
        std::memcpy(&flipped[static_cast<std::size_t>(row) * 1280 * 4],
                    &pixels[static_cast<std::size_t>(719 - row) * 1280 * 4], 1280 * 4);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(flipped.data(), 1280, 720, 32, 1280 * 4, SDL_PIXELFORMAT_RGBA32);
    const bool saved = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

std::map<std::string, double> gFirstLoad;  // milliseconds, by level

double buildAndDelete(const std::string& name) {
    const auto start = std::chrono::steady_clock::now();
    Scene* scene = buildLevel(name);
    const double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    delete scene;
    return scene ? milliseconds : -1.0;
}

void BM_LevelLoad(benchmark::State& state, const std::string& name) {
    if (gFirstLoad.find(name) == gFirstLoad.end())
        gFirstLoad[name] = buildAndDelete(name);
    if (gFirstLoad[name] < 0) {
        state.SkipWithError("the level did not load");
        return;
    }
    for (auto _ : state)
        buildAndDelete(name);
    state.counters["first_ms"] = gFirstLoad[name];
}

// The measured frames, apart for callgrind's --toggle-collect (with LP_NUM_THREADS=0 the
// rasterising is done in glFinish, on this thread).
[[gnu::noinline]] void timedLevelFrame() {
    gBenchEngine->runFrame();
    glFinish();
}

// One shipped level, entered and settled; then frames as the engine's loop runs them.
void BM_LevelFrame(benchmark::State& state, const std::string& name) {
    Scene* scene = buildLevel(name);
    if (!scene) {
        state.SkipWithError("the level did not load");
        return;
    }
    engineFrames(scene, 30);
    for (auto _ : state)
        timedLevelFrame();
    state.counters["sprites"] = static_cast<double>(drawnSprites(*scene));
    gBenchEngine->mNextScene = nullptr;
    gBenchEngine->runFrame();
    delete scene;
}

// The bare program: one program, one quad, N draws with a transform each into a framebuffer,
// then one full-screen pass to the window and the swap.
struct Bare {
    GLuint program = 0, vertexArray = 0, buffer = 0, framebuffer = 0, colour = 0, texture = 0;
    GLint transform = -1;

    bool make() {
        const char* vs = "#version 130\nin vec2 position; uniform mat3 transform; out vec2 uv;\n"
                         "void main(){ uv = position * 0.5 + 0.5; vec3 p = transform * vec3(position, 1.0);"
                         " gl_Position = vec4(p.xy, 0.0, 1.0); }\n";
        const char* fs = "#version 130\nin vec2 uv; uniform sampler2D diffuse; out vec4 colour;\n"
                         "void main(){ colour = texture(diffuse, uv); }\n";
        program = glCreateProgram();
        for (auto [source, kind] : {std::pair{vs, GL_VERTEX_SHADER}, std::pair{fs, GL_FRAGMENT_SHADER}}) {
            const GLuint stage = glCreateShader(kind);
            glShaderSource(stage, 1, &source, nullptr);
            glCompileShader(stage);
            glAttachShader(program, stage);
            glDeleteShader(stage);
        }
        glBindAttribLocation(program, 0, "position");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        transform = glGetUniformLocation(program, "transform");
        const float quad[] = {-1, -1, 1, -1, 1, 1, -1, 1};
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);
        const unsigned char white[16] = {255, 255, 255, 255, 200, 200, 200, 255, 200, 200, 200, 255, 255, 255, 255, 255};
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1280, 720, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return linked && complete;
    }

    void frame(int quads) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program);
        glBindVertexArray(vertexArray);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Cells of 64 pixels across the screen, as a level's board lies.
        for (int i = 0; i < quads; ++i) {
            const float x = -0.95f + 0.1f * static_cast<float>(i % 20), y = 0.9f - 0.18f * static_cast<float>((i / 20) % 10);
            const float m[9] = {0.05f, 0, 0, 0, 0.089f, 0, x, y, 1};
            glUniformMatrix3fv(transform, 1, GL_FALSE, m);
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, colour);
        const float whole[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        glUniformMatrix3fv(transform, 1, GL_FALSE, whole);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        glBindVertexArray(0);
        glUseProgram(0);
        platform::swapBuffers();
    }

    void release() {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &colour);
        glDeleteTextures(1, &texture);
        glDeleteBuffers(1, &buffer);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteProgram(program);
    }
};

[[gnu::noinline]] void timedBareFrame(Bare& bare, int quads) {
    bare.frame(quads);
    glFinish();
}

void BM_Bare(benchmark::State& state) {
    Bare bare;
    if (!bare.make()) {
        state.SkipWithError("the bare program's GL objects were not made");
        return;
    }
    const int quads = static_cast<int>(state.range(0));
    for (int i = 0; i < 3; ++i)
        bare.frame(quads);
    for (auto _ : state)
        timedBareFrame(bare, quads);
    bare.release();
    resetRenderState();
}

// What one frame of a level draws: each entity's graphic (the sky's parts one by one), with the
// pixels it wrote and its time with the queue drained before and after, back to front.
std::string graphicName(const Graphic* graphic) {
    const auto* sprite = dynamic_cast<const Sprite*>(graphic);
    if (!sprite || !sprite->texture)
        return "-";
    const std::string file = sprite->texture->getFilename();
    return file.substr(file.find_last_of('/') + 1);
}

double threadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Run with LP_NUM_THREADS=0, so the rasterising is this thread's time.
void listDraws(const std::string& name) {
    Scene* scene = buildLevel(name);
    if (!scene)
        return;
    engineFrames(scene, 240);
    struct Draw {
        std::string what;
        GLuint pixels = 0;
        double microseconds = 0.0;
    };
    std::vector<Draw> draws;
    GLuint query = 0;
    glGenQueries(1, &query);
    auto measure = [&](std::size_t index, const std::string& what, auto&& draw) {
        if (draws.size() <= index)
            draws.push_back(Draw{what});
        glFinish();
        const double start = threadMicroseconds();
        glBeginQuery(GL_SAMPLES_PASSED, query);
        draw();
        glEndQuery(GL_SAMPLES_PASSED);
        glFinish();
        draws[index].microseconds += threadMicroseconds() - start;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &draws[index].pixels);
    };
    const int rounds = 20;
    for (int round = 0; round < rounds; ++round) {
        std::size_t index = 0;
        measure(index++, "clear", [] {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        });
        for (auto bucket = scene->mLayerIndex.rbegin(); bucket != scene->mLayerIndex.rend(); ++bucket) {
            if (bucket->first > scene->maxLayer)
                continue;
            for (Entity* entity : bucket->second) {
                if (!entity->isVisible)
                    continue;
                const std::string where = std::to_string(bucket->first) + " " + entity->className() + " ";
                measure(index++, where + graphicName(entity->graphic), [&] { entity->draw(); });
            }
        }
        measure(index++, "post-processing", [] { gBenchEngine->renderPostProcessing(); });
        measure(index++, "swap", [] { platform::swapBuffers(); });
    }
    glDeleteQueries(1, &query);
    double total = 0.0;
    GLuint pixels = 0;
    for (const Draw& draw : draws) {
        std::printf("%s %-50s %8u px %7.1f us\n", name.c_str(), draw.what.c_str(), draw.pixels, draw.microseconds / rounds);
        total += draw.microseconds / rounds;
        pixels += draw.pixels;
    }
    std::printf("%s total %u px (%.2f screens) %.1f us of this thread in %zu draws\n", name.c_str(), pixels, pixels / (1280.0 * 720.0),
                total, draws.size());
    gBenchEngine->mNextScene = nullptr;
    gBenchEngine->runFrame();
    delete scene;
}

std::vector<std::string> shippedLevels() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("assets/data/levels"))
        if (entry.path().extension() == ".arc")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

int main(int argc, char** argv) {
    std::string shots;
    bool draws = false;
    int frames = 0;  // a fixed count of measured frames (for callgrind), else the library's choice
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--shots=", 8) == 0)
            shots = argv[i] + 8;
        else if (std::strcmp(argv[i], "--draws") == 0)
            draws = true;
        else if (std::strncmp(argv[i], "--frames=", 9) == 0)
            frames = std::atoi(argv[i] + 9);
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 1;
    Engine engine;
    gBenchEngine = &engine;
    Window window;
    if (!bench::openGame(engine, window, "assets/data/levels", std::getenv("FERNWICK_POST_OFF") == nullptr))
        return 1;
    createAudioSystem();
    loadGlobalData("assets/data/GlobalData.arc");
    benchmark::AddCustomContext("renderer", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    benchmark::AddCustomContext("post-processing", engine.mPostProcessing ? "on" : "off");

    const std::vector<std::string> levels = shippedLevels();
    if (!shots.empty()) {
        std::filesystem::create_directories(shots);
        for (const std::string& name : levels) {
            Scene* scene = buildLevel(name);
            if (!scene)
                continue;
            engineFrames(scene, 240);  // past the level-start fade
            const std::string path = shots + "/" + name + ".png";
            std::printf("%s %s\n", path.c_str(), saveShownFrame(path) ? "written" : "NOT written");
            engine.mNextScene = nullptr;
            engine.runFrame();
            delete scene;
        }
    }
    if (draws)
        for (const std::string& name : levels)
            listDraws(name);
    for (const std::string& name : levels)
        benchmark::RegisterBenchmark(("BM_LevelLoad/" + name).c_str(), BM_LevelLoad, name)->Unit(benchmark::kMillisecond)->UseRealTime();
    std::vector<benchmark::internal::Benchmark*> frameBenchmarks;
    for (const std::string& name : levels)
        frameBenchmarks.push_back(benchmark::RegisterBenchmark(("BM_LevelFrame/" + name).c_str(), BM_LevelFrame, name));
    frameBenchmarks.push_back(benchmark::RegisterBenchmark("BM_Bare", BM_Bare)->Arg(50)->Arg(150)->Arg(300));
    for (benchmark::internal::Benchmark* frame : frameBenchmarks) {
        frame->Unit(benchmark::kMillisecond)->UseRealTime();
        if (frames > 0)
            frame->Iterations(frames);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bench::closeGame(engine, window);
    closeAudioSystem();
    return 0;
}
