// Map refresh kinds and the two sequence commands that use them: 10280 refreshes one kind of map
// content, 10281 asks whether the NPC refresh is still busy. The kind table is constant data
// sorted by the compiler; the field services the commands call are installed by the field code
// (null services do nothing and the commands still answer by kind).
#pragma once

#include <cstdint>

#include "engine/foundation/text/name_table.h"

namespace varo {
struct ExprValue;
class ExprContext;
}  // namespace varo

namespace vesk {

enum MapRefreshKind : int32_t {
    kMapRefreshNone = 0,
    kMapRefreshNpc = 1,
    kMapRefreshOnePlace = 2,
    kMapRefreshFuncPoint = 3,
    kMapRefreshFuncPointMapper = 4,
    kMapRefreshQuest = 5,
};

inline constexpr int32_t kSeqCommandMapRefresh = 10280;
inline constexpr int32_t kSeqCommandMapRefreshBusy = 10281;

const varo::NameNumberTable<int32_t>& GetMapRefreshKindTable();
// The kind named by nameHash; 0 when none.
int32_t FindMapRefreshKind(uint32_t nameHash);

struct MapRefreshServices {
    void (*setupMapNpcs)() = nullptr;
    void (*setupMapObjects)() = nullptr;
    void (*collectTriggerAreas)() = nullptr;
    void (*refreshMapEffectSlots)() = nullptr;  // effect slots, then collision-operation slots
    void (*refreshMapperObjects)() = nullptr;
    void (*refreshQuest)() = nullptr;
    // Whether the NPC controller is in either of its two pending states.
    bool (*npcControllerBusy)() = nullptr;
};
// Installs the services and returns the previous ones.
MapRefreshServices SetMapRefreshServices(const MapRefreshServices& services);

// The command argument as a kind: a reference is replaced by its value; a string gives its name
// hash, an integer is the hash itself, a float is truncated to one; anything else gives 0.
int32_t MapRefreshKindFromArg(const varo::ExprValue& arg, const varo::ExprContext* frame);

// Command 10280 for a kind: runs that kind's refresh and answers true; false for any other kind.
bool RunMapRefresh(int32_t kind);
// Command 10281 for a kind: true only for kind 1 while the NPC controller is busy.
bool IsMapRefreshBusy(int32_t kind);

}  // namespace vesk
