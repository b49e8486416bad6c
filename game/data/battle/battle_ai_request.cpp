/*
 * Builds the path of one character's battle AI file, creates a table for it and starts the read,
 * then reports on that read and takes the table back. The table is constructed by hand in memory
 * of the character AI area, so it must be destroyed by hand and freed to the same area. The load
 * callback fetches the common table when it runs, not when the request is made. A caller requests,
 * polls until the read is over, uses the table and releases it.
 */
#include "game/data/battle/battle_ai_request.h"

#include <cstring>
#include <new>

#include "engine/file/file_load_request.h"
#include "engine/file/registered_resource.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "game/data/game_data_root.h"

namespace vesk {
namespace {

constexpr const char* kFolder = "common/battle/ai/";
constexpr const char* kSuffix = "_ai.cfg.bin";

bool IsSafeName(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    for (const char* p = name; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

const GDSBattleAI* CommonBattleAI() {
    GameDataRoot* root = GetGameDataRoot();
    return root != nullptr ? root->GetTable<GDSBattleAI>(GameDataSlot::BattleAI) : nullptr;
}

bool CharaBattleAICallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadBattleAI(static_cast<GDSBattleAI*>(table), areaId, data, size, CommonBattleAI());
}

}  // namespace

bool BuildCharaBattleAIPath(char* out, uint32_t capacity, const char* aiName) {
    if (out == nullptr || capacity == 0 || !IsSafeName(aiName)) return false;
    const size_t length = std::strlen(kFolder) + std::strlen(aiName) + std::strlen(kSuffix);
    // The length leaves out the terminator, hence the test for equality too. The name "hero" gives
    // 17 + 4 + 11 = 32 characters and needs a capacity of at least 33.
    if (length >= capacity || length >= varo::kFileRequestPathCapacity) return false;
    varo::FormatToBuffer(out, capacity, "%s%s%s", kFolder, aiName, kSuffix);
    return true;
}

GDSBattleAI* RequestCharaBattleAI(const char* aiName) {
    char path[varo::kFileRequestPathCapacity];
    if (!BuildCharaBattleAIPath(path, sizeof(path), aiName)) return nullptr;
    void* memory = varo::AllocateFromAllocator(sizeof(GDSBattleAI), kCharaBattleAIArea, {alignof(GDSBattleAI), 0});
    if (memory == nullptr) return nullptr;
    auto* table = new (memory) GDSBattleAI();
    // The load entry is found by name: each character's file is its own name.
    table->SetNameHash(varo::CalcNameHash(path));
    table->SetLoadCallback(&CharaBattleAICallback);
    if (!varo::AcquireResource(kCharaBattleAIArea, table, path)) {
        table->~GDSBattleAI();
        varo::FreeToAllocator(memory, kCharaBattleAIArea);
        return nullptr;
    }
    return table;
}

bool IsCharaBattleAIPending(const GDSBattleAI* table) {
    return table != nullptr && table->IsLoadPending();
}

bool ReleaseCharaBattleAI(GDSBattleAI* table) {
    if (table == nullptr || table->IsLoadPending()) return false;
    // The reference is given up while the object is still alive; the destructor and the free come
    // after it. The caller's pointer is dead from then on.
    varo::ReleaseResourceReference(table);
    table->~GDSBattleAI();
    varo::FreeToAllocator(table, kCharaBattleAIArea);
    return true;
}

}  // namespace vesk
