// The special monster list (see menu_special_monster_view.h).
#include "game/menu/books/menu_special_monster_view.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/resource_group.h"
#include "engine/model/model_requests.h"
#include "engine/render/res_texture.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/events/event_condition.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/data/battle/special_monster_config.h"
#include "game/data/text_queries.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/menu_icon_manager.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/play_data.h"

namespace vesk {
namespace menu_special_monster_view_detail {

using varo::operator""_h;

// Resource group that the constructor acquires, the destructor releases, SetupData waits for and
// FillSpecialMonsterDetail searches for pictures.
constexpr uint32_t kMonsterGroup = "masyoki"_h;
constexpr const char* kMonsterDigitTexture = "#/menu/icom/fnt_no00/fnt_no00.q7tx";
constexpr uint8_t kMonsterDigitArea = 27;
constexpr uint32_t kMonsterHead = "special_monster_list_head"_h;
constexpr uint32_t kMonsterInfo1 = "special_monster_list_info_1"_h;
constexpr uint32_t kMonsterInfo2 = "special_monster_list_info_2"_h;
constexpr uint32_t kMonsterRewardItem = "special_monster_reward_list_item"_h;
// Stands in as the picture id of an unknown entry, so the detail panel finds its picture by the
// same search as a known monster's.
constexpr uint32_t kMonsterHiddenPicture = "db_img_bg00"_h;
// The position in this table is the sort type itself: it must keep the order MonsterSortValue
// tests, 0 for number, 1 for name and 2 for level, because the window hands back the chosen index
// and OnSortDecided stores it unchanged.
constexpr uint32_t kMonsterSortTexts[CMenuSpecialMonsterView::kSortCount] = {
    "database_masyoki_sort_01"_h, "database_masyoki_sort_02"_h, "database_masyoki_sort_03"_h};

// Gives null when the screen is not found, so callers must check the result before setting it as a
// text.
const char* MonsterMenuText(uint32_t menuId, uint32_t id) {
    const CLuaMenuObject* screen = FindMenuScreen(menuId);
    return screen != nullptr ? screen->FindMenuText(id, 0) : nullptr;
}

// A layer that exists but is closing counts as not ready, so SetupData keeps waiting instead of
// filling a panel that is on its way out.
bool MonsterLayerReady(varo::CMenuObject& screen, uint32_t layer) {
    const varo::CMenuLayerObject* object = screen.FindLayerObject(layer, 0);
    return object != nullptr && object->IsInUse() && object->m_closing == 0;
}

// The format must take exactly one unsigned value. Sixteen bytes hold the ten digits of the
// largest 32-bit number and the terminator; with "%02u" the value 7 becomes "07".
void SetMonsterNumber(varo::CMenuLayerObject& layer, uint32_t part, uint32_t value, const char* format = "%u") {
    char digits[16];
    std::snprintf(digits, sizeof digits, format, value);
    varo::SetMenuLayerText(layer, part, digits);
}

// The target must be a full kTextCapacity buffer. Longer text is cut to fit with its terminator,
// and null gives an empty string.
void CopyMonsterText(char* out, const char* text) {
    std::snprintf(out, SPECIAL_MONSTER_ENTRY::kTextCapacity, "%s", text != nullptr ? text : "");
}

// An item's icon into the picture slot "db_dic00" of the node.
void SetMonsterItemIcon(varo::CMenuLayerObject& layer, uint32_t node, uint32_t itemId) {
    CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(layer);
    if (icons == nullptr) return;
    ICON_SWAP_REQUEST request;
    request.node = node;
    request.textureSlot = "db_dic00"_h;
    request.a = itemId;
    request.kind = CMenuIconSwapComponent::kItemIcon;
    icons->SetIcon(request);
}

// The user pointer is the view that OpenSpecialMonsterSortWindow passed as this, so it has to stay
// alive while the window can still call; the destructor unregisters it for that reason.
void MonsterSortCursor(int32_t index, void* user) {
    static_cast<CMenuSpecialMonsterView*>(user)->OnSortFocus(index);
}
void MonsterSortClosed(int32_t index, void* user) {
    static_cast<CMenuSpecialMonsterView*>(user)->OnSortDecided(index);
}

// The sort key, where smaller comes first. With completedLast a completed entry gains 65536, which
// puts it behind every key up to 65535, the 0xFFFF of a missing name included: a completed level
// 30 becomes 65566 and follows an open level 45.
uint32_t MonsterSortValue(const SPECIAL_MONSTER_ENTRY& e, uint8_t sort, bool completedLast) {
    uint32_t value = sort == 0 ? e.number : sort == 1 ? e.nameSort : e.level;
    if (completedLast && e.completed != 0) value += 65536;
    return value;
}

}  // namespace menu_special_monster_view_detail

using namespace menu_special_monster_view_detail;

// Computed in single precision and cut to a whole number, so changing the types or the order of
// the operations can shift results. Level 10 with factor 100 gives (125.9 + 20000) * 100 * 0.002 +
// 200, about 4225.2, hence 4225. Factor 0 leaves the base of 200.
uint32_t SpecialMonsterExperience(uint32_t level, uint32_t factor) {
    const float l = static_cast<float>(level);
    const float value = (std::pow(l, 2.1f) + l * 2000.0f) * static_cast<float>(factor) * 0.002f + 200.0f;
    const int32_t whole = varo::TruncToI32(value);
    return whole > 0 ? static_cast<uint32_t>(whole) : 0;
}

// Holds the picture group for the whole life of the view; the destructor gives back this one
// reference.
CMenuSpecialMonsterView::CMenuSpecialMonsterView() {
    varo::AcquireResourceGroup(varo::GetResourceGroupRef(), kMonsterGroup);
}

CMenuSpecialMonsterView::~CMenuSpecialMonsterView() {
    ForgetGeneralWindowUser(this);  // a sort window still up must not call back into a gone view
    varo::ReleaseResourceGroup(varo::GetResourceGroupRef(), kMonsterGroup);
    if (m_digits != nullptr) m_digits->DecRef();
    ReleaseNumberPrimitive(m_completedDigits);
}

// The picture group and the digit texture stay held here; they are given back in the destructor.
void CMenuSpecialMonsterView::Detach() {
    CMenuListView::Detach();
}

bool CMenuSpecialMonsterView::SetupList(varo::CMenuLayerObject& list) {
    m_listLayer = list.m_nameHash;
    // Without play data the sort members keep the values they have.
    if (const CGDDPlayData* play = GetPlayData()) {
        // The stored type is a plain char, whose signedness depends on the platform, so it is made
        // signed before the range test. Anything outside 1 to kSortCount - 1 falls back to 0, the
        // order by number.
        const int8_t sort = static_cast<int8_t>(play->m_Permanent.m_SpecialMonsterSortType);
        m_sort = sort > 0 && sort < kSortCount ? static_cast<uint8_t>(sort) : 0;
        m_completedLast = play->m_Permanent.m_SpecialMonsterIsCompleteSort ? 1 : 0;
    }
    // Requested once, however often the list is set up. The view adds its own reference, which the
    // destructor drops.
    if (m_digits == nullptr) {
        m_digits = varo::RequestTextureLoad(kMonsterDigitArea, kMonsterDigitTexture, true);
        if (m_digits != nullptr) m_digits->AddRef();
    }
    return true;
}

// Returns false, having changed nothing, until the group, the digit texture, the screen and its
// four layers are ready. The order after that matters: the list is built first because the head,
// the rewards and the digits all show counts that it produces.
bool CMenuSpecialMonsterView::SetupData() {
    if (varo::IsResourceGroupLoading(varo::GetResourceGroupRef(), kMonsterGroup)) return false;
    if (m_digits == nullptr || m_digits->IsLoadPending() || !m_digits->IsLoaded()) return false;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return false;
    for (const uint32_t layer : {kMonsterHead, kMonsterInfo1, kMonsterInfo2, kMonsterRewardItem}) {
        if (!MonsterLayerReady(*screen, layer)) return false;
    }
    // The dereference relies on the loop above having found this layer. The naming setting is
    // needed further down to create and show the completed count.
    if (GetNamingSetting(*screen->FindLayerObject(kMonsterInfo2, 0)) == nullptr) return false;
    BuildSpecialMonsterList();
    // Comes after the build, so that the list starts over on the new entries and their count.
    ResetList();
    if (varo::CMenuLayerObject* head = screen->FindLayerObject(kMonsterHead, 0)) {
        // Known against listed, for example 12 / 40. Records that the build leaves out are missing
        // from the total as well.
        SetMonsterNumber(*head, "_text_count00"_h, m_knownCount);
        varo::SetMenuLayerText(*head, "_text_count01"_h, "/");
        SetMonsterNumber(*head, "_text_count02"_h, m_entryCount);
    }
    FillSpecialMonsterRewards();
    // The completed count in the digit primitive of the second info panel.
    if (varo::CMenuLayerObject* info = screen->FindLayerObject(kMonsterInfo2, 0)) {
        const varo::CMenuNamingSetting* naming = GetNamingSetting(*info);
        if (CreateNumberPrimitive(*info, m_completedDigits, screen->m_layerHeapId, naming))
            ShowPrimitiveNumber(*info, m_completedDigits, m_completedCount, naming);
    }
    return true;
}

// The pointer names a position, not a monster: after a sort it refers to whichever entry moved
// there, and a rebuild frees the array. Do not keep it across either.
const SPECIAL_MONSTER_ENTRY* CMenuSpecialMonsterView::GetEntry(int32_t index) const {
    return index >= 0 && index < m_entryCount && m_entries != nullptr ? &m_entries[index] : nullptr;
}

// Rebuilds the entries from the config table and sorts them. Without the system text table it
// returns false before touching the old entries and counts; a missing or empty config, or a failed
// allocation, gives an empty list and true.
bool CMenuSpecialMonsterView::BuildSpecialMonsterList() {
    const char* placeholder = MonsterMenuText(GetOwnerMenu(), "database_masyoki_unknown"_h);
    m_levelLabel = MonsterMenuText(GetOwnerMenu(), "database_masyoki_level"_h);
    if (LoadedGameTable<varo::CResText>(GameDataSlot::SystemText) == nullptr) return false;
    m_knownCount = m_completedCount = 0;
    m_entries.reset();
    m_entryCount = 0;
    const auto* table = LoadedGameTable<GDSSpecialMonsterConfig>(GameDataSlot::SpecialMonsterConfig);
    const uint32_t records = table != nullptr ? table->m_monsters.GetCount() : 0;
    if (records == 0) return true;
    // Sized for every record up to 65535; records skipped below leave unused room at the end, so
    // m_entryCount is the real length. The trailing parentheses zero the entries, which is why
    // known and completed are set only when they become 1.
    m_entries.reset(new (std::nothrow) SPECIAL_MONSTER_ENTRY[records < 0xFFFF ? records : 0xFFFF]());
    if (m_entries == nullptr) return true;
    for (uint32_t r = 0; r < records && m_entryCount < 0xFFFF; ++r) {
        const SpecialMonsterRecord& record = table->m_monsters.Data()[r];
        const CHARA_PARAM_INFO* param = GetCharaParam(record.id);
        if (param == nullptr) continue;
        // The two conditions do different work: a failed conditions[1] drops the record from the
        // list and its total, while a failed conditions[0] further down keeps it listed as
        // unknown. A null condition counts as met in both cases.
        if (record.conditions[1] != nullptr && !EvaluateCondition(record.conditions[1])) continue;
        SPECIAL_MONSTER_ENTRY& entry = m_entries[m_entryCount];
        if (record.conditions[0] == nullptr || EvaluateCondition(record.conditions[0])) {
            const varo::NounInfoRecord* word = GetCharaBaseName(param->charaBaseId);
            varo::FormatNameByGrammar(entry.name, sizeof entry.name, word, nullptr);
            // A monster without a name word gets the highest name key and goes behind the named
            // ones.
            entry.nameSort = word != nullptr ? word->number : 0xFFFF;
            entry.rankIcons = record.value3;
            // The witness line in the language's base-form pattern (its noun tags resolved).
            const char* witness = TextOf(GetSystemTextById(record.hash5));
            // When the pattern cannot be expanded the raw line is shown instead, and a missing
            // line becomes an empty string.
            if (witness == nullptr || !ExpandLanguageNounText(entry.witness, sizeof entry.witness, witness))
                CopyMonsterText(entry.witness, witness);
            // Guarantees a terminator whatever the expansion wrote into the buffer.
            entry.witness[sizeof entry.witness - 1] = '\0';
            const ItemHeader* item = GetItemRecord(record.hash7);
            if (item != nullptr) varo::FormatNameByGrammar(entry.rewardName, sizeof entry.rewardName, item->nameText, nullptr);
            entry.level = record.value4;
            entry.pictureId = param->charaBaseId;
            entry.known = 1;
            ++m_knownCount;
            // Reached for known entries alone, so the completed count can never exceed the known
            // count.
            if (GetGlobalBitFlag(&record.flagNameHash)) {
                entry.completed = 1;
                ++m_completedCount;
            }
        } else {
            CopyMonsterText(entry.name, placeholder);
            CopyMonsterText(entry.witness, placeholder);
            CopyMonsterText(entry.rewardName, placeholder);
            entry.rankIcons = 0;
            // These keys move unknown entries towards the end when sorting by name or level, while
            // the order by number leaves them in place. The 255 is not meant for display: the item
            // and the detail panel hide the level of an unknown entry.
            entry.nameSort = 0xFFFF;
            entry.level = 255;
            entry.pictureId = kMonsterHiddenPicture;
        }
        entry.number = record.value2;
        // Without enemy parameters the factor is 0 and the experience comes out as 200. These
        // values are filled for unknown entries too, but FillSpecialMonsterDetail shows them for
        // known ones only.
        const uint32_t factor = param->enemyParams != nullptr ? param->enemyParams->value10 : 0;
        entry.experience = SpecialMonsterExperience(record.value4, factor);
        // A negative amount is stored as 0, since the cast would otherwise turn it into a huge
        // number.
        entry.money = static_cast<uint32_t>(record.value6 > 0 ? record.value6 : 0);
        entry.seenFlag = record.hash9;
        entry.rewardItem = record.hash7;
        entry.rewardCount = record.value8;
        ++m_entryCount;
    }
    SortSpecialMonsterList();
    return true;
}

// Compares every pair and exchanges those out of order, so the time grows with the square of the
// count. Equal keys are ordered by number; entries equal in both have no guaranteed order. It
// changes the array only, so callers follow it with Relayout or a list reset.
void CMenuSpecialMonsterView::SortSpecialMonsterList() {
    if (m_entries == nullptr) return;
    const bool last = m_completedLast != 0;
    // Written as i + 1 < count, because count - 1 would be wrong for an empty list.
    for (uint32_t i = 0; i + 1 < m_entryCount; ++i) {
        for (uint32_t j = i + 1; j < m_entryCount; ++j) {
            const uint32_t vi = MonsterSortValue(m_entries[i], m_sort, last);
            const uint32_t vj = MonsterSortValue(m_entries[j], m_sort, last);
            if (vi > vj || (vi == vj && m_entries[i].number > m_entries[j].number)) {
                // Entries are large: swap them through one temporary of the array's own type.
                SPECIAL_MONSTER_ENTRY t;
                // Copying raw bytes requires the entry to stay plain data. A member that owns
                // memory, such as a std::string, would break this swap.
                std::memcpy(&t, &m_entries[i], sizeof t);
                std::memcpy(&m_entries[i], &m_entries[j], sizeof t);
                std::memcpy(&m_entries[j], &t, sizeof t);
            }
        }
    }
}

// After a sort the cursor keeps its row and column, but another monster may now be there. Clearing
// m_lastHandled makes SetupItem refill the detail panel even though the cursor index is the same.
void CMenuSpecialMonsterView::Relayout() {
    const int32_t row = m_scroll.cursorRow;
    const int32_t column = m_scroll.cursorColumn;
    m_lastHandled = -1;
    ForceRedraw();
    FocusItem(row, column, m_scroll.showFocus != 0);
}

bool CMenuSpecialMonsterView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool redraw) {
    const int32_t focused = GetCursorIndex();
    // Without a redraw there is work only for the item under the cursor, and only once after the
    // cursor has moved to it. If the cursor goes from 3 to 4, item 4 passes and every other index
    // returns here.
    if (!redraw && (index != focused || focused == m_lastHandled)) return true;
    const SPECIAL_MONSTER_ENTRY* entry = GetEntry(index);
    if (entry == nullptr) return true;
    varo::SetMenuLayerTextVisible(item, "_text_level_font"_h, entry->known != 0);
    varo::SetMenuLayerTextVisible(item, "_text_level_count"_h, entry->known != 0);
    if (varo::FindMenuLayerText(item, "_text_id"_h) != nullptr && varo::FindMenuLayerText(item, "_text_name"_h) != nullptr) {
        const bool grey = entry->completed != 0;
        varo::SetMenuLayerTextFont(item, "_text_id"_h, grey ? "list_name02_font_gy"_h : "list_name02_font"_h);
        varo::SetMenuLayerTextFont(item, "_text_name"_h, grey ? "list_name01_font_gy"_h : "list_name01_font"_h);
        // With an empty name both the number and the name keep the texts they had.
        if (entry->name[0] != '\0') {
            SetMonsterNumber(item, "_text_id"_h, entry->number, "%02u");
            varo::SetMenuLayerText(item, "_text_name"_h, entry->name);
        }
    }
    SetMonsterNumber(item, "_text_level_count"_h, entry->level);
    varo::SetMenuLayerText(item, "_text_level_font"_h, m_levelLabel != nullptr ? m_levelLabel : "");
    item.SetNodeVisible("_250_check_ic00"_h, entry->completed != 0);
    varo::CMenuObject* screen = GetOwnerScreen();
    // The "icon_new" layer has one copy per item layer, matched by instance number and not by list
    // index, since an item layer can show different entries in turn.
    const int32_t copy = static_cast<int32_t>(item.m_instance);
    varo::CMenuLayerObject* icon = screen != nullptr ? screen->FindLayerObject("icon_new"_h, static_cast<uint32_t>(copy)) : nullptr;
    if (icon != nullptr) {
        if (icon->m_open == 0) screen->NotifyEvent("MEV_SYS_OPEN_LAYER"_h, "icon_new"_h, static_cast<uint32_t>(copy), 0);
        // The flag passed is true for a known entry that has not been looked at yet, and false for
        // unknown and seen ones.
        icon->SetHidden(entry->known != 0 && !GetGlobalBitFlag(&entry->seenFlag), 0x1);
    }
    if (index == focused) {
        // Set after the mark above was decided, so a new entry still carries its mark while the
        // cursor first rests on it. The flag takes effect at the next redraw of the item, and the
        // block below clears the mark once the cursor moves on.
        if (entry->known != 0) SetGlobalBitFlag(&entry->seenFlag, 1);
        // Clears the mark of the item the cursor came from. When the same copy is reused for the
        // new entry it is skipped, because its mark has just been set for that entry.
        if (m_lastItemCopy >= 0 && m_lastItemCopy != copy && screen != nullptr) {
            if (varo::CMenuLayerObject* previous = screen->FindLayerObject("icon_new"_h, static_cast<uint32_t>(m_lastItemCopy)))
                previous->SetHidden(false, 0x1);
        }
        FillSpecialMonsterDetail(*entry);
        m_lastHandled = index;
        m_lastItemCopy = copy;
    }
    return true;
}

