// The Zozoz talk pick. The scratch list of holding infos is sized by the info count (one place per
// info record that can hold), never by the entry count.
#include "game/data/zozoz_talk_config.h"

#include "engine/foundation/allocator.h"
#include "engine/runtime/random_channels.h"

namespace vesk {

// Picks one talk from the infos whose conditions hold at the moment. PickZozozTalk gathers those
// infos in a scratch list while it sums their weights, then walks the same list up to a random
// draw; a forced entry ends the gathering and skips the draw. The two static helpers each work on
// a single info.
const ZozozTalkData* GDSZozozTalkConfig::FindForcedZozozEntry(const ZozozTalkInfo* info) {
    if (info == nullptr || info->entries == nullptr) return nullptr;
    const uint32_t count = info->count < 255 ? info->count : 255;
    for (uint32_t i = 0; i < count; ++i) {
        if (info->entries[i].forced == 1) return &info->entries[i];
    }
    return nullptr;
}

const ZozozTalkData* GDSZozozTalkConfig::GetZozozEntryAt(const ZozozTalkInfo* info, uint8_t position) {
    if (info == nullptr || info->entries == nullptr || position >= info->count) return nullptr;
    return &info->entries[position];
}

const ZozozTalkData* GDSZozozTalkConfig::PickZozozTalk() const {
    if (!IsLoaded() || m_data.GetCount() == 0 || m_infos.GetCount() == 0) return nullptr;
    const uint32_t infoCount = m_infos.GetCount();
    auto** holding = static_cast<const ZozozTalkInfo**>(
        varo::AllocateFromAllocator(uint64_t{infoCount} * sizeof(const ZozozTalkInfo*), kScratchAreaId));
    if (holding == nullptr) return nullptr;
    uint32_t held = 0;
    uint64_t total = 0;
    const ZozozTalkData* answer = nullptr;
    for (uint32_t i = 0; i < infoCount && answer == nullptr; ++i) {
        const ZozozTalkInfo* info = m_infos.At(static_cast<int32_t>(i));
        if (info == nullptr || !EvaluateCondition(info->condition)) continue;
        // The draw below walks this list instead of testing conditions again, so its sums cover
        // the same infos as the total.
        holding[held++] = info;
        for (uint32_t e = 0; info->entries != nullptr && e < info->count; ++e) {
            total += info->entries[e].weight;
            if (info->entries[e].forced == 1) {
                answer = &info->entries[e];
                break;
            }
        }
    }
    varo::IRand* random = varo::GetRandomChannel(kRandomChannel);
    // The draw takes a 32-bit limit, so a larger total gives no pick.
    if (answer == nullptr && total != 0 && total <= 0xFFFFFFFFu && random != nullptr) {
        const uint64_t draw = random->Rand(static_cast<uint32_t>(total));
        uint64_t sum = 0;
        for (uint32_t h = 0; h < held && answer == nullptr; ++h) {
            for (uint32_t e = 0; e < holding[h]->count; ++e) {
                sum += holding[h]->entries[e].weight;
                // With weights 0, 3 and 2 and a draw of 3, the sums run 0, 3, 5 and the third
                // entry wins. The strict comparison keeps an entry of weight 0 from being chosen.
                if (sum > draw) {
                    answer = &holding[h]->entries[e];
                    break;
                }
            }
        }
    }
    // The answer points into the table's records, so it outlives this list.
    varo::FreeToAllocator(holding, kScratchAreaId);
    return answer;
}

}  // namespace vesk
