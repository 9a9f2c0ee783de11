/*
 * Turns a glTF file into textures, materials, meshes, nodes and skins, and builds scene objects
 * from them. Load works in that order because each step resolves file indices against lists the
 * earlier ones filled. Positions, normals, node poses and bind matrices are mirrored in x as they
 * are read, so nothing after Load deals with glTF space. Broken geometry or skin data throws
 * ContentError, while unreadable normals or texture coordinates are dropped. Instantiate depends
 * on those checks: it indexes nodes, meshes, materials and joints without testing them again.
 */
#include "platform/render/Model.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include <stb_image.h>

#include <glm/gtx/matrix_decompose.hpp>

#include "platform/animation/GltfAccessor.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace engine {
namespace {

// Mirror X: positions and directions negate x; rotations keep w and x and negate y and z.
Vector3 Mirror(const Vector3& v) { return {-v.x, v.y, v.z}; }
// This equals M * R * M for the same M as the matrix version, so node rotations and bind poses
// stay consistent. A turn of 30 degrees about y becomes -30, one about x is unchanged.
Quaternion Mirror(const Quaternion& q) { return Quaternion(q.w, q.x, -q.y, -q.z); }
// A matrix mapping glTF space to glTF space, seen in the mirrored space: M * m * M with M = diag(-1, 1, 1, 1).
Matrix4 Mirror(const Matrix4& m) {
    Matrix4 r = m;
    for (int i = 0; i < 4; ++i) {
        // Matrices are indexed by column first, so r[3][0], the x translation, is flipped along
        // with row x.
        r[0][i] = -r[0][i];  // column x
        r[i][0] = -r[i][0];  // row x
    }
    return r;  // the (x, x) entry is negated twice: kept
}

// Reads accessor `index` as floats, `n` components per element (normalised integers become 0..1).
bool ReadFloats(const tinygltf::Model& g, int index, int n, std::vector<float>& out) {
    // A false return leaves the decision to the caller: Load throws for positions but goes on
    // without normals.
    if (index < 0 || size_t(index) >= g.accessors.size()) return false;
    const tinygltf::Accessor& a = g.accessors[size_t(index)];
    if (tinygltf::GetNumComponentsInType(uint32_t(a.type)) != n) return false;
    int compSize = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    if (compSize <= 0) return false;
    size_t stride = 0;
    const unsigned char* bytes = GltfAccessorBytes(g, a, size_t(compSize * n), stride);
    if (!bytes) return false;
    out.resize(a.count * size_t(n));
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* e = bytes + stride * i;
        for (int c = 0; c < n; ++c) {
            // Elements lie stride bytes apart, components compSize bytes apart. Values wider than
            // a byte are copied with memcpy, as p need not be aligned for them.
            const unsigned char* p = e + c * compSize;
            float f = 0.f;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, p, 4); break;
                // A normalised 51 becomes 0.2, a plain 51 stays 51. Floats hold every 16-bit
                // integer exactly, so joint indices survive the trip.
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = float(*p) / (a.normalized ? 255.f : 1.f); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t u;
                    std::memcpy(&u, p, 2);
                    f = float(u) / (a.normalized ? 65535.f : 1.f);
                    break;
                }
                // Signed and 32-bit integers are refused. By then out is already resized, so its
                // content means nothing after a false return.
                default: return false;
            }
            out[i * size_t(n) + size_t(c)] = f;
        }
    }
    return true;
}

bool ReadIndices(const tinygltf::Model& g, int index, std::vector<uint32_t>& out) {
    if (index < 0 || size_t(index) >= g.accessors.size()) return false;
    const tinygltf::Accessor& a = g.accessors[size_t(index)];
    int size = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    // An unknown component type has a negative size and is refused here as well.
    if (size != 1 && size != 2 && size != 4) return false;
    size_t stride = 0;
    const unsigned char* bytes = GltfAccessorBytes(g, a, size_t(size), stride);
    if (!bytes) return false;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = bytes + stride * i;
        uint32_t x = 0;
        if (size == 1) x = *p;
        else if (size == 2) {
            uint16_t u;
            std::memcpy(&u, p, 2);
            x = u;
        } else std::memcpy(&x, p, 4);
        out[i] = x;
    }
    return true;
}

