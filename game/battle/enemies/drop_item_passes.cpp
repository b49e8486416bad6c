// The drop items' per-frame passes: pick-up tests, the particle sync, ageing and flight into the
// collector, presentation, and the grant of what a drop carries; with the field reads they use.
#include <algorithm>
#include <cmath>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "engine/runtime/random_channels.h"
#include "game/data/battle/battle_global_param.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/battle_manager.h"
#include "game/save/access/item_grants.h"
#include "game/world/map/map_queries.h"
#include "game/save/access/money_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/items/item_config.h"
#include "game/data/items/trophy_config.h"
#include "game/battle/enemies/drop_items.h"
#include "game/battle/enemies/drop_items_internal.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/party/ride_records.h"
#include "game/world/objects/map_object_manager.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/achievement_manager.h"
#include "game/world/dropped_treasure.h"

namespace vesk {

using varo::operator""_h;
using varo::TVector3;

namespace drop_items_detail {

// A missing manager gives the same null that callers already test for a handle without an object,
// so CheckPickup and Update need just the one check.
MapObject* FindObject(uint32_t handle) {
    CMapObjectManager* manager = GetMapObjectManager();
    return manager != nullptr ? manager->FindMapObjectByHandle(handle) : nullptr;
}

// The size counts only while charaSize.valid is nonzero. Otherwise the caller's fallback stands
// in, so a throw from an owner without a size still has a height to start from.
float ObjectHeight(const MapObject& object, float fallback) {
    return object.charaSize.valid != 0 ? object.charaSize.height : fallback;
}

float ObjectRadius(const MapObject& object, float fallback) {
    return object.charaSize.valid != 0 ? object.charaSize.radius : fallback;
}

// Gives 0, the no-object handle, without a world or for a slot out of range; CheckPickup skips a 0
// before looking anything up.
uint32_t PartyObject(uint32_t slot) {
    const CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && slot < kFieldPartySlots ? world->GetPartyHandle(slot) : 0;
}

// Without a world, slot 0 is named as the leader's, but PartyObject then gives 0 for it, so nobody
// acts as leader.
uint32_t LeaderSlot() {
    const CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr ? GetControlledPartySlot(*world) : 0;
}

// Without game data the kind falls back to 1, which IsMapKind367 does not match, so drops then get
// the ordinary models and pick-up radii.
uint8_t CurrentMapKind() {
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return 1;
    const uint32_t mapId = data->playData.m_Permanent.m_map_id.value;
    return GetMapKind(mapId);
}

bool IsMapKind367(uint8_t kind) {
    return kind == 3 || kind == 6 || kind == 7;
}

bool IsFieldInBattleMode() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr && data->phaseStatus.m_battleWord != 0;
}

// The ship is asked for only from a manager that reports itself created. Lacking the manager or
// the ship the answer is false, and CheckPickup leaves its radius alone.
bool IsShipAboard() {
    CMapObjectManager* manager = GetMapObjectManager();
    const ShipInfo* ship = manager != nullptr && manager->IsCreated() ? manager->GetShip() : nullptr;
    return ship != nullptr && ship->aboard != 0;
}

// Yields the category only for items of kPickUpKind; unknown items, other kinds and a missing
// table all give 0. The kind test matters because a category number of another kind could coincide
// with kSubGreenSoul or kSubBlueSoul.
uint8_t ItemSubCode(uint32_t itemId) {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSItemConfig* items = root != nullptr ? root->GetTable<GDSItemConfig>(GameDataSlot::ItemConfig) : nullptr;
    const ItemHeader* header = items != nullptr ? items->FindItem(itemId) : nullptr;
    return header != nullptr && header->kind == kPickUpKind ? header->category : 0;
}

// Without the random channel each draw is 0, so a throw axis computed as 2 * r - 1 comes out as -1
// instead of failing.
float Random01() {
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr ? random->RandFloat() : 0.0f;
}

// Returns a search handle, not a pointer: a drop keeps it across frames and resolves it anew
// through EffectObject or RenewEffect, which is how Present notices a sparkle that has gone. 0
// means nothing was started, from a zero hash or a failed creation alike.
uint32_t PlayEffectAt(uint32_t effectHash, const TVector3& position) {
    if (effectHash == 0) return 0;
    varo::EFFECT_PLAY_PARAM param;
    varo::InitEffectPlayParam(&param);
    param.effectId = effectHash;
    param.position = position;
    varo::CEffectObjComponent* component = varo::CreateEffect(param);
    if (component == nullptr || component->GetObject() == nullptr) return 0;
    component->SetHold(0.0f);
    return component->GetObject()->GetSearchHandle();
}

varo::CObject* EffectObject(uint32_t handle) {
    return handle != 0 ? varo::GetEffectObject(handle) : nullptr;
}

// Sets the hold to 0 again, as PlayEffectAt does at the start; Present repeats this for the
// effects it keeps up. False means the handle no longer finds a component.
bool RenewEffect(uint32_t handle) {
    varo::CEffectObjComponent* component = handle != 0 ? varo::GetEffectComponent(handle) : nullptr;
    if (component == nullptr) return false;
    component->SetHold(0.0f);
    return true;
}

// Each object from this one up to the root must be enabled and not pending deletion. The flags are
// tested before the root check, so the root itself counts, while anything above it is ignored.
// Null counts as inactive.
bool IsObjectActive(const varo::CObject* object) {
    for (const varo::CObject* o = object; o != nullptr; o = o->GetParent()) {
        if (!o->HasFlag(varo::kObjectEnabled) || o->HasFlag(varo::kObjectPendingDelete)) return false;
        if (o->HasFlag(varo::kObjectRoot)) break;
    }
    return object != nullptr;
}

// One object on the way up without the display flag is enough for false. As in IsObjectActive, the
// root is still tested and null gives false.
bool IsObjectVisible(const varo::CObject* object) {
    for (const varo::CObject* o = object; o != nullptr; o = o->GetParent()) {
        if (!o->HasFlag(varo::kObjectDisplay)) return false;
        if (o->HasFlag(varo::kObjectRoot)) break;
    }
    return object != nullptr;
}

float LengthSq(const TVector3& a) {
    return varo::DotVec3(a, a);
}

// Trophies of the soul-and-ball pick-up count (condition type 13): one not yet unlocked whose
// first threshold is 0 or reached and whose second is 0 is unlocked; flagged ones are left out.
void CheckPickupTrophies(uint32_t count) {
    const GameDataRoot* root = GetGameDataRoot();
    const auto* trophies = root != nullptr ? root->GetTable<GDSTrophyConfig>(GameDataSlot::TrophyConfig) : nullptr;
    if (trophies == nullptr || !trophies->IsLoaded()) return;
    CAchievementManager& achievements = GetAchievementManager();
    for (uint32_t i = 0; i < trophies->m_infos.m_count; ++i) {
        const TrophyGameConfigInfo& trophy = trophies->m_infos.m_pRecords[i];
        if (trophy.kind != 13 || trophy.flagged != 0 || trophy.trophyId == 0) continue;
        if (trophy.secondThreshold != 0) continue;
        // Both sides are compared as 64-bit signed values, so a count above 2147483647 does not
        // turn negative and miss its threshold.
        if (trophy.firstThreshold != 0 && static_cast<int64_t>(trophy.firstThreshold) > int64_t{count}) continue;
        // State 2 is the unlocked one; skipping it keeps later pick-ups from requesting the same
        // unlock again.
        if (achievements.GetAchievementState(trophy.trophyId) == 2) continue;
        achievements.RequestAchievementUnlock(trophy.trophyId);
    }
}

// The live drops of a list in order; the next node is taken before a drop may be removed.
template <class List, class F>
void ForEachDrop(List& list, F f) {
    varo::ListNode* node = list.GetHeadNode();
    while (node != nullptr) {
        // The callback may remove the drop it was given but not the one after it, since that node
        // is already held here. Returning false ends the walk early.
        varo::ListNode* next = list.GetNextNode(node);
        if (!f(*list.GetElement(node))) return;
        node = next;
    }
}

}  // namespace drop_items_detail

