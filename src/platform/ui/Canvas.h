// Screen-overlay canvases and what applies to a whole subtree of UI: the scaler that maps the
// reference resolution to the screen, and groups that fade, disable or let input through their
// children. Read by the layout pass in the input phase and before drawing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

// A root of UI drawn over the 3D view; higher sortingOrder draws later, on top, and takes taps first.
class Canvas : public Component {
public:
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

    FIELDS(Canvas, sortingOrder)
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// How ScaleWithScreenSize meets a screen of another shape than the reference:
// MatchWidthOrHeight blends the width and height ratios by matchWidthOrHeight; Expand takes the
// smaller ratio, so the whole reference area fits on any screen (landscape 4:3 to 21:9 and
// portrait alike) and anchored elements spread to the edges; Shrink takes the larger one.
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1920.f, 1080.f};  // pixels the layout is authored for, each > 0
    // The area a screen taller than wide fits instead, canvas units; {0, 0} uses referenceResolution.
    // A landscape layout whose middle is at most this wide (edge-anchored parts follow the edges)
    // keeps finger-sized controls in portrait: {1080, 1920} scales a 360 x 640 window by 1/3, where
    // fitting the 1920-unit width would scale it by 0.1875.
    Vector2 portraitReferenceResolution{0.f, 0.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 scales by the width ratio, 1 by the height ratio, between blends them logarithmically; 0..1.
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1.f;  // screen pixels per canvas unit in ConstantPixelSize mode, > 0
    // Lay the canvas's children out inside the screen's safe area (Screen::safeArea: clear of
    // notches and rounded corners); the canvas's own picture still covers the whole screen.
    bool applySafeArea = true;

    // Screen pixels per canvas unit for a screen of this size.
    float ScaleFor(float screenWidth, float screenHeight) const;

    FIELDS(CanvasScaler, uiScaleMode, referenceResolution, portraitReferenceResolution, screenMatchMode, matchWidthOrHeight, scaleFactor, applySafeArea)
};

class CanvasGroup : public Component {
public:
    float alpha = 1.f;           // multiplies the opacity of everything below, 0..1
    bool interactable = true;    // false: nothing below takes clicks or drags
    bool blocksRaycasts = true;  // false: taps pass through everything below to what lies beneath
    bool ignoreParentGroups = false;

    FIELDS(CanvasGroup, alpha, interactable, blocksRaycasts, ignoreParentGroups)
};

}  // namespace engine

ENUM_NAMES(engine::ScaleMode, ConstantPixelSize, ScaleWithScreenSize)
ENUM_NAMES(engine::ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink)
