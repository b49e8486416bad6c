// What the event lights (and the script and army light animations) ask of the map side: the
// light-animation source of a ".q7la" file (shared by path, its file asked for on first use) and
// the removal of an event's light animation from the light animation list.
#include "game/event/event_light_set.h"
#include "game/light/light_anime_source.h"
#include "game/map/lights/light_anime_list.h"
#include "game/system/seam.h"

namespace vesk {
namespace event_light_services_detail {

class EventLightServices final : public IEventLightServices {
public:
    const ILightAnimeSource* FindLightAnimeSource(const char* fileName) const override {
        return RequestLightAnimeSource(fileName);
    }
    void RemoveLightAnime(uint32_t playId) const override {
        if (LightAnimeList* list = GetLightAnimeList(); list != nullptr && playId != 0) list->Remove(playId);
    }
};

const EventLightServices kEventLightServices;
const SeamLink<IEventLightServices> g_eventLightServicesLink(kEventLightServices);

}  // namespace event_light_services_detail
}  // namespace vesk
