// The UI layout pass: walks every enabled canvas (in sorting order) and its subtree, computes each
// element's screen rectangle, opacity and input flags, and lists the elements in drawing order
// (the last drawn is the topmost). Runs at the start of the input phase (order -25) so taps meet
// this frame's rectangles, and again before drawing. A global service; headless runs use it too.
#pragma once

#include <vector>

#include "platform/core/Service.h"
#include "platform/input/PointerHandler.h"

namespace engine {

class Canvas;
class Component;
class Dropdown;
class GameObject;
class Graphic;
class Image;
class RectTransform;
class Selectable;
class Text;
class Transform;

struct UiElement {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;  // null for an object without one (it spans its parent)
    Canvas* canvas = nullptr;
    ScreenRect screen;
    float scale = 1.f;              // screen pixels per canvas unit
    float alpha = 1.f;              // product of the CanvasGroups above
    bool interactable = true;       // every CanvasGroup above allows it
    bool blocksRaycasts = true;
    bool clipped = false;           // a RectMask above: only `clip` of it is drawn and tapped
    ScreenRect clip;
    // What the object carries, found once per pass.
    Image* image = nullptr;
    Text* text = nullptr;
    Selectable* selectable = nullptr;
    Dropdown* dropdown = nullptr;
    PointerHandler* handler = nullptr;
    Component* handlerComponent = nullptr;  // the same object, as a component (its enabled flag)
    bool IsRaycastTarget() const;
};

class UiLayout : public Service {
public:
    int order() const override { return -25; }
    Subsystem subsystem() const override { return Subsystem::Ui; }
    void PollInput() override { Layout(); }

    // The screen the UI is laid out for, pixels: the engine's Screen (1920 x 1080 headless) until
    // a size is set here; the UI drawer sets the window's drawable size before each draw.
    void SetScreenSize(float width, float height);
    float screenWidth() const { return width_; }
    float screenHeight() const { return height_; }

    void Layout();
    const std::vector<UiElement>& elements() const { return elements_; }
    // The element of an object in the last pass, or null (inactive, not under a canvas).
    const UiElement* ElementOf(const GameObject& g) const;
    // The topmost element under a point that takes taps (raycast target, not let through by a
    // CanvasGroup), or null. An open drop-down list is not part of this.
    const UiElement* HitTest(Vector2 screenPoint) const;

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    const std::vector<Canvas*>& canvases() const { return canvases_; }

private:
    struct Inherited {
        float alpha;
        bool interactable, blocks;
        bool clipped = false;
        ScreenRect clip;
    };
    void Visit(Transform& t, Canvas* canvas, const ScreenRect& parentRect, Vector2 parentPivot, float scale,
               Inherited inh);

    std::vector<Canvas*> canvases_;
    std::vector<UiElement> elements_;
    ScreenRect rootInner_;  // the current canvas's safe area, where its children are laid out
    float width_ = 1920.f, height_ = 1080.f;
    bool explicitSize_ = false;
};

}  // namespace engine
