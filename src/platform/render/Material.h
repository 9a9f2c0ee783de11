// How a surface looks: a name (kept from the model file; the game tells skins apart by it), a colour,
// texture properties ("_MainTex" is the main texture) and the render queue. Shared by renderers as an
// asset; Renderer::material() gives a renderer its own copy.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Texture2D.h"

namespace engine {

class Material {
public:
    Material() : id_(NextId()) {}
    explicit Material(std::string materialName) : Material() { name = std::move(materialName); }
    // A copy is a new material (own id and sort key) with the same look.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string name;
    Color color = Color::White();       // multiplies the main texture; alpha < 1 with transparent
    bool transparent = false;           // drawn after opaque geometry, back to front, alpha blended
    bool lit = true;                    // false: unlit (trails, lines, particles, sky)
    bool additive = false;              // transparent only: adds light (fire, muzzle flash)
    int renderQueue() const { return transparent ? 3000 : 2000; }

    // The main texture is the "_MainTex" property.
    const std::shared_ptr<Texture2D>& mainTexture() const;
    void SetMainTexture(std::shared_ptr<Texture2D> t) { SetTexture("_MainTex", std::move(t)); }
    // Texture properties by name; "_MainTex" is the one drawn.
    void SetTexture(std::string_view property, std::shared_ptr<Texture2D> t);
    std::shared_ptr<Texture2D> GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;
    // "_Color" is `color`.
    void SetColor(std::string_view property, Color c);
    Color GetColor(std::string_view property) const;

    // Stable while the material lives; renderers sort opaque draws by it.
    unsigned id() const { return id_; }

private:
    static unsigned NextId();
    struct TextureProperty {
        std::string name;
        std::shared_ptr<Texture2D> texture;
    };
    std::vector<TextureProperty> textures_{{"_MainTex", nullptr}};
    std::vector<std::pair<std::string, Color>> colors_;
    unsigned id_;
};

}  // namespace engine
