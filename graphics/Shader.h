// One linked GLSL program from a vertex, a fragment and an optional geometry file under
// "./assets/shaders/". Every program takes "position" at attribute 0 and "texCoord" at 1, and
// has the uniforms "transform", "time", "diffuse" (unit 0) and "alphaMask" (unit 1). The five
// built-in programs are made at program start and loaded by loadDefaultResources.
#pragma once
#include "core/MathTypes.h"
#include "data/Serializable.h"

#include <cstdint>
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
    // Answered from the table read when the program linked: -1 for a uniform it lacks.
    std::int32_t uniformLocation(const char* name) const;

    std::uint32_t program = 0;
    std::uint32_t vertexStage = 0;
    std::uint32_t geometryStage = 0;
    std::uint32_t fragmentStage = 0;
    std::int32_t transformLocation = -1;
    std::int32_t timeLocation = -1;
    std::int32_t diffuseLocation = -1;
    std::int32_t alphaMaskLocation = -1;
    std::string vtxShaderFilename;
    std::string geometryFilename;
    std::string fragShaderFilename;
    bool loaded = false;
    bool hasGeometry = false;

private:
    void releaseStages();
    void readUniformLocations();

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
