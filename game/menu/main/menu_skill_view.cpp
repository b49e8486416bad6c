/*
 * Fills two menu lists, one with a character's skills and one with the summed effects of the
 * chosen equalizer picks. Both gather their data in OnSetupEnd and then call ResetList, after
 * which SetupItem turns a row index into what the item shows. The skill list keeps ids in a member
 * array, while the effect list owns an allocated array that is freed on detach and before each
 * rebuild. Scroll events reach the effect list through StepListByScrollEvent, which works on any
 * list view.
 */
#include "game/menu/main/menu_skill_view.h"

#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/input/input_ctrl.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/data/loaded_table.h"
#include "game/menu/main/skill_info_panel.h"
#include "game/menu/menu_access.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/party_operations.h"
#include "game/save/party/party_battle_data.h"
#include "game/save/game_data_container.h"
#include "game/sound/game_sound_manager.h"
#include "game/save/access/chara_status_queries.h"

namespace vesk {

// Returns false only without a character or its status; a character with nothing to list gives
// true and an empty list. m_skillIds holds entry numbers from 0 to 31 in the slot view and learnt
// skill ids otherwise, so its readers have to know the view type.
bool CMenuSkillView::BuildSkillList() {
    m_skillCount = 0;
    m_lastIndex = -1;  // a rebuilt list has handled no item yet
    const CharaHandle chara{m_charaHandle};
    if (m_charaHandle == 0 || GetCharaStatus(chara) == nullptr) return false;
    if (m_viewType == kTypeSlots) {
        // The member's battle data: the numbers of the filled entries of its 32-entry passive
        // list (an entry's skill id above 0).
        const IPartyBattleData* battle = GetPartyBattleData();
        const uint32_t slot = GetMemberBattleSlot(chara);
        PartyBattleValues values;
        // Without battle data or a battle slot the list just stays empty.
        if (battle == nullptr || slot == 0 || !battle->Read(slot, values)) return true;
        for (uint32_t entry = 0; entry < 32; ++entry) {
            // Stores the position, not the id: passive ids 5, 0, 9 in entries 0 to 2 give the list
            // 0, 2. Up to 32 numbers are written, so m_skillIds must have room for at least that
            // many.
            if (values.passiveIds[entry] > 0) m_skillIds[m_skillCount++] = entry;
        }
        return true;
    }
    m_skillCount = ListLearntCharaSkills(chara, m_skillIds, kSkillCapacity);
    return true;
}

// clang-format off
VARO_PROPERTY_TABLE(CMenuSkillView, varo::CMenuListView::PropertyTable()){
    // The property name differs from the field name, so renaming the field must leave the string
    // as it is.
    VARO_PROP_NAMED(m_viewType, "m_skillViewType", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
} VARO_PROPERTY_TABLE_END;
// clang-format on

bool CMenuSkillView::OnSetupEnd(varo::CMenuLayerObject& list) {
    (void)list;
    // This rules out the one case in which BuildSkillList returns false, so its result is not
    // checked below.
    if (m_charaHandle == 0 || GetCharaStatus(CharaHandle{m_charaHandle}) == nullptr) return false;
    BuildSkillList();
    ResetList();
    return true;
}

bool CMenuSkillView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    // An unchanged item is handled only when it is the focused row and was not the last one
    // handled.
    if (!changed && (index == m_lastIndex || index != GetCursorIndex())) return true;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (m_viewType == kTypeLearned && screen != nullptr) {
        // A row outside the list gets skill id 0 and is still filled, so the item does not go on
        // showing its earlier skill.
        const uint32_t skillId = index >= 0 && static_cast<uint32_t>(index) < m_skillCount ? m_skillIds[index] : 0u;
        FillSkillViewItem(*screen, item, skillId, CharaHandle{m_charaHandle});
    }
    m_lastIndex = index;
    return true;
}

void FillSkillViewItem(varo::CMenuObject& screen, varo::CMenuLayerObject& item, uint32_t skillId, CharaHandle chara) {
    FillSkillInfo(screen, item, skillId, chara, 0, nullptr);
    SetupSkillButtonHint(screen, item, skillId, chara);
}

uint32_t CMenuSkillView::GetCurrentSkillId() const {
    const int32_t index = GetCursorIndex();
    // 0 stands for no selection: an empty list or a cursor outside it. In the slot view the result
    // is an entry number, where 0 can also be the first entry.
    return m_skillCount != 0 && index >= 0 && static_cast<uint32_t>(index) < m_skillCount ? m_skillIds[index] : 0;
}


// ---- Equalizer effects ---------------------------------------------------------------------------

namespace menu_skill_effect_detail {

using varo::operator""_h;

constexpr uint32_t kSkillEffectFrame = "_240_fram01"_h;
constexpr uint32_t kSkillEffectText = "_text_fram01"_h;
constexpr uint32_t kSkillEffectMaterial = "dic_02"_h;
constexpr uint32_t kSkillEffectCursorSound = "sy0005"_h;
constexpr float kSkillEffectStickDeadZone = 0.1f;

// The icon's name and message number of a pick on `side` (0 left, 1 right) of entry `e`.
void SkillEffectIconOf(uint32_t e, uint32_t side, char* icon, uint32_t iconSize, uint32_t& message) {
    // Entries 3-6 share one icon row, with their messages in an order of their own.
    static constexpr uint8_t kRowOneMessages[4][2] = {{7, 12}, {8, 13}, {10, 11}, {9, 14}};
    // Entries 13-16: {icon left, icon right, message left, message right}.
    static constexpr uint8_t kRowThree[4][4] = {{1, 2, 15, 16}, {2, 3, 16, 18}, {3, 4, 18, 17}, {4, 1, 17, 15}};
    // Two icons per entry, numbered in step with the messages: entry 1 on the right gives 2 * 1 +
    // 1 + 1 = 4, so "ic04" and message 4.
    if (e <= 2) {
        varo::FormatToBuffer(icon, iconSize, "ic0%u", 2 * e + side + 1);
        message = 2 * e + side + 1;
    } else if (e <= 6) {
        // Entry 4 on the left gives 2 * 1 + 0 + 1 = 3, so "ic13", with message 8 from the table.
        varo::FormatToBuffer(icon, iconSize, "ic1%u", 2 * (e - 3) + side + 1);
        message = kRowOneMessages[e - 3][side];
    } else if (e <= 12) {
        // The side plays no part here: entry 7 gives "ic21" and message 19 for both, and entry 12
        // gives "ic26" and message 34.
        varo::FormatToBuffer(icon, iconSize, "ic2%u", e - 6);
        message = 3 * e - 2;
    } else {
        // Neighbouring entries share an icon and its message: the right of 13 and the left of 14
        // are both "ic32" with message 16, and the right of 16 meets the left of 13. The tables
        // have four rows, so the entry must not exceed 16.
        varo::FormatToBuffer(icon, iconSize, "ic3%u", static_cast<uint32_t>(kRowThree[e - 13][side]));
        message = kRowThree[e - 13][2 + side];
    }
}

float SkillEffectStickValue() {
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    varo::CMenuInput* input = controller != nullptr ? controller->GetMenuInput() : nullptr;
    const varo::CInputCtrl* ctrl = input != nullptr ? input->GetInputCtrl() : nullptr;
    // A missing controller, input or control reads as a centred stick, which moves nothing.
    return ctrl != nullptr ? ctrl->GetActionAxis("CMD_FREE_MOVE_RY"_h) : 0.0f;
}

}  // namespace menu_skill_effect_detail

// Turns the picks into at most one effect per icon and returns how many were written. Picks that
// are empty or not listed are skipped, and a null `listed` gives no effects at all.
uint32_t ComposeEqualizerEffects(const EQUALIZER_PICK& picks, const bool* listed, SKILL_EFFECT_ENTRY* out,
                                 uint32_t capacity) {
    using namespace menu_skill_effect_detail;
    uint32_t count = 0;
    for (uint32_t e = 0; e < kEqualizerPickEntries; ++e) {
        const EQUALIZER_PICK::PICK& pick = picks.pick[e];
        if ((pick.left == 0 && pick.right == 0) || listed == nullptr || !listed[e]) continue;
        // One side counts per entry; if both are set, the left one is used.
        const uint32_t side = pick.left != 0 ? 0u : 1u;
        const int32_t value = side == 0 ? pick.left : pick.right;
        char icon[16];
        char message[40];
        uint32_t number = 0;
        SkillEffectIconOf(e, side, icon, sizeof icon, number);
        varo::FormatToBuffer(message, sizeof message, "equalizer_select_msg_%02u", number);
        const uint32_t iconHash = varo::CalcNameHash(icon);
        SKILL_EFFECT_ENTRY* same = nullptr;
        for (uint32_t i = 0; i < count && same == nullptr; ++i) {
            // The icon decides what belongs together. Entry 13 with 3 on the right and entry 14
            // with 2 on the left both use "ic32", so they become one effect with the value 5.
            if (out[i].iconName == iconHash) same = &out[i];
        }
        if (same != nullptr) {
            // Adding to an existing effect needs no room, so it also works when the output is
            // full; only new icons are dropped then.
            same->value += value;
        } else if (count < capacity) {
            out[count++] = {varo::CalcNameHash(kEqualizerEffectTexture), iconHash, varo::CalcNameHash(message), value};
        }
    }
    return count;
}

// clang-format off
VARO_PROPERTY_TABLE(CMenuSkillEffectView, varo::CMenuListView::PropertyTable()){
    VARO_PROP(m_skillEffectViewType),
} VARO_PROPERTY_TABLE_END;
// clang-format on

void CMenuSkillEffectView::FreeEffects() {
    // Must name the allocator that BuildEqualizerEffectList took the memory from. No destructors
    // are run, so SKILL_EFFECT_ENTRY must not own anything.
    if (m_effects != nullptr) varo::FreeToAllocator(m_effects, kEffectAllocator);
    m_effects = nullptr;
    m_effectCount = 0;
}

void CMenuSkillEffectView::Detach() {
    FreeEffects();
    CMenuListView::Detach();
}

void CMenuSkillEffectView::BuildEqualizerEffectList() {
    // Freed before the checks, so each early return leaves an empty list and not the previous
    // effects.
    FreeEffects();
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    const EQUALIZER_PICK& picks = data->partyStatus.m_InfoPermanent.equalizer;
    uint32_t picked = 0;
    // An upper bound for the effects, since merging and unlisted entries can only lower the
    // number: three picks may end up as two effects but never as four. The array allocated below
    // is therefore large enough.
    for (const EQUALIZER_PICK::PICK& pick : picks.pick) picked += pick.left != 0 || pick.right != 0 ? 1u : 0u;
    if (picked == 0) return;
    const auto* table = LoadedGameTable<GDSCharaEqualizer>(GameDataSlot::CharaEqualizer);
    bool listed[kEqualizerPickEntries] = {};
    for (uint32_t e = 0; e < kEqualizerPickEntries; ++e) {
        // Records are numbered from 1 and entries from 0, so entry 0 asks for record 1. Without
        // the table nothing is listed and the effect count becomes 0.
        listed[e] = table != nullptr && table->FindCharaEqualizerRecord(e + 1) != nullptr;
    }
    void* memory = varo::AllocateFromAllocator(sizeof(SKILL_EFFECT_ENTRY) * picked, kEffectAllocator);
    if (memory == nullptr) return;
    m_effects = static_cast<SKILL_EFFECT_ENTRY*>(memory);
    // The allocator returns raw memory, so the entries are constructed before
    // ComposeEqualizerEffects assigns to them.
    for (uint32_t i = 0; i < picked; ++i) new (&m_effects[i]) SKILL_EFFECT_ENTRY{};
    m_effectCount = ComposeEqualizerEffects(picks, listed, m_effects, picked);
}

bool CMenuSkillEffectView::OnSetupEnd(varo::CMenuLayerObject& list) {
    (void)list;
    // The effects are built only for view type 0; the reset below is done for every type.
    if (m_skillEffectViewType == 0) BuildEqualizerEffectList();
    ResetList();
    return true;
}

bool CMenuSkillEffectView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    using namespace menu_skill_effect_detail;
    // An item's content does not depend on the cursor, so unchanged items need no work.
    if (!changed) return true;
    const SKILL_EFFECT_ENTRY* effect = index >= 0 ? GetEffect(static_cast<uint32_t>(index)) : nullptr;
    // Visibility is set before the early return, so an item without an effect hides what it showed
    // earlier.
    item.SetNodeVisible(kSkillEffectFrame, effect != nullptr);
    varo::SetMenuLayerTextVisible(item, kSkillEffectText, effect != nullptr);
    if (effect == nullptr) return true;
    item.SetTexture(effect->textureFile, effect->iconName, kSkillEffectMaterial, 0, false);
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    const char* source = controller != nullptr ? controller->GetMenuText(GetOwnerMenu(), effect->messageId, 0) : nullptr;
    char text[1024];
    FormatValueText(text, sizeof text, source, effect->value);
    varo::SetMenuLayerText(item, kSkillEffectText, text);
    return true;
}

bool CMenuSkillEffectView::OnListEvent(uint32_t eventHash, int32_t value) {
    (void)value;
    StepListByScrollEvent(*this, eventHash);
    return true;
}

void StepListByScrollEvent(varo::CMenuListView& view, uint32_t eventHash) {
    using namespace menu_skill_effect_detail;
    if (eventHash == "scroll_y"_h) {
        const float stick = SkillEffectStickValue();
        bool moved = false;
        // The first argument is true for a step down, as in the scroll_y_down case below, so a
        // positive stick value moves up. A value of exactly 0.1 is still inside the dead zone.
        if (stick > kSkillEffectStickDeadZone) moved = view.MoveCursor(false, true);
        else if (stick < -kSkillEffectStickDeadZone) moved = view.MoveCursor(true, true);
        // The sound follows the result of the move, so a step that did not move the cursor stays
        // silent.
        if (moved) PlayGameSoundCue(GetGameSoundManager(), nullptr, kSkillEffectCursorSound, nullptr);
    } else if (eventHash == "scroll_y_up"_h || eventHash == "scroll_y_down"_h) {
        if (view.MoveCursor(eventHash == "scroll_y_down"_h, true)) PlayUiSound(kSkillEffectCursorSound);
    }
}

}  // namespace vesk
