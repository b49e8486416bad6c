// Funya support squads and the leaders' target choice.
#include "game/funya/funya_support.h"

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/funya/funya_commands.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_units.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

using varo::operator""_h;

namespace {

constexpr int32_t kFunyaAfflictedStatus = 1894;
// Both scan ranges are squares, compared with squared distances to spare the square root: 2500 is
// a radius of 50 and 144 a radius of 12.
constexpr float kFunyaScanRangeSq = 2500.0f;
constexpr float kFunyaNearRangeSq = 144.0f;
constexpr float kFunyaSupportRange = 10.0f;

// Returns null for a squad that does not exist or whose own slot is 0, so the loops over the slots
// need a single test for both.
FUNYA_UNIT* SupportLeaderOf(CFunyaManager& manager, uint32_t slot) {
    const FUNYA_SQUAD* squad = manager.GetSquad(slot);
    return squad != nullptr && squad->slot != 0 ? GetFunyaUnit(squad->members[0]) : nullptr;
}

// Looks at the order cooldown; the support cooldown has no say here and is tested separately in
// ChooseFunyaAttack.
bool IsSupportLeaderReady(const FUNYA_UNIT& leader) {
    return leader.leaving == 0 && leader.blinkFlag == 0 && leader.orderCooldown <= 0.0f;
}

// The candidate's value a profile limit is held against: slot 0 ranks by distance, slot 1 by
// health.
float SupportSlotValue(const FUNYA_TARGET_CANDIDATE& candidate, int32_t slot) {
    return slot == 0 ? candidate.distanceSq : candidate.healthRatio;
}

// A negative limit means no limit. Otherwise the value must be strictly below it: with a limit of
// 0.3, a ratio of 0.29 passes and 0.3 does not.
bool PassesSupportLimit(float limit, float value) {
    return limit < 0.0f || value < limit;
}

// Marks the choice as made for a technique and records which bits led to it. ChooseFunyaAttack
// later uses those bits to find the command. The ally flag is set when needed but not cleared, so
// the choice has to start out fresh.
void TakeSupportTarget(FUNYA_ATTACK_CHOICE& choice, const FUNYA_TARGET_CANDIDATE& candidate, uint32_t bits, bool ally) {
    choice.target = candidate.target;
    choice.choosingBits = bits;
    choice.byTechnique = 1;
    if (ally) choice.ally = 1;
}

// The object is looked up by handle on each call and not kept; without a world or with a handle of
// 0 the result is null.
const MapObject* BattleCharaObject(const BtlCharaWork& chara) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && chara.objectHandle != 0 ? world->GetMapObjects().FindMapObjectByHandle(chara.objectHandle) : nullptr;
}

}  // namespace

// Turns an attack style into the limits and order that ChooseFunyaTarget works by. techniqueBits
// is left at its default, as it depends on the unit's current state and is filled in by
// ChooseFunyaAttack.
FUNYA_ATTACK_PROFILE FunyaAttackProfile(uint8_t attackStyle) {
    struct Row {
        int32_t allySlot, enemySlot;
        float limit0, limit1, limit5, limit6;
        int32_t mode, fallback;
    };
    // Limits 0 and 5 are held against squared distances, 1 and 6 against health ratios. In the
    // second row both slots rank by health: an ally needs a ratio below 0.3, an enemy below 0.5,
    // and an enemy for a technique must also be nearer than 20, as 400 is its square.
    static constexpr Row kRows[5] = {
        {0, 0, -1.0f, -1.0f, 400.0f, 0.3f, 2, 2}, {1, 1, -1.0f, 0.3f, 400.0f, 0.5f, 4, 2},
        {0, 1, 20.0f, -1.0f, -1.0f, 0.8f, 4, 2},  {0, 0, -1.0f, -1.0f, 20.0f, 0.3f, 2, 2},
        {1, 1, 20.0f, -1.0f, -1.0f, 0.8f, 3, 4},
    };
    // Styles outside the table use its first row.
    const Row& row = kRows[attackStyle < 5 ? attackStyle : 0];
    FUNYA_ATTACK_PROFILE profile;
    profile.allySlot = row.allySlot;
    profile.enemySlot = row.enemySlot;
    profile.limits[0] = row.limit0;
    profile.limits[1] = row.limit1;
    profile.limits[5] = row.limit5;
    profile.limits[6] = row.limit6;
    profile.mode = row.mode;
    profile.fallback = row.fallback;
    return profile;
}

