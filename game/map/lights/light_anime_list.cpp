// The light animation list's entries and its life as game system 30.
#include "game/map/lights/light_anime_list.h"

#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/object/object.h"
#include "engine/object/object_link.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property.h"
#include "game/effect/map_light_lookup.h"
#include "game/light/chara_light_data.h"
#include "game/light/light_anime_ctrl.h"
#include "game/light/light_anime_source.h"
#include "game/map/lights/map_light_list.h"
#include "game/model/model_controller.h"
#include "game/system/game_system_registry.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

namespace light_anime_list_detail {

// Runs the light animations from a fixed table of entries, each pairing a controller with a
// character's light, one map light or the map's lights together. Append fills the first free slot
// and returns its position plus one; m_order holds 0 for a free slot and otherwise the entry's
// age. Update steps the playing controllers and writes their values by property id, entries with a
// single target first and map-wide ones after, so a map-wide animation wins where both drive the
// same property. The list is reachable through GetLightAnimeList only between the system's
// creation and its release.
constexpr uint16_t kGameSystemLightAnime = 30;

LightAnimeList g_lightAnimeList;
// The list is a static object that exists for the whole run; this flag is what tells users whether
// it may be used.
bool g_lightAnimeListMade = false;
// The current map's lights: a record's light data is that of the light-manager slot its name
// finds, while the slot is in use and persistent or held; records without light data of their
// own only with include-all.
uint32_t CountCurrentMapLights() {
    return GetMapLightCount();
}
varo::CProperty* CurrentMapLightData(uint32_t record, bool includeAll) {
    MAP_LIGHT_RECORD light;
    if (!GetMapLightRecord(record, &light) || (light.hasLightData == 0 && !includeAll)) return nullptr;
    const uint16_t slot = QueryMapActorId(nullptr, light.nameHash);
    const varo::CLightManager* lights = varo::GetLightManager();
    // 0xFFFF is the lookup's "no slot" answer and is ruled out before the manager is asked about
    // it.
    if (slot == 0xFFFF || lights == nullptr || !lights->IsUsable(slot)) return nullptr;
    return varo::FindSlotLightData(slot);
}
constexpr LightAnimeMapLights kCurrentMapLights{&CountCurrentMapLights, &CurrentMapLightData};
// The pair in use; SetLightAnimeMapLights can swap it, so the list reaches map lights through
// these pointers and not by direct calls.
LightAnimeMapLights g_mapLights = kCurrentMapLights;

varo::CProperty* FindCharaLightLink(varo::CObject& object) {
    // An object's links are of mixed types, so the chain is walked with a cast on each; the first
    // character light found is taken.
    for (varo::CObjectLink* link = object.GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* light = dynamic_cast<CCharaLightData*>(link)) return light;
    }
    return nullptr;
}

bool CreateLightAnimeSystem() {
    g_lightAnimeList.Init();
    g_lightAnimeListMade = true;
    return true;
}
void ReleaseLightAnimeSystem() {
    // The list ends before the sources are released, so no entry is left whose controller plays a
    // released file.
    g_lightAnimeList.Term();
    g_lightAnimeListMade = false;
    ReleaseLightAnimeSources();  // the files the animations played
}

const GAME_SYSTEM_HOOKS kLightAnimeHooks{kGameSystemLightAnime, "light animation list", &CreateLightAnimeSystem,
                                         nullptr, &ReleaseLightAnimeSystem};
const CGameSystemRegistrar g_lightAnimeRegistrar(kLightAnimeHooks);

}  // namespace light_anime_list_detail

void LightAnimeList::Init() {
    for (uint32_t i = 0; i < kCapacity; ++i) {
        m_entries[i] = LIGHT_ANIME_INFO{};
        m_order[i] = 0;
    }
    // Starts at 1 because an order of 0 marks a free slot; an entry given 0 would be overwritten
    // by the next Append.
    m_nextOrder = 1;
    m_count = 0;
    m_areaId = kAreaId;
}

// Returns 0 for a null controller or a full table. Freed slots are reused lowest first: after
// index 3 is removed, a later entry may get index 3 again, so callers must forget an index once it
// is removed.
uint32_t LightAnimeList::Append(LightAnimeCtrl* controller, uint32_t key, uint8_t kind, uint8_t includeAll) {
    if (controller == nullptr || m_count >= kCapacity) return 0;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_order[i] != 0) continue;
        // The target starts null; Update looks it up when it first reaches the entry, so an
        // animation may be added before its light exists.
        m_entries[i] = LIGHT_ANIME_INFO{key, controller, nullptr, kind, 0, includeAll};
        m_order[i] = m_nextOrder++;
        ++m_count;
        return i + 1;
    }
    return 0;
}

