/*
 * Turns the object trees below the canvases into a flat list of UiElement records with screen
 * rectangles and inherited input and opacity state. Layout settles the screen size, sorts the
 * canvases and places each canvas root; Visit then recurses parent first, so a later record is
 * drawn over an earlier one. HitTest walks that list from the back, and ElementOf finds a record
 * through the index Visit left in the RectTransform. Both return pointers into elements_, which
 * the next Layout clears, so they must not be kept across passes.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/app/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/OrientationPlacement.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

// Rectangles that do not meet give a zero width or height, never a negative one: spans 0..100 and
// 150..200 give x0 = 150, x1 = 100 and a width of 0.
ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace

// The inherited group flag vetoes first. `interactable` is not consulted, so a control that a
// group has made inactive still stops taps from reaching what lies behind it.
bool UiElement::IsRaycastTarget() const {
    if (!blocksRaycasts) return false;
    if (image && image->enabled() && image->raycastTarget) return true;
    if (text && text->enabled() && text->raycastTarget) return true;
    if (selectable && selectable->enabled()) return true;
    return handlerComponent && handlerComponent->enabled();
}

// A zero or negative size is ignored and the last good one stays. Once a size is accepted, Layout
// no longer asks Screen.
void UiLayout::SetScreenSize(float w, float h) {
    if (w > 0 && h > 0) {
        width_ = w;
        height_ = h;
        explicitSize_ = true;
    }
}

// The list holds bare pointers that Layout dereferences, so a canvas must be removed before it is
// destroyed. A second entry would lay the same canvas out twice.
void UiLayout::AddCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}
void UiLayout::RemoveCanvas(Canvas* c) { canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end()); }

void UiLayout::Layout() {
    // Only a Screen that exists already: no service may be made in the middle of the input phase.
    if (!explicitSize_ && Engine::Current().FindService<Screen>()) {
        width_ = float(Screen::width());
        height_ = float(Screen::height());
    }
    // Insertion sort: stable and allocation-free on a handful of canvases.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    // Old element indices in RectTransforms are checked against the object on use, never trusted.
    elements_.clear();
    for (Canvas* c : canvases_) {
        // A canvas below another canvas is laid out as part of that one.
        Transform* parent = c->transform().parent();
        if (parent && parent->gameObject().GetComponentInParent<Canvas>()) continue;
        if (!c->isActiveAndEnabled()) continue;
        const CanvasScaler* scaler = c->GetComponent<CanvasScaler>();
        // Without a scaler one canvas unit is one pixel.
        float scale = scaler ? scaler->ScaleFor(width_, height_) : 1.f;
        // The canvas root: the whole screen, pivot at the centre, one canvas unit = `scale` pixels.
        Transform& root = c->transform();
        // With the root here and scaled, a child's local position times `scale` plus the centre is
        // its screen position: at width 1920 and scale 2, local x 100 lands on 960 + 200 = 1160.
        Vector3 centre{width_ * 0.5f, height_ * 0.5f, 0.f};
        if (root.position() != centre) root.SetPosition(centre);
        if (root.localScale() != Vector3(scale)) root.SetLocalScale(Vector3(scale));
        ScreenRect full{0, 0, width_, height_};
        // The canvas's children sit inside the safe area; its own picture covers the screen.
        rootInner_ = full;
        if (scaler && scaler->applySafeArea && Engine::Current().FindService<Screen>()) {
            SafeAreaInsets in = Screen::safeAreaInsets();
            float l = float(in.left), b = float(in.bottom), r = float(in.right), t = float(in.top);
            // Insets that would leave no room are ignored and the children keep the full screen.
            // Insets of 44 left and right on a width of 1920 give x = 44 and width 1832.
            if (l + r < width_ && b + t < height_) rootInner_ = {l, b, width_ - l - r, height_ - b - t};
        }
        // Each canvas starts afresh: opaque, interactive, blocking and unclipped, whatever the
        // canvas before it held.
        Inherited inh{1.f, true, true, false, {}};
        size_t first = elements_.size();
        Visit(root, c, full, {centre.x, centre.y}, scale, inh);
        (void)first;
    }
}

// Lays out one object, then its children. `inh` comes by value, so what a group or mask changes
// here reaches the descendants but not the siblings. An inactive object ends the walk for its
// whole subtree.
void UiLayout::Visit(Transform& t, Canvas* canvas, const ScreenRect& parentRect, Vector2 parentPivot, float scale,
                     Inherited inh) {
    GameObject& g = t.gameObject();
    if (!g.activeInHierarchy()) return;
    UiElement e;
    e.object = &g;
    e.canvas = canvas;
    e.scale = scale;
    // Known UI types are told apart by their type record (cheap); only other components are asked
    // whether they are on-screen controls.
    static const TypeInfo* const kRect = &TypeOf<RectTransform>();
    static const TypeInfo* const kGroup = &TypeOf<CanvasGroup>();
    static const TypeInfo* const kImage = &TypeOf<Image>();
    static const TypeInfo* const kText = &TypeOf<Text>();
    static const TypeInfo* const kButton = &TypeOf<Button>();
    static const TypeInfo* const kSlider = &TypeOf<Slider>();
    static const TypeInfo* const kDropdown = &TypeOf<Dropdown>();
    static const TypeInfo* const kCanvas = &TypeOf<Canvas>();
    static const TypeInfo* const kScaler = &TypeOf<CanvasScaler>();
    static const TypeInfo* const kMask = &TypeOf<RectMask>();
    static const TypeInfo* const kPlacement = &TypeOf<OrientationPlacement>();
    bool masks = false;
    OrientationPlacement* placement = nullptr;
    // Runs before the element copies `inh`, so a group acts on its own object as well as on those
    // below. Alphas multiply: 0.5 inside 0.5 gives 0.25, while the two flags can only be switched
    // off, unless the group ignores its parents.
    auto applyGroup = [&inh](const CanvasGroup& grp) {
        if (!grp.enabled()) return;
        if (grp.ignoreParentGroups) {  // a mask above still clips
            inh.alpha = 1.f;
            inh.interactable = inh.blocks = true;
        }
        inh.alpha *= Mathf::Clamp01(grp.alpha);
        inh.interactable = inh.interactable && grp.interactable;
        inh.blocks = inh.blocks && grp.blocksRaycasts;
    };
    const auto& comps = g.components();
    for (size_t i = 1; i < comps.size(); ++i) {  // [0] is the Transform
        Component* comp = comps[i].get();
        if (comp->destroyRequested()) continue;
        // The comparison is by exact type: a class derived from Image matches none of these
        // records and is caught by the casts in the last branch.
        const TypeInfo* type = &comp->type();
        if (type == kRect) {
            e.rect = static_cast<RectTransform*>(comp);
        } else if (type == kGroup) {
            applyGroup(*static_cast<CanvasGroup*>(comp));
        } else if (type == kImage) {
            e.image = static_cast<Image*>(comp);
        } else if (type == kText) {
            e.text = static_cast<Text*>(comp);
        } else if (type == kButton) {
            e.selectable = static_cast<Button*>(comp);
        } else if (type == kSlider) {
            // A slider is both a selectable and its own pointer handler, so it fills both roles.
            auto* sl = static_cast<Slider*>(comp);
            e.selectable = sl;
            e.handler = sl;
            e.handlerComponent = sl;
        } else if (type == kDropdown) {
            e.selectable = e.dropdown = static_cast<Dropdown*>(comp);
        } else if (type == kMask) {
            masks = comp->enabled();
        } else if (type == kPlacement) {
            if (comp->enabled()) placement = static_cast<OrientationPlacement*>(comp);
        } else if (type == kCanvas || type == kScaler) {
            continue;
        } else {
            // Game or input components: on-screen controls, or types derived from the UI ones.
            if (auto* h = dynamic_cast<PointerHandler*>(comp)) {
                e.handler = h;
                e.handlerComponent = comp;
            }
            // Not exclusive with the handler test above: one component may be handler and
            // selectable at once.
            if (auto* sel = dynamic_cast<Selectable*>(comp)) {
                e.selectable = sel;
                e.dropdown = dynamic_cast<Dropdown*>(sel);
            }
            if (auto* im = dynamic_cast<Image*>(comp)) e.image = im;
            else if (auto* tx = dynamic_cast<Text*>(comp)) e.text = tx;
            else if (auto* grp = dynamic_cast<CanvasGroup*>(comp)) applyGroup(*grp);
        }
    }
    // Copied before this object's own mask is applied further down, so a mask clips its children
    // but not its own picture.
    e.alpha = inh.alpha;
    e.interactable = inh.interactable;
    e.blocksRaycasts = inh.blocks;
    e.clipped = inh.clipped;
    e.clip = inh.clip;

    ScreenRect rect = parentRect;
    Vector2 pivotPx = parentPivot;
    // The canvas root keeps the full screen and the centre pivot; its own anchors are not applied.
    bool isRoot = canvas && &t == &canvas->transform();
    if (RectTransform* r = e.rect; r && !isRoot) {
        // A switch of orientation is no move by game code: the old local position is not adopted.
        if (placement && placement->Apply(*r, height_ > width_)) r->writtenLocal_ = t.localPosition();
        Vector2 pmin = parentRect.min(), psize = parentRect.size();
        // Along x, with a parent 0..1000, anchors 0.25 and 0.75, pivot 0.5: span 500, anchorRef
        // 500. At scale 2 a sizeDelta of 20 makes the size 540, an anchoredPosition of 10 puts the
        // pivot at 520, and the rectangle starts at 520 - 270 = 250.
        Vector2 amin = pmin + r->anchorMin * psize, amax = pmin + r->anchorMax * psize;
        Vector2 span = amax - amin;
        Vector2 anchorRef = amin + span * r->pivot;
        // Game code moved the object since the last pass (a crosshair placed on a projected point):
        // its new local position becomes the anchored position.
        if (r->laidOut_ && t.localPosition() != r->writtenLocal_) {
            // Solves the pivotPx formula below for anchoredPosition. It needs laidOut_, because
            // before the first pass writtenLocal_ holds no position this code wrote.
            Vector2 local{t.localPosition().x, t.localPosition().y};
            r->anchoredPosition = (parentPivot + local * scale - anchorRef) / scale;
        }
        // A negative sizeDelta larger than the span gives an empty rectangle, not an inverted one.
        Vector2 size = glm::max(span + r->sizeDelta * scale, Vector2(0, 0));
        pivotPx = anchorRef + r->anchoredPosition * scale;
        rect = {pivotPx.x - size.x * r->pivot.x, pivotPx.y - size.y * r->pivot.y, size.x, size.y};
        Vector3 local{(pivotPx.x - parentPivot.x) / scale, (pivotPx.y - parentPivot.y) / scale, t.localPosition().z};
        if (local != t.localPosition()) t.SetLocalPosition(local);
        // Read back from the transform, since the next pass compares for exact equality to detect
        // a move.
        r->writtenLocal_ = t.localPosition();
        r->laidOut_ = true;
    }
    if (e.rect) {
        e.rect->rect_ = rect;
        e.rect->scale_ = scale;
        // Must come before the push_back: the current size is the index this element is about to
        // get.
        e.rect->element_ = int(elements_.size());
    }
    e.screen = rect;
    elements_.push_back(e);
    if (masks) {
        // Nested masks clip to their common part, so an inner mask cannot show more than the outer
        // one.
        inh.clip = inh.clipped ? Intersect(inh.clip, rect) : rect;
        inh.clipped = true;
    }
    // Only the rectangle shrinks to the safe area; the children's local positions are still
    // measured from the root's pivot at the screen centre.
    const ScreenRect& inner = isRoot ? rootInner_ : rect;
    for (Transform* child : t.children()) Visit(*child, canvas, inner, pivotPx, scale, inh);
}

const UiElement* UiLayout::ElementOf(const GameObject& g) const {
    // An object skipped by the last pass keeps its old index, hence the bounds and object checks.
    // The scan that follows serves objects without a RectTransform and ends in null for those not
    // laid out.
    if (auto* rt = g.GetComponent<RectTransform>(); rt && rt->element_ >= 0 && size_t(rt->element_) < elements_.size() &&
                                                    elements_[size_t(rt->element_)].object == &g)
        return &elements_[size_t(rt->element_)];
    for (const UiElement& e : elements_)
        if (e.object == &g) return &e;
    return nullptr;
}

const UiElement* UiLayout::HitTest(Vector2 p) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        if (it->IsRaycastTarget() && it->screen.Contains(p) && (!it->clipped || it->clip.Contains(p))) return &*it;
    return nullptr;
}

}  // namespace engine
