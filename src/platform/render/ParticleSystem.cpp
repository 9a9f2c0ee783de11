/*
 * Runs particles on the CPU: Play starts a cycle clock, and each LateUpdate hands the frame's time
 * to Simulate. Simulate drops last frame's contacts, emits by rate and bursts, then ages, moves
 * and collides the live particles and refits the bounds. Contacts gather in events_ and struck
 * objects in struck_ during that pass, and callbacks go out only at its end, when nothing is
 * walking particles_ any more. The ray cast is one function shared by all systems and has to be
 * set before particles can collide.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace engine {
namespace {
// A function-local static is built on first use, so the query can be set whatever the start-up
// order of other files.
ParticleRaycast& collisionQuery() {
    static ParticleRaycast q;
    return q;
}
constexpr float kGravity = 9.81f;  // m/s²

// Calls OnParticleCollision on every running component of `target`, over a snapshot of the count so
// a callback that adds components does not disturb the walk.
void NotifyCollision(GameObject& target, GameObject& other) {
    Ref<GameObject> alive(&target);
    size_t n = target.components().size();
    // The live size is tested as well as the snapshot because a callback may remove components.
    for (size_t i = 0; i < n && alive && i < target.components().size(); ++i) {
        Component* c = target.components()[i].get();
        if (c->isActiveAndEnabled()) c->OnParticleCollision(other);
    }
}
}  // namespace

void ParticleSystem::SetCollisionQuery(ParticleRaycast query) { collisionQuery() = std::move(query); }
bool ParticleSystem::HasCollisionQuery() { return bool(collisionQuery()); }

void ParticleSystem::Awake() {
    static uint64_t created = 0;
    uint64_t seed = Engine::HasCurrent() ? Engine::Current().config().seed : 1;
    // The counter gives each system a different stream under one seed; the same seed and the same
    // order of waking repeat the same particles.
    rng_ = (seed * 0x9E3779B97F4A7C15ull) ^ (++created * 0xBF58476D1CE4E5B9ull);
    // Xorshift never leaves zero, so a zero state would make every draw 0.
    if (rng_ == 0) rng_ = 1;
    // Clamped before the cast below, where a negative count would turn into a huge reserve.
    maxParticles = std::clamp(maxParticles, 1, 100000);
    particles_.reserve(size_t(maxParticles));
    events_.reserve(64);
    struck_.reserve(8);
    if (materialAsset && shared_.empty()) SetSharedMaterial(materialAsset);
    // Children are left out so that each one follows its own playOnAwake.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // Simulate normally empties these lists; without this, the last contacts would stay readable
    // while the system is disabled.
    events_.clear();
    struck_.clear();
}

float ParticleSystem::NextRandom() {
    // xorshift64*: each system has its own stream so particles never disturb the game's random draws.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
    return float((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / float(1 << 24);
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        // A system still emitting keeps its clock. One that has finished emitting restarts, delay
        // included, and keeps its live particles.
        if (ps.playing_ && ps.emittingNow_) return;
        ps.playing_ = ps.emittingNow_ = true;
        ps.time_ = 0.f;
        ps.delayLeft_ = std::max(ps.startDelay, 0.f);
        ps.emitAccumulator_ = 0.f;
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForSelfAndChildren(withChildren, [clear](ParticleSystem& ps) {
        ps.playing_ = ps.emittingNow_ = false;
        if (clear) ps.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

// Works on a stopped system too. Particles beyond maxParticles are dropped, not owed for later.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    if (int(particles_.size()) >= maxParticles) return;
    Vector3 dir(0, 0, 1), pos(0);
    switch (shape.shape) {
        case ParticleShape::Cone: {
            float spread = Mathf::Clamp(shape.angle, 0.f, 90.f) * Mathf::Deg2Rad;
            float theta = spread * std::sqrt(NextRandom()), phi = 2.f * Mathf::PI * NextRandom();
            dir = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
            // The square root spreads points evenly over the disc: a draw of 0.25 gives half the
            // radius, which encloses a quarter of the area.
            float r = std::max(shape.radius, 0.f) * std::sqrt(NextRandom()), a = 2.f * Mathf::PI * NextRandom();
            pos = {r * std::cos(a), r * std::sin(a), 0.f};
            break;
        }
        case ParticleShape::Sphere: {
            // An even draw of z gives directions spread evenly over the sphere, without crowding
            // at the poles.
            float z = 2.f * NextRandom() - 1.f, a = 2.f * Mathf::PI * NextRandom();
            float s = std::sqrt(std::max(0.f, 1.f - z * z));
            dir = {s * std::cos(a), s * std::sin(a), z};
            // The cube root fills the volume evenly: a draw of 0.125 gives half the radius. The
            // offset lies along dir, so particles fly straight out from the centre.
            pos = dir * (std::max(shape.radius, 0.f) * std::cbrt(NextRandom()));
            break;
        }
        case ParticleShape::Point:
            break;
    }
    // The minimum lifetime keeps age / lifetime in Simulate from dividing by zero.
    Particle p{pos, dir * startSpeed, 0.f, std::max(startLifetime, 1e-3f), startSize, startColor};
    if (simulationSpace == ParticleSimulationSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().rotation() * p.velocity;
    }
    if (sizeOverLifetime) p.size = startSize * sizeStart;
    particles_.push_back(p);
    ++totalEmitted_;
}

void ParticleSystem::RunBursts(float from, float to) {
    for (const ParticleBurst& b : emission.bursts)
        for (int k = 0; k < std::max(b.cycles, 1); ++k) {
            float t = b.time + float(k) * std::max(b.interval, 1e-3f);
            // The range is half-open, so a burst on the border of two steps fires once.
            // Repetitions due at or after the end of the cycle never fire.
            if (t >= from && t < to) Emit(std::max(b.count, 0));
        }
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime); }

void ParticleSystem::Simulate(float dt) {
    events_.clear();
    struck_.clear();
    if (dt <= 0.f && !playing_) return;

    // Emission.
    if (playing_ && emittingNow_) {
        float run = dt;
        if (delayLeft_ > 0.f) {
            float used = std::min(delayLeft_, run);
            delayLeft_ -= used;
            run -= used;
        }
        float cycle = std::max(duration, 1e-3f);
        while (run > 0.f && emittingNow_) {
            // Steps are cut at the cycle's end so bursts near the wrap are kept: with duration 1,
            // time_ 0.9 and dt 0.3, the steps are 0.1 and then 0.2 from time 0.
            float step = std::min(run, cycle - time_);
            if (emission.enabled) {
                emitAccumulator_ += std::max(emission.rateOverTime, 0.f) * step;
                int n = int(emitAccumulator_);
                // The fraction carries over: a rate of 10 at 0.02 s owes 0.2 per frame, about one
                // particle every fifth frame.
                emitAccumulator_ -= float(n);
                Emit(n);
                RunBursts(time_, time_ + step);
            }
            time_ += step;
            run -= step;
            if (time_ >= cycle) {
                // Only the clock wraps; the start delay is not repeated.
                if (looping) time_ = 0.f;
                else emittingNow_ = false;
            }
        }
    }

    // Motion, ageing and collisions.
    bool world = simulationSpace == ParticleSimulationSpace::World;
    Vector3 gravity(0, -kGravity * gravityModifier, 0);
    if (!world) gravity = transform().InverseTransformDirection(gravity);
    const ParticleRaycast& query = collisionQuery();
    bool collide = collision.enabled && query && dt > 0.f;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is still processed
            // this frame. Order in particles_ is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        Vector3 before = p.position;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        if (collide) {
            Vector3 a = world ? before : transform().TransformPoint(before);
            Vector3 b = world ? p.position : transform().TransformPoint(p.position);
            Vector3 d = b - a;
            float len = glm::length(d);
            ParticleRayHit hit;
            // The cast starts 2 cm behind the particle: a step that ended exactly on a surface must
            // still find it on the next step, and a ray starting within a hair of a face reports nothing.
            constexpr float kBack = 0.02f;
            // The length test avoids dividing by zero for a particle that did not move.
            if (len > 1e-6f && query(scene(), a - d / len * kBack, d / len, len + kBack, collision.collidesWith, hit) &&
                hit.object) {
                Vector3 worldVel = world ? p.velocity : transform().TransformDirection(p.velocity);
                events_.push_back({hit.point, hit.normal, worldVel, Ref<GameObject>(hit.object)});
                if (std::none_of(struck_.begin(), struck_.end(), [&](const Ref<GameObject>& r) { return r == hit.object; }))
                    struck_.emplace_back(hit.object);
                // With lifetime 5, age 2 and a loss of 0.5, 2.5 s remain as the new lifetime and
                // life jumps from 0.4 to 0.8. A loss of 1 gives lifetime 0, so the check below
                // must remove the particle before life is computed.
                p.lifetime -= Mathf::Clamp01(collision.lifetimeLoss) * p.lifetime;
                // With an upward normal and bounce 0.5, (3, -4, 0) becomes (1.5, 2, 0).
                Vector3 reflected = glm::reflect(worldVel, hit.normal) * Mathf::Clamp01(collision.bounce);
                // Placed 1 mm off the surface; the rest of this step's travel is dropped.
                Vector3 at = hit.point + hit.normal * 1e-3f;
                p.position = world ? at : transform().InverseTransformPoint(at);
                p.velocity = world ? reflected : transform().InverseTransformDirection(reflected);
                if (p.age >= p.lifetime) {
                    p = particles_.back();
                    particles_.pop_back();
                    continue;
                }
            }
        }
        float life = p.age / p.lifetime;
        if (sizeOverLifetime) p.size = startSize * Mathf::Lerp(sizeStart, sizeEnd, life);
        if (colorOverLifetime) {
            Color a = colorStart, b = colorEnd;
            p.color = {startColor.r * Mathf::Lerp(a.r, b.r, life), startColor.g * Mathf::Lerp(a.g, b.g, life),
                       startColor.b * Mathf::Lerp(a.b, b.b, life), startColor.a * Mathf::Lerp(a.a, b.a, life)};
        }
        ++i;
    }
    // A system that ran its course and has no particles left is stopped.
    if (playing_ && !emittingNow_ && particles_.empty()) playing_ = false;

    if (!particles_.empty()) {
        bounds_ = {WorldPosition(particles_[0]), Vector3(0)};
        float biggest = 0.f;
        for (const Particle& p : particles_) {
            bounds_.Encapsulate(WorldPosition(p));
            biggest = std::max(biggest, p.size);
        }
        // Positions alone would leave out the billboards' edges, so the box grows by half the
        // largest size.
        bounds_.extents += Vector3(biggest * 0.5f);
    }
    if (!struck_.empty()) DeliverCollisions();
}

void ParticleSystem::DeliverCollisions() {
    // Turning messages off skips only the callbacks; GetCollisionEvents still returns the
    // contacts.
    if (!collision.sendCollisionMessages) return;
    Ref<GameObject> self(&gameObject());
    for (size_t i = 0; i < struck_.size(); ++i) {
        GameObject* other = struck_[i].get();
        if (!other || !self) continue;
        NotifyCollision(*other, *self);
        if (!self || !struck_[i]) continue;
        NotifyCollision(*self, *other);
    }
}

// Usable inside OnParticleCollision, since events_ is filled before delivery; the next Simulate
// empties it.
int ParticleSystem::GetCollisionEvents(const GameObject& other, std::vector<ParticleCollisionEvent>& out) const {
    out.clear();
    for (const ParticleCollisionEvent& e : events_)
        if (e.colliderObject.get() == &other) out.push_back(e);
    return int(out.size());
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

bool ParticleSystem::WorldBounds(Bounds& out) const {
    if (particles_.empty()) return false;
    out = bounds_;
    return true;
}

}  // namespace engine
