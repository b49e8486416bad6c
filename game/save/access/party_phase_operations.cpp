// Party, story phase and kingdom resident operations over the character, party, phase and
// kingdom parts of the game-data root.
#include "game/save/access/party_phase_operations.h"

#include <algorithm>
#include <cstring>

#include "game/save/access/chara_status_queries.h"
#include "game/save/access/kingdom_queries.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/data/limit_config.h"
#include "game/data/events/phase_config.h"
#include "game/data/text_queries.h"
#include "game/save/play_notices.h"

namespace vesk {
namespace party_phase_detail {

// Joins, scouts and removes characters, arranges the party for the current phase, and reads or
// sets the guide, equalizer, phase and event state. All of it works on the one game-data
// container, fetched anew in each call, and gives a neutral answer (false, 0, null, or level 1)
// when there is none. The adding functions share one path: check limits and duplicates, create a
// character status, enter it into a collection, and free the status again if no collection takes
// it. Phase changes are only requested here, by setting the next phase number beside the current
// one.
constexpr uint8_t kTriggerScouted = 40;
// JoinPartyCharacter and AddFunyaToParty test their limit before creating a status. The army limit
// is different: it only decides whether a scouted character also becomes a unit. The roster limit
// also sizes the formation array and bounds the walks in ApplyCtrlCharaConfig.
constexpr uint32_t kRosterCapacity = 7;
constexpr uint32_t kFunyaCapacity = 110;
constexpr uint32_t kArmyCapacity = 31;

GameDataTableSet* Data() {
    return GetGameDataContainer();
}

// An unloaded table and an unknown id both give null, so callers need one test.
const CHARA_PARAM_INFO* PartyCharaParam(uint32_t paramId) {
    const auto* table = LoadedGameTable<GDSCharaParam>(GameDataSlot::CharaParam);
    return table != nullptr ? table->FindById(paramId) : nullptr;
}

// Answers 0 for a handle without a status, which is why SetPartyMemberFlag refuses an id of 0
// before it compares.
uint32_t ParamIdOf(CharaHandle handle) {
    GameDataTableSet* c = Data();
    const VS_CHARA_STATUS_P* status = c != nullptr ? c->charaStatus.GetCharaStatus(handle) : nullptr;
    return status != nullptr ? status->param_id_crc.value : 0;
}

// Carries over the party type alone; level, rank and squad are read from the options by the
// callers themselves.
PARTY_CHARA_INFO_P MemberInfo(const CHARA_ADD_OPTIONS& options) {
    PARTY_CHARA_INFO_P info{};
    info.partyType = static_cast<PARTY_CHARA_TYPE>(options.partyType);
    return info;
}

// The defaults are static so that the returned reference stays valid after the call; callers can
// then use the options without a null test.
const CHARA_ADD_OPTIONS& OptionsOr(const CHARA_ADD_OPTIONS* options) {
    static const CHARA_ADD_OPTIONS kDefaults{};
    return options != nullptr ? *options : kDefaults;
}

// The texts of all phases lie in one list and a phase owns a stretch of it: first 12 with count 3
// tries 12, 13 and 14. The earliest text whose condition holds wins, so their order in the data is
// a priority.
const PHASE_PURPOSE_TEXT* FirstHoldingText(const TRecordList<PHASE_PURPOSE_TEXT>& list, uint16_t first, uint8_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const PHASE_PURPOSE_TEXT* t = list.At(static_cast<int32_t>(uint32_t{first} + i));
        if (t != nullptr && EvaluateCondition(t->condition)) return t;
    }
    return nullptr;
}

// The place {x, y, z, yaw} of the member the player controls; false without a field or one.
bool ControlledPlace(float (&out)[4]) {
    const IPlayNotices* world = GetPlayNotices();
    return world != nullptr && world->GetControlledPlace(out);
}

// The field object handle of a roster member, or 0.
uint32_t MemberObject(CGDDPartyStatus& party, CharaHandle handle) {
    const PartyMemberWork* work = handle ? party.FindMemberWork(handle) : nullptr;
    return work != nullptr ? work->words[kMemberObjectHandle] : 0;
}

// Two roster positions trade their members; the members' field characters trade places.
void ExchangeRosterPositions(CGDDPartyStatus& party, uint32_t a, uint32_t b) {
    // Both handles are read before the swap, because afterwards the positions name the other
    // member. The objects are then found by handle, so the swap does not disturb that lookup. Both
    // positions must be below the roster capacity.
    const CharaHandle first = party.m_Collection.handles[a];
    const CharaHandle second = party.m_Collection.handles[b];
    party.m_Collection.Swap(a, b);
    if (const IPlayNotices* world = GetPlayNotices())
        world->TradeObjectPlaces(MemberObject(party, first), MemberObject(party, second));
}

// Null when the table is not loaded, the container is absent or no record has the number. A
// non-null result therefore proves that both exist, and callers below rely on this.
const PHASE_DATA* CurrentPhaseRecord() {
    const auto* phases = LoadedGameTable<GDSPhaseConfig>(GameDataSlot::PhaseConfig);
    GameDataTableSet* c = Data();
    return phases != nullptr && c != nullptr ? phases->FindPhaseByNumber(c->phaseStatus.GetCurrentPhaseNumber()) : nullptr;
}

}  // namespace party_phase_detail

