// Slot summaries and save texts.
#include "game/save/save_summary.h"

#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/record_lookups.h"
#include "game/data/maps/map_name_text.h"

namespace vesk {
namespace save_summary_detail {

// Turns save data into what a player reads about a slot, in two separate directions. For a slot
// already on disk, the file is walked block by block into temporary parts, and a fixed-size
// summary is condensed from those parts alone. For a save about to be written, caption, subcaption
// and detail are composed from the live game data and the system texts. The summary path keeps
// nothing between calls. The text path writes into one shared set of buffers, so the returned
// texts must be used or copied before the next save's texts are made.
constexpr uint32_t kGameClear = varo::ConstCrc32("flg_game_clear_01");
constexpr uint32_t kValue1 = varo::ConstCrc32("VALUE1");
constexpr uint32_t kHourTag = varo::ConstCrc32("HOUR");
constexpr uint32_t kMinuteTag = varo::ConstCrc32("MINUTE");
constexpr uint32_t kSecondTag = varo::ConstCrc32("SECOND");
constexpr uint32_t kAutosaveText = varo::ConstCrc32("sysmes_save_autosave");
constexpr uint32_t kManualSaveText = varo::ConstCrc32("sysmes_save_manualsave");
constexpr uint32_t kTimeHmsText = varo::ConstCrc32("sysmes_time_hms");
constexpr uint32_t kChapterText = varo::ConstCrc32("sysmes_txt_chapter");
constexpr uint32_t kClearDataText = varo::ConstCrc32("sysmes_txt_clear_data");
constexpr uint32_t kPlayTimeText = varo::ConstCrc32("sysmes_txt_playtime");
constexpr uint32_t kSystemSaveText = varo::ConstCrc32("sysmes_txt_system_save");

// Both Make...SaveTexts functions return a reference to this one object. Its storage lasts for the
// whole process, but a reference from an earlier call shows the contents of the latest one.
SaveSlotTexts g_texts;

// A text cut by FormatString256 may end inside a UTF-8 character: the partial one is dropped.
void EndOnCharBoundary(char (&text)[256], uint32_t result) {
    // A result below 256 is taken as a text that fitted, with nothing to trim.
    if (result < sizeof text) return;
    // Index 255 holds the terminator, so 254 is the last text byte. The loop steps back over
    // continuation bytes (10xxxxxx) to the byte that starts the last character.
    uint32_t start = sizeof text - 2;
    while (start > 0 && (static_cast<uint8_t>(text[start]) & 0xC0u) == 0x80u) --start;
    const uint8_t lead = static_cast<uint8_t>(text[start]);
    // The lead byte tells how many bytes the character needs.
    const uint32_t need = lead < 0x80u ? 1 : lead >= 0xF0u ? 4 : lead >= 0xE0u ? 3 : 2;
    // The character must end before the terminator at 255. A three-byte character starting at 253
    // would need 253 + 3 = 256 and is cut; one starting at 252 ends at 255 and stays.
    if (start + need > sizeof text - 1) text[start] = 0;
}

// Lookups here may return null, which must not reach a "%s".
const char* TextOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// `text` with its tag VALUE1 replaced, into destination[size].
bool ReplaceValue1(char* destination, uint32_t size, const char* text, const char* value) {
    // The table only points at this local array, so both have to live until the replacement
    // returns.
    const varo::NamedTagEntry entries[] = {{kValue1, value}};
    varo::NamedTagTable table{entries, 1};
    return varo::ReplaceDelimitedText(destination, size, text, varo::kNamedTagDesc, &table);
}

// Reads the live game data, not a save file. Without the chapter or cleared text the result is
// empty; without a quest or its title the chapter part still stands, followed by a space.
void MakeSubcaption(char (&out)[256]) {
    out[0] = 0;
    const GameDataTableSet* data = GetGameDataContainer();
    const bool cleared = GetGlobalBitFlag(&kGameClear);
    const char* chapterText = GetSystemTextString(cleared ? save_summary_detail::kClearDataText
                                                          : save_summary_detail::kChapterText);
    if (chapterText == nullptr) return;
    char number[16];
    const uint32_t chapter = data != nullptr ? data->phaseStatus.m_Parmanent.m_currentPhase.chapter_no : 0;
    varo::FormatToBuffer(number, sizeof number, "%u", chapter);
    char chapterPart[64];
    // The cleared text goes through the same replacement; a text without the VALUE1 tag has no
    // place for the number.
    ReplaceValue1(chapterPart, sizeof chapterPart, chapterText, number);

    const char* title = nullptr;
    if (data != nullptr) {
        if (const QuestDataRecord* quest = FindQuestRecord(data->playData.m_Permanent.m_save_story_qid)) {
            title = GetQuestTitleText(quest->nameTextId);
        }
    }
    EndOnCharBoundary(out, varo::FormatString256(out, "%s %s", chapterPart, TextOrEmpty(title)));
}

// Gives two lines: the area name, then the play time label and the time. Without game data the
// area is empty and the time is built from 0 seconds.
void MakeDetail(char (&out)[256]) {
    const GameDataTableSet* data = GetGameDataContainer();
    const CPlayData* play = data != nullptr ? &data->playData : nullptr;
    const char* area = nullptr;
    uint32_t seconds = 0;
    if (play != nullptr) {
        const CPlayData::PERMANENT& p = play->m_Permanent;
        area = GetMapNameText(p.m_map_id, static_cast<uint8_t>(p.m_env_id.value), p.m_save_map_field_type);
        seconds = p.m_play_time;
    }
    char hour[16];
    char minute[16];
    char second[16];
    // Hours are neither padded nor wrapped at 24, while minutes and seconds have two digits: 7384
    // seconds give "2", "03" and "04".
    varo::FormatToBuffer(hour, sizeof hour, "%u", seconds / 3600);
    varo::FormatToBuffer(minute, sizeof minute, "%02u", seconds / 60 % 60);
    varo::FormatToBuffer(second, sizeof second, "%02u", seconds % 60);
    const varo::NamedTagEntry entries[] = {{save_summary_detail::kHourTag, hour},
                                           {save_summary_detail::kMinuteTag, minute},
                                           {save_summary_detail::kSecondTag, second}};
    varo::NamedTagTable table{entries, 3};
    char time[64];
    varo::ReplaceDelimitedText(time, sizeof time,
                               TextOrEmpty(GetSystemTextString(save_summary_detail::kTimeHmsText)),
                               varo::kNamedTagDesc, &table);
    EndOnCharBoundary(out, varo::FormatString256(
                               out, "%s\n%s %s", TextOrEmpty(area),
                               TextOrEmpty(GetSystemTextString(save_summary_detail::kPlayTimeText)), time));
}

}  // namespace save_summary_detail

// The pointer leads into this object and is valid only as long as it. Null tells the block walk to
// step over a block the summary does not use.
CGDDSerialize* SaveSummaryParts::GetSummaryPart(uint32_t typeId) {
    switch (typeId) {
        case CPlayData::kTypeId:
            return &playData;
        case CGDDFlagStatus::kTypeId:
            return &flags;
        case CPhaseStatus::kTypeId:
            return &phase;
        case CGDDCharaStatus::kTypeId:
            return &charas;
        case CGDDPartyStatus::kTypeId:
            return &party;
        default:
            return nullptr;
    }
}

// On an early false for lack of memory the summary is left untouched. Otherwise it is filled even
// when the play data failed to load, so the caller must check the return value before showing it.
bool ReadSaveSlotSummary(const void* data, uint32_t length, uint32_t& used, SaveSlotSummary* summary) {
    used = 0;
    void* memory = varo::AllocateZeroedFromAllocator(sizeof(SaveSummaryParts), kSummaryAreaId, {16, 0});
    if (memory == nullptr) return false;
    SaveSummaryParts* parts = ::new (memory) SaveSummaryParts(kSummaryAreaId);

    const uint8_t* at = static_cast<const uint8_t*>(data);
    // Null data counts as an empty file: no block is walked and the result is false.
    uint32_t remaining = data != nullptr ? length : 0;
    bool playDataLoaded = false;
    for (uint32_t block = 0; block < kSaveFileBlockCount; ++block) {
        if (remaining < kSaveBlockOverhead) break;
        const SaveBlockHeader header = ReadSaveBlockHeader(at);
        // The sum is made in 64 bits, because a damaged length such as 0xFFFFFFFF would wrap in 32
        // bits and pass as a small block. A block running past the end stops the walk, and the
        // parts loaded so far are kept.
        if (uint64_t{header.length} + kSaveBlockOverhead > remaining) break;
        if (CGDDSerialize* part = parts->GetSummaryPart(header.GetTypeId())) {
            uint32_t partUsed = 0;
            const bool loaded = part->Load(at, remaining, partUsed);
            // Only the play data decides the return value; a failed load of another part is
            // tolerated.
            if (part == &parts->playData) playDataLoaded = playDataLoaded || loaded;
        }
        // The step comes from the header, not from partUsed, so the walk stays on block boundaries
        // whatever the part consumed. The check above ensures that it cannot exceed the remaining
        // bytes.
        const uint32_t step = header.length + kSaveBlockOverhead;
        at += step;
        remaining -= step;
        used += step;
    }

    FillSaveSlotSummary(parts, summary);
    // The object was built by placement new, so its destructor must be called by hand, and before
    // the memory goes back: it releases the character lists.
    parts->~SaveSummaryParts();
    varo::FreeToAllocator(memory, kSummaryAreaId);
    return playDataLoaded;
}

// With null parts the summary stays as it was and the result is still true.
bool FillSaveSlotSummary(const SaveSummaryParts* parts, SaveSlotSummary* summary) {
    if (summary == nullptr) return false;
    if (parts == nullptr) return true;
    const CPlayData::PERMANENT& p = parts->playData.m_Permanent;
    summary->saveMode = p.m_saveMode;
    summary->cleared = 0;
    // The flag's index comes from the config, but its value from the parts read from the file, not
    // from the running game. Without a config record the slot counts as not cleared.
    if (const FLAG_INFO_PARAM* record =
            FindFlagConfigRecord(kFlagListGlobalBit, &save_summary_detail::kGameClear)) {
        summary->cleared = parts->flags.m_Permanent.m_globalBitFlag.Test(record->index) ? 1 : 0;
    }
    summary->year = p.m_save_year;
    summary->month = p.m_save_month;
    summary->day = p.m_save_day;
    summary->hour = p.m_save_hour;
    summary->minute = p.m_save_minute;
    summary->second = p.m_save_second;
    summary->playHours = static_cast<uint16_t>(p.m_play_time / 3600);
    summary->playMinutes = static_cast<uint8_t>(p.m_play_time / 60 % 60);
    summary->playSeconds = static_cast<uint8_t>(p.m_play_time % 60);
    // The chapter is what stands above the last four digits of the phase number: 30200 gives 3.
    summary->chapter = static_cast<uint8_t>(parts->phase.GetCurrentPhaseNumber() / 10000);
    summary->fieldType = p.m_save_map_field_type;
    summary->storyQuestId = p.m_save_story_qid;
    // A nonzero m_vis_map_id takes the place of m_map_id, and the environment id is then 0, so
    // that m_env_id is not paired with the other map.
    summary->mapId = p.m_vis_map_id != 0 ? p.m_vis_map_id.value : p.m_map_id.value;
    summary->envId = p.m_vis_map_id != 0 ? 0 : p.m_env_id.value;

    // Cleared first, because the loop writes only the members it accepts; an id of 0 marks an
    // unused place.
    std::memset(summary->memberIds, 0, sizeof summary->memberIds);
    std::memset(summary->memberLevels, 0, sizeof summary->memberLevels);
    // Advances only for an accepted member, so skipped handles leave no gaps: if the second of
    // three is skipped, the third lands at index 1.
    uint32_t next = 0;
    for (const CharaHandle& handle : parts->party.m_Collection.handles) {
        if (!handle) continue;
        const PARTY_CHARA_INFO_P* member = nullptr;
        for (const PARTY_CHARA_INFO_P& m : parts->party.m_InfoPermanent.partyList.m_buffer) {
            if (m.charaHdl == handle) {
                member = &m;
                break;
            }
        }
        // Regular members and type-2 guests are shown; types 1 and 3 are not.
        if (member == nullptr || (member->partyType & ~2u) != 0 || handle.Kind() >= kCharaKindCount) continue;
        // Level and parameter id come from the characters in the file. A member without a status
        // or a parameter record is left out.
        const VS_CHARA_STATUS_P* status = parts->charas.GetCharaStatus(handle);
        if (status == nullptr) continue;
        const CHARA_PARAM_INFO* param = GetCharaParam(status->param_id_crc);
        if (param == nullptr) continue;
        summary->memberIds[next] = param->charaBaseId;
        summary->memberLevels[next] = static_cast<uint16_t>(status->nowLv & 0xFFu);
        ++next;
    }

    summary->releaseAppVersion = p.release_app_version;
    summary->minorAppVersion = p.minor_app_version;
    summary->majorVersion = static_cast<int16_t>(p.major_version);
    summary->minorVersion = static_cast<int16_t>(p.minor_version);
    return true;
}

bool MakeSaveCaption(char* destination, uint32_t size, int32_t slot) {
    if (destination == nullptr || size == 0) return false;
    destination[0] = 0;
    const char* text = GetSystemTextString(slot >= 0 ? save_summary_detail::kManualSaveText
                                                     : save_summary_detail::kAutosaveText);
    if (text == nullptr) return false;
    char number[16] = {};
    // Slots count from 0 and captions from 1: slot 0 gives "01". For an autosave the number stays
    // empty, which also clears the tag.
    if (slot >= 0) varo::FormatToBuffer(number, sizeof number, "%02d", slot + 1);
    save_summary_detail::ReplaceValue1(destination, size, text, number);
    return true;
}

// Every text is rewritten or emptied by its maker, so nothing of an earlier save remains when a
// lookup fails.
const SaveSlotTexts& MakeGameSaveTexts(int32_t slot) {
    SaveSlotTexts& t = save_summary_detail::g_texts;
    MakeSaveCaption(t.caption, sizeof t.caption, slot);
    save_summary_detail::MakeSubcaption(t.subcaption);
    save_summary_detail::MakeDetail(t.detail);
    return t;
}

const SaveSlotTexts& MakeSystemSaveTexts() {
    SaveSlotTexts& t = save_summary_detail::g_texts;
    save_summary_detail::EndOnCharBoundary(
        t.caption, varo::FormatString256(t.caption, "%s",
                                         save_summary_detail::TextOrEmpty(
                                             GetSystemTextString(save_summary_detail::kSystemSaveText))));
    // The buffers are shared with game saves, so the previous save's chapter and area would
    // otherwise appear beside the system save.
    t.subcaption[0] = 0;
    t.detail[0] = 0;
    return t;
}

}  // namespace vesk