using drop_items_detail::CheckPickupTrophies;
using drop_items_detail::ForEachDrop;

using drop_items_detail::kFieldPartySlots;
using drop_items_detail::kThrowSpeed;
using drop_items_detail::kSubGreenSoul;
using drop_items_detail::kSubBlueSoul;
using drop_items_detail::FindObject;
using drop_items_detail::ObjectRadius;
using drop_items_detail::PartyObject;
using drop_items_detail::LeaderSlot;
using drop_items_detail::CurrentMapKind;
using drop_items_detail::IsMapKind367;
using drop_items_detail::IsFieldInBattleMode;
using drop_items_detail::IsShipAboard;
using drop_items_detail::ItemSubCode;
using drop_items_detail::Random01;
using drop_items_detail::PlayEffectAt;
using drop_items_detail::EffectObject;
using drop_items_detail::RenewEffect;
using drop_items_detail::IsObjectActive;
using drop_items_detail::IsObjectVisible;
using drop_items_detail::LengthSq;

// ---- pick-up ----

void CDropItemManager::CheckPickup() {
    // This pass only marks drops: a member in range sets absorbing and collector, Update then
    // flies the drop to them, and Collect grants it. m_paused stops new claims here, not drops
    // already claimed.
    if (m_drops.GetCount() == 0 || m_paused != 0) return;
    const CBattleGlobalParam& tuning = GetBattleGlobalParam();
    CBattleManager* battle = GetBattleManager();
    const uint32_t leaderSlot = LeaderSlot();
    const uint8_t mapKind = CurrentMapKind();
    for (uint32_t slot = 0; slot < kFieldPartySlots; ++slot) {
        const uint32_t handle = PartyObject(slot);
        const MapObject* member = handle != 0 ? FindObject(handle) : nullptr;
        if (member == nullptr) continue;
        // The battle record may be null, outside a battle for instance. Such a member can still
        // pick things up; only one known to the battle and incapacitated is passed over.
        const BtlCharaWork* chara = battle != nullptr ? battle->FindCharaByObject(handle) : nullptr;
        if (chara != nullptr && IsBtlCharaIncapacitated(*chara)) continue;
        const bool leader = slot == leaderSlot;
        for (DROP_ITEM_OBJECT& drop : m_drops) {
            // Testing absorbing also settles ties: slots are tried in order, so with two members
            // in range the lower slot claims the drop and the later one skips it.
            if (drop.pickUpEnabled == 0 || drop.remove != 0 || drop.absorbing != 0) continue;
            // A golden ball goes only to the leader, and not while the leader has command flags
            // set.
            if (drop.kind == DROP_KIND_GOLDEN_BALL && (!leader || (chara != nullptr && GetBtlCharaCmdFlags(*chara) != 0))) continue;
            const bool lying = drop.kind >= DROP_KIND_ITEM && drop.kind <= DROP_KIND_MONEY;
            if (lying && !leader) continue;
            float radius = drop.kind == DROP_KIND_NICE_BALL ? tuning.niceBallGatherRad : tuning.dropItemGatherRad;
            // The tests run from weakest to strongest, each overwriting the last. In battle mode
            // on a map of kind 3 the radius goes 6.0, 1.5, 1.0, and being aboard the ship would
            // end at 2.0 whatever came before. Other drops keep their tuned radius.
            if (lying || drop.kind == DROP_KIND_PINK_SOUL) {
                radius = 6.0f;
                if (IsFieldInBattleMode()) radius = 1.5f;
                if (IsMapKind367(mapKind)) radius = 1.0f;
                if (IsShipAboard()) radius = 2.0f;
            }
            // Comparing squares avoids a root: a radius of 1.5 accepts a squared distance up to
            // 2.25. Height counts here, unlike in the first arrival test in Update.
            if (LengthSq(varo::SubVec3(member->position, drop.position)) <= radius * radius) {
                drop.absorbing = 1;
                // Starting from 0 matters for a drop that was claimed before and let go, which
                // would otherwise resume at its old speed.
                drop.absorbSpeed = 0.0f;
                drop.collector = handle;
            }
        }
    }
}

