#include "platform/render/MinimapMarker.h"

#include "platform/core/ObjectPool.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Minimap.h"
#include "platform/render/Primitives.h"

namespace engine {

namespace {

// One disc mesh for every marker; each marker scales it to its size.
const std::shared_ptr<Mesh>& DotMesh() {
    static const std::shared_ptr<Mesh> mesh = Primitives::Cylinder(0.5f, 0.2f, 20);
    return mesh;
}

}  // namespace

void MinimapMarker::Awake() {
    GameObject* dot = scene().CreateObject(gameObject().name + " (map dot)", &transform());
    dot->layer = Minimap::markerLayer;
    dot->transform().SetLocalPosition(Vector3(0.f, altitude, 0.f));
    dot->transform().SetLocalScale(Vector3(size, 1.f, size));
    auto* r = dot->AddComponent<MeshRenderer>();
    r->mesh = DotMesh();
    auto m = std::make_shared<Material>("MinimapDot");
    m->color = color;
    m->lit = false;
    r->castShadows = false;
    r->receiveShadows = false;
    r->SetSharedMaterial(m);
    dot_ = dot;
}

void MinimapMarker::Remove() {
    GameObject* dot = dot_.get();
    if (!dot) return;
    dot->SetActive(false);  // off the map this frame
    if (IsPooled(transform().root()->gameObject())) return;
    scene().Destroy(dot);  // the object goes at the end of the frame
    dot_.reset();
}

void MinimapMarker::OnReuse() {
    if (GameObject* dot = dot_.get()) dot->SetActive(true);
}

void MinimapMarker::OnDestroy() { dot_.reset(); }

}  // namespace engine