// Sorts command kinds into target wishes that can be combined with OR. ChooseFunyaEnemy reads 1 as
// a candidate with lowered health, 2 as one with the status, 4 as the nearest enemy, 16 as a
// special one, and 32 and 64 as an ally. Kinds 5 and 17 together give 65.
uint32_t GetFunyaTechniqueBits(const FUNYA_TECHNIQUE& technique) {
    if (technique.commandId == 0) return 0;
    switch (technique.commandKind) {
        case 5: return 1u;
        case 7: return 2u;
        case 14: case 16: case 18: case 20: return 4u;
        case 8: return 16u;
        case 15: case 19: return 32u;
        case 17: case 21: return 64u;
        default: return 0u;
    }
}

uint32_t GetFunyaTechniqueCmd(const FUNYA_TECHNIQUE& technique, uint32_t bits) {
    // One shared bit is enough, so a mask may name several groups: asking with 96 finds a
    // technique of kind 15 as well as one of kind 17.
    return (GetFunyaTechniqueBits(technique) & bits) != 0 ? technique.commandId : 0;
}

uint32_t GetFunyaPassiveSupportCmd(uint32_t unitHandle) {
    const FUNYA_UNIT* unit = GetFunyaUnit(unitHandle);
    if (unit == nullptr) return 0;
    // Just the last two techniques are looked at, and the earlier one wins. The second technique,
    // index 1, is the one the squad support functions use.
    for (uint32_t i = 2; i < 4; ++i) {
        if (const uint32_t command = GetFunyaTechniqueCmd(unit->techniques[i], 1u)) return command;
    }
    return 0;
}

void CFunyaManager::CancelFunyaOrder(float timer, bool fade) {
    // Read before the state is replaced, since the slot is needed to find the effect that should
    // fade.
    const uint16_t oldSlot = m_orderState.orderedSlot;
    // The whole order is dropped, so the timer has to be written after this line.
    m_orderState = FUNYA_ORDER_STATE{};
    m_orderState.autoSupportTimer = timer;
    // Slots count from 1 and the effect array from 0. Slot 0 means that no order was set, and the
    // bound keeps the index inside the array.
    if (!fade || oldSlot == 0 || oldSlot > kFunyaSquadCount) return;
    varo::CObject* effect = varo::GetEffectObject(m_supportEffects[oldSlot - 1]);
    varo::CObjectLink* link = effect != nullptr ? effect->FindProperty("CEffectObjFadeProperty"_h) : nullptr;
    if (auto* fadeProperty = dynamic_cast<varo::CEffectObjFadeProperty*>(link)) varo::StartEffectFade(*fadeProperty);
}

// Fills the order state for a squad named by the request or found by search. When it returns false
// the current order is untouched, because each test comes before the cancel.
bool CFunyaManager::FindFunyaSupportSquad(const FUNYA_SUPPORT_REQ& request) {
    uint16_t slot = request.slot;
    uint32_t found = 0;
    const auto leaderPasses = [&](const FUNYA_UNIT* leader) {
        return leader != nullptr && leader->leaving == 0 && (request.check == 0 || IsSupportLeaderReady(*leader));
    };
    if (slot == 0) {
        // The first matching slot ends the loop, so the lowest numbered squad of the wanted
        // element wins.
        for (uint16_t s = 1; s <= kFunyaSquadCount && slot == 0; ++s) {
            const FUNYA_UNIT* leader = SupportLeaderOf(*this, s);
            if (leaderPasses(leader) && leader->element == request.element) slot = s;
        }
        // Runs when no squad had the element. A match here also supplies its technique's id, which
        // serves as the order value if the request brought none.
        for (uint16_t s = 1; s <= kFunyaSquadCount && slot == 0 && request.supportKind != 0; ++s) {
            const FUNYA_UNIT* leader = SupportLeaderOf(*this, s);
            if (leaderPasses(leader) && leader->techniques[1].commandKind == request.supportKind) {
                slot = s;
                found = leader->techniques[1].id;
            }
        }
    }
    // The request's own value goes first. A squad found by element supplies no value, so such a
    // request without one fails on the next line.
    const uint32_t value = request.value != 0 ? request.value : found;
    if (slot == 0 || value == 0) return false;
    // A slot named by the caller skipped both searches and has not been tested yet. A request with
    // check at 0 skips this test too.
    if (request.check != 0) {
        const FUNYA_UNIT* leader = SupportLeaderOf(*this, slot);
        if (leader == nullptr || !IsSupportLeaderReady(*leader)) return false;
    }
    // Must come before the new values are written, as it resets the order state. It also fades the
    // effect of the squad ordered before.
    CancelFunyaOrder(0.0f, true);
    m_orderState.orderedSlot = slot;
    m_orderState.orderDuration = request.time;
    m_orderState.orderValue = value;
    m_orderState.orderFlag = request.kind;
    return true;
}

