// Readers and queries of the passive skill table (in place). Every list is walked by a cursor of
// its own. The skill cursor moves only at the end of a skill's data framing, and an effect
// parameter entry moves its cursor only when it holds all fifteen values, so a short entry is
// filled again by the next one. Frames and black lists point at runs of their data lists; a run
// that starts outside its data list points nowhere and one that reaches past it is cut at its
// end. Record entries past their list's count are refused; entries without values store nothing.
#include "game/data/battle/battle_passive_skill.h"

#include <algorithm>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/tags/battle_cmd_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Turns the tagged entries of a passive skill config into records, then answers lookups and chance
// rolls on them. The load callback starts an in-place load with this context. The tag readers get
// the context back from the param cursor, resolve the table through it and fill the record their
// list cursor stands on. Frame data and black list data have to be read before the frames and
// black lists that refer to them, because an index is turned into a pointer at once. Skills work
// the same way: the data pairs go to the skill read just before them.
struct PassiveSkillContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "BattlePassiveSkillContext"_h;
    int32_t skillCursor = 0;
    uint32_t dataIndex = 0;
    int32_t effectCursor = 0;
    int32_t frameDataCursor = 0;
    int32_t frameCursor = 0;
    int32_t blackDataCursor = 0;
    int32_t blackCursor = 0;
    int32_t accCursor = 0;
};

// A null context gives a null table, so the readers test only the table and may then use the
// context freely.
GDSBattlePassiveSkill* PassiveTableOf(PassiveSkillContext* c) {
    return c != nullptr ? static_cast<GDSBattlePassiveSkill*>(c->table) : nullptr;
}

// The table handed in must be a GDSBattlePassiveSkill, as the downcast is unchecked;
// GetLoadCallback hands this function out for that class.
bool PassiveSkillCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadInPlaceTable<PassiveSkillContext>(static_cast<GDSBattlePassiveSkill*>(table), areaId, data, size,
                                                 GetBattlePassiveSkillTagTable(), {false, false});
}

// Opens a list of the table and resets the list's own cursor.
template <class T>
int32_t PassiveOpen(varo::CParamCursor& cursor, TRecordList<T> GDSBattlePassiveSkill::*list,
                    int32_t PassiveSkillContext::*listCursor) {
    PassiveSkillContext* c = ImageOf<PassiveSkillContext>(cursor);
    GDSBattlePassiveSkill* table = PassiveTableOf(c);
    if (table == nullptr) return 0;
    // Without the reset, a list opened again during the same load would go on at the position
    // where the previous one stopped.
    c->*listCursor = 0;
    return OpenList(*c, cursor, table->*list, kOpenNoIndexReset);
}

// Serves the lists that are searched by id. Frame data and black list data have end readers of
// their own that leave the list as it was read, since runs refer to those entries by position and
// a new order would change what they cover.
template <class T>
int32_t PassiveClose(varo::CParamCursor& cursor, TRecordList<T> GDSBattlePassiveSkill::*list) {
    GDSBattlePassiveSkill* table = PassiveTableOf(ImageOf<PassiveSkillContext>(cursor));
    return table != nullptr ? CloseUnguarded(table->*list) : 0;
}

// Reads up to `limit` integer values of the entry into `values`; the number read.
template <size_t N>
uint32_t ReadInts(varo::CParamCursor& cursor, int32_t (&values)[N]) {
    // Never reads past the array: an entry with more than N values has the rest ignored. Elements
    // beyond the returned number are not written, so callers zero the array first.
    const uint32_t n = std::min<uint32_t>(cursor.GetRemaining(), N);
    for (uint32_t i = 0; i < n; ++i) values[i] = cursor.GetInt();
    return n;
}

// The run of `count` data records from `index`: null and 0 when the index lies outside the data
// list; a run reaching past the list is cut at its end (and reported).
template <class T>
T* RunOf(const TableImage& image, varo::CParamCursor& cursor, const TRecordList<T>& data, int32_t index,
         uint16_t& count) {
    T* first = data.At(index);
    if (first == nullptr) {
        count = 0;
        return nullptr;
    }
    // At() has accepted the index, so the subtraction cannot wrap. With 10 data records, index 7
    // and count 5, room is 3 and the run is cut to 3.
    const uint32_t room = data.GetCount() - static_cast<uint32_t>(index);
    if (count > room) {
        varo::ReportBadEntry(cursor, "%s: run of %u records from %d cut to the %u in its list", image.name, count,
                             index, room);
        count = static_cast<uint16_t>(room);
    }
    return first;
}

