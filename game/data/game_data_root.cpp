// The game-data root: its bindings in the named-resource list and the event resource names.
#include "game/data/game_data_root.h"

#include <cstdio>

#include "engine/file/class_path_resources.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/hash.h"

namespace vesk {
namespace game_data_root_detail {

// Enters resources in the named-resource list on behalf of the root and takes them out again, and
// builds the names and hashes of the event resources. RegisterRootResource goes through Bind,
// which stacks each accepted resource in m_bound; UnbindAfter pops that stack. The event look-ups
// share one table of names, indexed by kind and slot. g_root is set by SetGameDataRoot and is
// where FindAbsentTableFile starts, so the root has to be published before that search can find
// anything.
GameDataRoot* g_root = nullptr;

// The slot names, in slot order.
constexpr const char* kSlotNames[kRootSlotCount] = {
#define GAME_DATA_SLOT(Name, Class) #Name,
#include "game/data/game_data_slots.def"
#undef GAME_DATA_SLOT
};

// The order is the kind number and must match the switch in GetEventResource, or a name would lead
// to another kind's resource.
constexpr const char* kEventKindNames[kEventKindCount] = {"EventData", "EventText", "EventTextMap",
                                                          "EventSubtitleConfig", "EventMotByLanguage"};

struct EventNames {
    char text[kEventKindCount][kEventSlotCount][64] = {};
    uint32_t hash[kEventKindCount][kEventSlotCount] = {};
    EventNames() {
        for (uint32_t kind = 0; kind < kEventKindCount; ++kind) {
            for (uint32_t slot = 0; slot < kEventSlotCount; ++slot) {
                // The longest result, for EventSubtitleConfig, is 43 characters and a terminator,
                // so it fits the 64 bytes. The hash covers this exact text, including the space
                // after the comma.
                std::snprintf(text[kind][slot], sizeof(text[kind][slot]), "RES_DATA_MULTI_NAME(%s, %u)",
                              kEventKindNames[kind], slot);
                hash[kind][slot] = varo::CalcNameHash(text[kind][slot]);
            }
        }
    }
};

// Built once, on first use, under the language's thread-safe initialisation.
const EventNames& GetEventNames() {
    static const EventNames names;
    return names;
}

}  // namespace game_data_root_detail

bool GameDataRoot::Bind(varo::CResData* resource, uint32_t nameHash) {
    // A full m_bound (196 + 20 + 280 = 496 entries) refuses before registering, so no entry gets
    // into the list that UnbindAfter could not remove.
    if (resource == nullptr || m_bindingCount >= kMaxBindings) return false;
    const int32_t position = varo::RegisterNamedResource(resource, nameHash);
    if (position < 0) return false;
    m_bound[m_bindingCount++] = resource;
    m_lastBoundIndex = static_cast<uint16_t>(position);
    return true;
}

void GameDataRoot::UnbindAfter(uint32_t count) {
    // Last bound first; each entry is found by the resource it holds, so foreign entries added
    // in between stay where they are. A read still in flight is cancelled: its entry must not
    // outlive the resource.
    varo::CResLoadManager* loads = varo::CResLoadManager::GetCurrent();
    // With 5 bindings and a count of 3, positions 4 and 3 are released in that order; a count at
    // or above the current one removes nothing. The bound resources must still be alive here, as
    // they are asked for their load state and hash.
    while (m_bindingCount > count) {
        varo::CResData*& resource = m_bound[--m_bindingCount];
        if (loads != nullptr && resource->IsLoadPending()) {
            const varo::CResLoadManager::RES* entry = loads->Find(resource->GetNameHash());
            // The load is looked up by hash, so the resource is compared too: another resource's
            // load under the same hash is left running.
            if (entry != nullptr && entry->resource == resource) loads->Remove(resource->GetNameHash(), true);
        }
        varo::RemoveNamedResource(resource);
        resource = nullptr;
    }
    if (m_bindingCount == 0) m_lastBoundIndex = 0;
}

// Searches in the caller's order. Null also comes back when no root is published, so it does not
// prove that the tables are loaded.
const char* FindAbsentTableFile(const GameDataSlot* slots, uint32_t count) {
    const GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr || slots == nullptr) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (const char* file = varo::GetAbsentDataFile(root->GetSlot(slots[i]))) return file;
    }
    return nullptr;
}

const char* GetEventResourceName(uint32_t kind, uint32_t slot) {
    if (kind >= kEventKindCount || slot >= kEventSlotCount) return nullptr;
    // Points into the static table, so the text stays valid and the caller must not free it.
    return game_data_root_detail::GetEventNames().text[kind][slot];
}

uint32_t GetEventResourceHash(uint32_t kind, uint32_t slot) {
    if (kind >= kEventKindCount || slot >= kEventSlotCount) return 0;
    return game_data_root_detail::GetEventNames().hash[kind][slot];
}

varo::CResData* GetEventResource(GameDataRoot& root, uint32_t kind, uint32_t slot) {
    // This one test guards the array accesses of every case below. A valid kind and slot can still
    // give null when nothing was put there.
    if (slot >= kEventSlotCount) return nullptr;
    switch (kind) {
        case 0: return root.m_eventData[slot];
        case 1: return root.m_eventTexts[slot];
        case 2: return root.m_eventTextMaps[slot];
        case 3: return root.m_eventSubtitles[slot];
        case 4: return root.m_eventMotions[slot];
        default: return nullptr;
    }
}

void SetGameDataRoot(GameDataRoot* root) {
    game_data_root_detail::g_root = root;
}

bool RegisterRootResource(GameDataRoot& root, varo::CResData* resource, uint32_t nameHash,
                          varo::ResDataLoadFn loader) {
    // Binding comes first, so a refused resource keeps the callback it had.
    if (resource == nullptr || !root.Bind(resource, nameHash)) return false;
    resource->SetLoadCallback(loader);
    return true;
}

bool BindQuestTriggerTable(GameDataRoot& root, GDSTriggerConfig* table, uint32_t nameHash) {
    return RegisterRootResource(root, table, nameHash, GDSTriggerConfig::GetLoadCallback());
}

}  // namespace vesk
