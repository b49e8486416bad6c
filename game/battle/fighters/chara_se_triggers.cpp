// Character sound triggers over "CharaSeTriggerConfig", the battle manager and the game sound
// manager.
#include "game/battle/fighters/chara_se_triggers.h"

#include <algorithm>

#include "engine/foundation/memory/allocator.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/events/event_condition.h"
#include "game/world/game_world.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
namespace chara_se_detail {

constexpr uint16_t kRandomChannel = 0;
constexpr uint8_t kCandidateArea = 3;  // per frame

// Entries that qualify are copied here first and picked from later, because the highest priority
// is only known once the whole walk is done.
struct Candidate {
    uint32_t soundId;
    float parameter;
    uint8_t priority;
    int32_t weight;  // a negative weight counts as 1
};
static_assert(sizeof(Candidate) == 16);

// For these kinds OnTheField also asks for the awake flag of a required character: kind 9 does,
// kinds 5 and 6 do not.
bool IsStrict(uint32_t eventKind) {
    return eventKind == 3 || eventKind == 4 || (eventKind >= 7 && eventKind <= 10);
}

// The party leader's battle record: the first in-use record of the leader slot's party entry.
const BtlCharaWork* FindLeader(const CBattleManager& manager) {
    const GameDataTableSet* data = GetGameDataContainer();
    // Missing game data and a negative index both fall back to party slot 0, so the cast below
    // never turns a negative slot into a huge one.
    const int8_t slot = data != nullptr ? static_cast<int8_t>(data->playData.m_controlledCharaIndex) : 0;
    const CScnGameWorld* world = GetScnGameWorld();
    const uint32_t party = world != nullptr ? world->GetPartyHandle(slot < 0 ? 0u : static_cast<uint32_t>(slot)) : 0;
    for (const BtlCharaWork& record : manager.m_charas) {
        if (record.inUse != 0 && record.partyHandle == party) return &record;
    }
    return nullptr;
}

// Whether the hit of `damage` takes the leader from above 30 % of its hit points to below.
bool CrossesHurtLine(const BtlCharaWork& leader, uint32_t damage) {
    uint32_t maxHp = 0;
    uint32_t hp = 0;
    if (!GetBtlRecordHitPoints(leader, maxHp, hp)) return false;
    const float line = static_cast<float>(maxHp) * 0.3f;
    // Signed 64-bit subtraction keeps an overkill below zero instead of wrapping. With 1000
    // maximum the line is 300: going from 350 to 250 crosses it, while starting at 300 or landing
    // exactly on 300 does not.
    const float after = static_cast<float>(int64_t{hp} - int64_t{damage});
    return static_cast<float>(hp) > line && after < line;
}

bool OnTheField(const CBattleManager& manager, uint32_t charaId, bool strict) {
    for (const BtlCharaWork& r : manager.m_charas) {
        if (r.inUse != 0 && r.down == 0 && r.hidden == 0 && (!strict || r.awake != 0) && r.charaId == charaId) return true;
    }
    return false;
}

int32_t DrawUpTo(int32_t max) {
    return varo::GetRandomIntRange(kRandomChannel, 0, max);
}

}  // namespace chara_se_detail

