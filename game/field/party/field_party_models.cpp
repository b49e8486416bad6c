// The field party's battle mode and the objects its members carry: accessory objects, weapon
// objects hung on their hand bones (kept only on the maps that show weapons), their loads and
// releases. A weapon's or accessory's model is the character model list's record of its item id
// (a unique item's base item); an item without one gets no object.
#include <cstdio>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_frame_passes.h"
#include "game/battle/btl_orb_watch.h"
#include "game/field/party/field_party_dress.h"
#include "game/field/party/field_party_models.h"
#include "game/system/seam.h"
#include "game/world/objects/map_object_model.h"
#include "game/save/access/chara_status_queries.h"
#include "game/data/loaded_table.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/save/game_data_container.h"
#include "game/data/items/item_config.h"
#include "game/dungeon/orb_mission_arena.h"
#include "game/world/party/field_party.h"
#include "game/world/party/field_party_helpers.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_status.h"

namespace vesk {

using namespace field_party_detail;

namespace field_party_models_detail {

// WornAccessory accepts an item of either category; the order of the two values has no effect on
// its result.
constexpr uint8_t kAccessoryCategories[2] = {92, 93};
// These three values go into the accessory's create description only. Weapon objects leave the
// same fields at the defaults of MAP_OBJECT_DESC.
constexpr uint32_t kAccessoryObjectKind = 2;
constexpr uint32_t kAccessoryDisplayGroup = 2;
constexpr uint32_t kAccessoryFlags = 34;

// The item id of an item handle (a unique item as its base item), or 0.
uint32_t ItemIdOf(ItemHandle handle) {
    // A missing data container, an empty handle and a handle without a record all give 0, which
    // the callers read as "no item".
    GameDataTableSet* data = GetGameDataContainer();
    const VS_INVINFO_BASE_P* record = data != nullptr && handle ? data->inventoryStatus.GetRecordOfHandle(handle) : nullptr;
    return record != nullptr ? CGDDInventoryStatus::ResolveUniqueItem(record->item_id_crc) : 0;
}

// Can be null, so callers test it. Without the list ItemModelPath fails for every item, and
// RefreshPartyEquipModels leaves the model bit clear.
const GDSCharaModel* Models() {
    return LoadedGameTable<GDSCharaModel>(GameDataSlot::CharaModel);
}

// The model path of an item into `out`; false when the model list has no record for it.
bool ItemModelPath(uint32_t itemId, char (&out)[MapObject::kModelFileSize]) {
    // The array reference keeps `sizeof out` the size of the whole buffer; a plain pointer
    // parameter would pass the size of a pointer. After a false result the callers don't read
    // `out`.
    const GDSCharaModel* models = Models();
    return models != nullptr && itemId != 0 && models->BuildModelPath(out, sizeof out, itemId);
}

// The accessory a member wears: the first of its further equipment (slots 2-5) whose item is an
// accessory; 0 when none.
uint32_t WornAccessory(CharaHandle member) {
    // Slots are searched upwards, so with accessories in slots 3 and 5 the one in slot 3 wins.
    // Missing status or item data also gives 0, which SetupPartyAccessoryModels treats as an
    // accessory taken off.
    const CharaListEntry* entry = GetCharaStatus(member);
    const GDSItemConfig* items = LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    if (entry == nullptr || items == nullptr) return 0;
    for (uint32_t slot = 2; slot < 6; ++slot) {
        const uint32_t itemId = ItemIdOf(entry->status->equip_hadle[slot]);
        const ItemHeader* item = itemId != 0 ? items->FindItem(itemId) : nullptr;
        if (item == nullptr) continue;
        for (uint8_t category : kAccessoryCategories) {
            if (item->category == category) return itemId;
        }
    }
    return 0;
}

// The six hand slots of a member: main hand then off hand, three each (0 where empty).
void HandSlots(CharaHandle member, ItemHandle (&out)[6]) {
    // Emptied first, so a member without a status yields six empty slots, and
    // SetupPartyWeaponModels then releases the weapon objects it still has.
    for (ItemHandle& h : out) h = ItemHandle{};
    const CharaListEntry* entry = GetCharaStatus(member);
    if (entry == nullptr) return;
    for (uint32_t i = 0; i < 3; ++i) {
        // The index carries the hand: off-hand weapon 1 lands in out[4], and
        // SetupPartyWeaponModels reads any index from 3 up as the off hand when it picks the bone.
        out[i] = entry->status->wepon_slotHdl_main[i];
        out[3 + i] = entry->status->wepon_slotHdl_sub[i];
    }
}

// `item` is a pair's `other` field, which stores an item handle's value in the CharaHandle type,
// so the raw values are compared. Empty hand slots are skipped and can't match an empty handle.
bool InHandSlots(const ItemHandle (&slots)[6], CharaHandle item) {
    for (const ItemHandle& h : slots) {
        if (h && h.value == item.value) return true;
    }
    return false;
}

void ReleasePair(CScnGameWorld& world, PartyMemberWork::Pair& pair) {
    // The object goes before the pair is reset, because the pair holds its handle. The reset also
    // empties `other`, which marks the pair free for another weapon.
    world.GetMapObjects().DeleteMapObject(pair.value);
    pair = PartyMemberWork::Pair{};
}

// Hangs the object on the member's object at the bone unless it already hangs there.
void HangOn(CScnGameWorld& world, uint32_t handle, uint32_t parent, uint32_t bone) {
    const MapObject* object = world.GetMapObjects().FindMapObjectByHandle(handle);
    // Leaving an object alone that already hangs in place lets the set-up functions run repeatedly
    // without attaching it anew.
    if (object == nullptr || (object->attachParent == parent && object->attachBone == bone)) return;
    world.GetMapObjects().AttachMapObject(handle, parent, bone);
}

// The character id of a member: its battle character's, else its status parameter's.
uint32_t ControlledCharaId(const PartyMemberWork& work) {
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(work.battleCharaHandle) : nullptr;
    // A battle character whose id is 0 counts as having none, so the status parameter decides;
    // without a status as well the result is 0.
    if (chara != nullptr && chara->charaId != 0) return chara->charaId;
    const CharaListEntry* entry = GetCharaStatus(work.handle);
    return entry != nullptr ? entry->status->param_id_crc.value : 0;
}

}  // namespace field_party_models_detail

using namespace field_party_models_detail;

bool SetPartyBattleMode(CScnGameWorld& world, bool on, bool applyFace, uint32_t faceArgument, uint32_t faceExtra) {
    CGDDPartyStatus* party = Party();
    CBattleManager* battle = GetBattleManager();
    bool anyWasOn = false;
    uint32_t leaderId = 0;  // the character the player controls
    const uint32_t controlled = GetControlledPartyHandle(world);
    if (party != nullptr) {
        // Only main members with a work entry and a field object are touched; the others keep
        // their mode and face. Without a party the loop is skipped, but the phase status and the
        // battle are still updated.
        for (const PARTY_CHARA_INFO_P& member : party->m_InfoPermanent.partyList.m_buffer) {
            const PartyMemberWork* work = member.charaHdl && member.isMain ? party->FindMemberWork(member.charaHdl) : nullptr;
            const MapObject* object = work != nullptr ? MemberObject(world, *work) : nullptr;
            if (object == nullptr) continue;
            // Noted before the skip below, so a controlled member that keeps its stance is still
            // passed to BeginOrbMissionBattle.
            if (object->handle == controlled) leaderId = ControlledCharaId(*work);
            // A member that always holds its weapon, or that is scared, keeps its stance when the
            // battle starts.
            if (on && (member.subInfo_isAlwaysDrawWeapon || member.subInfo_isScared)) continue;
            if (BtlCharaWork* chara = battle != nullptr ? battle->GetChara(work->battleCharaHandle) : nullptr) {
                // The old mode must be read before the next line overwrites it; `anyWasOn` later
                // decides whether leaving battle mode counts as a finished battle.
                anyWasOn = anyWasOn || chara->battleMode != 0;
                chara->battleMode = on ? 1 : 0;
            }
            // Leaving battle-ready mode ends the member's removable statuses.
            if (!on) EndRemovableStatusEffects(work->battleCharaHandle);
            // `faceArgument` travels as the stance message's value and `faceExtra` as its
            // argument; the argument for re-applying the weapons stays 0.
            if (applyFace) SetCharaSeriousMode(world, object->handle, on, faceArgument, 0, faceExtra);
        }
    }
    // The phase status keeps the battle in progress while the party is in battle mode: the
    // encounter or battle area the party fights (1 for a battle without one), 0 outside battle.
    if (GameDataTableSet* data = GetGameDataContainer()) {
        const uint32_t encounter = data->partyStatus.work.battle.encounterId;
        data->phaseStatus.m_battleWord = on ? (encounter != 0 ? encounter : 1u) : 0u;
    }
    // The phase word above is set even without a battle manager; the steps from here on need one.
    if (battle == nullptr) return true;
    if (on) {
        BeginOrbMissionBattle(*battle, leaderId, IsOrbMissionArena(), IsOrbArenaDifficultyListed());
    } else {
        RandomDungeonFloor* floor = GetRandomDungeonFloor();
        // Counts only when a member really left battle mode. With a count of 3, a first call with
        // `on` false gives 2; a second finds every mode already 0 and leaves 2. The test above 0
        // keeps the count from going below zero.
        if (anyWasOn && floor != nullptr && floor->battleCount > 0) --floor->battleCount;
        EndOrbMissionBattle(*battle);
    }
    return true;
}

void RefreshPartyEquipModels(CScnGameWorld&) {
    CGDDPartyStatus* party = Party();
    const GDSCharaModel* models = Models();
    if (party == nullptr) return;
    for (PartyMemberWork& work : party->work.members) {
        const PARTY_CHARA_INFO_P* member = work.handle ? party->FindPartyMember(work.handle) : nullptr;
        if (member == nullptr || !member->isMain) continue;
        // Cleared before the lookup, so a removed item, a missing status or a missing model list
        // leaves it off. Members that aren't main were skipped above and keep their bit as it was.
        work.flags &= ~kMemberEquipModel;
        const CharaListEntry* entry = GetCharaStatus(work.handle);
        const uint32_t itemId = entry != nullptr ? ItemIdOf(entry->status->equip_hadle[0]) : 0;
        if (models != nullptr && itemId != 0 && models->FindModel(itemId) != nullptr) work.flags |= kMemberEquipModel;
    }
}

void SetupPartyAccessoryModels(CScnGameWorld& world) {
    CGDDPartyStatus* party = Party();
    if (party == nullptr) return;
    CMapObjectManager& objects = world.GetMapObjects();
    for (PartyMemberWork& work : party->work.members) {
        const PARTY_CHARA_INFO_P* member = work.handle ? party->FindPartyMember(work.handle) : nullptr;
        // Without a body object the member's accessory object and id stay as they are;
        // ReleaseMemberAccessory is what clears them.
        const MapObject* body = member != nullptr ? MemberObject(world, work) : nullptr;
        if (body == nullptr) continue;
        const uint32_t accessory = WornAccessory(work.handle);
        const uint32_t bodyHandle = body->handle;
        // The accessory is hung only on a built body. One made earlier gets no load request here;
        // a later call, once the body is ready, hangs it through the branch for an unchanged
        // accessory.
        const bool bodyBuilt = body->loadState == kMapObjectLoadReady;
        uint32_t& objectHandle = work.words[kMemberAccessoryObject];
        // The stored id tells which accessory the object stands for. It's zeroed here and set
        // again only once the new object exists, so an item without a model path, or a failed
        // creation, is tried again on the next call.
        if (accessory != work.words[kMemberAccessoryId]) {
            objects.DeleteMapObject(objectHandle);
            objectHandle = 0;
            work.words[kMemberAccessoryId] = 0;
            char path[MapObject::kModelFileSize];
            if (accessory == 0 || !ItemModelPath(accessory, path)) continue;
            char name[MapObject::kNameSize];
            // The member's handle is in eight hex digits and the item id in decimal: handle 0x1A
            // with item 500 gives "party_0000001a_a500".
            std::snprintf(name, sizeof name, "party_%08x_a%u", work.handle.value, accessory);
            MAP_OBJECT_DESC desc;
            desc.name = name;
            desc.kind = kAccessoryObjectKind;
            desc.flags = kAccessoryFlags;
            desc.words[0] = kAccessoryDisplayGroup;
            desc.modelPath = path;
            objectHandle = objects.CreateMapObject(desc);
            MapObject* object = objects.FindMapObjectByHandle(objectHandle);
            if (object == nullptr) {  // a full table: no accessory object this time
                objectHandle = 0;
                continue;
            }
            object->scale = varo::TVector3(1.0f, 1.0f, 1.0f);
            work.words[kMemberAccessoryId] = accessory;
            if (bodyBuilt) {
                object->loadState = kMapObjectLoadRequested;
                HangOn(world, objectHandle, bodyHandle, member->attach_nullCRC.value);
            }
            continue;
        }
        MapObject* object = objects.FindMapObjectByHandle(objectHandle);
        if (object == nullptr || !bodyBuilt) continue;
        // HangOn makes the same test, but it has to come before the unload too: otherwise an
        // accessory already in place and still loading would be unloaded by every call.
        if (object->attachParent == bodyHandle && object->attachBone == member->attach_nullCRC.value) continue;
        if (object->loadState != kMapObjectLoadReady) objects.UnloadMapObject(objectHandle);
        HangOn(world, objectHandle, bodyHandle, member->attach_nullCRC.value);
    }
}

bool SetupPartyWeaponModels(CScnGameWorld& world) {
    CGDDPartyStatus* party = Party();
    if (party == nullptr) return false;
    const uint8_t kind = WorldMapKind(world);
    // On other maps the loop still runs, since its release step is what removes the weapon objects
    // there.
    const bool shown = kind == 2 || kind == 4 || kind == 8;
    CMapObjectManager& objects = world.GetMapObjects();
    for (PartyMemberWork& work : party->work.members) {
        if (!work.handle) continue;
        ItemHandle hands[6];
        HandSlots(work.handle, hands);
        // Releasing comes before making, so a pair given up by an unequipped weapon can take a
        // newly equipped one in the same call. It also happens for members without a body object.
        for (PartyMemberWork::Pair& pair : work.pairs) {
            if (pair.other && (!shown || !InHandSlots(hands, pair.other))) ReleasePair(world, pair);
        }
        const MapObject* body = MemberObject(world, work);
        if (!shown || body == nullptr) continue;
        const uint32_t bodyHandle = body->handle;
        for (uint32_t slot = 0; slot < 6; ++slot) {
            const ItemHandle item = hands[slot];
            const uint32_t itemId = ItemIdOf(item);
            char path[MapObject::kModelFileSize];
            if (itemId == 0 || !ItemModelPath(itemId, path)) continue;
            // Slots 3 to 5 ask for the off-hand bone, so the same weapon gets its bone from both
            // its subtype and the hand holding it.
            const uint32_t bone = GetWeaponBone(GetWeaponSubType(itemId), slot >= 3);
            PartyMemberWork::Pair* held = nullptr;
            PartyMemberWork::Pair* free = nullptr;
            // One pass finds both the pair already holding this item and the first empty pair.
            for (PartyMemberWork::Pair& pair : work.pairs) {
                if (pair.other.value == item.value) held = &pair;
                if (free == nullptr && !pair.other) free = &pair;
            }
            // A weapon whose object still exists is only re-hung: moved from slot 0 to slot 3, it
            // changes to the off-hand bone without a new object or load.
            if (held != nullptr && objects.FindMapObjectByHandle(held->value) != nullptr) {
                HangOn(world, held->value, bodyHandle, bone);
                continue;
            }
            // A pair whose object has vanished is reused for the same item, so the item doesn't
            // occupy a second pair. With neither pair available the weapon gets no object.
            PartyMemberWork::Pair* target = held != nullptr ? held : free;
            if (target == nullptr) continue;
            char name[MapObject::kNameSize];
            // Built from the item handle, not the item id, so two weapons of the same item under
            // different handles get different names.
            std::snprintf(name, sizeof name, "party_%08x_w%u", work.handle.value, item.value);
            MAP_OBJECT_DESC desc;
            desc.name = name;
            desc.modelPath = path;
            const uint32_t handle = objects.CreateMapObject(desc);
            MapObject* object = objects.FindMapObjectByHandle(handle);
            if (object == nullptr) continue;  // a full table: the weapon stays without an object
            // Requested whether or not the body is built, unlike an accessory's load.
            object->loadState = kMapObjectLoadRequested;
            *target = PartyMemberWork::Pair{handle, CharaHandle{item.value}};
            HangOn(world, handle, bodyHandle, bone);
        }
    }
    return false;
}

bool IsPartyWeaponLoading(CScnGameWorld& world) {
    CGDDPartyStatus* party = Party();
    if (party == nullptr) return false;
    for (const PartyMemberWork& work : party->work.members) {
        for (const PartyMemberWork::Pair& pair : work.pairs) {
            // A pair whose object no longer exists counts as not loading, so it can't hold up a
            // caller waiting for false.
            const MapObject* weapon = pair.other ? world.GetMapObjects().FindMapObjectByHandle(pair.value) : nullptr;
            if (weapon != nullptr && IsMapObjectLoading(*weapon)) return true;
        }
    }
    return false;
}

void ReleaseMemberWeapons(CScnGameWorld& world, CharaHandle member) {
    CGDDPartyStatus* party = Party();
    PartyMemberWork* work = party != nullptr ? party->FindMemberWork(member) : nullptr;
    if (work == nullptr) return;
    // The body is only unloaded and its handle stays in the entry, while the weapon objects are
    // deleted and their pairs emptied.
    world.GetMapObjects().UnloadMapObject(work->words[kMemberObjectHandle]);
    for (PartyMemberWork::Pair& pair : work->pairs) ReleasePair(world, pair);
}

void CancelMemberWeaponLoads(CScnGameWorld& world, CharaHandle member) {
    CGDDPartyStatus* party = Party();
    PartyMemberWork* work = party != nullptr ? party->FindMemberWork(member) : nullptr;
    if (work == nullptr) return;
    for (const PartyMemberWork::Pair& pair : work->pairs) {
        MapObject* weapon = world.GetMapObjects().FindMapObjectByHandle(pair.value);
        if (weapon == nullptr) continue;
        // Objects and pairs are kept, unlike in ReleaseMemberWeapons, so SetupPartyWeaponModels
        // still finds the weapon as held and just re-hangs it.
        CancelMapObjectLoad(*weapon);
        weapon->flags0 &= static_cast<uint8_t>(~(kMapObjectWeaponShownNow | kMapObjectShown));
    }
}

void ReleaseMemberAccessory(CScnGameWorld& world, CharaHandle member) {
    CGDDPartyStatus* party = Party();
    PartyMemberWork* work = party != nullptr ? party->FindMemberWork(member) : nullptr;
    if (work == nullptr) return;
    world.GetMapObjects().DeleteMapObject(work->words[kMemberAccessoryObject]);
    // Both words are cleared together: with the id left standing, SetupPartyAccessoryModels would
    // see an unchanged accessory and make no new object for it.
    work->words[kMemberAccessoryObject] = 0;
    work->words[kMemberAccessoryId] = 0;
}

void ReleaseAllPartyWeapons(CScnGameWorld& world) {
    CGDDPartyStatus* party = Party();
    if (party == nullptr) return;
    // The calls look the entry up again by its handle and change it there. The member handle
    // itself is kept, so the accessory release still finds the entry after the weapon release.
    for (const PartyMemberWork& work : party->work.members) {
        if (!work.handle) continue;
        ReleaseMemberWeapons(world, work.handle);
        ReleaseMemberAccessory(world, work.handle);
    }
}

namespace field_party_models_seam_detail {

// The battle sets the party's weapon objects up again after an automatic weapon switch.
class CPartyWeaponModels final : public IPartyWeaponModels {
public:
    void SetupWeaponModels(CScnGameWorld& world) const override { SetupPartyWeaponModels(world); }
};

// Defined ahead of the link that is constructed with it, as objects in one source file are
// initialised in the order of their definitions.
const CPartyWeaponModels g_partyWeaponModels;
const SeamLink<IPartyWeaponModels> g_partyWeaponModelsLink(g_partyWeaponModels);

}  // namespace field_party_models_seam_detail

}  // namespace vesk
