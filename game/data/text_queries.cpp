// Text getters: one table per getter, the loaded test before the id test.
#include "game/data/text_queries.h"

#include "engine/file/res_text.h"
#include "game/data/game_data_root.h"
#include "game/event/event_controller.h"

namespace vesk {
namespace text_queries_detail {

const varo::CResText* LoadedText(GameDataSlot slot) {
    const GameDataRoot* root = GetGameDataRoot();
    const varo::CResText* table = root != nullptr ? root->GetTable<varo::CResText>(slot) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

TextEntry Text(const varo::CResText* table, uint32_t id, uint8_t variant) {
    if (table == nullptr || !table->IsLoaded() || id == 0) return nullptr;
    return table->Find(id, variant);
}

WordEntry Word(const varo::CResText* table, uint32_t id, uint8_t variant) {
    if (table == nullptr || !table->IsLoaded() || id == 0) return nullptr;
    return table->FindNoun(id, variant);
}

TextEntry Text(GameDataSlot slot, uint32_t id, uint8_t variant) {
    return Text(LoadedText(slot), id, variant);
}

WordEntry Word(GameDataSlot slot, uint32_t id, uint8_t variant) {
    return Word(LoadedText(slot), id, variant);
}

}  // namespace text_queries_detail

using text_queries_detail::Text;
using text_queries_detail::Word;

TextEntry GetSystemTextById(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::SystemText, id, variant);
}
WordEntry GetSystemText(const uint32_t& id, uint8_t variant) {
    return Word(GameDataSlot::SystemText, id, variant);
}
WordEntry GetKingdomNounText(const uint32_t& id, uint8_t variant) {
    return Word(GameDataSlot::KingdomText, id, variant);
}
WordEntry GetArmyBattleText(const uint32_t& id) {
    return Word(GameDataSlot::ArmyBattleText, id, 0);
}
TextEntry GetArmyBattleCommonText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::ArmyBattleCommonText, id, variant);
}
TextEntry GetCommonTalkText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::CommonTalkText, id, variant);
}

TextEntry GetEventText(const uint32_t& id, uint8_t variant) {
    const GameDataRoot* root = GetGameDataRoot();
    const uint32_t slot = GetEventController().GetEventDataSlot();
    if (root == nullptr || slot >= kEventSlotCount) return nullptr;
    return Text(root->m_eventTexts[slot], id, variant);
}

TextEntry GetItemText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::ItemText, id, variant);
}
WordEntry GetItemWord(const uint32_t& id, uint8_t variant) {
    return Word(GameDataSlot::ItemText, id, variant);
}
TextEntry GetKingdomText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::KingdomText, id, variant);
}
TextEntry GetNpcText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::NpcText, id, variant);
}
WordEntry GetNpcWord(const uint32_t& id) {
    return Word(GameDataSlot::NpcText, id, 0);
}
TextEntry GetPhaseText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::PhaseText, id, variant);
}
TextEntry GetZozozTalkText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::ZozozTalkText, id, variant);
}
TextEntry GetPurposeText(const uint32_t& id) {
    return Text(GameDataSlot::PurposeText, id, 0);
}
TextEntry GetRandomDungeonCommonText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::RandomDungeonCommonText, id, variant);
}
TextEntry GetRandomDungeonNpcTalkText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::RandomDungeonNpcTalkText, id, variant);
}
WordEntry GetRandomDungeonNpcTalkWord(const uint32_t& id) {
    return Word(GameDataSlot::RandomDungeonNpcTalkText, id, 0);
}
TextEntry GetZaduzoravQuestText(const uint32_t& id) {
    return Text(GameDataSlot::ZaduzoravQuestText, id, 0);
}
WordEntry GetZaduzoravQuestWord(const uint32_t& id) {
    return Word(GameDataSlot::ZaduzoravQuestText, id, 0);
}
TextEntry GetTutorialText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::TutorialText, id, variant);
}

TextEntry GetTextAnyTable(const uint32_t& id, uint8_t variant) {
    using Getter = TextEntry (*)(const uint32_t&, uint8_t);
    static constexpr Getter kOrder[] = {
        &GetEventText, &GetRandomDungeonCommonText, &GetRandomDungeonNpcTalkText, &GetNpcText,
        &GetPhaseText, &GetCommonTalkText,          &GetSystemTextById,           &GetTutorialText,
        &GetZozozTalkText, &GetKingdomText,         &GetArmyBattleCommonText,
    };
    for (Getter getter : kOrder) {
        if (TextEntry entry = getter(id, variant)) return entry;
    }
    return nullptr;
}

}  // namespace vesk
