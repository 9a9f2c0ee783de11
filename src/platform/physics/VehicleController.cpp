/*
 * Builds a four-wheel Bullet raycast vehicle on the object's Rigidbody and keeps it only while the
 * component is enabled. OnEnable tries to build it at once; if the body is not in its world yet,
 * FixedUpdate tries again. The input setters merely store clamped values, which FixedUpdate turns
 * into steering, engine force and brake for the next step. AfterStep then poses the wheel models
 * from the result. Release takes the car out of the world before it frees the Bullet objects.
 */
#include "platform/physics/VehicleController.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {
// Wheel rays see solid shapes only, never the car itself or what rides along with it.
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(btCollisionWorld& world, const Rigidbody& car) : world_(world), car_(car) {}
    // A non-null result means the wheel touches ground; Bullet then turns the fraction into a
    // suspension length. Its ray is rest length plus radius long, so with 0.4 and 0.4 a fraction
    // of 0.75 is a hit at 0.6 and leaves the spring 0.2 long.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            Callback(const btVector3& f, const btVector3& t, const Rigidbody& car) : ClosestRayResultCallback(f, t), car(car) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                // This replaces Bullet's own group and mask test, so collision filters have no say
                // here. Objects without contact response, such as triggers, are passed through.
                // Comparing the owning Rigidbody rather than the collision object also skips other
                // objects that BodyOf maps to this car.
                return o->hasContactResponse() && PhysicsWorld::BodyOf(o) != &car &&
                       o->getCollisionShape()->getShapeType() != EMPTY_SHAPE_PROXYTYPE;
            }
            const Rigidbody& car;
        } cb(from, to, car_);
        world_.rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }

private:
    btCollisionWorld& world_;
    const Rigidbody& car_;
};
}  // namespace

VehicleController::VehicleController() = default;
// Defined here because destroying the unique_ptr members needs the complete Bullet types, which
// the header only declares.
VehicleController::~VehicleController() { Release(); }

void VehicleController::OnEnable() {
    // Enabling again gives settings that were refused before another chance.
    refused_ = false;
    body_ = GetComponent<Rigidbody>();
    if (!body_) {
        Log::Warning("Physics: VehicleController on \"" + gameObject().name + "\" needs a Rigidbody on the same object");
        return;
    }
    Build();  // or at the first FixedUpdate, once the body is in its world
}

void VehicleController::OnDisable() { Release(); }
void VehicleController::OnDestroy() { Release(); }

// Returns true if a vehicle stands at the end, whether new or already there, so it can be called
// repeatedly. A body outside its world or a kinematic one is a silent false, tried again at the
// next FixedUpdate; bad settings set refused_, which stops both the retries and a warning on each
// step.
bool VehicleController::Build() {
    if (vehicle_) return true;
    if (refused_ || !body_ || !body_->inWorld() || body_->isKinematic) return false;
    // Written as !(x > 0) so that NaN is refused too; x <= 0 would let it through.
    if (!(wheelRadius > 0.f) || !(suspensionRestLength > 0.f) || !(axleHalfWidth > 0.f) || !(suspensionStiffness > 0.f) ||
        !(frictionSlip > 0.f)) {
        Log::Warning("Physics: VehicleController on \"" + gameObject().name +
                     "\": wheelRadius, suspensionRestLength, axleHalfWidth, suspensionStiffness and frictionSlip must "
                     "be above 0; the car does not drive");
        refused_ = true;
        return false;
    }
    world_ = body_->world_;
    btRigidBody* chassis = body_->body_.get();
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = suspensionCompression;
    tuning.m_suspensionDamping = suspensionDamping;
    tuning.m_frictionSlip = frictionSlip;
    // Bullet wants centimetres here: 0.4 units become 40, which lets the suspension length range
    // from 0 to 0.8.
    tuning.m_maxSuspensionTravelCm = suspensionRestLength * 100.f;
    // The vehicle keeps a plain pointer to the ray caster, so the caster is made first and must
    // outlive it.
    raycaster_ = std::make_unique<WheelRaycaster>(world_->bullet(), *body_.get());
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);  // right X, up Y, forward Z
    // A chassis that fell asleep at a standstill would not answer the throttle.
    chassis->setActivationState(DISABLE_DEACTIVATION);
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    // Wheel order is front left, front right, rear left, rear right, the order of wheelModels.
    // FixedUpdate relies on indices 0 and 1 being the front pair.
    const float x[4] = {-axleHalfWidth, axleHalfWidth, -axleHalfWidth, axleHalfWidth};
    const float z[4] = {frontAxle, frontAxle, rearAxle, rearAxle};
    for (int i = 0; i < 4; ++i) {
        // The reference points into Bullet's wheel array, which the next addWheel may move, so it
        // must not be kept beyond this pass.
        btWheelInfo& w = vehicle_->addWheel(btVector3(x[i], connectionHeight, z[i]), down, axle, suspensionRestLength,
                                            wheelRadius, tuning, i < 2);
        w.m_suspensionStiffness = suspensionStiffness;
        w.m_wheelsDampingCompression = suspensionCompression;
        w.m_wheelsDampingRelaxation = suspensionDamping;
        w.m_frictionSlip = frictionSlip;
        // The tuning struct has no roll influence, so it can only be set on the wheel itself.
        w.m_rollInfluence = rollInfluence;
    }
    world_->AddVehicle(*this);
    return true;
}

