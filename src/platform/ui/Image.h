// A UI picture: a sprite (or a plain colour when none) stretched over the element, sliced (its
// corners kept at their size while the middle stretches, for panels and buttons of any shape, or
// with the middle left out for a frame), or filled in part: horizontally, vertically or radially by
// fillAmount (0..1; above 1 shows full, below 0 or not a number shows nothing). Drawn by the UI
// drawer after the 3D view.
#pragma once

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple, Filled, Sliced };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Sprite> overrideSprite;  // shown in place of sprite while set
    ImageType imageType = ImageType::Simple;  // "imageType" in content ("type" names the component)
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
    // Radial360: the start angle: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.f;  // kept as set (a cooldown may pass 1); drawing clamps to 0..1
    // Sliced: the sprite's fixed borders in its own pixels (left, bottom, right, top), each >= 0.
    Vector4 border{0, 0, 0, 0};
    // Sliced: canvas units one sprite pixel of the borders covers, > 0 (0.5 halves the corners).
    float pixelsPerUnitMultiplier = 1.f;
    // Sliced: false leaves the middle piece out, so a frame around the screen costs only its edges'
    // pixels (nothing is drawn, or blended, over what the frame surrounds).
    bool fillCenter = true;

    const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
    // The fraction actually shown: 1 for simple images, fillAmount clamped to 0..1 for filled ones.
    float shownFill() const;

    FIELDS_WITH_BASE(Image, Graphic, sprite, overrideSprite, imageType, fillMethod, fillOrigin, fillClockwise, fillAmount,
                     border, pixelsPerUnitMultiplier, fillCenter)
};

}  // namespace engine

ENUM_NAMES(engine::ImageType, Simple, Filled, Sliced)
ENUM_NAMES(engine::FillMethod, Horizontal, Vertical, Radial360)
