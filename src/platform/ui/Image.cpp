/*
 * Turns the fill amount as set into the fraction drawn.
 */
#include "platform/ui/Image.h"

#include <cmath>

namespace engine {

float Image::shownFill() const {
    if (imageType != ImageType::Filled) return 1.f;
    // Infinity also shows nothing.
    if (!std::isfinite(fillAmount) || fillAmount <= 0.f) return 0.f;
    return fillAmount >= 1.f ? 1.f : fillAmount;
}

}  // namespace engine