// Does nothing without a vehicle, so OnDisable, OnDestroy and the destructor may all call it. The
// stored inputs survive and apply again after a rebuild.
void VehicleController::Release() {
    if (!vehicle_) return;
    if (world_) world_->RemoveVehicle(*this);
    vehicle_.reset();
    raycaster_.reset();
    world_ = nullptr;
}

// If two inputs share a name, only the first match in this order receives the value.
void VehicleController::SetInput(std::string_view name, float value) {
    if (name == throttleInput) SetThrottle(value);
    else if (name == steeringInput) SetSteering(value);
    else if (name == brakeInput) SetBrake(value);
}

// NaN and infinity both count as no input, not as full throttle; 1.7 becomes 1.
void VehicleController::SetThrottle(float v) { throttle_ = std::isfinite(v) ? Mathf::Clamp(v, -1.f, 1.f) : 0.f; }
void VehicleController::SetSteering(float v) { steering_ = std::isfinite(v) ? Mathf::Clamp(v, -1.f, 1.f) : 0.f; }
void VehicleController::SetBrake(float v) { brake_ = std::isfinite(v) ? Mathf::Clamp01(v) : 0.f; }

// Limits and drive side are read anew each step, so changing them acts at once, while wheel
// geometry and suspension are fixed by Build until the next enable. Half steering at 30 degrees
// gives 15 degrees, about 0.26 rad.
void VehicleController::FixedUpdate() {
    if (!vehicle_) {
        if (!body_) body_ = GetComponent<Rigidbody>();
        if (!Build()) return;
    }
    // With the axle along −X, a positive Bullet steering angle turns the wheel towards +X (right).
    float steer = steering_ * Mathf::Clamp(maxSteerAngle, 0.f, 60.f) * Mathf::Deg2Rad;
    float force = throttle_ * std::max(maxEngineForce, 0.f);
    float brakeForce = brake_ * std::max(maxBrakeForce, 0.f);
    for (int i = 0; i < 4; ++i) {
        bool front = i < 2;
        vehicle_->setSteeringValue(front ? steer : 0.f, i);
        // With rear drive, front == false holds for wheels 2 and 3. Each driven wheel gets the
        // full force, so 3000 pushes the car with 6000. The others are set to 0, which clears old
        // force if the drive side changes.
        vehicle_->applyEngineForce(front == frontWheelDrive ? force : 0.f, i);
        vehicle_->setBrake(brakeForce, i);
    }
}

void VehicleController::AfterStep() {
    for (int i = 0; i < 4; ++i) {
        Transform* model = wheelModels[i].get();
        if (!model) continue;
        // Bullet clears the wheel's ground contact while it places the wheel; the contact the step
        // found is kept, or wheelsOnGround() would read 0 for every car that shows its wheels.
        btWheelInfo& wheel = vehicle_->getWheelInfo(i);
        const bool contact = wheel.m_raycastInfo.m_isInContact;
        // The true asks for the chassis pose from its motion state, if it has one, rather than the
        // raw simulation pose.
        vehicle_->updateWheelTransform(i, true);
        wheel.m_raycastInfo.m_isInContact = contact;
        const btTransform& t = wheel.m_worldTransform;
        model->SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    }
}

// Vertical motion is left out: a velocity of (3, -5, 4) gives 5. On a slope this can therefore be
// less than forwardSpeed(), which follows the car's tilted axis.
float VehicleController::speed() const {
    if (!body_ || !body_->inWorld()) return 0.f;
    Vector3 v = body_->velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

float VehicleController::forwardSpeed() const {
    if (!body_ || !body_->inWorld()) return 0.f;
    return glm::dot(body_->velocity(), transform().forward());
}

int VehicleController::wheelsOnGround() const {
    if (!vehicle_) return 0;
    int n = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i)
        if (vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
    return n;
}

}  // namespace engine
