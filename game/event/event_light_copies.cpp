// The event's copies of map lights: made on objects of their own in the event's memory area,
// placed in the light-manager slots of the lights they stand in for, and taken out newest first,
// so that a slot relit twice gets back the first copy and then its own light.
#include "game/event/event_light_copies.h"

#include <cstdio>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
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

namespace EventLights {

varo::CLightData* GetLightObject(CEventPlayer& player, const char* name) {
    EVENT_PART& part = player.GetCurrentPart();
    EventLightCopies& copies = part.lightCopies;
    char candidate[128] = {};
    uint32_t key = 0;
    if (name != nullptr && part.environment != nullptr) {
        // A candidate that does not fit would stand for another light: none.
        int length = std::snprintf(candidate, sizeof candidate, "%s_%08x", name, part.eventId);
        if (length < 0 || static_cast<size_t>(length) >= sizeof candidate) return nullptr;
        varo::IObjectSearch* search = varo::GetObjectSearch();
        if (search != nullptr && search->FindByName(varo::CalcNameHash(candidate), 1) != 0) {
            length = std::snprintf(candidate, sizeof candidate, "%s_%.*s", name, static_cast<int>(kEventNameSize), part.name);
            if (length < 0 || static_cast<size_t>(length) >= sizeof candidate) return nullptr;
            if (search->FindByName(varo::CalcNameHash(candidate), 1) != 0) return nullptr;
        }
        key = varo::CalcNameHash(candidate);
    }
    varo::CObject* parent = part.lightDataObject;
    if (parent == nullptr) {
        char parentName[32];
        std::snprintf(parentName, sizeof parentName, "LightDataObj%u", player.GetPartIndex());
        parent = part.lightDataObject = varo::CreatePooledObject(kEventAreaId, parentName, nullptr, 0);
        if (parent == nullptr) return nullptr;
    }
    if (key != 0) {
        for (uint32_t i = 0; i < copies.count; ++i) {
            if (copies.items[i].nameHash == key) return copies.items[i].data;
        }
    }
    if (copies.count >= kEventLightCopyCapacity) return nullptr;
    if (name == nullptr) std::snprintf(candidate, sizeof candidate, "__ev_light_%2u", copies.count);
    varo::CObject* object = varo::CreatePooledObject(kEventAreaId, candidate, parent, 0);
    varo::CLightData* data = object != nullptr ? varo::GetOrAddLightData(object) : nullptr;
    if (data == nullptr) {
        if (object != nullptr) varo::CObject::Delete(object);
        return nullptr;
    }
    EVENT_LIGHT_COPY& copy = copies.items[copies.count++];
    copy = EVENT_LIGHT_COPY{};
    copy.object = object;
    copy.data = data;
    // The whole candidate's hash: an object keeps only the first 31 characters of its name.
    copy.nameHash = key != 0 ? key : object->GetNameCrc();
    return data;
}

}  // namespace EventLights

bool IsEventLightCopyPlaced(CEventPlayer& player, const varo::CLightData* data) {
    const EVENT_LIGHT_COPY* copy = FindCopyOfData(player.GetCurrentPart().lightCopies, data);
    return copy != nullptr && copy->slot != varo::kLightIndexNone;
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
    if (part.lightDataObject != nullptr) {
        varo::CObject::Delete(part.lightDataObject);
        part.lightDataObject = nullptr;
    }
    if (changed) GetFieldLightGlobals().flags.lightsDirty = 1;
}

}  // namespace vesk
