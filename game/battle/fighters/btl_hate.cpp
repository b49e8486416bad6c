// The battle frame's hate pass and the nearest-enemy search the battle scripts use.
#include "game/battle/fighters/btl_hate.h"

#include "game/battle/fighters/battle_chara_data.h"
#include "game/data/battle/battle_global_param.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_hate_detail {

// No world, or handle 0, gives null, and callers read null as "no position": such a slot skips its
// own hate pass and cannot be anyone's nearest opponent.
const MapObject* HateObjectOf(CScnGameWorld* world, uint32_t handle) {
    return world != nullptr && handle != 0 ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

// A party member is in the serious stance while its character is in battle mode; an enemy's
// object has no stance of its own and counts as in it while the enemy is engaged.
bool HateInStance(const BtlCharaWork& chara) {
    return chara.battleMode != 0 || ((chara.sideFlags & kBtlSideEnemyMask) != 0 && chara.active != 0);
}

// The test is symmetric. Two slots on the same side, or a slot with neither side's bits, are not
// opponents, so no hate is exchanged between them.
bool HateOpponents(const BtlCharaWork& a, const BtlCharaWork& b) {
    const bool aEnemy = (a.sideFlags & kBtlSideEnemyMask) != 0;
    const bool bEnemy = (b.sideFlags & kBtlSideEnemyMask) != 0;
    const bool aParty = (a.sideFlags & kBtlSidePartyMask) != 0;
    const bool bParty = (b.sideFlags & kBtlSidePartyMask) != 0;
    return (aEnemy && bParty) || (aParty && bEnemy);
}

// Squared distances order the same way as real ones and save the root. Compare the result with
// other squares only: a limit of 10000 here means 100 units.
float HateDistanceSq(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The floor at 0 keeps a negative amount from driving hate below zero, where the "hate <= 0" tests
// would still treat it as none but later additions would have to climb back.
void AddHate(float& value, float amount) {
    value += amount;
    if (value < 0.0f) value = 0.0f;
}

// Works on one slot but writes to two sides: its own hate row and the opponents' hate for it.
// Slots are run in array order, so hate added to a later slot is seen in that slot's turn of the
// same pass, and hate added to an earlier one in the next pass.
void UpdateCharaHate(CBattleManager& m, CScnGameWorld* world, BtlCharaWork& c, float decay) {
    const CBattleGlobalParam& tuning = GetBattleGlobalParam();
    const MapObject* self = HateObjectOf(world, c.objectHandle);
    // A slot without a field object leaves here with its target, hate and engaged flag as they
    // were.
    if (self == nullptr) return;
    const bool controlled = (c.sideFlags & kBtlSideControlled) != 0;
    // The controlled character keeps the target it came in with; for the others the choice is made
    // afresh from hate, so last frame's target gives no advantage.
    if (!controlled) {
        c.target = BTL_CHARA_TARGET{};
        c.targetByte = 0;
    }
    const bool ready = c.active != 0 && HateInStance(c);
    // Read before the flag changes below. The loop sets `engaged` at the first opponent, and
    // without this copy the other opponents would miss the first-contact hate.
    const bool wasEngaged = c.engaged != 0;
    c.found = 0;
    if (!ready) {
        c.engaged = 0;
    } else if ((c.sideFlags & kBtlSidePartyMask) != 0) {
        c.engaged = 1;
    }
    const bool enemy = (c.sideFlags & kBtlSideEnemyMask) != 0;

    int32_t best = -1;
    float bestHate = -1.0f;
    // Reached with a target only by the controlled character, since the others were just cleared.
    // Its present target seeds the search, and another opponent must be hated strictly more to
    // replace it.
    if (c.target.kind == 1) {
        const BtlCharaWork* current = m.GetChara(c.target.handle);
        if (current != nullptr) {
            // The low 16 bits of a character handle are its slot index, which is also the index
            // into every `hate` array.
            best = static_cast<int32_t>(current->inUse & 0xFFFFu);
            bestHate = c.hate[best];
        }
    }
    int32_t nearest = -1;
    float nearestDistance = 0.0f;
    for (uint32_t ri = 0; ri < CBattleManager::kCharaCount; ++ri) {
        BtlCharaWork& r = m.m_charas[ri];
        if (r.inUse == 0 || &r == &c || !HateOpponents(c, r)) continue;
        float& hate = c.hate[ri];
        float& back = r.hate[c.inUse & 0xFFFFu];
        // A dead or dying opponent loses its hate and is skipped before the nearest and best
        // tests, so one that returns starts again from 0.
        if (r.dead != 0 || r.dying != 0) {
            hate = 0.0f;
            continue;
        }
        if (const MapObject* other = HateObjectOf(world, r.objectHandle)) {
            const float d = HateDistanceSq(self->position, other->position);
            if (nearest < 0 || d < nearestDistance) {
                nearest = static_cast<int32_t>(ri);
                nearestDistance = d;
            }
        }
        // First contact: an enemy that has just become ready gives and gets 1 hate with each
        // living opponent, whatever the distance. With three party members at 0, it ends the loop
        // with 1 towards each and each has gained 1 towards it.
        if (enemy && ready && !wasEngaged) {
            c.found = 1;
            c.engaged = 1;
            AddHate(hate, 1.0f);
            AddHate(back, 1.0f);
        } else if (enemy && ready && c.engaged != 0 && (r.sideFlags & kBtlSideParty) != 0 && hate <= 0.0f) {
            // An enemy already engaged picks up a party member it has no hate for yet, such as one
            // who joined or was revived during the fight.
            AddHate(hate, 1.0f);
            AddHate(back, 1.0f);
        }
        // Works for either side: a tracking character starts to hate an active opponent in its
        // stance, without giving that opponent any hate back.
        if (c.tracking != 0 && ready && r.active != 0 && HateInStance(r) && hate <= 0.0f) AddHate(hate, 1.0f);
        // Decay stops at 1, so an opponent once noticed stays a candidate: 5.0 with a decay of 0.2
        // becomes 4.8, while 1.1 becomes 1. Hate of 0 is left alone and does not rise to the
        // floor.
        if (hate > 0.0f) {
            hate -= decay;
            if (hate < 1.0f) hate = 1.0f;
        }
        // The strict comparison leaves ties with the lower slot index.
        if (hate > 0.0f && (best < 0 || hate > bestHate)) {
            best = static_cast<int32_t>(ri);
            bestHate = hate;
        }
    }
    // On first contact the nearest opponent gets `findHate` extra both ways and is preferred
    // unless another leads by at least that much again. With findHate 10 and the nearest at 1, it
    // rises to 11: a rival at 20 loses to it (20 < 21), one at 21 keeps the target.
    if (c.found != 0 && nearest >= 0) {
        BtlCharaWork& n = m.m_charas[nearest];
        AddHate(c.hate[nearest], tuning.findHate);
        AddHate(n.hate[c.inUse & 0xFFFFu], tuning.findHate);
        const float bestNow = best >= 0 ? c.hate[best] : -1.0f;
        if (bestNow < c.hate[nearest] + tuning.findHate) {
            best = nearest;
            bestHate = c.hate[nearest];
        }
    }
    // Nobody is hated, so the character is not engaged, even if it was marked so above. An enemy
    // that is still ready therefore goes through first contact again next pass.
    if (best < 0) {
        c.engaged = 0;
    } else if (!controlled) {
        // An opponent with parts is aimed at through the part nearest to the hater.
        const uint32_t handle = m.m_charas[best].inUse;
        const CBattleCharaPartData* part = FindNearestTargetPart(m, c, handle, false);
        c.target = BTL_CHARA_TARGET{handle, part != nullptr ? part->partId : 0u, 1};
    }
    // Kept apart from the hate target: it is the closest living opponent with a field object,
    // hated or not, and 0 when there is none.
    c.nearestOpponent = nearest >= 0 ? m.m_charas[nearest].inUse : 0;
}

}  // namespace btl_hate_detail

CBattleCharaPartData* FindNearestTargetPart(CBattleManager& m, const BtlCharaWork& requester, uint32_t target,
                                            bool includeExcluded, uint32_t funyaUnit) {
    constexpr uint8_t kTargetWhileActive = 0x08;
    constexpr float kNoShape = 10000.0f;
    constexpr uint32_t kLastFunyaUnit = 104;
    CScnGameWorld* world = GetScnGameWorld();
    const BtlCharaWork* chara = m.GetChara(target);
    uint32_t fromHandle = requester.objectHandle;
    if (funyaUnit >= 1 && funyaUnit <= kLastFunyaUnit) {
        // A funya unit aims from where its character stands.
        const IFunyaSquadLeaders* funya = Seam<IFunyaSquadLeaders>::Get();
        const uint32_t unit = funya != nullptr ? funya->GetUnitHandleAt(funyaUnit) : 0;
        // Once a funya index is given, the requester's own position is no fallback: an empty unit
        // or a failed lookup leaves handle 0 and the function returns null.
        fromHandle = 0;
        if (unit != 0 && !funya->GetUnitObject(unit, fromHandle)) fromHandle = 0;
    }
    const MapObject* from = btl_hate_detail::HateObjectOf(world, fromHandle);
    const MapObject* object = chara != nullptr ? btl_hate_detail::HateObjectOf(world, chara->objectHandle) : nullptr;
    if (from == nullptr || object == nullptr) return nullptr;
    CBattleCharaPartData* chosen = nullptr;
    float chosenDistance = 0.0f;
    for (CBattleCharaPartData* part = m.m_partDataList.First(target); part != nullptr; part = m.m_partDataList.Next(part)) {
        if (part->alwaysActive == 0 && part->active == 0) continue;
        // Parts with this flag can be chosen while their mesh is on; `includeExcluded` lifts that
        // restriction but not the active test above.
        if (!includeExcluded && (part->targetFlags & kTargetWhileActive) != 0 && part->meshOn == 0) continue;
        // A part ranked below the held one is passed over. Among the rest distance alone decides,
        // so the order of the part list matters.
        if (chosen != nullptr && part->targetPriority < chosen->targetPriority) continue;
        BTL_CHARA_COL_SHAPE shapes[kBtlCharaColShapeMax];
        const uint32_t count = part->partId != 0 ? GetBtlCharaColSet(*object, part->partId, shapes, kBtlCharaColShapeMax) : 0;
        float distance = kNoShape;
        for (uint32_t i = 0; i < count && i < kBtlCharaColShapeMax; ++i) {
            // The shape's centre is the translation in the fourth column of its transform.
            const varo::TVector3 centre(shapes[i].transform.m[0][3], shapes[i].transform.m[1][3], shapes[i].transform.m[2][3]);
            const float d = btl_hate_detail::HateDistanceSq(from->position, centre);
            if (d < distance) distance = d;
        }
        // The first part to pass the filters is taken even without shapes, at the stand-off
        // distance of 10000. Later ones must be strictly nearer, so ties stay with the earlier
        // part.
        if (chosen == nullptr || distance < chosenDistance) {
            chosen = part;
            chosenDistance = distance;
        }
    }
    return chosen;
}

// Runs in two steps: every used slot updates its hate and target, then the results are handed to
// the AI table. The decay is worked out once, so all slots lose the same amount: decHate 2 with dt
// 0.5 takes 1.
void UpdateBtlHatePass(CBattleManager& m, float dt) {
    CScnGameWorld* world = GetScnGameWorld();
    const float decay = GetBattleGlobalParam().decHate * dt;
    for (BtlCharaWork& chara : m.m_charas) {
        if (chara.inUse != 0) btl_hate_detail::UpdateCharaHate(m, world, chara, decay);
    }
    // The character each AI-driven one has chosen is what its move routines reach for; its AI
    // record carries whether it is engaged, which the hit code's gate reads (without it a blow
    // with no attacker, a funya squad's, never reached an enemy).
    for (BtlCharaWork& chara : m.m_charas) {
        if (chara.inUse == 0 || chara.aiHandle == 0) continue;
        // A target that no longer resolves becomes null, and that null is passed on too, so the AI
        // table hears about a lost target as well as a new one.
        BtlCharaWork* chosen = chara.target.kind == 1 ? m.GetChara(chara.target.handle) : nullptr;
        m.m_aiTable.SetReachTarget(chara.aiHandle, chosen);
        if (BtlAiChara* ai = m.m_aiTable.GetRecord(chara.inUse)) ai->engaged = chara.engaged;
    }
}

// Skips the party instead of asking for enemy bits, so an active slot on neither side can be found
// too. `out` is left untouched when nothing is found; otherwise it names the character with part
// 0.
BtlCharaWork* CBattleManager::FindNearestEnemy(const varo::TVector3& point, BTL_CHARA_TARGET* out) {
    CScnGameWorld* world = GetScnGameWorld();
    BtlCharaWork* found = nullptr;
    float best = 0.0f;
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse == 0 || chara.dead != 0 || chara.dying != 0 || chara.active == 0 || chara.untargetable != 0 ||
            (chara.sideFlags & kBtlSidePartyMask) != 0)
            continue;
        const MapObject* object = btl_hate_detail::HateObjectOf(world, chara.objectHandle);
        if (object == nullptr) continue;
        const float d = btl_hate_detail::HateDistanceSq(point, object->position);
        if (found == nullptr || d < best) {
            found = &chara;
            best = d;
        }
    }
    if (found != nullptr && out != nullptr) *out = BTL_CHARA_TARGET{found->inUse, 0, 1};
    return found;
}

