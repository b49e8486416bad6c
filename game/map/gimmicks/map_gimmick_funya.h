// Funya acts of the map's gimmicks: a group of funya warps in around a point, each plays its warp
// motion and then sends an absorbing effect that flies along a curve into the act's target; the
// act is done when the last one has arrived. The controller (a member of the map gimmick manager,
// stepped by its update) keeps up to three acts, creates their funya as map objects, places and
// starts them on request and flies their effects. An act is addressed by its list position; the
// scripts hold that position + 1. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/math_types.h"

namespace vesk {

struct CmdEffBulletInfo;

class CMapGimmickFunyaController {
public:
    static constexpr uint8_t kAreaId = 19;
    static constexpr uint32_t kCapacity = 3;
    static constexpr uint32_t kFunyaCapacity = 10;

    enum FunyaState : uint32_t {
        kFunyaNone = 0,
        kFunyaLoading = 1,
        kFunyaReady = 2,
        kFunyaWarping = 3,
        kFunyaWarped = 4,
        kFunyaFlying = 5,
        kFunyaDone = 6,
    };

    // One funya of an act and the flight of its effect.
    struct FUNYA {
        varo::TVector3 place;  // while its effect flies: the effect's current point
        uint32_t objectHandle = 0;  // its map object
        uint32_t state = kFunyaNone;
        float startDelay = 0.0f;
        uint32_t effectHandle = 0;
        float travelled = 0.0f;
        float length = 0.0f;
        float progress = 0.0f;
        float speed = 0.0f;
        float maxSpeed = 0.0f;
        float acceleration = 0.0f;
        varo::TVector3 startTangent{1.0f, 1.0f, 1.0f};
        varo::TVector3 endTangent{1.0f, 1.0f, 1.0f};
        varo::TVector3 startPoint;
    };

    struct MAP_GIM_FUNYA_INFO {
        uint32_t id = 0;  // the list key
        varo::TVector4 target{0.0f, 0.0f, 0.0f, 0.0f};
        varo::TVector4 origin{0.0f, 0.0f, 0.0f, 0.0f};
        float minDistance = 0.0f;
        float maxDistance = 0.0f;
        float heightJitter = 0.0f;
        uint32_t charaId = 0;
        uint16_t count = 0;  // funya placed; at most kFunyaCapacity are used
        float delayStep = 0.0f;
        uint32_t endEffectId = 0;  // 0: none
        uint32_t absorbEffectId = 0;
        uint8_t smallKind = 0;
        uint8_t created = 0;
        uint8_t startRequest = 0;
        uint8_t playing = 0;
        uint8_t done = 0;
        uint8_t firstEnded = 0;
        FUNYA funya[kFunyaCapacity];
        static constexpr auto kListKey = &MAP_GIM_FUNYA_INFO::id;
    };
    using List = varo::CListData<MAP_GIM_FUNYA_INFO, uint32_t, varo::CListDataMemory<1>,
                                 varo::CListDataRefIF<MAP_GIM_FUNYA_INFO, uint32_t, 1>>;

    // The curve settings the flights use: the "funya_absorb" bullet record's values, or the last
    // ones seen while that record is missing.
    struct CURVE {
        float unitLength = 5.0f;
        float tangentMin = 6.0f;
        float tangentMax = 30.0f;
        float accelerationMin = 10.0f;
        float accelerationMax = 35.0f;
        float maxSpeed = 50.0f;
    };

    // The list (3 from memory area 19); the curve settings looked up when not yet known.
    bool InitFunyaGimmickController();
    // The list cleared and released, the curve settings forgotten.
    void TermFunyaGimmickController();

    // The act's list position + 1; 0 when the list is full or not made. Its two effects are
    // preloaded when both are named.
    uint32_t AddFunyaAction(const MAP_GIM_FUNYA_INFO& action);
    // Every funya object of the act released, its effects released, the act removed.
    void RemoveFunyaAction(uint32_t position);
    // Every act removed as above (a map being left).
    void ResetFunyaActions();
    void PlayFunyaAction(uint32_t position);
    // True while the act's done byte is clear; false for a position that names no act.
    bool IsFunyaActionPlaying(uint32_t position) const;
    bool IsFirstFunyaEnded(uint32_t position) const;
    // The act at `position`, or null.
    MAP_GIM_FUNYA_INFO* FindAction(uint32_t position) const;
    void UpdateFunyaActions(float dt);

    List& GetActions() { return m_actions; }

private:
    // The flight from the funya's place to the target: tangents, acceleration and speed from the
    // curve settings, the travelled distance and progress from 0.
    static void StartFunyaFlight(FUNYA& funya, const varo::TVector3& target, const CURVE& curve, float random);
    // One step of the flight; true when it has arrived (progress 1, or no length to fly).
    static bool MoveFunyaFlight(FUNYA& funya, const varo::TVector3& target, float dt);

    void LookUpCurve();
    void UpdateAction(MAP_GIM_FUNYA_INFO& action, float dt);

    uint8_t m_allocatorId = kAreaId;
    List m_actions;
    const CmdEffBulletInfo* m_curveRecord = nullptr;
    CURVE m_curve;
};

}  // namespace vesk
