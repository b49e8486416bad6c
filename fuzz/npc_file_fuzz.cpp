// NPC files as the NPC controller's load completions take them: the first file of the input is
// the common NPC file, every further one an NPC's own file built on the common record. The input
// is a list of files, each {16-bit length, bytes}. Each file goes to its completion under a
// pending load, in a block of its own that the completion gives back. Every record is then read
// as the field reads it (the action of each slot along the chain of action types, the names of
// the string block, the route points and usable types); the controller is reset and released,
// and nothing may stay allocated.
#include <algorithm>
#include <cstring>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "game/field/npc_controller.h"

namespace {

using namespace vesk;

constexpr uint8_t kImageArea = 14;
constexpr uint32_t kMaxFiles = 6;

volatile uint32_t g_sink = 0;

void ReadRecord(const CNpcData& record, const NpcActTypeEntry& defaultType) {
    uint32_t seen = 0;
    for (uint32_t slot = 0; slot <= kNpcActionSlots; ++slot) seen += GetNpcSlotAction(record, slot, defaultType);
    for (uint32_t m = 0; m < record.motionCount && m < kNpcMotionNames; ++m) {
        if (const char* name = record.StringAt(record.motionOffsets[m])) seen += static_cast<uint8_t>(name[0]);
    }
    if (const char* attach = record.StringAt(record.attachNameOffset)) seen += static_cast<uint8_t>(attach[0]);
    for (uint32_t i = 0; i < record.pointCount; ++i) seen += record.points[i].attributes;
    for (uint32_t i = 0; i < record.usableCount; ++i) {
        bool inBase = false;
        const int32_t index = LookUpNpcActType(record, record.usable[i], &inBase);
        if (FindNpcActType(record, record.usable[i], index) != nullptr) ++seen;
    }
    for (uint32_t i = 0; i < record.actTypeCount; ++i) {
        const NpcActTypeEntry& type = record.actTypes[i];
        if (FindNpcActType(record, type.base, type.baseIndex) != nullptr) ++seen;
    }
    if (record.aiGuide != nullptr) seen += record.aiGuide->ids[0];
    g_sink = g_sink + seen;
}

// The file's bytes in a block of their own (so the sanitizer sees their end), handed to the
// completion, which gives the block back.
NpcLoadedFile LoadedFile(uint32_t npcId, const uint8_t* bytes, size_t length) {
    NpcLoadedFile file;
    file.npcId = npcId;
    file.allocatorId = kImageArea;
    if (length == 0) return file;  // a failed load
    file.image = varo::AllocateFromAllocator(length, kImageArea, {16});
    if (file.image == nullptr) return file;
    std::memcpy(file.image, bytes, length);
    file.size = static_cast<uint32_t>(length);
    return file;
}

}  // namespace

VARO_FUZZ_TARGET(npc_file) {
    varo::fuzz::SetUpEnvironment();
    const uint64_t before = varo::fuzz::LiveBlocks();
    {
        CCharaNpcController controller;
        if (!controller.Create(16)) __builtin_trap();
        size_t at = 0;
        for (uint32_t n = 0; n < kMaxFiles && at + 2 <= size; ++n) {
            const size_t length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
            const uint8_t* bytes = data + at + 2;
            at += 2 + length;
            // The common file first, as the boot loads it; then NPCs, the last two under one id
            // (a newer file replaces an older record).
            const uint32_t npcId = n == 0 ? varo::CalcNameHash("npc_common") : 0x1000u + (n < 4 ? n : 4u);
            FIL_LOAD_HDL pending;
            pending.loadHandle = n + 1;
            pending.npcId = npcId;
            pending.params[0] = n;
            pending.params[1] = n * 5u;
            if (controller.AddFileLoadHandle(pending) == nullptr) __builtin_trap();
            const NpcLoadedFile file = LoadedFile(npcId, bytes, length);
            if (n == 0) {
                controller.OnCommonNpcDataLoaded(file);
                // A failed load leaves the image with the loader, which frees it.
                if (file.size == 0 && file.image != nullptr) varo::FreeToAllocator(file.image, kImageArea);
            } else {
                controller.OnNpcDataLoaded(file);
            }
            if (controller.IsLoading()) __builtin_trap();  // every completion ends its load
        }
        ReadRecord(controller.GetCommonRecord(), controller.GetDefaultActType());
        for (const CNpcData& record : controller.GetNpcs()) ReadRecord(record, controller.GetDefaultActType());
        controller.Reset();
        controller.Release();
    }
    varo::fuzz::ExpectLiveBlocks(before, "NPC files");
    return 0;
}