using namespace party_phase_detail;

// ---- Kingdom lookups ------------------------------------------------------------------------

const KINGDOM_CHARA_DATA_P* FindResidentByParamId(uint32_t paramId) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    return kingdom != nullptr ? kingdom->FindResidentByParamId(paramId) : nullptr;
}

// Answers only for an ability whose learned flag is set. On false the three outputs keep what they
// held, so the caller must test the result before using them.
bool GetKingdomModeEntry(uint32_t id, int32_t* a, int32_t* b, int32_t* c) {
    const auto* kingdom = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    const KingdomAbilityRecord* ability = kingdom != nullptr && id != 0 ? kingdom->FindAbility(id) : nullptr;
    if (ability == nullptr) return false;
    const uint32_t flag = kingdom::LearnedFlag(*ability);
    if (!GetGlobalBitFlag(&flag)) return false;
    if (a != nullptr) *a = ability->value4;
    // The outputs do not follow the field order: b takes value 10 and c takes value 5.
    if (b != nullptr) *b = ability->value10;
    if (c != nullptr) *c = ability->value5;
    return true;
}

// ---- Party members --------------------------------------------------------------------------

bool JoinPartyCharacter(CharaHandle* out, uint32_t paramId, const CHARA_ADD_OPTIONS* options) {
    if (out != nullptr) *out = {};
    GameDataTableSet* c = Data();
    const CHARA_PARAM_INFO* param = PartyCharaParam(paramId);
    // Characters with army data are refused here; ScoutKingdomResident is the path that makes them
    // units.
    if (c == nullptr || param == nullptr || param->battleParams == nullptr || kingdom::HasArmyData(param)) return false;
    CGDDPartyStatus& party = c->partyStatus;
    // One character per parameter id within a kind: kind 0 is the roster here, 1 the companions
    // and 3 the scouted residents. The same id may thus exist once in each.
    if (party.m_Collection.count >= kRosterCapacity || c->charaStatus.HasCharaOfParam(0, paramId)) return false;
    const CHARA_ADD_OPTIONS& o = OptionsOr(options);
    const CharaHandle handle = CreateCharaStatus(0, paramId, o.level);
    if (!handle) return false;
    const PARTY_CHARA_INFO_P info = MemberInfo(o);
    if (!party.m_Collection.Add(handle, &info)) {
        // The status already exists at this point and would be left without an owner if it were
        // not freed.
        FreeCharaStatus(handle);
        return false;
    }
    party.AddPartyMember(handle, info.partyType);
    if (out != nullptr) *out = handle;
    return true;
}