// Fills the panel for known and unknown entries alike. The panel is shared, so whatever the
// previous entry showed or hid has to be set again here.
void CMenuSpecialMonsterView::FillSpecialMonsterDetail(const SPECIAL_MONSTER_ENTRY& entry) {
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* info = screen != nullptr ? screen->FindLayerObject(kMonsterInfo1, 0) : nullptr;
    if (info == nullptr) return;
    const bool known = entry.known != 0;
    if (entry.name[0] != '\0') varo::SetMenuLayerText(*info, "_text_name"_h, entry.name);
    SetMonsterNumber(*info, "_text_id"_h, entry.number, "%02u");
    for (const uint32_t part : {"_text_level_font"_h, "_text_level_count"_h, "_text_item_count00"_h}) {
        varo::SetMenuLayerTextVisible(*info, part, known);
    }
    info->SetNodeVisible("_250_itm_ic01"_h, known);
    for (uint32_t k = 1; k <= 10; ++k) {
        char node[24];
        std::snprintf(node, sizeof node, "_250_qst_ic0%u", k);
        // Sets every icon, not just the lit ones, so a rank of 3 after a rank of 5 also turns the
        // surplus off.
        info->SetNodeVisible(varo::CalcNameHash(node), k <= entry.rankIcons);
    }
    if (entry.witness[0] != '\0') varo::SetMenuLayerText(*info, "_text_witness"_h, entry.witness);
    if (known) {
        SetMonsterNumber(*info, "_text_level_count"_h, entry.level);
        SetMonsterNumber(*info, "_text_exp"_h, entry.experience);
        SetMonsterNumber(*info, "_text_coin"_h, entry.money);
        varo::SetMenuLayerTextFont(*info, "_text_itemname00"_h, "rare01_01_font"_h);
        varo::SetMenuLayerText(*info, "_text_itemname00"_h, entry.rewardName);
        SetMonsterNumber(*info, "_text_item_count00"_h, entry.rewardCount);
        SetMonsterItemIcon(*info, "_250_itm_ic01"_h, entry.rewardItem);
    } else {
        // If the text is missing, the experience and money fields keep what they showed before.
        if (const char* unknown = MonsterMenuText(GetOwnerMenu(), "database_masyoki_reward_unknown"_h)) {
            varo::SetMenuLayerText(*info, "_text_exp"_h, unknown);
            varo::SetMenuLayerText(*info, "_text_coin"_h, unknown);
        }
        varo::SetMenuLayerText(*info, "_text_itemname00"_h, entry.rewardName);
    }
    // The pictures are spread over five packs and an entry does not say which one holds its own.
    // They are searched in order, and the first pack that contains the picture id ends the search.
    const uint32_t packs[5] = {"db05_img1"_h, "db05_img2"_h, "db05_img3"_h, "db05_img4"_h, "db05_img5"_h};
    for (const uint32_t pack : packs) {
        varo::CResTexture* texture = FindResourceGroupTexture(kMonsterGroup, pack, entry.pictureId);
        if (texture == nullptr) continue;
        const uint32_t at = texture->FindTextureIndex(entry.pictureId);
        // An index at or beyond the count means this pack does not contain the picture, so the
        // next one is tried.
        if (at >= texture->GetTextureCount()) continue;
        info->SetMaterialTexture("db_img_bg00"_h, texture, at, false);
        break;
    }
    info->SetNodeVisible("_270_telop00"_h, entry.completed != 0);
}

