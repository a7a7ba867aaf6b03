// One linked GLSL program from a vertex, a fragment and an optional geometry file under
// "./assets/shaders/". Every program takes "position" at attribute 0 and "texCoord" at 1, and
// has the uniforms "transform", "time", "diffuse" (unit 0) and "alphaMask" (unit 1). The five
// built-in programs are made at program start and loaded by loadDefaultResources.
// A fragment source with an "#ifdef UNTINTED" block is built a second time with UNTINTED
// defined: untinted() is that program, for sprites whose colour is white.
// The uniforms every sprite sets (time, color, angle, resolutionX/Y) are sent only when their
// value changes: set them through this class, never by raw GL.
#pragma once
#include "core/MathTypes.h"
#include "data/Serializable.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Shader : public Serializable {
public:
    static constexpr const char* kClassName = "Shader";

    Shader() = default;
    // An empty geometry name means no geometry stage.
    Shader(std::string vertexFile, std::string fragmentFile, std::string geometryFile = "");
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    ~Shader() override;

    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override { return new Shader(); }
    void postLoad() override { load(); }
    const char* className() const override { return kClassName; }

    // Builds the program once; false (and a later call tries again) on any failure.
    bool load();
    // Not built yet: the next use() builds it (once, failed or not) unless a load comes first.
    void loadAtFirstUse() { mLoadAtUse = !loaded; }
    // Hands the program back (while the context exists); a later load builds it anew.
    void release();
    // Puts the program in use unless it is already, then gives the samplers their units.
    void use();
    // For the program in use: the uniform pairs, each only when the program has it.
    void setOutlineSize(float width, float height);
    void setResolution(float x, float y);

    // Uniform setters that skip a uniform the program lacks (the program must be in use).
    void setFloat(const char* name, float value) const;
    void setVector2(const char* name, Vector2 value) const;
    void setVector4(const char* name, const Vector4& value) const;
    void setMatrix(const Matrix3& matrix) const;
    void setTime(float time) const;
    // "color" and "angle", every sprite's, by the locations read at link.
    void setColor(const Vector4& value) const;
    void setAngle(float value) const;
    // Answered from the table read when the program linked: -1 for a uniform it lacks.
    std::int32_t uniformLocation(const char* name) const;
    // The program built with UNTINTED defined, loaded with this one; null when the source has
    // no such block or it did not build.
    Shader* untinted() const { return mUntinted.get(); }

    std::uint32_t program = 0;
    std::uint32_t vertexStage = 0;
    std::uint32_t geometryStage = 0;
    std::uint32_t fragmentStage = 0;
    std::int32_t transformLocation = -1;
    std::int32_t timeLocation = -1;
    std::int32_t diffuseLocation = -1;
    std::int32_t alphaMaskLocation = -1;
    std::int32_t colorLocation = -1;
    std::int32_t angleLocation = -1;
    std::int32_t resolutionXLocation = -1;
    std::int32_t resolutionYLocation = -1;
    std::string vtxShaderFilename;
    std::string geometryFilename;
    std::string fragShaderFilename;
    bool loaded = false;
    bool hasGeometry = false;

private:
    void releaseStages();
    void readUniformLocations();
    void forgetSentValues();
    // A name-based set of a uniform whose value is remembered: the memory no longer holds.
    void forgetSentValueAt(std::int32_t location) const;

    // Lines put after the fragment source's #version line.
    std::string mFragmentDefines;
    bool mLoadAtUse = false;
    std::unique_ptr<Shader> mUntinted;
    // What was sent last of a per-sprite uniform, bit for bit (-0 and NaN are values too).
    template <std::size_t N>
    struct Sent {
        std::array<float, N> value{};
        bool known = false;
        // True when sending `next` would change nothing; otherwise it is recorded as sent.
        bool unchanged(const std::array<float, N>& next) {
            if (known && std::memcmp(value.data(), next.data(), sizeof(value)) == 0)
                return true;
            value = next;
            known = true;
            return false;
        }
    };
    mutable Sent<4> mSentColor;
    mutable Sent<1> mSentTime, mSentAngle, mSentResolutionX, mSentResolutionY;
    void sendFloat(std::int32_t location, float value, Sent<1>& sent) const;

    // Every active uniform of the linked program (array uniforms also under their bare name).
    std::vector<std::pair<std::string, std::int32_t>> mUniforms;
};

// The whole text file, each line followed by a line feed; empty when it cannot be opened.
std::string readTextFile(const std::string& path);
// Creates and compiles one stage; 0 only when the stage object cannot be created.
std::uint32_t compileShaderStage(const std::string& source, std::uint32_t stageType);
// Prints `message` and the info log when the status is false.
bool checkShaderStatus(std::uint32_t name, std::uint32_t status, bool isProgram, const char* message);

extern std::shared_ptr<Shader> basicShader;
extern std::shared_ptr<Shader> debugShader;
extern std::shared_ptr<Shader> editorShader;
extern std::shared_ptr<Shader> debugCollisionShader;
extern std::shared_ptr<Shader> gradientShader;