// Collects each squad whose leader can give a technique of this kind and picks one at random. pick
// is written on success only, so a caller can try several kinds with the same variable.
bool PickFunyaSupportByKind(FUNYA_SUPPORT_PICK& pick, uint8_t kind, const FUNYA_SUPPORT_ASK& request) {
    CFunyaManager* manager = GetFunyaManager();
    if (manager == nullptr) return false;
    FUNYA_SUPPORT_PICK candidates[kFunyaSquadCount];
    uint32_t count = 0;
    for (uint16_t slot = 1; slot <= kFunyaSquadCount; ++slot) {
        if (slot == request.askingSlot) continue;
        const FUNYA_UNIT* leader = SupportLeaderOf(*manager, slot);
        if (leader == nullptr || leader->present == 0 || leader->leaving != 0 || leader->hold == 0) continue;
        // anyState waives the readiness test alone; the tests above for present, leaving and hold
        // still apply.
        if (request.anyState == 0 && !IsSupportLeaderReady(*leader)) continue;
        if (leader->techniques[1].commandKind != kind) continue;
        // Each slot adds at most one entry, so the array with one place per squad cannot overflow.
        candidates[count++] = FUNYA_SUPPORT_PICK{slot, leader->techniques[1].id, kFunyaSupportRange};
    }
    if (count == 0) return false;
    varo::IRand* random = varo::GetRandomChannel(1);
    const uint32_t r = random != nullptr ? random->Rand(101) : 0;
    // The remainder maps the random number onto the list: 50 with three candidates takes index 2.
    // Without a random channel the number is 0 and the lowest slot is taken.
    pick = candidates[r % count];
    return true;
}

namespace {
// Some squad other than the asking one has a leader PickFunyaSupportByKind could take.
bool AnySupportLeaderCanGive(CFunyaManager& manager, const FUNYA_SUPPORT_ASK& request) {
    // These are PickFunyaSupportByKind's tests without the kind. They must stay no stricter than
    // those, or ChooseFunyaSupport would give up while a squad could still answer.
    for (uint16_t slot = 1; slot <= kFunyaSquadCount; ++slot) {
        if (slot == request.askingSlot) continue;
        const FUNYA_UNIT* leader = SupportLeaderOf(manager, slot);
        if (leader == nullptr || leader->present == 0 || leader->leaving != 0 || leader->hold == 0) continue;
        if (request.anyState != 0 || IsSupportLeaderReady(*leader)) return true;
    }
    return false;
}
}  // namespace