// Returns the index of the first unreached reward that directly follows a reached one or starts
// the list, or -1. With counts 5, 10 and 20 and 7 completed, the first is reached and the second
// is returned. The table is expected in ascending order of count.
int32_t FindNextSpecialMonsterReward(const GDSSpecialMonsterConfig& table, int32_t completed) {
    bool previousReached = true;
    for (uint32_t i = 0; i < table.m_rewards.GetCount(); ++i) {
        const SpecialMonsterReward& reward = table.m_rewards.Data()[i];
        // A skipped reward leaves previousReached as it was, so the rewards on either side of it
        // count as neighbours.
        if (reward.condition != nullptr && !EvaluateCondition(reward.condition)) continue;
        const bool reached = completed >= reward.count;
        if (!reached && previousReached && GetItemRecord(reward.hash) != nullptr) return static_cast<int32_t>(i);
        previousReached = reached;
    }
    return -1;
}

// Fills one row per reward and the panel for the next one, and returns the next reward's index or
// -1. It reads m_completedCount, so the list must have been built before.
int32_t CMenuSpecialMonsterView::FillSpecialMonsterRewards() {
    const auto* table = LoadedGameTable<GDSSpecialMonsterConfig>(GameDataSlot::SpecialMonsterConfig);
    varo::CMenuObject* screen = GetOwnerScreen();
    if (table == nullptr || screen == nullptr) return -1;
    varo::CMenuLayerObject* next = screen->FindLayerObject(kMonsterInfo2, 0);
    const int32_t completed = m_completedCount;
    const int32_t nextReward = FindNextSpecialMonsterReward(*table, completed);
    for (uint32_t i = 0; i < table->m_rewards.GetCount(); ++i) {
        const SpecialMonsterReward& reward = table->m_rewards.Data()[i];
        // The copy number is the table index, so a reward whose condition fails keeps its slot and
        // the later rows do not move up.
        varo::CMenuLayerObject* copy = screen->FindLayerObject(kMonsterRewardItem, i);
        // Must stay the same test as in FindNextSpecialMonsterReward, otherwise the next reward
        // could fall on a row that is skipped here.
        const bool holds = reward.condition == nullptr || EvaluateCondition(reward.condition);
        if (!holds) {
            if (copy != nullptr) copy->SetHidden(false, 0x1);
            continue;
        }
        const bool reached = completed >= reward.count;
        const ItemHeader* item = GetItemRecord(reward.hash);
        char name[SPECIAL_MONSTER_ENTRY::kTextCapacity] = {};
        if (item != nullptr) varo::FormatNameByGrammar(name, sizeof name, item->nameText, nullptr);
        const uint32_t font = reached ? "rare01_01_font"_h : "rare01_01_font_gy"_h;
        if (copy != nullptr) {
            copy->SetNodeVisible("_220_check_ic00"_h, reached);
            copy->SetNodeVisible("_220_next_ic00"_h, false);
            SetMonsterNumber(*copy, "_text_count"_h, static_cast<uint32_t>(reward.count));
            if (item != nullptr) {
                varo::SetMenuLayerTextFont(*copy, "_text_name"_h, font);
                varo::SetMenuLayerText(*copy, "_text_name"_h, name);
            }
            copy->SetHidden(true, 0x1);
        }
        if (static_cast<int32_t>(i) == nextReward) {
            if (next != nullptr) {
                // Shows how many are still missing: 10 needed with 7 completed gives 3. The
                // difference is positive, because the next reward is by definition not reached.
                SetMonsterNumber(*next, "_text_item_count00"_h, static_cast<uint32_t>(reward.count - completed));
                varo::SetMenuLayerTextFont(*next, "_text_itemname00"_h, font);
                varo::SetMenuLayerText(*next, "_text_itemname00"_h, name);
                SetMonsterItemIcon(*next, "_250_nextitm_ic01"_h, reward.hash);
            }
        }
    }
    // No next reward, for instance because all are reached: the two text fields then carry a
    // closing message instead of a count and an item name.
    if (nextReward < 0 && next != nullptr) {
        next->SetNodeVisible("_250_nextitm_ic01"_h, false);
        const char* first = MonsterMenuText(GetOwnerMenu(), "database_masyoki_no_next_01"_h);
        const char* second = MonsterMenuText(GetOwnerMenu(), "database_masyoki_no_next_02"_h);
        varo::SetMenuLayerText(*next, "_text_item_count00"_h, first != nullptr ? first : "");
        varo::SetMenuLayerTextFont(*next, "_text_itemname00"_h, "rare01_01_font"_h);
        varo::SetMenuLayerText(*next, "_text_itemname00"_h, second != nullptr ? second : "");
    }
    return nextReward;
}

