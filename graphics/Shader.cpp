/*
 * Builds GL programs from shader source files and sets their uniforms with few driver calls.
 * load() compiles and links the stages, then reads the uniform locations once; use() binds the
 * program and records it in gCurrentShader. The setters write to whichever program GL has in use,
 * so use() must come before them. The frequent ones compare with the last value sent, and the
 * setters by name void that memory for the uniform they touch. release() goes back to the unbuilt
 * state, from which load() can start again after a failure.
 */
#include "graphics/Shader.h"

#include "graphics/RenderState.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>

namespace {

// The source with `defines` after its first line (the #version line, which must stay first).
std::string withDefines(std::string source, const std::string& defines) {
    if (defines.empty())
        return source;
    // With a source of "v", a line feed and "body", the line feed is at 1 and the defines go in at
    // 2, right before "body". A source without a line feed gets them at its end. The defines must
    // bring their own closing line feed, or they would run into the next source line.
    const std::size_t lineEnd = source.find('\n');
    source.insert(lineEnd == std::string::npos ? source.size() : lineEnd + 1, defines);
    return source;
}

} // namespace

// These globals are constructed before any GL context exists, which works because the constructor
// only stores file names. They need load(), or a use() after being marked for it, before they can
// draw.
std::shared_ptr<Shader> basicShader =
    std::make_shared<Shader>("./assets/shaders/basicShader.vs", "./assets/shaders/basicShader.fs");
std::shared_ptr<Shader> debugShader =
    std::make_shared<Shader>("./assets/shaders/basicShader.vs", "./assets/shaders/debugShader.fs");
std::shared_ptr<Shader> editorShader =
    std::make_shared<Shader>("./assets/shaders/basicShader.vs", "./assets/shaders/editorShader.fs");
std::shared_ptr<Shader> debugCollisionShader =
    std::make_shared<Shader>("./assets/shaders/basicShader.vs", "./assets/shaders/debugCollisionShader.fs");
std::shared_ptr<Shader> gradientShader =
    std::make_shared<Shader>("./assets/shaders/basicShader.vs", "./assets/shaders/gradientShader.fs");

// The geometry file comes last so that it can be left out; an empty name means a program without
// that stage.
Shader::Shader(std::string vertexFile, std::string fragmentFile, std::string geometryFile)
    : vtxShaderFilename(std::move(vertexFile)),
      geometryFilename(std::move(geometryFile)),
      fragShaderFilename(std::move(fragmentFile)) {}

Shader::~Shader() {
    release();
}

void Shader::release() {
    // Cleared so that use() binds again after a rebuild instead of taking the old program for the
    // current one.
    if (gCurrentShader == this)
        gCurrentShader = nullptr;
    // The caches may outlive the context; GL names are only handed back while it exists.
    if (program != 0 && graphicsReady()) {
        // The stages go first, as detaching them needs the program's name.
        releaseStages();
        glDeleteProgram(program);
    }
    program = vertexStage = geometryStage = fragmentStage = 0;
    transformLocation = timeLocation = diffuseLocation = alphaMaskLocation = -1;
    colorLocation = angleLocation = resolutionXLocation = resolutionYLocation = -1;
    mUniforms.clear();
    mUntinted.reset();
    // A new program starts with its uniforms at their initial values, so a remembered value would
    // hold back the first set after a rebuild.
    forgetSentValues();
    loaded = false;
    hasGeometry = false;
}

void Shader::forgetSentValues() {
    mSentColor.known = mSentTime.known = mSentAngle.known = false;
    mSentResolutionX.known = mSentResolutionY.known = false;
}

// Keeps the memory of sent values true when a setter by name writes the same uniform. After
// setTime(2) and setFloat("time", 5), a second setTime(2) must be sent; without this it would look
// unchanged and the program would keep 5.
void Shader::forgetSentValueAt(std::int32_t location) const {
    // Uniforms the program lacks are also stored as -1, so an absent name would otherwise match
    // all of those.
    if (location == -1)
        return;
    if (location == colorLocation)
        mSentColor.known = false;
    if (location == timeLocation)
        mSentTime.known = false;
    if (location == angleLocation)
        mSentAngle.known = false;
    if (location == resolutionXLocation)
        mSentResolutionX.known = false;
    if (location == resolutionYLocation)
        mSentResolutionY.known = false;
}

// The comparison comes last, so it is made only for a value that could really be sent: the program
// exists and has the uniform.
void Shader::sendFloat(std::int32_t location, float value, Sent<1>& sent) const {
    if (program != 0 && location != -1 && !sent.unchanged({value}))
        glUniform1f(location, value);
}