// Without a random channel the draw is 0, the lowest one, so a roll then succeeds for every total
// chance of at least 1.
uint32_t DrawPercent(uint16_t channel) {
    varo::IRand* random = varo::GetRandomChannel(channel);
    return random != nullptr ? random->Rand(100) : 0;
}

}  // namespace

// ---- Skills -------------------------------------------------------------------------------------

int32_t ReadBattlePassiveSkill_BTL_PASSIVE_SKILL_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return PassiveOpen(cursor, &GDSBattlePassiveSkill::m_skills, &PassiveSkillContext::skillCursor);
}

// Fills the record under the skill cursor but leaves the cursor where it is, so that the data list
// readers that follow still reach the same skill. A skill with no data list end after it is
// overwritten by the next one.
int32_t ReadBattlePassiveSkill_BTL_PASSIVE_SKILL_INFO(varo::CParamCursor& cursor) {
    PassiveSkillContext* c = ImageOf<PassiveSkillContext>(cursor);
    GDSBattlePassiveSkill* table = PassiveTableOf(c);
    PassiveSkillRecord* r = table != nullptr ? RecordAt(c->skillCursor, table->m_skills) : nullptr;
    if (r == nullptr || !cursor.HasValue()) return 0;
    int32_t v[17] = {};
    const uint32_t n = ReadInts(cursor, v);
    // The entry may stop after any value: what it does not give stays 0.
    r->id = static_cast<uint32_t>(v[0]);
    r->value2 = static_cast<uint32_t>(v[1]);
    r->value3 = static_cast<uint32_t>(v[2]);
    r->value4 = static_cast<uint32_t>(v[3]);
    // Entry i belongs to v[4 + i], which is value 5 + i of the entry. The three zeros stand for
    // values 10, 11 and 12, which are not flags: they go to value10 and the two masks. A non-zero
    // value 13, for example, is i = 8 and sets kPassiveFlag13.
    constexpr uint32_t kBits[] = {kPassiveFlag5,  kPassiveFlag6, kPassiveFlag7, kPassiveFlag8, kPassiveFlag9, 0,
                                  0,              0,             kPassiveFlag13, kPassiveFlag14, kPassiveFlag15,
                                  kPassiveFlag16};
    uint32_t flags = 0;
    for (uint32_t i = 0; i < 12; ++i) {
        if (kBits[i] != 0 && v[4 + i] != 0) flags |= kBits[i];
    }
    r->flags = flags;
    r->value10 = static_cast<uint32_t>(v[9]);
    r->maskA = 0;
    r->maskB = 0;
    r->value17 = 0;
    // The masks need an entry of at least 16 values. The check matters because a missing value
    // reads as 0 in v, and 0 would otherwise set bit 0. As an example, 35 gives 35 % 32 = 3 and so
    // the mask 8. With exactly 16 values, value17 stays 0.
    if (n >= 16) {
        r->maskA = v[10] >= 0 ? 1u << (v[10] % 32) : 0u;
        r->maskB = v[11] >= 0 ? 1u << (v[11] % 32) : 0u;
        r->value17 = static_cast<uint32_t>(v[16]);
    }
    return 1;
}

int32_t ReadBattlePassiveSkill_BTL_PASSIVE_SKILL_INFO_LIST_END(varo::CParamCursor& cursor) {
    return PassiveClose(cursor, &GDSBattlePassiveSkill::m_skills);
}

