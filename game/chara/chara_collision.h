// CCharaCollision: the character controller (capsule or box) a field character or ridden vehicle
// stands on in the physics world. Movement code writes the owner object's position as the wanted
// position; each phase-0x2 update turns the difference to the controller's foot into one
// controller move (with gravity, lifts, slope sliding, ground following and platform riding),
// and the type's post-walk callback writes the resolved foot position (and a platform's turn)
// back into the owner and decides the state: 1 grounded, 2 airborne (0 before the controller
// exists). Without a controller the update and the post-walk do nothing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/physics/physx_controller.h"
#include "game/chara/chara_col_callbacks.h"
#include "platform/physics/physics_types.h"

namespace varo {
class CObject;
}

namespace vesk {

// The collision mask words characters are made with.
inline constexpr uint32_t kCharaColMaskDefault = 0x101;
inline constexpr uint32_t kCharaColMaskRider = 0x4101;  // also stands on and rides platforms
inline constexpr uint32_t kCharaColMaskAirship = 0x1000;
// Query word 2 bit of surfaces a character slides off.
inline constexpr uint32_t kCharaSlideOffBit = 0x80000;

inline constexpr uint8_t kCharaColStateNone = 0;
inline constexpr uint8_t kCharaColStateGrounded = 1;
inline constexpr uint8_t kCharaColStateAirborne = 2;

// The kinematic body a character stands on and how it moved since the last frame.
struct CharaPlatformTracker {
    plat::physics::RigidActor* ownActor = nullptr;
    plat::physics::RigidActor* platform = nullptr;
    plat::physics::RigidActor* candidate = nullptr;
    plat::physics::Quat lastRotation;
    plat::physics::Vec3 lastPosition;
    plat::physics::Quat deltaRotation;
    plat::physics::Vec3 deltaTranslation;
    uint8_t moved = 0;
    uint8_t hasCandidate = 0;

    void Reset();
    // Offers a touched actor: refused while pending removal, when not a kinematic rigid body;
    // of two candidates the one nearer to the own actor stays.
    void ConsiderContact(plat::physics::RigidActor* actor);
    // Takes the candidate as this frame's platform and measures its move; clears the candidate.
    void Update();
};

class CCharaCollision final : public varo::TAddPropertyCreator<CCharaCollision, varo::TComponent<CCharaCollision>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    ~CCharaCollision() override;
    // Releases the controller, then leaves the type and the owner.
    void Detach() override;
    // Joins the type and installs the type's post-walk callback.
    void Register() override;
    // "CharaStateFreeze" freezes the next update's gravity clock and answers true.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase02() override;
    // The post-walk of one component (the type's callback runs it for every active one).
    void PostMove();

    // (Re)creates the controller at the owner's position, sized from the owner's CCharaParam
    // where a size is 0; `gravity` switches gravity on.
    void CreateController(uint8_t gravity);
    void SetCharaControllerFilter(uint32_t word);
    void SetSkipWallFilter(bool on);
    void RequestWarp(const varo::TVector3& position);
    void RequestWarpToOwner();
    // A warp to the owner's position that keeps what the body knows of where it stands (ground
    // state, contacts, ground normal, hit report): the body is only set down at the new place.
    void RequestWarpToOwnerKeepingState();
    // A negative depth means 50.
    void RequestGroundSnap(float depth);
    void RequestGroundSnapAndPlace();
    int32_t StartLift(float targetHeight, float frames);
    void SetLiftTarget(float height);
    void CancelLift();
    void SetLiftFallGravityScale(float scale) { m_liftFallGravityScale = scale; }
    void SetAlwaysMove(bool on) { m_alwaysMove = on ? 1 : 0; }
    void RequestMoveOnce() { m_moveOnce = 1; }
    void SetGravityOn(bool on) { m_gravityOn = on ? 1 : 0; }
    bool IsGravityOn() const { return m_gravityOn != 0; }
    // The factor on the fall acceleration (1 as made).
    void SetGravityScale(float scale) { m_gravityScale = scale; }
    // A warp to a position asked for and not yet carried out, and where to.
    bool IsCeilingHit() const { return (m_collisionFlags & varo::kMoveTouchedAbove) != 0; }
    bool IsSideHit() const { return (m_collisionFlags & varo::kMoveTouchedSides) != 0; }

    plat::physics::Controller* GetController() const { return m_record.controller; }
    const varo::ControllerRecord& GetRecord() const { return m_record; }
    uint8_t GetCharaColState() const { return m_charaColState; }
    bool IsSlopeLimitOver() const { return m_isSlopeLimitOver != 0; }
    uint32_t GetCollisionFlags() const { return m_collisionFlags; }
    uint32_t GetMaskWord() const { return m_maskWord; }
    // The surface word of the ground the character stands on, kept for it by the field each frame
    // (0 off the map's ground).
    void SetSurfaceValue(uint32_t value) { m_surfaceValue = value; }
    // Whether the character is a party member (the builder gives it from the kind bits).
    void SetKindByte(uint8_t value) { m_kindByte = value; }
    // The area byte of the character's map actor, handed over by the field each frame.
    void SetAreaByte(uint8_t value) { m_areaByte = value; }
    const varo::TVector3& GetGroundNormal() const { return m_groundNormal; }
    // The speed gravity has built up downwards (0 on the ground); a jump passes its apex once it
    // exceeds the jump's rise.
    float GetFallSpeed() const { return m_fallSpeed; }
    bool IsLiftActive() const { return m_liftActive != 0; }
    bool IsLiftRising() const { return m_liftRising != 0; }
    bool HasLiftLanded() const { return m_liftLanded != 0; }
    // Forgets the last landing, so that a jump forced now starts as from the ground.
    void ClearLanding() { m_liftLanded = 0; }
    bool HasNearestHit() const { return m_nearestHitValid != 0; }
    const varo::TVector3& GetPreviousFootPosition() const { return m_prevFootPos; }
    // The height of the owner's position above the controller's foot. The controller writes its
    // resolved foot as the owner's position, so the owner stands on the foot: 0.
    float GetFootOffset() const { return m_footOffset; }
    // What the last update and post-walk did to the owner since the update read its position:
    // the move from the wanted position to the resolved one and the platform's turn. False, with
    // nothing written, when no post-walk ran since the last call.
    bool TakeResolvedChange(varo::TVector3* move, float* yaw);