// The table is built at the first call and shared by all shaders. A file name changed on a loaded
// shader has no effect until release() and a new load(), since load() returns early while loaded.
const PropertyTable& Shader::properties() {
    static const PropertyTable table = {
        propertyRow<&Shader::vtxShaderFilename>("vtxShaderFilename"),
        propertyRow<&Shader::geometryFilename>("geometryFilename"),
        propertyRow<&Shader::fragShaderFilename>("fragShaderFilename"),
    };
    return table;
}

// GL keeps a deleted shader alive while it is attached to a program, so each stage is detached
// before it is deleted. Stages that were never made are 0 and skipped.
void Shader::releaseStages() {
    const GLuint stages[] = {vertexStage, hasGeometry ? geometryStage : 0u, fragmentStage};
    for (GLuint stage : stages) {
        if (stage == 0)
            continue;
        glDetachShader(program, stage);
        glDeleteShader(stage);
    }
    vertexStage = geometryStage = fragmentStage = 0;
}

bool Shader::load() {
    if (!graphicsReady())
        return false;
    mLoadAtUse = false;
    if (loaded)
        return true;
    // A failed attempt before: start again with a new program object.
    release();
    // From here on a failure returns with the program and the stages made so far still in place;
    // loaded stays false, and the next release() hands them back.
    program = glCreateProgram();
    vertexStage = compileShaderStage(readTextFile(vtxShaderFilename), GL_VERTEX_SHADER);
    if (vertexStage == 0)
        return false;
    geometryStage = 0;
    if (!geometryFilename.empty())
        geometryStage = compileShaderStage(readTextFile(geometryFilename), GL_GEOMETRY_SHADER);
    // False when no geometry file is named; the program then links from two stages.
    hasGeometry = geometryStage != 0;
    const std::string fragmentSource = readTextFile(fragShaderFilename);
    fragmentStage = compileShaderStage(withDefines(fragmentSource, mFragmentDefines), GL_FRAGMENT_SHADER);
    if (fragmentStage == 0)
        return false;

    glAttachShader(program, vertexStage);
    if (hasGeometry)
        glAttachShader(program, geometryStage);
    glAttachShader(program, fragmentStage);
    // Attribute locations take effect only at the link, so they are bound before it. Vertex data
    // must supply positions at 0 and texture coordinates at 1.
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "texCoord");
    glLinkProgram(program);
    if (!checkShaderStatus(program, GL_LINK_STATUS, true, "Error: Program linking failed: "))
        return false;
    glValidateProgram(program);
    if (!checkShaderStatus(program, GL_VALIDATE_STATUS, true, "Error: Program is invalid: "))
        return false;

    readUniformLocations();
    transformLocation = uniformLocation("transform");
    timeLocation = uniformLocation("time");
    diffuseLocation = uniformLocation("diffuse");
    alphaMaskLocation = uniformLocation("alphaMask");
    colorLocation = uniformLocation("color");
    angleLocation = uniformLocation("angle");
    resolutionXLocation = uniformLocation("resolutionX");
    resolutionYLocation = uniformLocation("resolutionY");
    // The samplers' units never change: given once, in the program, which is left as it was.
    glUseProgram(program);
    glUniform1i(diffuseLocation, 0);
    glUniform1i(alphaMaskLocation, 1);
    // Puts back the program recorded as current, or none, so that gCurrentShader still tells the
    // truth to the next use().
    glUseProgram(gCurrentShader ? gCurrentShader->program : 0);
    // Empties GL's error queue, so an error raised while building is not mistaken for that of a
    // later call.
    while (glGetError() != GL_NO_ERROR) {
    }
    loaded = true;
    // Multiplying by white changes no pixel, but llvmpipe then fills each one through floats:
    // about an eighth of a small sprite's whole cost.
    if (mFragmentDefines.empty() && fragmentSource.find("#ifdef UNTINTED") != std::string::npos) {
        // The twin is built from the same files with UNTINTED defined. Its own defines are not
        // empty, so its load() skips this block and the nesting ends at one level.
        mUntinted = std::make_unique<Shader>(vtxShaderFilename, fragShaderFilename, geometryFilename);
        mUntinted->mFragmentDefines = "#define UNTINTED\n";
        // A twin that fails is dropped, and this shader still counts as loaded.
        if (!mUntinted->load())
            mUntinted.reset();
    }
    return true;
}

void Shader::use() {
    // The flag is cleared before the load, so a build that fails is tried at one use and not at
    // every draw. The load must precede the test below: a rebuild clears gCurrentShader through
    // release(), which makes the new program get bound.
    if (mLoadAtUse) {
        mLoadAtUse = false;
        load();
    }
    if (gCurrentShader == this)
        return;
    gCurrentShader = this;
    glUseProgram(program);
}