bool CMenuSpecialMonsterView::OnListEvent(uint32_t eventHash, int32_t value) {
    (void)value;
    if (eventHash == "sort"_h) {
        OpenSpecialMonsterSortWindow();
    } else if (eventHash == "bundle"_h) {
        // Flips the grouping of completed entries, stores it for SetupList to restore, and
        // rearranges the existing entries without building them again.
        m_completedLast = m_completedLast != 0 ? 0 : 1;
        if (CGDDPlayData* play = GetPlayData()) play->m_Permanent.m_SpecialMonsterIsCompleteSort = m_completedLast != 0;
        SortSpecialMonsterList();
        Relayout();
    }
    return true;
}

bool CMenuSpecialMonsterView::OpenSpecialMonsterSortWindow() {
    // With an empty list the window is not even requested. The view passes itself as the user
    // pointer for both callbacks, and m_sort as the current choice.
    CMenuGeneralWindow* window = m_entryCount != 0 ? GetGeneralWindowMenu(true) : nullptr;
    if (window == nullptr) return false;
    if (window->IsWindowOpen()) window->CloseWindow();
    return OpenListChoiceWindow(*window, "systems_subwindow_head_01"_h, kMonsterSortTexts, kSortCount,
                                static_cast<int8_t>(m_sort), &MonsterSortCursor, &MonsterSortClosed, this);
}

// Moving the cursor in the window only informs the layer script; the list keeps its order until a
// choice is decided.
void CMenuSpecialMonsterView::OnSortFocus(int32_t index) {
    const varo::ScriptValue arg = CLuaMenuObject::Integer(index);
    CallMenuScreenFunction(GetOwnerMenu(), "ChangeSpecialMonsterSort", &arg, 1);
}

// The script is told about every closing, including one without a usable choice. After that an
// index out of range, such as -1, or the sort already in use ends the call with nothing stored or
// rearranged.
void CMenuSpecialMonsterView::OnSortDecided(int32_t index) {
    CallMenuScreenFunction(GetOwnerMenu(), "ChangeSpecialMonsterTextUpdate", nullptr, 0);
    if (index < 0 || index >= kSortCount || index == m_sort) return;
    m_sort = static_cast<uint8_t>(index);
    if (CGDDPlayData* play = GetPlayData()) play->m_Permanent.m_SpecialMonsterSortType = static_cast<char>(index);
    SortSpecialMonsterList();
    Relayout();
}

}  // namespace vesk
