// The robot form's hub, on the robot's root object: it holds the references to the robot's animator,
// camera rig, gun, hit boxes and on-screen controls; turns the fire button into animation parameters
// every frame (Update); in aim mode casts the aim ray every physics step (FixedUpdate) and bends the
// upper body to the camera's pitch after the frame's animation (LateUpdate).
// Attacks live in PlayerControllerAttacks.cpp, aim mode and the gun in PlayerControllerShooting.cpp.
#pragma once

#include <memory>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "player/ColliderType.h"
#include "platform/render/WeaponTrail.h"

namespace engine {
class AudioSource;
class Camera;
class Collider;
}  // namespace engine

class HitBoxDamage;
class ThirdPersonUserControl;

class PlayerController : public engine::Component {
public:
    enum class AttackType { Melee, Shoot, Sword };
    enum class AnimationNameAttack { Melee1, Melee2, MeleeSpecial, Sword1, Sword2, SwordSpecial };
    enum class AnimationName { Special1, Special2, Special3, Special4, Special5, Special6, Special7, Special8, Special9, Special10 };

    // A basic attack's clip with its hit box and damage.
    struct AnimationOverrideBaseAttack {
        AnimationNameAttack ClipName = AnimationNameAttack::Melee1;
        ColliderType Type = ColliderType::RightHand;
        std::shared_ptr<engine::AnimationClip> Clip;
        float Damage = 0;  // damage of one hit, >= 0
        FIELDS(AnimationOverrideBaseAttack, ClipName, Type, Clip, Damage)
    };
    // A special attack's clip with its hit box.
    struct AnimationOverride {
        AnimationName ClipName = AnimationName::Special1;
        ColliderType Type = ColliderType::RightHand;
        std::shared_ptr<engine::AnimationClip> Clip;
        float Damage = 0;
        FIELDS(AnimationOverride, ClipName, Type, Clip, Damage)
    };

    AttackType Attack = AttackType::Melee;
    int EnemyLayer = 10;  // layer of enemy colliders, 0..31
    engine::Ref<engine::GameObject> gunMesh;    // shown only in aim mode
    engine::Ref<engine::GameObject> crossHair;  // UI image moved and coloured by the aim ray
    engine::Ref<engine::ParticleSystem> muzzle;
    engine::Ref<engine::ParticleSystem> bullets;
    engine::Ref<engine::Transform> bulletSpawnPoint;  // gun muzzle, turned towards the aimed point
    float fireRate = 5;         // bullets per second, >= 0
    float DamageShooting = 30;  // damage sent when a burst starts, >= 0
    int layerMask = ~0;         // layers the aim ray can hit
    engine::Ref<engine::GameObject> PunchButton;
    engine::Ref<engine::GameObject> FireBulletButton;
    engine::Ref<engine::GameObject> touchPannal;
    engine::Ref<engine::GameObject> stompButton;
    engine::Ref<engine::Button> fireModeBtn;
    engine::Ref<engine::GameObject> missileButton;
    engine::Ref<engine::GameObject> TransformBtn;
    std::vector<engine::Ref<engine::GameObject>> disableControlles;  // hidden in aim mode
    engine::Ref<engine::GameObject> jumpBtn;
    // The attack-type drop-down; kept showing `Attack` when code changes it (aim mode on and off).
    engine::Ref<engine::Dropdown> attackSelector;
    std::shared_ptr<engine::Sprite> overRideSprite;  // the aim toggle's look while aim mode is on
    engine::Ref<engine::Animator> overrideController;  // whose clips the attack overrides replace; empty: anime
    std::vector<AnimationOverrideBaseAttack> BaseAttackAnimationOverrideController;
    int maxSpecialState = 3;  // number of special attacks to draw from, >= 1
    std::vector<AnimationOverride> SpecialAnimationOverrideController;
    engine::Ref<engine::WeaponTrail> Trail;  // sword trail (emit switch over its trail renderer)
    engine::Ref<engine::GameObject> Sword;     // shown only for the Sword type
    engine::Ref<engine::Transform> playerUperBody;    // upper-body bone bent in aim mode; empty: the rig's chest
    engine::Vector3 uperBodyRotation{0, 0, 0};        // local Euler degrees of that bone in aim mode; z computed
    engine::Ref<engine::Transform> dumyUperRotation;  // aim dummy whose pitch follows the camera
    engine::Ref<engine::Transform> mainCam;           // camera rig root; its first child's first child has the camera
    std::vector<engine::Ref<engine::Transform>> camTargetObject;  // camera mounts; [1] is the aim mount
    float camShakeBackSpeed = 5;  // per second: rate the rig's local offset returns to its mount in aim mode
    std::shared_ptr<engine::AudioClip> leftFootStep, rightFootStep;
    std::shared_ptr<engine::AudioClip> gunLoop;  // loops on myAudio while a burst runs; optional
    float Range = 100;  // aim ray length, units, > 0
    engine::Color Red{1, 0.2f, 0.2f, 1};    // crosshair over a live enemy
    engine::Color Green{0.3f, 1, 0.3f, 1};  // crosshair otherwise

