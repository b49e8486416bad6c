// The skill learning file read into GDSCharaSkillLearn. Index entries and configuration entries
// keep a counter each (an opening resets its own), so the two kinds may interleave in the file;
// the index lists and the field magics are sorted once at their ends, and the install builds the
// learn index over the dodiv runs.
#include "game/data/chara/chara_skill_learn.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/chara_tags.h"

namespace vesk {

namespace chara_skill_learn_readers {
using varo::operator""_h;

// Turns the entries of a skill learning file into five record lists, installs them in a table and
// answers lookups on it. Each tag reader fetches the image being filled from the cursor, then
// opens or closes a list, takes its next record or goes back to the last one, reading values in
// file order. Runs name configuration records by position, so those lists keep file order, while
// the lists looked up by key are sorted when they close. MoveInto hands the finished lists to the
// table, which derives its learn index from them. The lookups here answer null until the table is
// loaded.
struct SkillLearnImage : TableImage {
    static constexpr uint32_t kImageKind = "SkillLearnImage"_h;
    SkillLearnLists lists;
    int32_t indexCurrent = 0;  // "SKL_LRN_INFO", "GKI_LRN_INFO" and their links
    int32_t cfgCurrent = 0;  // "SKL_LRN_CFG", "FIELD_MGC_CFG", "GKI_LRN_CFG"

    template <class F>
    void ForEachList(F f) {
        lists.ForEachList(f);
    }
    // A learn index that cannot be allocated leaves the table answering without it.
    void MoveInto(GDSCharaSkillLearn& table) { table.AdoptLoadedLists(lists, strings); }
};

// A null image makes the readers return 0, so an entry met without a skill learning image behind
// the cursor stores nothing.
SkillLearnImage* SlImage(varo::CParamCursor& cursor) {
    return ImageOf<SkillLearnImage>(cursor);
}

// The caller names the list and the counter that belongs to its kind. Three lists share cfgCurrent
// and two share indexCurrent, so lists of the same kind must be read one after the other: opening
// the second restarts the counter the first was using.
template <class T>
int32_t SlOpen(varo::CParamCursor& cursor, TRecordList<T> SkillLearnLists::* list, int32_t SkillLearnImage::* counter) {
    SkillLearnImage* image = SlImage(cursor);
    if (image == nullptr) return 0;
    // Restarted here because OpenList is told to leave the index alone. With three "GKI_LRN_INFO"
    // entries read, opening a configuration list zeroes cfgCurrent and the next link still lands
    // on the third info record.
    image->*counter = 0;
    return OpenList(*image, cursor, image->lists.*list, kOpenUntestedCount | kOpenNoIndexReset);
}

// Used for the lists that are searched by key: both index lists and the field magics. Sorting
// moves records, so no position in these lists may be kept from before the close.
template <class T>
int32_t SlClose(varo::CParamCursor& cursor, TRecordList<T> SkillLearnLists::* list) {
    SkillLearnImage* image = SlImage(cursor);
    return image != nullptr ? CloseUnguarded(image->lists.*list) : 0;
}

// Ends the two configuration lists that runs point into. They are accepted without a sort, because
// first and count of a run, and the position stored in a dodiv record, are places in file order.
int32_t SlTake(varo::CParamCursor& cursor) {
    return SlImage(cursor) != nullptr ? 1 : 0;
}

// The cast is unchecked: this callback fits a GDSCharaSkillLearn table and no other type.
bool LoadSkillLearnCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCharaSkillLearn(static_cast<GDSCharaSkillLearn*>(table), areaId, data, size);
}

}  // namespace chara_skill_learn_readers

using namespace chara_skill_learn_readers;

