// The map wind list: creation, adding sources and moving them.
#include "game/map/map_wind_manager.h"

#include <cmath>

#include "engine/light/chara_light_params.h"
#include "engine/light/light_data.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_wind_config.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"

namespace vesk {
namespace map_wind_detail {
// Keeps the map's wind sources in one global keyed list and works out the wind felt at a point.
// InitWindList must have made the list before a source can be added or moved. AddWind stores a
// setting with its margin and gust terms worked out, UpdateGusts turns those into a current
// strength each step, and CalcWindAt reads that strength. Point queries go through a flat cache of
// the areas instead of the list, so each path that adds, removes or hands out a record has to mark
// the cache dirty. A new source has a current strength of 0 until the next UpdateGusts.
CMapWindManager::WindList g_windList;

// The live sources' area tests laid out flat, in list order, for the per-point queries (many
// thousand a frame). Rebuilt on the first query after anything may have changed a source's
// place or the list itself (an add, a move, a removal, or a record handed out for writing).
struct AreaCache {
    uint32_t count = 0;
    bool dirty = true;
    // These point at the list's own records, so strength and margin are read live and UpdateGusts
    // need not mark the cache for them. Shape, centre and yaw below are copies, which go stale
    // until a rebuild.
    const CMapWindManager::SETTING_WIND_INFO* winds[CMapWindManager::kCapacity] = {};
    AreaShape shapes[CMapWindManager::kCapacity] = {};
    varo::TVector3 centres[CMapWindManager::kCapacity];
    float yaws[CMapWindManager::kCapacity] = {};
};
AreaCache g_areas;

void MarkAreasChanged() {
    g_areas.dirty = true;
}
}  // namespace map_wind_detail

CMapWindManager::WindList& CMapWindManager::GetList() {
    return map_wind_detail::g_windList;
}

bool CMapWindManager::InitWindList() {
    WindList& list = GetList();
    // A repeated call keeps the list and the sources already in it.
    if (list.IsCreated()) return true;
    return list.Create(kAreaId, kCapacity, true) && list.IsCreated();
}

void CMapWindManager::ReleaseWinds() {
    GetList().Release();
    map_wind_detail::MarkAreasChanged();
}

bool CMapWindManager::AddWind(const WIND_SETTING& setting, uint32_t key, const varo::TVector3& position,
                              float shapeValue, float life) {
    WindList& list = GetList();
    if (!list.IsCreated()) return false;
    map_wind_detail::MarkAreasChanged();
    varo::ListNode* node = list.InsertKey(varo::hash32(key));
    SETTING_WIND_INFO* wind = list.GetElement(node);
    if (wind == nullptr) return false;  // full
    *wind = SETTING_WIND_INFO{};
    wind->key = key;
    wind->kind = setting.kind;
    // The margin grows with the square of the strength: strength 100 gives 100 * 100 * 0.00035 =
    // 3.5, strength 20 only 0.14.
    const float margin =
        setting.noMargin != 0 ? 0.0f : setting.strength * setting.strength * kMarginPerStrengthSquared;
    wind->position[0] = position.x;
    wind->position[1] = position.y;
    wind->position[2] = position.z;
    wind->position[3] = shapeValue;
    if (setting.kind == 2) {
        wind->rangeMeasure = setting.extent[0] * setting.extent[0] + setting.extent[2] * setting.extent[2];
        // Kind 2 stores its centre raised by the vertical extent: y 10 with extent 3 is kept as
        // 13. UpdateWind adds the same offset on a move, so callers of both pass the unraised
        // point.
        wind->position[1] += setting.extent[1];
    } else if (setting.kind == 1) {
        wind->rangeMeasure = setting.extent[0];
    }
    // Only x and z grow by the margin. For kind 1 the range measure above keeps the ungrown
    // extent, which leaves a border strip where CalcWindAt fades the strength.
    wind->extent[0] = setting.extent[0] + margin;
    wind->extent[1] = setting.extent[1];
    wind->extent[2] = setting.extent[2] + margin;
    for (int i = 0; i < 3; ++i) wind->direction[i] = setting.direction[i];
    wind->strength = setting.strength;
    // Base and amplitude are chosen so that the gust peaks at exactly the full strength: variation
    // 0.4 gives 0.8 and 0.2, a swing from 0.6 to 1.0.
    wind->gustBase = 1.0f - setting.variation * 0.5f;
    wind->gustAmplitude = setting.variation * 0.5f;
    wind->life = life;
    wind->margin = margin;
    wind->flags = setting.flags;
    return true;
}

uint32_t CMapWindManager::AddMapWinds(const WIND_SETTING* settings, const varo::TVector3* positions,
                                      const float* shapeValues, uint32_t count) {
    if (settings == nullptr || positions == nullptr || !GetList().IsCreated()) return 0;
    uint32_t added = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Indices already in use are skipped, so a second call does not double the winds. Without
        // a key index the test is left out, because HasNoWind answers false for such a list and
        // nothing would be added.
        if (GetList().IsKeyed() && !HasNoWind(i)) continue;
        if (AddWind(settings[i], i, positions[i], shapeValues != nullptr ? shapeValues[i] : 0.0f, -1.0f)) ++added;
    }
    return added;
}