void RemovePartyMemberAndChara(CharaHandle handle, bool removeFromRoster) {
    GameDataTableSet* c = Data();
    if (c == nullptr || !handle) return;
    c->partyStatus.RemovePartyMember(handle);
    // Without the roster flag the member only leaves the party list; its roster place and its
    // status stay, so it can be added again.
    if (!removeFromRoster) return;
    c->partyStatus.m_Collection.Remove(handle, -1);
    // The status is looked up again because the removal may already have released it; this keeps
    // it from being freed twice.
    if (c->charaStatus.GetCharaStatus(handle) != nullptr) FreeCharaStatus(handle);
}

// Tests everything that can be known before creation: container, parameter record, free room and
// no companion of the same id. AddFunyaToParty relies on it and fetches the container afterwards
// without another null test.
bool CanAddFunyaToParty(uint32_t paramId) {
    const GameDataTableSet* c = Data();
    return c != nullptr && PartyCharaParam(paramId) != nullptr && c->partyStatus.m_FunyaCollection.count < kFunyaCapacity &&
           !c->charaStatus.HasCharaOfParam(1, paramId);
}

bool AddFunyaToParty(CharaHandle* out, uint32_t paramId, const CHARA_ADD_OPTIONS* options) {
    if (out != nullptr) *out = {};
    if (!CanAddFunyaToParty(paramId)) return false;
    GameDataTableSet* c = Data();
    CGDDPartyStatus& party = c->partyStatus;
    const CHARA_ADD_OPTIONS& o = OptionsOr(options);
    const CharaHandle handle = CreateCharaStatus(1, paramId, o.level);
    if (!handle) return false;
    const PARTY_CHARA_INFO_P info = MemberInfo(o);
    if (!party.m_FunyaCollection.Add(handle, &info)) {
        FreeCharaStatus(handle);
        return false;
    }
    // Squad 0 means no placement: the companion is then only in the collection.
    if (o.squadId != 0) party.SetPartyFunya(handle, o.squadId);
    if (out != nullptr) *out = handle;
    return true;
}

void RemoveFunyaFromParty(CharaHandle handle, bool removeFromCollection) {
    GameDataTableSet* c = Data();
    if (c == nullptr || !handle) return;
    c->partyStatus.RemovePartyFunya(handle);
    if (!removeFromCollection) return;
    c->partyStatus.m_FunyaCollection.Remove(handle, -1);
    // As with roster members, freed only when the collection's removal left the status in place.
    if (c->charaStatus.GetCharaStatus(handle) != nullptr) FreeCharaStatus(handle);
}

bool ScoutKingdomResident(CharaHandle* out, uint32_t paramId, const CHARA_ADD_OPTIONS* options) {
    if (out != nullptr) *out = {};
    GameDataTableSet* c = Data();
    const CHARA_PARAM_INFO* param = PartyCharaParam(paramId);
    // The character needs a people entry in its parameters, and an earlier scout of the same id
    // blocks a second one.
    if (c == nullptr || kingdom::PeopleEntry(param) == nullptr || c->charaStatus.HasCharaOfParam(3, paramId)) {
        return false;
    }
    const CHARA_ADD_OPTIONS& o = OptionsOr(options);
    const CharaHandle handle = CreateCharaStatus(3, paramId, o.level);
    if (!handle) return false;
    CGDDPartyStatus& party = c->partyStatus;
    // Scouting can give two roles, army unit and resident, tried independently. A full army does
    // not stop the character from becoming a resident.
    bool unit = false;
    if (kingdom::HasArmyData(param) && party.m_ArmyCollection.count < kArmyCapacity) {
        const PARTY_CHARA_INFO_P info = MemberInfo(o);
        unit = party.m_ArmyCollection.Add(handle, &info) && party.AddArmyUnit(handle);
    }
    const bool resident = c->kingdomStatus.AddResident(handle, o.rank);
    // One role is enough to keep the character; only when both were refused is the new status
    // freed.
    if (!resident && !unit) {
        FreeCharaStatus(handle);
        return false;
    }
    // Recounted rather than incremented, and after the resident was added. The limit of 999 also
    // keeps the value well within 16 bits.
    c->playData.m_Permanent.m_GetKingdomScout = static_cast<uint16_t>(std::min<uint32_t>(CountPeople(), 999));
    QueuePlayTrigger(kTriggerScouted, paramId, 0);
    if (out != nullptr) *out = handle;
    return true;
}

