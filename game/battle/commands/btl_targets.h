// The battle's target table: the target objects a battle character or a hitable object of the
// map registers each frame, and the battle target manager that admits them by range from the
// controlled character and picks the nearest and the current target. Targets hold handles and
// copies only, so they stay harmless when their object goes before the next clear.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/effect/target_object.h"
#include "game/world/objects/target_manager.h"

namespace vesk {

struct BtlCharaWork;

// What a battle character aims at: a handle, a sub id and the kind: 1 a battle character (its
// part id, 0 the whole character), 3 a field object without a battle slot (its handle), 5 an
// object known by its model object's search handle (a command object with its guard set's id,
// a hitable object with 0); 0 none.
struct BTL_CHARA_TARGET {
    uint32_t handle = 0;
    uint32_t part = 0;
    uint8_t kind = 0;
};

// Target kinds of the battle table.
inline constexpr uint8_t kBtlTargetChara = 0;
inline constexpr uint8_t kBtlTargetCharaPart = 1;
inline constexpr uint8_t kBtlTargetCmdObj = 2;
inline constexpr uint8_t kBtlTargetHitable = 3;

// A battle character or one of its parts. A part that follows the character, like the whole
// character, answers the character's own place.
class CTargetObjectBtlChara final : public CTargetObjectBtlBase {
public:
    uint32_t GetTargetHandle() const override { return battleHandle; }
    uint8_t GetTargetKind() const override { return partId != 0 ? kBtlTargetCharaPart : kBtlTargetChara; }
    const varo::TVector3* GetTargetPosition() const override;
    float GetTargetYaw() const override;
    // A part not following the character: its stored place; else the model's root node (the
    // character's place while it has no model).
    const varo::TVector3* GetTargetRootPosition() const override;
    // 0 locks it (the controlled slot's target record), 6 makes it the automatic target (the
    // slot's second record), 5 and 7 show the main or the multi-lock cursor; 9-11 answer true.
    bool DoTargetAction(uint8_t mode) override;
    bool IsTargetEnabled() const override { return enabled != 0; }
    float GetTargetRange() const override { return size > 0.0f ? size * 0.5f + 1.5f : kTargetDefaultRange; }
    bool CheckTargetHeight(const varo::TVector3& playerPosition) const override;
    varo::TVector3* GetAimPoint(varo::TVector3* out) const override;
    bool IsSeeThrough() const override { return enabled != 0 && seeThrough != 0; }
    bool IsAutoExcluded() const override { return exclude != 0; }
    uint32_t* GetTargetSubId(uint32_t* out) const override {
        *out = partId;
        return out;
    }

    uint32_t objectHandle = 0;
    uint32_t battleHandle = 0;
    varo::TVector3 partPosition;
    varo::TVector3 cursorPosition;
    uint32_t partId = 0;
    float partYaw = 0.0f;
    float size = -1.0f;
    uint8_t enabled = 0;
    uint8_t seeThrough = 0;
    uint8_t exclude = 0;
    uint8_t followsChara = 0;
    uint8_t far = 0;

private:
    bool UsesPart() const { return partId != 0 && followsChara == 0; }
    mutable varo::TVector3 m_place;  // the last place answered
    mutable varo::TVector3 m_root;   // the last root point answered
};

// A hitable object of the map, never enabled for the automatic choice. It is known by its model
// object's search handle (what the hit code finds it by), 0 while it has no model.
class CTargetObjectHitableObj final : public CTargetObjectBtlBase {
public:
    uint32_t GetTargetHandle() const override;
    uint8_t GetTargetKind() const override { return kBtlTargetHitable; }
    const varo::TVector3* GetTargetPosition() const override;
    float GetTargetYaw() const override;
    // The object's root node (its place while it has no model).
    const varo::TVector3* GetTargetRootPosition() const override;
    // 0 and 6 write {id, 0, kind 5} into the controlled slot's target or automatic target
    // record (false without a model); 5 and 7 show its marker on the battle screen at its model
    // object (7 false without one); 9-11 answer true.
    bool DoTargetAction(uint8_t mode) override;
    bool IsTargetEnabled() const override { return false; }
    float GetTargetRange() const override { return size > 0.0f ? size * 0.5f + 1.5f : kTargetDefaultRange; }
    bool CheckTargetHeight(const varo::TVector3& playerPosition) const override;
    varo::TVector3* GetAimPoint(varo::TVector3* out) const override;
    bool IsSeeThrough() const override { return false; }
    bool IsAutoExcluded() const override { return false; }
    uint32_t* GetTargetSubId(uint32_t* out) const override {
        *out = 0;
        return out;
    }