// A setting's nested block is the wind setting itself (third vector the direction, fourth the
// extent, float B the strength, float A the variation, byte B the kind, byte A the flags, the flag
// the no-margin byte); its first vector is the position.
uint32_t CMapWindManager::AddWindsOfMap(uint32_t mapId) {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSWindConfig* winds = root != nullptr ? root->GetTable<GDSWindConfig>(GameDataSlot::WindDataConfig) : nullptr;
    const MapWindRecord* record = winds != nullptr && winds->IsLoaded() ? winds->FindWind(mapId) : nullptr;
    if (record == nullptr) return 0;
    CMapWindManager::WIND_SETTING settings[CMapWindManager::kCapacity];
    varo::TVector3 positions[CMapWindManager::kCapacity];
    uint32_t n = 0;
    for (int32_t i = 0; i < record->settingCount && n < CMapWindManager::kCapacity; ++i) {
        const MapWindSetting* setting = GDSWindConfig::GetSetting(record, i);
        // A missing setting ends the copy, but those before it are still added. As no index is
        // skipped, n stays equal to i and each wind's key is its setting's index.
        if (setting == nullptr) break;
        CMapWindManager::WIND_SETTING& wind = settings[n];
        for (int k = 0; k < 3; ++k) {
            wind.direction[k] = setting->detail.third[k];
            wind.extent[k] = setting->detail.fourth[k];
        }
        wind.strength = setting->detail.floatB;
        wind.variation = setting->detail.floatA;
        wind.kind = setting->detail.byteB;
        wind.flags = setting->detail.byteA;
        wind.noMargin = setting->detail.flag;
        positions[n] = varo::TVector3(setting->first[0], setting->first[1], setting->first[2]);
        ++n;
    }
    return AddMapWinds(settings, positions, nullptr, n);
}

void CMapWindManager::ClearWinds() {
    WindList& list = GetList();
    if (list.IsCreated()) list.Clear();
    map_wind_detail::MarkAreasChanged();
}

void CMapWindManager::SetupMapWinds() {
    // The old winds must go first: map winds use small indices as keys, so a leftover source with
    // key 0 would make AddMapWinds skip wind 0 of the new map.
    ClearWinds();
    const CScnGameWorld* world = GetScnGameWorld();
    const uint32_t mapId = world != nullptr ? world->GetWorldMapId() : 0;
    if (mapId != 0) AddWindsOfMap(mapId);
}