void SetPartyMemberFlag(uint32_t charaId, bool on) {
    GameDataTableSet* c = Data();
    if (c == nullptr || charaId == 0) return;
    for (PartyMemberWork& w : c->partyStatus.work.members) {
        if (!w.handle || ParamIdOf(w.handle) != charaId) continue;
        // Only bit 0 is switched, the other flags are kept. The first member with that parameter
        // id is changed and the walk ends.
        w.flags = on ? (w.flags | 1u) : (w.flags & ~1u);
        return;
    }
}

uint16_t GetPartyAverageLevel() {
    GameDataTableSet* c = Data();
    if (c == nullptr) return 1;
    uint32_t sum = 0;
    uint32_t n = 0;
    for (const PARTY_CHARA_INFO_P& member : c->partyStatus.m_InfoPermanent.partyList.m_buffer) {
        const VS_CHARA_STATUS_P* status = c->charaStatus.GetCharaStatus(member.charaHdl);
        // Empty places and handles without a status count neither in the sum nor in the divisor.
        if (status == nullptr) continue;
        sum += status->nowLv & 0xFFu;
        ++n;
    }
    // Integer division drops the fraction: levels 10, 11 and 13 give 34 / 3 = 11. With no members
    // the average is 0, which the next line raises to 1.
    const uint32_t average = n != 0 ? sum / n : 0;
    return static_cast<uint16_t>(average != 0 ? average : 1);
}

