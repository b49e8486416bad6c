// What the event lights ask of the map side: removing an event's light animation from the light
// animation list. No light-animation file kind is loaded by name yet, so an event's animation
// entries find no source and make no record.
#include "game/event/event_light_set.h"
#include "game/map/light_anime_list.h"
#include "game/system/seam.h"

namespace vesk {
namespace event_light_services_detail {

class EventLightServices final : public IEventLightServices {
public:
    const ILightAnimeSource* FindLightAnimeSource(const char*) const override { return nullptr; }
    void RemoveLightAnime(uint32_t playId) const override {
        if (LightAnimeList* list = GetLightAnimeList(); list != nullptr && playId != 0) list->Remove(playId);
    }
};

const EventLightServices kEventLightServices;
const SeamLink<IEventLightServices> g_eventLightServicesLink(kEventLightServices);

}  // namespace event_light_services_detail
}  // namespace vesk
