/*
 * Draws the loaded scenes with OpenGL. Render creates the GL objects on its first call, fills one
 * joint palette for the frame and runs RenderCamera for each active camera: shadow map, sky,
 * opaque surfaces, transparent ones, then trails, lines and particles. Meshes go through
 * CollectMeshes, a sort and DrawBatches; the shadow pass and the camera pass reuse the same lists,
 * so one must finish drawing before the other collects. Meshes and textures are uploaded on demand
 * and cached by address and version. Calls need the GL context current.
 */
#include "platform/render/RenderService.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/app/QualitySettings.h"
#include "platform/app/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TrailRenderer.h"

namespace engine {
namespace {

// Colours are authored in sRGB; lighting runs in linear light and the shaders encode the result.
float ToLinear(float c) { return std::pow(std::max(c, 0.f), 2.2f); }
// Alpha is coverage, not light, so it passes through unchanged. A channel of 0.5 becomes about
// 0.218. ToLinear clamps negatives first because a fractional power of a negative number is not a
// number.
Vector4 Linear(const Color& c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b), c.a}; }

// The inner side is where dot(n, x) + d is zero or more.
struct Plane {
    Vector3 n;
    float d;
};
// Six inward-facing planes taken from a combined view and projection matrix. It serves both for
// the camera's view and for the box covered by the shadow map.
struct Frustum {
    Plane p[6];
    explicit Frustum(const Matrix4& m) {
        // glm stores columns, so m[column][i] gathers row i. A point is inside when -w <= x <= w,
        // and likewise for y and z, which makes each plane the last row plus or minus another row.
        // The identity matrix gives (1, 0, 0, 1) as its first plane, that is x >= -1.
        auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        Vector4 r[6] = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
        for (int i = 0; i < 6; ++i) {
            float len = glm::length(Vector3(r[i]));
            p[i] = {Vector3(r[i]) / len, r[i].w / len};
        }
    }
    // The extents projected on the normal give the box's reach towards the plane, and the box
    // fails only when it lies wholly behind one plane. Against x >= -1, a centre at x = -3 with
    // extent 1.5 gives -3 + 1 + 1.5 = -0.5 and is rejected; extent 2.5 gives 0.5 and is kept. A
    // box outside near a corner may still pass, which costs a draw but loses nothing visible.
    bool Sees(const Bounds& b) const {
        for (const Plane& pl : p)
            if (glm::dot(pl.n, b.center) + pl.d + glm::dot(glm::abs(pl.n), b.extents) < 0.f) return false;
        return true;
    }
};

// Locations belong to one linked program. A uniform the program does not use has location -1,
// which the glUniform calls ignore, so all variants can share this struct.
struct Uniforms {
    GLint viewProj, lightViewProj, cameraPos, mainTex, shadowMap, color, lightDir, lightColor, ambient,
        shadowStrength, lit, fogColor, fog, jointPalette;
};

constexpr int kSkins = 3;                     // rigid, skinned, skinned with each vertex on one joint
constexpr int kSurfaceVariants = kSkins * 4;  // skin * 4 + shadowed (2) + textured (1)

// A material draws its main texture when it has one with pixels; otherwise its colour alone.
bool HasTexture(const Material& m) {
    // SurfaceVariant picks the textured program by this test and BindMaterial binds the texture by
    // it. They must agree, or a textured program would sample whatever the previous material left
    // bound.
    const std::shared_ptr<Texture2D>& t = m.mainTexture();
    return t && t->width() > 0 && t->height() > 0;
}
constexpr int kPaletteRow = 256;  // joints per row of the palette texture (4 texels each)
// Draw items keep a pointer to their matrix, so this one has to outlive the draw lists.
const Matrix4 kIdentity(1.f);     // skinned instances: the joints carry them into the world

}  // namespace

// Holds the GL names and the state shared by the passes of a frame. A zero name means the object
// has not been created; ReleaseGl returns to that state by assigning a fresh Gpu.
struct RenderService::Gpu {
    // Surface programs by variant (skin * 4 + shadowed 2 + textured 1, see SurfaceVariant): the
    // unshadowed ones skip the shadow map's lookup, the untextured ones the main texture's.
    GLuint surfaces[kSurfaceVariants] = {};
    Uniforms surfaceUniforms[kSurfaceVariants] = {};
    // Depth-only programs of the shadow pass by DrawItem::skin.
    GLuint shadows[kSkins] = {};
    GLint shadowViewProj[kSkins] = {-1, -1, -1};
    GLuint effect = 0;
    Uniforms eu{};
    // UseSurfaceProgram skips the bind when this already matches. Code that binds another program
    // directly must set it to null before surfaces are drawn again, or they would go through the
    // wrong program.
    const Uniforms* current = nullptr;  // of the surface program in use
    GLuint paletteTex = 0;
    int paletteRows = 0;  // rows the texture holds
    GLuint paletteVbo = 0;
    GLuint white = 0;
    GLuint softDisc = 0;  // particles without a texture are round puffs, not squares
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    int shadowFilter = 0x2601;  // GL_LINEAR, as made
    GLuint instanceVbo = 0;
    GLuint effectVao = 0, effectVbo = 0;
    GLuint sky = 0, skyVao = 0;  // the sky program and the empty vertex array its triangle needs
    GLint skyInvViewProj = -1, skyCameraPos = -1, skyTop = -1, skyHorizon = -1, skyGround = -1, skySunDir = -1,
          skySunColor = -1;
    // The cache is keyed by raw address, and an address can be reused after a mesh is freed. The
    // weak owner tells a live mesh from a dead one, and the version tells whether the uploaded
    // data is current.
    struct MeshEntry {
        std::weak_ptr<Mesh> owner;
        unsigned version = 0;
        GLuint vao = 0, vbo = 0, ebo = 0;
        bool oneJoint = false;  // skinned, every vertex wholly on its first joint
    };
    // Slots are addressed by index, and that index is packed into the sort key of each draw item.
    // Slots of dead meshes therefore go to freeMeshes for reuse instead of being erased, which
    // would shift the others.
    std::vector<MeshEntry> meshes;
    std::vector<int> freeMeshes;
    std::unordered_map<const Mesh*, int> meshIndex;
    struct TextureEntry {
        std::weak_ptr<Texture2D> owner;
        unsigned version = 0;
        GLuint id = 0;
    };
    std::unordered_map<const Texture2D*, TextureEntry> textures;
    // Per frame: the light and scene settings the surface shader needs.
    Vector3 lightDir{0, -1, 0};
    Vector3 lightColor{0};
    float lightShadow = 0.f;
    Matrix4 lightViewProj{1.f};
    const RenderSettings* settings = nullptr;
    const Material* boundMaterial = nullptr;
    // Draws start their instances at an offset of the instance buffers (GL 4.2 or
    // ARB/EXT_base_instance): the vertex arrays keep their pointers, so a draw changes no vertex
    // state of its own, which software GL would validate again at every draw. Without it each draw
    // points the instance attributes at its own rows.
    bool baseInstance = false;
};

RenderService::RenderService() : gpu_(std::make_unique<Gpu>()) {
    // The screen and quality services Render() reads are made now: the engine's render loop walks
    // its service list, which must not grow during the walk.
    if (Engine::HasCurrent()) {
        (void)Screen::width();
        (void)QualitySettings::GetQualityLevel();
    }
    // The lists are cleared rather than freed between passes, so storage gained here or later is
    // used again in the following frames.
    opaque_.reserve(4096);
    ordered_.reserve(4096);
    batches_.reserve(1024);
    transparent_.reserve(256);
    instances_.reserve(4096);
    effectVertices_.reserve(8192);
    effects_.reserve(64);
}

