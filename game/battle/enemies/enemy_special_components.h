// Hand-written behaviour of four boss enemies, beside their data: components that
// AttachEnemyComponentsByModel adds by model name and that drive effects from their battle
// character's state each frame (none of them decides actions), and the property that holds the
// stage links of a boss moving between fixed places. Effects are held by handle and kept alive
// one frame at a time; an effect not kept lapses on its own. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property/property.h"
#include "game/battle/enemies/enemy_components.h"

namespace varo {
class CObject;
class IRand;
}

namespace vesk {

class CBattleManager;
struct CmdEffPosKindDef;
struct CmdEffSclKindDef;

// The drum fires of one boss: up to seven fires by its MP gauge.
class CEnemyMandla : public varo::TAddPropertyCreator<CEnemyMandla, varo::TComponent<CEnemyMandla>> {
public:
    static constexpr uint32_t kFireCount = 10;
    static varo::CComponentType* StaticComponentType();

    // Stores the identity and looks up the ten position and scale definitions by name.
    void Setup(const ENEMY_COMPONENT_IDENTITY& identity);
    const ENEMY_COMPONENT_IDENTITY& GetIdentity() const { return m_identity; }
    const CmdEffPosKindDef* GetPositionDef(uint32_t i) const { return i < kFireCount ? m_positions[i] : nullptr; }
    const CmdEffSclKindDef* GetScaleDef(uint32_t i) const { return i < kFireCount ? m_scales[i] : nullptr; }
    uint32_t GetFire(uint32_t i) const { return i < kFireCount ? m_fires[i] : 0; }
    // The fires 0 to 6 whose MP gauge threshold the character's gauge value reaches are kept
    // burning (started where they are not); none while the character carries status 10 or 56,
    // is underground or its battle character is gone.
    void UpdatePhase02() override;

private:
    void KeepOrStartFire(uint32_t i, varo::CObject* owner);

    ENEMY_COMPONENT_IDENTITY m_identity;
    const CmdEffPosKindDef* m_positions[kFireCount] = {};
    const CmdEffSclKindDef* m_scales[kFireCount] = {};
    uint32_t m_fires[kFireCount] = {};  // effect object handles, 0 none
};

// The grounded aura a boss shows while it carries status 29.
class CEnemyHihidori : public varo::TAddPropertyCreator<CEnemyHihidori, varo::TComponent<CEnemyHihidori>> {
public:
    static constexpr int32_t kAuraStatus = 29;
    static constexpr float kAuraRayUp = 4.0f;
    static varo::CComponentType* StaticComponentType();

    void SetIdentity(const ENEMY_COMPONENT_IDENTITY& identity) { m_identity = identity; }
    const ENEMY_COMPONENT_IDENTITY& GetIdentity() const { return m_identity; }
    void UpdatePhase02() override;

private:
    ENEMY_COMPONENT_IDENTITY m_identity;
    uint32_t m_aura = 0;  // effect object handle, 0 none
    friend struct EnemyHihidoriPeek;  // read accessors only tests use
};

// The stomping boss of the eruption arena: its feet's lift and landing effects, debris while
// its stomp is armed (armed once all four feet were off the ground together, disarmed once all
// four stand), and its three eruption points. The debris draws come from an injectable random
// generator (channel 3 unless one is given).
class CEnemyUruderacon : public varo::TAddPropertyCreator<CEnemyUruderacon, varo::TComponent<CEnemyUruderacon>> {
public:
    static constexpr uint32_t kFootCount = 4;
    static constexpr uint32_t kDebrisCount = 4;
    static constexpr uint32_t kEruptionCount = 3;
    struct FOOT {
        uint32_t landing = 0;
        uint32_t lift = 0;
        uint32_t debris[kDebrisCount] = {};
        uint8_t grounded = 0;
        // The bone's node entry in the matrix cache, kept from frame to frame so that each foot
        // holds one entry.
        uint32_t matrixCell = 0;
    };
    // What the feet pass sees of one foot this frame: its bone's world position and the ground
    // below it, when both were found.
    struct FOOT_SAMPLE {
        uint8_t found = 0;
        float bone[3] = {};
        float ground[3] = {};
    };
    struct ERUPTION {
        uint32_t eruption = 0;
        uint32_t warning = 0;
        float position[4] = {};
        float time = 0.0f;
        float cooldown = 0.0f;
        uint8_t opening = 0;
        uint8_t cmdObjDisabled = 0;
    };
    static varo::CComponentType* StaticComponentType();

