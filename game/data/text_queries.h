// The game's text getters over the root's text tables. A text getter answers a reference to the
// text record's text pointer (plain key: id << 32 | variant), a word getter the noun record (noun
// key: id << 32 | variant << 24). Every getter answers null without a root, while its table is not
// loaded (tested first), for id 0 and for a key the table does not hold. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
struct NounInfoRecord;
}

namespace vesk {

using TextEntry = const char* const*;
using WordEntry = const varo::NounInfoRecord*;

TextEntry GetSystemTextById(const uint32_t& id, uint8_t variant = 0);
WordEntry GetSystemText(const uint32_t& id, uint8_t variant = 0);
WordEntry GetKingdomNounText(const uint32_t& id, uint8_t variant = 0);
WordEntry GetArmyBattleText(const uint32_t& id);
TextEntry GetArmyBattleCommonText(const uint32_t& id, uint8_t variant = 0);

TextEntry GetCommonTalkText(const uint32_t& id, uint8_t variant = 0);
// The text of the event data slot the event controller plays from.
TextEntry GetEventText(const uint32_t& id, uint8_t variant = 0);
TextEntry GetItemText(const uint32_t& id, uint8_t variant = 0);
WordEntry GetItemWord(const uint32_t& id, uint8_t variant = 0);
TextEntry GetKingdomText(const uint32_t& id, uint8_t variant = 0);
TextEntry GetNpcText(const uint32_t& id, uint8_t variant = 0);
WordEntry GetNpcWord(const uint32_t& id);
TextEntry GetPhaseText(const uint32_t& id, uint8_t variant = 0);
TextEntry GetZozozTalkText(const uint32_t& id, uint8_t variant = 0);
TextEntry GetPurposeText(const uint32_t& id);
TextEntry GetRandomDungeonCommonText(const uint32_t& id, uint8_t variant = 0);
TextEntry GetRandomDungeonNpcTalkText(const uint32_t& id, uint8_t variant = 0);
WordEntry GetRandomDungeonNpcTalkWord(const uint32_t& id);
TextEntry GetZaduzoravQuestText(const uint32_t& id);
WordEntry GetZaduzoravQuestWord(const uint32_t& id);
TextEntry GetTutorialText(const uint32_t& id, uint8_t variant = 0);

// The first table holding (id, variant) as a plain text, in this order: the running event's
// text, "RandomDungeonCommonText", "RandomDungeonNpcTalkText", "NpcText", "PhaseText",
// "CommonTalkText", "SystemText", "TutorialText", "ZozozTalkText", "KingdomText",
// "ArmyBattleCommonText". Null when none does.
TextEntry GetTextAnyTable(const uint32_t& id, uint8_t variant = 0);

// The text itself of an entry, or null.
inline const char* TextOf(TextEntry entry) {
    return entry != nullptr ? *entry : nullptr;
}

}  // namespace vesk
