// Flag queries: one table lookup (a bisection on a sorted list) and one bit or byte access per
// call, nothing cached. The treasure-box and second door bit limits are tested here, before the
// flag status is reached; every other limit is the flag status's own.
#include "game/save/flags/flag_queries.h"

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/data/record_lookups.h"
#include "game/data/table_flags.h"
#include "game/save/game_data_container.h"
#include "game/system/seam.h"

namespace vesk {
namespace flag_query_detail {

// Both marker hashes are computed at compile time and looked up in the global bit list. The report
// in AreAllFunyaJizoFlagsSet spells the same two names as text, so a renamed marker must be
// changed in both places.
constexpr uint32_t kFunyaJizoStart = varo::ConstCrc32("flg_funya_jizo_start");
constexpr uint32_t kFunyaJizoEnd = varo::ConstCrc32("flg_funya_jizo_end");

// Fetched again on each call, so a query does not hold a pointer to a container that has since
// gone. Callers treat null as a refused query.
CGDDFlagStatus* Flags() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->flagStatus : nullptr;
}

// The order of the tests matters: the table pointer is checked before IsLoaded, and the hash
// pointer before it is read. Hash 0 means no flag and is refused without a search.
const FLAG_INFO_PARAM* Lookup(const GDSFlagConfig* table, uint8_t list, const uint32_t* hash) {
    if (table == nullptr || !table->IsLoaded() || hash == nullptr || *hash == 0) return nullptr;
    return table->FindFlagInList(list, hash);
}

// The flag status and the record's index, or false when either is missing.
bool Resolve(bool mapTable, uint8_t list, const uint32_t* hash, CGDDFlagStatus*& flags, uint32_t& index) {
    // The outputs are written after both the status and the record are found, so on false the
    // caller's null pointer and index 0 remain. Callers must look at the result before they use
    // `flags`.
    CGDDFlagStatus* status = Flags();
    if (status == nullptr) return false;
    const FLAG_INFO_PARAM* record = Lookup(mapTable ? GetMapFlagConfig() : GetFlagConfig(), list, hash);
    if (record == nullptr) return false;
    flags = status;
    // The index is passed on without a limit test. A global bit record with index 2560 still
    // resolves, and the 2,560-bit set then reads it as false and ignores writes.
    index = record->index;
    return true;
}

// The bit of box `box` in the group, or false when the box is refused.
bool ResolveBox(const uint32_t* groupHash, uint16_t box, CGDDFlagStatus*& flags, uint32_t& bit) {
    CGDDFlagStatus* status = Flags();
    if (status == nullptr) return false;
    const FLAG_INFO_PARAM* record = Lookup(GetFlagConfig(), kFlagListTBox, groupHash);
    // Boxes count from 0: a record with count 4 accepts boxes 0 to 3, and one with count 0 refuses
    // them all. This keeps a box number from reaching the bits of the next group.
    if (record == nullptr || box >= record->count) return false;
    const uint16_t at = static_cast<uint16_t>(record->index + box);
    // Both box sets hold kTBoxLimit bits, so one test serves the opened set and the refill set.
    // With index 3000, box 71 gives bit 3071 and passes, while box 72 gives 3072 and is refused.
    if (at >= CGDDFlagStatus::kTBoxLimit) return false;
    flags = status;
    bit = at;
    return true;
}

// The && runs `test` after Resolve has succeeded, so the null `flags` is not dereferenced. The
// callable picks the set, and a failed lookup reads the same as a clear bit.
template <class Test>
bool TestBit(bool mapTable, uint8_t list, const uint32_t* hash, Test test) {
    CGDDFlagStatus* flags = nullptr;
    uint32_t index = 0;
    return Resolve(mapTable, list, hash, flags, index) && test(*flags, index);
}

// Carries the byte and integer writes as well as the bit writes, since the callable decides what
// is stored. A failed lookup drops the write without telling the caller.
template <class Write>
void WriteBit(bool mapTable, uint8_t list, const uint32_t* hash, Write write) {
    CGDDFlagStatus* flags = nullptr;
    uint32_t index = 0;
    if (Resolve(mapTable, list, hash, flags, index)) write(*flags, index);
}

// A result of 0 can mean a missing marker or a marker at index 0, so callers that must tell these
// apart also ask HasMarker.
uint16_t MarkerIndex(uint32_t nameHash) {
    const FLAG_INFO_PARAM* record = Lookup(GetFlagConfig(), kFlagListGlobalBit, &nameHash);
    return record != nullptr ? record->index : 0;
}
bool HasMarker(uint32_t nameHash) {
    return Lookup(GetFlagConfig(), kFlagListGlobalBit, &nameHash) != nullptr;
}
// Both statue markers are in the flag configuration: without one, the bits below the other are
// other flags, never statues.
bool HasStatueMarkers() {
    // If the start marker were missing and the end stood at index 40, MarkerIndex would give 0 and
    // 40, and bits 1 to 39 would pass for statues.
    return HasMarker(kFunyaJizoStart) && HasMarker(kFunyaJizoEnd);
}

}  // namespace flag_query_detail

