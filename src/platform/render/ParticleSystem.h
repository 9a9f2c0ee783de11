// Particles: emission over time and in bursts, lifetime, speed, size and colour over life, gravity,
// world or local simulation, and collision against a layer mask. Simulated in LateUpdate on game time
// in every run (headless too); the GL render service only draws the live particles as billboards.
// Collisions call OnParticleCollision on the struck object (with the system's object) and on the
// system's own object (with the struck object); GetCollisionEvents then gives the contact points.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/FieldIO.h"
#include "platform/render/Renderer.h"

namespace engine {

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShape { Cone, Sphere, Point };

struct ParticleBurst {
    float time = 0.f;      // seconds into each cycle, >= 0
    int count = 10;        // particles, >= 0
    int cycles = 1;        // repetitions, >= 1
    float interval = 0.1f; // seconds between repetitions, > 0
    FIELDS(ParticleBurst, time, count, cycles, interval)
};

struct ParticleEmission {
    bool enabled = true;
    float rateOverTime = 10.f;  // particles per second, >= 0
    std::vector<ParticleBurst> bursts;
    FIELDS(ParticleEmission, enabled, rateOverTime, bursts)
};

struct ParticleShapeSettings {
    ParticleShape shape = ParticleShape::Cone;
    float angle = 25.f;   // cone half-angle, degrees 0..90
    float radius = 0.f;   // metres, >= 0: cone base or sphere radius
    FIELDS(ParticleShapeSettings, shape, angle, radius)
};

struct ParticleCollision {
    bool enabled = false;
    int collidesWith = -1;            // layer mask, bit per layer
    bool sendCollisionMessages = true;
    float bounce = 0.f;               // fraction of the speed kept on impact, 0..1
    float lifetimeLoss = 1.f;         // fraction of the lifetime lost on impact, 0..1 (1 kills)
    FIELDS(ParticleCollision, enabled, collidesWith, sendCollisionMessages, bounce, lifetimeLoss)
};

struct ParticleCollisionEvent {
    Vector3 intersection{0};  // world point of the contact
    Vector3 normal{0, 1, 0};  // world surface normal there
    Vector3 velocity{0};      // the particle's world velocity before the impact, metres per second
    Ref<GameObject> colliderObject;
};

// What particle collisions ask the physics world: the first hit of a segment against a layer mask.
struct ParticleRayHit {
    GameObject* object = nullptr;
    Vector3 point{0}, normal{0, 1, 0};
    float distance = 0.f;
};
using ParticleRaycast = std::function<bool(Scene& scene, const Vector3& origin, const Vector3& direction,
                                           float maxDistance, int layerMask, ParticleRayHit& hit)>;

class ParticleSystem : public Renderer {
public:
    float duration = 5.f;          // seconds per cycle, > 0
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0.f;        // seconds before the first emission, >= 0
    float startLifetime = 5.f;     // seconds, > 0
    float startSpeed = 5.f;        // metres per second along the shape's direction
    float startSize = 1.f;         // metres
    Color startColor = Color::White();
    float gravityModifier = 0.f;   // multiple of 9.81 m/s² downwards
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000;       // live particles at most, 1..100000
    ParticleEmission emission;
    ParticleShapeSettings shape;
    bool sizeOverLifetime = false; // size goes from startSize × sizeStart to startSize × sizeEnd
    float sizeStart = 1.f, sizeEnd = 0.f;
    bool colorOverLifetime = false;  // colour goes from startColor × colorStart to × colorEnd
    Color colorStart = Color::White();
    Color colorEnd{1, 1, 1, 0};
    ParticleCollision collision;
    std::shared_ptr<Material> materialAsset;

    struct Particle {
        Vector3 position;  // world or local, as simulationSpace says
        Vector3 velocity;  // metres per second, same space
        float age;         // seconds since birth
        float lifetime;    // seconds
        float size;        // metres, after size over life
        Color color;       // after colour over life
    };

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    bool WorldBounds(Bounds& out) const override;
    RendererKind kind() const override { return RendererKind::Particles; }

    // Play and Stop act on the child systems too (a muzzle flash with its sparks).
    void Play(bool withChildren = true);
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emittingNow_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float systemTime() const { return time_; }
    int totalEmitted() const { return totalEmitted_; }
    Vector3 WorldPosition(const Particle& p) const;

    // Fills `out` with this frame's collisions of this system's particles with `other`; returns the count.
    int GetCollisionEvents(const GameObject& other, std::vector<ParticleCollisionEvent>& out) const;

    // The physics world's ray cast; without one, collision does nothing.
    static void SetCollisionQuery(ParticleRaycast query);
    static bool HasCollisionQuery();

    FIELDS(ParticleSystem, duration, looping, playOnAwake, startDelay, startLifetime, startSpeed, startSize,
           startColor, gravityModifier, simulationSpace, maxParticles, emission, shape, sizeOverLifetime,
           sizeStart, sizeEnd, colorOverLifetime, colorStart, colorEnd, collision, materialAsset, castShadows)

private:
    void Simulate(float dt);
    void EmitOne();
    void RunBursts(float from, float to);
    void DeliverCollisions();
    float NextRandom();  // 0..1
    template <class F>
    void ForSelfAndChildren(bool withChildren, F&& f);

    std::vector<Particle> particles_;
    std::vector<ParticleCollisionEvent> events_;   // this frame's, in impact order
    std::vector<Ref<GameObject>> struck_;          // distinct objects struck this frame
    Bounds bounds_;                                // of the live particles, world space
    float time_ = 0.f;            // seconds into the current cycle, after the start delay
    float delayLeft_ = 0.f;
    float emitAccumulator_ = 0.f; // fractional particles owed by the rate
    bool playing_ = false;
    bool emittingNow_ = false;
    int totalEmitted_ = 0;
    uint64_t rng_ = 0;
};

}  // namespace engine

ENUM_NAMES(engine::ParticleSimulationSpace, Local, World)
ENUM_NAMES(engine::ParticleShape, Cone, Sphere, Point)