// ---- motion ----

void CDropItemManager::SyncParticles(float dt) {
    if (m_drops.GetCount() == 0) return;
    const bool read = m_particles.LockReadData();
    ForEachDrop(m_drops, [&](DROP_ITEM_OBJECT& drop) {
        if (drop.particle >= 0) {
            const TVector3 next = read ? m_particles.ReadPosition(static_cast<uint32_t>(drop.particle)) : TVector3();
            if (drop.kind >= DROP_KIND_ITEM && drop.kind <= DROP_KIND_MONEY) {
                // A squared 0.0001 is a step of 0.01 units. A lying drop that moves further in one
                // pass starts its rest over; otherwise restTime grows until Update gives the
                // particle back.
                if (LengthSq(varo::SubVec3(next, drop.position)) > 0.0001f) {
                    drop.restTime = 0.0f;
                } else {
                    drop.restTime += dt;
                }
            }
            drop.position = next;
        } else {
            // Drops without a particle come here. SpawnDropItem gives golden balls none, so this
            // call is what moves them.
            UpdateGoldenBallFlight(dt, drop);
        }
        // Update and Collect only raise the remove flag; the drop leaves the list here. One that
        // expired uncollected keeps its effect from being deleted with it, a collected one does
        // not. The drop must not be touched after this call.
        if (drop.remove != 0) RemoveDropItem(drop, drop.collected == 0, false);
        return true;
    });
    m_particles.UnlockReadData();
    // Particle releases are only queued elsewhere. Flushing them after the unlock means that none
    // is given back while positions are still being read by index.
    m_particles.FlushReleases();
}