int32_t ReadCharaSkillLearn_SKL_LRN_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return SlOpen(cursor, &SkillLearnLists::skillCfgs, &SkillLearnImage::cfgCurrent);
}
// Values 1 and 2 are read unconditionally; the later ones depend on how far the entry goes. An
// entry of two values keeps the cleared fields and value7 true.
int32_t ReadCharaSkillLearn_SKL_LRN_CFG(varo::CParamCursor& cursor) {
    SkillLearnImage* image = SlImage(cursor);
    SkillLearnCfgRecord* record = image != nullptr ? NextRecord(image->cfgCurrent, image->lists.skillCfgs) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->value7 = true;
    record->skillId = cursor.GetInt();
    // The condition is value 2 and is taken from the same cursor, so it has to be read between the
    // skill id and the flag id.
    record->condition = ReadCondition(*image, cursor);
    if (cursor.GetCount() > 2) record->flagId = cursor.GetInt();
    if (cursor.GetCount() > 3) record->value4 = static_cast<uint8_t>(cursor.GetInt());
    // Values 5 and 6 come as a pair under one test: an entry that has the fifth is expected to
    // have the sixth.
    if (cursor.HasValue()) {
        record->value5 = cursor.GetInt();
        record->value6 = cursor.GetInt() > 0;
    }
    if (cursor.HasValue()) record->value7 = cursor.GetInt() > 0;
    return 1;
}
int32_t ReadCharaSkillLearn_SKL_LRN_CFG_LIST_END(varo::CParamCursor& cursor) {
    return SlTake(cursor);
}

int32_t ReadCharaSkillLearn_SKL_LRN_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return SlOpen(cursor, &SkillLearnLists::skills, &SkillLearnImage::indexCurrent);
}
int32_t ReadCharaSkillLearn_SKL_LRN_INFO(varo::CParamCursor& cursor) {
    SkillLearnImage* image = SlImage(cursor);
    SkillLearnInfoRecord* record = image != nullptr ? NextRecord(image->indexCurrent, image->lists.skills) : nullptr;
    if (record == nullptr) return 0;
    record->charaId = cursor.GetInt();
    return 1;
}
// Completes the info record read last, without advancing the counter. It must follow its
// "SKL_LRN_INFO" entry before another one is read, or the run goes to the wrong character.
int32_t ReadCharaSkillLearn_SKL_LRN_INFO_REF_CFG(varo::CParamCursor& cursor) {
    SkillLearnImage* image = SlImage(cursor);
    SkillLearnInfoRecord* record = image != nullptr ? LastRecord(image->indexCurrent, image->lists.skills) : nullptr;
    if (record == nullptr) return 0;
    // The run is a start position and a length in the configuration list, both held in 16 bits.
    // First 4 and count 2 mean positions 4 and 5.
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCharaSkillLearn_SKL_LRN_INFO_LIST_END(varo::CParamCursor& cursor) {
    return SlClose(cursor, &SkillLearnLists::skills);
}

int32_t ReadCharaSkillLearn_FIELD_MGC_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return SlOpen(cursor, &SkillLearnLists::fieldMagic, &SkillLearnImage::cfgCurrent);
}
int32_t ReadCharaSkillLearn_FIELD_MGC_CFG(varo::CParamCursor& cursor) {
    SkillLearnImage* image = SlImage(cursor);
    FieldMagicRecord* record = image != nullptr ? NextRecord(image->cfgCurrent, image->lists.fieldMagic) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetInt();
    record->value2 = cursor.GetInt();
    // Value 3 of the entry; reading it out of turn would shift the values after it.
    record->condition = ReadCondition(*image, cursor);
    record->value4 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCharaSkillLearn_FIELD_MGC_CFG_LIST_END(varo::CParamCursor& cursor) {
    return SlClose(cursor, &SkillLearnLists::fieldMagic);
}

int32_t ReadCharaSkillLearn_GKI_LRN_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return SlOpen(cursor, &SkillLearnLists::dodivCfgs, &SkillLearnImage::cfgCurrent);
}
// Reads nine values in fixed order with no optional tail: id, flag, value 3, three integers and
// three floats.
int32_t ReadCharaSkillLearn_GKI_LRN_CFG(varo::CParamCursor& cursor) {
    SkillLearnImage* image = SlImage(cursor);
    if (image == nullptr) return 0;
    // Saved before NextRecord moves the counter on, so the first record gets position 0 and not 1.
    const int32_t position = image->cfgCurrent;
    DodivLearnCfgRecord* record = NextRecord(image->cfgCurrent, image->lists.dodivCfgs);
    if (record == nullptr) return 0;
    record->id = cursor.GetInt();
    record->flagId = cursor.GetInt();
    record->value3 = static_cast<uint16_t>(cursor.GetInt());
    for (int32_t& value : record->values4) value = cursor.GetInt();
    for (float& value : record->floats) value = cursor.GetFloat();
    // Lets FindDodivLearnInfoOf go from a record back to its run, and gives the learn index its
    // target. It stays right because this list is not sorted at its end.
    record->position = static_cast<uint16_t>(position);
    return 1;
}
int32_t ReadCharaSkillLearn_GKI_LRN_CFG_LIST_END(varo::CParamCursor& cursor) {
    return SlTake(cursor);
}

