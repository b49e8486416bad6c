// The point-light fade list.
#include "game/map/map_point_light_fade.h"

#include "engine/foundation/hash.h"
#include "engine/light/point_light.h"
#include "engine/object/object.h"
#include "game/map/map_object_properties.h"

namespace vesk {

using varo::operator""_h;

// Keeps a fixed list of light fades, one entry per owner object, and advances the running ones
// each frame. Register gives out an id, StartFade uses it to set a target and a time, and Update
// reads the starting rate, interpolates and applies the result through the owner's fade property.
// An entry is free while its owner is null. Ids are the slot index plus 1, which leaves 0 to mean
// failure.
uint32_t PointLightFadeList::Register(varo::CObject* owner) {
    if (owner == nullptr) return 0;
    uint32_t free = kCapacity;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        // The scan goes on past the first free slot, because the same owner may still be listed
        // further along.
        if (m_entries[i].owner == owner) return 0;
        if (m_entries[i].owner == nullptr && free == kCapacity) free = i;
    }
    if (free == kCapacity) return 0;
    m_entries[free] = PointLightFadeEntry();
    m_entries[free].owner = owner;
    return free + 1;
}

// The whole entry is reset, which also drops a running fade. The slot can then go to another owner
// under the same id, so an id must not be kept past this call.
void PointLightFadeList::Unregister(const varo::CObject* owner) {
    if (owner == nullptr) return;
    for (PointLightFadeEntry& entry : m_entries) {
        if (entry.owner == owner) entry = PointLightFadeEntry();
    }
}

bool PointLightFadeList::StartFade(uint32_t id, float target, float time) {
    if (id == 0 || id > kCapacity || m_entries[id - 1].owner == nullptr) return false;
    PointLightFadeEntry& entry = m_entries[id - 1];
    entry.target = target;
    entry.time = time > 0.0f ? time : 0.0f;
    // Setting elapsed back to 0 makes Update read the starting rate again, so a fade restarted
    // midway continues from the rate it had reached.
    entry.elapsed = 0.0f;
    entry.active = 1;
    return true;
}

void PointLightFadeList::Update(float frameTime) {
    varo::PointLightPool* pool = varo::GetPointLightPool();
    if (pool == nullptr) return;
    for (PointLightFadeEntry& entry : m_entries) {
        if (entry.owner == nullptr || entry.active == 0) continue;
        auto* fade = dynamic_cast<CFadeMapPointLight*>(entry.owner->FindProperty("CFadeMapPointLight"_h));
        if (fade == nullptr) continue;
        if (entry.elapsed == 0.0f && frameTime != 0.0f) entry.from = fade->GetCurrentValue();
        entry.elapsed += frameTime;
        // A fade from 1 to 0 over 2 seconds with 0.5 elapsed has progress 0.25 and applies 0.75. A
        // time of 0 goes straight to 1, which avoids the division.
        float progress = entry.time > 0.0f ? entry.elapsed / entry.time : 1.0f;
        if (progress >= 1.0f) {
            progress = 1.0f;
            entry.active = 0;
        }
        fade->ApplyFadeRate(entry.from + (entry.target - entry.from) * progress, *pool);
    }
}

const PointLightFadeEntry* PointLightFadeList::Get(uint32_t id) const {
    return id != 0 && id <= kCapacity && m_entries[id - 1].owner != nullptr ? &m_entries[id - 1] : nullptr;
}

void PointLightFadeList::Clear() {
    for (PointLightFadeEntry& entry : m_entries) entry = PointLightFadeEntry();
}

PointLightFadeList& GetPointLightFadeList() {
    static PointLightFadeList s_list;
    return s_list;
}

}  // namespace vesk
