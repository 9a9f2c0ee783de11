// Position, rotation and scale of a GameObject, relative to its parent. World values are derived
// on demand and cached until this transform or a parent changes.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Transform : public Component {
public:
    Transform* parent() const { return parent_; }
    // Re-parents, keeping the world pose when worldPositionStays (otherwise keeping the local one).
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;
    Transform* root();
    // Direct or deeper child by name, or a '/'-separated path of names; null when none.
    Transform* Find(std::string_view nameOrPath) const;
    int GetSiblingIndex() const;
    void SetAsLastSibling();

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    // The whole local pose in one call (one walk marking the children stale): what a pose writer
    // such as the Animator uses per bone.
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);
    void SetLocalTRS(const Vector3& p, const Quaternion& q, const Vector3& s);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;

    void Translate(const Vector3& delta, bool inWorldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool inWorldSpace = false);
    void Rotate(const Vector3& axis, float degrees, bool inWorldSpace = false);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3(0, 1, 0));
    void LookAt(const Transform& target) { LookAt(target.position()); }

    // Bumped on every change of this transform or of a parent; services compare it to notice moves.
    unsigned long long version() const { return version_; }

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4 world_{1.f};
    mutable bool worldDirty_ = true;
    unsigned long long version_ = 0;
};

}  // namespace engine
