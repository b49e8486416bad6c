// The party's rules: the line-up, funya squads, army units, the guide and the equalizer.
#include <algorithm>

#include "game/data/army/army_config.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/data/chara/chara_tables.h"
#include "game/save/game_data_container.h"
#include "game/data/record_lookups.h"
#include "game/save/party/party_status.h"

namespace vesk {
namespace party_rules_detail {

// Entries are numbered 0 to 16 here and index both the pick and enable arrays of the saved
// equalizer.
constexpr uint32_t kEntryCount = 17;
constexpr uint32_t kGroupCount = 4;

// Folds a missing root, a missing table and a table not yet loaded into null, so callers have one
// case to test.
const GDSCharaEqualizer* Equalizer() {
    const GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSCharaEqualizer>(GameDataSlot::CharaEqualizer) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

const CGDDCharaStatus* Charas() {
    const GameDataTableSet* container = GetGameDataContainer();
    return container != nullptr ? &container->charaStatus : nullptr;
}

// A pick row, as its file names the seven bytes: {id, max, group, left stat, left amount, right
// stat, right amount}.
struct PickRow {
    uint8_t max;
    uint8_t group;
    uint8_t leftStat;
    // Signed, so a pick can lower a stat: with an amount of -5, three points give -15.
    int8_t leftAmount;
    uint8_t rightStat;
    int8_t rightAmount;
};

bool FindPickRow(uint32_t entry, PickRow& out) {
    const GDSCharaEqualizer* table = Equalizer();
    // Table ids start at 1 while entries start at 0, so entry 0 reads record 1 and entry 16 reads
    // record 17. When nothing is found, out is left untouched.
    const EqualizerByteRecord* r = table != nullptr && entry < kEntryCount ? table->FindCharaEqualizerRecord(entry + 1) : nullptr;
    if (r == nullptr) return false;
    out = {r->values2[0], r->values2[1], r->values2[2], static_cast<int8_t>(r->values2[3]), r->values6[0],
           static_cast<int8_t>(r->values6[1])};
    return true;
}

// Adds up the rows of each group from level 0 to its current level inclusive, so a group at level
// 2 counts rows 0, 1 and 2. A missing row ends that group's sum and the next group goes on. The
// 64-bit sum is cut to the 32-bit maximum instead of wrapping round.
uint32_t SumLevelRows(const CGDDPartyStatus& party, bool resetCost) {
    uint64_t sum = 0;
    for (uint32_t g = 0; g < kGroupCount; ++g) {
        for (uint32_t n = 0; n <= party.m_InfoPermanent.equalizer.groupLevel[g]; ++n) {
            const EqualizerGroupData* row = party.FindEqualizerGroupLevel(g, n);
            if (row == nullptr) break;
            sum += resetCost ? static_cast<uint32_t>(row->value4) : row->value3;
        }
    }
    return static_cast<uint32_t>(std::min<uint64_t>(sum, UINT32_MAX));
}

// Gives 0 when the container is absent or the handle is stale, which ApplyPlacementFormation takes
// as no character.
uint32_t CharaParamId(CharaHandle handle) {
    const CGDDCharaStatus* charas = Charas();
    const VS_CHARA_STATUS_P* status = charas != nullptr ? charas->GetCharaStatus(handle) : nullptr;
    return status != nullptr ? status->param_id_crc.value : 0u;
}

// Empties just the handle, which is what marks a slot free; the old position stays until
// StorePartyPlacement writes over it. One match is enough, because that function keeps a handle in
// a single slot.
void FreePlacement(PartyPlacementSlot* slots, uint32_t count, CharaHandle handle) {
    for (uint32_t i = 0; i < count; ++i) {
        if (slots[i].handle == handle) {
            slots[i].handle = CharaHandle{};
            return;
        }
    }
}

}  // namespace party_rules_detail

using namespace party_rules_detail;

bool CGDDPartyStatus::AddPartyMember(CharaHandle handle, PARTY_CHARA_TYPE type) {
    if (!handle) return false;
    // The limits below read the stored counts, so these are brought up to date first.
    RecountMembers();
    // The one place for kPartyCharaGuest2 is counted apart from the six that all other types are
    // tested against.
    if (type == kPartyCharaGuest2 ? m_InfoPermanent.type2Count >= 1 : m_InfoPermanent.regularCount >= 6) return false;
    PARTY_CHARA_INFO_P* free = nullptr;
    for (PARTY_CHARA_INFO_P& member : m_InfoPermanent.partyList.m_buffer) {
        // A character already in the list is a success and keeps its type and flags. The loop goes
        // on past the first free slot because the handle may sit further along.
        if (member.charaHdl == handle) return true;
        if (!member.charaHdl && free == nullptr) free = &member;
    }
    if (free == nullptr) return false;
    *free = PARTY_CHARA_INFO_P{};
    free->charaHdl = handle;
    free->isMain = true;
    free->partyType = type;
    free->isDisable = false;
    RecountMembers();
    // These two guest types join disabled and return before the count below, so they take none of
    // the three main places.
    if (type == kPartyCharaGuest2 || type == kPartyCharaGuest3) {
        free->isDisable = true;
        return true;
    }
    // The new member was stored as main above and is part of this count. With three mains already
    // present it comes to 4, and the newcomer becomes a reserve while the others keep their
    // places.
    uint32_t mains = 0;
    for (const PARTY_CHARA_INFO_P& member : m_InfoPermanent.partyList.m_buffer) {
        if (member.charaHdl && member.isMain && member.partyType != kPartyCharaGuest2 &&
            member.partyType != kPartyCharaGuest3) {
            ++mains;
        }
    }
    if (mains > 3) free->isMain = false;
    return true;
}

void CGDDPartyStatus::RemovePartyMember(CharaHandle handle) {
    PARTY_CHARA_INFO_P* member = FindPartyMember(handle);
    if (member == nullptr) return;
    // The placement is found by handle, so it is released along with the member; otherwise the
    // slot would stay taken by a character no longer in the party.
    FreePlacement(work.memberPlacement, 4, handle);
    *member = PARTY_CHARA_INFO_P{};
    RecountMembers();
}

PARTY_CHARA_INFO_P* CGDDPartyStatus::FindPartyMember(CharaHandle handle) {
    // Free slots hold the empty handle, so searching for it would return a free slot as if it were
    // a member.
    if (!handle) return nullptr;
    for (PARTY_CHARA_INFO_P& member : m_InfoPermanent.partyList.m_buffer) {
        if (member.charaHdl == handle) return &member;
    }
    return nullptr;
}

uint32_t CGDDPartyStatus::CountPartyMembers() const {
    uint32_t n = 0;
    for (const PARTY_CHARA_INFO_P& member : m_InfoPermanent.partyList.m_buffer) {
        if (member.charaHdl && member.partyType == kPartyCharaRegular) ++n;
    }
    return n;
}

// Walks the collection order, not the party list, and looks up each match in the list for its
// flags. A negative position asks for membership alone, 0 asks for a main member, and 1 to 7 ask
// for a place in the collection: position 3 matches index 2.
bool CGDDPartyStatus::IsInPartyMember(uint32_t charaId, int32_t position) const {
    for (uint32_t i = 0; i < 7; ++i) {
        const CharaHandle h = m_Collection.handles[i];
        if (!h || CharaParamId(h) != charaId) continue;
        const PARTY_CHARA_INFO_P* member = nullptr;
        for (const PARTY_CHARA_INFO_P& m : m_InfoPermanent.partyList.m_buffer) {
            if (m.charaHdl == h) member = &m;
        }
        // A character in the collection but not in the line-up does not count, and the search goes
        // on.
        if (member == nullptr) continue;
        if (position < 0) return true;
        if (position == 0) return member->isMain;
        return static_cast<uint32_t>(position) == i + 1;
    }
    return false;
}

bool CGDDPartyStatus::SetPartyFunya(CharaHandle handle, uint16_t teamId) {
    // Team 0 is refused because RemovePartyFunya writes 0 into an emptied squad.
    if (!handle || teamId == 0) return false;
    PARTY_FUNYA_INFO_P* slot = nullptr;
    for (PARTY_FUNYA_INFO_P& squad : m_InfoPermanent.partyFunyaList.m_buffer) {
        // An entry already held by this leader wins over a free one found earlier, so a second
        // call changes the leader's team instead of taking another slot.
        if (squad.charaHdl == handle) {
            slot = &squad;
            break;
        }
        if (!squad.charaHdl && slot == nullptr) slot = &squad;
    }
    if (slot == nullptr) return false;
    slot->charaHdl = handle;
    slot->teamId = teamId;
    return true;
}

PARTY_FUNYA_INFO_P* CGDDPartyStatus::FindPartyFunyaByTeam(uint16_t teamId) {
    for (PARTY_FUNYA_INFO_P& squad : m_InfoPermanent.partyFunyaList.m_buffer) {
        // The handle test keeps emptied squads, whose team is 0, out of the result.
        if (squad.charaHdl && squad.teamId == teamId) return &squad;
    }
    return nullptr;
}

void CGDDPartyStatus::RemovePartyFunya(CharaHandle handle) {
    if (!handle) return;
    for (PARTY_FUNYA_INFO_P& squad : m_InfoPermanent.partyFunyaList.m_buffer) {
        if (squad.charaHdl != handle) continue;
        // Placement and squad entry are released together, so the position slot can serve another
        // leader.
        FreePlacement(work.squadPlacement, 5, handle);
        squad.charaHdl = CharaHandle{};
        squad.teamId = 0;
        return;
    }
}

bool CGDDPartyStatus::IsFunyaInPartySquad(uint32_t charaId, int32_t squad) const {
    for (int32_t i = 0; i < 5; ++i) {
        const CharaHandle h = m_InfoPermanent.partyFunyaList.m_buffer[i].charaHdl;
        if (!h || CharaParamId(h) != charaId) continue;
        // Squads count from 0 here, unlike the positions of IsInPartyMember. A match in the wrong
        // squad does not end the search, since another squad may be led by a character with the
        // same id.
        if (squad < 0 || squad == i) return true;
    }
    return false;
}

bool CGDDPartyStatus::SetFunyaSquadWork(const PARTY_FUNYA_INFO_P& squad, uint32_t param) {
    const CharaHandle h = squad.charaHdl;
    if (!h) return false;
    PartyFunyaWork* slot = nullptr;
    for (PartyFunyaWork& w : work.squads) {
        // Work is keyed by the squad's leader: an existing entry is overwritten with its third
        // field back at 0, otherwise the first free one is used.
        if (w.leader == h) {
            slot = &w;
            break;
        }
        if (!w.leader && slot == nullptr) slot = &w;
    }
    if (slot == nullptr) return false;
    *slot = {h, param, 0};
    return true;
}

PartyFunyaWork* CGDDPartyStatus::FindFunyaSquadWork(CharaHandle handle) {
    if (!handle) return nullptr;
    for (PartyFunyaWork& w : work.squads) {
        if (w.leader == handle) return &w;
    }
    return nullptr;
}

bool CGDDPartyStatus::AddArmyUnit(CharaHandle handle) {
    if (!handle) return false;
    PARTY_ARMY_INFO_P* free = nullptr;
    bool taken[4] = {};
    for (PARTY_ARMY_INFO_P& unit : m_InfoPermanent.partyArmyList.m_buffer) {
        if (!unit.charaHdl && free == nullptr) free = &unit;
        // The range test keeps 255, the mark for no main number, from indexing past the four
        // flags.
        if (unit.charaHdl && unit.mainNo < 4) taken[unit.mainNo] = true;
    }
    if (free == nullptr) return false;
    *free = PARTY_ARMY_INFO_P{};
    free->charaHdl = handle;
    // Stays 255 unless a number is free. With 0, 1 and 3 taken the unit gets 2; with all four
    // taken it joins without a main number.
    free->mainNo = 255;
    for (uint8_t k = 0; k < 4; ++k) {
        if (!taken[k]) {
            free->mainNo = k;
            break;
        }
    }
    return true;
}

bool CGDDPartyStatus::SetArmyMainSoldier(const PARTY_ARMY_INFO_P& unit, uint32_t slot) {
    if (slot > 3 || !unit.charaHdl) return false;
    // The caller may hold a copy, so the change goes to the stored entry found by its handle.
    PARTY_ARMY_INFO_P* found = FindArmyUnit(unit.charaHdl);
    if (found == nullptr) return false;
    for (PARTY_ARMY_INFO_P& other : m_InfoPermanent.partyArmyList.m_buffer) {
        // The former holder loses the number, so no two units share one. Moving a unit from 1 to 2
        // leaves 1 free.
        if (&other != found && other.mainNo == slot) other.mainNo = 255;
    }
    found->mainNo = static_cast<uint8_t>(slot);
    return true;
}

bool CGDDPartyStatus::RemoveArmyMainSoldier(const PARTY_ARMY_INFO_P& unit) {
    PARTY_ARMY_INFO_P* found = FindArmyUnit(unit.charaHdl);
    if (found == nullptr) return false;
    // The unit stays in the army; its number can go to the next unit added.
    found->mainNo = 255;
    return true;
}

PARTY_ARMY_INFO_P* CGDDPartyStatus::FindArmyUnit(CharaHandle handle) {
    if (!handle) return nullptr;
    for (PARTY_ARMY_INFO_P& unit : m_InfoPermanent.partyArmyList.m_buffer) {
        if (unit.charaHdl == handle) return &unit;
    }
    return nullptr;
}

// Picks by most sorties, then a set lastBattleMark, then the lower rank byte; a full tie keeps the
// earlier unit. With sorties 5, 5 and 3 and marks 0, 1 and 1, the second unit is chosen. An army
// without units gives null.
PARTY_ARMY_INFO_P* CGDDPartyStatus::SelectArmyLeaderUnit() {
    // The army rank byte of a unit's character (its parameter record's army data), or none.
    auto rank = [](CharaHandle h, uint8_t& out) {
        const CHARA_PARAM_INFO* param = GetCharaParam(CharaParamId(h));
        if (param == nullptr || param->armyBattleParams == nullptr) return false;
        out = param->armyBattleParams->value3;
        return true;
    };
    PARTY_ARMY_INFO_P* best = nullptr;
    for (PARTY_ARMY_INFO_P& unit : m_InfoPermanent.partyArmyList.m_buffer) {
        if (!unit.charaHdl) continue;
        if (best == nullptr || unit.sortieCount > best->sortieCount) {
            best = &unit;
            continue;
        }
        // From here on the two units have equal sortie counts.
        if (unit.sortieCount < best->sortieCount) continue;
        if ((unit.lastBattleMark != 0) != (best->lastBattleMark != 0)) {
            if (unit.lastBattleMark != 0) best = &unit;
            continue;
        }
        uint8_t a = 0;
        uint8_t b = 0;
        // The smaller byte wins. Both ranks must be found; if either is missing, the current
        // choice stands.
        if (rank(unit.charaHdl, a) && rank(best->charaHdl, b) && a < b) best = &unit;
    }
    return best;
}

bool CGDDPartyStatus::SetPartyGuide(uint32_t rowIndex, uint32_t charaId, varo::hash32 mapId, uint32_t layoutId) {
    // Cleared before the search, so the placed guide is gone even when the character is not found.
    // In that case the saved guideInfo below keeps its old content.
    work.placedGuide = GUIDE_INFO{};
    GUIDE_INFO::GUIDE_CHARA_TYPE type = GUIDE_INFO::kRoster;
    // The roster is searched first and the funya second, so an id known to both is stored as a
    // roster guide.
    CharaHandle h = FindRosterCharaById(charaId);
    if (!h) {
        h = FindFunyaById(charaId);
        type = GUIDE_INFO::kFunya;
    }
    if (!h) return false;
    GUIDE_INFO& guide = m_InfoPermanent.guideInfo;
    guide.charaHdl = h;
    guide.type = type;
    guide.mapId = mapId;
    guide.overWrightLayoutId = layoutId;
    guide.guideInfoIdx = rowIndex;
    return true;
}

PartyMemberWork* CGDDPartyStatus::FindMemberWork(CharaHandle handle) {
    if (!handle) return nullptr;
    for (PartyMemberWork& w : work.members) {
        if (w.handle == handle) return &w;
    }
    return nullptr;
}

void CGDDPartyStatus::ClearMemberWork(CharaHandle handle) {
    PartyMemberWork* w = FindMemberWork(handle);
    if (w == nullptr) return;
    // Done just when work exists for the handle; a placement without member work is left alone by
    // this call.
    FreePlacement(work.memberPlacement, 4, handle);
    *w = PartyMemberWork{};
}

void CGDDPartyStatus::SetMemberWorkMode(CharaHandle handle, uint8_t mode) {
    if (PartyMemberWork* w = FindMemberWork(handle)) w->mode = mode;
}

namespace party_placement_detail {

// The slot already holding the handle, else the first free one, takes the position and the
// handle (its word 0); false when every slot holds another.
template <uint32_t N>
bool StorePartyPlacement(PartyPlacementSlot (&slots)[N], CharaHandle handle, const float (&posRot)[4]) {
    if (!handle) return false;
    PartyPlacementSlot* target = nullptr;
    for (PartyPlacementSlot& slot : slots) {
        // Checked for each slot before settling on a free one, because the handle may lie behind
        // it; this keeps one slot per character.
        if (slot.handle == handle) {
            target = &slot;
            break;
        }
        if (target == nullptr && !slot.handle) target = &slot;
    }
    if (target == nullptr) return false;
    for (uint32_t i = 0; i < 4; ++i) target->posRot[i] = posRot[i];
    target->handle = handle;
    target->word = 0;
    return true;
}

}  // namespace party_placement_detail

bool CGDDPartyStatus::SetMemberPlacement(CharaHandle handle, const float (&posRot)[4]) {
    return party_placement_detail::StorePartyPlacement(work.memberPlacement, handle, posRot);
}

bool CGDDPartyStatus::SetSquadPlacement(CharaHandle handle, const float (&posRot)[4]) {
    return party_placement_detail::StorePartyPlacement(work.squadPlacement, handle, posRot);
}

bool CGDDPartyStatus::ApplyPlacementFormation(uint32_t rowId, const FORMATION_ENTRY* entries, uint32_t count,
                                              const float (*posRot)[4]) {
    // The row id is stored on each call, and a formation is applied on a change. Asking for row 5
    // twice applies it once; passing 0 in between makes row 5 count as new again.
    const uint32_t previous = m_InfoPermanent.partyId;
    m_InfoPermanent.partyId = rowId;
    if (rowId == 0 || rowId == previous || entries == nullptr) return false;
    // Entries after the seventh are ignored.
    const uint32_t n = std::min<uint32_t>(count, 7);
    for (PARTY_CHARA_INFO_P& member : m_InfoPermanent.partyList.m_buffer) {
        const uint32_t id = member.charaHdl ? CharaParamId(member.charaHdl) : 0u;
        // Skips free slots and members whose status record cannot be found.
        if (id == 0) continue;
        for (uint32_t i = 0; i < n; ++i) {
            // A member with no matching entry keeps all its flags. The first matching entry
            // decides.
            if (entries[i].charaId != id) continue;
            member.isMain = true;
            member.isLeader = entries[i].leader;
            member.isDisable = false;
            // Just the leader is given the position; posRot points to one array of four floats and
            // may be null.
            if (entries[i].leader && posRot != nullptr) SetMemberPlacement(member.charaHdl, *posRot);
            break;
        }
    }
    return true;
}

// ---- Equalizer -----------------------------------------------------------------------------------

uint32_t CGDDPartyStatus::GetEqualizerPick(uint32_t entry, uint32_t side) const {
    // Side 0 is left and side 1 is right throughout the equalizer methods.
    if (entry >= kEntryCount || side > 1) return 0;
    const EQUALIZER_PICK::PICK& pick = m_InfoPermanent.equalizer.pick[entry];
    return side == 0 ? pick.left : pick.right;
}

uint32_t CGDDPartyStatus::GetEqualizerPickLimit(uint32_t entry, uint32_t side) const {
    PickRow row;
    if (side > 1 || !FindPickRow(entry, row)) return 0;
    // Entries of group 3 stay at a limit of 0 until EnableEqualizerPick is called for them; the
    // other groups do not look at the flag.
    if (row.group == 3 && !m_InfoPermanent.equalizer.enable[entry]) return 0;
    return row.max;
}

bool CGDDPartyStatus::CanSetEqualizerPick(uint32_t entry, uint32_t side, uint32_t value) const {
    if (entry >= kEntryCount || side > 1) return false;
    PickRow row;
    // Without a row the limit at the end is 0, so the one value that passes is 0.
    const bool hasRow = FindPickRow(entry, row);
    const uint32_t group = hasRow ? row.group : 0u;
    const uint32_t avail = group < kGroupCount ? m_InfoPermanent.equalizer.groupLevel[group] : 0u;
    // Lowering is always allowed; raising must fit the group's points once this pick's own points
    // (both sides, since a set clears the other side) are given back. One free point does not let
    // a single set spend more than the group has.
    const EQUALIZER_PICK::PICK& pick = m_InfoPermanent.equalizer.pick[entry];
    const uint32_t own = hasRow ? uint32_t{pick.left} + pick.right : 0u;  // counted in its group's total
    // Cannot go below zero: an entry with a row is part of its group's total, and one without a
    // row subtracts 0. With 10 points in the group, 6 used by others and 3 by this pick, a value
    // of 4 fits and 5 does not.
    const uint64_t usedByOthers = uint64_t{GetEqualizerGroupPickTotal(group)} - own;
    // Compares with the same side alone, so moving points from left to right counts as raising the
    // right.
    const bool room = GetEqualizerPick(entry, side) >= value || usedByOthers + value <= avail;
    // The row's limit holds for lowering too: a stored pick above the limit can be changed only to
    // a value within it.
    return room && GetEqualizerPickLimit(entry, side) >= value;
}

bool CGDDPartyStatus::SetEqualizerPick(uint32_t entry, uint32_t side, uint32_t value) {
    if (!CanSetEqualizerPick(entry, side, value)) return false;
    EQUALIZER_PICK::PICK& pick = m_InfoPermanent.equalizer.pick[entry];
    // Both sides are emptied first so that at most one is above 0, as CheckEqualizerPick demands.
    // Setting 0 on either side clears the whole pick. The value fits the byte because it passed
    // the row's 8-bit limit. The bonuses are not updated here; RecalcEqualizerBonuses does that.
    pick = {0, 0};
    (side == 0 ? pick.left : pick.right) = static_cast<uint8_t>(value);
    return true;
}

bool CGDDPartyStatus::EnableEqualizerPick(uint32_t entry) {
    if (entry >= kEntryCount) return false;
    m_InfoPermanent.equalizer.enable[entry] = true;
    return true;
}

uint32_t CGDDPartyStatus::GetEqualizerGroupPickTotal(uint32_t group) const {
    uint32_t total = 0;
    for (uint32_t e = 0; e < kEntryCount; ++e) {
        PickRow row;
        // The group comes from the table, so a pick whose row is missing counts for no group.
        if (!FindPickRow(e, row) || row.group != group) continue;
        total += uint32_t{m_InfoPermanent.equalizer.pick[e].left} + m_InfoPermanent.equalizer.pick[e].right;
    }
    return total;
}

const EqualizerGroupData* CGDDPartyStatus::FindEqualizerGroupLevel(uint32_t group, uint32_t level) const {
    const GDSCharaEqualizer* table = Equalizer();
    const EqualizerGroup* g = table != nullptr && group < kGroupCount ? table->FindEqualizerGroup(group) : nullptr;
    // value2 of the group is its number of rows, so valid levels run from 0 to value2 - 1.
    if (g == nullptr || g->data == nullptr || level >= g->value2) return nullptr;
    // The group's rows run from its data index; they are read only inside the data list.
    const uint32_t index = uint32_t{g->dataIndex} + level;
    if (index >= table->m_groupData.GetCount()) return nullptr;
    const EqualizerGroupData* row = &table->m_groupData.Data()[index];
    // The row must carry the level it was looked up by, so a gap or a wrong order in the data
    // gives null, not another level's values.
    return row->value1 == level ? row : nullptr;
}

bool CGDDPartyStatus::LevelUpEqualizerGroup(uint32_t group) {
    if (group >= kGroupCount) return false;
    uint8_t& level = m_InfoPermanent.equalizer.groupLevel[group];
    // The next level needs a row, which makes the last row the highest level. The test for 255
    // keeps the byte from wrapping to 0. Points are not compared here; CheckEqualizerPick does so.
    if (level == 255 || FindEqualizerGroupLevel(group, uint32_t{level} + 1) == nullptr) return false;
    ++level;
    return true;
}

uint32_t CGDDPartyStatus::GetEqualizerGroupNextValue(uint32_t group) const {
    if (group >= kGroupCount) return 0;
    const EqualizerGroupData* row = FindEqualizerGroupLevel(group, uint32_t{m_InfoPermanent.equalizer.groupLevel[group]} + 1);
    // 0 can mean either that there is no next level or that its row holds 0.
    return row != nullptr ? row->value2 : 0u;
}

uint32_t CGDDPartyStatus::GetEqualizerExtendLevel(uint32_t group) const {
    if (group >= kGroupCount) return 0;
    // Looks past levels whose value2 is 0: from level 2, with 0 in rows 3 and 4 and 7 in row 5,
    // the result is 5. The loop ends because the lookup gives null beyond the group's last row.
    for (uint32_t n = uint32_t{m_InfoPermanent.equalizer.groupLevel[group]} + 1;; ++n) {
        const EqualizerGroupData* row = FindEqualizerGroupLevel(group, n);
        if (row == nullptr) return 0;
        if (row->value2 != 0) return n;
    }
}

uint32_t CGDDPartyStatus::GetEqualizerUsedPoints() const {
    return SumLevelRows(*this, false);
}

uint32_t CGDDPartyStatus::GetEqualizerResetCost() const {
    return SumLevelRows(*this, true);
}

// Adds the levels of the regular members found in both the collection and the party list, at most
// 50 for each: levels 30, 62 and 12 give 30 + 50 + 12 = 92. Guests and stale handles add nothing.
uint32_t CGDDPartyStatus::GetPartyBattlePoints() const {
    const CGDDCharaStatus* charas = Charas();
    uint32_t points = 0;
    for (const CharaHandle& h : m_Collection.handles) {
        if (!h) continue;
        for (const PARTY_CHARA_INFO_P& member : m_InfoPermanent.partyList.m_buffer) {
            if (member.charaHdl != h) continue;
            const VS_CHARA_STATUS_P* status = charas != nullptr ? charas->GetCharaStatus(h) : nullptr;
            if (member.partyType == kPartyCharaRegular && status != nullptr) {
                points += std::min<uint32_t>(status->nowLv & 0xFFu, 50);
            }
            break;
        }
    }
    return points;
}

int32_t CGDDPartyStatus::GetEqualizerPickParam(uint32_t entry, uint32_t side) const {
    PickRow row;
    if (side > 1 || !FindPickRow(entry, row)) return 0;
    // Points times the signed amount of that side: 3 points at -2 give -6.
    return static_cast<int32_t>(GetEqualizerPick(entry, side)) * (side == 0 ? row.leftAmount : row.rightAmount);
}

int32_t CGDDPartyStatus::GetEqualizerPickParamMax(uint32_t entry, uint32_t side) const {
    PickRow row;
    if (side > 1 || !FindPickRow(entry, row)) return 0;
    // Reads the row's maximum directly, so a group 3 entry shows its full value even while it is
    // not enabled.
    return int32_t{row.max} * (side == 0 ? row.leftAmount : row.rightAmount);
}

void CGDDPartyStatus::RecalcEqualizerBonuses() {
    // Starts from zero so that repeated calls do not add up.
    for (int32_t& b : work.equalizerBonus) b = 0;
    for (uint32_t e = 0; e < kEntryCount; ++e) {
        PickRow row;
        if (!FindPickRow(e, row)) continue;
        const EQUALIZER_PICK::PICK& pick = m_InfoPermanent.equalizer.pick[e];
        // Several entries may feed the same stat, hence the addition: 5 points at 2 add 10. A stat
        // number of 32 or more lies outside the bonus array and is skipped.
        if (row.leftStat < 32) work.equalizerBonus[row.leftStat] += int32_t{row.leftAmount} * pick.left;
        if (row.rightStat < 32) work.equalizerBonus[row.rightStat] += int32_t{row.rightAmount} * pick.right;
    }
}

void CGDDPartyStatus::ClearEqualizer() {
    // Replaces the whole structure: group levels, picks and enable flags all return to their
    // initial values.
    m_InfoPermanent.equalizer = EQUALIZER_PICK{};
}

// Checks the saved equalizer against the present party and drops it entirely when any rule fails;
// there is no partial repair. The party's points can shrink when a member leaves, so levels that
// were affordable may stop being so.
void CGDDPartyStatus::CheckEqualizerPick() {
    // A reference to the live data, so each failed test returns at once and does not read on after
    // the clear.
    const EQUALIZER_PICK& eq = m_InfoPermanent.equalizer;
    if (GetPartyBattlePoints() < GetEqualizerUsedPoints()) return ClearEqualizer();
    uint32_t picked = 0;
    for (const EQUALIZER_PICK::PICK& pick : eq.pick) {
        if (pick.left != 0 && pick.right != 0) return ClearEqualizer();
        // One side is 0 at this point, so the larger one is the pick's full cost.
        picked += std::max(pick.left, pick.right);
    }
    uint32_t levels = 0;
    for (uint8_t level : eq.groupLevel) levels += level;
    // Compares totals over all groups: levels 4, 0, 2 and 0 allow 6 points, so 7 picked points
    // clear everything. The share of each single group is tested in CanSetEqualizerPick.
    if (picked > levels) ClearEqualizer();
}

}  // namespace vesk
