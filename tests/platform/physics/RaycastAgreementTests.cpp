// The world's ray cast (a nearest-first walk of the broadphase trees) against a plain search over
// every collider of a field of turned boxes and spheres: the same collider at the same distance.
#include <limits>

#include "PhysicsTestScene.h"

namespace physics_test {
namespace {

class RaycastAgreementTest : public PhysicsTest {};

// Entry distance of a ray into a collider, or infinity; rays starting inside report nothing.
float EntryDistance(const Collider& c, const Vector3& from, const Vector3& dir) {
    constexpr float kNone = std::numeric_limits<float>::infinity();
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        // Where the ray crosses each face plane, kept when the point lies on that face.
        Quaternion inv = glm::inverse(c.transform().rotation());
        Vector3 o = inv * (from - c.transform().position()), d = inv * dir, h = box->size * 0.5f;
        if (std::fabs(o.x) <= h.x && std::fabs(o.y) <= h.y && std::fabs(o.z) <= h.z) return kNone;
        float best = kNone;
        for (int axis = 0; axis < 3; ++axis)
            for (float side : {-1.f, 1.f}) {
                if (d[axis] == 0.f) continue;
                float t = (side * h[axis] - o[axis]) / d[axis];
                if (t < 0.f) continue;
                Vector3 p = o + d * t;
                bool onFace = true;
                for (int k = 0; k < 3; ++k)
                    if (k != axis && std::fabs(p[k]) > h[k] + 1e-5f) onFace = false;
                if (onFace) best = std::min(best, t);
            }
        return best;
    }
    float r = static_cast<const SphereCollider&>(c).radius;
    Vector3 m = from - c.transform().position();
    if (glm::dot(m, m) <= r * r) return kNone;
    float b = glm::dot(m, dir), disc = b * b - (glm::dot(m, m) - r * r);
    if (disc < 0.f || b > 0.f) return kNone;
    return -b - std::sqrt(disc);
}

TEST_F(RaycastAgreementTest, NearestFirstWalkFindsWhatASearchOfEveryColliderFinds) {
    uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    std::vector<Collider*> all;
    for (int i = 0; i < 300; ++i) {
        BoxCollider* b = Box("Box" + std::to_string(i), {100 * next(), 20 * next(), 100 * next()},
                             {0.5f + 4 * next(), 0.5f + 4 * next(), 0.5f + 4 * next()});
        b->transform().SetRotation(Quat::Euler(360 * next(), 360 * next(), 360 * next()));
        all.push_back(b);
    }
    for (int i = 0; i < 100; ++i)
        all.push_back(Ball("Ball" + std::to_string(i), {100 * next(), 20 * next(), 100 * next()}, 0.3f + 2 * next(), false));
    Step(4);  // past the refinement of the static tree

    int hits = 0, rays = 0;
    for (int i = 0; i < 3000; ++i) {
        Vector3 from(-20 + 140 * next(), -5 + 30 * next(), -20 + 140 * next());
        Vector3 dir = Vec3::Normalized(Vector3(next() - 0.5f, next() - 0.5f, next() - 0.5f));
        float range = 150 * next();
        Collider* nearest = nullptr;
        float first = std::numeric_limits<float>::infinity(), second = first;
        for (Collider* c : all) {
            float t = EntryDistance(*c, from, dir);
            if (t < first) {
                second = first;
                first = t;
                nearest = c;
            } else {
                second = std::min(second, t);
            }
        }
        // Leave out rays whose end grazes a surface, or that reach two shapes at once.
        if (std::fabs(first - range) < 1e-3f || second - first < 1e-3f) continue;
        if (first > range) nearest = nullptr;
        float nearestAt = first;
        ++rays;
        RaycastHit hit;
        bool got = world().Raycast(from, dir, hit, range, Physics::AllLayers, QueryTriggerInteraction::Collide);
        ASSERT_EQ(got, nearest != nullptr) << "ray " << i;
        if (!got) continue;
        ++hits;
        EXPECT_EQ(hit.collider, nearest) << "ray " << i;
        EXPECT_NEAR(hit.distance, nearestAt, 1e-3f) << "ray " << i;
        EXPECT_NEAR(glm::length(hit.point - (from + dir * nearestAt)), 0.f, 1e-3f) << "ray " << i;
    }
    EXPECT_GT(rays, 2500);
    EXPECT_GT(hits, 300);  // the field is dense enough for the comparison to mean something
}

}  // namespace
}  // namespace physics_test
