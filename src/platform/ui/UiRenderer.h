// The UI drawer: after the 3D view (order 100), lays out every canvas for the window's drawable
// size, builds the frame's UI triangles and draws them with OpenGL over what is there. Windowed runs
// only; it draws nothing while no GL context is current. Textures of sprites and the font atlas are
// made on first use.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/core/Service.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiMesh.h"

namespace engine {

class UiRenderer : public Service {
public:
    UiRenderer();
    ~UiRenderer() override;
    int order() const override { return 100; }
    Subsystem subsystem() const override { return Subsystem::Ui; }
    void Render() override;

    // Draws the UI into the current GL context for a drawable of this size (pixels).
    void Draw(int width, int height);
    const UiMesh& mesh() const { return mesh_; }
    // Shader and buffers are made with the first draw; tests that drop the context call this first.
    void ReleaseGl();

private:
    bool EnsureGl();
    unsigned TextureFor(const UiBatch& b);

    UiMesh mesh_;
    std::unique_ptr<Font> font_;
    bool fontTried_ = false;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    int uScreen_ = -1, uTex_ = -1, uAlphaOnly_ = -1;
    bool glFailed_ = false;
    unsigned fontTexture_ = 0;
    std::unordered_map<uint64_t, unsigned> spriteTextures_;  // by Sprite::id
};

}  // namespace engine
