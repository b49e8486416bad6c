// The point-light fades of the map's blocks over the process-wide block list.
#include "game/map/lights/map_point_light_fade.h"

#include "engine/foundation/hash.h"
#include "engine/light/point_light.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/world/objects/map_object_lists.h"

namespace vesk {

using varo::operator""_h;

// Returns the entry's slot plus one, which leaves 0 free to mean failure: a zero handle, no list,
// a block already listed or no room. Slot 4 gives 5, and RemovePLBlockAt takes the 4.
uint32_t AddPLBlock(uint32_t blockHandle) {
    PlBlockList& list = GetPlBlockList();
    if (blockHandle == 0 || !list.IsCreated() || list.FindByKey(blockHandle) != nullptr) return 0;
    varo::ListNode* node = list.InsertKey(blockHandle);
    PL_BLOCK_INFO* entry = list.GetElement(node);
    if (entry == nullptr) return 0;
    *entry = PL_BLOCK_INFO{};
    // The reset above wiped the key along with the rest, so it is written again.
    entry->key = blockHandle;
    return uint32_t{list.GetSlot(node)} + 1u;
}

namespace map_point_light_fade_detail {

// Leaves startRate alone: the update reads it from the light when the fade takes its first step.
// Starting again during a fade therefore goes on from the rate reached so far.
void StartEntryFade(PL_BLOCK_INFO& entry, float target, float duration) {
    entry.duration = duration > 0.0f ? duration : 0.0f;
    entry.targetRate = target;
    entry.elapsed = 0.0f;
    entry.active = 1;
}

}  // namespace map_point_light_fade_detail

using namespace map_point_light_fade_detail;

bool StartPLBlockFade(uint32_t blockHandle, float target, float duration) {
    PlBlockList& list = GetPlBlockList();
    PL_BLOCK_INFO* entry = list.IsCreated() && blockHandle != 0 ? list.FindByKey(blockHandle) : nullptr;
    if (entry == nullptr) return false;
    StartEntryFade(*entry, target, duration);
    return true;
}

// Restarts every entry of the group, running or not, and returns how many there were.
uint32_t StartPLBlockGroupFade(uint32_t group, float target, float duration) {
    PlBlockList& list = GetPlBlockList();
    if (!list.IsCreated()) return 0;
    uint32_t started = 0;
    for (PL_BLOCK_INFO& entry : list) {
        if (entry.group != group) continue;
        StartEntryFade(entry, target, duration);
        ++started;
    }
    return started;
}

bool RemovePLBlockAt(uint32_t position) {
    PlBlockList& list = GetPlBlockList();
    // The range test comes before the cast to 16 bits, which would otherwise wrap a large position
    // onto a valid one.
    if (!list.IsCreated() || position >= kPlBlockCapacity) return false;
    varo::ListNode* node = list.GetNodeAt(static_cast<uint16_t>(position));
    return node != nullptr && list.IsUsedNode(node) && list.Remove(node);
}

// Group 0 removes all entries of the block; any other group removes only its own.
void RemovePLBlocks(uint32_t blockHandle, uint32_t group) {
    PlBlockList& list = GetPlBlockList();
    if (!list.IsCreated() || blockHandle == 0) return;
    varo::ListNode* node = list.FindNodeByKey(blockHandle);
    while (node != nullptr) {
        varo::ListNode* next = list.FindNextSameKey(node);
        const PL_BLOCK_INFO* entry = list.GetElement(node);
        if (entry != nullptr && (group == 0 || entry->group == group)) {
            list.Remove(node);
            // The key index moved: start again from the first entry of the key.
            next = list.FindNodeByKey(blockHandle);
            while (next != nullptr && group != 0 && list.GetElement(next)->group != group) next = list.FindNextSameKey(next);
        }
        node = next;
    }
}

void ClearPLBlocks() {
    if (GetPlBlockList().IsCreated()) GetPlBlockList().Clear();
}

void UpdatePLBlockFades(float dt) {
    varo::PointLightPool* pool = varo::GetPointLightPool();
    PlBlockList& list = GetPlBlockList();
    if (pool == nullptr || !list.IsCreated()) return;
    // Slots are collected during the walk and removed after it, so the list doesn't change under
    // the iterator.
    uint32_t gone[kPlBlockCapacity];
    uint32_t goneCount = 0;
    for (auto it = list.begin(); it != list.end(); ++it) {
        PL_BLOCK_INFO& entry = *it;
        if (entry.active == 0) continue;
        varo::CObject* block = varo::FindObjectBySearchHandle(entry.key);
        if (block == nullptr) {
            // Its block was released: the fade would otherwise hold its entry for good.
            if (goneCount < kPlBlockCapacity) gone[goneCount++] = list.GetSlot(it.Node());
            continue;
        }
        auto* fade = dynamic_cast<CFadeMapPointLight*>(block->FindProperty("CFadeMapPointLight"_h));
        // The entry stays active without progress and is tried again on the next update.
        if (fade == nullptr) continue;
        if (entry.elapsed == 0.0f && dt != 0.0f) entry.startRate = fade->GetCurrentValue();
        entry.elapsed += dt;
        // A duration of 0 completes in one update. For a fade from 0.2 to 1.0 over 2 seconds, a
        // first step of 0.5 gives progress 0.25 and rate 0.4.
        float progress = entry.duration > 0.0f ? entry.elapsed / entry.duration : 1.0f;
        if (progress >= 1.0f) {
            progress = 1.0f;
            // A finished entry stays in the list, so its block can fade again without being added
            // anew.
            entry.active = 0;
        }
        fade->ApplyFadeRate(entry.startRate + (entry.targetRate - entry.startRate) * progress, *pool);
    }
    // Slots stay where they are as others are removed.
    for (uint32_t i = 0; i < goneCount; ++i) RemovePLBlockAt(gone[i]);
}

}  // namespace vesk
