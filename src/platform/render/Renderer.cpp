/*
 * Keeps the list of live renderers and each one's material slots. shared_ and own_ run in parallel
 * and are indexed together, so whatever resizes one must resize the other.
 */
#include "platform/render/Renderer.h"

namespace engine {
namespace {
std::vector<Renderer*>& registry() {
    // Made on first use, so a renderer constructed during static initialisation finds the list
    // ready.
    static std::vector<Renderer*> r;
    return r;
}
}  // namespace

Renderer::Renderer() {
    registryIndex_ = int(registry().size());
    registry().push_back(this);
}

Renderer::~Renderer() {
    auto& r = registry();
    // Removal takes constant time: the last entry moves into the freed place and takes over its
    // index, so all() keeps no order. Removing A from A, B, C leaves C, B.
    Renderer* last = r.back();
    r[size_t(registryIndex_)] = last;
    last->registryIndex_ = registryIndex_;
    r.pop_back();
}

const std::vector<Renderer*>& Renderer::all() { return registry(); }

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    shared_ = std::move(materials);
    own_.assign(shared_.size(), nullptr);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (shared_.empty()) {
        shared_.push_back(nullptr);
        own_.push_back(nullptr);
    }
    shared_[0] = std::move(m);
    own_[0] = nullptr;
}

void Renderer::SetSharedMaterialAt(int slot, const std::shared_ptr<Material>& m) {
    if (slot < 0 || slot >= int(shared_.size())) return;
    shared_[size_t(slot)] = m;
    own_[size_t(slot)] = nullptr;
}

Material* Renderer::material() {
    if (shared_.empty() && own_.empty()) return nullptr;
    // Copied once; later changes to the shared asset no longer reach this renderer.
    if (!own_[0] && shared_[0]) own_[0] = std::make_shared<Material>(*shared_[0]);
    return own_[0].get();
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    if (own_.empty()) {
        shared_.push_back(m);
        own_.push_back(nullptr);
    }
    own_[0] = std::move(m);
}

const std::vector<Material*>& Renderer::materials() {
    // Refilled on every call, so a reference kept from an earlier call sees the new contents.
    ownView_.clear();
    for (size_t i = 0; i < shared_.size(); ++i) {
        if (!own_[i] && shared_[i]) own_[i] = std::make_shared<Material>(*shared_[i]);
        ownView_.push_back(own_[i].get());
    }
    return ownView_;
}

Material* Renderer::drawnMaterial(int slot) const {
    if (slot < 0 || size_t(slot) >= shared_.size()) return nullptr;
    return own_[size_t(slot)] ? own_[size_t(slot)].get() : shared_[size_t(slot)].get();
}

}  // namespace engine