RenderService::~RenderService() { ReleaseGl(); }

// Clearing initTried_ lets a later Render build everything anew, and makes a second call, such as
// the destructor's after an explicit release, return at once. The context that made the objects
// must still be current.
void RenderService::ReleaseGl() {
    if (!initTried_) return;
    initTried_ = false;
    if (!ready_) return;
    ready_ = false;
    Gpu& g = *gpu_;
    // Slots on the free list hold zero names, which the glDelete calls ignore.
    for (auto& m : g.meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [k, t] : g.textures) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &g.white);
    glDeleteTextures(1, &g.softDisc);
    glDeleteTextures(1, &g.shadowTex);
    glDeleteFramebuffers(1, &g.shadowFbo);
    glDeleteBuffers(1, &g.instanceVbo);
    glDeleteBuffers(1, &g.effectVbo);
    glDeleteVertexArrays(1, &g.effectVao);
    for (GLuint p : g.surfaces) glDeleteProgram(p);
    for (GLuint p : g.shadows) glDeleteProgram(p);
    glDeleteTextures(1, &g.paletteTex);
    glDeleteBuffers(1, &g.paletteVbo);
    glDeleteProgram(g.effect);
    glDeleteProgram(g.sky);
    glDeleteVertexArrays(1, &g.skyVao);
    *gpu_ = Gpu();
}

// Builds the programs, then the stock textures, the shadow framebuffer and the shared buffers.
// initTried_ is set before anything can fail, so Render does not compile the shaders again on
// every frame after a failure.
bool RenderService::Init() {
    initTried_ = true;
    Gpu& g = *gpu_;
    std::string log;
    bool surfacesBuilt = true;
    const char* const skinning[kSkins] = {"", gl::kSkinned, gl::kSkinnedOneJoint};
    // The bits of v must match SurfaceVariant. For v = 7, v >> 2 gives skin 1, bit 1 is set for
    // shadowed and bit 0 for textured.
    for (int v = 0; v < kSurfaceVariants; ++v) {
        const bool shadowed = v & 2, textured = v & 1;
        const std::string defines = std::string(skinning[v >> 2]) + (shadowed ? "" : gl::kUnshadowed) +
                                    (textured ? "" : gl::kUntextured);
        g.surfaces[v] = gl::BuildProgram(gl::kSurfaceVertex, gl::kSurfaceFragment, &log, defines.c_str());
        surfacesBuilt = surfacesBuilt && g.surfaces[v];
    }
    for (int skin = 0; skin < kSkins; ++skin) {
        g.shadows[skin] = gl::BuildProgram(gl::kShadowVertex, gl::kShadowFragment, &log, skinning[skin]);
        surfacesBuilt = surfacesBuilt && g.shadows[skin];
    }
    g.effect = gl::BuildProgram(gl::kEffectVertex, gl::kEffectFragment, &log);
    g.sky = gl::BuildProgram(gl::kSkyVertex, gl::kSkyFragment, &log);
    if (!surfacesBuilt || !g.effect || !g.sky) {
        Log::Error("renderer: cannot build the shaders: " + log);
        return false;
    }
    auto locate = [](GLuint p, Uniforms& u) {
        u.viewProj = glGetUniformLocation(p, "uViewProj");
        u.lightViewProj = glGetUniformLocation(p, "uLightViewProj");
        u.cameraPos = glGetUniformLocation(p, "uCameraPos");
        u.mainTex = glGetUniformLocation(p, "uMainTex");
        u.shadowMap = glGetUniformLocation(p, "uShadowMap");
        u.color = glGetUniformLocation(p, "uColor");
        u.lightDir = glGetUniformLocation(p, "uLightDir");
        u.lightColor = glGetUniformLocation(p, "uLightColor");
        u.ambient = glGetUniformLocation(p, "uAmbient");
        u.shadowStrength = glGetUniformLocation(p, "uShadowStrength");
        u.lit = glGetUniformLocation(p, "uLit");
        u.fogColor = glGetUniformLocation(p, "uFogColor");
        u.fog = glGetUniformLocation(p, "uFog");
        u.jointPalette = glGetUniformLocation(p, "uJointPalette");
    };
    for (int v = 0; v < kSurfaceVariants; ++v) locate(g.surfaces[v], g.surfaceUniforms[v]);
    locate(g.effect, g.eu);
    for (int skin = 0; skin < kSkins; ++skin) g.shadowViewProj[skin] = glGetUniformLocation(g.shadows[skin], "uLightViewProj");
    g.skyInvViewProj = glGetUniformLocation(g.sky, "uInvViewProj");
    g.skyCameraPos = glGetUniformLocation(g.sky, "uCameraPos");
    g.skyTop = glGetUniformLocation(g.sky, "uSkyTop");
    g.skyHorizon = glGetUniformLocation(g.sky, "uSkyHorizon");
    g.skyGround = glGetUniformLocation(g.sky, "uSkyGround");
    g.skySunDir = glGetUniformLocation(g.sky, "uSunDir");
    g.skySunColor = glGetUniformLocation(g.sky, "uSunColor");
    glGenVertexArrays(1, &g.skyVao);
    g.baseInstance = epoxy_is_desktop_gl() ? epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance")
                                           : epoxy_has_gl_extension("GL_EXT_base_instance");
    // Texture units: 0 the material's, 1 the shadow map, 2 the joint palette.
    for (int v = 0; v < kSurfaceVariants; ++v) {
        // Sampler units are part of a program's state, so setting them once here lasts as long as
        // the program. Variants built without a sampler report -1.
        const Uniforms& u = g.surfaceUniforms[v];
        glUseProgram(g.surfaces[v]);
        if (u.mainTex >= 0) glUniform1i(u.mainTex, 0);
        if (u.shadowMap >= 0) glUniform1i(u.shadowMap, 1);
        if (u.jointPalette >= 0) glUniform1i(u.jointPalette, 2);
    }
    // Starts at 1 because the rigid shadow program reads no joints.
    for (int skin = 1; skin < kSkins; ++skin) {
        glUseProgram(g.shadows[skin]);
        glUniform1i(glGetUniformLocation(g.shadows[skin], "uJointPalette"), 2);
    }
    glUseProgram(g.effect);
    glUniform1i(g.eu.mainTex, 0);
    glUseProgram(0);

    // A single white texel leaves the colour it is multiplied with unchanged, so TextureId can
    // hand it out where there is no texture.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.white);
    glBindTexture(GL_TEXTURE_2D, g.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    std::vector<unsigned char> disc(32 * 32 * 4, 255);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The half texel moves the sample to the texel's centre, and the range becomes -1..1.
            // Alpha is a smooth step of one minus the distance from the middle: at half the radius
            // a = 0.5 and 0.25 * 2 gives 0.5, while from the rim outwards it is 0. Colour stays
            // white so the particle's own colour shows.
            float dx = (float(x) + 0.5f) / 16.f - 1.f, dy = (float(y) + 0.5f) / 16.f - 1.f;
            float a = Mathf::Clamp01(1.f - std::sqrt(dx * dx + dy * dy));
            disc[size_t(y * 32 + x) * 4 + 3] = (unsigned char)(std::lround(a * a * (3.f - 2.f * a) * 255.f));
        }
    glGenTextures(1, &g.softDisc);
    glBindTexture(GL_TEXTURE_2D, g.softDisc);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, disc.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // The size is fixed when the texture is made. ShadowPass uses this stored value for its
    // viewport and texel size, so it stays right even if shadowMapSize is changed afterwards.
    g.shadowSize = std::clamp(shadowMapSize, 256, 8192);
    glGenTextures(1, &g.shadowTex);
    glBindTexture(GL_TEXTURE_2D, g.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, g.shadowSize, g.shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns how far the reference depth passes the test rather than
    // the stored depth: 1 where the surface is no farther from the light than the nearest caster.
    // Linear filtering then blends those results, not depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &g.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadowTex, 0);
    // The framebuffer has only a depth attachment, so colour drawing and reading are turned off;
    // some GL versions otherwise report it incomplete.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Unbound before the result is tested, so a failure also leaves the window's framebuffer
    // bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("renderer: the shadow map framebuffer is incomplete");
        return false;
    }

    glGenBuffers(1, &g.instanceVbo);
    glGenBuffers(1, &g.paletteVbo);
    glGenTextures(1, &g.paletteTex);
    glBindTexture(GL_TEXTURE_2D, g.paletteTex);
    // The texels are parts of matrices and must be read exactly, not blended with their
    // neighbours. The default minifying filter also expects mipmaps, without which the texture
    // would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenVertexArrays(1, &g.effectVao);
    glGenBuffers(1, &g.effectVbo);
    // The vertex array remembers the buffer bound at each glVertexAttribPointer call. DrawEffects
    // can then refill effectVbo every time without setting the pointers again.
    glBindVertexArray(g.effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.effectVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), (void*)offsetof(EffectVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), (void*)offsetof(EffectVertex, color));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), (void*)offsetof(EffectVertex, uv));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

