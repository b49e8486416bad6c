// The small callbacks around one character-controller move: the hit report that keeps up to 16
// touched shapes and the one chosen as ground, the controller filter that keeps controllers from
// blocking each other, the query filter of skip-wall mode, the predicates over the contact and
// removed-actor records, and the two geometry helpers of the box push-out. The report lives for
// one move: it is reset before the move, filled during it on the moving thread, read after it.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/physics/contact_reports.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_query.h"

namespace vesk {

// Query word 0 bit of the bodies characters stand on and ride.
inline constexpr uint32_t kCharaMovingFloorBit = 0x4000;

// One touched shape.
struct CHARA_HIT_INFO {
    varo::TVector3 position;
    varo::TVector3 normal{0.0f, 1.0f, 0.0f};
    double distanceSq = -1.0;  // from the controller's foot to the hit
    double heightDiff = -1.0;  // foot y minus hit y
    uint32_t actorNameHash = 0;  // 0 without a name or without shapes
    uint32_t filterWords[4] = {};  // the query filter words of the actor's first shape
    plat::physics::RigidActor* actor = nullptr;
    plat::physics::Shape* shape = nullptr;
};

class CCharaColHitReport final : public plat::physics::ControllerHitReport {
public:
    static constexpr uint32_t kHitCapacity = 16;
    // Ground reach (squared distance) of an ordinary character, of the ship, and the least reach
    // of a character whose ground hits count within its capsule radius.
    static constexpr double kGroundReachSq = 0.5;
    static constexpr double kShipGroundReachSq = 1.0;

    CCharaColHitReport() { ResetHits(); }

    // Count 0, every record at its reset values, no ground hit, the radius switch off.
    void ResetHits();
    void SetUseShapeRadius(bool on) { m_useShapeRadius = on ? 1 : 0; }
    const CHARA_HIT_INFO* GetGroundHit() const { return m_groundHit; }
    bool HasHits() const { return m_hitCount > 0; }
    uint32_t GetHitCount() const { return m_hitCount; }
    const CHARA_HIT_INFO& GetHit(uint32_t i) const { return m_hits[i < kHitCapacity ? i : 0]; }

    // A hit the controller met, seen from the controller's foot: a free slot takes it (it becomes
    // the ground hit when it is nearer than the ground hit, or nearer than the reach when there is
    // none); with every slot taken only a hit nearer than the ground hit replaces it.
    void AddHit(const varo::TVector3& foot, const varo::TVector3& position, const varo::TVector3& normal,
                plat::physics::RigidActor* actor, plat::physics::Shape* shape, double reachSq);
    // The reach of the controller's owner: 1.0 for the object named "ship", else 0.5, or with the
    // radius switch the larger of 0.5 and the capsule radius squared.
    double GroundReachSq(const plat::physics::Controller* controller) const;

    void OnShapeHit(const plat::physics::ControllerShapeHit& hit) override;
    void OnControllerHit(const plat::physics::ControllersHit&) override {}
    void OnObstacleHit() override {}

private:
    CHARA_HIT_INFO* AllocHit(double distanceSq, double reachSq);

    CHARA_HIT_INFO m_hits[kHitCapacity];
    uint32_t m_hitCount = 0;
    CHARA_HIT_INFO* m_groundHit = nullptr;
    uint8_t m_useShapeRadius = 0;
    friend struct CharaColHitReportPeek;  // read accessors only tests use
};

// Character controllers never block on each other.
class CCTFilter final : public plat::physics::ControllerFilterCallback {
public:
    bool Filter(const plat::physics::Controller&, const plat::physics::Controller&) override { return false; }
};

// Skip-wall mode: only shapes whose query word 1 is set block; the rest are passed through.
class SkipColWallCallback final : public plat::physics::QueryFilterCallback {
public:
    // None for a missing shape.
    static plat::physics::QueryHitType PreFilterShape(const plat::physics::Shape* shape);
    plat::physics::QueryHitType PreFilter(const plat::physics::FilterData&, const plat::physics::Shape& shape,
                                          const plat::physics::RigidActor&, uint32_t*) override {
        return PreFilterShape(&shape);
    }
    plat::physics::QueryHitType PostFilter(const plat::physics::FilterData&,
                                           const plat::physics::QueryHit&) override {
        return plat::physics::QueryHitType::kBlock;
    }
};
// The one shared instance (it holds no state).
SkipColWallCallback& GetSkipColWallCallback();
// The query flags of every character move: static, dynamic and pre-filter.
inline constexpr uint16_t kCharaMoveQueryFlags =
    plat::physics::kQueryStatic | plat::physics::kQueryDynamic | plat::physics::kQueryPrefilter;

// Predicates over the physics layer's records.
struct ContactActorIs {
    const plat::physics::RigidActor* actor;
    bool operator()(const varo::PhysXContactActorInfo& info) const { return info.actor == actor; }
};
struct ContactIsMovingFloor {
    bool operator()(const varo::PhysXContactActorInfo& info) const {
        return (info.filterWords[0] & kCharaMovingFloorBit) != 0;
    }
};
// The record's first actor field.
struct RemovedActorIs {
    const plat::physics::RigidActor* actor;
    bool operator()(const varo::PhysxRemoveActorInfo& info) const { return info.other == actor; }
};
// The record's second actor field.
struct RemovedTouchedActorIs {
    const plat::physics::RigidActor* actor;
    bool operator()(const varo::PhysxRemoveActorInfo& info) const { return info.removed == actor; }
};

// The point of the infinite line through a and b nearest to p (a and b must differ).
varo::TVector3 ClosestPointOnLine(const varo::TVector3& a, const varo::TVector3& b, const varo::TVector3& p);
// p strictly inside the triangle (a, b, c), seen along the triangle's normal; an edge is outside.
bool IsPointInTriangle(const varo::TVector3& a, const varo::TVector3& b, const varo::TVector3& c,
                       const varo::TVector3& p);

}  // namespace vesk