void CDropItemManager::Update(float dt) {
    if (m_drops.GetCount() == 0) return;
    const CBattleGlobalParam& tuning = GetBattleGlobalParam();
    ForEachDrop(m_drops, [&](DROP_ITEM_OBJECT& drop) {
        drop.age += dt;
        if (drop.absorbing != 0 && drop.collector != 0) {
            const MapObject* collector = FindObject(drop.collector);
            // The collector can vanish between frames. Letting the drop go reopens it to
            // CheckPickup, since pickUpEnabled stays set.
            if (collector == nullptr) {
                drop.collector = 0;
                drop.absorbing = 0;
            } else {
                // The target is the middle of the collector's body: a height of 1.8 gives a lift
                // of 0.9. Chests aim half a unit lower.
                const float lift = collector->charaSize.valid != 0 ? collector->charaSize.height * 0.5f : 0.8f;
                TVector3 target = varo::AddVec3(collector->position, TVector3(0.0f, lift, 0.0f));
                if (drop.kind == DROP_KIND_TREASURE) target.y -= 0.5f;
                const TVector3 delta = varo::SubVec3(target, drop.position);
                const TVector3 dir = varo::NormalizeVec3(delta);
                const float reach = ObjectRadius(*collector, 0.2f) + drop.heightOffset;
                const float along = varo::DotVec3(dir, delta);
                // Absorption has two phases. Before dropItemStartAbsorbTime the drop stays on its
                // particle and absorbSpeed remains 0, so it is not drawn in; after it, the
                // particle is let go and the drop flies on its own.
                const bool fast = drop.age >= tuning.dropItemStartAbsorbTime;
                if (fast) {
                    ReleaseParticleOf(drop);
                    // The speed grows by 0.02 per sixtieth of a second. At a dt of 1/60 the steps
                    // are 0.02, 0.04, 0.06 and so on, which adds up to 1.1 units after ten frames.
                    drop.absorbSpeed += dt * 60.0f * 0.02f;
                }
                const float step = dt * 60.0f * drop.absorbSpeed;
                // In flight the drop arrives when this step would bring it within reach: a step of
                // 0.2 and a reach of 0.5 suffice from 0.7 away. Before that phase only the
                // horizontal distance counts, so a drop still bouncing overhead can be taken.
                const bool arrived = fast ? step + reach >= along
                                          : reach * reach >= delta.x * delta.x + delta.z * delta.z;
                if (arrived) {
                    // The min stops the drop at the target instead of beyond it. The position is
                    // set before Collect because a refused item is thrown out again from there.
                    drop.position = varo::AddVec3(drop.position, varo::ScaleVec3(dir, std::min(step, along)));
                    Collect(drop.serial);
                } else {
                    drop.position = varo::AddVec3(drop.position, varo::ScaleVec3(dir, step));
                }
            }
        }
        // A claimed drop skips this block, so it cannot expire on its way to the collector.
        if (drop.absorbing == 0 && drop.remove == 0) {
            const float enable = drop.kind == DROP_KIND_NICE_BALL ? tuning.niceBallEnableGetTime
                                 : drop.kind == DROP_KIND_TREASURE ? tuning.treasureEnableGetTime
                                                                   : tuning.dropItemEnableGetTime;
            // A negative lifetime means no expiry; SpawnDropItem sets -1 for the lying kinds.
            if (drop.lifetime >= 0.0f && drop.age >= drop.lifetime) {
                drop.remove = 1;
                return false;  // the drops after it wait for the next frame
            }
            // The longer of the two delays wins. After Collect has set pickUpDelay to 5.0, a tuned
            // time of 0.5 would not open the drop before age 5.0.
            if (drop.age >= std::max(drop.pickUpDelay, enable)) drop.pickUpEnabled = 1;
        }
        if (drop.kind >= DROP_KIND_ITEM && drop.kind <= DROP_KIND_MONEY && drop.particle >= 0 && drop.restTime > 1.0f) {
            ReleaseParticleOf(drop);
        }
        Present(drop);
        return true;
    });
}

