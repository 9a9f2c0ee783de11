// Generates the primitive-built models and procedural textures the game and the render tests use,
// and writes them as glTF 2.0 (tinygltf) and PNG (stb). The output is committed; run this only to
// change it:
//   cmake --build build/<dir> --target ironhorn_render
//   g++ -std=c++20 -O1 -Isrc -I/usr/include/stb tools/make_render_content.cpp \
//       build/<dir>/src/platform/render/libironhorn_render.a build/<dir>/src/platform/animation/libironhorn_animation.a \
//       build/<dir>/src/platform/core/libironhorn_core.a -lstb -o /tmp/make_render_content
//   /tmp/make_render_content            (from the repository root)
#include <tiny_gltf.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/render/Primitives.h"
#include "platform/render/Texture2D.h"

using namespace engine;

namespace {

// Procedural images, 8-bit RGBA rows from the top.
std::shared_ptr<Texture2D> Pattern(int size, const std::function<Color(float u, float v)>& f) {
    auto t = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, f((x + 0.5f) / size, (y + 0.5f) / size));
    return t;
}
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
std::shared_ptr<Texture2D> Checker(Color a, Color b, int cells) {
    return Pattern(128, [=](float u, float v) { return ((int(u * cells) + int(v * cells)) & 1) ? a : b; });
}
std::shared_ptr<Texture2D> Crate() {
    Color wood{0.62f, 0.42f, 0.20f}, dark{0.35f, 0.22f, 0.10f};
    return Pattern(128, [=](float u, float v) {
        bool frame = u < 0.1f || u > 0.9f || v < 0.1f || v > 0.9f || std::fabs(u - v) < 0.06f;
        float grain = 0.85f + 0.15f * std::sin(v * 60.f + std::sin(u * 9.f) * 2.f);
        return frame ? dark : Mix(dark, wood, grain);
    });
}
std::shared_ptr<Texture2D> Stripes(Color a, Color b) {
    return Pattern(64, [=](float u, float) { return int(u * 8) & 1 ? a : b; });
}