bool ChooseFunyaSupport(FUNYA_SUPPORT_PICK& pick, const FUNYA_SUPPORT_ASK& request) {
    // The automatic support asks every frame: without a squad that could answer, the target scan
    // over every battle character is not made (it has no effect of its own).
    CFunyaManager* manager = GetFunyaManager();
    if (manager == nullptr || !AnySupportLeaderCanGive(*manager, request)) return false;
    CScnGameWorld* world = GetScnGameWorld();
    // The scan is centred on the controlled party member, not on any funya unit.
    const MapObject* leader = world != nullptr ? FindControlledMember(*world) : nullptr;
    if (leader == nullptr) return false;
    FUNYA_TARGET_SCAN scan;
    const float position[3] = {leader->position.x, leader->position.y, leader->position.z};
    ScanFunyaTargets(position, scan, FUNYA_SCAN_PREFERENCE{});
    uint32_t low = 0;
    uint32_t afflicted = 0;
    for (uint32_t i = 0; i < scan.enemyCount; ++i) {
        const FUNYA_TARGET_CANDIDATE& candidate = scan.enemies[i];
        // A special candidate asks for kind 8 at once, ahead of any other need. If no squad has
        // it, the candidate is skipped and does not count as low or afflicted.
        if (candidate.special != 0) {
            if (PickFunyaSupportByKind(pick, 8, request)) return true;
            continue;
        }
        if (candidate.healthRatio < 0.7f) ++low;
        if (candidate.status != 0) ++afflicted;
    }
    // Counting down lets the more common need go first, and kind 7 wins a tie. With 3 low and 1
    // afflicted, kind 5 is tried at n = 3 and kind 7 not before n = 1; with 2 of each, kind 7 is
    // asked first. An empty scan skips the loop.
    for (uint32_t n = scan.enemyCount; n >= 1; --n) {
        if (afflicted >= n && PickFunyaSupportByKind(pick, 7, request)) return true;
        if (low >= n && PickFunyaSupportByKind(pick, 5, request)) return true;
    }
    // Kinds tried when no need above was met, in order of preference; the first one a squad can
    // give is taken.
    for (const uint8_t kind : {26, 27, 28, 22, 16, 14, 20, 18}) {
        if (PickFunyaSupportByKind(pick, kind, request)) return true;
    }
    return false;
}

// Stores the candidate and keeps the best indexes of the scan up to date, so the choosing code
// does not have to sort. An index below 0 means that none was found yet.
void AddFunyaEnemyCandidate(FUNYA_TARGET_SCAN& scan, const FUNYA_TARGET_CANDIDATE& candidate) {
    // Once the list is full, further candidates are dropped, even nearer ones.
    if (scan.enemyCount >= kFunyaScanEnemyCount) return;
    const int32_t index = static_cast<int32_t>(scan.enemyCount++);
    scan.enemies[index] = candidate;
    // Strictly nearer is required, so at equal distance the candidate added first stays.
    const auto nearer = [&](int32_t best) { return best < 0 || candidate.distanceSq < scan.enemies[best].distanceSq; };
    if (candidate.special != 0) {
        if (nearer(scan.specialEnemy)) scan.specialEnemy = index;
        // Special candidates compete for specialEnemy alone and so are not picked as nearest,
        // weakest, status or near enemy.
        return;
    }
    if (nearer(scan.nearestEnemy)) scan.nearestEnemy = index;
    if (scan.weakestEnemy < 0 || candidate.healthRatio < scan.enemies[scan.weakestEnemy].healthRatio) scan.weakestEnemy = index;
    if (candidate.status != 0 && nearer(scan.statusEnemy)) scan.statusEnemy = index;
    if (candidate.near != 0 && candidate.distanceSq < kFunyaNearRangeSq && nearer(scan.nearEnemy)) scan.nearEnemy = index;
}