    // Run-time state.
    bool shootingMode = false;   // aim mode is on
    bool groundShooting = false; // a burst of gunfire is running
    ThirdPersonUserControl* tpu = nullptr;
    engine::Animator* anime = nullptr;
    engine::RaycastHit hit;      // last hit of the aim ray
    float orbitX = 0, orbitY = 0;  // camera yaw and pitch last copied from the rig, degrees
    engine::Camera* camComponent = nullptr;
    engine::ParticleEmission* bulletFireRate = nullptr;
    engine::AudioSource* myAudio = nullptr;
    std::vector<engine::Collider*> HitBox;
    std::vector<HitBoxDamage*> HitBoxDamageCache;  // index-aligned with HitBox
    engine::Ref<engine::GameObject> Target;        // receives damage; kept after it dies
    int chacheIndexforSpecial = 0;  // 1-based number of the special in progress

    static constexpr float k_GunResetAngle = 80;  // degrees between view and gun beyond which the gun resets

    void OnEnable() override;
    void OnDisable() override;  // (PlayerControllerAttacks.cpp) ends a strike cut short
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // The attack-type selector: index 0..2 becomes the type (leaving aim mode); others change nothing.
    void UpdateEnum(int index);
    void UpdateUIAccordingToType();
    void EnableAllControlles();
    void DisableAllControlles();
    void RetrieveAllCollider();
    void DisableAllCollider();

    // Steps of the frame, public for the tests and for the script runner.
    void HandleFireButton();
    void SettleCameraBack(float deltaTime);
    void CastAimRay();
    void BendUpperBody();

    // --- attacks (PlayerControllerAttacks.cpp) ---
    void OverrideAnimationSpecial();
    void OverrideAnimation();
    int GiveIndex(ColliderType type) const;
    int GiveIndex(const engine::AnimatorStateInfo& info) const;
    void GiveDamage(float Damage);
    void SpecialAttack();         // the special-attack button: a random special 1..maxSpecialState
    void SpecialAttack(int Num);  // special number Num, 1..SpecialAnimationOverrideController size
    void SpecialAttackNumber(int Num) { SpecialAttack(Num); }  // bindable name of the fixed-number form
    void RemoveAllListenerForSpecial();
    void SpecialDamage(float Damage);
    void Hit();
    // Animation-event receivers of the strikes.
    void LeftFoot();
    void RightFoot();
    void ShowTrail(float timeScale);
    void HideTrail();
    bool slowMotion() const { return slowMotion_ > 0.f; }  // a strike's slow motion is running

    // --- aim mode and the gun (PlayerControllerShooting.cpp) ---
    void GroundShootingMode();
    void ShootBullet();
    void StopFiring();

    FIELDS(PlayerController, Attack, EnemyLayer, gunMesh, crossHair, muzzle, bullets, bulletSpawnPoint, fireRate,
           DamageShooting, layerMask, PunchButton, FireBulletButton, touchPannal, stompButton, fireModeBtn,
           missileButton, TransformBtn, disableControlles, jumpBtn, overRideSprite, overrideController,
           BaseAttackAnimationOverrideController, maxSpecialState, SpecialAnimationOverrideController, Trail, Sword,
           playerUperBody, uperBodyRotation, dumyUperRotation, mainCam, camTargetObject, camShakeBackSpeed,
           leftFootStep, rightFootStep, gunLoop, Range, Red, Green, attackSelector)
    // Bindable operations (buttons, animation events, messages, script `call`), written out in
    // PlayerControllerAttacks.cpp because SpecialAttack is overloaded: "SpecialAttack" binds the
    // random form, "SpecialAttackNumber" the fixed one.
    using MethodsOwner = PlayerController;
    static void VisitMethods(engine::MethodTable& t);

private:
    static void Show(const engine::Ref<engine::GameObject>& o, bool on);
    // Puts the attack-type drop-down on `Attack` without calling back into UpdateEnum.
    void ShowAttackType();
    void SetCrossHairColor(const engine::Color& c);
    void EndSlowMotion();
    float slowMotion_ = 0.f;  // the time scale a strike set and still owns; 0 when none
};

ENUM_NAMES(PlayerController::AttackType, Melee, Shoot, Sword)
ENUM_NAMES(PlayerController::AnimationNameAttack, Melee1, Melee2, MeleeSpecial, Sword1, Sword2, SwordSpecial)
ENUM_NAMES(PlayerController::AnimationName, Special1, Special2, Special3, Special4, Special5, Special6, Special7,
           Special8, Special9, Special10)
