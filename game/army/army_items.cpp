// The army battle's field items (see army_items.h).
#include "game/army/army_items.h"

#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_rewards.h"
#include "game/data/army/army_common_info.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/army/army_placement_info.h"
#include "game/data/game_data_root.h"
#include "game/save/access/chara_file_names.h"
#include "game/world/game_world.h"

namespace vesk {

namespace {

using varo::operator""_h;

constexpr uint8_t kArmyItemModelArea = 15;  // the character objects' area, given back on release

// The item record's fields by place: #2 the command, #3 the model (a character model id) or look
// effect, #5 the look scale, #6 the pickup effect, #4 whether it has a model, #7 the idle effect,
// #8 its scale, #9 the model's height offset, #10 the idle effect's.
uint32_t ItemCmd(const ArmyCommonItem& r) { return r.v2; }
uint32_t ItemLook(const ArmyCommonItem& r) { return r.v3; }
float ItemLookScale(const ArmyCommonItem& r) { return r.v5; }
uint32_t ItemPickupEffect(const ArmyCommonItem& r) { return r.v6; }
bool ItemHasModel(const ArmyCommonItem& r) { return r.f4 != 0; }
uint32_t ItemIdleEffect(const ArmyCommonItem& r) { return r.v7; }
float ItemIdleScale(const ArmyCommonItem& r) { return r.v8; }
float ItemModelOffset(const ArmyCommonItem& r) { return r.v9; }
float ItemIdleOffset(const ArmyCommonItem& r) { return r.v10; }

// Null covers a missing data root, a missing table, item id 0 and an unknown id alike. The add
// functions then refuse the item.
const ArmyCommonItem* FindArmyItemRecord(uint32_t itemId) {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table =
        root != nullptr ? root->GetTable<GDSArmyBattleCommonInfo>(GameDataSlot::ArmyBattleCommonConfig) : nullptr;
    return table != nullptr && itemId != 0 ? table->FindArmyItem(itemId) : nullptr;
}

// Id 0 marks a free entry, so when the increment wraps to 0 a second one makes it 1. Placed and
// dropped items draw from the same counter, which keeps their ids, and the model names built from
// them, apart.
uint32_t NextArmyItemId(ARMY_BTL_ITEM_AREA& area) {
    if (++area.idCounter == 0) ++area.idCounter;
    return area.idCounter;
}

// Blanks the entry first, so a reused slot keeps no model, effect or linger time of its last item.
// The record is held by pointer, not copied, and must outlive the entry. The placement id stays at
// its default here; AddArmyMapItem sets it afterwards.
void FillArmyItem(ARMY_BTL_ITEM_AREA& area, ARMY_BTL_ITEM& entry, const ARMY_ITEM_ADD& add, const ArmyCommonItem* record) {
    entry = ARMY_BTL_ITEM{};
    entry.id = NextArmyItemId(area);
    entry.itemId = add.itemId;
    entry.record = record;
    entry.position = add.position;
    entry.rotation = add.rotation;
    entry.state = kArmyItemCreate;
}

// A negative index means the entry has no model. Callers blank the entry right after this, which
// loses the handle, so the request has to be queued first.
void ReleaseArmyItemModel(ARMY_BTL_ITEM& entry) {
    if (entry.model.index < 0) return;
    if (CModelController* models = GetModelController()) models->QueueHandleRequest(9, entry.model);
}

// Gives back the effect object's search handle instead of a pointer, so that a later lookup can
// find the effect gone. The result is 0 for effect id 0 and when no effect or object came of the
// request.
uint32_t PlayArmyItemEffect(uint32_t effectId, const varo::TVector3& position, float scale) {
    if (effectId == 0) return 0;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.position = position;
    request.scale = {scale, scale, scale};
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    const varo::CObject* object = component != nullptr ? component->GetObject() : nullptr;
    return object != nullptr ? object->GetSearchHandle() : 0;
}

// The announcement of a pickup, by the command's name.
uint32_t ArmyItemAnnouncement(uint32_t cmdId) {
    // The labels are name hashes computed at compile time, so two names with the same hash would
    // not compile. A command outside the list gives 0, and the pickup then shows no message.
    switch (cmdId) {
        case "cmd_item_heal_gauge_small"_h: return "army_announce_log_shock_cmd_s"_h;
        case "cmd_item_heal_gauge_big"_h: return "army_announce_log_shock_cmd_l"_h;
        case "cmd_item_heal_millitary_force_small"_h: return "army_announce_log_resource_s"_h;
        case "cmd_item_heal_millitary_force_middle"_h: return "army_announce_log_resource_m"_h;
        case "cmd_item_heal_millitary_force_big"_h: return "army_announce_log_resource_l"_h;
        case "cmd_item_heal_army_gauge_small"_h: return "army_announce_log_army_gauge_s"_h;
        case "cmd_item_heal_army_gauge_big"_h: return "army_announce_log_army_gauge_l"_h;
        default: return 0;
    }
}

// Runs once per item, because it always moves the state on from lying. The effect plays at the
// troop, half a unit above its position, not where the item lay.
void PickUpArmyItem(CArmyBattleData& data, ARMY_BTL_ITEM& entry, const varo::TVector3& troopPosition) {
    const ArmyCommonItem& record = *entry.record;
    RecordArmyItemPickup(entry.itemId);
    PlayArmyItemEffect(ItemPickupEffect(record),
                       {troopPosition.x, troopPosition.y + 0.5f, troopPosition.z}, 1.0f);
    if (const uint32_t cmdId = ItemCmd(record)) {
        ARMY_CMD_CREATE_INFO info;
        info.cmdId = cmdId;
        // The command is issued in the name of the player's leader soldier, since group slot 0 is
        // the player's troop.
        info.source = ARMY_CMD_ACTOR_REF{data.groups[0].leaderSoldier, 0, kArmyActorSoldier, 8};
        CreateArmyCmd(data, nullptr, info, 0);
        // The message needs both a known command record and a text for it; an item without a
        // command gets its effect and pickup record only.
        if (FindArmyCmdRecord(cmdId) != nullptr) {
            if (const uint32_t text = ArmyItemAnnouncement(cmdId)) PushWorldInfoMessage(0, text, 0);
        }
    }
    // An item with a model lingers before its release, while one that is only an effect goes
    // straight to release.
    entry.state = ItemHasModel(record) ? kArmyItemPickedUp : kArmyItemRelease;
}

// Handles one state per call: create, wait for the model, lying, picked up, release. A failure at
// any stage leads to release, and the entry is removed by the step after that. On return the entry
// may be blank or, for a drop, hold the next item, so the caller must read it afresh.
void StepArmyItem(CArmyBattleData& data, ARMY_BTL_ITEM_AREA& area, ARMY_BTL_ITEM& entry, bool dropped, float dt) {
    const ArmyCommonItem& record = *entry.record;
    CModelController* models = GetModelController();
    switch (entry.state) {
        case kArmyItemCreate: {
            // An item without a model is nothing but its look effect, so it skips the wait for
            // loading, and if the effect does not start there is nothing to lie on the field and
            // it is released.
            if (!ItemHasModel(record)) {
                const varo::TVector3 at{entry.position.x, entry.position.y + ItemModelOffset(record), entry.position.z};
                entry.effect = PlayArmyItemEffect(ItemLook(record), at, ItemLookScale(record));
                entry.state = entry.effect != 0 ? kArmyItemLying : kArmyItemRelease;
                break;
            }
            char name[32];
            // The entry id keeps names distinct when several items share one model. The longest
            // name, ten letters and signs plus ten digits and the terminator, takes 21 of the 32
            // bytes.
            std::snprintf(name, sizeof name, "army_item_%u", entry.id);
            char path[128];
            const bool hasPath = BuildCharaModelFileName(path, sizeof path, ItemLook(record));
            MDL_CREATE_INFO info;
            info.name = name;
            info.path = hasPath ? path : nullptr;
            info.memoryArea = kArmyItemModelArea;
            const MDL_HANDLE handle = models != nullptr ? *models->AddModel(info) : MDL_HANDLE{};
            varo::CObject* object = handle.index >= 0 ? models->GetModelObject(handle) : nullptr;
            if (object == nullptr) {
                entry.state = kArmyItemRelease;
                break;
            }
            entry.model = handle;
            // Hidden until the waiting state has started its animation and placed it; otherwise it
            // could be seen before it stands at the item's position.
            object->SetFlag(varo::kObjectDisplay, false);
            object->SetFlag(0x2, true);
            entry.state = kArmyItemWaitModel;
            break;
        }
        case kArmyItemWaitModel: {
            if (models == nullptr) {
                entry.state = kArmyItemRelease;
                break;
            }
            // The object, the model and the handle's queued requests must all be finished before
            // the animation and placement below. Until then the state stays as it is and
            // UpdateArmyItems reports the items as pending.
            if (models->IsObjectLoading(entry.model) || models->IsModelLoading(entry.model) ||
                models->HasAnyQueuedRequest(entry.model))
                break;
            varo::CObject* object = models->GetModelObject(entry.model);
            if (object == nullptr) {
                entry.state = kArmyItemRelease;
                break;
            }
            models->PlayAnime(entry.model, "loop"_h, 0, 0.0f, 0, 0);
            const varo::TVector3 at{entry.position.x, entry.position.y + ItemModelOffset(record), entry.position.z};
            const varo::TVector3& now = object->GetLocalPos();
            if (now.x != at.x || now.y != at.y || now.z != at.z) object->SetLocalPos(at);
            object->SetLocalRotXYZ({0.0f, entry.rotation, 0.0f});
            object->SetFlag(varo::kObjectDisplay, true);
            // The idle effect is an extra: without one, or if it fails to start, the item still
            // lies there and can be picked up through its model.
            if (ItemIdleEffect(record) != 0) {
                const varo::TVector3 idle{entry.position.x, entry.position.y + ItemIdleOffset(record), entry.position.z};
                entry.effect = PlayArmyItemEffect(ItemIdleEffect(record), idle, ItemIdleScale(record));
            }
            entry.state = kArmyItemLying;
            break;
        }
        case kArmyItemLying: {
            const ARMY_BTL_TROOP& troop = data.groups[0];
            // While the player has no troop, the item keeps lying and nothing can pick it up.
            if (troop.handle == 0) break;
            const float dx = troop.position.x - entry.position.x;
            const float dy = troop.position.y - entry.position.y;
            const float dz = troop.position.z - entry.position.z;
            // Compares squared lengths, which saves the root, and height counts as much as the
            // ground distance: offsets of 1, 2 and 2 give 9, a distance of 3. A distance exactly
            // equal to the radius does not pick up.
            if (dx * dx + dy * dy + dz * dz < kArmyItemPickupRadiusSq) PickUpArmyItem(data, entry, troop.position);
            break;
        }
        case kArmyItemPickedUp:
            if (ItemHasModel(record)) {
                // Counts down by the frame time: with 0.03 s left at 1/60 s a frame, the first
                // step leaves about 0.013 and the second falls below 0, which sets the release
                // state. The entry itself goes one step later.
                entry.linger -= dt;
                if (entry.linger > 0.0f) break;
            }
            entry.state = kArmyItemRelease;
            break;
        // The release state ends up here. Removing a map item blanks this entry, while removing a
        // drop moves the following drops down, so `entry` may already be another item and must not
        // be used after the call.
        default:
            if (dropped) {
                RemoveArmyDropItem(area, entry.id);
            } else {
                RemoveArmyMapItem(area, entry.id);
            }
            break;
    }
}

}  // namespace

ARMY_BTL_ITEM* FindArmyItemEntry(ARMY_BTL_ITEM* entries, uint32_t id) {
    // Free entries store id 0, so without this test a search for 0 would return the first free
    // slot as if it were an item.
    if (id == 0) return nullptr;
    for (uint32_t i = 0; i < kArmyPlacedItems; ++i) {
        if (entries[i].id == id) return &entries[i];
    }
    return nullptr;
}

ARMY_BTL_ITEM* FindArmyMapItemByPlacement(ARMY_BTL_ITEM* entries, uint32_t placementId) {
    for (uint32_t i = 0; i < kArmyPlacedItems; ++i) {
        // The id test skips free slots, whose blank placement id could otherwise match the one
        // searched for.
        if (entries[i].id != 0 && entries[i].placementId == placementId) return &entries[i];
    }
    return nullptr;
}

// Answers for free slots too; the caller tells them by their id of 0.
ARMY_BTL_ITEM* GetArmyItemSlot(ARMY_BTL_ITEM* entries, uint32_t index) {
    return index < kArmyPlacedItems ? &entries[index] : nullptr;
}

// Only blanks the entries and queues no model release, so items that still have models must go
// through ReleaseArmyItems first. The id counter restarts as well, making 1 the next id.
void ConstructArmyItemArea(ARMY_BTL_ITEM_AREA& area) {
    for (ARMY_BTL_ITEM& entry : area.placed) entry = ARMY_BTL_ITEM{};
    for (ARMY_BTL_ITEM& entry : area.dropped) entry = ARMY_BTL_ITEM{};
    area.droppedCount = 0;
    area.idCounter = 0;
    area.pending = 0;
}

void ClearArmyItemArea(ARMY_BTL_ITEM_AREA& area) {
    ConstructArmyItemArea(area);
}

// Takes the first free slot, which may lie between used ones because removal leaves a gap here.
// The result is 0, with no id spent, when the item is unknown or all slots are taken.
uint32_t AddArmyMapItem(ARMY_BTL_ITEM_AREA& area, const ARMY_ITEM_ADD& add) {
    const ArmyCommonItem* record = FindArmyItemRecord(add.itemId);
    if (record == nullptr) return 0;
    for (ARMY_BTL_ITEM& entry : area.placed) {
        if (entry.id != 0) continue;
        FillArmyItem(area, entry, add, record);
        entry.placementId = add.placementId;
        return entry.id;
    }
    return 0;
}

// The drops are kept packed in the order they fell, so slot 0 is the oldest. When the list is
// full, that one is removed, the rest move down a place and the new drop goes in last.
uint32_t AddArmyDropItem(ARMY_BTL_ITEM_AREA& area, const ARMY_ITEM_ADD& add) {
    const ArmyCommonItem* record = FindArmyItemRecord(add.itemId);
    if (record == nullptr) return 0;
    if (area.droppedCount >= kArmyDroppedItems) RemoveArmyDropItem(area, area.dropped[0].id);
    // Still full means the removal did not free a slot; going on would write past the end of the
    // array.
    if (area.droppedCount >= kArmyDroppedItems) return 0;
    ARMY_BTL_ITEM& entry = area.dropped[area.droppedCount++];
    FillArmyItem(area, entry, add, record);
    return entry.id;
}

void RemoveArmyMapItem(ARMY_BTL_ITEM_AREA& area, uint32_t id) {
    ARMY_BTL_ITEM* entry = FindArmyItemEntry(area.placed, id);
    if (entry == nullptr) return;
    ReleaseArmyItemModel(*entry);
    *entry = ARMY_BTL_ITEM{};
}

void RemoveArmyDropItem(ARMY_BTL_ITEM_AREA& area, uint32_t id) {
    ARMY_BTL_ITEM* entry = FindArmyItemEntry(area.dropped, id);
    if (entry == nullptr) return;
    ReleaseArmyItemModel(*entry);
    // Closes the gap and keeps the order: removing B from A, B, C, D leaves A, C, D. The last slot
    // is then blanked, since it would otherwise still hold a second D with the same id and model.
    for (ARMY_BTL_ITEM* next = entry + 1; next < area.dropped + kArmyDroppedItems; ++next) *(next - 1) = *next;
    area.dropped[kArmyDroppedItems - 1] = ARMY_BTL_ITEM{};
    if (area.droppedCount != 0) --area.droppedCount;
}

// Goes through the placed items, then the dropped ones, and works out the pending flag anew each
// frame, so it clears by itself once no item is being created or loaded.
void UpdateArmyItems(CArmyBattleData& data, float dt) {
    ARMY_BTL_ITEM_AREA& area = data.items;
    area.pending = 0;
    for (uint32_t i = 0; i < kArmyPlacedItems + kArmyDroppedItems; ++i) {
        const bool dropped = i >= kArmyPlacedItems;
        // One index runs over both arrays: kArmyPlacedItems itself is drop 0, the next one drop 1.
        ARMY_BTL_ITEM& entry = dropped ? area.dropped[i - kArmyPlacedItems] : area.placed[i];
        if (entry.id == 0 || entry.record == nullptr) continue;
        // The effect is looked up by handle each frame and may no longer exist. This also runs
        // while the item list is 0 and the states stand still.
        if (entry.effect != 0) {
            if (varo::CEffectObjComponent* effect = varo::GetEffectComponent(entry.effect)) effect->SetHold(0.0f);
        }
        if (data.run.itemList != 0) StepArmyItem(data, area, entry, dropped, dt);
        // Pending is what stands after the step, whatever frame the wait began in (a removed drop
        // moved the next one into this place: that one counts as it stands).
        if (entry.id != 0 && (entry.state == kArmyItemCreate || entry.state == kArmyItemWaitModel)) area.pending = 1;
    }
    data.itemsBusy = area.pending;
}

// True even when the placement table is missing or not loaded, and also when an item found no free
// slot, so the result does not tell whether anything was placed.
bool SpawnArmyMissionItems(ARMY_BTL_ITEM_AREA& area) {
    GameDataRoot* root = GetGameDataRoot();
    const auto* placements =
        root != nullptr ? root->GetTable<GDSArmyBattlePlacementInfo>(GameDataSlot::ArmyBattleMissionPlacementConfig)
                        : nullptr;
    if (placements == nullptr || !placements->IsLoaded()) return true;
    for (uint32_t i = 0; i < placements->m_items.GetCount(); ++i) {
        const ArmyPlacementItem& placement = *placements->m_items.At(static_cast<int32_t>(i));
        if (placement.v6 == 0) continue;  // its drop record's key
        const uint32_t itemId = PickFromArmyLot(placement.v6);
        // The pick may come out as no item, which leaves this placement empty for the mission.
        if (itemId == 0) continue;
        AddArmyMapItem(area, ARMY_ITEM_ADD{itemId,
                                           {placement.position[0], placement.position[1], placement.position[2]},
                                           placement.angle5, placement.id});
    }
    return true;
}

// Queues the release of each model before blanking its entry. Unlike ConstructArmyItemArea it
// leaves the id counter running, so items added later do not take the ids, or the model names, of
// those just released.
void ReleaseArmyItems(ARMY_BTL_ITEM_AREA& area) {
    for (ARMY_BTL_ITEM& entry : area.placed) {
        ReleaseArmyItemModel(entry);
        entry = ARMY_BTL_ITEM{};
    }
    for (ARMY_BTL_ITEM& entry : area.dropped) {
        ReleaseArmyItemModel(entry);
        entry = ARMY_BTL_ITEM{};
    }
    area.droppedCount = 0;
}

}  // namespace vesk