// Returns the mesh's slot in Gpu::meshes, not a GL name. Data is uploaded when the mesh is new or
// its version differs from the uploaded one; otherwise the lookup is all that happens. The owner
// must be the shared pointer that holds m, since its expiry is what frees the slot.
unsigned RenderService::MeshVao(const Mesh& m, std::shared_ptr<Mesh>* owner) {
    Gpu& g = *gpu_;
    int index;
    auto it = g.meshIndex.find(&m);
    if (it != g.meshIndex.end() && !g.meshes[size_t(it->second)].owner.expired()) {
        index = it->second;
        if (g.meshes[size_t(index)].version == m.version()) return unsigned(index);
    } else {
        // New mesh (or a new one at the address of a freed one).
        if (it != g.meshIndex.end()) {
            // The dead mesh's slot passes to the new one together with its GL objects, which are
            // refilled below.
            index = it->second;
        } else if (!g.freeMeshes.empty()) {
            index = g.freeMeshes.back();
            g.freeMeshes.pop_back();
        } else {
            index = int(g.meshes.size());
            g.meshes.emplace_back();
        }
        g.meshIndex[&m] = index;
    }
    // Taken only now, because emplace_back above may move the entries and would leave an earlier
    // reference dangling.
    Gpu::MeshEntry& e = g.meshes[size_t(index)];
    e.owner = *owner;
    e.version = m.version();
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ebo);
    }
    // Interleaved position, normal, uv; a skinned mesh adds four joint indices and four weights.
    const bool skinned = m.skinned();
    // Bytes per vertex: 8 floats make 32, and the 8 extra floats for joints and weights make 64.
    const int stride = skinned ? 64 : 32;
    // Exact comparison is intended: only a vertex wholly on its first joint may skip the blending
    // of four. One vertex with weights such as 0.9 and 0.1 keeps the whole mesh on the general
    // skinned program.
    e.oneJoint = skinned && std::all_of(m.boneWeights.begin(), m.boneWeights.end(), [](const BoneWeights& w) {
        return w.weight[0] == 1.f && w.weight[1] == 0.f && w.weight[2] == 0.f && w.weight[3] == 0.f;
    });
    std::vector<float> data;
    data.reserve(m.vertices.size() * size_t(stride / 4));
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const Vector3& p = m.vertices[i];
        // Normals and texture coordinates may be shorter than the positions; missing ones become
        // straight up and zero. Bone weights have no such fallback, so a skinned mesh needs one
        // entry for each vertex.
        Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3(0, 1, 0);
        Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2(0);
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        if (skinned) {
            const BoneWeights& w = m.boneWeights[i];
            // Joint indices travel as floats so that the vertex stays one plain float array.
            // Floats hold whole numbers exactly up to 2^24.
            data.insert(data.end(), {float(w.index[0]), float(w.index[1]), float(w.index[2]), float(w.index[3]),
                                     w.weight[0], w.weight[1], w.weight[2], w.weight[3]});
        }
    }
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so it has to be made while e.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * 4), m.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)12);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)24);
    if (skinned) {
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, (void*)32);
        glEnableVertexAttribArray(9);
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, (void*)48);
        // Attribute 7 is the first joint's position in the palette. It comes from a separate
        // buffer and, with a divisor of 1, advances once per instance instead of once per vertex.
        glBindBuffer(GL_ARRAY_BUFFER, g.paletteVbo);
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, 4, (void*)0);
        glVertexAttribDivisor(7, 1);
    } else {
        // A reused slot may have held a skinned mesh, and its vertex array would still have these
        // enabled, reading joints and weights from data that no longer contains them.
        glDisableVertexAttribArray(7);
        glDisableVertexAttribArray(8);
        glDisableVertexAttribArray(9);
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    // A matrix attribute takes four consecutive locations, here 3 to 6, with one 16-byte column in
    // each.
    for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(GLuint(3 + c));
        glVertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4), (void*)(size_t(c) * 16));
        glVertexAttribDivisor(GLuint(3 + c), 1);
    }
    glBindVertexArray(0);
    return unsigned(index);
}