// The cache is marked when the pointer is handed out, not when the record is written. Write before
// the next CalcWindAt and do not keep the pointer, or a later change of place or extent stays
// unseen until something else marks the cache.
CMapWindManager::SETTING_WIND_INFO* CMapWindManager::FindWind(uint32_t key) {
    WindList& list = GetList();
    map_wind_detail::MarkAreasChanged();  // the caller may write the record
    return list.IsCreated() ? list.FindByKey(varo::hash32(key)) : nullptr;
}

bool CMapWindManager::HasNoWind(uint32_t key) {
    const WindList& list = GetList();
    return list.IsCreated() && list.IsKeyed() && list.FindByKey(varo::hash32(key)) == nullptr;
}

bool CMapWindManager::RemoveWind(uint32_t key) {
    WindList& list = GetList();
    if (!list.IsCreated()) return false;
    map_wind_detail::MarkAreasChanged();
    return list.RemoveByKey(varo::hash32(key));
}

bool CMapWindManager::GetAreaLightWind(varo::TVector3& out, const varo::TVector3& point, float searchValue) {
    return varo::FindAreaWindAt(&out, point, searchValue);
}

namespace map_wind_detail {

// Several sources together blow harder than their average.
constexpr float kSeveralSourcesScale = 1.5384616f;

void RebuildAreas(CMapWindManager::WindList& list) {
    AreaCache& c = g_areas;
    c.count = 0;
    for (varo::ListNode* node = list.GetHeadNode(); node != nullptr && c.count < CMapWindManager::kCapacity;
         node = list.GetNextNode(node)) {
        const CMapWindManager::SETTING_WIND_INFO& wind = *list.GetElement(node);
        AreaShape& shape = c.shapes[c.count];
        shape = AreaShape{};
        shape.kind = wind.kind;
        shape.a = wind.extent[0];
        shape.b = wind.extent[1];
        shape.c = wind.extent[2];
        c.centres[c.count] = varo::TVector3(wind.position[0], wind.position[1], wind.position[2]);
        // The adder's shape value serves as the yaw of the area test.
        c.yaws[c.count] = wind.position[3];
        c.winds[c.count] = &wind;
        ++c.count;
    }
    c.dirty = false;
}

// The offsets run from the point to the source, so the unit vector points at the centre. With the
// source at x 10 and the point at x 7, dx and r are 3: value 3 gives (1, 0, 0) and value 4 gives
// (-1, 0, 0). Exactly at the centre r is 0, and every value but the fixed direction yields no
// wind.
varo::TVector3 DirectionAt(const CMapWindManager::SETTING_WIND_INFO& wind, float dx, float dz, float r) {
    const float ux = r > 0.0f ? dx / r : 0.0f;
    const float uz = r > 0.0f ? dz / r : 0.0f;
    switch (wind.flags) {
        case 1: return varo::TVector3(wind.direction[0], wind.direction[1], wind.direction[2]);
        case 3: return varo::TVector3(ux, 0.0f, uz);
        case 4: return varo::TVector3(-ux, 0.0f, -uz);
        case 6: return varo::TVector3(uz, 0.0f, -ux);
        case 7: return varo::TVector3(-uz, 0.0f, ux);
        default: return varo::TVector3(0.0f, 0.0f, 0.0f);
    }
}

}  // namespace map_wind_detail

