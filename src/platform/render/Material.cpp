/*
 * Keeps textures and colours in short lists searched by name; a setter overwrites the entry it
 * finds or appends a new one. Entries are never removed and "_MainTex" is there from construction,
 * so mainTexture can take the front entry without a search or an empty check.
 */
#include "platform/render/Material.h"

namespace engine {

unsigned Material::NextId() {
    static unsigned next = 0;
    return ++next;
}

// Texture pointers are shared with the source, the pixels are not copied. A field added to the
// class must be added here too.
Material::Material(const Material& other)
    : name(other.name), color(other.color), transparent(other.transparent), lit(other.lit),
      additive(other.additive), textures_(other.textures_), colors_(other.colors_), id_(NextId()) {}

const std::shared_ptr<Texture2D>& Material::mainTexture() const { return textures_.front().texture; }

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture2D> t) {
    for (auto& p : textures_)
        if (p.name == property) {
            p.texture = std::move(t);
            return;
        }
    textures_.push_back({std::string(property), std::move(t)});
}

std::shared_ptr<Texture2D> Material::GetTexture(std::string_view property) const {
    for (auto& p : textures_)
        if (p.name == property) return p.texture;
    // Null also stands for a property that exists without a texture; HasProperty tells the two
    // apart.
    return nullptr;
}

bool Material::HasProperty(std::string_view property) const {
    if (property == "_Color") return true;
    for (auto& p : textures_)
        if (p.name == property) return true;
    for (auto& c : colors_)
        if (c.first == property) return true;
    return false;
}

void Material::SetColor(std::string_view property, Color c) {
    if (property == "_Color") {
        color = c;
        return;
    }
    for (auto& p : colors_)
        if (p.first == property) {
            p.second = c;
            return;
        }
    colors_.emplace_back(std::string(property), c);
}

Color Material::GetColor(std::string_view property) const {
    if (property == "_Color") return color;
    for (auto& p : colors_)
        if (p.first == property) return p.second;
    return Color::Black();
}

}  // namespace engine
