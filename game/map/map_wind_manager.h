// The map's wind sources: one global keyed list of SETTING_WIND_INFO records (capacity 64, memory
// area 7), made empty by the game systems' start-up. Sources are appended by AddWind (the map's
// own winds with their index as key and an endless life), moved by UpdateWind and gusted once a
// frame by UpdateGusts, which also lets a source with a life fade out and go; a map's set-up
// (SetupMapWinds) starts the list again from that map's winds. Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/foundation/math_types.h"

namespace varo {
struct CHARA_LIGHT_PARAM;
}

namespace vesk {

class CMapWindManager {
public:
    static constexpr uint32_t kCapacity = 64;
    static constexpr uint8_t kAreaId = 7;
    static constexpr float kMarginPerStrengthSquared = 0.00035f;

    // One wind source.
    struct SETTING_WIND_INFO {
        uint32_t header[2] = {0, 0};
        uint8_t kind = 0;  // area shape: 0, 1 or 2
        float position[4] = {0, 0, 0, 0};  // centre; the fourth word is the adder's shape value
        float extent[3] = {0, 0, 0};  // x and z grown by the margin
        uint32_t key = 0;
        float direction[3] = {0, 0, 0};
        float strength = 0.0f;
        float currentStrength = 0.0f;
        float gustBase = 1.0f;  // 1 - v / 2
        float gustAmplitude = 0.0f;  // v / 2
        float gustPhase = 0.0f;
        float age = 0.0f;  // cleared on every move
        float life = -1.0f;  // negative: endless
        float rangeMeasure = 0.0f;
        float margin = 0.0f;
        // Direction kind: 1 fixed, 3 toward the centre, 4 away from it, 6 and 7 swirl either way;
        // any other value blows nowhere.
        uint8_t flags = 0;

        static constexpr auto kListKey = &SETTING_WIND_INFO::key;
    };
    using WindList = varo::CListData<SETTING_WIND_INFO, varo::hash32, varo::CListDataMemory<1>,
                                     varo::CListDataRefIF<SETTING_WIND_INFO, varo::hash32, 1>>;

    // What a wind entry of the map (or any adder) gives.
    struct WIND_SETTING {
        float direction[3] = {0, 0, 0};
        float extent[3] = {0, 0, 0};
        float strength = 0.0f;
        float variation = 0.0f;
        uint8_t kind = 0;
        uint8_t flags = 0;
        uint8_t noMargin = 0;
    };

    // Creates the empty keyed list (once); false when it cannot be made.
    static bool InitWindList();
    static void ReleaseWinds();
    static WindList& GetList();
    // Appends a source; false when the list was not created or is full.
    static bool AddWind(const WIND_SETTING& setting, uint32_t key, const varo::TVector3& position, float shapeValue,
                        float life);
    // Adds every entry of `settings` whose index is not a key of the list yet (HasNoWind), with
    // key = index and an endless life (the current map's winds). Returns the number added.
    static uint32_t AddMapWinds(const WIND_SETTING* settings, const varo::TVector3* positions,
                                const float* shapeValues, uint32_t count);
    // Adds every wind of map `mapId`'s wind record (its settings, by index) whose index is not a
    // key of the list yet, endless; nothing for a map without a record or with the wind table not
    // loaded. The number added.
    static uint32_t AddWindsOfMap(uint32_t mapId);
    // Every source removed; the list stays made.
    static void ClearWinds();
    // A map's set-up: the list emptied, then the winds of the field world's current map added
    // (none without a world or a current map), so that no wind of the map left stays behind.
    static void SetupMapWinds();
    // Moves the source of `key`. Answers false when the list was not created, true when the key
    // is absent, and false after a move (the answer says "absent", not "moved").
    static bool UpdateWind(uint32_t key, const varo::TVector3& position, float value);
    // The record of `key` (null when absent), for reading or writing: the point queries see a
    // change made through it from the next query on.
    static SETTING_WIND_INFO* FindWind(uint32_t key);
    // True when the list has a key index and no source with `key` (false without a list, so a
    // caller never takes a missing list for a free key).
    static bool HasNoWind(uint32_t key);
    // Removes the source of `key`; false when the list was not created or has no such source.
    static bool RemoveWind(uint32_t key);
    // The wind a character at `point` feels: the character light's own wind (negated direction
    // times power; zero without one), replaced by the component-wise product of the directions of
    // every source whose area holds the point, scaled by their summed strengths (the sum times
    // 1.5384616 / n when several act). Returns `out`.
    static varo::TVector3& CalcWindAt(varo::TVector3& out, const varo::TVector3& point,
                                      const varo::CHARA_LIGHT_PARAM* charaLight);
    // The frame's gust of every source: its phase advances, its current strength swings between
    // (1 - variation) and 1 times its strength; a source with a life fades with its age and is
    // removed once its age passes the life (a life of 0 goes in its first step).
    static void UpdateGusts(float dt);
    // The wind of the light data of the map area at `point` (the area light's slot, searched with
    // `searchValue`), negated into `out` so that it points the way the wind blows, as CalcWindAt's
    // answer does (varo::FindAreaWindAt). False, `out` left as it is, where no area light stands
    // or its slot has no light data.
    static bool GetAreaLightWind(varo::TVector3& out, const varo::TVector3& point, float searchValue);
};

}  // namespace vesk
