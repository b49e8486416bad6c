// The light animation list: up to 20 running light animations, each with the key its caller gave
// (a map-light index or a field-object id) and the kind of target it drives (one map light, the
// character light of a field object, or every map light). Entries keep their slot while they
// exist, so an entry is named from outside by its slot + 1 (0 = none). Each frame the update
// steps the playing animations in key order and writes their values into the named properties
// of their targets; an entry whose controller is gone leaves at that update. The list exists
// from the game systems' set-up to their teardown. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CObject;
class CProperty;
}

namespace vesk {

class LightAnimeCtrl;

enum LightAnimeKind : uint8_t {
    kLightAnimeMapLight = 0,
    kLightAnimeCharaLight = 1,
    kLightAnimeAllMapLights = 2,
};

struct LIGHT_ANIME_INFO {
    uint32_t key = 0;
    LightAnimeCtrl* controller = nullptr;  // null: the entry goes at the next update
    varo::CProperty* target = nullptr;  // resolved on first use for kinds 0 and 1
    uint8_t kind = kLightAnimeMapLight;
    uint8_t reserved = 0;
    uint8_t includeAll = 0;  // kinds 0 and 2: also map lights without light data of their own
};

class LightAnimeList {
public:
    static constexpr uint32_t kCapacity = 20;
    static constexpr uint8_t kAreaId = 7;

    void Init();
    void Term() { Init(); }
    // The 1-based index of the new entry; 0 for a null controller or a full list.
    uint32_t AddLoop(LightAnimeCtrl* controller, uint32_t key);
    uint32_t Add(LightAnimeCtrl* controller, uint32_t key, bool includeAll);
    uint32_t AddAllMapLights(LightAnimeCtrl* controller, uint32_t key);
    // Null for 0, past the capacity or an empty slot.
    LIGHT_ANIME_INFO* Get(uint32_t index);
    // The entry with the key that was added first, or null.
    LIGHT_ANIME_INFO* FindByKey(uint32_t key);
    void Remove(uint32_t index);
    // The first entry with the key; key 0 removes only an entry of kind 0.
    void RemoveByKey(uint32_t key);
    uint32_t GetCount() const { return m_count; }
    uint8_t GetAreaId() const { return m_areaId; }
    // Starts the entry's animation with that hash, or (hash 0) its current one again; false for
    // an invalid index or when the controller refuses.
    bool Play(uint32_t index, uint32_t animeHash);
    // Nothing unless dt > 0: the entries of kinds 0 and 1 in key order (targets resolved when
    // still null, playing ones stepped and written), then those of kind 2 (stepped once, written
    // to every map light).
    void Update(float dt);
    // Whether any entry's controller plays now.
    bool IsAnyPlaying() const;
    // Each value of the controller to the property of its name hash (own table, then the bases),
    // at its element; names the target lacks are skipped.
    static void ApplyValues(const LightAnimeCtrl& controller, varo::CProperty* target);

private:
    uint32_t Append(LightAnimeCtrl* controller, uint32_t key, uint8_t kind, uint8_t includeAll);
    // The used slots in ascending key order (equal keys in the order they were added).
    uint32_t SortedSlots(uint32_t (&slots)[kCapacity]) const;
    varo::CProperty* ResolveTarget(const LIGHT_ANIME_INFO& entry) const;

    LIGHT_ANIME_INFO m_entries[kCapacity];
    uint32_t m_order[kCapacity] = {};  // when each slot was filled (0: empty)
    uint32_t m_nextOrder = 1;
    uint32_t m_count = 0;
    uint8_t m_areaId = 0;
};

// The list while the game systems exist, else null.
LightAnimeList* GetLightAnimeList();
// A light set lights one character: the light set's current values go to the character light of
// the model object (names it lacks are skipped). False when the model has no character light.
bool ApplyCharaLightSet(varo::CObject& model, const LightAnimeCtrl& lightSet);
// The game states' per-frame step: the list's update with the frame time (nothing without it).
void UpdateLightAnimations(float dt);

// The map's light records as the list reaches them: how many the current map lists, and the
// light data of record `record` (its light-manager slot valid and in use or referenced; only
// records with light data of their own unless `includeAll`), or null. By default the current
// map's light list (game/map/lights/map_light_list.h); a query without both functions puts the default
// back. A record without a target is retried every update.
struct LightAnimeMapLights {
    uint32_t (*count)() = nullptr;
    varo::CProperty* (*lightData)(uint32_t record, bool includeAll) = nullptr;
};
void SetLightAnimeMapLights(const LightAnimeMapLights& query);

}  // namespace vesk