    // Stores the identity and places the eruption points at their bones of the arena's model
    // ("b50g001_bk00_b50"); without it they stay at position zero.
    void Setup(const ENEMY_COMPONENT_IDENTITY& identity);
    void Detach() override { varo::TComponent<CEnemyUruderacon>::Detach(); }
    // The feet, sampled from the bones and the ground below them, then the eruption points.
    void UpdatePhase02() override;
    // One frame of the feet from their samples: effects where a foot lifts or lands, then the
    // stomp armed or disarmed by the feet standing now.
    void StepFeet(const FOOT_SAMPLE (&samples)[kFootCount]);
    // One frame of the eruption points, while the battle character lives. Until its roar
    // ("cb00200_roar") the points wait; the roar opens all three (first eruptions one after
    // another, without warning). After it, each point of a character neither dead nor dying
    // cycles: a cooldown, a warning in its last 5 s, an eruption that keeps the point's map
    // command object disabled while it lasts, then a new cooldown of 7 to 17 s.
    void StepEruptions(float dt);
    // The body's battle status visual started, or kept when it shows already (nothing without a
    // status component).
    void RefreshBattleVisual();
    // The hit volume of point `point`'s eruption: the roar's blow with the character's attack
    // values, on the eruption effect's common hit shapes, following the effect and going with it.
    // Its handle, 0 when none was made (no live character or effect, no such shapes, a full list).
    uint32_t SpawnEruptionHit(CBattleManager& battle, uint32_t point);
    const ENEMY_COMPONENT_IDENTITY& GetIdentity() const { return m_identity; }
    const ERUPTION& GetEruption(uint32_t i) const { return m_eruptions[i < kEruptionCount ? i : 0]; }
    const FOOT& GetFoot(uint32_t i) const { return m_feet[i < kFootCount ? i : 0]; }
    // The generator the debris draws from (null: channel 3); the previous one.
    static varo::IRand* SetRandom(varo::IRand* random);

private:
    // Keeps the slot's effect alive, or plays `effect` at the point with a random yaw; the slot
    // gets the new handle (0 when the play failed).
    void PlayEffectAtPoint(uint32_t& slot, const float (&point)[3], float scale, uint32_t effect);
    void SampleFoot(uint32_t i, FOOT_SAMPLE& out);

    ENEMY_COMPONENT_IDENTITY m_identity;
    FOOT m_feet[kFootCount];
    uint8_t m_stompArmed = 0;
    ERUPTION m_eruptions[kEruptionCount];
    uint8_t m_roarStarted = 0;
    friend struct EnemyUruderaconPeek;  // read accessors only tests use
};

// One stage's links of the boss that moves between fixed places.
struct STAGE_PROCESS_INFO {
    int32_t nowStageIdx = -1;
    int32_t prevStageIdx = -1;
    int32_t onRideStageIdx[5] = {-1, -1, -1, -1, -1};
};

class CEnemyBalemodeen : public varo::TAddPropertyCreator<CEnemyBalemodeen, varo::CProperty> {
public:
    static constexpr uint32_t kStageCount = 16;
    VARO_PROPERTY_TABLE_DECLARE();

    STAGE_PROCESS_INFO m_stageInfo[kStageCount];
    int32_t m_prevIdx = 2;
    int32_t m_nowIdx = 2;
    uint32_t flags = 0;
};

// A map gimmick started with an area point: the object's CEnemyBalemodeen (if it has one) moves
// to the stage of the object's facing, sector floor(yaw * 5 / pi + 2.5) held to 0..4, keeping the
// stage it leaves as its previous one; its flag says whether the gimmick was sent no value.
void TakeBalemodeenAreaPoint(varo::CObject* object, bool zeroValue);

// The object's component of that class, else a new one from the class registry; null when none
// can be made.
CEnemyMandla* FindOrAddEnemyMandla(varo::CObject* object);
CEnemyHihidori* FindOrAddEnemyHihidori(varo::CObject* object);
CEnemyUruderacon* FindOrAddEnemyUruderacon(varo::CObject* object);

}  // namespace vesk
