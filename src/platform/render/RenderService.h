// The GL renderer: a global service installed by windowed runs only (headless runs have none, the
// components keep their state all the same). Render(), in frame step 8, draws the loaded scenes
// through each enabled camera: a shadow map for the main directional light (not at the lowest
// quality level), opaque meshes instanced by mesh and material, batch by batch from near to far,
// the sky gradient when the scene has one (behind them, in the pixels they left), then transparent meshes,
// trails, lines and particles back to front.
// Afterwards it leaves GL as the UI services expect it: framebuffer 0, full viewport, no depth test,
// no culling, no blending, no program bound.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Service.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class Renderer;
class RenderSettings;
class Scene;
class Texture2D;

class RenderService : public Service {
public:
    RenderService();
    ~RenderService() override;
    int order() const override { return 0; }  // before the UI, which draws over the 3D view
    Subsystem subsystem() const override { return Subsystem::Render; }

    void Render() override;
    void EndOfFrame() override;

    // Opaque batches go near to far (by their nearest renderer's box) and the sky after them, so pixels
    // behind nearer surfaces are not shaded, the largest cost under software GL. The image is the
    // same either way; false keeps the order by material (for comparison).
    bool nearFirst = true;
    // Renderers wholly outside the sun's shadow box draw with a program that skips the shadow map
    // (every pixel of theirs would find itself lit): the same image, a texture lookup fewer per
    // pixel. False samples the map on every shadow receiver (for comparison).
    bool skipShadowOutsideBox = true;
    // Software GL bins what it is given and rasterises it only at a flush, on its own threads: a flush
    // after every so many triangles of a view (and after each view) lets them rasterise one part
    // of the frame while the next is being handed over, instead of all of it at the buffer swap.
    // 0 leaves flushing to GL (at the swap), as a GPU wants: on a phone's tiled GPU a flush in the
    // middle of a frame can write its tiles out and read them back. The windowed run sets 8000 when
    // the renderer is a software one.
    static constexpr int kSoftwareFlushTriangles = 8000;
    int flushTriangles = 0;       // triangles, >= 0
    int shadowMapSize = 1024;     // texels per side, 256..8192; software GL pays for every texel
    float shadowDistance = 40.f;  // metres from the camera that shadows cover, > 0

    // Reads what has been drawn this frame (call before the swap) and writes it as PNG.
    bool SaveScreenshot(const std::string& path, std::string* error);
    // Writes the screenshot at the end of the current frame, after the UI has drawn.
    void RequestScreenshot(const std::string& path) { pendingScreenshot_ = path; }
    // The framebuffer's pixels, RGBA rows from the top.
    bool ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height);

    struct FrameStats {
        int drawCalls = 0;        // every glDraw* call of the frame, shadow pass included
        int shadowDrawCalls = 0;
        int visibleRenderers = 0; // renderers that passed culling for some camera
        long long triangles = 0;
        int skinnedDrawCalls = 0; // of drawCalls: instanced draws of skinned meshes (both passes)
        int oneJointDrawCalls = 0; // of skinnedDrawCalls: meshes with every vertex on one joint
        int shadowedDrawCalls = 0; // of drawCalls: surface draws that sample the shadow map
        int untexturedDrawCalls = 0; // of drawCalls: surface draws of materials without a texture (none sampled)
        int flushes = 0;          // glFlush calls of the frame (see flushTriangles)
    };
    const FrameStats& lastFrame() const { return stats_; }
    // Deletes the GL objects while their context still exists (the window closing); the next
    // Render sets GL up again in whatever context is current then.
    void ReleaseGl();
    // False when GL could not be set up (the log says why); Render then draws nothing.
    bool ready() const { return ready_; }

private:
    struct Gpu;
    struct DrawItem {
        unsigned long long key;   // material, mesh, sub-mesh, shadow flag: equal keys share one draw
        const Material* material;
        const Mesh* mesh;
        int subMesh;
        const Matrix4* model;
        float distance;           // metres from the camera: to the box's centre (transparent), nearest point (opaque)
        bool receiveShadows;
        float palette;            // first joint slot of a skinned mesh in this frame's palette
        int skin;                 // 0 rigid, 1 skinned, 2 skinned with each vertex on one joint
    };
    static constexpr unsigned long long kSkinnedKey = 1ull << 63;  // skinned batches sort last

    bool Init();
    void RenderCamera(Camera& cam, bool first);
    void ShadowPass(const Camera& cam, const Vector3& lightDir, Matrix4& lightViewProj);
    void CollectMeshes(const Matrix4& viewProj, const Vector3& eye, int cullingMask, bool shadowCasters);
    void DrawBatches(std::vector<DrawItem>& items, bool shadowPass);
    // Reorders items already sorted by key and distance: whole batches, nearest batch first. Batches
    // in one band of distance go together by surface program, each switch of program costing
    // software GL a revalidation of its shaders, samplers and constants at the next draw.
    void OrderBatchesNearFirst(std::vector<DrawItem>& items);
    // The surface program variant an item draws with (skin * 4 + shadowed 2 + textured 1).
    int SurfaceVariant(const DrawItem& it) const;
    void DrawEffects(const Camera& cam);
    // The scene's sky gradient behind everything (depth untouched), when its settings turn it on.
    // After the opaque surfaces it fills only the pixels they left at the far plane.
    void DrawSky(const RenderSettings& rs, const Matrix4& viewProj, const Vector3& eye, bool afterOpaque);
    void BuildEffectGeometry(Renderer& r, const Camera& cam);
    bool InLoadedScene(const Renderer& r) const;
    unsigned MeshVao(const Mesh& m, std::shared_ptr<Mesh>* owner);
    unsigned TextureId(const std::shared_ptr<Texture2D>& t);
    void BindMaterial(const Material& m, bool effect);
    void FillJointPalette();
    void UseSurfaceProgram(int variant);  // see SurfaceVariant
    void PruneCaches();
    void Flush();

    std::unique_ptr<Gpu> gpu_;
    bool ready_ = false, initTried_ = false;
    std::vector<DrawItem> opaque_, transparent_;
    struct BatchRange {
        size_t first, count;
        float nearest;  // metres from the camera to the batch's nearest renderer
        int band;       // distance band of `nearest`: 0 within 2 m, then each band twice as deep
        int variant;    // its surface program
    };
    std::vector<BatchRange> batches_;
    std::vector<DrawItem> ordered_;  // scratch of OrderBatchesNearFirst
    std::vector<Matrix4> instances_;
    std::vector<float> instancePalettes_;  // per instance of a draw pass: its first joint slot
    std::vector<Matrix4> palette_;         // this frame's joint matrices, whole rows of 256
    struct EffectVertex {
        Vector3 position;
        Vector4 color;
        Vector2 uv;
    };
    std::vector<EffectVertex> effectVertices_;
    struct EffectRange {
        const Renderer* renderer;
        const Material* material;
        int first, count;
        float distance;
    };
    std::vector<EffectRange> effects_;
    std::vector<Scene*> scenes_;
    FrameStats stats_;
    std::string pendingScreenshot_;
    long long frame_ = 0;
    long long flushedTriangles_ = 0;  // of this frame's triangles, those before the last flush
    int viewportW_ = 0, viewportH_ = 0;
};

}  // namespace engine
