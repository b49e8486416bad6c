// The play records page (see menu_play_data_view.h).
#include "game/menu/main/menu_play_data_view.h"

#include <cstdio>
#include <new>

#include "engine/app/app_init.h"
#include "engine/file/class_path_resources.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/events/event_condition.h"
#include "game/data/loaded_table.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/record_lookups.h"
#include "game/data/battle/special_monster_config.h"
#include "game/data/text_queries.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_controller.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"

namespace vesk {
namespace menu_play_data_view_detail {

using varo::operator""_h;

// The constructor's load, the busy check in SetupData and the destructor's release all use this
// group name, so the three must stay on the same hash.
constexpr uint32_t kPlayRecordGroup = "GameDataPictorialBook"_h;
constexpr uint8_t kPlayRecordAreaId = 13;
constexpr uint32_t kPlayRecordItemLayer = "play_data_memory_listitem"_h;
// Size of the stack buffers for a value text and for an army unit's name. SetupItem passes one
// byte less than this, so the last byte of its zeroed buffer stays a terminator.
constexpr uint32_t kPlayRecordValueCapacity = 256;
// Upper limit on what FormatPlayDistance writes, even into a larger buffer.
constexpr uint32_t kPlayDistanceCapacity = 64;

const GDSPlayDataMemoryConfig* PlayRecordTable() {
    return LoadedGameTable<GDSPlayDataMemoryConfig>(GameDataSlot::PlayDataMemoryConfig);
}

// Flags are looked up by name hash. The query takes a pointer to the hash, hence the local
// variable.
uint32_t PlayRecordByteFlag(const char* name) {
    const uint32_t hash = varo::CalcNameHash(name);
    return GetGlobalByteFlag(&hash);
}

int32_t PlayRecordIntFlag(const char* name) {
    const uint32_t hash = varo::CalcNameHash(name);
    return GetGlobalIntFlag(&hash);
}

// A character status names the book entry's character.
bool PlayRecordStatusIsChara(CharaHandle handle, uint32_t charaId) {
    // The parameter is asked for only after the status is found. A handle without either one
    // matches no character, so stale or empty handles count as not owned.
    const CHARA_PARAM_INFO* param = GetCharaStatus(handle) != nullptr ? GetCharaStatusParam(handle) : nullptr;
    return param != nullptr && param->charaBaseId == charaId;
}

// The share is cut, not rounded: 2 of 3 gives 200 / 3 = 66, so 100 appears only once everything is
// owned. Both counts come from 16-bit fields, so owned * 100 is at most 6,553,500 and cannot
// overflow. A total of 0, as when the book table was not loaded, writes a plain "0" without the
// unit and avoids the division.
void FormatPlayRecordPercent(uint32_t owned, uint32_t total, char* out, uint32_t capacity) {
    if (total == 0) {
        std::snprintf(out, capacity, "0");
        return;
    }
    const int32_t percent = static_cast<int32_t>(owned * 100u / total);
    const char* unit = TextOf(GetSystemTextById("sysmes_unit_percent"_h));
    if (unit != nullptr) {
        std::snprintf(out, capacity, "%d%s", percent, unit);
    } else {
        std::snprintf(out, capacity, "%d", percent);
    }
}

// The plain counter values of the records, by number; -1 for the records with their own form.
int64_t PlayRecordCounter(uint32_t number, const CPlayData& play, const GameDataTableSet& data,
                          const PLAY_RECORD_COUNTS& counts) {
    const auto& p = play.m_Permanent;
    // The numbers left out here are 1, 16 to 18, 62, 76 and 77. FormatPlayRecordValue handles
    // those before it calls this function, so a new record with its own form needs a case there,
    // while a plain count needs one only here.
    switch (number) {
    case 0: return p.m_zozozHelpNum;
    case 2: return PlayRecordByteFlag("flg_game_contract_count");
    case 3: return p.m_GetMoney;
    case 4: return p.m_GetDropTBox;
    case 5: return p.m_GetTBox;
    case 6: return p.m_GetKiraKira;
    case 7: return p.m_GetStone;
    case 8: return CountTeleSpots(0);
    case 9: return CountFlagsInRange();
    case 10: return data.partyStatus.m_FunyaCollection.count;
    case 11: {
        // Residents with a parameter record among the kingdom's worker slots.
        uint32_t people = 0;
        // The cast is there only to reach GetList from const data; the loop reads the entries and
        // changes nothing.
        const CharaList* list = const_cast<CGDDCharaStatus&>(data.charaStatus).GetList(3);
        for (uint32_t i = 0; list != nullptr && list->entries != nullptr && i < list->entryCount; ++i) {
            const VS_CHARA_STATUS_P* status = list->entries[i].status;
            // A slot counts only with a status, a non-zero handle and a parameter record, so empty
            // slots between residents are skipped and do not end the count.
            if (status != nullptr && status->handle.value != 0 && GetCharaStatusParam(status->handle) != nullptr) ++people;
        }
        return people;
    }
    case 12: return p.m_clearSubQstNum;
    case 13: return p.m_clearZaduzoravQstNum;
    case 14: return p.m_getZaduzoravCoinNum;
    case 15: return p.m_jumpNum;
    case 19: return p.m_EncBtlCnt;
    case 20: return p.m_AbsorbFunyaNum;
    case 21: return p.m_killEnemyNum;
    case 22: return counts.completedMonsters;
    case 23: return p.m_GetSoulGreen;
    case 24: return p.m_GetSoulBlue;
    case 25: return p.m_GetSoulGold;
    case 26: return p.m_allDamage;
    case 27: return p.m_maxOneDamage;
    case 28: return p.m_partsBreakNum;
    case 29: return p.m_runSkillNum;
    case 30: return p.m_OrderFunyaCnt;
    case 31: return p.m_callFunyaGodNum;
    case 32: return CountMetSkillLearnConditions();
    case 33: return p.m_teleportNum;
    case 34: return p.m_EatCookCnt;
    case 35: return CountObtainedMusic();
    case 36: return CountMetItemConditions();
    case 37: return p.m_SitKingdomThroneCnt;
    case 38: return p.m_GetKingdomScout;
    case 39: return p.m_RankupKingdomScout;
    case 40: return p.m_cookNum;
    case 41: return p.m_cookTypeNum;
    case 42: return p.m_dispelNum;
    case 43: return p.m_createWeaponTypeNum;
    case 44: return p.m_createWeaponNum;
    case 45: return p.m_updateWeaponNum;
    case 46: return p.m_createArmorTypeNum;
    case 47: return p.m_createAccessoryTypeNum;
    case 48: return p.m_createAccessoryNum;
    case 49: return p.m_updateAccessoryNum;
    case 50: return p.m_lerningMagicNum;
    case 51: return p.m_updateMagicNum;
    case 52: return p.m_createFunyaTypeNum;
    case 53: return p.m_levelupFunyaNum;
    case 54: return p.m_weaponTranceNum;
    case 55: return p.m_DevelopAbilityCnt;
    case 56: return p.m_DevelopBuildingCnt;
    case 57: return p.m_RankupBuildingCnt;
    case 58: return p.m_KingdomPresentCnt;
    case 59: return p.m_KingdomMaterialCnt;
    case 60: return p.m_listenMusicNum;
    case 61: {
        uint32_t units = 0;
        // Every handle of the collection is tested, so units are counted correctly even with empty
        // slots between them.
        for (const CharaHandle handle : data.partyStatus.m_ArmyCollection.handles) units += handle.value != 0 ? 1 : 0;
        return units;
    }
    case 63: return p.m_clearArmyMissionNum;
    case 64: return p.m_killEnemyArmyNum;
    case 65: return p.m_breakBuildingNum;
    case 66: return p.m_useArmyTacticsNum;
    case 67: return p.m_useBigOrderNum;
    case 68: return CountFoundDungeonEntrances();
    case 69: return p.m_clearInfiniteLabyrinthNum;
    case 70: return p.m_clearUnknownInfiniteLabyrinthNum;
    case 71: return p.m_dangerLevelFiveNum;
    case 72: return PlayRecordIntFlag("gurdian_btl_cnt_00");
    case 73: return PlayRecordIntFlag("gurdian_btl_cnt_01");
    case 74: return PlayRecordIntFlag("gurdian_btl_cnt_02");
    case 75: return PlayRecordIntFlag("gurdian_btl_cnt_03");
    case 78: return p.m_getFunyaCandy;
    case 79: return PlayRecordByteFlag("flg_game_ed_count");
    case 80: return p.m_GetSoulNice;
    case 81: return p.m_GetMomodama;
    default: return -1;
    }
}

}  // namespace menu_play_data_view_detail

using namespace menu_play_data_view_detail;

// Whole minutes only, with the seconds dropped: 3725 s gives 3725 / 3600 = 1 hour and 62 % 60 = 2
// minutes, written "1 : 02".
void FormatPlayTime(uint32_t seconds, char* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return;
    std::snprintf(out, capacity, "%d : %02d", static_cast<int32_t>(seconds / 3600), static_cast<int32_t>(seconds / 60 % 60));
}

void FormatPlayDistance(float distance, int32_t language, char* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return;
    // Cleared before the text lookup, so a missing system text leaves an empty string and not the
    // caller's old content.
    out[0] = '\0';
    const char* text = TextOf(GetSystemTextById("sysmes_count_menu_length"_h));
    if (text == nullptr) return;
    char value[32];
    // A distance of 5000 becomes 5000 * 0.0006213728 = 3.1069, shown as "3.11", in language 1, and
    // "5000" in the others.
    if (language == 1) {
        std::snprintf(value, sizeof value, "%.2f", static_cast<double>(distance * 0.0006213728f));
    } else {
        std::snprintf(value, sizeof value, "%.0f", static_cast<double>(distance));
    }
    // The tag points at the local value buffer and the table points at the tag, so both must stay
    // alive until ReplaceDelimitedText has returned.
    const varo::NamedTagEntry tag{"VALUE1"_h, value};
    varo::NamedTagTable tags{&tag, 1};
    const uint32_t room = capacity < kPlayDistanceCapacity ? capacity : kPlayDistanceCapacity;
    varo::ReplaceDelimitedText(out, room, text, varo::kNamedTagDesc, &tags);
}

void CountPictorialEntriesOwned(PLAY_RECORD_COUNTS& counts) {
    // Zeroed before the checks, so an early return leaves totals of 0, which the percentage
    // records show as "0". completedMonsters is not touched here; SetupData fills it separately.
    counts.humanOwned = counts.humanTotal = counts.funyaOwned = counts.funyaTotal = 0;
    const auto* book = LoadedGameTable<GDSPictorialBookConfig>(GameDataSlot::PictorialBookConfig);
    const GameDataTableSet* data = GetGameDataContainer();
    if (book == nullptr || data == nullptr) return;
    const auto& funya = book->m_books[GDSPictorialBookConfig::kFunyaBook];
    const auto& human = book->m_books[GDSPictorialBookConfig::kHumanBook];
    counts.funyaTotal = static_cast<uint16_t>(funya.GetCount());
    counts.humanTotal = static_cast<uint16_t>(human.GetCount());
    const auto& held = data->partyStatus.m_FunyaCollection;
    // At most funyaTotal slots are looked at and each adds at most one, so the owned count cannot
    // pass the total and the share stays at 100 or below. The walk also ends once as many matches
    // are found as the collection holds.
    for (uint32_t i = 0; i < counts.funyaTotal && i < held.kCapacity && counts.funyaOwned < held.count; ++i) {
        for (uint32_t e = 0; e < funya.GetCount(); ++e) {
            if (PlayRecordStatusIsChara(held.handles[i], funya.Data()[e].hashes[0])) {
                ++counts.funyaOwned;
                // Leaves the book search at the first match, so one held handle is not counted
                // twice if the book lists its character more than once.
                break;
            }
        }
    }
    // Here the walk goes over the book and not over the characters, so an entry counts once even
    // when several characters share its id.
    for (uint32_t e = 0; e < human.GetCount(); ++e) {
        bool recruited = false;
        // Kind 3 is the list that record 11 counts; kind 0 is searched only when kind 3 has no
        // match.
        for (const uint32_t kind : {3u, 0u}) {
            const CharaList* list = const_cast<CGDDCharaStatus&>(data->charaStatus).GetList(kind);
            for (uint32_t i = 0; !recruited && list != nullptr && list->entries != nullptr && i < list->entryCount; ++i) {
                const VS_CHARA_STATUS_P* status = list->entries[i].status;
                recruited = status != nullptr && status->handle.value != 0 &&
                            PlayRecordStatusIsChara(status->handle, human.Data()[e].hashes[0]);
            }
            if (recruited) break;
        }
        if (recruited) ++counts.humanOwned;
    }
}

uint16_t CountCompletedSpecialMonsters() {
    const auto* table = LoadedGameTable<GDSSpecialMonsterConfig>(GameDataSlot::SpecialMonsterConfig);
    // Without the table the count is 0, so record 22 shows "0" and not an empty value.
    return table != nullptr ? static_cast<uint16_t>(table->CountSetSpecialMonsterFlags()) : 0;
}

// Records with a form of their own are written in the switch; the rest get a number from
// PlayRecordCounter. The output is emptied first, so a missing container, a number of 82 or more,
// or a record without a value leaves an empty string.
void FormatPlayRecordValue(uint32_t number, const PLAY_RECORD_COUNTS& counts, const char* unknownText, char* out,
                           uint32_t capacity) {
    if (out == nullptr || capacity == 0) return;
    out[0] = '\0';
    CGDDPlayData* play = GetPlayData();
    const GameDataTableSet* data = GetGameDataContainer();
    if (play == nullptr || data == nullptr || number >= kPlayRecordCount) return;
    const auto& p = play->m_Permanent;
    switch (number) {
    case 1:
        // The play time is brought up to date by this call, so formatting record 1 also changes
        // the play data. That is why the play data is held through a non-const pointer here.
        FormatPlayTime(play->UpdatePlayTime(), out, capacity);
        return;
    case 16:
        FormatPlayDistance(p.m_WalkLen, varo::GetGameLanguage(), out, capacity);
        return;
    case 17:
        FormatPlayDistance(p.m_SeaLen, varo::GetGameLanguage(), out, capacity);
        return;
    case 18:
        FormatPlayDistance(p.m_SkyLen, varo::GetGameLanguage(), out, capacity);
        return;
    case 62: {
        // The leading army unit's name; the unknown text without a unit or its base record.
        const PARTY_ARMY_INFO_P* unit = GetTopArmyUnit();
        const CHARA_BASE_INFO* base = unit != nullptr ? GetCharaBaseOfStatus(unit->charaHdl) : nullptr;
        if (base == nullptr) {
            std::snprintf(out, capacity, "%s", unknownText != nullptr ? unknownText : "");
            return;
        }
        // Starts empty, so a unit that has a base record but no name record gives an empty text
        // and not the unknown text.
        char name[kPlayRecordValueCapacity] = "";
        if (const varo::NounInfoRecord* word = GetArmyUnitName(*base)) {
            varo::FormatNameByGrammar(name, sizeof name, word, nullptr);
        }
        // Ends the string whatever the grammar formatter wrote, because the next line reads it up
        // to its terminator.
        name[sizeof name - 1] = '\0';
        std::snprintf(out, capacity, "%s", name);
        return;
    }
    case 76:
        FormatPlayRecordPercent(counts.funyaOwned, counts.funyaTotal, out, capacity);
        return;
    case 77:
        FormatPlayRecordPercent(counts.humanOwned, counts.humanTotal, out, capacity);
        return;
    default:
        break;
    }
    const int64_t value = PlayRecordCounter(number, *play, *data, counts);
    // A counter of 0 is printed as "0"; only the -1 of a number without a counter leaves the text
    // empty.
    if (value >= 0) std::snprintf(out, capacity, "%d", static_cast<int32_t>(value));
}

CMenuPlayDataMemoryListView::CMenuPlayDataMemoryListView() {
    // Remembers whether the load took a reference, so that the destructor gives back exactly what
    // was taken. Releasing after a failed load would drop a reference this view never held.
    m_holdsResources = varo::LoadClassPathResources(kPlayRecordAreaId, kPlayRecordGroup, nullptr) ? 1 : 0;
}

CMenuPlayDataMemoryListView::~CMenuPlayDataMemoryListView() {
    if (m_holdsResources != 0) varo::ReleaseClassPathResources(kPlayRecordGroup);
}

// Detaching keeps the reference to the data group; it is given back in the destructor.
void CMenuPlayDataMemoryListView::Detach() {
    CMenuListView::Detach();
}

// Made once and then kept. If the allocation fails, m_names stays null and the next call tries
// again.
bool CMenuPlayDataMemoryListView::BuildNameTable() {
    if (m_names != nullptr) return true;
    m_names.reset(new (std::nothrow) uint32_t[kPlayRecordCount]);
    if (m_names == nullptr) return false;
    for (uint32_t n = 0; n < kPlayRecordCount; ++n) {
        // "play_data_" has 10 characters, and three digits and the terminator make 14, so 16 bytes
        // are enough for numbers up to 81.
        char name[16];
        std::snprintf(name, sizeof name, "%s%03d", "play_data_", static_cast<int32_t>(n));
        m_names[n] = varo::CalcNameHash(name);
    }
    return true;
}

// The number comes from the record's name and not from its row, so the table can list the records
// in another order without changing which value each one shows. The search is linear over the 82
// hashes.
int32_t CMenuPlayDataMemoryListView::FindRecordNumber(uint32_t nameHash) {
    if (!BuildNameTable()) return -1;
    for (uint32_t n = 0; n < kPlayRecordCount; ++n) {
        if (m_names[n] == nameHash) return static_cast<int32_t>(n);
    }
    return -1;
}

bool CMenuPlayDataMemoryListView::SetupList(varo::CMenuLayerObject& list) {
    // The list starts with no items, as the record table may still be loading; SetupData sets the
    // real count later.
    m_itemCount = 0;
    list.SetNodeVisible("_240_cnt_bg00"_h, false);
    ResetList();
    m_lastHandled = static_cast<int32_t>(m_itemCount);
    return true;
}

bool CMenuPlayDataMemoryListView::SetupData() {
    // The busy check comes before the table lookup, so the table is not read while its group is
    // still loading. Each false return lets the set-up be tried again.
    if (varo::IsClassPathResourceBusy(kPlayRecordGroup)) return false;
    const GDSPlayDataMemoryConfig* table = PlayRecordTable();
    if (table == nullptr) return false;
    m_itemCount = table->m_memories.GetCount();
    // The result can be ignored, because FindRecordNumber calls this again and reports -1 for as
    // long as the names cannot be made.
    BuildNameTable();
    ResetList();
    // One past the last row, so it equals no valid index: with 40 records it is 40 while the rows
    // are 0 to 39. The focused row therefore gets one pass through SetupItem even without a
    // redraw.
    m_lastHandled = static_cast<int32_t>(m_itemCount);
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* item = screen != nullptr ? screen->FindLayerObject(kPlayRecordItemLayer, 0) : nullptr;
    if (item == nullptr || GetNamingSetting(*item) == nullptr) return false;
    // The counts are taken once per set-up and kept, so drawing an item does not scan the book and
    // the character lists again. What is gained afterwards shows only after the next set-up.
    CountPictorialEntriesOwned(m_counts);
    m_counts.completedMonsters = CountCompletedSpecialMonsters();
    SetupNewIconLayer(*this, "mc_list00_bg02_mat_01"_h);
    // Reset again now that the counts are filled, so items set up from here on read the finished
    // totals.
    ResetList();
    return true;
}

// Fills one item with the title and value of its record, or with placeholders while the record's
// condition is not met. It also keeps m_playTimeItem up to date for RefreshPlayTimeText and marks
// a focused new record as seen.
bool CMenuPlayDataMemoryListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool redraw) {
    const int32_t focused = GetCursorIndex();
    // Without a redraw only the focused row goes on, and only once. If the cursor moves from row 2
    // to row 3, the call for row 2 returns here, the call for row 3 runs and sets m_lastHandled to
    // 3, and further calls return.
    if (!redraw && (focused == m_lastHandled || focused != index)) return true;
    // The number of the item copy, which is not the row: a copy can show different rows over time.
    // The new icon and m_playTimeItem go by copy.
    const int32_t copy = static_cast<int32_t>(item.m_instance);
    // Hidden first, so a copy that last showed a new record does not keep its icon when it becomes
    // blank or unknown below.
    UpdateNewIcon(copy, false, 0);
    const varo::CMenuNamingSetting* naming = GetNamingSetting(item);
    const uint32_t namePart = naming != nullptr ? naming->GetName("text_name"_h, 0) : 0;
    const uint32_t valuePart = naming != nullptr ? naming->GetName("text_count"_h, 0) : 0;
    const GDSPlayDataMemoryConfig* table = PlayRecordTable();
    // The sign is tested before the casts, since a negative index would turn into a huge unsigned
    // one. Rows outside the table get empty texts in place of what the copy showed before.
    if (index < 0 || static_cast<uint32_t>(index) >= m_itemCount || table == nullptr ||
        static_cast<uint32_t>(index) >= table->m_memories.GetCount()) {
        varo::SetMenuLayerText(item, namePart, "");
        varo::SetMenuLayerText(item, valuePart, "");
        return true;
    }
    const PlayDataMemoryEntry& record = table->m_memories.Data()[index];
    const int32_t number = FindRecordNumber(record.id);
    // This copy now shows another record. Without the reset, the next RefreshPlayTimeText would
    // write the play time over that record's value.
    if (copy == m_playTimeItem && number != 1) m_playTimeItem = -1;
    const CLuaMenuObject* screen = FindMenuScreen(GetOwnerMenu());
    // Gives an empty string for id 0, a missing screen or a missing text, so the callers below
    // need no null checks.
    auto menuText = [screen](uint32_t id) {
        const char* text = screen != nullptr && id != 0 ? screen->FindMenuText(id, 0) : nullptr;
        return text != nullptr ? text : "";
    };
    // A record without a condition is known from the start.
    const bool known = record.condition == nullptr || EvaluateCondition(record.condition);
    bool showNew = false;
    if (known) {
        varo::SetMenuLayerText(item, namePart, menuText(record.value2));
        char value[kPlayRecordValueCapacity] = {};
        // A record whose name is none of the 82 still shows its title, with an empty value.
        if (number >= 0) {
            FormatPlayRecordValue(static_cast<uint32_t>(number), m_counts, menuText("database_count_guide_num_unknown"_h),
                                  value, sizeof value - 1);
        }
        // The value part uses the number font here and the name font for the unknown placeholder
        // below. Both branches set it, because a copy may have shown the other kind before.
        if (const uint32_t font = naming != nullptr ? naming->GetName("font_style_num"_h, 0) : 0; font != 0) {
            varo::SetMenuLayerTextFont(item, valuePart, font);
        }
        varo::SetMenuLayerText(item, valuePart, value);
        // Set only for a revealed record, so the refresh does not write the time over the unknown
        // placeholder.
        if (number == 1) m_playTimeItem = copy;
        // A set flag means the record was already seen, hence the negation.
        showNew = !GetGlobalNewFlag(&record.id);
        UpdateNewIcon(copy, showNew, 0);
    } else {
        varo::SetMenuLayerText(item, namePart, menuText("database_count_guide_title_unknown"_h));
        if (const uint32_t font = naming != nullptr ? naming->GetName("font_style_name"_h, 0) : 0; font != 0) {
            varo::SetMenuLayerTextFont(item, valuePart, font);
        }
        varo::SetMenuLayerText(item, valuePart, menuText("database_count_guide_num_unknown"_h));
    }
    if (index == focused) {
        m_lastHandled = index;
        // The flag is set after the icon was drawn, so the icon is still visible in this pass and
        // goes away when the item is next set up. Only the focused row is marked as seen; other
        // new rows keep their icon.
        if (showNew) SetGlobalNewFlag(&record.id);
    }
    return true;
}

// Rewrites just the value part of one copy, without the new flag and cursor handling of SetupItem.
void CMenuPlayDataMemoryListView::RefreshPlayTimeText() {
    if (m_playTimeItem < 0 || PlayRecordTable() == nullptr) return;
    CGDDPlayData* play = GetPlayData();
    if (play == nullptr) return;
    // The largest 32-bit time has 1193046 hours, so the longest text, "1193046 : 28", needs 13
    // bytes with its terminator.
    char text[24];
    FormatPlayTime(play->UpdatePlayTime(), text, sizeof text);
    varo::CMenuLayerObject* item = GetItemLayerObject(m_playTimeItem);
    const varo::CMenuNamingSetting* naming = item != nullptr ? GetNamingSetting(*item) : nullptr;
    if (naming == nullptr) return;
    const uint32_t part = naming->GetName("text_count"_h, 0);
    if (part == 0) return;
    varo::SetMenuLayerText(*item, part, text);
    if (const uint32_t font = naming->GetName("font_style_num"_h, 0); font != 0) varo::SetMenuLayerTextFont(*item, part, font);
}

}  // namespace vesk