// Arranges the roster for the active control record, or by the default rule when none applies.
// With a record the members move to its order and those beyond its count are set aside; without
// one, guests and the first three others form the front line. If no leader came out of the record,
// the last lines choose one.
void ApplyCtrlCharaConfig() {
    GameDataTableSet* c = Data();
    if (c == nullptr) return;
    CGDDPartyStatus& party = c->partyStatus;
    const auto* table = LoadedGameTable<GDSCtrlCharaConfig>(GameDataSlot::CtrlCharaConfig);
    const CtrlCharaRecord* record = table != nullptr ? table->FindActiveCtrlChara() : nullptr;
    // Positions belong to the roster collection while the marks belong to the party list, so the
    // step goes through the handle. Null for a place without a party member.
    auto memberAt = [&](uint32_t position) -> PARTY_CHARA_INFO_P* {
        return party.FindPartyMember(party.m_Collection.handles[position]);
    };
    if (record != nullptr) {
        // The record's items as a placement formation: the party id remembers the record applied
        // last, so the marks and the leader's place change only when the phase asks for another.
        CGDDPartyStatus::FORMATION_ENTRY entries[kRosterCapacity];
        // A longer record is cut to the size of the array above.
        const uint32_t count = std::min<uint32_t>(record->count, kRosterCapacity);
        for (uint32_t i = 0; i < count; ++i) {
            const CtrlCharaData* item = GDSCtrlCharaConfig::GetCtrlCharaEntry(record, i);
            // A missing item still fills its place with an empty entry, so later entries keep
            // their positions.
            entries[i] = item != nullptr ? CGDDPartyStatus::FORMATION_ENTRY{static_cast<uint32_t>(item->value), item->flag != 0}
                                         : CGDDPartyStatus::FORMATION_ENTRY{};
        }
        float place[4];
        // Taken before the formation is applied, so it is the place of the member controlled until
        // now. Null is passed on when there is none.
        const bool placed = ControlledPlace(place);
        const bool changed = party.ApplyPlacementFormation(static_cast<uint32_t>(record->id), entries, count,
                                                           placed ? &place : nullptr);
        bool leaderSeen = false;
        for (uint32_t i = 0; i < kRosterCapacity; ++i) {
            if (i < count) {
                if (!changed) {
                    // The record applied before stands: nothing past its first leader changes.
                    if (leaderSeen) break;
                    // Example with a count of 3 and the leader at 0: the next pass breaks and the
                    // function returns below, touching nothing. If the leader is the last entry or
                    // there is none, the walk goes on and sets the members past the count aside
                    // again.
                    leaderSeen = entries[i].leader;
                    continue;
                }
                leaderSeen = leaderSeen || entries[i].leader;
                const CharaHandle handle = party.FindRosterCharaById(entries[i].charaId);
                if (party.FindPartyMember(handle) == nullptr) continue;
                const int32_t at = party.m_Collection.IndexOf(handle);
                // Places are filled in ascending order by exchange. With roster A, B, C and a
                // record C, A: C trades with A to give C, B, A, then A trades with B to give C, A,
                // B. Members already placed are not moved again by entries naming different
                // characters.
                if (at >= 0 && static_cast<uint32_t>(at) != i) ExchangeRosterPositions(party, static_cast<uint32_t>(at), i);
            } else if (PARTY_CHARA_INFO_P* member = memberAt(i)) {
                member->isMain = false;
                member->isLeader = false;
                member->isDisable = true;
            }
        }
        if (leaderSeen) return;
    } else {
        party.ApplyPlacementFormation(0, nullptr, 0, nullptr);  // no record applies
        uint32_t regular = 0;
        for (uint32_t i = 0; i < kRosterCapacity; ++i) {
            PARTY_CHARA_INFO_P* member = memberAt(i);
            if (member == nullptr) continue;
            const bool guest = member->partyType == kPartyCharaGuest2 || member->partyType == kPartyCharaGuest3;
            // The counter advances only for members who are not guests, because a guest ends the
            // test early. A guest followed by four regulars gives a front line of four: the guest
            // and the first three regulars.
            member->isMain = guest || regular++ < 3;
            member->isLeader = false;
            member->isDisable = false;
        }
    }
    // Reached without a record, or with one that marks no leader. The character of this fixed id
    // leads if it is in the party, otherwise the one at the first roster place; in an empty roster
    // nobody is marked.
    CharaHandle leader = party.FindRosterCharaById(varo::ConstCrc32("cp00010"));
    if (party.FindPartyMember(leader) == nullptr) leader = party.m_Collection.handles[0];
    if (PARTY_CHARA_INFO_P* member = party.FindPartyMember(leader)) member->isLeader = true;
}

// Compares the saved guide with the one last placed and answers true when the caller has to place
// it anew. The copy is updated in the same call, so a repeated call for the saved guide's own map
// answers false. While the saved guide names another map than `mapId`, every call answers true.
bool SyncPartyGuide(varo::hash32 mapId) {
    GameDataTableSet* c = Data();
    if (c == nullptr) return false;
    CGDDPartyStatus& party = c->partyStatus;
    const GUIDE_INFO& saved = party.m_InfoPermanent.guideInfo;
    GUIDE_INFO& placed = party.work.placedGuide;
    if (std::memcmp(&placed, &saved, sizeof placed) == 0 && placed.mapId == mapId) return false;
    placed = saved;
    return true;
}

void ClearPartyGuide() {
    // Only the saved guide is emptied. The placed copy keeps the old one, and that difference is
    // how SyncPartyGuide notices the change; the two setters below work the same way.
    if (GameDataTableSet* c = Data()) c->partyStatus.m_InfoPermanent.guideInfo = GUIDE_INFO{};
}