// Returns a GL name ready to bind, uploading first when the texture is new, was replaced at the
// same address or has a new version. It does not bind the texture when the cached copy is current,
// so the caller must.
unsigned RenderService::TextureId(const std::shared_ptr<Texture2D>& t) {
    Gpu& g = *gpu_;
    if (!t || t->width() == 0 || t->height() == 0) return g.white;
    Gpu::TextureEntry& e = g.textures[t.get()];
    if (e.id && !e.owner.expired() && e.version == t->version()) return e.id;
    e.owner = t;
    e.version = t->version();
    if (!e.id) glGenTextures(1, &e.id);
    // Rows are stored from the top; texture coordinates start at the bottom, so upload flipped.
    int w = t->width(), h = t->height();
    std::vector<unsigned char> flipped(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        std::copy_n(t->pixels().data() + size_t(h - 1 - y) * w * 4, size_t(w) * 4, flipped.data() + size_t(y) * w * 4);
    // This binds on whichever unit is active. BindMaterial selects unit 0 beforehand; on another
    // unit an upload would displace the shadow map or the joint palette.
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The sRGB format makes the sampler return linear values, in keeping with the colours
    // converted by Linear.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // Wrapping and filtering are read only during an upload, so a change to repeat or linear shows
    // once the texture's version changes as well.
    GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (t->linear) {
        glGenerateMipmap(GL_TEXTURE_2D);
        // One mip level per sample: trilinear filtering doubles the texel fetches under software GL.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return e.id;
}

// Frees the GL copies of meshes and textures whose owners are gone. Render calls it before any
// camera collects, so no draw item of the frame can refer to a slot emptied here.
void RenderService::PruneCaches() {
    Gpu& g = *gpu_;
    for (auto it = g.meshIndex.begin(); it != g.meshIndex.end();) {
        Gpu::MeshEntry& e = g.meshes[size_t(it->second)];
        if (e.owner.expired()) {
            glDeleteVertexArrays(1, &e.vao);
            glDeleteBuffers(1, &e.vbo);
            glDeleteBuffers(1, &e.ebo);
            // Zeroing the names matters for reuse: MeshVao creates new GL objects only when vao is
            // 0.
            e = {};
            g.freeMeshes.push_back(it->second);
            it = g.meshIndex.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = g.textures.begin(); it != g.textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = g.textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Searches the list that Render copies at the start of the frame, so the answer is valid only
// during that frame.
bool RenderService::InLoadedScene(const Renderer& r) const {
    Scene* s = &r.scene();
    return std::find(scenes_.begin(), scenes_.end(), s) != scenes_.end();
}

void RenderService::Render() {
    // Tried once, whatever the outcome. After a failure each later call only resets the statistics
    // and returns.
    if (!initTried_) ready_ = Init();
    stats_ = {};
    flushedTriangles_ = 0;
    if (!ready_ || !Engine::HasCurrent()) return;
    if (++frame_ % 600 == 0) PruneCaches();
    scenes_.assign(Engine::Current().scenes().loaded().begin(), Engine::Current().scenes().loaded().end());
    viewportW_ = Screen::width();
    viewportH_ = Screen::height();
    // Cleared once per frame and not per camera: a renderer counts as visible when at least one
    // camera draws it, and visibleRenderers counts it once even when several do.
    for (Renderer* r : Renderer::all()) r->isVisible = false;
    // Runs before the cameras because their shadow and surface passes all read the same palette
    // slots.
    FillJointPalette();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    bool first = true;
    for (Camera* cam : Camera::allCameras()) {
        if (!cam->isActiveAndEnabled() || std::find(scenes_.begin(), scenes_.end(), &cam->scene()) == scenes_.end())
            continue;
        RenderCamera(*cam, first);
        first = false;
    }
    if (first) {
        // No camera: show black rather than what the last frame left.
        glViewport(0, 0, viewportW_, viewportH_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Puts the GL state back to its usual values, among them counter-clockwise front faces, so
    // that drawing done after this does not inherit the renderer's settings.
    glBindVertexArray(0);
    glUseProgram(0);
    gpu_->current = nullptr;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    glViewport(0, 0, viewportW_, viewportH_);
}

// Lays the joint matrices of all drawable skinned renderers end to end and uploads them as one
// texture. Two renderers with 20 and 30 joints get slots 0 and 20. A renderer that is skipped
// keeps slot -1, which CollectMeshes takes to mean a rigid draw.
void RenderService::FillJointPalette() {
    Gpu& g = *gpu_;
    palette_.clear();
    for (Renderer* r : Renderer::all()) {
        if (r->kind() != RendererKind::SkinnedMesh) continue;
        auto* s = static_cast<SkinnedMeshRenderer*>(r);
        s->paletteSlot = -1;
        if (!s->mesh || !s->mesh->skinned() || !s->isActiveAndEnabled() || !InLoadedScene(*r)) continue;
        s->paletteSlot = int(palette_.size());
        palette_.resize(palette_.size() + size_t(s->jointCount()));
        // The pointer is formed after the resize, which may have moved the storage. For the same
        // reason the slot is kept as an index and not as a pointer.
        s->ComputeJointMatrices(palette_.data() + s->paletteSlot);
    }
    if (palette_.empty()) return;
    // Rounded up to whole rows, since the upload below is a full rectangle. 300 matrices need (300
    // + 255) / 256 = 2 rows and are padded to 512.
    const int rows = int((palette_.size() + kPaletteRow - 1) / kPaletteRow);
    palette_.resize(size_t(rows) * kPaletteRow, Matrix4(1.f));  // whole rows; capacity is kept
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, g.paletteTex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (rows > g.paletteRows) {
        // Growing to at least twice the old height keeps reallocations rare as characters are
        // added. The new storage starts undefined, but the rows in use are filled right after.
        g.paletteRows = std::max(rows, g.paletteRows * 2);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kPaletteRow * 4, g.paletteRows, 0, GL_RGBA, GL_FLOAT, nullptr);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPaletteRow * 4, rows, GL_RGBA, GL_FLOAT, palette_.data());
    // The palette stays bound to unit 2 for the rest of the frame. Unit 0 is made active again
    // because the texture binds elsewhere expect it.
    glActiveTexture(GL_TEXTURE0);
}

// Has to run before BindMaterial for a surface, which takes its uniform locations from g.current.
void RenderService::UseSurfaceProgram(int variant) {
    Gpu& g = *gpu_;
    const Uniforms* u = &g.surfaceUniforms[variant];
    if (g.current == u) return;
    g.current = u;
    glUseProgram(g.surfaces[variant]);
}

// Rebuilds opaque_ and, for a camera, transparent_ from the renderers that pass the activity,
// layer, scene and frustum tests. With shadowCasters set, viewProj is the light's matrix, only
// casters are taken, transparent materials are left out and visibility is not touched. The lists
// come out unsorted.
void RenderService::CollectMeshes(const Matrix4& viewProj, const Vector3& eye, int cullingMask, bool shadowCasters) {
    Frustum frustum(viewProj);
    // What lies wholly outside the sun's shadow box cannot be shadowed (the shader finds every one of
    // its pixels lit): it draws with the program that skips the shadow map.
    const bool shadowsOn = !shadowCasters && gpu_->lightShadow > 0.f;
    const Frustum shadowBox(shadowsOn ? gpu_->lightViewProj : Matrix4(1.f));
    opaque_.clear();
    if (!shadowCasters) transparent_.clear();
    Bounds b;
    for (Renderer* r : Renderer::all()) {
        const bool skinnedKind = r->kind() == RendererKind::SkinnedMesh;
        if ((r->kind() != RendererKind::Mesh && !skinnedKind) || !r->isActiveAndEnabled()) continue;
        if (shadowCasters && !r->castShadows) continue;
        // The mask with 31 keeps the shift inside the integer's width. Layer 5 tests the bit of
        // value 32.
        if (!(cullingMask & (1 << (r->gameObject().layer & 31)))) continue;
        auto* mr = static_cast<MeshRenderer*>(r);
        if (!mr->mesh || !InLoadedScene(*r) || !r->WorldBounds(b) || !frustum.Sees(b)) continue;
        if (!shadowCasters) {
            if (!r->isVisible) ++stats_.visibleRenderers;
            r->isVisible = true;
        }
        unsigned meshId = MeshVao(*mr->mesh, &mr->mesh);
        // Transparent surfaces blend back to front by their centres; opaque ones go near to far by
        // the nearest point of their box (zero with the eye inside), so a large ground or wall the
        // camera stands by is drawn before what it hides.
        const float centreDistance = glm::distance(b.center, eye);
        // From the origin, a box centred at (10, 0, 0) with extents (4, 1, 1) gives (6, -1, -1),
        // clamped to (6, 0, 0): distance 6, where the centre lies at 10.
        const float nearestDistance = glm::length(glm::max(glm::abs(eye - b.center) - b.extents, Vector3(0)));
        const Matrix4* model = &r->transform().localToWorldMatrix();
        // A skinned renderer whose mesh has no skin draws as a rigid one.
        const int slot = skinnedKind ? static_cast<SkinnedMeshRenderer*>(r)->paletteSlot : -1;
        // The joint matrices already lead to world space, so the object's own transform would be
        // applied twice.
        if (slot >= 0) model = &kIdentity;
        const bool receives = r->receiveShadows && shadowsOn && (!skipShadowOutsideBox || shadowBox.Sees(b));
        // Each sub-mesh needs a material slot to be drawn: 3 sub-meshes with 2 materials draw 2. A
        // renderer without materials still draws its first sub-mesh, with the fallback if
        // drawnMaterial gives none.
        int slots = std::min(mr->mesh->subMeshCount(), std::max(r->materialCount(), 1));
        for (int s = 0; s < slots; ++s) {
            const Material* m = r->drawnMaterial(s);
            static const Material fallback("Default");
            if (!m) m = &fallback;
            if (m->transparent && shadowCasters) continue;
            // Equal keys mean items that can share one instanced draw. From the low end: 1 bit for
            // receiving shadows, 11 for the sub-mesh, 20 for the mesh slot, then the material's id
            // from bit 32. Material 3, slot 5, sub-mesh 2, receiving gives 0x300005005. The shadow
            // pass leaves the material out, so more items merge. DrawBatches reads the mesh slot
            // back from these bits.
            unsigned long long key = (shadowCasters ? 0ull : (unsigned long long)(m->id()) << 32) |
                                     ((unsigned long long)(meshId & 0xFFFFF) << 12) | ((unsigned long long)(s & 0x7FF) << 1) |
                                     (receives ? 1u : 0u) | (slot >= 0 ? kSkinnedKey : 0ull);
            // The palette field is -1 for rigid items, which DrawBatches tests by its sign. The
            // last field selects the program: 0 rigid, 1 blended joints, 2 one joint per vertex.
            DrawItem item{key, m, mr->mesh.get(), s, model, m->transparent ? centreDistance : nearestDistance,
                          receives, float(slot), slot < 0 ? 0 : gpu_->meshes[meshId].oneJoint ? 2 : 1};
            (m->transparent ? transparent_ : opaque_).push_back(item);
        }
    }
}

// Sends the material's colour, texture and blending to the program in use, which must already be
// the effect program or the one in g.current. Both branches of the blend choice set the full
// state, because the previous material may have been of the other sort.
void RenderService::BindMaterial(const Material& m, bool effect) {
    Gpu& g = *gpu_;
    const Uniforms& u = effect ? g.eu : *g.current;
    glActiveTexture(GL_TEXTURE0);
    // Untextured surface programs sample nothing; effects stand the white texel in for a texture.
    if (effect || HasTexture(m)) glBindTexture(GL_TEXTURE_2D, TextureId(m.mainTexture()));
    Vector4 c = Linear(m.color);
    glUniform4f(u.color, c.x, c.y, c.z, c.w);
    if (!effect) glUniform1f(u.lit, m.lit ? 1.f : 0.f);
    if (m.transparent) {
        glEnable(GL_BLEND);
        // Both modes scale the source by its alpha. Additive keeps all of what is behind, so
        // overlaps brighten; the other lets the background through by the remaining share.
        glBlendFunc(GL_SRC_ALPHA, m.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still tested against depth but leave none, so one does not cut
        // out another that is drawn later.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

// Draws the items in the order given. Items with equal keys must be adjacent to be merged, and row
// i of the instance buffers belongs to items[i], so the list may not be reordered once those are
// filled. The frame's uniforms must already be set in the programs it may use.
void RenderService::DrawBatches(std::vector<DrawItem>& items, bool shadowPass) {
    Gpu& g = *gpu_;
    // Fill the instance buffer once for every batch of this pass, then draw batch by batch.
    instances_.clear();
    instancePalettes_.clear();
    bool anySkinned = false;
    for (const DrawItem& it : items) {
        instances_.push_back(*it.model);
        instancePalettes_.push_back(it.palette);
        anySkinned = anySkinned || it.palette >= 0.f;
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Matrix4)), instances_.data(), GL_STREAM_DRAW);
    if (anySkinned) {
        glBindBuffer(GL_ARRAY_BUFFER, g.paletteVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instancePalettes_.size() * sizeof(float)), instancePalettes_.data(),
                     GL_STREAM_DRAW);
    }
    const Material* bound = nullptr;
    float boundShadow = -1.f;
    int program = -1;  // skinned (4) or rigid (0), plus 2 when shadowed, plus 1 when textured
    GLuint boundVao = 0;
    for (size_t i = 0; i < items.size();) {
        // i to j is one batch. Opaque keys A, A, B give a draw of two instances from row 0 and one
        // from row 2. Transparent items are drawn singly, in their sorted order.
        size_t j = i + 1;
        while (j < items.size() && items[j].key == items[i].key && !items[i].material->transparent) ++j;
        const DrawItem& it = items[i];
        const bool skinned = it.palette >= 0.f;
        // Only the skinning matters to depth, so in the shadow pass the lower two bits stay 0 and
        // the number serves just to notice a change of program.
        const int variant = shadowPass ? it.skin * 4 : SurfaceVariant(it);
        const bool shadowed = variant & 2, textured = variant & 1;
        if (variant != program) {
            // Uniforms belong to a program: a switch sends the material and shadow ones again.
            program = variant;
            if (shadowPass) glUseProgram(g.shadows[it.skin]);
            else UseSurfaceProgram(variant);
            bound = nullptr;
            boundShadow = -1.f;
        }
        if (!shadowPass && it.material != bound) {
            BindMaterial(*it.material, false);
            bound = it.material;
        }
        if (!shadowPass) {
            float s = it.receiveShadows ? g.lightShadow : 0.f;
            // Strengths lie in 0..1, so the starting value of -1 forces the first batch after a
            // program switch to send its own.
            if (s != boundShadow) {
                glUniform1f(g.current->shadowStrength, s);
                boundShadow = s;
            }
        }
        // Undoes the packing done in CollectMeshes; the shift and mask must change together with
        // it.
        unsigned meshId = unsigned((it.key >> 12) & 0xFFFFF);
        Gpu::MeshEntry& e = g.meshes[meshId];
        if (e.vao != boundVao) {  // sub-meshes and materials of one mesh share its vertex array
            glBindVertexArray(e.vao);
            boundVao = e.vao;
        }
        const Mesh::SubMesh& sm = it.mesh->subMeshes[size_t(it.subMesh)];
        if (g.baseInstance) {
            glDrawElementsInstancedBaseInstance(GL_TRIANGLES, GLsizei(sm.indexCount), GL_UNSIGNED_INT,
                                                (void*)(size_t(sm.firstIndex) * 4), GLsizei(j - i), GLuint(i));
        } else {
            // The vertex array keeps the offsets of its last draw, so every draw has to point at
            // its own rows. Batch start i = 3 begins at byte 192 for the matrices, with columns 16
            // bytes apart, and at byte 12 for the palette slots.
            glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
            for (int c = 0; c < 4; ++c)
                glVertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4),
                                      (void*)(i * sizeof(Matrix4) + size_t(c) * 16));
            if (skinned) {
                glBindBuffer(GL_ARRAY_BUFFER, g.paletteVbo);
                glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, 4, (void*)(i * sizeof(float)));
            }
            glDrawElementsInstanced(GL_TRIANGLES, GLsizei(sm.indexCount), GL_UNSIGNED_INT,
                                    (void*)(size_t(sm.firstIndex) * 4), GLsizei(j - i));
        }
        ++stats_.drawCalls;
        if (shadowPass) ++stats_.shadowDrawCalls;
        if (skinned) ++stats_.skinnedDrawCalls;
        if (it.skin == 2) ++stats_.oneJointDrawCalls;
        if (shadowed) ++stats_.shadowedDrawCalls;
        if (!shadowPass && !textured) ++stats_.untexturedDrawCalls;
        // The shadow pass is rasterised when the view switches from its framebuffer.
        if (!shadowPass && flushTriangles > 0 && stats_.triangles - flushedTriangles_ >= flushTriangles) Flush();
        // Counts instances too: 36 indices drawn 10 times are 120 triangles. The factors are
        // widened first so that large scenes do not overflow an int.
        stats_.triangles += (long long)(sm.indexCount / 3) * (long long)(j - i);
        i = j;
    }
}

// Renders depth from the light into the shadow map and returns the matrix used, which surfaces
// need for their lookup. The covered area is a square ahead of the camera: a reach of 50 gives a
// half-width of 30 around a point 25 in front. It overwrites opaque_ and must run before the
// camera collects its own surfaces.
void RenderService::ShadowPass(const Camera& cam, const Vector3& lightDir, Matrix4& lightViewProj) {
    Gpu& g = *gpu_;
    const Transform& ct = cam.transform();
    float reach = std::min(shadowDistance, cam.farClipPlane);
    float radius = reach * 0.6f;
    Vector3 centre = ct.position() + ct.forward() * (reach * 0.5f);
    // Snap the centre to whole shadow texels so the map does not shimmer as the camera moves.
    float texel = 2.f * radius / float(g.shadowSize);
    // An up vector nearly parallel to the light would make the view matrix degenerate, so a steep
    // light uses Z.
    Vector3 up = std::fabs(lightDir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // This view only rotates, so its grid of texels stays put when the camera moves. The centre is
    // snapped in it and then turned back to world space. With a texel of 0.03, x = 1.0 falls in
    // step 33 and becomes 0.99.
    Matrix4 rot = glm::lookAtLH(Vector3(0), lightDir, up);
    Vector3 ls = Vector3(rot * Vector4(centre, 1.f));
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    centre = Vector3(glm::inverse(rot) * Vector4(ls, 1.f));
    // The eye stands two radii back along the light and the depth range is four radii, which puts
    // the centre in the middle and takes in casters up to two radii before it.
    Matrix4 view = glm::lookAtLH(centre - lightDir * (radius * 2.f), centre, up);
    Matrix4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.f, radius * 4.f);
    lightViewProj = proj * view;

    CollectMeshes(lightViewProj, centre, cam.cullingMask, true);
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
    // One draw per mesh and sub-mesh: the receive flag does not matter to depth.
    for (DrawItem& it : opaque_) it.key &= ~1ull;
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glViewport(0, 0, g.shadowSize, g.shadowSize);
    // glClear obeys the depth mask, which is on here because each camera and Render itself leave
    // it on.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Back faces into the map: fewer self-shadowing artefacts on lit faces.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    // A uniform is stored per program, so each of the three needs the light's matrix before
    // DrawBatches switches between them.
    for (int skin = kSkins - 1; skin >= 0; --skin) {  // ends on the rigid program
        glUseProgram(g.shadows[skin]);
        glUniformMatrix4fv(g.shadowViewProj[skin], 1, GL_FALSE, glm::value_ptr(lightViewProj));
    }
    DrawBatches(opaque_, true);
    // Back to culling back faces, and to the window's framebuffer, before the camera's surfaces
    // are drawn.
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws one camera's view into its part of the window. The light's values go into Gpu first
// because the shadow pass, the batching and the sky all read them from there. first is true for
// the first camera drawn in the frame, which must clear the colours whatever its own setting.
void RenderService::RenderCamera(Camera& cam, bool first) {
    Gpu& g = *gpu_;
    Scene& scene = cam.scene();
    const RenderSettings& rs = scene.GetService<RenderSettings>();
    Light* light = Light::mainLight();
    // The direction is the way the light travels. Without a main light it points down with black
    // colour, leaving only the ambient part.
    g.lightDir = light ? light->transform().forward() : Vector3(0, -1, 0);
    g.lightColor = light ? Vector3(Linear(light->color)) * light->intensity : Vector3(0);
    // The lowest quality level draws no shadow map (the costliest pass under software GL).
    bool shadows = cam.shadows && light && light->shadows != LightShadows::None && light->shadowStrength > 0.f &&
                   QualitySettings::GetQualityLevel() > 0;
    // Zero also serves as the off switch: CollectMeshes and SurfaceVariant then choose the
    // programs that skip the shadow map.
    g.lightShadow = shadows ? Mathf::Clamp01(light->shadowStrength) : 0.f;
    // Matches the winding the meshes are built with. It is set before ShadowPass because face
    // culling there depends on it too.
    glFrontFace(GL_CW);
    if (shadows) {
        // Soft shadows: the sampler blends four depth comparisons; hard ones take one (cheaper).
        GLint filter = light->shadows == LightShadows::Soft ? GL_LINEAR : GL_NEAREST;
        if (filter != g.shadowFilter) {
            glBindTexture(GL_TEXTURE_2D, g.shadowTex);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            g.shadowFilter = filter;
        }
        ShadowPass(cam, g.lightDir, g.lightViewProj);
    }

    // The rectangle is given in fractions of the window: x = 0.5 on a width of 1280 starts at
    // pixel 640.
    int vx = int(cam.rect.x * float(viewportW_)), vy = int(cam.rect.y * float(viewportH_));
    glViewport(vx, vy, int(cam.pixelWidth()), int(cam.pixelHeight()));
    // glClear ignores the viewport, so without the scissor each camera would wipe the whole
    // window.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, int(cam.pixelWidth()), int(cam.pixelHeight()));
    glDepthMask(GL_TRUE);
    // A later camera that does not clear colour is laid over the earlier picture. Its depth is
    // still cleared, so what the earlier camera drew cannot hide it.
    if (cam.clearColor || first) {
        glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);

    Matrix4 viewProj = cam.viewProjection();
    Vector3 eye = cam.transform().position();
    // A camera that keeps the earlier picture draws no sky, which would cover that picture.
    const bool sky = rs.sky && cam.clearColor;
    if (sky && !nearFirst) DrawSky(rs, viewProj, eye, false);
    CollectMeshes(viewProj, eye, cam.cullingMask, false);
    // By material and mesh for batching; near to far inside a batch, so the depth test rejects
    // hidden fragments before they are shaded (what software GL spends most of its time on).
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.key != b.key ? a.key < b.key : a.distance < b.distance;
    });
    if (nearFirst) OrderBatchesNearFirst(opaque_);
    std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    Vector4 amb = Linear(rs.ambientLight), fog = Linear(rs.fogColor);
    // Each program holds its own copy of these values, and DrawBatches does not send them when it
    // switches, so all the variants are filled up front. Clearing current forces the bind each
    // time round.
    for (int v = kSurfaceVariants - 1; v >= 0; --v) {
        g.current = nullptr;
        UseSurfaceProgram(v);
        const Uniforms& u = *g.current;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(g.lightViewProj));
        glUniform3f(u.cameraPos, eye.x, eye.y, eye.z);
        glUniform3f(u.lightDir, g.lightDir.x, g.lightDir.y, g.lightDir.z);
        glUniform3f(u.lightColor, g.lightColor.x, g.lightColor.y, g.lightColor.z);
        glUniform3f(u.ambient, amb.x, amb.y, amb.z);
        glUniform3f(u.fogColor, fog.x, fog.y, fog.z);
        glUniform3f(u.fog, rs.fogStartDistance, rs.fogEndDistance, rs.fog ? 1.f : 0.f);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.shadowTex);
    glActiveTexture(GL_TEXTURE0);
    DrawBatches(opaque_, false);
    if (sky && nearFirst) DrawSky(rs, viewProj, eye, true);
    // Comes after the sky in either order, because blending needs the finished background and
    // these surfaces leave no depth to hold a later sky back.
    if (!transparent_.empty()) DrawBatches(transparent_, false);

    // The effect program is bound directly, so the record of the surface program no longer holds.
    g.current = nullptr;
    glUseProgram(g.effect);
    glUniformMatrix4fv(g.eu.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(g.eu.cameraPos, eye.x, eye.y, eye.z);
    glUniform3f(g.eu.fogColor, fog.x, fog.y, fog.z);
    glUniform3f(g.eu.fog, rs.fogStartDistance, rs.fogEndDistance, rs.fog ? 1.f : 0.f);
    DrawEffects(cam);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (flushTriangles > 0) Flush();
}

// Asks GL to start on the queued commands without waiting for them to finish, and notes the
// triangle count from which DrawBatches measures the next interval. A flushTriangles of 0 turns
// this off.
void RenderService::Flush() {
    glFlush();
    ++stats_.flushes;
    flushedTriangles_ = stats_.triangles;
}

// The same numbering as the programs built in Init. A one-joint item that receives shadows and has
// a texture gives 2 * 4 + 2 + 1 = 11, the last variant.
int RenderService::SurfaceVariant(const DrawItem& it) const {
    return it.skin * 4 + (it.receiveShadows && gpu_->lightShadow > 0.f ? 2 : 0) +
           (HasTexture(*it.material) ? 1 : 0);
}

// Moves whole batches and never splits one, so equal keys stay adjacent for DrawBatches. The list
// must come in sorted by key and then distance, since the first item of a batch is taken as its
// nearest.
void RenderService::OrderBatchesNearFirst(std::vector<DrawItem>& items) {
    batches_.clear();
    for (size_t i = 0; i < items.size();) {
        size_t j = i + 1;
        while (j < items.size() && items[j].key == items[i].key) ++j;
        // A batch is sorted near to far. Bands 0-2 m, 2-6, 6-14, 14-30 ... keep the near-to-far
        // order where surfaces hide most of what lies behind them, with few program switches.
        const float nearest = items[i].distance;
        // A distance of 5 gives log2(3.5), about 1.8, so band 1; 10 gives log2(6), about 2.6, so
        // band 2. Each band is twice as deep as the one before.
        const int band = int(std::log2(1.f + std::max(nearest, 0.f) * 0.5f));
        batches_.push_back({i, j - i, nearest, band, SurfaceVariant(items[i])});
        i = j;
    }
    // Inside a band, batches of one program come together and then go by distance. The starting
    // position settles exact ties, so equal batches do not trade places from frame to frame.
    std::sort(batches_.begin(), batches_.end(), [](const BatchRange& a, const BatchRange& b) {
        if (a.band != b.band) return a.band < b.band;
        if (a.variant != b.variant) return a.variant < b.variant;
        return a.nearest != b.nearest ? a.nearest < b.nearest : a.first < b.first;
    });
    ordered_.clear();
    for (const BatchRange& b : batches_)
        ordered_.insert(ordered_.end(), items.begin() + std::ptrdiff_t(b.first), items.begin() + std::ptrdiff_t(b.first + b.count));
    // Swapping hands the old storage to ordered_, where the next call uses it again.
    items.swap(ordered_);
}

void RenderService::DrawSky(const RenderSettings& rs, const Matrix4& viewProj, const Vector3& eye, bool afterOpaque) {
    Gpu& g = *gpu_;
    const Matrix4 inv = glm::inverse(viewProj);
    const Vector4 top = Linear(rs.skyTopColor), horizon = Linear(rs.skyHorizonColor), ground = Linear(rs.skyGroundColor);
    // Turned round, because lightDir runs from the sun towards the scene.
    const Vector3 sun = -g.lightDir;
    // The sky's triangle lies on the far plane: after the opaque surfaces the depth test keeps it
    // to the pixels they left at the cleared depth.
    if (afterOpaque) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // The sky leaves no depth, so it cannot hide anything drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Were this left set, a transparent batch of the same variant as the last opaque one would
    // skip its bind and draw with the sky program.
    g.current = nullptr;
    glUseProgram(g.sky);
    glUniformMatrix4fv(g.skyInvViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3f(g.skyCameraPos, eye.x, eye.y, eye.z);
    glUniform3f(g.skyTop, top.x, top.y, top.z);
    glUniform3f(g.skyHorizon, horizon.x, horizon.y, horizon.z);
    glUniform3f(g.skyGround, ground.x, ground.y, ground.z);
    glUniform3f(g.skySunDir, sun.x, sun.y, sun.z);
    glUniform3f(g.skySunColor, g.lightColor.x, g.lightColor.y, g.lightColor.z);
    glBindVertexArray(g.skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    stats_.triangles += 1;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Appends the renderer's triangles, in world space and turned towards this camera, to
// effectVertices_. The result is specific to one view and has to be rebuilt for each camera. Mesh
// kinds add nothing.
void RenderService::BuildEffectGeometry(Renderer& r, const Camera& cam) {
    Vector3 eye = cam.transform().position();
    auto push = [&](const Vector3& p, const Color& c, const Vector2& uv) {
        effectVertices_.push_back({p, Linear(c), uv});
    };
    // a0 and a1 are the two edges at one end, b0 and b1 those at the other. The two triangles
    // share the diagonal a0 to b1, written out as six vertices since effects are drawn without
    // indices.
    auto quad = [&](const Vector3& a0, const Vector3& a1, const Vector3& b0, const Vector3& b1, const Color& ca,
                    const Color& cb, float ua, float ub) {
        push(a0, ca, {ua, 0});
        push(a1, ca, {ua, 1});
        push(b1, cb, {ub, 1});
        push(a0, ca, {ua, 0});
        push(b1, cb, {ub, 1});
        push(b0, cb, {ub, 0});
    };
    // A camera-facing strip through points given by `at(i)`, with width and colour by `along` (0 head .. 1 tail).
    auto ribbon = [&](int n, auto at, auto width, auto colour) {
        for (int i = 0; i + 1 < n; ++i) {
            Vector3 p = at(i), q = at(i + 1);
            // Perpendicular to both the segment and the line to the eye, which turns the strip's
            // flat side to the viewer. A segment along +Z from the origin seen from (0, 5, 0)
            // gives (-5, 0, 0), so the strip widens along X.
            Vector3 side = glm::cross(q - p, eye - p);
            float len = glm::length(side);
            // The product vanishes when two points coincide or the segment points straight at the
            // eye. There is no width to show then, and the division below would fail.
            if (len < 1e-8f) continue;
            side /= len;
            float wa = width(i) * 0.5f, wb = width(i + 1) * 0.5f;
            quad(p - side * wa, p + side * wa, q - side * wb, q + side * wb, colour(i), colour(i + 1),
                 float(i) / float(n - 1), float(i + 1) / float(n - 1));
        }
    };
    auto mix = [](const Color& a, const Color& b, float t) {
        return Color{Mathf::Lerp(a.r, b.r, t), Mathf::Lerp(a.g, b.g, t), Mathf::Lerp(a.b, b.b, t), Mathf::Lerp(a.a, b.a, t)};
    };
    switch (r.kind()) {
        case RendererKind::Trail: {
            auto& t = static_cast<TrailRenderer&>(r);
            int n = t.positionCount() + 1;  // the recorded points, then the object itself
            // Ages are measured from the newest recorded point, not from a clock. With a newest
            // time of 10 and a lifetime of 2, a point recorded at 9 has age 0.5. With no recorded
            // points n is 1 and the ribbon draws nothing.
            double now = t.positionCount() ? std::max(t.GetPointTime(t.positionCount() - 1), 0.0) : 0.0;
            auto at = [&](int i) { return i < t.positionCount() ? t.GetPosition(i) : t.transform().position(); };
            auto age = [&](int i) {  // 0 at the head, 1 at the tail
                if (i >= t.positionCount()) return 0.f;
                return Mathf::Clamp01(float(now - t.GetPointTime(i)) / std::max(t.time, 1e-3f));
            };
            ribbon(n, at, [&](int i) { return Mathf::Lerp(t.startWidth, t.endWidth, age(i)); },
                   [&](int i) { return mix(t.startColor, t.endColor, age(i)); });
            break;
        }
        case RendererKind::Line: {
            auto& l = static_cast<LineRenderer&>(r);
            int n = l.positionCount();
            // A loop visits its first point again through i % n: 4 points become 5 positions and 4
            // segments. An empty line gives at most one position, so the ribbon never calls at()
            // and no modulo by zero occurs.
            int total = l.loop ? n + 1 : n;
            auto at = [&](int i) { return l.WorldPosition(i % n); };
            auto f = [&](int i) { return total > 1 ? float(i) / float(total - 1) : 0.f; };
            ribbon(total, at, [&](int i) { return Mathf::Lerp(l.startWidth, l.endWidth, f(i)); },
                   [&](int i) { return mix(l.startColor, l.endColor, f(i)); });
            break;
        }
        case RendererKind::Particles: {
            auto& ps = static_cast<ParticleSystem&>(r);
            // All particles use the camera's own axes, so the squares lie parallel to the screen
            // instead of each turning to the eye.
            Vector3 right = cam.transform().right(), up = cam.transform().up();
            for (const ParticleSystem::Particle& p : ps.particles()) {
                Vector3 c = ps.WorldPosition(p);
                Vector3 dx = right * (p.size * 0.5f), dy = up * (p.size * 0.5f);
                push(c - dx - dy, p.color, {0, 0});
                push(c - dx + dy, p.color, {0, 1});
                push(c + dx + dy, p.color, {1, 1});
                push(c - dx - dy, p.color, {0, 0});
                push(c + dx + dy, p.color, {1, 1});
                push(c + dx - dy, p.color, {1, 0});
            }
            break;
        }
        case RendererKind::Mesh:
        case RendererKind::SkinnedMesh:
            break;
    }
}

// Gathers the geometry of all visible effects into one buffer, then draws a range of it for each
// renderer. RenderCamera must have bound the effect program and set its frame uniforms. Renderers
// are ordered far to near by the centres of their bounds; particles within one keep their stored
// order.
void RenderService::DrawEffects(const Camera& cam) {
    Gpu& g = *gpu_;
    effectVertices_.clear();
    effects_.clear();
    Frustum frustum(cam.viewProjection());
    Vector3 eye = cam.transform().position();
    Bounds b;
    for (Renderer* r : Renderer::all()) {
        if (r->kind() == RendererKind::Mesh || r->kind() == RendererKind::SkinnedMesh || !r->isActiveAndEnabled() ||
            !InLoadedScene(*r))
            continue;
        if (!(cam.cullingMask & (1 << (r->gameObject().layer & 31)))) continue;
        if (!r->WorldBounds(b) || !frustum.Sees(b)) continue;
        // Ranges are kept as positions in the shared list, which stay right when the list grows
        // and moves its storage.
        int first = int(effectVertices_.size());
        BuildEffectGeometry(*r, cam);
        int count = int(effectVertices_.size()) - first;
        if (count == 0) continue;
        if (!r->isVisible) ++stats_.visibleRenderers;
        r->isVisible = true;
        // Built once and kept, because the draw ranges hold a pointer to it.
        static const Material fallback = [] {
            Material m("Default-Effect");
            m.transparent = true;
            m.lit = false;
            return m;
        }();
        const Material* m = r->drawnMaterial(0);
        effects_.push_back({r, m ? m : &fallback, first, count, glm::distance(b.center, eye)});
    }
    if (effects_.empty()) return;
    std::sort(effects_.begin(), effects_.end(), [](const EffectRange& a, const EffectRange& b) { return a.distance > b.distance; });
    glBindVertexArray(g.effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.effectVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(effectVertices_.size() * sizeof(EffectVertex)), effectVertices_.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);  // ribbons and billboards are seen from both sides
    for (const EffectRange& e : effects_) {
        BindMaterial(*e.material, true);
        if (!e.material->transparent) {
            // Effects always blend: their edges fade out by vertex alpha.
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        // BindMaterial has just bound the white texel for this case, so the disc must be bound
        // after it.
        if (e.renderer->kind() == RendererKind::Particles && !e.material->mainTexture()) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, g.softDisc);
        }
        glDrawArrays(GL_TRIANGLES, e.first, e.count);
        ++stats_.drawCalls;
        stats_.triangles += e.count / 3;
    }
    glBindVertexArray(0);
}

// Copies the window's current picture, top row first. It returns false before the renderer is
// ready or when GL reports an error, and then rgba is left as it was, though width and height may
// already be set.
bool RenderService::ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height) {
    if (!ready_) return false;
    width = Screen::width();
    height = Screen::height();
    std::vector<unsigned char> raw(size_t(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL reads from the bottom row up; images are stored from the top.
    rgba.resize(raw.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + size_t(height - 1 - y) * width * 4, size_t(width) * 4, rgba.data() + size_t(y) * width * 4);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window has no meaningful alpha
    return true;
}

// error may be null when the caller does not want the reason.
bool RenderService::SaveScreenshot(const std::string& path, std::string* error) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        if (error) *error = "cannot read the frame back";
        return false;
    }
    if (!Texture2D::WritePng(path, w, h, rgba.data())) {
        if (error) *error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

// Carries out a pending screenshot request, if there is one, and logs the outcome.
void RenderService::EndOfFrame() {
    if (pendingScreenshot_.empty()) return;
    // The request is taken out before the attempt, so a failed write is reported once and not
    // tried again every frame. A moved-from string has no defined content, hence the explicit
    // clear.
    std::string path = std::move(pendingScreenshot_), error;
    pendingScreenshot_.clear();
    if (SaveScreenshot(path, &error)) Log::Info("screenshot: wrote " + path);
    else Log::Error("screenshot: " + error);
}

}  // namespace engine
