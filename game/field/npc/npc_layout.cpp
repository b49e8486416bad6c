// The map's NPC layout: every NPC the presence list shows loads its file, the others leave the
// map. On the kingdom map (kind 7) the kingdom's character list decides where the residents
// stand: the map's own entries are registered in it, it distributes the rest over the spots, and
// each character it moved is loaded at its spot's file or taken off the map. An element never
// keeps a spot nobody was sent to: a spot whose file cannot be asked for gives its place up.
#include "engine/foundation/hash.h"
#include "game/data/kingdom/kingdom_npc_config.h"
#include "game/data/events/npc_talk_config.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/npc/npc_internal.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/npc_state_lists.h"
#include "game/world/map/map_queries.h"

namespace vesk {

using varo::operator""_h;

namespace npc_layout_detail {

// The layout name of an entry the kingdom places by its own draw; it names no file.
constexpr uint32_t kRandomLayoutName = "RONDOM_LAYOUT"_h;

// The kingdom's character list on the kingdom map, else null (random mode off).
CGDDKingdomStatus* RandomLayoutOfMap() {
    return IsMapKind7(CurrentNpcMapId()) ? GetKingdomStatus() : nullptr;
}

}  // namespace npc_layout_detail

using namespace npc_layout_detail;

void CCharaNpcController::TakeNpcOffMap(uint32_t npcId) {
    if (FindNpcData(npcId) == nullptr) return;
    HideNpcModel(npcId);
    RemoveNpc(npcId);
}

void CCharaNpcController::ApplyNpcRandomLayout(bool reload) {
    // 1. The field waits until the NPCs stand again; the presence list is brought up to date.
    MarkNpcReloadPending();
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    ApplyNpcPresence(data->npcLists.present);

    // 2. On the kingdom map the character list starts over: in full (every place that no longer
    //    holds is dropped) on a reload, else only the marks.
    CGDDKingdomStatus* kingdom = RandomLayoutOfMap();
    if (kingdom != nullptr) {
        if (reload) {
            kingdom->InvalidateNpcPlaces();
        } else {
            kingdom->ResetNpcMarks();
        }
    }

    // 3. Each entry of the presence list: its file, or off the map.
    if (data->npcLists.present.IsCreated()) {
        for (const DATA_EXIST_NPC& entry : data->npcLists.present) {
            const NpcAppearRecord* record = entry.presence;
            if (record != nullptr) {
                const uint32_t name = record->name != nullptr ? varo::CalcNameHash(record->name) : 0;
                const bool drawn = name == kRandomLayoutName;
                DATA_EXIST_KINGDOM_NPC* held =
                    kingdom != nullptr ? kingdom->RegisterLayoutNpc(entry.npcId, drawn ? 0 : name) : nullptr;
                if (drawn) continue;  // the kingdom's own draw places it; the name is no file
                // A spot the map gave that nobody can be sent to is given up.
                if (!LoadMapNpcFile(entry.npcId, record->name) && held != nullptr && name != 0) {
                    TakeNpcOffMap(entry.npcId);
                    CGDDKingdomStatus::ReleaseNpcPlace(*held);
                }
                continue;
            }
            if (kingdom != nullptr && kingdom->IsNpcHeldByLayout(entry.npcId)) continue;
            TakeNpcOffMap(entry.npcId);
        }
    }
    if (kingdom == nullptr) return;

    // 4. The kingdom's choice; every character it moved goes to its spot or leaves the map.
    kingdom->DistributeNpcs();
    for (DATA_EXIST_KINGDOM_NPC& e : kingdom->GetNpcList()) {
        if (e.changed == 0) continue;
        const bool placed = e.assigned != 0 && e.spot != nullptr && LoadMapNpcFile(e.id, e.spot->fileName, true);
        if (placed) continue;
        TakeNpcOffMap(e.id);
        CGDDKingdomStatus::ReleaseNpcPlace(e);
    }
}

}  // namespace vesk