void SetPartyGuideGroup(uint32_t groupLayoutIndex, uint32_t groupIndex) {
    if (GameDataTableSet* c = Data()) {
        c->partyStatus.m_InfoPermanent.guideInfo.groupLayoutIdx = groupLayoutIndex;
        c->partyStatus.m_InfoPermanent.guideInfo.groupIdx = groupIndex;
    }
}

void SetPartyGuideLayout(uint32_t layoutIndex) {
    if (GameDataTableSet* c = Data()) c->partyStatus.m_InfoPermanent.guideInfo.layoutIdx = layoutIndex;
}

// ---- Equalizer ------------------------------------------------------------------------------

uint8_t GetEqualizerGroupLevel(uint32_t group) {
    GameDataTableSet* c = Data();
    return c != nullptr && group < 4 ? c->partyStatus.m_InfoPermanent.equalizer.groupLevel[group] : 0;
}

uint32_t GetEqualizerGroupNextLevelValue(uint32_t group) {
    GameDataTableSet* c = Data();
    return c != nullptr && group < 4 ? c->partyStatus.GetEqualizerGroupNextValue(group) : 0;
}

bool CanLevelUpEqualizerGroup(uint32_t group) {
    GameDataTableSet* c = Data();
    // Looks for the record one level up: a group at level 4 asks for level 5, and no such record
    // means the top is reached. The sum is 32 bits wide, so level 255 asks for 256 and not for 0.
    return c != nullptr && group < 4 &&
           c->partyStatus.FindEqualizerGroupLevel(group, uint32_t{GetEqualizerGroupLevel(group)} + 1) != nullptr;
}

void ResetEqualizerPicks() {
    GameDataTableSet* c = Data();
    if (c == nullptr) return;
    // The picks must be cleared before the recalculation, or the bonuses would still be worked out
    // from the old ones.
    c->partyStatus.ClearEqualizer();
    c->partyStatus.RecalcEqualizerBonuses();
}

void StoreEqualizerPick(uint32_t entry, uint32_t side, uint32_t value) {
    GameDataTableSet* c = Data();
    if (c == nullptr) return;
    c->partyStatus.SetEqualizerPick(entry, side, value);
    // Recalculated after each stored pick, so the bonuses do not lag behind the picks.
    c->partyStatus.RecalcEqualizerBonuses();
}

uint32_t GetEqualizerPickValue(uint32_t entry, uint32_t side) {
    GameDataTableSet* c = Data();
    return c != nullptr ? c->partyStatus.GetEqualizerPick(entry, side) : 0;
}

bool IsEqualizerEntryEnabled(uint32_t entry) {
    GameDataTableSet* c = Data();
    // The bound guards the direct array access; entries run from 0 to 16.
    return c != nullptr && entry < 17 && c->partyStatus.m_InfoPermanent.equalizer.enable[entry];
}

void EnableEqualizerEntry(uint32_t entry) {
    if (GameDataTableSet* c = Data()) c->partyStatus.EnableEqualizerPick(entry);
}

uint32_t GetEqualizerEntryValue(uint32_t entry, uint32_t side) {
    const auto* table = LoadedGameTable<GDSCharaEqualizer>(GameDataSlot::CharaEqualizer);
    if (table == nullptr || entry >= 17 || side > 1) return 0;
    // Entries count from 0 but the records from 1: entry 0 reads record 1, entry 16 record 17.
    const EqualizerByteRecord* record = table->FindCharaEqualizerRecord(entry + 1);
    return record != nullptr ? record->values2[0] : 0;
}

// ---- Story phase ----------------------------------------------------------------------------