// Sorts the battle characters around a position into two lists. Mind the sides: scan.enemies takes
// characters with party side flags, and scan.allies takes those with enemy side flags that carry
// the ally mark.
void ScanFunyaTargets(const float (&position)[3], FUNYA_TARGET_SCAN& scan, const FUNYA_SCAN_PREFERENCE& preference) {
    // Cleared before the battle manager is tested, so without a battle the caller gets an empty
    // scan and not an old one.
    scan = FUNYA_TARGET_SCAN{};
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    bool rankedPlain = false;
    bool rankedMarked = false;
    for (uint32_t i = 0; i < kBtlCharaCount; ++i) {
        const BtlCharaWork* chara = battle->GetCharaByIndex(i);
        if (chara == nullptr || chara->inUse == 0) continue;
        uint32_t maxHp = 0;
        uint32_t hp = 0;
        if (!GetBtlRecordHitPoints(*chara, maxHp, hp)) continue;
        const MapObject* object = BattleCharaObject(*chara);
        if (object == nullptr) continue;
        const float dx = object->position.x - position[0];
        const float dy = object->position.y - position[1];
        const float dz = object->position.z - position[2];
        const float distanceSq = dx * dx + dy * dy + dz * dz;
        if (distanceSq > kFunyaScanRangeSq) continue;
        const uint8_t marks = chara->funyaTargetMarks;
        FUNYA_TARGET_CANDIDATE candidate;
        // The inUse value tested above doubles as the target's identifier, and the status lookup
        // below uses it as well.
        candidate.target = FUNYA_TARGET{chara->inUse, kFunyaTargetBattleChara};
        candidate.distanceSq = distanceSq;
        // A maximum of 0 gives a ratio of 0 and avoids the division.
        candidate.healthRatio = maxHp != 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) : 0.0f;
        candidate.special = (marks & (kBtlFunyaMarkSpecialA | kBtlFunyaMarkSpecialB)) != 0 ? 1 : 0;
        // The block mark overrides the near attack mark.
        candidate.near = (marks & kBtlFunyaMarkNearAttack) != 0 && (marks & kBtlFunyaMarkBlock) == 0 ? 1 : 0;
        const uint32_t side = chara->sideFlags;
        // The temporary flag keeps a character out of this branch; it can still be listed below if
        // it passes those tests.
        if ((side & (kBtlSideParty | kBtlSidePartyRole1)) != 0 && (side & kBtlSideTemp) == 0) {
            candidate.status = statuses != nullptr && statuses->HasStatus(chara->inUse, kFunyaAfflictedStatus) ? 1 : 0;
            AddFunyaEnemyCandidate(scan, candidate);
            continue;
        }
        if ((side & kBtlSideEnemyMask) == 0 || (marks & kBtlFunyaMarkAlly) == 0) continue;
        // The list's size is tested before the entry is added, so a full list drops later
        // characters without writing past its end.
        if ((marks & (kBtlFunyaMarkExcludeA | kBtlFunyaMarkExcludeB)) != 0 || scan.allyCount >= kFunyaScanAllyCount) continue;
        const int32_t index = static_cast<int32_t>(scan.allyCount++);
        scan.allies[index] = candidate;
        // A special ally stays in the list but does not compete for nearest or weakest.
        if (candidate.special != 0) continue;
        const bool marked = (side & kBtlSideStandard) != 0;
        // With preferPlain, a marked ally is no longer ranked once a plain one has been;
        // preferMarked does the reverse. If the preferred sort is absent, the other one is still
        // ranked.
        if (preference.preferPlain != 0 && marked && rankedPlain) continue;
        if (preference.preferMarked != 0 && !marked && rankedMarked) continue;
        (marked ? rankedMarked : rankedPlain) = true;
        if (scan.nearestAlly < 0 || distanceSq < scan.allies[scan.nearestAlly].distanceSq) scan.nearestAlly = index;
        if (scan.weakestAlly < 0 || candidate.healthRatio < scan.allies[scan.weakestAlly].healthRatio) scan.weakestAlly = index;
    }
}