    // The stored properties (their names are those of the table).
    uint32_t m_shapeType = 0;  // 0 capsule, 1 box
    float m_radius = 0.0f;  // capsule radius; box: full forward extent
    float m_height = 0.0f;  // capsule: the controller height; box: full height
    float m_depth = 0.0f;  // box: full side extent
    float m_slopeLimit = 0.0f;  // radians (degrees through the table)
    float m_stepOffset = 0.0f;
    float m_dynamicFriction = 0.0f;
    float m_staticFriction = 0.0f;
    float m_restitution = 0.0f;
    uint8_t m_charaColState = kCharaColStateNone;
    bool m_isSlopeLimitOver = false;
    bool m_bNearRadiusShape = false;

private:
    struct GroundRay {
        bool hit = false;
        float distance = 0.0f;
        varo::TVector3 position;
    };
    GroundRay CastDown(const varo::TVector3& from, float length, uint32_t filterWord, uint32_t queryFlags,
                       float sweepRadius) const;
    varo::TVector3 FootPosition() const;
    void WriteOwnerPosition(const varo::TVector3& position);
    // The other side of this character's contact with a moving floor, or null.
    const varo::PhysXContactActorInfo* FindMarkedContact() const;
    bool IsOwnActorPendingRemoval() const;
    void PushOutOfBox(varo::TVector3* foot) const;

    varo::ControllerRecord m_record;
    float m_groundNormalMin = 0.0f;
    float m_followFactor = 0.0f;
    float m_probeExtraLength = 0.0f;
    float m_fallSpeed = 0.0f;
    float m_prevFallSpeed = 0.0f;
    float m_slideSpeed = 0.0f;
    uint32_t m_maskWord = 0;
    uint32_t m_surfaceValue = 0;
    uint8_t m_kindByte = 0;
    uint8_t m_areaByte = 0;
    uint8_t m_gravityEnabled = 0;
    uint8_t m_invalidateOnNextMove = 0;
    uint8_t m_moveOnce = 0;
    uint8_t m_alwaysMove = 0;
    varo::TVector3 m_warpPosition;
    varo::TVector3 m_groundNormal;
    varo::TVector3 m_prevFootPos;
    float m_gravityScale = 1.0f;
    float m_slideAccelScale = 1.0f;
    float m_snapDepth = 0.0f;
    uint8_t m_snapRequest = 0;
    uint8_t m_snapPlaces = 0;
    uint8_t m_warpRequest = 0;
    float m_horizontalRate = 1.0f;
    float m_slideSurfaceTime = 0.0f;
    uint8_t m_slideSurfaceTimerRunning = 0;
    uint8_t m_steepGroundPush = 0;
    uint8_t m_freeze = 0;
    uint32_t m_collisionFlags = 0;
    CCharaColHitReport m_hitReport;
    CharaPlatformTracker m_platform;
    float m_liftCurrent = 0.0f;
    float m_liftTarget = 0.0f;
    float m_liftFrames = 0.0f;
    float m_liftFallGravityScale = 1.0f;
    uint8_t m_liftActive = 0;
    uint8_t m_liftRising = 0;
    uint8_t m_liftLanded = 0;
    uint8_t m_warpToOwner = 0;
    uint8_t m_warpKeepState = 0;
    uint8_t m_wallLikeGround = 0;
    uint8_t m_gravityOn = 1;
    uint8_t m_nearestHitValid = 0;
    float m_footOffset = 0.0f;
    // Since the update: the owner's position it started from, the platform's turn, and whether
    // the post-walk ran.
    varo::TVector3 m_updateStartPos;
    float m_resolvedYaw = 0.0f;
    uint8_t m_resolved = 0;
    friend struct CharaCollisionPeek;  // read accessors only tests use
};

// The object's CCharaCollision, or null.
CCharaCollision* FindCharaCollision(varo::CObject* object);
// Creates a CCharaCollision on `owner` by class name (the registry's creator, else its pool).
CCharaCollision* CreateCharaCollision(varo::CObject* owner, uint8_t flag);
// Gives the class its creator (start-up; tests may call it).
bool CompleteCharaCollisionClass();
// Runs once after every post-walk of the type (the field's characters take their resolved
// positions there); null: none.
void SetCharaCollisionPostWalkHook(void (*hook)());

}  // namespace vesk