bool IsPhaseChangePending() {
    GameDataTableSet* c = Data();
    if (c == nullptr) return false;
    // Either sign is enough: an explicit update request, or a next phase number that differs from
    // the current one, as AdvancePhaseWhenReady leaves it.
    return c->playRun.phaseUpdateRequested != 0 ||
           c->phaseStatus.GetCurrentPhaseNumber() != c->phaseStatus.GetNextPhaseNumber();
}

const PHASE_DATA* GetNextPhaseRecord() {
    const auto* phases = LoadedGameTable<GDSPhaseConfig>(GameDataSlot::PhaseConfig);
    GameDataTableSet* c = Data();
    return phases != nullptr && c != nullptr ? phases->FindPhaseByNumber(c->phaseStatus.GetNextPhaseNumber()) : nullptr;
}

bool AdvancePhaseWhenReady() {
    const auto* phases = LoadedGameTable<GDSPhaseConfig>(GameDataSlot::PhaseConfig);
    const PHASE_DATA* current = CurrentPhaseRecord();
    // A phase without an advance condition is never left through this function.
    if (phases == nullptr || current == nullptr || current->advanceCondition == nullptr ||
        !EvaluateCondition(current->advanceCondition)) {
        return false;
    }
    const PHASE_DATA* next = phases->FindNextPhase(current);
    // A phase number is major x 10000 + minor: major 3 with minor 250 gives 30250. After the last
    // phase the number moves to the start of the next major, so major 3 gives 40000.
    const uint32_t number = next != nullptr ? uint32_t{next->major} * 10000u + next->minor
                                            : (uint32_t{current->major} + 1u) * 10000u;
    // The container needs no test, since a current record was found through it. Only the next
    // number is written; the current one stays, so another call before the change starts from the
    // same phase and does not skip ahead.
    Data()->phaseStatus.SetNextPhaseNumber(number);
    return true;
}

const char* GetPhasePurposeText() {
    const auto* phases = LoadedGameTable<GDSPhaseConfig>(GameDataSlot::PhaseConfig);
    const PHASE_DATA* current = CurrentPhaseRecord();
    // The table is used without a null test because a current record can only come from a loaded
    // table.
    const PHASE_PURPOSE_TEXT* t = current != nullptr ? FirstHoldingText(phases->m_texts, current->firstText, current->textCount) : nullptr;
    return t != nullptr ? TextOf(GetPhaseText(static_cast<uint32_t>(t->textId))) : nullptr;
}

const char* GetPhaseSubPurposeText() {
    const auto* phases = LoadedGameTable<GDSPhaseConfig>(GameDataSlot::PhaseConfig);
    const PHASE_DATA* current = CurrentPhaseRecord();
    const PHASE_PURPOSE_TEXT* t =
        current != nullptr ? FirstHoldingText(phases->m_subTexts, current->firstSubText, current->subTextCount) : nullptr;
    return t != nullptr ? TextOf(GetPhaseText(static_cast<uint32_t>(t->textId))) : nullptr;
}

// Picks one text by its index instead of the first that holds; a failed condition gives null, not
// the next text. List 0 holds the purpose texts, list 1 the sub-purpose texts.
const char* GetPhaseTextEntry(uint32_t phaseNumber, uint32_t index, uint32_t list) {
    const auto* phases = LoadedGameTable<GDSPhaseConfig>(GameDataSlot::PhaseConfig);
    const PHASE_DATA* phase = phases != nullptr ? phases->FindPhaseByNumber(phaseNumber) : nullptr;
    if (phase == nullptr || list > 1) return nullptr;
    const uint32_t count = list == 0 ? phase->textCount : phase->subTextCount;
    const uint32_t first = list == 0 ? phase->firstText : phase->firstSubText;
    // The index is relative to the phase's own stretch; without this bound it would run into the
    // texts of another phase.
    if (index >= count) return nullptr;
    const PHASE_PURPOSE_TEXT* t = (list == 0 ? phases->m_texts : phases->m_subTexts).At(static_cast<int32_t>(first + index));
    if (t == nullptr || !EvaluateCondition(t->condition)) return nullptr;
    return TextOf(GetPhaseText(static_cast<uint32_t>(t->textId)));
}

