/*
 * Swaps an element's five placement values between the portrait set and a saved landscape set, and
 * does nothing while the orientation stays the same.
 */
#include "platform/ui/OrientationPlacement.h"

#include "platform/ui/RectTransform.h"

namespace engine {

bool OrientationPlacement::Apply(RectTransform& r, bool portrait) {
    if (portrait == portraitApplied_) return false;
    if (portrait) {
        // Saved before the overwrite below, at each switch to portrait, so the way back restores
        // the values held just before it.
        landscape_[0] = r.anchorMin;
        landscape_[1] = r.anchorMax;
        landscape_[2] = r.pivot;
        landscape_[3] = r.sizeDelta;
        landscape_[4] = r.anchoredPosition;
        r.anchorMin = anchorMin;
        r.anchorMax = anchorMax;
        r.pivot = pivot;
        r.sizeDelta = sizeDelta;
        r.anchoredPosition = anchoredPosition;
    } else {
        r.anchorMin = landscape_[0];
        r.anchorMax = landscape_[1];
        r.pivot = landscape_[2];
        r.sizeDelta = landscape_[3];
        r.anchoredPosition = landscape_[4];
    }
    portraitApplied_ = portrait;
    return true;
}

}  // namespace engine