// Allocates two parallel arrays for the current skill, sized by the count in the entry. The pair
// index restarts here because all skills share it.
int32_t ReadBattlePassiveSkill_BTL_PASSIVE_SKILL_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    PassiveSkillContext* c = ImageOf<PassiveSkillContext>(cursor);
    GDSBattlePassiveSkill* table = PassiveTableOf(c);
    PassiveSkillRecord* r = table != nullptr ? RecordAt(c->skillCursor, table->m_skills) : nullptr;
    if (r == nullptr) return 0;
    c->dataIndex = 0;
    const int32_t count = cursor.GetInt();
    // Cleared before any check, so a refused or empty list leaves the skill with no data instead
    // of an old pointer or count.
    r->dataCount = 0;
    r->dataA = nullptr;
    r->dataB = nullptr;
    if (count < 1) return 0;
    // Checked for both arrays together, 8 bytes per pair, before either block is taken.
    if (!ListCountFits(count, 2 * sizeof(int32_t))) {
        varo::ReportBadEntry(cursor, "%s: data count %d refused: too large for a block", c->name, count);
        return 0;
    }
    const uint64_t bytes = uint64_t{static_cast<uint32_t>(count)} * sizeof(int32_t);
    r->dataA = static_cast<int32_t*>(TakeTableBlock(*c, bytes));
    r->dataB = static_cast<int32_t*>(TakeTableBlock(*c, bytes));
    // Both arrays or none: if one block is missing the other pointer is dropped too, and dataCount
    // stays 0. The count is set only once both arrays exist.
    if (r->dataA == nullptr || r->dataB == nullptr) {
        r->dataA = nullptr;
        r->dataB = nullptr;
        return 0;
    }
    r->dataCount = static_cast<uint32_t>(count);
    return 1;
}

int32_t ReadBattlePassiveSkill_BTL_PASSIVE_SKILL_INFO_DATA(varo::CParamCursor& cursor) {
    PassiveSkillContext* c = ImageOf<PassiveSkillContext>(cursor);
    GDSBattlePassiveSkill* table = PassiveTableOf(c);
    PassiveSkillRecord* r = table != nullptr ? RecordAt(c->skillCursor, table->m_skills) : nullptr;
    // Pairs beyond the announced count are refused, which keeps the writes inside the two blocks.
    if (r == nullptr || r->dataA == nullptr || c->dataIndex >= r->dataCount || !cursor.HasValue()) return 0;
    r->dataA[c->dataIndex] = cursor.GetInt();
    r->dataB[c->dataIndex] = cursor.GetInt();
    ++c->dataIndex;
    return 1;
}

// Moves on to the next skill whatever the data list held, so a skill whose list was empty or
// refused still keeps its record.
int32_t ReadBattlePassiveSkill_BTL_PASSIVE_SKILL_INFO_DATA_LIST_END(varo::CParamCursor& cursor) {
    PassiveSkillContext* c = ImageOf<PassiveSkillContext>(cursor);
    if (PassiveTableOf(c) == nullptr) return 0;
    ++c->skillCursor;
    return 1;
}

// ---- Effect parameters --------------------------------------------------------------------------

int32_t ReadBattlePassiveSkill_BTL_PASSIVE_EFFECT_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    return PassiveOpen(cursor, &GDSBattlePassiveSkill::m_effectParams, &PassiveSkillContext::effectCursor);
}

// Writes only the fields the entry has values for. What a short entry wrote stays in the record
// until the next entry, which lands on the same record, replaces it.
int32_t ReadBattlePassiveSkill_BTL_PASSIVE_EFFECT_PARAM(varo::CParamCursor& cursor) {
    PassiveSkillContext* c = ImageOf<PassiveSkillContext>(cursor);
    GDSBattlePassiveSkill* table = PassiveTableOf(c);
    PassiveEffectRecord* r = table != nullptr ? RecordAt(c->effectCursor, table->m_effectParams) : nullptr;
    if (r == nullptr || !cursor.HasValue()) return 0;
    int32_t v[15] = {};
    const uint32_t n = ReadInts(cursor, v);
    // Values 2 to 5 form the table that values 7, 12 and 15 pick from; a pick outside it
    // leaves its field alone.
    auto pick = [&](uint32_t position, uint32_t& field) {
        // Positions count from 0, so the choices 0 to 3 map to v[1] to v[4]. If v[6] is 2, picked1
        // becomes v[3], the fourth value of the entry. The test against n keeps a missing selector
        // from counting as choice 0.
        if (position < n && v[position] >= 0 && v[position] < 4) field = static_cast<uint32_t>(v[1 + v[position]]);
    };
    r->id = static_cast<uint32_t>(v[0]);
    if (n > 5) r->value6 = static_cast<uint32_t>(v[5]);
    pick(6, r->picked1);
    // Values 8 to 11 go to four neighbouring fields, each guarded by its own position: an entry of
    // 9 values sets value8 and value9 only.
    uint32_t* const middle[] = {&r->value8, &r->value9, &r->value10, &r->value11};
    for (uint32_t i = 0; i < 4; ++i) {
        if (n > 7 + i) *middle[i] = static_cast<uint32_t>(v[7 + i]);
    }
    pick(11, r->picked2);
    if (n > 12) r->value13 = static_cast<uint32_t>(v[12]);
    if (n > 13) r->value14 = static_cast<uint32_t>(v[13]);
    pick(14, r->picked3);
    if (n == 15) ++c->effectCursor;
    return 1;
}

