/*
 * Draws the UI with OpenGL on top of the current framebuffer. Render takes the drawable size of
 * the current SDL window and calls Draw, which lays the UI out for that size, builds the mesh on
 * the CPU and issues one draw call per non-empty batch. GL objects are made on first use, and
 * ReleaseGl drops them so that a later Draw makes them again.
 */
#include "platform/ui/UiRenderer.h"

#include "platform/render/GlShaders.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GlShaders.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiLayout.h"

namespace engine {

namespace {

// GLSL 330 core; the body is also valid GLSL ES 300 with the version line swapped.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
// The font atlas has one channel, so its red value serves as coverage and scales the vertex alpha.
// Other textures multiply the vertex colour, which the white texture leaves unchanged.
const char* kFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaOnly;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    fragColor = uAlphaOnly == 1 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
)";

// Rows are tightly packed. With GL's default alignment of 4, a one-byte texture 5 wide would be
// read in steps of 8 bytes and come out skewed.
GLuint MakeTexture(int w, int h, GLenum format, const void* pixels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

}  // namespace

UiRenderer::UiRenderer() = default;

// GL calls need a current context; without one the handles are left alone.
UiRenderer::~UiRenderer() {
    if (SDL_GL_GetCurrentContext()) ReleaseGl();
}

// Zeroed handles make EnsureGl and TextureFor build everything anew, and clearing glFailed_ allows
// another try at the shader. Call it while the context is current.
void UiRenderer::ReleaseGl() {
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (white_) glDeleteTextures(1, &white_);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    for (auto& [id, t] : spriteTextures_) glDeleteTextures(1, &t);
    spriteTextures_.clear();
    program_ = vbo_ = vao_ = white_ = fontTexture_ = 0;
    glFailed_ = false;
}

// A non-zero program_ marks the set-up as done. A failed build is remembered, so the error is
// logged once and not every frame.
bool UiRenderer::EnsureGl() {
    if (program_) return true;
    if (glFailed_) return false;
    std::string log;
    program_ = gl::BuildProgram(kVertex, kFragment, &log);
    if (!program_) {
        Log::Error("UI shader does not build (" + log + "); the UI is not drawn");
        glFailed_ = true;
        return false;
    }
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    uTex_ = glGetUniformLocation(program_, "uTex");
    uAlphaOnly_ = glGetUniformLocation(program_, "uAlphaOnly");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array records the attribute layout and its buffer, so Draw only has to bind it.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, u));
    glEnableVertexAttribArray(2);
    // GL_TRUE maps the colour bytes 0..255 to 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), (void*)offsetof(UiVertex, r));
    glBindVertexArray(0);
    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, GL_RGBA, white);
    return true;
}

unsigned UiRenderer::TextureFor(const UiBatch& b) {
    if (b.kind == UiBatch::Glyphs) {
        // font_ is set here: Build makes glyph batches only when it is given a font.
        if (!fontTexture_) fontTexture_ = MakeTexture(Font::kAtlasWidth, Font::kAtlasHeight, GL_RED, font_->atlas().data());
        return fontTexture_;
    }
    if (b.kind == UiBatch::Picture && b.sprite) {
        // An unknown id inserts 0, which triggers the upload. Pixels are read only then, so a
        // later change under the same id does not show.
        unsigned& t = spriteTextures_[b.sprite->id];
        if (!t) t = MakeTexture(b.sprite->width, b.sprite->height, GL_RGBA, b.sprite->pixels.data());
        return t;
    }
    return white_;
}

void UiRenderer::Render() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    if (!w || !SDL_GL_GetCurrentContext()) return;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    Draw(dw, dh);
}

void UiRenderer::Draw(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Loading is tried once; if it gives no font, text is left out.
    if (!fontTried_) {
        fontTried_ = true;
        font_ = Font::Load(Font::DefaultPath());
    }
    UiLayout& layout = Engine::Current().GetService<UiLayout>();
    // The size has to be set before the layout, and the layout run before the mesh is built, or
    // the vertices would not match uScreen.
    layout.SetScreenSize(float(width), float(height));
    layout.Layout();
    mesh_.Build(layout, font_.get());
    if (mesh_.vertices().empty() || !EnsureGl()) return;

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5
    // = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(uScreen_, float(width), float(height));
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh_.vertices().size() * sizeof(UiVertex)), mesh_.vertices().data(),
                 GL_STREAM_DRAW);
    for (const UiBatch& b : mesh_.batches()) {
        // Begin opens a batch before Quad may clip everything away, so a batch can be empty.
        if (b.count == 0) continue;
        glBindTexture(GL_TEXTURE_2D, TextureFor(b));
        glUniform1i(uAlphaOnly_, b.kind == UiBatch::Glyphs ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
    }
    // Unbinds the UI's objects, then turns blending off and depth testing on for what is drawn
    // next.
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