// Decodes embedded and external images with stb, whatever options tinygltf itself was built with.
bool DecodeImage(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
    int w = 0, h = 0, c = 0;
    // The last argument asks for four channels whatever the image holds, so the result is RGBA
    // with 8 bits each, the one layout Load accepts. c receives the image's own channel count and
    // is not used.
    stbi_uc* data = stbi_load_from_memory(bytes, size, &w, &h, &c, 4);
    if (!data) {
        if (err) *err += "cannot decode image \"" + image->name + "\"\n";
        return false;
    }
    image->width = w;
    image->height = h;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    // The size_t cast comes first so that the product is not computed in int.
    image->image.assign(data, data + size_t(w) * h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace

std::shared_ptr<Model> Model::Load(const std::string& fullPath) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(DecodeImage, nullptr);
    tinygltf::Model g;
    std::string err, warn;
    // The length test comes first because size() is unsigned and size() - 4 would wrap for a
    // shorter path.
    bool binary = fullPath.size() > 4 && fullPath.compare(fullPath.size() - 4, 4, ".glb") == 0;
    bool ok = binary ? loader.LoadBinaryFromFile(&g, &err, &warn, fullPath)
                     : loader.LoadASCIIFromFile(&g, &err, &warn, fullPath);
    if (!ok) throw ContentError("cannot read model: " + (err.empty() ? std::string("unknown error") : err));

    auto m = std::make_shared<Model>();
    for (const tinygltf::Image& img : g.images) {
        auto t = std::make_shared<Texture2D>();
        t->name = img.name;
        if (img.component == 4 && img.bits == 8) t->SetPixels(img.width, img.height, img.image);
        // Pushed even when no pixels were set, so that a texture's position stays equal to its
        // glTF image index.
        m->textures.push_back(t);
    }
    for (const tinygltf::Material& gm : g.materials) {
        auto mat = std::make_shared<Material>(gm.name);
        const auto& c = gm.pbrMetallicRoughness.baseColorFactor;
        if (c.size() == 4) mat->color = {float(c[0]), float(c[1]), float(c[2]), float(c[3])};
        int ti = gm.pbrMetallicRoughness.baseColorTexture.index;
        if (ti >= 0 && size_t(ti) < g.textures.size()) {
            // A glTF material names a texture, and the texture names an image; m->textures follows
            // the images, so the source index is the one to use.
            int src = g.textures[size_t(ti)].source;
            if (src >= 0 && size_t(src) < m->textures.size()) mat->SetMainTexture(m->textures[size_t(src)]);
        }
        mat->transparent = gm.alphaMode == "BLEND";
        mat->lit = gm.extensions.find("KHR_materials_unlit") == gm.extensions.end();
        m->materials.push_back(mat);
    }
    // Created at the first primitive without a valid material and then reused, so a model gets at
    // most one, placed after the file's own materials.
    auto fallback = std::shared_ptr<Material>();
    for (const tinygltf::Mesh& gmesh : g.meshes) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = gmesh.name;
        std::vector<int> slots;
        for (const tinygltf::Primitive& prim : gmesh.primitives) {
            // A mode of -1 means the file gave none, and glTF's default is triangles. A skipped
            // primitive adds neither a sub-mesh nor a slot, which keeps the two lists in step.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
                Log::Warning("model \"" + fullPath + "\": mesh \"" + gmesh.name + "\" has a primitive that is not triangles; skipped");
                continue;
            }
            auto pos = prim.attributes.find("POSITION");
            std::vector<float> p, n, t;
            if (pos == prim.attributes.end() || !ReadFloats(g, pos->second, 3, p))
                throw ContentError("mesh \"" + gmesh.name + "\": no readable positions");
            size_t count = p.size() / 3;
            if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end())
                if (!ReadFloats(g, it->second, 3, n) || n.size() != p.size()) n.clear();
            if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end())
                if (!ReadFloats(g, it->second, 2, t) || t.size() != count * 2) t.clear();
            // Four joints and weights per vertex; a mesh with only some skinned primitives gives the
            // others full weight on joint 0.
            std::vector<float> jt, wt;
            auto ji = prim.attributes.find("JOINTS_0"), wi = prim.attributes.find("WEIGHTS_0");
            const bool hasJoints = ji != prim.attributes.end(), hasWeights = wi != prim.attributes.end();
            if (hasJoints != hasWeights)
                throw ContentError("mesh \"" + gmesh.name + "\": " + (hasJoints ? "JOINTS_0 without WEIGHTS_0" : "WEIGHTS_0 without JOINTS_0"));
            if (hasJoints) {
                if (!ReadFloats(g, ji->second, 4, jt)) throw ContentError("mesh \"" + gmesh.name + "\": unreadable JOINTS_0");
                if (!ReadFloats(g, wi->second, 4, wt)) throw ContentError("mesh \"" + gmesh.name + "\": unreadable WEIGHTS_0");
                // ReadFloats scales normalised integers, so joint 3 stored in a byte would arrive
                // as 3/255. The accessor index needs no check here, as ReadFloats has just
                // accepted it.
                if (g.accessors[size_t(ji->second)].normalized)
                    throw ContentError("mesh \"" + gmesh.name + "\": JOINTS_0 is normalised; joint indices are plain integers");
                for (auto [what, values] : {std::pair{"JOINTS_0", &jt}, std::pair{"WEIGHTS_0", &wt}})
                    if (values->size() != count * 4)
                        throw ContentError("mesh \"" + gmesh.name + "\": " + what + " has " + std::to_string(values->size() / 4) +
                                           " entries for " + std::to_string(count) + " vertices");
                // Earlier rigid primitives left boneWeights empty. After 100 rigid vertices this
                // adds 100 default entries, so that entry i still belongs to vertex i.
                if (mesh->boneWeights.size() < mesh->vertices.size()) mesh->boneWeights.resize(mesh->vertices.size());
            }
            std::vector<uint32_t> idx;
            if (prim.indices >= 0) {
                if (!ReadIndices(g, prim.indices, idx)) throw ContentError("mesh \"" + gmesh.name + "\": unreadable indices");
            } else {
                // Without an index accessor the vertices are taken in order, three to a triangle.
                idx.resize(count);
                for (size_t i = 0; i < count; ++i) idx[i] = uint32_t(i);
            }
            // glTF indices start at 0 in each primitive, but all primitives share one vertex list
            // here. If 24 vertices are there already, index 0 becomes 24.
            uint32_t base = uint32_t(mesh->vertices.size());
            bool haveNormals = !n.empty();
            for (size_t i = 0; i < count; ++i) {
                mesh->vertices.push_back(Mirror(Vector3(p[i * 3], p[i * 3 + 1], p[i * 3 + 2])));
                // The zero normals hold the place until the end of this primitive. They also keep
                // the count equal to the vertices; otherwise Apply would recompute the normals of
                // the whole mesh.
                mesh->normals.push_back(haveNormals ? Mirror(Vector3(n[i * 3], n[i * 3 + 1], n[i * 3 + 2])) : Vector3(0));
                // The engine's texture coordinates start at the image's bottom-left corner (as the
                // primitives and the GL upload have them); glTF's start at the top-left.
                mesh->uv.push_back(t.empty() ? Vector2(0) : Vector2(t[i * 2], 1.f - t[i * 2 + 1]));
                if (!jt.empty()) {
                    BoneWeights w;
                    for (int k = 0; k < 4; ++k) {
                        float j = jt[i * 4 + size_t(k)];
                        // Written as a negated range so that NaN fails too. The upper limit is
                        // what uint16_t can hold, and the floor test refuses values such as 2.5.
                        if (!(j >= 0.f && j < 65536.f) || j != std::floor(j)) {
                            char text[32];
                            std::snprintf(text, sizeof text, "%g", double(j));
                            throw ContentError("mesh \"" + gmesh.name + "\": vertex " + std::to_string(i) + " names joint " +
                                               text + ", not a joint index");
                        }
                        w.index[k] = uint16_t(j);
                        w.weight[k] = wt[i * 4 + size_t(k)];
                    }
                    mesh->boneWeights.push_back(w);
                } else if (!mesh->boneWeights.empty()) {
                    // Once one primitive is skinned, later rigid ones need entries too, or the
                    // following weights would shift to the wrong vertices.
                    mesh->boneWeights.push_back(BoneWeights());
                }
            }
            // Rounds down to whole triangles: 8 indices give 6.
            Mesh::SubMesh sub{uint32_t(mesh->indices.size()), uint32_t(idx.size() / 3 * 3)};
            for (size_t i = 0; i < sub.indexCount; ++i) {
                // Compared with this primitive's own count, before base is added, so an index
                // cannot reach another primitive's vertices.
                if (idx[i] >= count) throw ContentError("mesh \"" + gmesh.name + "\": index out of range");
                mesh->indices.push_back(base + idx[i]);
            }
            mesh->subMeshes.push_back(sub);
            int matIndex = prim.material;
            if (matIndex < 0 || size_t(matIndex) >= m->materials.size()) {
                if (!fallback) {
                    fallback = std::make_shared<Material>("Default");
                    m->materials.push_back(fallback);
                }
                matIndex = int(m->materials.size()) - 1;
                for (size_t k = 0; k < m->materials.size(); ++k)
                    if (m->materials[k] == fallback) matIndex = int(k);
            }
            // Slot k is the material of sub-mesh k, as both are pushed once per accepted
            // primitive.
            slots.push_back(matIndex);
            if (!haveNormals) {
                // Normals of this primitive only; the others keep theirs.
                Mesh part;
                part.vertices.assign(mesh->vertices.begin() + base, mesh->vertices.end());
                // These are the primitive's own indices without base, because the vertices of part
                // start at 0.
                for (size_t i = 0; i < sub.indexCount; ++i) part.indices.push_back(idx[i]);
                part.RecalculateNormals();
                std::copy(part.normals.begin(), part.normals.end(), mesh->normals.begin() + base);
            }
        }
        // No bind poses are set yet, so this call leaves joint weights as read; skinned meshes get
        // a second Apply once they are bound.
        mesh->Apply();
        m->meshes.push_back(mesh);
        m->meshMaterials.push_back(slots);
    }

    // Nodes in parent-before-child order, from the default scene's roots (or every parentless node).
    std::vector<int> parentOf(g.nodes.size(), -1);
    for (size_t i = 0; i < g.nodes.size(); ++i)
        for (int c : g.nodes[i].children)
            if (c >= 0 && size_t(c) < g.nodes.size()) parentOf[size_t(c)] = int(i);
    std::vector<int> roots;
    // A file without a default scene uses its first one. Only a file with no such scene falls back
    // to the parentless nodes.
    int sceneIndex = g.defaultScene >= 0 ? g.defaultScene : 0;
    if (size_t(sceneIndex) < g.scenes.size()) roots = g.scenes[size_t(sceneIndex)].nodes;
    else
        for (size_t i = 0; i < g.nodes.size(); ++i)
            if (parentOf[i] < 0) roots.push_back(int(i));
    std::vector<std::pair<int, int>> stack;  // (glTF node, parent index in m->nodes)
    // Pushed in reverse so that they are popped in file order; the children below are handled the
    // same way.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, -1});
    std::vector<bool> seen(g.nodes.size(), false);
    std::vector<int> nodeOf(g.nodes.size(), -1);  // glTF node -> index in m->nodes
    while (!stack.empty()) {
        auto [gi, parent] = stack.back();
        stack.pop_back();
        // A node listed under two parents stays with the one that reaches it first.
        if (gi < 0 || size_t(gi) >= g.nodes.size() || seen[size_t(gi)]) continue;  // a cycle is bad content
        seen[size_t(gi)] = true;
        const tinygltf::Node& gn = g.nodes[size_t(gi)];
        Node node;
        node.name = gn.name;
        node.parent = parent;
        node.mesh = gn.mesh >= 0 && size_t(gn.mesh) < m->meshes.size() ? gn.mesh : -1;
        if (gn.skin >= 0 && size_t(gn.skin) >= g.skins.size())
            throw ContentError("node \"" + gn.name + "\": no skin " + std::to_string(gn.skin));
        // A skin without a mesh has nothing to bend and is dropped, so a node with a skin is sure
        // to have a valid mesh in the binding step below.
        node.skin = node.mesh >= 0 ? gn.skin : -1;
        if (gn.matrix.size() == 16) {
            Matrix4 mat;
            // Both glTF and glm store columns first: element 12 goes to mat[3][0], the x
            // translation.
            for (int i = 0; i < 16; ++i) mat[i / 4][i % 4] = float(gn.matrix[size_t(i)]);
            Vector3 skew;
            Vector4 persp;
            // A node keeps only position, rotation and scale; skew and perspective are discarded.
            glm::decompose(mat, node.scale, node.rotation, node.position, skew, persp);
        } else {
            if (gn.translation.size() == 3) node.position = {float(gn.translation[0]), float(gn.translation[1]), float(gn.translation[2])};
            // glTF stores x, y, z, w, while the constructor takes w first.
            if (gn.rotation.size() == 4)
                node.rotation = Quaternion(float(gn.rotation[3]), float(gn.rotation[0]), float(gn.rotation[1]), float(gn.rotation[2]));
            if (gn.scale.size() == 3) node.scale = {float(gn.scale[0]), float(gn.scale[1]), float(gn.scale[2])};
        }
        // Scale needs no mirroring, since flipping x on both sides of a diagonal matrix leaves it
        // unchanged.
        node.position = Mirror(node.position);
        node.rotation = Mirror(node.rotation);
        int self = int(m->nodes.size());
        nodeOf[size_t(gi)] = self;
        // The parent was stored before its children were pushed, so its index is always lower.
        // Instantiate relies on this.
        m->nodes.push_back(node);
        for (auto c = gn.children.rbegin(); c != gn.children.rend(); ++c) stack.push_back({*c, self});
    }

    for (const tinygltf::Skin& gs : g.skins) {
        Skin skin;
        skin.name = gs.name;
        for (int j : gs.joints) {
            // A joint outside the loaded scene has no entry in m->nodes, so Instantiate would have
            // no transform to bind it to.
            if (j < 0 || size_t(j) >= g.nodes.size() || nodeOf[size_t(j)] < 0)
                throw ContentError("skin \"" + gs.name + "\": joint " + std::to_string(j) + " is no node of the scene");
            skin.joints.push_back(nodeOf[size_t(j)]);
        }
        m->skins.push_back(std::move(skin));
    }
    // Bind poses come with the skin. A mesh bent by several nodes must be bound the same way by all.
    for (size_t i = 0; i < m->nodes.size(); ++i) {
        const Node& n = m->nodes[i];
        if (n.skin < 0) continue;
        Mesh& mesh = *m->meshes[size_t(n.mesh)];
        const tinygltf::Skin& gs = g.skins[size_t(n.skin)];
        const std::string where = "skin \"" + gs.name + "\" on mesh \"" + mesh.name + "\": ";
        if (mesh.boneWeights.empty()) throw ContentError(where + "the mesh has no JOINTS_0 and WEIGHTS_0");
        // Without the accessor every inverse bind matrix is the identity (as glTF defines it); with
        // one, it must hold a matrix for every joint.
        std::vector<float> ibm;
        if (gs.inverseBindMatrices >= 0) {
            if (!ReadFloats(g, gs.inverseBindMatrices, 16, ibm))
                throw ContentError(where + "unreadable inverse bind matrices (accessor " + std::to_string(gs.inverseBindMatrices) + ")");
            if (ibm.size() < gs.joints.size() * 16)
                throw ContentError(where + std::to_string(ibm.size() / 16) + " inverse bind matrices for " +
                                   std::to_string(gs.joints.size()) + " joints");
        }
        std::vector<Matrix4> poses;
        for (size_t j = 0; j < gs.joints.size(); ++j) {
            Matrix4 b(1.f);
            if (!ibm.empty())
                for (int e = 0; e < 16; ++e) b[e / 4][e % 4] = ibm[j * 16 + size_t(e)];
            // Mirrored like the vertices and nodes, so that joint matrix times bind pose still
            // fits. Joint 2 reads floats 32 to 47.
            poses.push_back(Mirror(b));
        }
        // Bind poses belong to the mesh, which several nodes may share. The same matrices again
        // are accepted and need no further work; the comparison is exact.
        if (!mesh.bindposes.empty()) {
            if (mesh.bindposes != poses) throw ContentError(where + "the mesh is bound by another skin already");
            continue;
        }
        // This must come before Apply, which would silently zero a weight whose joint is out of
        // range. Entries of zero weight may name any joint, as they move nothing.
        for (size_t v = 0; v < mesh.boneWeights.size(); ++v)
            for (int k = 0; k < 4; ++k) {
                const BoneWeights& w = mesh.boneWeights[v];
                if (w.weight[k] != 0.f && w.index[k] >= poses.size())
                    throw ContentError(where + "vertex " + std::to_string(v) + " names joint " + std::to_string(w.index[k]) +
                                       ", the skin has " + std::to_string(poses.size()));
            }
        mesh.bindposes = std::move(poses);
        // Now the weights can be normalised and the joint boxes built.
        mesh.Apply();
    }
    return m;
}