int32_t ReadBattlePassiveSkill_BTL_PASSIVE_EFFECT_PARAM_LIST_END(varo::CParamCursor& cursor) {
    return PassiveClose(cursor, &GDSBattlePassiveSkill::m_effectParams);
}

// ---- Equipment frames ---------------------------------------------------------------------------

int32_t ReadBattlePassiveSkill_BTL_PASSIVE_EQUIP_FRAME_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return PassiveOpen(cursor, &GDSBattlePassiveSkill::m_frameData, &PassiveSkillContext::frameDataCursor);
}

// An entry with a threshold but no chance reports success without moving the cursor, so the next
// entry takes its place. Both numbers keep only their low 8 bits.
int32_t ReadBattlePassiveSkill_BTL_PASSIVE_EQUIP_FRAME_DATA(varo::CParamCursor& cursor) {
    PassiveSkillContext* c = ImageOf<PassiveSkillContext>(cursor);
    GDSBattlePassiveSkill* table = PassiveTableOf(c);
    EquipFrameEntry* r = table != nullptr ? RecordAt(c->frameDataCursor, table->m_frameData) : nullptr;
    if (r == nullptr || !cursor.HasValue()) return 0;
    r->threshold = static_cast<uint8_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    r->chance = static_cast<uint8_t>(cursor.GetInt());
    ++c->frameDataCursor;
    return 1;
}

// Does not close the list through PassiveClose: the entries must stay in file order, both for the
// runs that index them and for the first-match search in FindApplyingEntry.
int32_t ReadBattlePassiveSkill_BTL_PASSIVE_EQUIP_FRAME_DATA_LIST_END(varo::CParamCursor& cursor) {
    return PassiveTableOf(ImageOf<PassiveSkillContext>(cursor)) != nullptr ? 1 : 0;
}

int32_t ReadBattlePassiveSkill_BTL_PASSIVE_EQUIP_FRAME_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return PassiveOpen(cursor, &GDSBattlePassiveSkill::m_frames, &PassiveSkillContext::frameCursor);
}

// Stores the id only. The frame is completed, and the cursor moved, by the REF_DATA entry that
// follows.
int32_t ReadBattlePassiveSkill_BTL_PASSIVE_EQUIP_FRAME_INFO(varo::CParamCursor& cursor) {
    PassiveSkillContext* c = ImageOf<PassiveSkillContext>(cursor);
    GDSBattlePassiveSkill* table = PassiveTableOf(c);
    EquipFrameRecord* r = table != nullptr ? RecordAt(c->frameCursor, table->m_frames) : nullptr;
    if (r == nullptr || !cursor.HasValue()) return 0;
    r->frameId = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}

int32_t ReadBattlePassiveSkill_BTL_PASSIVE_EQUIP_FRAME_INFO_LIST_END(varo::CParamCursor& cursor) {
    return PassiveClose(cursor, &GDSBattlePassiveSkill::m_frames);
}

// Second half of a frame: turns an index and count into a run of the frame data. With fewer than
// two values the cursor stays, and the next frame entry reuses the record.
int32_t ReadBattlePassiveSkill_BTL_PASSIVE_EQUIP_FRAME_INFO_REF_DATA(varo::CParamCursor& cursor) {
    PassiveSkillContext* c = ImageOf<PassiveSkillContext>(cursor);
    GDSBattlePassiveSkill* table = PassiveTableOf(c);
    EquipFrameRecord* r = table != nullptr ? RecordAt(c->frameCursor, table->m_frames) : nullptr;
    if (r == nullptr || cursor.GetRemaining() < 2) return 0;
    const int32_t index = cursor.GetInt();
    // Kept in a local because RunOf may lower it; the record must get the count after the cut, or
    // searches would run past the data list.
    uint16_t count = static_cast<uint16_t>(cursor.GetInt());
    r->entries = RunOf(*c, cursor, table->m_frameData, index, count);
    r->count = count;
    ++c->frameCursor;
    return 1;
}

