/*
 * Keeps a tree of local poses and derives world poses from it on demand. Setters store local
 * values, then MarkDirty raises the version and flags the subtree; the next localToWorldMatrix
 * rebuilds what is stale, parents first. World setters convert into the parent's space and store
 * the result locally. Only the matrix is cached: rotation and lossyScale walk up the parents on
 * each call.
 */
#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

namespace engine {

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < int(children_.size()) ? children_[index] : nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Tests all direct children before descending, so a near match beats a deeper one. Below that it
// goes branch by branch: with A/B/X and C/X, A listed first, X is found under B.
static Transform* FindDeep(const Transform& t, std::string_view name) {
    for (Transform* c : t.children())
        if (c->gameObject().name == name) return c;
    for (Transform* c : t.children())
        if (Transform* f = FindDeep(*c, name)) return f;
    return nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    if (path.find('/') == std::string_view::npos) return FindDeep(*this, path);
    const Transform* t = this;
    size_t start = 0;
    // Each pass matches one part among direct children only: "a/b" looks for a, then for b under
    // it. The first sibling with the name is taken without trying later ones. A trailing slash
    // adds a last, empty part.
    while (t && start <= path.size()) {
        size_t end = path.find('/', start);
        std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        t = next;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    // A root reports 0, the same as a first child.
    if (!parent_) return 0;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i] == this) return int(i);
    return 0;
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& c = parent_->children_;
    std::erase(c, this);
    c.push_back(this);
}

// Leaves the cached matrix untouched; SetParent marks it stale once the new parent is in place.
void Transform::DetachFromParent() {
    if (parent_) std::erase(parent_->children_, this);
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) return;  // a transform cannot become its own descendant
    // World values must be read before the parent link changes. Reading position also refreshes
    // the matrix and clears the dirty flag, so the MarkDirty below does reach the children.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            Vector3 ps = parent_->lossyScale();
            // Divides per axis: world scale 2 under a parent of scale 4 gives local 0.5. A zero
            // parent axis keeps the world value, avoiding a division by zero.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    MarkDirty();
    // Active state depends on the parent chain; a root counts as having an active parent.
    gameObject().RefreshActive(parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

void Transform::MarkDirty() {
    // Raised before the early return, so several writes between two reads of the matrix each show
    // in this version.
    ++version_;
    if (worldDirty_) return;  // a dirty transform's children are dirty already
    worldDirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    // A flag left set by an earlier write would make MarkDirty return early, and the children's
    // versions would miss this change.
    worldDirty_ = false;  // force the walk to the children
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    worldDirty_ = false;
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    worldDirty_ = false;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    worldDirty_ = false;
    MarkDirty();
}
void Transform::SetLocalTRS(const Vector3& p, const Quaternion& q, const Vector3& s) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    localScale_ = s;
    worldDirty_ = false;
    MarkDirty();
}
Vector3 Transform::localEulerAngles() const { return Quat::ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(Quat::Euler(d)); }

// Const, yet it fills the mutable cache here and in stale ancestors. Scale applies first, then
// rotation, then translation: at position 5 with scale 2, local x = 1 lands at 7, not 12.
const Matrix4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Matrix4 local = glm::translate(Matrix4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                        glm::scale(Matrix4(1.f), localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }
// Multiplies quaternions up the chain, since the matrix also carries scale.
Quaternion Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}
Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const Vector3& p) {
    // The parent's full inverse undoes its scale too: under a parent at x = 10 with scale 2, world
    // x = 14 is stored as 2.
    SetLocalPosition(parent_ ? Vector3(glm::inverse(parent_->localToWorldMatrix()) * Vector4(p, 1.f)) : p);
}
void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
Vector3 Transform::eulerAngles() const { return Quat::ToEuler(rotation()); }
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(Quat::Euler(d)); }
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // The same values SetRotation and SetPosition store, with one walk marking the children stale:
    // physics and navigation write every moving object's pose this way each step.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    localPosition_ = parent_ ? Vector3(glm::inverse(parent_->localToWorldMatrix()) * Vector4(p, 1.f)) : p;
    worldDirty_ = false;
    MarkDirty();
}

Vector3 Transform::forward() const { return rotation() * Vector3(0, 0, 1); }
Vector3 Transform::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Transform::up() const { return rotation() * Vector3(0, 1, 0); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1.f));
}
// Rotation only: position and scale have no effect, so the length is kept, unlike TransformPoint.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

void Transform::Translate(const Vector3& delta, bool inWorldSpace) {
    // A local delta is turned by this rotation but not scaled, so its length is in world units
    // either way.
    SetPosition(position() + (inWorldSpace ? delta : TransformDirection(delta)));
}
void Transform::Rotate(const Vector3& e, bool inWorldSpace) {
    Quaternion q = Quat::Euler(e);
    // Multiplying on the left turns about world axes, on the right about the transform's own.
    if (inWorldSpace) SetRotation(q * rotation());
    else SetLocalRotation(localRotation_ * q);
}
void Transform::Rotate(const Vector3& axis, float degrees, bool inWorldSpace) {
    Quaternion q = Quat::AngleAxis(degrees, axis);
    if (inWorldSpace) SetRotation(q * rotation());
    else SetLocalRotation(localRotation_ * q);
}
void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 d = worldPoint - position();
    // Compares squared length, so a target within about 1e-6 units, which gives no usable
    // direction, leaves the rotation unchanged.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, worldUp));
}

}  // namespace engine