namespace fqd = flag_query_detail;

bool GetGlobalBitFlag(const uint32_t* hash) {
    // CountTeleSpots and CTableFlagReader also read through this function, so a change to its
    // handling of missing flags reaches them too.
    return fqd::TestBit(false, kFlagListGlobalBit, hash,
                        [](CGDDFlagStatus& f, uint32_t i) { return f.m_Permanent.m_globalBitFlag.Test(i); });
}
void SetGlobalBitFlag(const uint32_t* hash, uint32_t value) {
    // Assign looks at the low byte alone: a value of 1 sets the bit, and 256 clears it because its
    // low byte is 0.
    fqd::WriteBit(false, kFlagListGlobalBit, hash,
                  [value](CGDDFlagStatus& f, uint32_t i) { f.m_Permanent.m_globalBitFlag.Assign(i, value); });
}
void SetGlobalBitFlagRange(const uint32_t* firstHash, const uint32_t* lastHash, uint32_t value) {
    CGDDFlagStatus* flags = nullptr;
    uint32_t first = 0;
    uint32_t last = 0;
    // Both names are resolved before the first write, so an unknown last name leaves the whole
    // range untouched. Indices 10 and 12 write bits 10, 11 and 12; with 12 first and 10 last the
    // loop does not run.
    if (!fqd::Resolve(false, kFlagListGlobalBit, firstHash, flags, first)) return;
    if (!fqd::Resolve(false, kFlagListGlobalBit, lastHash, flags, last)) return;
    // Indices past the set are refused one by one by the set itself.
    for (uint32_t i = first; i <= last; ++i) flags->m_Permanent.m_globalBitFlag.Assign(i, value);
}

uint8_t GetGlobalByteFlag(const uint32_t* hash) {
    CGDDFlagStatus* f = nullptr;
    uint32_t i = 0;
    // GetFlagByte takes its limit from the array's type, here 640, so the member itself must be
    // passed and not a pointer to it.
    return fqd::Resolve(false, kFlagListGlobalByte, hash, f, i)
               ? GetFlagByte(f->m_Permanent.m_globalByteFlag, i)
               : 0;
}
void SetGlobalByteFlag(const uint32_t* hash, uint32_t value) {
    // SetFlagByte keeps the low 8 bits, so 300 is stored as 44.
    fqd::WriteBit(false, kFlagListGlobalByte, hash, [value](CGDDFlagStatus& f, uint32_t i) {
        SetFlagByte(f.m_Permanent.m_globalByteFlag, i, value);
    });
}
// 0 stands for a stored 0 as well as for a missing flag. FindFlagConfigRecord tells whether the
// name exists.
int32_t GetGlobalIntFlag(const uint32_t* hash) {
    CGDDFlagStatus* f = nullptr;
    uint32_t i = 0;
    return fqd::Resolve(false, kFlagListInt, hash, f, i) ? f->GetIntFlag(i) : 0;
}
// Unlike the byte flags, the value is stored whole, so negative numbers survive. SetIntFlag
// refuses an index of 64 or more.
void SetGlobalIntFlag(const uint32_t* hash, int32_t value) {
    fqd::WriteBit(false, kFlagListInt, hash,
                  [value](CGDDFlagStatus& f, uint32_t i) { f.SetIntFlag(i, value); });
}
// These bytes belong to the saved record, and ClearMapLocalFlags leaves them alone.
uint8_t GetGlobalMapGimmickFlag(const uint32_t* hash) {
    CGDDFlagStatus* f = nullptr;
    uint32_t i = 0;
    return fqd::Resolve(false, kFlagListMapGimmick, hash, f, i)
               ? GetFlagByte(f->m_Permanent.m_globalMapGimmickFlag, i)
               : 0;
}
void SetGlobalMapGimmickFlag(const uint32_t* hash, uint32_t value) {
    fqd::WriteBit(false, kFlagListMapGimmick, hash, [value](CGDDFlagStatus& f, uint32_t i) {
        SetFlagByte(f.m_Permanent.m_globalMapGimmickFlag, i, value);
    });
}