varo::CObject* CDropItemManager::ShownObject(const DROP_ITEM_OBJECT& drop) const {
    // SpawnDropItem gives a drop an effect or a model, not both, so a model serial of 0 means that
    // the effect's object stands for the drop.
    if (drop.model.serial != 0) return GetModelObject(drop.model);
    return EffectObject(drop.carriedEffect);
}

void CDropItemManager::Present(DROP_ITEM_OBJECT& drop) {
    varo::CObject* object = ShownObject(drop);
    // Renewing before the early return below keeps the effect renewed even while a hidden parent
    // stops the rest of this pass.
    if (drop.model.serial == 0 && object != nullptr) RenewEffect(drop.carriedEffect);
    // The object's own visible bit is what this pass drives: only its ancestors may veto.
    if (object == nullptr || !IsObjectActive(object) ||
        (object->GetParent() != nullptr && !object->HasFlag(varo::kObjectRoot) && !IsObjectVisible(object->GetParent()))) {
        return;
    }
    const TVector3 shown = varo::AddVec3(drop.position, TVector3(0.0f, drop.heightOffset, 0.0f));
    object->SetLocalPos(shown);
    object->SetLocalRot(varo::TVector4(0.0f, drop.yaw, 0.0f, 10.0f));
    object->SetFlag(varo::kObjectDisplay, m_hidden == 0);
    const bool lying = drop.kind >= DROP_KIND_ITEM && drop.kind <= DROP_KIND_MONEY;
    // Only lying drops that nobody has claimed sparkle. Once a drop is being absorbed, or
    // everything is hidden, its sparkle is no longer moved or renewed.
    if (m_hidden != 0 || !lying || drop.absorbing != 0 || drop.collected != 0) return;
    if (drop.sparkleEffect == 0) {
        drop.sparkleEffect = PlayEffectAt(GetDropItemSparkleHash(drop.kind, drop.value), shown);
        return;
    }
    varo::CObject* sparkle = EffectObject(drop.sparkleEffect);
    // The handle outlived its effect. Clearing it makes the next pass start a new sparkle.
    if (sparkle == nullptr) {
        drop.sparkleEffect = 0;
        return;
    }
    sparkle->SetLocalPos(shown);
    sparkle->SetFlag(varo::kObjectDisplay, true);
    RenewEffect(drop.sparkleEffect);
}

// ---- the grant ----