// Builds a glTF document from engine meshes; the engine is left-handed, glTF right-handed, so X
// is mirrored (and texture v flipped, as glTF's start at the top) exactly as the loader undoes it.
class GltfBuilder {
public:
    int AddImage(const std::string& name, const Texture2D& t) {
        tinygltf::Image img;
        img.name = name;
        img.width = t.width();
        img.height = t.height();
        img.component = 4;
        img.bits = 8;
        img.pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
        img.image = t.pixels();
        img.mimeType = "image/png";
        m_.images.push_back(img);
        tinygltf::Texture tex;
        tex.source = int(m_.images.size()) - 1;
        m_.textures.push_back(tex);
        return int(m_.textures.size()) - 1;
    }
    int AddMaterial(const std::string& name, Color c, int texture = -1) {
        tinygltf::Material mat;
        mat.name = name;
        mat.pbrMetallicRoughness.baseColorFactor = {c.r, c.g, c.b, c.a};
        mat.pbrMetallicRoughness.metallicFactor = 0;
        mat.pbrMetallicRoughness.roughnessFactor = 0.8;
        mat.pbrMetallicRoughness.baseColorTexture.index = texture;
        m_.materials.push_back(mat);
        return int(m_.materials.size()) - 1;
    }
    int AddMesh(const std::string& name, const Mesh& mesh, int material) {
        std::vector<float> pos, nrm, uv;
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            pos.insert(pos.end(), {-mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z});
            nrm.insert(nrm.end(), {-mesh.normals[i].x, mesh.normals[i].y, mesh.normals[i].z});
            uv.insert(uv.end(), {mesh.uv[i].x, 1.f - mesh.uv[i].y});
        }
        tinygltf::Primitive p;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        p.material = material;
        p.attributes["POSITION"] = Accessor(pos.data(), pos.size() * 4, TINYGLTF_TYPE_VEC3, pos.size() / 3, true);
        p.attributes["NORMAL"] = Accessor(nrm.data(), nrm.size() * 4, TINYGLTF_TYPE_VEC3, nrm.size() / 3, false);
        p.attributes["TEXCOORD_0"] = Accessor(uv.data(), uv.size() * 4, TINYGLTF_TYPE_VEC2, uv.size() / 2, false);
        p.indices = Accessor(mesh.indices.data(), mesh.indices.size() * 4, TINYGLTF_TYPE_SCALAR, mesh.indices.size(),
                             false, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        tinygltf::Mesh gm;
        gm.name = name;
        gm.primitives.push_back(p);
        m_.meshes.push_back(gm);
        return int(m_.meshes.size()) - 1;
    }
    int AddNode(const std::string& name, int parent, Vector3 position, Vector3 scale = {1, 1, 1}, int mesh = -1,
                float yawDegrees = 0) {
        tinygltf::Node n;
        n.name = name;
        n.mesh = mesh;
        n.translation = {-position.x, position.y, position.z};
        if (scale != Vector3(1)) n.scale = {scale.x, scale.y, scale.z};
        if (yawDegrees != 0) {
            // A yaw in the engine's frame is the opposite yaw in glTF's mirrored one.
            float h = -yawDegrees * 3.14159265f / 360.f;
            n.rotation = {0, std::sin(h), 0, std::cos(h)};
        }
        m_.nodes.push_back(n);
        int self = int(m_.nodes.size()) - 1;
        if (parent >= 0) m_.nodes[size_t(parent)].children.push_back(self);
        else roots_.push_back(self);
        return self;
    }
    bool Write(const std::string& path) {
        m_.buffers.push_back(buffer_);
        tinygltf::Scene s;
        s.nodes = roots_;
        m_.scenes.push_back(s);
        m_.defaultScene = 0;
        m_.asset.version = "2.0";
        m_.asset.generator = "Ironhorn tools/make_render_content";
        tinygltf::TinyGLTF w;
        return w.WriteGltfSceneToFile(&m_, path, true, true, true, false);
    }

private:
    int Accessor(const void* data, size_t bytes, int type, size_t count, bool minMax,
                 int component = TINYGLTF_COMPONENT_TYPE_FLOAT, int target = TINYGLTF_TARGET_ARRAY_BUFFER) {
        while (buffer_.data.size() % 4) buffer_.data.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = buffer_.data.size();
        v.byteLength = bytes;
        v.target = target;
        const auto* b = static_cast<const unsigned char*>(data);
        buffer_.data.insert(buffer_.data.end(), b, b + bytes);
        m_.bufferViews.push_back(v);
        tinygltf::Accessor a;
        a.bufferView = int(m_.bufferViews.size()) - 1;
        a.componentType = component;
        a.type = type;
        a.count = count;
        if (minMax) {
            const float* f = static_cast<const float*>(data);
            a.minValues = {1e30, 1e30, 1e30};
            a.maxValues = {-1e30, -1e30, -1e30};
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < 3; ++c) {
                    a.minValues[size_t(c)] = std::min(a.minValues[size_t(c)], double(f[i * 3 + size_t(c)]));
                    a.maxValues[size_t(c)] = std::max(a.maxValues[size_t(c)], double(f[i * 3 + size_t(c)]));
                }
        }
        m_.accessors.push_back(a);
        return int(m_.accessors.size()) - 1;
    }
    tinygltf::Model m_;
    tinygltf::Buffer buffer_;
    std::vector<int> roots_;
};

void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", what.c_str());
    if (!ok) std::exit(1);
}