varo::TVector3& CMapWindManager::CalcWindAt(varo::TVector3& out, const varo::TVector3& point,
                                            const varo::CHARA_LIGHT_PARAM* charaLight) {
    out = varo::TVector3(0.0f, 0.0f, 0.0f);
    if (charaLight != nullptr) {
        const float power = charaLight->charaWindPower;
        out = varo::TVector3(-charaLight->charaWindDir.x * power, -charaLight->charaWindDir.y * power,
                             -charaLight->charaWindDir.z * power);
    }
    WindList& list = GetList();
    if (!list.IsCreated()) return out;
    map_wind_detail::AreaCache& areas = map_wind_detail::g_areas;
    if (areas.dirty) map_wind_detail::RebuildAreas(list);
    float sum = 0.0f;
    uint32_t n = 0;
    for (uint32_t k = 0; k < areas.count; ++k) {
        if (!AreaShape::Contains(areas.shapes[k], areas.centres[k], areas.yaws[k], point, 0.0f)) continue;
        const SETTING_WIND_INFO& wind = *areas.winds[k];
        const float dx = wind.position[0] - point.x;
        const float dz = wind.position[2] - point.z;
        const float r = std::sqrt(dx * dx + dz * dz);
        const varo::TVector3 direction = map_wind_detail::DirectionAt(wind, dx, dz, r);
        float s = wind.currentStrength;
        // For kind 1 the strength falls linearly across the margin: extent 10, margin 3.5 and
        // distance 11.75 give 1 - 1.75 / 3.5 = 0.5. The test for a zero margin also prevents a
        // division by zero.
        if (r > wind.rangeMeasure && wind.margin != 0.0f) s *= 1.0f - (r - wind.rangeMeasure) / wind.margin;
        // The first source that holds the point overwrites the character light's wind, which
        // therefore counts only where no source reaches.
        if (n == 0) {
            out = direction;
        } else {
            out = varo::TVector3(out.x * direction.x, out.y * direction.y, out.z * direction.z);
        }
        sum += s;
        ++n;
    }
    if (n > 0) {
        // Two sources of strength 3 and 5 give 8 * 1.5384616 / 2, about 6.15, where the plain
        // average would be 4.
        if (n != 1) sum *= map_wind_detail::kSeveralSourcesScale / static_cast<float>(n);
        out = varo::TVector3(out.x * sum, out.y * sum, out.z * sum);
    }
    return out;
}

bool CMapWindManager::UpdateWind(uint32_t key, const varo::TVector3& position, float value) {
    if (!GetList().IsCreated()) return false;
    SETTING_WIND_INFO* wind = FindWind(key);
    if (wind == nullptr) return true;  // absent
    wind->position[0] = position.x;
    wind->position[1] = position.y + (wind->kind == 2 ? wind->extent[1] : 0.0f);
    wind->position[2] = position.z;
    wind->position[3] = value;
    // Age counts from the last move, so a source with a life starts its fade again each time it is
    // moved.
    wind->age = 0.0f;
    return false;
}

void CMapWindManager::UpdateGusts(float dt) {
    WindList& list = GetList();
    if (!list.IsCreated()) return;
    varo::ListNode* node = list.GetHeadNode();
    while (node != nullptr) {
        // The next node is taken first, because this one may be removed below.
        varo::ListNode* const next = list.GetNextNode(node);
        SETTING_WIND_INFO& wind = *list.GetElement(node);
        // Stronger and more variable winds gust faster: strength 10 with variation 0.4 advances
        // the phase by 1.4 * 10 * 0.1 = 1.4 per unit of dt.
        wind.gustPhase += (2.0f * wind.gustAmplitude + 1.0f) * wind.strength * 0.1f * dt;
        wind.currentStrength = (std::sin(wind.gustPhase) * wind.gustAmplitude + wind.gustBase) * wind.strength;
        // 12.5 lies just short of two full sine turns (about 12.566), so with small steps the
        // restart at 0 causes hardly any jump in strength.
        if (wind.gustPhase > 12.5f) wind.gustPhase = 0.0f;
        if (!(wind.life < 0.0f)) {
            // The fade uses the age before this step is added: life 4 at age 1 leaves 0.75 of the
            // gust strength.
            wind.currentStrength *= wind.life > 0.0f ? 1.0f - wind.age / wind.life : 0.0f;
            wind.age += dt;
            // A life of 0 would divide by zero; such a source goes in its first step.
            if (wind.age > wind.life || wind.life == 0.0f) {
                list.Remove(node);
                // The cache still points at the removed record and must be rebuilt before the next
                // query.
                map_wind_detail::MarkAreasChanged();
            }
        }
        node = next;
    }
}

}  // namespace vesk
