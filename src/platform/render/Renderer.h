// Base of everything drawn in 3D (mesh, trail, line and particle renderers): its material slots and
// its shadow switches. The GL render service walks the enabled renderers once per frame, after LateUpdate.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

enum class RendererKind { Mesh, SkinnedMesh, Trail, Line, Particles };

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    bool castShadows = true;
    bool receiveShadows = true;

    // The shared material assets, one per slot.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return shared_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    std::shared_ptr<Material> sharedMaterial() const { return shared_.empty() ? nullptr : shared_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // Puts `m` in slot `slot` (0..materialCount-1) as its shared material, dropping the slot's own
    // instance. Allocates nothing, so a short swap (a hit flash) costs no heap work.
    void SetSharedMaterialAt(int slot, const std::shared_ptr<Material>& m);

    // This renderer's own material in slot 0: the first access copies the shared one, so changes
    // reach this renderer only. Null when the renderer has no material.
    Material* material();
    // Puts `m` itself in slot 0 as this renderer's material (no copy).
    void SetMaterial(std::shared_ptr<Material> m);
    // Own instances of every slot, copied on first access like material().
    const std::vector<Material*>& materials();

    // What slot i draws with: the own instance once there is one, otherwise the shared material.
    Material* drawnMaterial(int slot) const;
    int materialCount() const { return int(shared_.size()); }

    // World-space box for culling; renderers with nothing to draw return false.
    virtual bool WorldBounds(Bounds& out) const = 0;
    virtual RendererKind kind() const = 0;

    bool isVisible = false;  // drawn by a camera in the last rendered frame

    // Every live renderer (any scene), for the render service's walk.
    static const std::vector<Renderer*>& all();

protected:
    std::vector<std::shared_ptr<Material>> shared_;
    std::vector<std::shared_ptr<Material>> own_;  // null where not yet instanced
    std::vector<Material*> ownView_;
    int registryIndex_ = -1;
};

}  // namespace engine
