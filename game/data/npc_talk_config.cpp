// The NPC and talk queries. The talk line walk keeps a full-width line index, so an info with 256
// or more lines ends its walk at its count instead of wrapping back to line 0.
#include "game/data/npc_talk_config.h"

#include "engine/runtime/random_channels.h"
#include "game/data/table_query.h"

namespace vesk {

void GDSNpcConfig::ClearLists() {
    ResetList(m_bases);
    ResetList(m_appears);
    ResetList(m_presets);
    ResetList(m_groups);
    m_pStringTable = nullptr;
}

const NpcAppearRecord* GDSNpcConfig::GetPresetAppear(const NpcPresetRecord* preset, uint8_t index) const {
    if (preset == nullptr || index >= preset->count) return nullptr;
    return m_appears.At(static_cast<int32_t>(static_cast<int64_t>(preset->first) + index));
}

void GDSNpcBaseTalkConfig::ClearLists() {
    ResetList(m_infos);
    ResetList(m_configs);
    m_pStringTable = nullptr;
}

const BaseTalkConfigRecord* GDSNpcBaseTalkConfig::FindBaseTalkConfig(const BaseTalkInfo* info, uint32_t value) const {
    if (info == nullptr) return nullptr;
    const BaseTalkConfigRecord* started = nullptr;
    for (uint32_t i = 0; i < info->count; ++i) {
        const BaseTalkConfigRecord* config = m_configs.At(static_cast<int32_t>(info->first + i));
        if (config == nullptr || config->start > value) continue;
        if (value < config->end) return config;
        started = config;
    }
    return started;
}

const BaseTalkEntry* GDSNpcBaseTalkConfig::PickBaseTalk(const BaseTalkConfigRecord* config) {
    if (config == nullptr || config->entries == nullptr || config->count == 0) return nullptr;
    if (config->count == 1) return config->entries;
    const BaseTalkEntry* holding[kMaxHolding];
    uint32_t held = 0;
    uint32_t total = 0;
    for (uint32_t i = 0; i < config->count && held < kMaxHolding; ++i) {
        const BaseTalkEntry& entry = config->entries[i];
        if (!ConditionHolds(entry.condition)) continue;
        holding[held++] = &entry;
        total += entry.weight;
    }
    uint32_t draw = 0;
    if (static_cast<int32_t>(total) >= 2) {
        varo::IRand* random = varo::GetRandomChannel(kRandomChannel);
        draw = random != nullptr ? random->Rand(total) : 0;
    }
    uint32_t sum = 0;
    for (uint32_t h = 0; h < held; ++h) {
        sum += holding[h]->weight;
        if (draw < sum) return holding[h];
    }
    return config->entries;
}

void GDSNpcTalkConfig::ClearLists() {
    ResetList(m_infos);
    ResetList(m_lines);
    m_pStringTable = nullptr;
}

const TalkLine* GDSNpcTalkConfig::GetTalkLine(const TalkInfo* info, uint8_t index) const {
    if (info == nullptr) return nullptr;
    return m_lines.At(static_cast<int32_t>(info->first + index));
}

// From the line after `current`, the branches (types 2 and 3) in order: an ordinal branch is
// taken when `choice` earlier ordinal branches have been passed; a keyed branch when its key is
// the choice and its condition holds. Any other line type ends the branches.
const TalkLine* GDSNpcTalkConfig::FindNextTalkLine(const TalkInfo* info, uint32_t current, uint8_t choice,
                                                   uint32_t* outIndex) const {
    if (info == nullptr || current >= info->count) return nullptr;
    uint32_t remaining = choice;
    for (uint32_t index = current + 1; index < info->count; ++index) {
        const TalkLine* line = m_lines.At(static_cast<int32_t>(info->first + index));
        if (line == nullptr || (line->type != 2 && line->type != 3)) return nullptr;
        bool take = false;
        if ((line->choiceKey & TalkLine::kOrdinalBit) != 0) {
            if (remaining == 0) take = true;
            else --remaining;
        } else {
            take = line->choiceKey == choice && ConditionHolds(line->condition);
        }
        if (take) {
            if (outIndex != nullptr) *outIndex = index;
            return line;
        }
    }
    return nullptr;
}

}  // namespace vesk