// ---- Black lists --------------------------------------------------------------------------------

int32_t ReadBattlePassiveSkill_BTL_PASSIVE_BLACK_LIST_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return PassiveOpen(cursor, &GDSBattlePassiveSkill::m_blackListData, &PassiveSkillContext::blackDataCursor);
}

// Checks for a value before asking for a record, so an empty entry does not use up a position and
// shift the ids that later runs index.
int32_t ReadBattlePassiveSkill_BTL_PASSIVE_BLACK_LIST_DATA(varo::CParamCursor& cursor) {
    PassiveSkillContext* c = ImageOf<PassiveSkillContext>(cursor);
    GDSBattlePassiveSkill* table = PassiveTableOf(c);
    if (table == nullptr || !cursor.HasValue()) return 0;
    uint32_t* r = NextRecord(c->blackDataCursor, table->m_blackListData);
    if (r == nullptr) return 0;
    *r = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

// The ids keep their file order, as black lists address them by index.
int32_t ReadBattlePassiveSkill_BTL_PASSIVE_BLACK_LIST_DATA_LIST_END(varo::CParamCursor& cursor) {
    return PassiveTableOf(ImageOf<PassiveSkillContext>(cursor)) != nullptr ? 1 : 0;
}

int32_t ReadBattlePassiveSkill_BTL_PASSIVE_BLACK_LIST_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return PassiveOpen(cursor, &GDSBattlePassiveSkill::m_blackLists, &PassiveSkillContext::blackCursor);
}

// Like a frame, a black list gets its id here and its run from the REF_DATA entry, which is also
// what moves the cursor.
int32_t ReadBattlePassiveSkill_BTL_PASSIVE_BLACK_LIST_INFO(varo::CParamCursor& cursor) {
    PassiveSkillContext* c = ImageOf<PassiveSkillContext>(cursor);
    GDSBattlePassiveSkill* table = PassiveTableOf(c);
    BlackListRecord* r = table != nullptr ? RecordAt(c->blackCursor, table->m_blackLists) : nullptr;
    if (r == nullptr || !cursor.HasValue()) return 0;
    r->id = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadBattlePassiveSkill_BTL_PASSIVE_BLACK_LIST_INFO_LIST_END(varo::CParamCursor& cursor) {
    return PassiveClose(cursor, &GDSBattlePassiveSkill::m_blackLists);
}

// Resolves the run against the ids read so far. An index outside them leaves ids null, which
// IsNotBlackListed treats differently from a valid run of zero ids.
int32_t ReadBattlePassiveSkill_BTL_PASSIVE_BLACK_LIST_INFO_REF_DATA(varo::CParamCursor& cursor) {
    PassiveSkillContext* c = ImageOf<PassiveSkillContext>(cursor);
    GDSBattlePassiveSkill* table = PassiveTableOf(c);
    BlackListRecord* r = table != nullptr ? RecordAt(c->blackCursor, table->m_blackLists) : nullptr;
    if (r == nullptr || cursor.GetRemaining() < 2) return 0;
    const int32_t index = cursor.GetInt();
    uint16_t count = static_cast<uint16_t>(cursor.GetInt());
    r->ids = RunOf(*c, cursor, table->m_blackListData, index, count);
    r->count = count;
    ++c->blackCursor;
    return 1;
}

// ---- Accumulated skill level lists --------------------------------------------------------------

int32_t ReadBattlePassiveSkill_BTL_PASSIVE_ACC_SKLLV_LIST_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return PassiveOpen(cursor, &GDSBattlePassiveSkill::m_accSkillLevels, &PassiveSkillContext::accCursor);
}