// Runs in stages that can each end in silence: settle who speaks, find the trigger, draw its
// chance, choose one entry, start its cue.
bool PlayCharaSeTrigger(uint32_t eventKind, uint32_t charaId, uint32_t value, bool inBattle) {
    using namespace chara_se_detail;
    CGameSoundManager* sound = GetGameSoundManager();
    const auto* table = LoadedGameTable<GDSCharaSeTrigger>(GameDataSlot::CharaSeTriggerConfig);
    if (sound == nullptr || table == nullptr) return false;
    const bool strict = IsStrict(eventKind);
    const CBattleManager* battle = GetBattleManager();

    // Once set, this lifts the comparison with the trigger's third value below, since for a leader
    // hit the value is a damage amount.
    bool hurt = false;
    if (inBattle) {
        const BtlCharaWork* leader = battle != nullptr ? FindLeader(*battle) : nullptr;
        // A leader who is missing, down or hidden stays silent for every battle event.
        if (leader == nullptr || leader->down != 0 || leader->hidden != 0) return false;
        if (eventKind == kCharaSeLeaderHit) {
            hurt = CrossesHurtLine(*leader, value);
        } else {
            // Outside the leader-hit event the caller's charaId is overwritten, so battle callers
            // may pass 0.
            charaId = leader->charaId;
        }
    }

    const CharaSeTriggerData* trigger = nullptr;
    // The first match in table order is final: when its chance or its entries fail, no later
    // trigger is tried.
    for (uint32_t i = 0; i < table->m_data.GetCount(); ++i) {
        const CharaSeTriggerData* d = table->m_data.At(static_cast<int32_t>(i));
        if (static_cast<uint32_t>(d->values[0]) == eventKind && static_cast<uint32_t>(d->values[1]) == charaId &&
            (hurt || static_cast<uint32_t>(d->values[2]) == value)) {
            trigger = d;
            break;
        }
    }
    if (trigger == nullptr) return false;
    const auto chance = static_cast<int8_t>(trigger->value4);
    // A chance of -1 skips the draw altogether. With a chance of 30, a draw of 31 or more keeps
    // the trigger silent.
    if (chance != -1 && DrawUpTo(100) > chance) return false;

    Candidate choice{};
    bool chosen = false;
    const auto count = static_cast<uint32_t>(trigger->infoCount);
    // A lone entry is judged by its condition only; its weight and required character are not read
    // on this path.
    if (count <= 1) {
        const CharaSeTriggerInfo* entry = table->m_infos.At(trigger->firstInfo);
        if (entry == nullptr || !EvaluateCondition(entry->condition)) return false;
        choice = Candidate{entry->soundHash, entry->value4, entry->value2, 1};
        chosen = true;
    } else {
        // Entries outside the list are skipped, so the list bounds the candidates.
        const uint32_t room = count < table->m_infos.GetCount() ? count : table->m_infos.GetCount();
        // At least one element is requested even for an empty entry list. The block must reach the
        // free below, so nothing between the two may return.
        auto* candidates = static_cast<Candidate*>(
            varo::AllocateZeroedFromAllocator(uint64_t{sizeof(Candidate)} * (room != 0 ? room : 1), kCandidateArea, {16, 0}));
        if (candidates == nullptr) return false;
        uint32_t n = 0;
        uint8_t highest = 0;
        int32_t total = 0;  // 32 bits: a byte total above 127 would turn negative
        // Remembers the last character found on the field, so a run of entries requiring the same
        // one scans the records once. Its start value 0 can't match, as 0 means no requirement.
        uint32_t lastAccepted = 0;
        bool refused = false;
        // Positions past the entry list name nothing: a damaged count cannot stretch the walk.
        const int64_t listEnd = int64_t{table->m_infos.GetCount()} - trigger->firstInfo;
        // With 10 entries in the list, a first entry of 7 and a count of 5, only 3 positions are
        // walked.
        const uint32_t walk = listEnd <= 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(count, listEnd));
        // A negative first entry skips the positions before the list: -2 starts at i = 2, which is
        // entry 0. Negating in 64 bits keeps the lowest 32-bit value from overflowing.
        const uint32_t start = trigger->firstInfo < 0 ? static_cast<uint32_t>(-int64_t{trigger->firstInfo}) : 0;
        for (uint32_t i = start; i < walk && n < room; ++i) {
            const CharaSeTriggerInfo* entry = table->GetTriggerInfo(*trigger, static_cast<int32_t>(i));
            if (entry == nullptr || !EvaluateCondition(entry->condition)) continue;
            const auto required = static_cast<uint32_t>(entry->value5);
            if (required != 0) {
                if (battle == nullptr) {
                    // Without a battle manager, a required character refuses the whole trigger,
                    // not just this entry. The flag replaces a return so that the candidates are
                    // still freed.
                    refused = true;
                    break;
                }
                if (required != lastAccepted) {
                    if (!OnTheField(*battle, required, strict)) continue;
                    lastAccepted = required;
                }
            }
            const int32_t weight = static_cast<int8_t>(entry->value3) < 0 ? 1 : static_cast<int8_t>(entry->value3);
            candidates[n++] = Candidate{entry->soundHash, entry->value4, entry->value2, weight};
            // A higher priority restarts the total, so it only sums weights that can still win.
            // Priority 1 with weight 30, then priority 2 with 10 and 20, ends at 30, not 60.
            if (entry->value2 > highest) {
                highest = entry->value2;
                total = weight;
            } else if (entry->value2 == highest) {
                total += weight;
            }
        }
        if (!refused) {
            // The draw is used up weight by weight. With weights 10 and 20, a draw of 10 takes the
            // first; 15 leaves 5 and takes the second. A total of 0 takes the first entry of the
            // highest priority.
            int32_t r = total > 0 ? DrawUpTo(total) : 0;
            for (uint32_t i = 0; i < n && !chosen; ++i) {
                if (candidates[i].priority != highest) continue;
                if (r <= candidates[i].weight) {
                    choice = candidates[i];
                    chosen = true;
                } else {
                    r -= candidates[i].weight;
                }
            }
        }
        varo::FreeToAllocator(candidates, kCandidateArea);
        if (refused) return false;
    }
    if (!chosen || choice.soundId == 0) return false;
    GAME_SOUND_PARAM params;
    params.stopTime = choice.parameter;
    params.group = 4;
    return PlayGameSoundCue(sound, nullptr, choice.soundId, &params) != 0;
}

// Returns a reference to the one shared switch, so callers set it by assignment. Only the two
// functions below test it; PlayCharaSeTrigger itself does not.
bool& BtlCharaSeTriggersOn() {
    static bool on = true;
    return on;
}

bool PlayBtlCharaHpDamageSe(const BtlCharaWork& target, uint32_t damage) {
    const CBattleManager* battle = GetBattleManager();
    // The leader is recognised by address, so the target must be the manager's own record; a copy
    // of it would never match.
    if (!BtlCharaSeTriggersOn() || battle == nullptr || chara_se_detail::FindLeader(*battle) != &target)
        return false;
    return PlayCharaSeTrigger(kCharaSeLeaderHit, target.charaId, damage, true);
}

bool PlayBtlCharaDeathSe(const BtlCharaWork& fallen) {
    if (!BtlCharaSeTriggersOn()) return false;
    // The 0 is replaced by the leader's id inside. If the leader is already marked down, nothing
    // plays.
    return PlayCharaSeTrigger(kCharaSePartyDeath, 0, fallen.charaId, true);
}

}  // namespace vesk
