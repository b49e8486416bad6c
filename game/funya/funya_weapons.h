// The funya weapon list: at most one thrown projectile or magic cast per funya unit, keyed by the
// unit handle, 64 entries made from an allocator when the funya manager is set up, emptied at
// each field end and released at teardown. Each entry names its model by a model-controller
// handle; an entry whose model has gone is skipped by every pass. A projectile waits half a
// second, flies a ballistic arc carrying a battle hit until it sticks in a surface or two seconds
// have passed since it was fired, stays stuck for 1.5 s, fades out and is removed; a magic entry
// waits 0.6942 s and then casts a bullet toward a random point on the target. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "game/model/model_controller.h"

namespace vesk {

enum FunyaWeaponKind : int32_t {
    kFunyaWeaponProjectile = 2,
    kFunyaWeaponMagic = 3,
};

struct FUNYA_WEAPON {
    uint32_t unitHandle = 0;  // the key
    int32_t kind = 0;
    MDL_HANDLE model;
    float horizontalSpeed = 0.0f;
    float verticalSpeed = 0.0f;
    uint32_t hitKey = 0;
    uint32_t hitHandle[2] = {};
    uint32_t trailEffect = 0;
    float life = -1.0f;  // negative: unlimited
    float flightTime = 0.0f;
    float delay = 1.0f;
    float launchHeight = 0.0f;
    float targetPosition[3] = {};
    float targetHeight = 0.0f;
    float targetRadius = 0.0f;
    uint8_t surfaceTest = 0;
    uint8_t landed = 0;
    uint8_t fadeOnEnd = 0;
    uint8_t fading = 0;
    uint8_t done = 0;
    static constexpr auto kListKey = &FUNYA_WEAPON::unitHandle;
};

// What the ranged attack fires: the kind (2 or 3), the firing unit, the target character's field
// object (neither kind reads it), its position, height and radius.
struct FUNYA_WEAPON_REQ {
    int32_t kind = 0;
    uint32_t unitHandle = 0;
    uint32_t targetHandle = 0;
    float targetPosition[3] = {};
    float targetHeight = 6.0f;
    float targetRadius = 1.0f;
};

// A magic entry's cast once its wind-up ends.
struct FUNYA_MAGIC_REQ {
    uint32_t unitHandle = 0;
    float targetPosition[3] = {};
    float targetHeight = 0.0f;
    float targetRadius = 0.0f;
};

struct CmdEffBulletInfo;
struct BTL_CMD_OBJ_REQ;

// A hit request of the funya's side (party side, one sphere of 0.2 at `position`, no rehit) for
// the battle command; its hit block built from the command alone.
void InitWeaponHitRequest(BTL_CMD_OBJ_REQ& request, uint32_t key, uint32_t cmdId, int16_t squadSlot,
                          const varo::TVector3& position);

using FunyaWeaponEntries = varo::CListData<FUNYA_WEAPON, unsigned int, varo::CListDataMemory<0>,
                                           varo::CListDataRefIF<FUNYA_WEAPON, unsigned int, 1>>;

class CFunyaWeaponList {
public:
    static constexpr uint8_t kAreaId = 36;
    static constexpr uint32_t kCapacity = 64;
    static constexpr float kProjectileDelay = 0.5f;
    static constexpr float kProjectileLife = 2.0f;
    static constexpr float kStuckLife = 1.5f;
    static constexpr float kMagicDelay = 0.6942f;
    static constexpr float kMaxHorizontalSpeed = 15.0f;

    // The keyed list of `capacity` entries on the allocator; false when it cannot be made.
    bool Init(uint8_t allocatorId, uint32_t capacity);
    // Makes the unit's entry (see the file comment); true exactly when an entry was made. Refused
    // during an event, for a unit that already has one, a full list, a target nearer than 1.0
    // (after half its radius) and any lookup that fails.
    bool Fire(const FUNYA_WEAPON_REQ& request);
    // Every entry's step in list order; entries done afterwards are removed.
    void Update(float dt);
    // Deletes the entry's hit, queues its model's release and removes it.
    void Remove(const FUNYA_WEAPON& entry);
    void RemoveOfUnit(uint32_t unitHandle);
    // Every entry whose hit key is that key (none for key 0).
    void RemoveByHitKey(uint32_t key);
    // Queues every entry's model release, then empties the list (their hits are the battle's).
    void Clear();
    void Term();
    // The bullet record of element 0-5, looked up once and kept; null when there is none.
    const CmdEffBulletInfo* GetMagicBullet(uint8_t element);
    // Sets or clears the active bit of every entry's model object (entries whose model has gone
    // are skipped).
    void SetListObjectsActive(bool active);
    FunyaWeaponEntries& GetEntries() { return m_entries; }

private:
    FunyaWeaponEntries m_entries;
    uint8_t m_allocatorId = 0;
    const CmdEffBulletInfo* m_magicBullets[6] = {};
};

// The magic bullet of the unit's element shot from its funya's field object toward a random point
// on the target, carrying the squad's battle hit; true when that hit was made.
bool CastFunyaMagic(CFunyaWeaponList& list, const FUNYA_MAGIC_REQ& request);

// A property that names the funya unit a weapon hit came from and its target's field object.
class CFunyaWeaponParam : public varo::TAddPropertyCreator<CFunyaWeaponParam, varo::CProperty> {
public:
    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return true; }

    uint32_t m_unitHandle = 0;
    uint32_t m_targetHandle = 0;
};

}  // namespace vesk
