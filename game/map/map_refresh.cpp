// Map refresh kinds: the sorted table and the refresh commands over the installed services.
#include "game/map/map_refresh.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_value.h"

namespace vesk {
namespace map_refresh_detail {
using varo::operator""_h;

// Turns a name hash into a refresh kind and runs that kind's steps through function pointers
// installed by other code. MapRefreshKindFromArg takes the hash from a command argument, the
// sorted table maps it to a kind, and RunMapRefresh or IsMapRefreshBusy acts on it. The installed
// services are one shared set, so SetMapRefreshServices affects every later call. A new row also
// needs the count 5 changed here, in the assertion and in the table below.
constexpr auto kMapRefreshRows = varo::MakeSortedNameRows<int32_t, 5>({{
    {"NPC"_h, kMapRefreshNpc},
    {"ONE_PLACE"_h, kMapRefreshOnePlace},
    {"FUNC_POINT"_h, kMapRefreshFuncPoint},
    {"FUNC_POINT_MAPPER"_h, kMapRefreshFuncPointMapper},
    {"QUEST"_h, kMapRefreshQuest},
}});
// Two names with the same hash could not be told apart by the lookup, so a collision stops the
// build.
static_assert(varo::NameTableHashesUnique(kMapRefreshRows.data(), 5));
constexpr varo::NameNumberTable<int32_t> kMapRefreshTable{kMapRefreshRows.data(), 5, kMapRefreshNone};

MapRefreshServices g_mapRefreshServices;

void Call(void (*service)()) {
    if (service != nullptr) service();
}
}  // namespace map_refresh_detail

const varo::NameNumberTable<int32_t>& GetMapRefreshKindTable() {
    return map_refresh_detail::kMapRefreshTable;
}

int32_t FindMapRefreshKind(uint32_t nameHash) {
    return varo::FindNameNumber(map_refresh_detail::kMapRefreshTable, nameHash);
}

// The previous set is returned as a copy, so a caller can install its own for a while and then put
// the old one back.
MapRefreshServices SetMapRefreshServices(const MapRefreshServices& services) {
    const MapRefreshServices previous = map_refresh_detail::g_mapRefreshServices;
    map_refresh_detail::g_mapRefreshServices = services;
    return previous;
}

int32_t MapRefreshKindFromArg(const varo::ExprValue& arg, const varo::ExprContext* frame) {
    return FindMapRefreshKind(arg.ToHash(frame));
}

bool RunMapRefresh(int32_t kind) {
    using map_refresh_detail::Call;
    const MapRefreshServices& s = map_refresh_detail::g_mapRefreshServices;
    switch (kind) {
        case kMapRefreshNpc:
            Call(s.setupMapNpcs);
            return true;
        case kMapRefreshOnePlace:
            Call(s.setupMapObjects);
            // Trigger areas are collected after the objects are set up, so the collection sees the
            // refreshed state; the two function point kinds keep the same order.
            Call(s.collectTriggerAreas);
            return true;
        case kMapRefreshFuncPoint:
            Call(s.refreshMapEffectSlots);
            Call(s.collectTriggerAreas);
            return true;
        case kMapRefreshFuncPointMapper:
            Call(s.refreshMapperObjects);
            Call(s.collectTriggerAreas);
            return true;
        case kMapRefreshQuest:
            Call(s.refreshQuest);
            return true;
        // kMapRefreshNone ends up here, so a name the table does not hold runs nothing and answers
        // false.
        default:
            return false;
    }
}

bool IsMapRefreshBusy(int32_t kind) {
    const MapRefreshServices& s = map_refresh_detail::g_mapRefreshServices;
    return kind == kMapRefreshNpc && s.npcControllerBusy != nullptr && s.npcControllerBusy();
}

}  // namespace vesk