bool CDropItemManager::Collect(uint32_t serial) {
    // Looking the drop up by serial lets a call for one already gone end harmlessly. True means
    // the drop was used up; it is only marked here, and SyncParticles removes it.
    DROP_ITEM_OBJECT* found = FindDrop(serial);
    if (found == nullptr) return false;
    DROP_ITEM_OBJECT& drop = *found;
    PlayGetEffect(drop.collector, drop.kind, drop.itemId);
    if (drop.collected != 0) return false;
    GameDataTableSet* data = GetGameDataContainer();
    if (drop.kind == DROP_KIND_ITEM || drop.kind == DROP_KIND_TREASURE) {
        const ObjectStatusRecord* slot = GetDroppedTreasureSlot(drop.treasureSlot);
        if (data != nullptr && data->inventoryStatus.CanAddItem(drop.itemId, 1)) {
            ITEM_GRANT_OPTIONS options;
            if (slot != nullptr) options.contentByte = GetDroppedTreasureAttribute(*slot);
            const ItemHandle granted = ResolveItemGrant(drop.itemId, 1, slot != nullptr ? &options : nullptr);
            if (granted.value != 0) {
                PushWorldInfoMessage(14, granted.value, 1);
            } else {
                PushWorldInfoMessage(1, drop.itemId, 1);
            }
            if (drop.kind == DROP_KIND_TREASURE) data->playData.IncGetDropTBox();
        } else {
            // A full inventory never loses the item: it is thrown out again.
            if (drop.kind == DROP_KIND_TREASURE && slot != nullptr) {
                PushWorldInfoMessage(16, drop.treasureSlot, 1);
            } else {
                PushWorldInfoMessage(8, drop.itemId, 1);
            }
            // The drop goes back to a freshly thrown state but keeps its serial and treasure slot.
            // Without clearing absorbing, Update would go on flying it to the collector; age 0
            // with a delay of 5.0 keeps the member standing there from claiming it at once.
            drop.absorbing = 0;
            drop.collected = 0;
            drop.remove = 0;
            drop.pickUpEnabled = 0;
            drop.age = 0.0f;
            drop.pickUpDelay = 5.0f;
            drop.restTime = 0.0f;
            drop.collector = 0;
            // Two statements fix the order of the draws, which C++ leaves open inside an argument
            // list.
            const float rx = Random01();
            const float rz = Random01();
            const TVector3 h = varo::ScaleVec3(varo::NormalizeVec3(TVector3(2.0f * rx - 1.0f, 0.0f, 2.0f * rz - 1.0f)), kThrowSpeed);
            drop.velocity = TVector3(h.x, drop.velocity.y, h.z);
            // A drop taken before the absorb phase still holds its particle. AddParticleFor
            // overwrites the index, so without this release the old particle would never be given
            // back.
            ReleaseParticleOf(drop);
            AddParticleFor(drop);
            return false;
        }
    } else if (drop.kind == DROP_KIND_MONEY) {
        // For money, itemId holds the amount, not an item.
        AddMoney(static_cast<int32_t>(drop.itemId));
        PushWorldInfoMessage(2, drop.itemId, 0);
    } else if (drop.kind == DROP_KIND_SOUL || drop.kind == DROP_KIND_GOLDEN_BALL || drop.kind == DROP_KIND_NICE_BALL) {
        CBattleManager* battle = GetBattleManager();
        const BtlCharaWork* chara = battle != nullptr ? battle->FindCharaByObject(drop.collector) : nullptr;
        // The counters and battle effects need a collector known to the battle; without one the
        // drop is still marked as collected below.
        if (chara != nullptr && data != nullptr) {
            CGDDPlayData& play = data->playData;
            play.IncGetSoul();
            // The total is read after IncGetSoul, so the pick-up that reaches a threshold counts
            // towards it.
            CheckPickupTrophies(play.m_Permanent.m_GetSoul);
            if (drop.kind == DROP_KIND_GOLDEN_BALL) {
                play.IncGetSoulGold();
                QueueBattleDropEffect(battle, chara, 5, drop.itemId);
            } else if (drop.kind == DROP_KIND_SOUL) {
                const uint8_t sub = ItemSubCode(drop.itemId);
                if (sub == kSubGreenSoul) play.IncGetSoulGreen();
                if (sub == kSubBlueSoul) play.IncGetSoulBlue();
                QueueBattleDropEffect(battle, chara, 4, drop.itemId);
            } else {
                play.IncGetSoulNice();
                QueueBattleDropEffect(battle, chara, 1, 1);
            }
        }
    } else if (drop.kind == DROP_KIND_PINK_SOUL) {
        AddRandomDungeonPinkSoul(1);
    }
    // Setting collected makes a second Collect return false and tells SyncParticles to delete the
    // carried effect; remove is what gets the drop taken off the list.
    drop.collected = 1;
    drop.remove = 1;
    drop.absorbing = 0;
    return true;
}

}  // namespace vesk