// A robot of primitives whose material names carry the skin markers the game looks for; coarse
// tessellation, as fifty of them must draw at 60 fps under software GL.
void Robot(const std::string& path, bool withTestMarkers) {
    GltfBuilder b;
    int skin = b.AddImage("RobotSkin", *Stripes({0.85f, 0.25f, 0.15f}, {0.95f, 0.8f, 0.2f}));
    int body = b.AddMaterial("Body_robot", {1, 1, 1, 1}, skin);
    int head = b.AddMaterial("Head_robot", {0.8f, 0.85f, 0.9f, 1});
    int limb = b.AddMaterial(withTestMarkers ? "Arm_Robot" : "Arm_robot", {0.3f, 0.35f, 0.45f, 1});
    int horn = b.AddMaterial("Horn_rhino_robot", {0.9f, 0.9f, 0.8f, 1});
    int wheel = b.AddMaterial("Wheel_car", {0.1f, 0.1f, 0.1f, 1});
    int root = b.AddNode("Robot", -1, {0, 0, 0});
    int torso = b.AddNode("Torso", root, {0, 1.3f, 0}, {1, 1, 1}, b.AddMesh("Torso", *Primitives::Box({0.9f, 1.0f, 0.5f}), body));
    b.AddNode("Head", torso, {0, 0.8f, 0}, {1, 1, 1}, b.AddMesh("Head", *Primitives::Sphere(0.3f, 12), head));
    b.AddNode("Horn", torso, {0, 1.15f, 0.15f}, {1, 1, 1}, b.AddMesh("Horn", *Primitives::Cone(0.1f, 0.3f, 8), horn));
    int arm = b.AddMesh("Arm", *Primitives::Capsule(0.14f, 0.9f, 8), limb);
    b.AddNode("LeftArm", torso, {-0.6f, -0.05f, 0}, {1, 1, 1}, arm);
    b.AddNode("RightArm", torso, {0.6f, -0.05f, 0}, {1, 1, 1}, arm);
    int leg = b.AddMesh("Leg", *Primitives::Cylinder(0.16f, 0.8f, 8), limb);
    b.AddNode("LeftLeg", root, {-0.25f, 0.4f, 0}, {1, 1, 1}, leg);
    b.AddNode("RightLeg", root, {0.25f, 0.4f, 0}, {1, 1, 1}, leg);
    b.AddNode("Wheel", torso, {0, -0.2f, -0.35f}, {1, 0.3f, 1}, b.AddMesh("Wheel", *Primitives::Cylinder(0.2f, 0.5f, 10), wheel));
    Check(b.Write(path), path);
}

void Crate(const std::string& path) {
    GltfBuilder b;
    int tex = b.AddImage("Crate", *Crate());
    int mat = b.AddMaterial("Crate", {1, 1, 1, 1}, tex);
    b.AddNode("Crate", -1, {0, 0.5f, 0}, {1, 1, 1}, b.AddMesh("Crate", *Primitives::Box(), mat));
    Check(b.Write(path), path);
}

// Ground tiles for the fixture scene: a plane with a checker material named "Ground".
void Ground(const std::string& path) {
    GltfBuilder b;
    int tex = b.AddImage("Grass", *Checker({0.25f, 0.55f, 0.2f}, {0.35f, 0.65f, 0.25f}, 8));
    int mat = b.AddMaterial("Ground", {1, 1, 1, 1}, tex);
    b.AddNode("Ground", -1, {0, 0, 0}, {1, 1, 1}, b.AddMesh("Ground", *Primitives::Plane({40, 40}), mat));
    Check(b.Write(path), path);
}

void Png(const std::string& path, const Texture2D& t) {
    Check(Texture2D::WritePng(path, t.width(), t.height(), t.pixels().data()), path);
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    for (const char* d : {"content/models", "content/textures", "tests/fixtures/render/models"}) fs::create_directories(d);
    Robot("content/models/Robot.gltf", false);
    Crate("content/models/Crate.gltf");
    Png("content/textures/Checker.png", *Checker({0.8f, 0.8f, 0.8f}, {0.5f, 0.5f, 0.5f}, 8));
    Png("content/textures/Crate.png", *Crate());
    Robot("tests/fixtures/render/models/Robot.gltf", true);
    Crate("tests/fixtures/render/models/Crate.gltf");
    Ground("tests/fixtures/render/models/Ground.gltf");
    return 0;
}
