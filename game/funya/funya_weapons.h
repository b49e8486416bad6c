// The funya weapon list: at most one thrown projectile or magic cast per funya unit, keyed by the
// unit handle, 64 entries made from an allocator when the funya manager is set up, emptied at
// each field end and released at teardown. Each entry names its model by a model-controller
// handle; an entry whose model has gone is skipped by every pass. Firing and the flight belong to
// the funya attacks, which are not here yet: the list is empty until they add to it. Main thread
// only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/list_memory.h"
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

using FunyaWeaponEntries = varo::CListData<FUNYA_WEAPON, unsigned int, varo::CListDataMemory<0>,
                                           varo::CListDataRefIF<FUNYA_WEAPON, unsigned int, 1>>;

class CFunyaWeaponList {
public:
    static constexpr uint8_t kAreaId = 36;
    static constexpr uint32_t kCapacity = 64;

    // The keyed list of `capacity` entries on the allocator; false when it cannot be made.
    bool Init(uint8_t allocatorId, uint32_t capacity);
    void Clear();
    void Term();
    // Sets or clears the active bit of every entry's model object (entries whose model has gone
    // are skipped).
    void SetListObjectsActive(bool active);
    FunyaWeaponEntries& GetEntries() { return m_entries; }

private:
    FunyaWeaponEntries m_entries;
    uint8_t m_allocatorId = 0;
};

}  // namespace vesk
