// A game table's configuration files, either form: the easy-action file (its four lists) and
// the easy-route file (its point array), read as the field's loaders read them into a resource
// and a route, their records read back, and released.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "game/data/easy_action.h"

namespace {
constexpr uint8_t kArea = 14;  // DATA_DYNAMIC
}

VARO_FUZZ_TARGET(config_game_table) {
    using namespace vesk;
    varo::fuzz::SetUpEnvironment();
    const uint64_t before = varo::fuzz::LiveBlocks();
    {
        RES_EA_ACT_DATA actions;
        ReadEasyActionData(&actions, data, static_cast<uint32_t>(size), kArea);
        for (const EA_ACT_INFO& type : actions.types) (void)type.weight;
        for (const EA_ACT_EX_INFO& set : actions.sets) (void)set.motionId;
        for (const EA_ACT_LINK_INFO& link : actions.links) (void)link.names[3];
        for (const EA_ACT_EXCLUSIVE_INFO& group : actions.exclusives) (void)group.names[7];
        (void)actions.GetDataSize();
        actions.ReleaseLists();

        EA_ROUTE_DATA route{};
        ReadEasyRouteData(&route, data, static_cast<uint32_t>(size), kArea);
        if (route.count > route.capacity) __builtin_trap();
        for (uint32_t i = 0; i < route.count; ++i) (void)route.points[i].lockFlag;
        ReleaseEasyRoute(&route);
    }
    varo::fuzz::ExpectLiveBlocks(before, "easy action and route files");
    return 0;
}