// ResolveBox has already applied the group's count and the set's limit, so `bit` is in range when
// the flag is tested.
bool GetGlobalTBoxFlag(const uint32_t* groupHash, uint16_t box) {
    CGDDFlagStatus* f = nullptr;
    uint32_t bit = 0;
    return fqd::ResolveBox(groupHash, box, f, bit) && f->TestTBoxFlag(bit);
}
void SetGlobalTBoxFlag(const uint32_t* groupHash, uint16_t box, uint32_t value) {
    CGDDFlagStatus* f = nullptr;
    uint32_t bit = 0;
    if (fqd::ResolveBox(groupHash, box, f, bit)) f->AssignTBoxFlag(bit, value);
}
// Uses the same bit number as GetGlobalTBoxFlag but in a separate set, so a box's opened and
// refill states change independently.
bool GetGlobalRepopTBoxFlag(const uint32_t* groupHash, uint16_t box) {
    CGDDFlagStatus* f = nullptr;
    uint32_t bit = 0;
    return fqd::ResolveBox(groupHash, box, f, bit) && f->TestRepopTBoxFlag(bit);
}
void SetGlobalRepopTBoxFlag(const uint32_t* groupHash, uint16_t box, uint32_t value) {
    CGDDFlagStatus* f = nullptr;
    uint32_t bit = 0;
    if (fqd::ResolveBox(groupHash, box, f, bit)) f->AssignRepopTBoxFlag(bit, value);
}

// The learned and new sets share one list, so a skill's single record index addresses its bit in
// both.
bool GetGlobalSkillLearnFlag(const uint32_t* hash) {
    return fqd::TestBit(false, kFlagListSkill, hash, [](CGDDFlagStatus& f, uint32_t i) {
        return f.m_Permanent.m_globalSkillLearnFlag.Test(i);
    });
}
// There is no value to pass: the bit stays set until the saved record is reset or loaded again.
void SetGlobalSkillLearnFlag(const uint32_t* hash) {
    fqd::WriteBit(false, kFlagListSkill, hash,
                  [](CGDDFlagStatus& f, uint32_t i) { f.m_Permanent.m_globalSkillLearnFlag.Set(i); });
}
bool GetGlobalSkillNewFlag(const uint32_t* hash) {
    return fqd::TestBit(false, kFlagListSkill, hash, [](CGDDFlagStatus& f, uint32_t i) {
        return f.m_Permanent.m_globalSkillNewFlag.Test(i);
    });
}
void SetGlobalSkillNewFlag(const uint32_t* hash) {
    fqd::WriteBit(false, kFlagListSkill, hash,
                  [](CGDDFlagStatus& f, uint32_t i) { f.m_Permanent.m_globalSkillNewFlag.Set(i); });
}