// One entry makes one complete record, so nothing has to be joined by a later tag. These records
// have no key and are fetched by list position, which makes their file order significant.
int32_t ReadBattlePassiveSkill_BTL_PASSIVE_ACC_SKLLV_LIST_INFO(varo::CParamCursor& cursor) {
    PassiveSkillContext* c = ImageOf<PassiveSkillContext>(cursor);
    GDSBattlePassiveSkill* table = PassiveTableOf(c);
    if (table == nullptr || !cursor.HasValue()) return 0;
    AccSkillLevelRecord* r = NextRecord(c->accCursor, table->m_accSkillLevels);
    if (r == nullptr) return 0;
    *r = {};
    // Seven values at most, matching the record's array; those a short entry leaves out stay 0
    // from the reset above.
    int32_t v[7] = {};
    const uint32_t n = ReadInts(cursor, v);
    for (uint32_t i = 0; i < n; ++i) r->values[i] = static_cast<uint32_t>(v[i]);
    return 1;
}

// ---- Queries ------------------------------------------------------------------------------------

void GDSBattlePassiveSkill::ClearLists() {
    // Frames and black lists point into the two data lists, so the lists are emptied together and
    // no run outlives its data.
    m_skills.Clear();
    m_effectParams.Clear();
    m_frameData.Clear();
    m_frames.Clear();
    m_blackListData.Clear();
    m_blackLists.Clear();
    m_accSkillLevels.Clear();
    m_pStringTable = nullptr;
}

// Takes the first entry in file order whose threshold is not above the level, so higher thresholds
// have to come first. With {50, 80}, {20, 40}, {0, 10}, level 60 gets chance 80 and level 30 gets
// 40. Null when the table is not loaded, the frame is unknown or has no run, or every threshold is
// above the level.
const EquipFrameEntry* GDSBattlePassiveSkill::FindApplyingEntry(uint8_t level, uint32_t frameId) const {
    const EquipFrameRecord* frame = IsLoaded() ? FindRecordById(m_frames, frameId) : nullptr;
    if (frame == nullptr || frame->entries == nullptr) return nullptr;
    for (uint32_t i = 0; i < frame->count; ++i) {
        if (frame->entries[i].threshold <= level) return &frame->entries[i];
    }
    return nullptr;
}

// A frame with no applying entry fails without drawing, so it does not advance the random channel.
bool GDSBattlePassiveSkill::RollEquipFrame(uint8_t level, uint32_t frameId, int32_t bonus) const {
    const EquipFrameEntry* entry = FindApplyingEntry(level, frameId);
    if (entry == nullptr) return false;
    const int64_t draw = DrawPercent(kRandomChannel);
    // The draw is 0 to 99 and is compared as 1 to 100. Chance 30 with bonus 5 passes for draws 0
    // to 34, which is 35 in 100. The sum is made in 64 bits so that a large bonus cannot overflow,
    // and a negative bonus simply lowers the chance.
    return int64_t{bonus} + entry->chance >= draw + 1;
}

// Frame 2 is rolled only after frame 1 has passed, so its real chance is the product of both: 50
// and 20 give two frames in 10 of 100 cases. The number of draws taken from the channel depends on
// the results.
uint32_t GDSBattlePassiveSkill::CountEquipFrames(uint8_t level) const {
    uint32_t frames = 0;
    for (uint32_t frameId = 1; frameId <= 2; ++frameId) {
        const EquipFrameEntry* entry = FindApplyingEntry(level, frameId);
        if (entry == nullptr) break;
        // The same comparison as in RollEquipFrame with no bonus, turned round to find the
        // failure: chance 30 fails from draw 30 upwards.
        if (entry->chance < DrawPercent(kRandomChannel) + 1) break;
        ++frames;
    }
    return frames;
}

// True needs an actual list: a null list, or one whose run points nowhere, answers false just as a
// listed id does. A valid run of zero ids answers true. The ids are searched one by one and need
// no order.
bool GDSBattlePassiveSkill::IsNotBlackListed(const BlackListRecord* list, uint32_t id) {
    if (list == nullptr || list->ids == nullptr) return false;
    for (uint32_t i = 0; i < list->count; ++i) {
        if (list->ids[i] == id) return false;
    }
    return true;
}

varo::ResDataLoadFn GDSBattlePassiveSkill::GetLoadCallback() {
    return &PassiveSkillCallback;
}

}  // namespace vesk
