// Motion and party queries (see chara_queries.h).
#include "game/chara/chara_queries.h"

#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/object.h"
#include "game/save/game_data_container.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/save/party/party_status.h"
#include "game/chara/action/action_weapon.h"
#include "game/chara/action/chara_act_param.h"
#include "game/data/battle/battle_global_param.h"
#include "game/save/items/inventory_status.h"
#include "game/system/seam.h"
#include "game/chara/action/chara_action.h"
#include "game/model/model_controller.h"

namespace vesk {

namespace chara_queries_detail {

// The play entry of the handle (its stored serial must match the handle's), or null.
const varo::PLAY_MANAGE_INFO* FindPlayEntryOfModel(uint32_t playHandle, varo::CObject* model) {
    // Handle 0 is turned away before the lookup, and a model without an animation or player gives
    // null, so callers need no checks of their own.
    varo::gmdCAnimation* animation = varo::FindAnimation(model);
    const varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    return player != nullptr && playHandle != 0 ? player->GetEntry(playHandle) : nullptr;
}

// The motion of the hash in the animation's lists (its motion files first, then its own), or 0.
uint32_t FindLoadedMotion(uint32_t motionHash, varo::CObject* model, const varo::gmdCShareObjAnimeList** outList) {
    varo::gmdCAnimation* animation = varo::FindAnimation(model);
    if (animation == nullptr || motionHash == 0) return 0;
    // The own slot is included as the last one, so a motion file's entry is taken before an own
    // motion of the same hash. outList is written only on a hit and names the list the handle was
    // found in.
    for (uint32_t slot = 0; slot <= varo::gmdCAnimation::kOwnSlot; ++slot) {
        const uint32_t handle = animation->FindTrackMotion(nullptr, slot, motionHash);
        if (handle == 0) continue;
        if (outList != nullptr) *outList = animation->GetAnimeList(slot);
        return handle;
    }
    return 0;
}

}  // namespace chara_queries_detail

using namespace chara_queries_detail;
using varo::operator""_h;

// False means either still playing or no such entry; HasMotionPlay tells the two apart.
bool IsMotionPlayFinished(uint32_t playHandle, varo::CObject* model) {
    const varo::PLAY_MANAGE_INFO* entry = FindPlayEntryOfModel(playHandle, model);
    return entry != nullptr && entry->m_reachedEnd != 0;
}

bool HasMotionPlay(uint32_t playHandle, varo::CObject* model) {
    return FindPlayEntryOfModel(playHandle, model) != nullptr;
}

bool HasMotion(uint32_t motionHash, varo::CObject* model) {
    return FindLoadedMotion(motionHash, model, nullptr) != 0;
}

const varo::ANIME_MOTION* GetMotionData(uint32_t motionHash, varo::CObject* model) {
    const varo::gmdCShareObjAnimeList* list = nullptr;
    // The handle is looked up in the list of the slot that gave it, which is why both come back
    // from one search.
    const uint32_t handle = FindLoadedMotion(motionHash, model, &list);
    const varo::ANIME_INDEX_RECORD* record = nullptr;
    const varo::ANIME_MOTION* motion = nullptr;
    uint32_t name = 0;
    if (handle == 0 || list == nullptr || !list->GetMotionInformation(handle, &record, &motion, &name)) return nullptr;
    return motion;
}

MapObject* FindPartyMemberObject(uint32_t nameHash) {
    CScnGameWorld* world = GetScnGameWorld();
    GameDataTableSet* data = GetGameDataContainer();
    if (world == nullptr || data == nullptr) return nullptr;
    for (const PartyMemberWork& work : data->partyStatus.work.members) {
        // Empty member slots are skipped. The member's work holds only an object handle, so the
        // name is compared on the map object it leads to.
        if (!work.handle) continue;
        MapObject* object = world->GetMapObjects().FindMapObjectByHandle(work.words[kMemberObjectHandle]);
        if (object != nullptr && object->nameHash == nameHash) return object;
    }
    return nullptr;
}

// The scale is the rate from the battle parameters while the member has the status, else 1.
// Missing data, an empty handle or a character outside the party also give 1, so a caller can
// multiply by the result without a check.
float GetPartyMemberSpeedScale(CharaHandle member) {
    GameDataTableSet* data = GetGameDataContainer();
    const IActionBattle* battle = Seam<IActionBattle>::Get();
    if (data == nullptr || battle == nullptr || !member) return 1.0f;
    for (const PartyMemberWork& work : data->partyStatus.work.members) {
        if (work.handle.value != member.value) continue;
        return battle->HasStatus(work.battleCharaHandle, kPartySpeedScaleStatus)
                   ? GetBattleGlobalParam().wetstateJumpHeigntRate
                   : 1.0f;
    }
    return 1.0f;
}

// Finds the party member whose map object bears the name, then looks for one equipped weapon that
// is not showing and, if there is one, has the stance applied to the body. True means that the
// stance was applied.
bool RefreshPartyMemberWeapons(uint32_t nameHash) {
    CScnGameWorld* world = GetScnGameWorld();
    GameDataTableSet* data = GetGameDataContainer();
    const IPartyWeaponStance* stance = Seam<IPartyWeaponStance>::Get();
    if (world == nullptr || data == nullptr || stance == nullptr || nameHash == 0) return false;
    CMapObjectManager& objects = world->GetMapObjects();
    const CGDDPartyStatus& party = data->partyStatus;
    for (const PartyMemberWork& work : party.work.members) {
        if (!work.handle) continue;
        const MapObject* body = objects.FindMapObjectByHandle(work.words[kMemberObjectHandle]);
        if (body == nullptr || body->nameHash != nameHash) continue;
        for (const PARTY_CHARA_INFO_P& info : party.m_InfoPermanent.partyList.m_buffer) {
            // A member marked as disabled in the permanent party list is left alone, whatever its
            // weapons show.
            if (info.charaHdl.value == work.handle.value && info.isDisable) return false;
        }
        for (const PartyMemberWork::Pair& equip : work.pairs) {
            const uint32_t category = ItemHandle{equip.other.value}.Kind();
            // Only item kinds 0 and 1 go on. In each pair, other is the item's handle and value is
            // the handle of the map object that shows it.
            if (!equip.other || category > 1) continue;
            if (data->inventoryStatus.GetRecordOfHandle(ItemHandle{equip.other.value}) == nullptr) continue;
            const MapObject* weapon = objects.FindMapObjectByHandle(equip.value);
            if (weapon == nullptr) continue;
            const varo::CObject* model = GetModelObject(weapon->model);
            // A weapon counts as showing only when its record is not hidden and its model exists
            // with the display flag set. If the first weapon shows and the second does not, the
            // loop passes the first and applies the stance at the second.
            if (weapon->modelHidden == 0 && model != nullptr && model->HasFlag(varo::kObjectDisplay)) continue;
            // The call names the body and not a weapon, so one weapon out of sight is enough and
            // the rest of the pairs need no look.
            stance->ApplyStance(body->handle, false, 0, true, false, 0, true);
            return true;
        }
        // The name has been matched, so later members are not tried once this one has nothing to
        // refresh.
        return false;
    }
    return false;
}

void SetFieldObjectHidden(uint32_t key, bool hidden) {
    CScnGameWorld* world = GetScnGameWorld();
    // The tables are asked for only once the manager reports that it is created; key 0 is refused
    // because it names no object.
    MapObjectTables* tables = world != nullptr && key != 0 && world->GetMapObjects().IsCreated()
                                  ? world->GetMapObjects().GetTables()
                                  : nullptr;
    if (tables == nullptr) return;
    for (MapObject& object : tables->objects.records) {
        // The key may be a name hash or an object handle, and records with handle 0 are unused.
        // Only the first match in table order changes, so of two objects sharing a name the later
        // one keeps its state.
        if (object.handle == 0 || (object.nameHash != key && object.handle != key)) continue;
        object.modelHidden = hidden ? 1 : 0;
        return;
    }
}

// Nothing is started here: the request is left as a flag in the action parameters. It is raised
// only when the character has data for the end-battle action, so false tells the caller that no
// such action will follow.
bool RequestEndBattleAction(uint32_t objectHandle) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || objectHandle == 0 || !world->GetMapObjects().IsCreated()) return false;
    const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(objectHandle);
    varo::CObject* model = object != nullptr ? GetModelObject(object->model) : nullptr;
    CCharaAction* action = FindCharaAction(model);
    CCharaActParam* param = FindCharaActParam(model);
    if (action == nullptr || param == nullptr) return false;
    ActCondition cleared;
    // The lookup takes a condition, so it is given a cleared one instead of the character's
    // current state.
    ClearActCondition(cleared);
    if (action->FindActionData(kActIdEndBattle, &cleared) == nullptr) return false;
    param->m_endBattleRequest = 1;
    return true;
}

// Modes other than 1 send nothing and return false. True says only that the model was found and
// the event sent, since the event's own result is not looked at.
bool SendCancelMotSyncPerfect(uint32_t objectHandle, uint32_t mode) {
    if (mode != 1) return false;
    CMapObjectManager* objects = GetMapObjectManager();
    const MapObject* object = objects != nullptr ? objects->FindMapObjectByHandle(objectHandle) : nullptr;
    varo::CObject* model = object != nullptr ? GetModelObject(object->model) : nullptr;
    if (model == nullptr) return false;
    model->SendEvent("CancelMotSyncPerfect"_h);
    return true;
}

}  // namespace vesk