// Tests the door's first bit, the one at the record's own index.
bool GetMapDoorFlag(const uint32_t* hash) {
    return fqd::TestBit(false, kFlagListMapDoor, hash, [](CGDDFlagStatus& f, uint32_t i) {
        return f.m_Permanent.m_globalMapDoorFlag.Test(i);
    });
}
void SetMapDoorFlag(const uint32_t* hash, uint32_t value) {
    fqd::WriteBit(false, kFlagListMapDoor, hash, [value](CGDDFlagStatus& f, uint32_t i) {
        f.m_Permanent.m_globalMapDoorFlag.Assign(i, value);
    });
}
// Door records must lie two indices apart: a door at index 10 uses bits 10 and 11, so the next one
// can start at 12. At index 127 the first bit is valid, but the second would be 128 and reads
// false.
bool GetMapDoorFlagSecondBit(const uint32_t* hash) {
    return fqd::TestBit(false, kFlagListMapDoor, hash, [](CGDDFlagStatus& f, uint32_t i) {
        return i + 1 < f.m_Permanent.m_globalMapDoorFlag.kBitCount &&
               f.m_Permanent.m_globalMapDoorFlag.Test(i + 1);
    });
}
// The first bit is left as it is, so a caller that changes a door's whole state must also call
// SetMapDoorFlag.
void SetMapDoorFlagSecondBit(const uint32_t* hash, uint32_t value) {
    fqd::WriteBit(false, kFlagListMapDoor, hash, [value](CGDDFlagStatus& f, uint32_t i) {
        if (i + 1 < f.m_Permanent.m_globalMapDoorFlag.kBitCount)
            f.m_Permanent.m_globalMapDoorFlag.Assign(i + 1, value);
    });
}
// Clears both bits of every door at once, without the flag tables. The temporary map flags are
// separate sets and keep their values.
void ClearMapLocalFlags() {
    if (CGDDFlagStatus* f = fqd::Flags()) f->ClearMapDoorFlags();
}

bool GetGlobalLeafBookFlag(const uint32_t* hash) {
    return fqd::TestBit(false, kFlagListLeafBook, hash, [](CGDDFlagStatus& f, uint32_t i) {
        return f.m_Permanent.m_globalLeafBookFlag.Test(i);
    });
}
void SetGlobalLeafBookFlag(const uint32_t* hash, uint32_t value) {
    fqd::WriteBit(false, kFlagListLeafBook, hash, [value](CGDDFlagStatus& f, uint32_t i) {
        f.m_Permanent.m_globalLeafBookFlag.Assign(i, value);
    });
}
bool GetGlobalEquipDevFlag(const uint32_t* hash) {
    return fqd::TestBit(false, kFlagListEquipDev, hash, [](CGDDFlagStatus& f, uint32_t i) {
        return f.m_Permanent.m_globalEquipDevFlag.Test(i);
    });
}
void SetGlobalEquipDevFlag(const uint32_t* hash) {
    fqd::WriteBit(false, kFlagListEquipDev, hash,
                  [](CGDDFlagStatus& f, uint32_t i) { f.m_Permanent.m_globalEquipDevFlag.Set(i); });
}
// This set is not m_globalItemNewFlag, which has its own field in the saved record.
bool GetGlobalNewFlag(const uint32_t* hash) {
    return fqd::TestBit(false, kFlagListNew, hash,
                        [](CGDDFlagStatus& f, uint32_t i) { return f.m_Permanent.m_globalNewFlag.Test(i); });
}
void SetGlobalNewFlag(const uint32_t* hash) {
    fqd::WriteBit(false, kFlagListNew, hash,
                  [](CGDDFlagStatus& f, uint32_t i) { f.m_Permanent.m_globalNewFlag.Set(i); });
}
// Kept in the saved record, so ClearTempMissionFlags does not touch these bits.
bool GetGlobalArmyBattleFlag(const uint32_t* hash) {
    return fqd::TestBit(false, kFlagListArmyBattle, hash, [](CGDDFlagStatus& f, uint32_t i) {
        return f.m_Permanent.m_globalArmyBattleFlag.Test(i);
    });
}
void SetGlobalArmyBattleFlag(const uint32_t* hash, uint32_t value) {
    fqd::WriteBit(false, kFlagListArmyBattle, hash, [value](CGDDFlagStatus& f, uint32_t i) {
        f.m_Permanent.m_globalArmyBattleFlag.Assign(i, value);
    });
}