// One shared bit with `sideMask` is enough, so a mask of 0 clears nobody. Statuses hang on the
// slot in the character data, not on the battle slot, hence the lookup through `dataHandle`.
void CBattleManager::ClearStatusesBySide(uint32_t sideMask) {
    const CBtlCharaDataTable* data = GetBtlCharaDataTable();
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (data == nullptr || statuses == nullptr) return;
    for (const BtlCharaWork& chara : m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & sideMask) == 0) continue;
        const BtlCharaData* slot = data->GetBtlCharaData(chara.dataHandle);
        if (slot != nullptr && slot->addStatusSlot != 0) statuses->RemoveAll(slot->addStatusSlot, true);
    }
}

// Sets the model flag and nothing else: the enemies stay active, keep their hate and can still be
// found. Inactive enemies are not touched.
void CBattleManager::HideActiveEnemies() {
    for (const BtlCharaWork& chara : m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & kBtlSideEnemyMask) == 0 || chara.active == 0) continue;
        if (MapObject* object = GetBtlCharaMapObject(chara)) object->modelHidden = 1;
    }
}

// The live values, the saved copy and its flag are cleared together, so the flag cannot point to a
// copy that was wiped.
void CBattleManager::ResetEnemyProtection() {
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & kBtlSideEnemyMask) == 0 || chara.active == 0) continue;
        for (uint8_t& b : chara.protect) b = 0;
        for (uint8_t& b : chara.savedProtect) b = 0;
        chara.protectSaved = 0;
        chara.cameraHold = 0;
    }
}

}  // namespace vesk