// Looks for a target that suits one of the unit's techniques and returns true when it found one.
// On false the choice may still hold a plain target.
bool ChooseFunyaEnemy(FUNYA_ATTACK_CHOICE& choice, const FUNYA_TARGET_SCAN& scan, const FUNYA_ATTACK_PROFILE& profile) {
    const uint32_t b = profile.techniqueBits;
    const float limit0 = profile.limits[0];
    const float limit5 = profile.limits[5];
    const float limit6 = profile.limits[6];
    // A special enemy comes first and is not held against any of the profile's limits.
    if ((b & 16u) != 0 && scan.specialEnemy >= 0) {
        TakeSupportTarget(choice, scan.enemies[scan.specialEnemy], 16u, false);
        return true;
    }
    const FUNYA_TARGET_CANDIDATE* weakest = nullptr;
    for (uint32_t i = 0; i < scan.enemyCount; ++i) {
        const FUNYA_TARGET_CANDIDATE& c = scan.enemies[i];
        // Candidates with full health are left out even when the profile sets no health limit.
        if (c.special != 0 || c.healthRatio >= 1.0f || !PassesSupportLimit(limit6, c.healthRatio)) continue;
        if (!PassesSupportLimit(limit5, c.distanceSq)) continue;
        if (weakest == nullptr || c.healthRatio < weakest->healthRatio) weakest = &c;
    }
    const bool bit0 = (b & 1u) != 0;
    // Below half health the weakest goes ahead of the status case. With a limit of 0.8, a ratio of
    // 0.6 waits: a status enemy is taken first if bit 2 is set, and otherwise the last branch
    // takes the weak one.
    if (bit0 && weakest != nullptr && weakest->healthRatio < 0.5f) {
        TakeSupportTarget(choice, *weakest, 1u, false);
    } else if ((b & 2u) != 0 && scan.statusEnemy >= 0) {
        TakeSupportTarget(choice, scan.enemies[scan.statusEnemy], 2u, false);
    } else if (!bit0 || weakest == nullptr) {
        bool chosen = false;
        if ((b & 12u) != 0) {
            if ((b & 8u) != 0 && weakest != nullptr) {
                TakeSupportTarget(choice, *weakest, 1u, false);
                chosen = true;
            } else if (scan.nearestEnemy >= 0 && PassesSupportLimit(limit5, scan.enemies[scan.nearestEnemy].distanceSq)) {
                // The mask 12 covers both bits that lead into this block, so the later command
                // search accepts a technique of either.
                TakeSupportTarget(choice, scan.enemies[scan.nearestEnemy], 12u, false);
                chosen = true;
            }
        }
        // Techniques for allies come after those for enemies and take the nearest ally within
        // limit 0.
        if (!chosen && (b & 96u) != 0 && scan.nearestAlly >= 0 &&
            PassesSupportLimit(limit0, scan.allies[scan.nearestAlly].distanceSq)) {
            TakeSupportTarget(choice, scan.allies[scan.nearestAlly], 96u, true);
            chosen = true;
        }
        if (!chosen && profile.enemySlot != kFunyaProfileNoSlot) {
            // Slot 0 means the nearest and slot 1 the weakest, the same meaning SupportSlotValue
            // uses, so the limit and the compared value belong together.
            const int32_t ref = profile.enemySlot == 0 ? scan.nearestEnemy : profile.enemySlot == 1 ? scan.weakestEnemy : -1;
            if (ref >= 0) {
                const FUNYA_TARGET_CANDIDATE& c = scan.enemies[ref];
                const float limit = profile.enemySlot == 0 ? limit5 : limit6;
                // Written for the caller, which may still prefer its ally step.
                if (c.special == 0 && PassesSupportLimit(limit, SupportSlotValue(c, profile.enemySlot))) choice.target = c.target;
            }
        }
    } else {
        TakeSupportTarget(choice, *weakest, 1u, false);
    }
    return choice.byTechnique != 0;
}

// Works down a list of wishes: a near enemy, then the profile's mode, then its fallback, then the
// nearest enemy. The choice must arrive empty, as an unset target kind is what starts the later
// steps.
void ChooseFunyaTarget(FUNYA_ATTACK_CHOICE& choice, const FUNYA_TARGET_SCAN& scan, const FUNYA_ATTACK_PROFILE& profile) {
    if (scan.nearEnemy >= 0) {
        choice.target = scan.enemies[scan.nearEnemy].target;
        choice.near = 1;
        return;
    }
    // Overwrites a plain target left by ChooseFunyaEnemy if the ally passes its limit; if not,
    // that target stays. The slot also indexes the limits, which is why the no-slot value leaves
    // first.
    const auto allyStep = [&] {
        if (profile.allySlot == kFunyaProfileNoSlot) return;
        const int32_t ref = profile.allySlot == 0 ? scan.nearestAlly : profile.allySlot == 1 ? scan.weakestAlly : -1;
        if (ref < 0) return;
        const FUNYA_TARGET_CANDIDATE& ally = scan.allies[ref];
        if (!PassesSupportLimit(profile.limits[profile.allySlot], SupportSlotValue(ally, profile.allySlot))) return;
        choice.target = ally.target;
        choice.ally = 1;
    };
    if (profile.mode == 1) {
        allyStep();
    } else if (profile.mode == 2 || profile.mode == 4) {
        // True means that a technique has its target, which no ally may replace.
        if (ChooseFunyaEnemy(choice, scan, profile)) return;
        allyStep();
    } else if (profile.mode == 3) {
        ChooseFunyaEnemy(choice, scan, profile);
    }
    // A fallback of 1 or 2 takes the nearest ally without the profile's limit. Any other value,
    // such as the 4 in the table's last row, goes straight on to the nearest enemy.
    if (choice.target.kind == kFunyaTargetNone && (profile.fallback == 1 || profile.fallback == 2) && scan.nearestAlly >= 0) {
        choice.target = scan.allies[scan.nearestAlly].target;
        choice.ally = 1;
    }
    if (choice.target.kind == kFunyaTargetNone && scan.nearestEnemy >= 0) choice.target = scan.enemies[scan.nearestEnemy].target;
}