// The temporary sets lie outside m_Permanent, the block that GetData hands over for saving.
bool GetTempBitFlag(const uint32_t* hash) {
    return fqd::TestBit(false, kFlagListTempBit, hash,
                        [](CGDDFlagStatus& f, uint32_t i) { return f.m_tempBitFlag.Test(i); });
}
void SetTempBitFlag(const uint32_t* hash, uint32_t value) {
    fqd::WriteBit(false, kFlagListTempBit, hash,
                  [value](CGDDFlagStatus& f, uint32_t i) { f.m_tempBitFlag.Assign(i, value); });
}
uint8_t GetTempByteFlag(const uint32_t* hash) {
    CGDDFlagStatus* f = nullptr;
    uint32_t i = 0;
    return fqd::Resolve(false, kFlagListTempByte, hash, f, i) ? GetFlagByte(f->m_tempByteFlag, i) : 0;
}
void SetTempByteFlag(const uint32_t* hash, uint32_t value) {
    fqd::WriteBit(false, kFlagListTempByte, hash,
                  [value](CGDDFlagStatus& f, uint32_t i) { SetFlagByte(f.m_tempByteFlag, i, value); });
}
// `true` selects the map flag table. The temporary map getters and setters must all pass it, since
// their two lists are looked up there.
bool GetTempMapBitFlag(const uint32_t* hash) {
    return fqd::TestBit(true, kFlagListTempMapBit, hash,
                        [](CGDDFlagStatus& f, uint32_t i) { return f.m_tempMapBitFlag.Test(i); });
}
void SetTempMapBitFlag(const uint32_t* hash, uint32_t value) {
    fqd::WriteBit(true, kFlagListTempMapBit, hash,
                  [value](CGDDFlagStatus& f, uint32_t i) { f.m_tempMapBitFlag.Assign(i, value); });
}
uint8_t GetTempMapByteFlag(const uint32_t* hash) {
    CGDDFlagStatus* f = nullptr;
    uint32_t i = 0;
    return fqd::Resolve(true, kFlagListTempMapByte, hash, f, i) ? GetFlagByte(f->m_tempMapByteFlag, i) : 0;
}
void SetTempMapByteFlag(const uint32_t* hash, uint32_t value) {
    fqd::WriteBit(true, kFlagListTempMapByte, hash,
                  [value](CGDDFlagStatus& f, uint32_t i) { SetFlagByte(f.m_tempMapByteFlag, i, value); });
}
// Mission flags are named in the ordinary flag table, hence `false`, unlike the temporary map
// flags.
bool GetTempMissionBitFlag(const uint32_t* hash) {
    return fqd::TestBit(false, kFlagListTempMissionBit, hash,
                        [](CGDDFlagStatus& f, uint32_t i) { return f.m_tempMissionBitFlag.Test(i); });
}
void SetTempMissionBitFlag(const uint32_t* hash, uint32_t value) {
    fqd::WriteBit(false, kFlagListTempMissionBit, hash,
                  [value](CGDDFlagStatus& f, uint32_t i) { f.m_tempMissionBitFlag.Assign(i, value); });
}
uint8_t GetTempMissionByteFlag(const uint32_t* hash) {
    CGDDFlagStatus* f = nullptr;
    uint32_t i = 0;
    return fqd::Resolve(false, kFlagListTempMissionByte, hash, f, i)
               ? GetFlagByte(f->m_tempMissionByteFlag, i)
               : 0;
}
void SetTempMissionByteFlag(const uint32_t* hash, uint32_t value) {
    fqd::WriteBit(false, kFlagListTempMissionByte, hash,
                  [value](CGDDFlagStatus& f, uint32_t i) { SetFlagByte(f.m_tempMissionByteFlag, i, value); });
}
// Clears the bit and byte sets whole, so it works even while the flag tables are not loaded.
void ClearTempMissionFlags() {
    if (CGDDFlagStatus* f = fqd::Flags()) f->ClearTempMissionFlags();
}

