// The bare program the drawing benchmarks measure the engine against: raw GL as a plain program
// would draw textured quads. One program, one quad buffer, one texture; each quad is a transform
// uniform and a draw into a framebuffer; then one full-screen pass to the window and the swap.
// Blending is on as the engine's window sets it. Header-only: each benchmark is one file.
#pragma once
#include "graphics/SurfaceUpload.h"
#include "platform/NativeWindow.h"

#include <GL/glew.h>
#include <SDL_image.h>

#include <utility>

namespace bench {

class BareQuads {
public:
    // A 2 x 2 texture, or the picture at `texturePath` uploaded as the engine uploads one (RGBA,
    // linear, mirrored repeat); false when a GL object or the picture could not be made.
    bool make(const char* texturePath = nullptr) {
        const char* vs = "#version 130\nin vec2 position; uniform mat3 transform; out vec2 uv;\n"
                         "void main(){ uv = position * 0.5 + 0.5; vec3 p = transform * vec3(position, 1.0);"
                         " gl_Position = vec4(p.xy, 0.0, 1.0); }\n";
        const char* fs = "#version 130\nin vec2 uv; uniform sampler2D diffuse; out vec4 colour;\n"
                         "void main(){ colour = texture(diffuse, uv); }\n";
        mProgram = glCreateProgram();
        for (auto [source, kind] : {std::pair{vs, GL_VERTEX_SHADER}, std::pair{fs, GL_FRAGMENT_SHADER}}) {
            const GLuint stage = glCreateShader(kind);
            glShaderSource(stage, 1, &source, nullptr);
            glCompileShader(stage);
            glAttachShader(mProgram, stage);
            glDeleteShader(stage);
        }
        glBindAttribLocation(mProgram, 0, "position");
        glLinkProgram(mProgram);
        GLint linked = 0;
        glGetProgramiv(mProgram, GL_LINK_STATUS, &linked);
        mTransform = glGetUniformLocation(mProgram, "transform");
        const float quad[] = {-1, -1, 1, -1, 1, 1, -1, 1};
        glGenVertexArrays(1, &mVertexArray);
        glBindVertexArray(mVertexArray);
        glGenBuffers(1, &mBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);
        const bool textured = texturePath ? loadTexture(texturePath) : makeTexture();
        glGenTextures(1, &mColour);
        glBindTexture(GL_TEXTURE_2D, mColour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1280, 720, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glGenFramebuffers(1, &mFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColour, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return linked && textured && complete;
    }

    // Into the framebuffer, cleared, with the program, the quad and the texture bound.
    void begin() const {
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glViewport(0, 0, 1280, 720);
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(mProgram);
        glBindVertexArray(mVertexArray);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, mTexture);
    }

    // One quad centred at (x, y) with half-sizes (w, h), all in -1..1 units.
    void quad(float x, float y, float w, float h) const {
        const float m[9] = {w, 0, 0, 0, h, 0, x, y, 1};
        glUniformMatrix3fv(mTransform, 1, GL_FALSE, m);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }

    // The framebuffer through one unblended full-screen pass to the window, and the swap; blending
    // is left on, as the engine expects it.
    void present() const {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, mColour);
        quad(0.0f, 0.0f, 1.0f, 1.0f);
        glEnable(GL_BLEND);
        glBindVertexArray(0);
        glUseProgram(0);
        platform::swapBuffers();
    }

    void release() {
        glDeleteFramebuffers(1, &mFramebuffer);
        glDeleteTextures(1, &mColour);
        glDeleteTextures(1, &mTexture);
        glDeleteBuffers(1, &mBuffer);
        glDeleteVertexArrays(1, &mVertexArray);
        glDeleteProgram(mProgram);
        mFramebuffer = mColour = mTexture = mBuffer = mVertexArray = mProgram = 0;
    }

private:
    bool makeTexture() {
        const unsigned char pixels[16] = {255, 255, 255, 255, 200, 200, 200, 255, 200, 200, 200, 255, 255, 255, 255, 255};
        glGenTextures(1, &mTexture);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        return true;
    }

    // Uploaded as the engine uploads a picture: an upload is not what is measured.
    bool loadTexture(const char* path) {
        SDL_Surface* loaded = IMG_Load(path);
        mTexture = loaded ? uploadSurfaceAsTexture(loaded, GL_MIRRORED_REPEAT) : 0;
        SDL_FreeSurface(loaded);
        return mTexture != 0;
    }

    GLuint mProgram = 0, mVertexArray = 0, mBuffer = 0, mFramebuffer = 0, mColour = 0, mTexture = 0;
    GLint mTransform = -1;
};

} // namespace bench