// The key is a map object's id here, while Add takes a map light index as its key; ResolveTarget
// tells them apart by kind.
uint32_t LightAnimeList::AddLoop(LightAnimeCtrl* controller, uint32_t key) {
    return Append(controller, key, kLightAnimeCharaLight, 0);
}

uint32_t LightAnimeList::Add(LightAnimeCtrl* controller, uint32_t key, bool includeAll) {
    return Append(controller, key, kLightAnimeMapLight, includeAll ? 1 : 0);
}

uint32_t LightAnimeList::AddAllMapLights(LightAnimeCtrl* controller, uint32_t key) {
    return Append(controller, key, kLightAnimeAllMapLights, 0);
}

LIGHT_ANIME_INFO* LightAnimeList::Get(uint32_t index) {
    // The range is tested before m_order is read, and index 0, the failure value of Append, gives
    // null like a free slot.
    if (index == 0 || index > kCapacity || m_order[index - 1] == 0) return nullptr;
    return &m_entries[index - 1];
}

LIGHT_ANIME_INFO* LightAnimeList::FindByKey(uint32_t key) {
    LIGHT_ANIME_INFO* found = nullptr;
    uint32_t foundOrder = 0;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_order[i] == 0 || m_entries[i].key != key) continue;
        // The oldest entry wins, not the lowest slot, since reuse breaks the link between the two:
        // with order 7 in slot 0 and order 4 in slot 2, slot 2 is returned.
        if (found == nullptr || m_order[i] < foundOrder) {
            found = &m_entries[i];
            foundOrder = m_order[i];
        }
    }
    return found;
}

void LightAnimeList::Remove(uint32_t index) {
    // Refuses free slots too, so a repeated removal cannot lower m_count twice. The other entries
    // are not moved up, which keeps their indices valid.
    if (Get(index) == nullptr) return;
    m_entries[index - 1] = LIGHT_ANIME_INFO{};
    m_order[index - 1] = 0;
    --m_count;
}

void LightAnimeList::RemoveByKey(uint32_t key) {
    uint32_t chosen = 0;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_order[i] == 0 || m_entries[i].key != key) continue;
        // Key 0 is also the index of the first map light, so a removal by 0 is limited to entries
        // of that kind.
        if (key == 0 && m_entries[i].kind != kLightAnimeMapLight) continue;
        if (chosen == 0 || m_order[i] < m_order[chosen - 1]) chosen = i + 1;
    }
    // Removes a single entry even if several share the key; with no match chosen is still 0, which
    // Remove ignores.
    Remove(chosen);
}

bool LightAnimeList::Play(uint32_t index, uint32_t animeHash) {
    LIGHT_ANIME_INFO* entry = Get(index);
    if (entry == nullptr || entry->controller == nullptr) return false;
    // Hash 0 names no particular animation and goes to Start; other hashes go to Play.
    return animeHash == 0 ? entry->controller->Start() : entry->controller->Play(animeHash);
}

uint32_t LightAnimeList::SortedSlots(uint32_t (&slots)[kCapacity]) const {
    uint32_t count = 0;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_order[i] == 0) continue;
        // Insertion by (key, order): at most 20 entries.
        uint32_t at = count++;
        // Larger entries shift right until the place is found. Slots 0, 1, 2 with keys 5, 2, 5,
        // added in that order, come out as 1, 0, 2. This fixes the order of writing, so of two
        // entries on one light the newer has the last word.
        while (at > 0) {
            const uint32_t before = slots[at - 1];
            const bool after = m_entries[before].key < m_entries[i].key ||
                               (m_entries[before].key == m_entries[i].key && m_order[before] < m_order[i]);
            if (after) break;
            slots[at] = before;
            --at;
        }
        slots[at] = i;
    }
    return count;
}