// Needs no flag status, so a record can be found before a container exists. Null covers a table
// that is not ready as well as an unknown name.
const FLAG_INFO_PARAM* FindFlagConfigRecord(uint8_t list, const uint32_t* hash) {
    return fqd::Lookup(GetFlagConfig(), list, hash);
}
const FLAG_INFO_PARAM* FindMapFlagConfigRecord(uint8_t list, const uint32_t* hash) {
    return fqd::Lookup(GetMapFlagConfig(), list, hash);
}

uint16_t CountTeleSpots(uint8_t /*unused*/) {
    const GDSTeleSpot* table = GetTeleSpotTable();
    if (table == nullptr || !table->IsLoaded()) return 0;
    const TELE_SPOT_INFO* spots = table->m_spots.Data();
    // A null array counts as empty, so the loop does not index it.
    const uint32_t count = spots != nullptr ? table->m_spots.GetCount() : 0;
    uint16_t open = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Each row is looked up by its own hash. A row with hash 0 is not counted, and two rows
        // that share a flag count twice.
        if (GetGlobalBitFlag(&spots[i].flagNameHash)) ++open;
    }
    return open;
}

// This is the marker's own index; the first statue is the bit after it.
uint16_t GetFunyaJizoStartIndex() {
    return fqd::MarkerIndex(fqd::kFunyaJizoStart);
}
uint16_t GetFunyaJizoEndIndex() {
    return fqd::MarkerIndex(fqd::kFunyaJizoEnd);
}
uint16_t CountFunyaJizoFlags() {
    const uint32_t start = GetFunyaJizoStartIndex();
    const uint32_t end = GetFunyaJizoEndIndex();
    // The indices are widened to 32 bits, and the comparison comes first so that the subtraction
    // cannot wrap. Markers at 100 and 105 give 4 statues, bits 101 to 104; markers at 100 and 101
    // give 0.
    return end > start + 1 && fqd::HasStatueMarkers() ? static_cast<uint16_t>(end - start - 1) : 0;
}
uint16_t CountFlagsInRange() {
    const uint32_t start = GetFunyaJizoStartIndex();
    const uint32_t end = GetFunyaJizoEndIndex();
    const CGDDFlagStatus* flags = fqd::Flags();
    // Uses the same conditions as CountFunyaJizoFlags, so that the two counts cover the same bits
    // and can be compared.
    if (flags == nullptr || end <= start + 1 || !fqd::HasStatueMarkers()) return 0;
    uint16_t set = 0;
    // With markers at 2558 and 2562 the statues are bits 2559 to 2561. The set holds only the
    // first, so at most 1 of 3 is counted and the group cannot be complete.
    for (uint32_t i = start + 1; i < end; ++i) {
        if (flags->m_Permanent.m_globalBitFlag.Test(i)) ++set;  // bits past the set test false
    }
    return set;
}
bool AreAllFunyaJizoFlagsSet() {
    // Missing markers or an empty range name no statues: nothing can be complete, and the flag
    // table that lacks them is reported.
    const bool hasStart = fqd::HasMarker(fqd::kFunyaJizoStart);
    const bool hasEnd = fqd::HasMarker(fqd::kFunyaJizoEnd);
    if (!hasStart || !hasEnd) {
        // When both markers are missing, the start marker is the one named.
        varo::ReportBadData({"flag configuration", varo::kNoDataOffset, hasStart ? "flg_funya_jizo_end" : "flg_funya_jizo_start"},
                            "statue flag marker missing");
        return false;
    }
    const uint16_t count = CountFunyaJizoFlags();
    // Without the test for 0, an empty range would compare 0 with 0 and count as complete. With no
    // flag status CountFlagsInRange gives 0, so the answer is false.
    return count != 0 && CountFlagsInRange() == count;
}

namespace flag_query_detail {

// The table classes read the global bit flags through this reader.
class CTableFlagReader final : public ITableFlagReader {
public:
    bool IsGlobalBitFlagSet(const uint32_t* hash) const override { return GetGlobalBitFlag(hash); }
};

// The reader must stay defined above its link: objects in one source file are initialised in order
// of definition, so the link receives a finished reader.
const CTableFlagReader g_tableFlagReader;
const SeamLink<ITableFlagReader> g_tableFlagReaderLink(g_tableFlagReader);

}  // namespace flag_query_detail

}  // namespace vesk
