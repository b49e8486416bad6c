// NPC files as the NPC controller's load completions take them: the first file of the input is
// the common NPC file, every further one an NPC's own file built on the common record. The input
// is a list of files, each {16-bit length, bytes}. Each file goes to its completion under a
// pending load, in a block of its own given back after it, and an NPC's file is read into its
// record as the completion reads it (there is no field world to make characters). Every record
// is then read
// as the field reads it (the action of each slot along the chain of action types, the names of
// the string block, the route points and usable types); the controller is reset and released,
// and nothing may stay allocated.
#include <algorithm>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "game/field/npc/npc_controller.h"

namespace fuzz_npc_file {

namespace {

using namespace vesk;

constexpr uint8_t kImageArea = 14;
constexpr uint32_t kMaxFiles = 6;

volatile uint32_t g_sink = 0;

void ReadRecord(const CNpcData& record, const NpcActType& defaults) {
    uint32_t seen = 0;
    for (uint32_t slot = 0; slot <= kNpcActionSlots; ++slot) seen += GetSlotMotion(record, slot, defaults);
    for (uint32_t m = 0; m < record.motionCount && m < kNpcMotionNames; ++m) {
        if (const char* name = record.StringAt(record.motionOffsets[m])) seen += static_cast<uint8_t>(name[0]);
    }
    if (const char* attach = record.StringAt(record.attachNameOffset)) seen += static_cast<uint8_t>(attach[0]);
    for (uint32_t i = 0; i < record.GetRoutePointCount(); ++i) seen += record.GetRoutePoint(i)->flags;
    for (uint32_t i = 0; i < record.usableCount; ++i) {
        int32_t index = -1;
        if (FindNpcActType(record, record.usable[i], &index) && FindNpcActTypeAt(record, record.usable[i], index) != nullptr)
            ++seen;
    }
    for (uint32_t i = 0; i < record.actTypeCount; ++i) {
        const NpcActType& type = record.actTypes[i];
        if (FindNpcActTypeAt(record, type.baseId, type.baseIndex) != nullptr) ++seen;
    }
    if (record.aiGuide != nullptr) seen += record.aiGuide->ids[0];
    g_sink = g_sink + seen;
}

// The file's bytes in a block of their own (so the sanitizer sees their end); null for a failed
// load.
void* CopyFile(const uint8_t* bytes, size_t length) {
    if (length == 0) return nullptr;
    void* image = varo::AllocateFromAllocator(length, kImageArea, {16});
    if (image != nullptr) std::memcpy(image, bytes, length);
    return image;
}

}  // namespace

VARO_FUZZ_TARGET(npc_file) {
    varo::fuzz::SetUpEnvironment();
    const uint64_t before = varo::fuzz::LiveBlocks();
    {
        CCharaNpcController controller;
        if (!controller.InitNpcController(16)) __builtin_trap();
        size_t at = 0;
        for (uint32_t n = 0; n < kMaxFiles && at + 2 <= size; ++n) {
            const size_t length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
            const uint8_t* bytes = data + at + 2;
            at += 2 + length;
            // The common file first, as the boot loads it; then NPCs, the last two under one id
            // (a newer file replaces an older record).
            const uint32_t npcId = n == 0 ? 0u : 0x1000u + (n < 4 ? n : 4u);
            FIL_LOAD_HDL pending;
            pending.requestId = n + 1;
            pending.npcId = npcId;
            pending.characterId = n;
            pending.npcType = n * 5u;
            if (controller.AddFileLoadHandle(pending) == nullptr) __builtin_trap();
            void* image = CopyFile(bytes, length);
            const uint32_t imageSize = image != nullptr ? static_cast<uint32_t>(length) : 0u;
            if (n == 0) {
                controller.OnCommonNpcDataLoaded(pending.requestId, image, imageSize, kImageArea);
            } else {
                // Without a field world the completion makes no character and keeps no record;
                // the record alone is then read in as the completion reads it.
                controller.OnMapNpcFileLoaded(pending.requestId, image, imageSize, kImageArea);
                NpcCreateInfo info;
                info.npcId = npcId;
                info.npcType = pending.npcType;
                info.source.image = image;
                info.source.size = imageSize;
                controller.AddNpcData(info);
            }
            // The loader gives the memory back after the completion.
            if (image != nullptr) varo::FreeToAllocator(image, kImageArea);
            if (controller.IsLoading()) __builtin_trap();  // every completion ends its load
        }
        ReadRecord(controller.GetTemplate(), controller.GetDefaultActType());
        for (const CNpcData& record : controller.GetNpcs()) ReadRecord(record, controller.GetDefaultActType());
        controller.ClearNpcData();
        controller.TermNpcController();
    }
    varo::fuzz::ExpectLiveBlocks(before, "NPC files");
    return 0;
}

}  // namespace fuzz_npc_file