varo::CProperty* LightAnimeList::ResolveTarget(const LIGHT_ANIME_INFO& entry) const {
    using namespace light_anime_list_detail;
    if (entry.kind == kLightAnimeCharaLight) {
        CMapObjectManager* objects = GetMapObjectManager();
        MapObject* object = objects != nullptr ? objects->FindMapObjectById(entry.key) : nullptr;
        // Null while the object or its model is missing; Update asks again on its next call.
        varo::CObject* model = object != nullptr && object->HasModel() ? GetModelObject(object->model) : nullptr;
        return model != nullptr ? FindCharaLightLink(*model) : nullptr;
    }
    if (g_mapLights.count == nullptr || g_mapLights.lightData == nullptr) return nullptr;
    const uint32_t records = g_mapLights.count();
    // With four records, key 0 means record 1 and key 3 becomes 4, which is refused; with one
    // record, key 0 is record 0.
    const uint32_t record = records > 1 ? entry.key + 1 : entry.key;
    return record < records ? g_mapLights.lightData(record, entry.includeAll != 0) : nullptr;
}

void LightAnimeList::ApplyValues(const LightAnimeCtrl& controller, varo::CProperty* target) {
    if (target == nullptr) return;
    const varo::PropertyDescTable* table = target->GetPropertyTable();
    if (table == nullptr) return;
    for (uint32_t i = 0; i < controller.GetValueCount(); ++i) {
        const LIGHT_ANIME_VALUE& value = controller.GetValue(i);
        // Ids the target's table lacks are skipped, so one animation can serve targets with
        // different properties. Just the first float of a value is written, and its flag is passed
        // as the element index.
        if (const varo::PropertyDesc* property = table->Find(value.id))
            property->SetValue(target, varo::ParamValue::Float(value.value[0]), value.flag);
    }
}

// Writes the controller's present values once, without a list entry and without stepping it.
bool ApplyCharaLightSet(varo::CObject& model, const LightAnimeCtrl& lightSet) {
    varo::CProperty* light = light_anime_list_detail::FindCharaLightLink(model);
    if (light == nullptr) return false;
    LightAnimeList::ApplyValues(lightSet, light);
    return true;
}

bool LightAnimeList::IsAnyPlaying() const {
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_order[i] != 0 && m_entries[i].controller != nullptr && m_entries[i].controller->IsPlaying()) return true;
    }
    return false;
}

void LightAnimeList::Update(float dt) {
    using namespace light_anime_list_detail;
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    uint32_t slots[kCapacity];
    uint32_t count = SortedSlots(slots);
    for (uint32_t n = 0; n < count; ++n) {
        LIGHT_ANIME_INFO& entry = m_entries[slots[n]];
        if (entry.kind == kLightAnimeAllMapLights) continue;
        // The entry itself goes (a removal by key could take another entry of that key).
        if (entry.controller == nullptr) {
            Remove(slots[n] + 1);
            continue;
        }
        if (entry.target == nullptr) entry.target = ResolveTarget(entry);
        // An animation without a target is not stepped, so it begins from its start once the light
        // appears instead of part-way through.
        if (entry.target == nullptr || !entry.controller->IsPlaying()) continue;
        entry.controller->Step(dt);
        ApplyValues(*entry.controller, entry.target);
    }
    // Sorted again because the first pass may have removed entries, and their slots must not be
    // visited.
    count = SortedSlots(slots);
    for (uint32_t n = 0; n < count; ++n) {
        LIGHT_ANIME_INFO& entry = m_entries[slots[n]];
        if (entry.kind != kLightAnimeAllMapLights) continue;
        if (entry.controller == nullptr) {
            Remove(slots[n] + 1);
            continue;
        }
        if (!entry.controller->IsPlaying()) continue;
        // Stepped once, outside the loop over records; stepping per record would run the animation
        // several times too fast. It also keeps its time when no map-light query is set.
        entry.controller->Step(dt);
        if (g_mapLights.count == nullptr || g_mapLights.lightData == nullptr) continue;
        const uint32_t records = g_mapLights.count();
        // Starts at record 0, which ResolveTarget passes over on a map of several lights. The
        // light data is fetched anew on each update and not kept in the entry.
        for (uint32_t record = 0; record < records; ++record)
            ApplyValues(*entry.controller, g_mapLights.lightData(record, entry.includeAll != 0));
    }
}

void UpdateLightAnimations(float dt) {
    if (LightAnimeList* list = GetLightAnimeList()) list->Update(dt);
}

void SetLightAnimeMapLights(const LightAnimeMapLights& query) {
    using namespace light_anime_list_detail;
    // A query with either pointer null restores the current map's own pair, so passing an empty
    // one serves as a reset.
    g_mapLights = query.count != nullptr && query.lightData != nullptr ? query : kCurrentMapLights;
}

LightAnimeList* GetLightAnimeList() {
    return light_anime_list_detail::g_lightAnimeListMade ? &light_anime_list_detail::g_lightAnimeList : nullptr;
}

}  // namespace vesk
