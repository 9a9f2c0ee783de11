#include "platform/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/ShapeChecks.h"

namespace engine {

void BoxCollider::SetSize(const Vector3& s) {
    size = s;
    ShapeChanged();
}

btCollisionShape* BoxCollider::MakeShape(const Vector3& scale, std::string& problem) const {
    Vector3 half = glm::abs(size * scale) * 0.5f;
    if (!PositiveSize(size * glm::abs(scale), "size", problem) || !FiniteCentre(center, problem)) return nullptr;
    auto* box = new btBoxShape(ToBt(half));
    // Bullet keeps its collision margin inside the box; small boxes need a smaller one.
    float smallest = std::min({half.x, half.y, half.z});
    if (smallest < 0.2f) box->setMargin(smallest * 0.2f);
    return box;
}

}  // namespace engine