int32_t ReadCharaSkillLearn_GKI_LRN_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return SlOpen(cursor, &SkillLearnLists::dodivInfos, &SkillLearnImage::indexCurrent);
}
int32_t ReadCharaSkillLearn_GKI_LRN_INFO(varo::CParamCursor& cursor) {
    SkillLearnImage* image = SlImage(cursor);
    DodivLearnInfoRecord* record = image != nullptr ? NextRecord(image->indexCurrent, image->lists.dodivInfos) : nullptr;
    if (record == nullptr) return 0;
    record->charaId = cursor.GetInt();
    // Matched as it stands against GetMasteryStyleHash, so the file must carry the same hash of
    // the tree name.
    record->treeHash = static_cast<uint32_t>(cursor.GetInt());
    record->value3 = cursor.GetInt();
    return 1;
}
// Works on the info record read last, as the skill link does, and must come before the list's end,
// where sorting changes which record is last.
int32_t ReadCharaSkillLearn_GKI_LRN_INFO_REF_CFG(varo::CParamCursor& cursor) {
    SkillLearnImage* image = SlImage(cursor);
    DodivLearnInfoRecord* record = image != nullptr ? LastRecord(image->indexCurrent, image->lists.dodivInfos) : nullptr;
    if (record == nullptr) return 0;
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCharaSkillLearn_GKI_LRN_INFO_LIST_END(varo::CParamCursor& cursor) {
    return SlClose(cursor, &SkillLearnLists::dodivInfos);
}

bool LoadCharaSkillLearn(GDSCharaSkillLearn* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<SkillLearnImage>(table, areaId, data, size, GetCharaSkillLearnTagTable(), true,
                                            &ReleaseStagedTable<GDSCharaSkillLearn>);
}

varo::ResDataLoadFn GDSCharaSkillLearn::GetLoadCallback() {
    return &LoadSkillLearnCallback;
}

// ---- Queries ------------------------------------------------------------------------------------

uint32_t GetMasteryStyleHash(uint32_t styleIndex) {
    // The order is the tree number: 0 classic, 1 maid, 2 pedigree. Reordering the names would send
    // each tree number to another tree's runs.
    static constexpr uint32_t kHashes[kMasteryStyleCount] = {
        varo::ConstCrc32("dodiv_00_classic"), varo::ConstCrc32("dodiv_01_maid"),
        varo::ConstCrc32("dodiv_02_pedigree")};
    return styleIndex < kMasteryStyleCount ? kHashes[styleIndex] : 0;
}

void GDSCharaSkillLearn::ClearLists() {
    // The index block is given back with the area id it was allocated from. Nothing is freed when
    // there is no block, when the area is marked as not owned or when the id part is 0.
    if (m_learnIndex.Data() != nullptr && (m_indexAreaId & varo::kAreaNotOwned) == 0 &&
        (m_indexAreaId & varo::kAreaIdMask) != 0) {
        varo::FreeToAllocator(m_learnIndex.Data(), m_indexAreaId);
    }
    // Comes after the free, which still needs the block's address. With the index and area id
    // reset, the destructor can call this again after Release without freeing twice.
    m_learnIndex.Clear();
    m_indexAreaId = 0;
    m_lists.ForEachList([](auto& list) { list.Clear(); });
    m_pStringTable = nullptr;
}

// The lists have to be in place first, since the index is built from m_lists. A false result comes
// after the move, so the lists stay installed.
bool GDSCharaSkillLearn::AdoptLoadedLists(SkillLearnLists& lists, const char* strings) {
    MoveRecordList(m_lists.skills, lists.skills);
    MoveRecordList(m_lists.skillCfgs, lists.skillCfgs);
    MoveRecordList(m_lists.fieldMagic, lists.fieldMagic);
    MoveRecordList(m_lists.dodivInfos, lists.dodivInfos);
    MoveRecordList(m_lists.dodivCfgs, lists.dodivCfgs);
    m_pStringTable = strings;
    return BuildLearnIndex();
}

// One entry per dodiv record, filled run by run (positions outside the list skipped); entries
// no run fills stay zero and sort first, where no character id (never 0) finds them.
bool GDSCharaSkillLearn::BuildLearnIndex() {
    // The number of dodiv records is also the capacity of the index. Without any there is nothing
    // to index, which counts as success.
    const uint32_t count = m_lists.dodivCfgs.Data() != nullptr ? m_lists.dodivCfgs.GetCount() : 0;
    if (count == 0) return true;
    const uint8_t areaId = GetAllocatorId();
    auto* entries = static_cast<DodivLearnIndexEntry*>(
        varo::AllocateZeroedFromAllocator(uint64_t{count} * sizeof(DodivLearnIndexEntry), areaId));
    if (entries == nullptr) return false;
    // Recorded together with the block, because ClearLists decides from it whether and where to
    // free.
    m_indexAreaId = areaId;
    m_learnIndex.Init(entries, count);
    uint32_t filled = 0;
    // The filled test bounds the writes: runs may overlap, so their lengths can add up to more
    // than the entries allocated.
    for (uint32_t g = 0; g < m_lists.dodivInfos.GetCount() && m_lists.dodivInfos.Data() != nullptr && filled < count;
         ++g) {
        const DodivLearnInfoRecord& info = m_lists.dodivInfos.Data()[g];
        for (uint32_t i = 0; i < info.count && filled < count; ++i) {
            // A run of first 10 and count 3 visits 10, 11 and 12; in a list of 12 records position
            // 12 gives null and takes up no entry.
            const DodivLearnCfgRecord* cfg = m_lists.dodivCfgs.At(static_cast<int32_t>(info.first + i));
            if (cfg == nullptr) continue;
            // Character 5 and record 7 give 5 * 4294967296 + 7 = 21474836487. The casts to 32 bits
            // keep a negative id from spreading its sign into the character half.
            const uint64_t key = (uint64_t{static_cast<uint32_t>(info.charaId)} << 32) | static_cast<uint32_t>(cfg->id);
            entries[filled++] = {key, cfg->position};
        }
    }
    // Entries arrive in run order, not key order, so the sort has to wait for the last write.
    m_learnIndex.SortOnce();
    return true;
}

const SkillLearnCfgRecord* GDSCharaSkillLearn::GetSkillLearnCfg(const SkillLearnInfoRecord& info, uint32_t i) const {
    // With count 2, i may be 0 or 1. Without this test i = 2 would return the first record of
    // whatever run comes next.
    if (!IsLoaded() || i >= info.count) return nullptr;
    return m_lists.skillCfgs.At(static_cast<int32_t>(info.first + i));
}

const DodivLearnInfoRecord* GDSCharaSkillLearn::FindDodivLearnInfo(const uint32_t& charaId, uint32_t tree) const {
    // The tree range is tested before hashing, because a larger number hashes to 0 and would
    // search for a key no tree stands for.
    if (!IsLoaded() || charaId == 0 || tree >= kMasteryStyleCount) return nullptr;
    return FindRecordById(m_lists.dodivInfos, (uint64_t{charaId} << 32) | GetMasteryStyleHash(tree));
}

const DodivLearnCfgRecord* GDSCharaSkillLearn::FindDodivLearnCfg(const uint32_t& charaId, const uint32_t& id) const {
    // Character 0 with id 0 would make key 0, which unfilled index entries also have, and so
    // return the record at position 0.
    if (!IsLoaded() || charaId == 0) return nullptr;
    const DodivLearnIndexEntry* entry = FindRecordById(m_learnIndex, (uint64_t{charaId} << 32) | id);
    return entry != nullptr ? m_lists.dodivCfgs.At(entry->position) : nullptr;
}

const DodivLearnInfoRecord* GDSCharaSkillLearn::FindDodivLearnInfoOf(const DodivLearnCfgRecord* cfg) const {
    if (!IsLoaded() || cfg == nullptr || m_lists.dodivInfos.Data() == nullptr) return nullptr;
    for (uint32_t g = 0; g < m_lists.dodivInfos.GetCount(); ++g) {
        const DodivLearnInfoRecord& info = m_lists.dodivInfos.Data()[g];
        // The run is half open: first 10 and count 3 hold 10 to 12. The sum is made in 32 bits, so
        // a run near 65535 does not wrap. Only the position is compared, so the record must come
        // from this table.
        if (info.first <= cfg->position && cfg->position < uint32_t{info.first} + info.count) return &info;
    }
    return nullptr;
}

}  // namespace vesk