const PHASE_INFO* GetCurrentPhaseInfo() {
    GameDataTableSet* c = Data();
    // Points into the container itself, so later changes to the current phase show through it.
    return c != nullptr ? &c->phaseStatus.m_Parmanent.m_currentPhase : nullptr;
}

float GetGameTimeStored() {
    GameDataTableSet* c = Data();
    return c != nullptr ? c->phaseStatus.m_Parmanent.m_EnvInfo.m_game_time : 0.0f;
}

void SetGameTimeStored(float seconds) {
    if (GameDataTableSet* c = Data()) c->phaseStatus.m_Parmanent.m_EnvInfo.m_game_time = seconds;
}

void SetPendingGameTime(float seconds) {
    // Goes to its own field and leaves the stored time as it is; the same holds for the override
    // below.
    if (GameDataTableSet* c = Data()) c->phaseStatus.m_pendingTime = seconds;
}

void SetPendingGameTimeOverride(float seconds) {
    if (GameDataTableSet* c = Data()) c->phaseStatus.m_pendingOverride = seconds;
}

void ClearGameTimeOverride() {
    // Resets the active override only; an override still pending stays in its own field.
    if (GameDataTableSet* c = Data()) c->phaseStatus.m_timeOverride = kGameTimeNone;
}

uint32_t GetForcedBgm() {
    GameDataTableSet* c = Data();
    // 0 stands both for no forced music and for no container; the surround value answers the same
    // way.
    return c != nullptr ? c->phaseStatus.m_Parmanent.m_forceBGM_CRC.value : 0;
}

void SetForcedBgm(uint32_t hash) {
    if (GameDataTableSet* c = Data()) c->phaseStatus.m_Parmanent.m_forceBGM_CRC = varo::hash32(hash);
}

uint32_t GetForcedSurround() {
    GameDataTableSet* c = Data();
    return c != nullptr ? c->phaseStatus.m_Parmanent.m_forceSUR_CRC.value : 0;
}

void SetForcedSurround(uint32_t hash) {
    if (GameDataTableSet* c = Data()) c->phaseStatus.m_Parmanent.m_forceSUR_CRC = varo::hash32(hash);
}

uint32_t GetRequestedEventId() {
    GameDataTableSet* c = Data();
    return c != nullptr ? c->phaseStatus.m_requestedEventId : 0;
}

uint8_t GetEventRequestKind() {
    GameDataTableSet* c = Data();
    return c != nullptr ? c->phaseStatus.m_requestKind : 0;
}

uint32_t GetActiveEventId() {
    GameDataTableSet* c = Data();
    return c != nullptr ? c->phaseStatus.m_activeEventId : 0;
}

void SetActiveEventId(uint32_t eventId) {
    if (GameDataTableSet* c = Data()) c->phaseStatus.m_activeEventId = eventId;
}

void RequestPhaseEvent(uint32_t eventId, uint8_t requestKind) {
    GameDataTableSet* c = Data();
    if (c == nullptr) return;
    c->phaseStatus.m_requestedEventId = eventId;
    c->phaseStatus.m_requestKind = requestKind;
    // The active id is cleared with each request, so the id of an earlier event is not taken for
    // the new one's.
    c->phaseStatus.m_activeEventId = 0;
}

// `kind` may be null when only the visit matters, and it is left untouched when the map was not
// visited.
bool FindVisitedMapKind(uint32_t mapId, uint8_t* kind) {
    GameDataTableSet* c = Data();
    const VisitedMap* map = c != nullptr ? c->phaseStatus.FindVisitedMap(mapId) : nullptr;
    if (map == nullptr) return false;
    if (kind != nullptr) *kind = map->mapKind;
    return true;
}

}  // namespace vesk