// Asking the driver by name at every set cost more than the draw itself, and most asks were for
// uniforms the program does not have; the program's uniforms are read once when it links.
void Shader::readUniformLocations() {
    mUniforms.clear();
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        GLchar name[256] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
        const GLint location = glGetUniformLocation(program, name);
        // Members of a uniform block are active but have no location of their own.
        if (location == -1)
            continue;
        std::string text(name, static_cast<std::size_t>(length));
        mUniforms.emplace_back(text, location);
        // GL reports an array under its first element, such as "weights[0]". The bare name
        // "weights" is stored too, with the same location, so that either spelling is found.
        const std::size_t bracket = text.find('[');
        if (bracket != std::string::npos)
            mUniforms.emplace_back(text.substr(0, bracket), location);
    }
}

// A name missing from the list costs no driver call unless it has a bracket. Of an array
// "weights", the bare name and "weights[0]" come from the list, while "weights[2]" is asked of the
// driver.
std::int32_t Shader::uniformLocation(const char* name) const {
    if (program == 0)
        return -1;
    for (const auto& [uniform, location] : mUniforms)
        if (uniform == name)
            return location;
    // An element of an array uniform other than the first.
    return std::strchr(name, '[') ? glGetUniformLocation(program, name) : -1;
}

void Shader::setOutlineSize(float width, float height) {
    setFloat("olSizeWidth", width);
    setFloat("olSizeHeight", height);
}

// Every sprite sets these at every draw, mostly to the value already there: by the locations
// read at link, and sent only when the value changes (a call the driver takes is dearer than
// the comparison even when it too finds nothing changed).
void Shader::setResolution(float x, float y) {
    sendFloat(resolutionXLocation, x, mSentResolutionX);
    sendFloat(resolutionYLocation, y, mSentResolutionY);
}

void Shader::setColor(const Vector4& value) const {
    // The four components are compared together: a change in one sends them all.
    if (program != 0 && colorLocation != -1 && !mSentColor.unchanged({value.x, value.y, value.z, value.w}))
        glUniform4f(colorLocation, value.x, value.y, value.z, value.w);
}

void Shader::setAngle(float value) const {
    sendFloat(angleLocation, value, mSentAngle);
}

void Shader::setTime(float time) const {
    sendFloat(timeLocation, time, mSentTime);
}

// Sent at every call, without a comparison; a name the program lacks is ignored.
void Shader::setFloat(const char* name, float value) const {
    const GLint location = uniformLocation(name);
    forgetSentValueAt(location);
    if (location != -1)
        glUniform1f(location, value);
}

void Shader::setVector2(const char* name, Vector2 value) const {
    const GLint location = uniformLocation(name);
    forgetSentValueAt(location);
    if (location != -1)
        glUniform2f(location, value.x, value.y);
}

void Shader::setVector4(const char* name, const Vector4& value) const {
    const GLint location = uniformLocation(name);
    forgetSentValueAt(location);
    if (location != -1)
        glUniform4f(location, value.x, value.y, value.z, value.w);
}

void Shader::setMatrix(const Matrix3& matrix) const {
    // Sent at every call. GL_FALSE means the nine floats are already in column order, and GL
    // ignores the call when the location is -1.
    glUniformMatrix3fv(transformLocation, 1, GL_FALSE, matrix.m);
}

// A file that cannot be opened gives an empty string. Every line read gets a line feed, so "a"
// without one becomes "a" with one, and "a" with one ends up with two.
std::string readTextFile(const std::string& path) {
    std::ifstream file(path);
    std::string text;
    std::string line;
    // The last pass reads the empty line after a final line feed, as stored shaders expect.
    while (file.good()) {
        std::getline(file, line);
        text += line;
        text += '\n';
    }
    return text;
}

// Returns 0 only when GL cannot make the stage object. Source that does not compile is reported
// and its stage still returned; the link then fails, and load() stops there.
std::uint32_t compileShaderStage(const std::string& source, std::uint32_t stageType) {
    const GLuint stage = glCreateShader(stageType);
    if (stage == 0) {
        std::fprintf(stderr, "Error: Shader creation failed!\n");
        return 0;
    }
    const GLchar* text = source.c_str();
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(stage, 1, &text, &length);
    glCompileShader(stage);
    checkShaderStatus(stage, GL_COMPILE_STATUS, false, "Error: Shader compilation failed: ");
    return stage;
}

// Programs and shader stages have separate query calls, so isProgram must match the kind of name
// given. On failure the message and up to 1023 characters of GL's log are printed.
bool checkShaderStatus(std::uint32_t name, std::uint32_t status, bool isProgram, const char* message) {
    GLint result = 0;
    if (isProgram)
        glGetProgramiv(name, status, &result);
    else
        glGetShaderiv(name, status, &result);
    if (result != 0)
        return true;
    GLchar log[1024] = {};
    if (isProgram)
        glGetProgramInfoLog(name, sizeof(log), nullptr, log);
    else
        glGetShaderInfoLog(name, sizeof(log), nullptr, log);
    std::printf("%s\n%s\n", message, log);
    return false;
}