bool ChooseFunyaAttack(FUNYA_ATTACK_CHOICE& choice, uint32_t unitHandle) {
    // Cleared first, so each false return leaves an empty choice.
    choice = FUNYA_ATTACK_CHOICE{};
    CFunyaManager* manager = GetFunyaManager();
    const FUNYA_UNIT* unit = manager != nullptr ? GetFunyaUnit(unitHandle) : nullptr;
    varo::TVector3 place;
    if (unit == nullptr || !manager->GetCharaManager().GetObjectPosition(unit->charaHandle, place)) return false;
    FUNYA_SCAN_PREFERENCE preference;
    preference.preferPlain = unit->attackStyle == 0 ? 1 : 0;
    preference.preferMarked = unit->attackStyle == 1 ? 1 : 0;
    FUNYA_TARGET_SCAN scan;
    ScanFunyaTargets({place.x, place.y, place.z}, scan, preference);
    FUNYA_ATTACK_PROFILE profile = FunyaAttackProfile(unit->attackStyle);
    // While the unit blinks or its support cooldown runs, the bits stay unset and the choice comes
    // down to plain targets.
    if (unit->blinkFlag == 0 && unit->supportCooldown <= 0.0f) {
        profile.techniqueBits = GetFunyaTechniqueBits(unit->techniques[2]) | GetFunyaTechniqueBits(unit->techniques[3]);
    }
    FUNYA_ATTACK_CHOICE picked;
    ChooseFunyaTarget(picked, scan, profile);
    if (picked.target.kind == kFunyaTargetNone) return false;
    choice.target = picked.target;
    choice.ally = picked.ally;
    choice.byTechnique = picked.byTechnique;
    choice.near = picked.near;
    choice.choosingBits = picked.choosingBits;
    if (choice.ally != 0) {
        // Just the low byte counts: a value of 257 reads as 1 and gives mode 1. Anything but 1 or
        // 2 gives mode 3.
        const int32_t value = unit->techniques[0].commandValue & 0xFF;
        choice.allyMode = value == 1 ? 1u : value == 2 ? 2u : 3u;
    }
    if (choice.byTechnique != 0) {
        // Takes the first of the last two techniques whose bits match those that led to the
        // target.
        for (uint32_t i = 2; i < 4 && choice.commandId == 0; ++i) {
            choice.commandId = GetFunyaTechniqueCmd(unit->techniques[i], choice.choosingBits);
        }
        // Without a matching command the target is kept, but for an ordinary attack.
        if (choice.commandId == 0) choice.byTechnique = 0;
    }
    return true;
}

void OnFunyaJumpAttackHit(uint32_t cmdObjNameHash, const float (&position)[3]) {
    CFunyaManager* manager = GetFunyaManager();
    if (manager == nullptr || cmdObjNameHash == 0) return;
    CFunyaCharaManager& charas = manager->GetCharaManager();
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        FUNYA_CHARA& chara = *charas.GetCharaAt(i);
        FUNYA_JUMP_HIT& hit = charas.GetJumpHit(i);
        // Unused entries have a handle of 0 and are passed over. The first entry with the same
        // command object name is handled, and the function then returns.
        if (chara.m_handle == 0 || hit.nameHash != cmdObjNameHash) continue;
        // The jump is ended before the unit is looked up, so the character is released even when
        // no unit belongs to it.
        chara.m_jumpAttack = 0;
        hit.release = 1;
        const FUNYA_UNIT* unit = manager->FindFunyaUnitByFunyaChara(chara.m_handle);
        if (unit == nullptr) return;
        FUNYA_CMD command;
        command.index = kFunyaCmdKnockOver;
        command.unit = unit->unitHandle;
        SetCmdParamFloat(command.params, "DIST"_h, -0.5f);
        SetCmdParamVector(command.params, "POS"_h, varo::TVector3(position[0], position[1], position[2]));
        // The key is the hash of exactly this spelling; changing a letter gives another key, which
        // code looking for this one would not find.
        SetKeyedSlot12(command.params, "NOT_SATICTION"_h, 1);
        IssueFunyaCommand(manager->GetCommandContext(), command);
        return;
    }
}

}  // namespace vesk
