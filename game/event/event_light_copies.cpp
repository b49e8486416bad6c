// The event's copies of map lights: made on objects of their own in the event's memory area,
// placed in the light-manager slots of the lights they stand in for, and taken out newest first,
// so that a slot relit twice gets back the first copy and then its own light.
#include "game/event/event_light_copies.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "game/event/event_player.h"
#include "game/light/light_globals.h"

namespace vesk {
namespace event_light_copies_detail {

EVENT_LIGHT_COPY* FindCopyOfData(EventLightCopies& copies, const varo::CLightData* data) {
    for (uint32_t i = 0; i < copies.count; ++i) {
        if (data != nullptr && copies.items[i].data == data) return &copies.items[i];
    }
    return nullptr;
}

}  // namespace event_light_copies_detail

using namespace event_light_copies_detail;

varo::CLightData* CreateEventLightData(CEventPlayer& player, const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    EventLightCopies& copies = player.GetCurrentPart().lightCopies;
    if (copies.count >= kEventLightCopyCapacity) return nullptr;
    const uint32_t nameHash = varo::CalcNameHash(name);
    for (uint32_t i = 0; i < copies.count; ++i) {
        if (copies.items[i].nameHash == nameHash) return nullptr;
    }
    varo::CObject* object = varo::CreatePooledObject(kEventAreaId, name, nullptr, 0);
    varo::CLightData* data = object != nullptr ? varo::GetOrAddLightData(object) : nullptr;
    if (data == nullptr) {
        if (object != nullptr) varo::CObject::Delete(object);
        return nullptr;
    }
    EVENT_LIGHT_COPY& copy = copies.items[copies.count++];
    copy = EVENT_LIGHT_COPY{};
    copy.object = object;
    copy.data = data;
    copy.nameHash = nameHash;
    return data;
}

bool PlaceEventLightCopy(CEventPlayer& player, varo::CLightData* data, varo::LightIndex slot) {
    EVENT_LIGHT_COPY* copy = FindCopyOfData(player.GetCurrentPart().lightCopies, data);
    varo::CLightManager* lights = varo::GetLightManager();
    if (copy == nullptr || copy->slot != varo::kLightIndexNone || lights == nullptr || !lights->IsUsed(slot))
        return false;
    varo::CLightObject* light = lights->GetLight(slot);
    copy->slot = slot;
    copy->previousOwner = light->m_pOwner;
    copy->previousKind = light->m_kind;
    copy->previousFlags = light->m_flags;
    light->m_pOwner = data;
    light->m_kind = kLightKindCopy;
    light->m_flags |= kLightFlagKeepsOwn;
    return true;
}

void ReleaseEventLightCopies(EVENT_PART& part) {
    EventLightCopies& copies = part.lightCopies;
    varo::CLightManager* lights = varo::GetLightManager();
    bool changed = false;
    while (copies.count > 0) {
        EVENT_LIGHT_COPY& copy = copies.items[--copies.count];
        // Only a slot that still holds the copy is given back: one the map has since refilled
        // keeps what it holds now.
        if (lights != nullptr && copy.slot != varo::kLightIndexNone && lights->IsUsed(copy.slot) &&
            lights->GetLight(copy.slot)->m_pOwner == copy.data) {
            varo::CLightObject* light = lights->GetLight(copy.slot);
            light->m_pOwner = copy.previousOwner;
            light->m_kind = copy.previousKind;
            light->m_flags = copy.previousFlags;
            changed = true;
        }
        if (copy.object != nullptr) varo::CObject::Delete(copy.object);
        copy = EVENT_LIGHT_COPY{};
    }
    if (changed) GetFieldLightGlobals().flags.lightsDirty = 1;
}

}  // namespace vesk