    uint32_t objectHandle = 0;
    float size = -1.0f;

private:
    mutable varo::TVector3 m_place;
    mutable varo::TVector3 m_root;
};

// One entry of the multi-lock list: the target (serial of this frame and its identity), its
// horizontal screen distance to the main target, its squared ground distance to the player, the
// cosine of its direction with the main target's, and whether it is marked.
struct BTL_MULTI_LOCK_ENTRY {
    uint32_t serial = 0;
    uint32_t id = 0;
    uint32_t subId = 0;
    float screenDistance = 0.0f;
    float distanceSq = 0.0f;
    float cosine = 0.0f;
    uint8_t marked = 0;
};

// A marked multi-lock target as the commands read it: id, sub id and kind (1 a character or
// part, 5 a command object; 0 a row without a target).
struct BTL_MULTI_LOCK_ROW {
    uint32_t id = 0;
    uint32_t subId = 0;
    uint32_t kind = 0;
};

// The target commands of SearchBattleTarget.
enum BtlTargetCommand : uint32_t {
    kBtlTargetDecide = 0,  // locked: let go; else the automatic target locked
    kBtlTargetRelease = 1,
    kBtlTargetLeft = 2,  // locked: the neighbour left on screen; else the automatic target
    kBtlTargetRight = 3,
    kBtlTargetAuto = 4,
    kBtlTargetKeep = 5,  // once a frame: the lock kept (or moved on), the cursor shown
    kBtlTargetMultiLock = 7,
    kBtlTargetMultiLockMark = 8,  // as 7, marking one more target every 0.2 s
    kBtlTargetAsk = 9,
    kBtlTargetNearAttack = 10,
    kBtlTargetNearFacing = 11,
};

// The battle's registry. Each frame the battle clears it, sets the controlled character's slot,
// registers what passes CanRegisterTarget and runs Update, which picks the automatic, front,
// near-attack, near-facing and nearest targets and, with a lock, the lock's neighbours on screen.
// Serials live one frame; the current and the automatic target carry over by identity (id, sub
// id). The player's commands move the current target among the candidates (SearchBattleTarget).
class CBattleTargetManager final : public CTargetManager {
public:
    static constexpr uint32_t kMultiLockCapacity = 10;
    static constexpr uint32_t kMultiLockRows = 12;

    void SetControlledSlot(BtlCharaWork* work) { controlled = work; }
    // The number of targets the multi-lock command asks for this frame; every update returns it
    // to 0, and an update that finds it 0 empties the list.
    void SetMultiLockLimit(uint32_t limit) { multiLockLimit = limit; }
    // Negative: no limit.
    void SetRegisterRange(float value) { range = value; }
    // The controlled character's stick this frame: x right, y away from the camera; `present`
    // while it gives a movement direction.
    void SetMoveInput(float x, float y, bool present);

    // A copy in the pool, listed: its serial, or 0 when the pool or the table is full.
    uint32_t AddBtlCharaTarget(const CTargetObjectBtlChara& target) { return Register(target); }
    uint32_t AddHitableTarget(const CTargetObjectHitableObj& target) { return Register(target); }
    // Within the range of the player (when there is one) and not hidden from the camera; the
    // current target and see-through targets are never hidden.
    bool CanRegisterTarget(const CTargetObjectBtlBase& target) const;
    // The frame's choice after registration; nothing without the controlled slot.
    void Update(float dt);
    // Runs a target command for the controlled character; the target action's answer.
    bool SearchBattleTarget(uint32_t command);

    // Entry `index` of the counted multi-lock entries, or null.
    const BTL_MULTI_LOCK_ENTRY* GetMultiLockEntry(uint32_t index) const;
    uint32_t GetMultiLockCount() const;
    // The marked entries whose targets are still listed, in list order, at most `capacity` (and
    // 12) rows; the row count. A character or part gives {id, sub id, 1}, a command object
    // {id, sub id, 5}, a hitable object {its model object's id, 0, 5} (none while it has no model).
    uint32_t ExportMultiLock(BTL_MULTI_LOCK_ROW* rows, uint32_t capacity) const;

    uint32_t GetNearestTargetId() const { return TargetIdOf(nearestTarget); }
    uint32_t GetFrontTargetId() const { return TargetIdOf(frontTarget); }
    uint32_t GetCurrentTargetId() const { return TargetIdOf(GetCurrentId()); }
    uint32_t GetCurrentTargetSubId() const { return TargetSubIdOf(GetCurrentId()); }
    const varo::TVector3* GetTargetPos(uint32_t serial) const;
    const varo::TVector3* GetTargetRootPos(uint32_t serial) const;
    uint8_t GetTargetType(uint32_t serial) const;  // 255 when not listed

    BtlCharaWork* controlled = nullptr;
    // The frame's choices (serials), cleared by every update.
    uint32_t leftTarget = 0;
    uint32_t rightTarget = 0;
    uint32_t autoTarget = 0;
    uint32_t lockedTarget = 0;
    uint32_t frontTarget = 0;
    uint32_t nearAtkTarget = 0;
    uint32_t nearFacingTarget = 0;
    uint32_t nearestTarget = 0;
    BTL_MULTI_LOCK_ENTRY multiLock[kMultiLockCapacity];
    uint32_t multiLockCount = 0;
    uint32_t multiLockLimit = 0;
    float markTimer = 0.0f;
    float range = -1.0f;
    // Identity of the current target and of the last automatic (front) target.
    uint32_t currentId = 0;
    uint32_t currentSubId = 0;
    uint32_t autoId = 0;
    uint32_t autoSubId = 0;
    float nearPriorityTimer = 0.0f;
    float autoTargetTimer = 0.0f;
    // The stick as the last SetMoveInput gave it, and the last update's frame time.
    float moveX = 0.0f;
    float moveY = 0.0f;
    uint8_t movePresent = 0;
    float frameTime = 0.0f;

private:
    uint32_t TargetIdOf(uint32_t serial) const;
    uint32_t TargetSubIdOf(uint32_t serial) const;
    void SelectAutoTargets(uint32_t previousId, uint32_t previousSubId, bool enabledOnly, uint32_t idFilter);
    void FindScreenNeighbours(uint32_t mainSerial);
    void BuildMultiLockList(uint32_t mainSerial);
    bool ActOn(uint32_t serial, uint8_t mode);
};

}  // namespace vesk
