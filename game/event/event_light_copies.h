// The event's own copies of map lights: while an event part plays, a map light it relights is
// replaced in its light-manager slot by a copy named after the event's light, which the part's
// end takes out again (the slot gets back the light it held, with its kind and flags). A part
// keeps at most 64 copies and never two of one name. Main thread only.
#pragma once

#include <cstdint>

#include "engine/light/light_types.h"

namespace varo {
class CLightData;
class CObject;
class CObjectLink;
}  // namespace varo

namespace vesk {

class CEventPlayer;
struct EVENT_PART;

inline constexpr uint32_t kEventLightCopyCapacity = 64;
// The kind a light-manager slot takes while a copy stands in for its light, and the flag the copy
// carries (it keeps its own light where the map would put its global light back).
inline constexpr uint32_t kLightKindCopy = 1;
inline constexpr uint32_t kLightFlagKeepsOwn = 1;

struct EVENT_LIGHT_COPY {
    varo::CObject* object = nullptr;  // the copy's own object, named by the event's light
    varo::CLightData* data = nullptr;
    uint32_t nameHash = 0;
    // The slot the copy stands in, and what the slot held before (none until placed).
    varo::LightIndex slot = varo::kLightIndexNone;
    varo::CObjectLink* previousOwner = nullptr;
    uint32_t previousKind = 0;
    uint32_t previousFlags = 0;
};

struct EventLightCopies {
    EVENT_LIGHT_COPY items[kEventLightCopyCapacity];
    uint32_t count = 0;
};

namespace EventLights {
// The current part's light object of `name`, made on first use: an object under the part's light
// data object ("LightDataObj<part>", made when missing) named "<name>_<event id, 8 hex digits>",
// or "<name>_<event name>" when an instance object of the first name already exists (null when
// both do), with a light data component; an existing one of that name is found again. Without a
// name each call makes a new "__ev_light_<n>" (n the part's count, two places). Null when the
// part holds 64 light objects, a name does not fit the 128-byte candidate or nothing can be made.
varo::CLightData* GetLightObject(CEventPlayer& player, const char* name);
}  // namespace EventLights
// Whether the part's light object has been placed in a light-manager slot.
bool IsEventLightCopyPlaced(CEventPlayer& player, const varo::CLightData* data);
// Makes the copy the light of `slot`: the slot's light data is now the copy's, its kind 1 and its
// flag bit 0 set, and what it held is remembered for the part's end. False (nothing changed) for a
// copy the part does not hold, a slot not in use, or a copy already placed.
bool PlaceEventLightCopy(CEventPlayer& player, varo::CLightData* copy, varo::LightIndex slot);
// Every copy of the part out, newest first: a slot still holding its copy gets back what it held
// before, and the copies' objects go. Sets the lights-dirty byte when a slot changed back.
void ReleaseEventLightCopies(EVENT_PART& part);

}  // namespace vesk