GameObject* Model::Instantiate(Scene& scene, Transform* parent) const {
    int rootCount = 0;
    for (const Node& n : nodes) rootCount += n.parent < 0;
    GameObject* root = nullptr;
    // A single root node becomes the returned object itself. With none or several, a wrapper is
    // created and takes over as parent, so the caller still gets one object.
    if (rootCount != 1) {
        root = scene.CreateObject(name.empty() ? std::string("Model") : name, parent);
        parent = &root->transform();
    }
    std::vector<GameObject*> made(nodes.size(), nullptr);
    std::vector<std::pair<SkinnedMeshRenderer*, int>> skinned;  // joints are bound once all nodes exist
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        // The parent's object exists already because nodes are stored parent before child.
        Transform* p = n.parent >= 0 ? &made[size_t(n.parent)]->transform() : parent;
        GameObject* g = scene.CreateObject(n.name, p);
        g->transform().SetLocalPosition(n.position);
        g->transform().SetLocalRotation(n.rotation);
        g->transform().SetLocalScale(n.scale);
        if (n.mesh >= 0) {
            MeshRenderer* r = nullptr;
            // A skin with no joints leaves the mesh without bind poses, so it is drawn as a rigid
            // mesh.
            if (n.skin >= 0 && meshes[size_t(n.mesh)]->skinned()) {
                auto* s = g->AddComponent<SkinnedMeshRenderer>();
                skinned.push_back({s, n.skin});
                r = s;
            } else {
                r = g->AddComponent<MeshRenderer>();
            }
            // Mesh and materials are shared with the model and its other instances, so a change
            // made to them shows in all of these.
            r->mesh = meshes[size_t(n.mesh)];
            std::vector<std::shared_ptr<Material>> slots;
            for (int mi : meshMaterials[size_t(n.mesh)]) slots.push_back(materials[size_t(mi)]);
            r->SetSharedMaterials(std::move(slots));
        }
        made[i] = g;
        if (!root) root = g;
    }
    // A joint may come later in the node list than the mesh it bends. Bones are added in the
    // skin's joint order, which the vertices' joint indices and the bind poses count by.
    for (auto [r, skin] : skinned)
        for (int j : skins[size_t(skin)].joints) r->bones.emplace_back(&made[size_t(j)]->transform());
    if (!root) root = scene.CreateObject(name.empty() ? std::string("Model") : name, parent);
    return root;
}

// Names may repeat in a glTF file; the first match is returned, or null when there is none.
std::shared_ptr<Mesh> Model::FindMesh(const std::string& meshName) const {
    for (auto& m : meshes)
        if (m->name == meshName) return m;
    return nullptr;
}

std::shared_ptr<Material> Model::FindMaterial(const std::string& materialName) const {
    for (auto& m : materials)
        if (m->name == materialName) return m;
    return nullptr;
}

}  // namespace engine
