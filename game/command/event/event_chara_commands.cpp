// The event commands that act on a cutscene character's own behaviour: its field object made for the
// part or given up, its face reset, its action control switched and waited for, its talk motion
// layers, the characters whose faces follow the talk, the next motion reserved for when the current
// one ends, and the eye offsets turned at once or over seconds. A name or handle that is no live character
// finishes with 0 (or false) and changes nothing.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/physbody/bone_offset_manager.h"
#include "engine/physbody/physics_cloth_component.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/army_groups.h"
#include "game/army/units/army_units.h"
#include "game/battle/battle_manager.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_action_state.h"
#include "game/chara/action/event_action_sets.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/effect/status_eff_component.h"
#include "game/command/event/event_chara_access.h"
#include "game/command/event/event_command_handlers.h"
#include "game/event/event_command.h"
#include "game/field/party/field_party_dress.h"
#include "game/field/npc/npc_controller.h"
#include "game/funya/funya_chara.h"
#include "game/funya/funya_facial.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_units.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_host.h"
#include "game/event/event_moves.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_talk_chara.h"
#include "game/event/event_track.h"
#include "engine/file/class_path_resources.h"
#include "game/data/data_groups.h"
#include "game/data/events/event_data_config.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/text_queries.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/access/chara_file_names.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_events.h"
#include "game/world/objects/map_object.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_model.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk::cmd_event {

using varo::operator""_h;

namespace event_chara_cmd_detail {

constexpr float kActionWaitLimit = 3.0f;  // seconds a wait for the action control gives it
constexpr float kDefaultBlend = 0.3f;

void SwitchAction(MapObject& object, bool on) {
    if (object.components.action != nullptr) object.components.action->SetEnable(on);
    ResetCharaActionState(object);
}

// The character's action-enabled switch (its move control follows it each frame).
void SetActionEnabledBit(MapObject& object, bool on) {
    uint8_t& bits = object.buildFlags[3];
    bits = static_cast<uint8_t>(on ? bits | kBuildDMoveEnabled : bits & ~kBuildDMoveEnabled);
}

varo::gmdCAnimation* AnimationOf(varo::CObject* model) {
    return model != nullptr ? dynamic_cast<varo::gmdCAnimation*>(model->FindProperty("gmdCAnimation"_h, false)) : nullptr;
}

// Whether the animation's motion lists hold the motion, in the resource of that key when one is
// given (0: any). Playing a motion the lists lack starts an entry that never finds it, so the
// candidate names are tested with this first.
bool HasMotion(const varo::gmdCAnimation& animation, uint32_t motion, uint32_t resource) {
    for (uint32_t slot = 0; slot <= varo::gmdCAnimation::kOwnSlot; ++slot) {
        const varo::gmdCShareObjAnimeList* list = animation.GetAnimeList(slot);
        if (list != nullptr && list->FindMotion(motion, resource) != 0) return true;
    }
    return false;
}

// A motion named by text (its CRC-32) or by number.
uint32_t MotionArgument(const EventCommand& command, uint32_t k) {
    if (GetEventString(command, k) != nullptr) return GetEventNameHash(command, k);
    return static_cast<uint32_t>(GetEventInt(command, k));
}

// The English-voice form of a motion name ("<name>_en"); 0 when it does not fit.
uint32_t LocalisedMotion(const char* name) {
    char text[80];
    const int n = std::snprintf(text, sizeof(text), "%s_en", name);
    return n > 0 && static_cast<uint32_t>(n) < sizeof(text) ? varo::CalcNameHash(text) : 0;
}

// A numbered form of a motion name ("<name><nn>"); 0 when it does not fit.
uint32_t NumberedMotion(const char* name, uint32_t number) {
    char text[80];
    const int n = std::snprintf(text, sizeof(text), "%s%02u", name, number);
    return n > 0 && static_cast<uint32_t>(n) < sizeof(text) ? varo::CalcNameHash(text) : 0;
}

// The tag of the extra files the event loads for its characters: no bit in common with the
// builder's own tags, so releasing those never takes the event's.
constexpr uint32_t kEventMotionFileTag = 0x40;
constexpr uint32_t kMotionPathSize = 256;

// `name` with "_<code>" put before its last extension ("a/b.bin", "en" -> "a/b_en.bin"); a name
// of fewer than two characters, without a dot in its file name or ending in a dot is copied as it
// is. False when the result does not fit.
bool LocaliseFileName(const char* name, const char* code, char* out, uint32_t size) {
    const size_t length = std::strlen(name);
    const char* slash = std::strrchr(name, '/');
    const char* dot = std::strrchr(name, '.');
    if (length < 2 || dot == nullptr || (slash != nullptr && dot < slash) || dot[1] == '\0') {
        const int n = std::snprintf(out, size, "%s", name);
        return n >= 0 && static_cast<uint32_t>(n) < size;
    }
    const int n = std::snprintf(out, size, "%.*s_%s%s", static_cast<int>(dot - name), name, code, dot);
    return n >= 0 && static_cast<uint32_t>(n) < size;
}

// The resource a lip motion is played from: the name (argument k, "NONE" or absent: none) with
// "<CHARA>" (argument 1) and "<CUT>" (argument 2) filled in, hashed. With a voice other than
// Japanese the localised name ("a_en.bin") goes first and the plain name is the fallback; both 0
// without a lip name, and a name that does not fit in 64 bytes names none.
struct LipResources {
    uint32_t hashes[2] = {};
    uint32_t count = 1;  // at least one try, with no lip resource (any resource)
};
LipResources LipResourcesOf(const EventCommand& command, uint32_t k) {
    LipResources lips;
    const char* lip = command.argumentCount >= k ? GetEventString(command, k) : nullptr;
    if (lip == nullptr || lip[0] == '\0' || std::strcmp(lip, "NONE") == 0) return lips;
    const char* chara = GetEventString(command, 1);
    const char* cut = GetEventString(command, 2);
    const varo::NamedTagEntry entries[2] = {{"CHARA"_h, chara != nullptr ? chara : ""}, {"CUT"_h, cut != nullptr ? cut : ""}};
    varo::NamedTagTable tags{entries, 2};
    char name[64];
    if (!varo::ReplaceDelimitedText(name, sizeof(name), lip, varo::kNamedTagDesc, &tags)) return lips;
    lips.count = 0;
    char localised[80];
    if (!IsVoiceJapanese() && LocaliseFileName(name, GetVoiceLanguageCode(), localised, sizeof(localised)) &&
        std::strcmp(localised, name) != 0)
        lips.hashes[lips.count++] = varo::CalcNameHash(localised);
    lips.hashes[lips.count++] = varo::CalcNameHash(name);
    return lips;
}

// A path from event data: no way out of the data folders.
bool IsSafeDataPath(const char* path) {
    return path[0] != '\0' && path[0] != '/' && std::strstr(path, "..") == nullptr && std::strchr(path, '\\') == nullptr;
}

// The file name of a path without its folders and its last extension, hashed ("a/b/fx.objbin" ->
// "fx"); 0 for an empty name.
uint32_t BaseNameHash(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    const char* dot = std::strrchr(name, '.');
    const size_t length = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
    char base[MapObject::kModelFileSize];
    if (length == 0 || length >= sizeof(base)) return 0;
    std::memcpy(base, name, length);
    base[length] = '\0';
    return varo::CalcNameHash(base);
}

// The creation's flag bytes: its options (with the actions), its kind bits and its shadow bits.
constexpr uint32_t kCreateCharaClass = 0x10;
constexpr uint32_t kCreateCharaClassKind6 = 0x50;
constexpr uint32_t kCreateCharaClassKind7 = 0x30;
constexpr uint8_t kCreateCharaOptions = 18;
constexpr uint8_t kCreateCharaOptionsActions = 26;
constexpr uint8_t kCreateCharaFlags = 0x20;
constexpr uint8_t kCreateCharaFlagsKind1 = 0x08;
constexpr uint8_t kCreateCharaFlagsOther = 0x80;
constexpr uint8_t kCreateCharaShadow = 0x34;
constexpr uint8_t kCreateCharaActions = 0x80;
constexpr int32_t kCreateCharaEventItem = 32;
// The object kind bits of a funya's game character.
constexpr uint32_t kEventFunyaKindBits = 0x60;

// An army soldier's field object: the soldier of the army group whose id is `group` among the
// battle's groups, its leading soldier (`a` 1) or soldier `b` of its first unit (`a` 0); 0 without
// an army battle or when there is none.
uint32_t FindArmySoldierObject(uint32_t group, int32_t a, int32_t b) {
    CArmyBattleData* army = GetArmyBattleManager().m_pData;
    if (army == nullptr || group == 0) return 0;
    for (const ARMY_BTL_GROUP& candidate : army->groups) {
        if (candidate.handle == 0 || candidate.groupId != group) continue;
        const ARMY_BTL_SOLDIER* soldier = nullptr;
        if (a == 1) {
            soldier = GetArmySoldier(*army, candidate.leaderSoldier);
        } else if (a == 0 && b >= 0 && candidate.memberCount > 0) {
            const ARMY_BTL_UNIT* unit = GetArmyUnit(*army, candidate.members[0]);
            soldier = unit != nullptr ? GetUnitSoldier(*army, *unit, static_cast<uint32_t>(b)) : nullptr;
        }
        const ARMY_BTL_CHARA* chara = soldier != nullptr ? GetArmyUnitChara(*army, *soldier) : nullptr;
        return chara != nullptr ? chara->objHandle : 0;
    }
    return 0;
}

// The model path of an event item: "common/event/ev_item/<name><variant>/<name><variant>.objbin",
// the variant that of the item's entry for the first look part of the character of the item's
// hash (0 when none). False for an item the table does not hold, a name that is empty, leaves
// its folder (a slash, a backslash or "..") or does not fit.
bool EventItemPath(const char* source, char (&path)[MapObject::kModelFileSize], uint32_t* variant) {
    constexpr size_t kItemNameBound = 48;
    const uint32_t hash = source != nullptr ? varo::CalcNameHash(source) : 0;
    const GDSEventItemConfig* items = LoadedGameTable<GDSEventItemConfig>(GameDataSlot::EventItemConfig);
    const EventItemRecord* item = items != nullptr ? items->FindEventItem(hash) : nullptr;
    if (item == nullptr || item->name == nullptr) return false;
    const char* name = item->name;
    const size_t length = strnlen(name, kItemNameBound);
    if (length == 0 || length >= kItemNameBound || std::strpbrk(name, "/\\") != nullptr || std::strstr(name, "..") != nullptr)
        return false;
    uint32_t parts[4];
    GetCharaLookParts(parts, hash);
    *variant = items->GetVariant(*item, parts[0]);
    const unsigned shown = *variant % 100u;
    const int written = std::snprintf(path, sizeof path, "common/event/ev_item/%s%02u/%s%02u.objbin", name, shown, name, shown);
    return written > 0 && static_cast<size_t>(written) < sizeof path;
}

}  // namespace event_chara_cmd_detail

using namespace event_chara_cmd_detail;


// (name, character id or path, type 0 id / other path, shadow, actions, value): a field character
// made for the part and registered under the name, to be built by the field. Refused in parts
// without an environment or of kinds 5 and 6, for a path that leaves the data folders or does not
// fit, and for an event item (type 32) the event item table does not hold or whose name is unsafe.
uint8_t CMND_EV_CREATE_CHARA(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    CMapObjectManager* objects = GetMapObjectManager();
    if (player == nullptr || objects == nullptr || command.argumentCount < 2) return kEventResultRefused;
    const EVENT_PART& part = player->GetCurrentPart();
    if (part.environment == nullptr || part.env.kind == 5 || part.env.kind == 6) return kEventResultRefused;
    const uint32_t count = command.argumentCount;
    const int32_t type = count >= 3 ? GetEventInt(command, 3) : 0;
    const bool shadow = count >= 4 && GetEventBool(command, 4);
    const bool actions = count >= 5 && GetEventBool(command, 5);

    MAP_OBJECT_DESC desc;
    desc.name = GetEventString(command, 1);
    char path[MapObject::kModelFileSize] = {};
    bool effect = false;
    uint32_t variant = 0;
    if (type == kCreateCharaEventItem) {
        char item[MapObject::kModelFileSize] = {};
        if (!EventItemPath(GetEventString(command, 2), item, &variant)) return kEventResultRefused;
        varo::TextTagArgs tags;
        varo::ExpandPathTemplate(path, sizeof(path), item, &InitTextTagArgs(tags));
        if (std::strlen(path) + 1 >= sizeof(path) || !IsSafeDataPath(path)) return kEventResultRefused;
        desc.kind = kCreateCharaClass;
    } else if (type == 0) {
        desc.charaId = GetEventNameHash(command, 2);
        const CHARA_BASE_INFO* base = GetCharaBase(desc.charaId);
        desc.kind = base == nullptr         ? kCreateCharaClass
                          : base->value7 == 6 ? kCreateCharaClassKind6
                          : base->value7 == 7 ? kCreateCharaClassKind7
                                              : kCreateCharaClass;
    } else {
        const char* source = GetEventString(command, 2);
        varo::TextTagArgs tags;
        if (source == nullptr || std::strlen(source) >= sizeof(path)) return kEventResultRefused;
        varo::ExpandPathTemplate(path, sizeof(path), source, &InitTextTagArgs(tags));
        if (std::strlen(path) + 1 >= sizeof(path) || !IsSafeDataPath(path)) return kEventResultRefused;
        effect = std::strstr(path, "effect/") != nullptr;
        desc.kind = kCreateCharaClass;
    }
    desc.flags0 = actions ? kCreateCharaOptionsActions : kCreateCharaOptions;
    uint8_t flags = kCreateCharaFlags;
    if (part.env.kind == 1) {
        flags |= kCreateCharaFlagsKind1;
    } else if (!effect) {
        flags |= kCreateCharaFlagsOther;
    }
    desc.flags1 = flags;
    desc.byteValue = static_cast<uint8_t>((shadow ? kCreateCharaShadow : 0) | (actions ? kCreateCharaActions : 0));
    if (actions) desc.group = kPlacedObjectGroup;
    if (count >= 6) desc.words[0] = static_cast<uint32_t>(GetEventInt(command, 6));

    if (path[0] != '\0') desc.modelPath = path;
    const uint32_t handle = objects->CreateMapObject(desc);
    uint32_t motionSound = 0;
    if (MapObject* object = objects->FindMapObjectByHandle(handle)) {
        if (object->loadState >= kMapObjectLoadBuilding && object->loadState <= kMapObjectLoadReady)
            ReleaseMapObjectModel(*object);
        object->loadState = kMapObjectLoadRequested;
        // The event waits for the sounds of the model's motion-sound set (an effect has none).
        if (!effect) motionSound = GetMapObjectMotionSoundKey(*object);
    }
    // A full table leaves the name registered without a character.
    EvObjInfo* info = GetEventObject(*player, RegisterEventObject(*player, desc.name, kEventObjectChara, handle, 0));
    if (info != nullptr) {
        info->actionMotion = actions ? 1 : 0;
        info->hasVariant = type == kCreateCharaEventItem ? 1 : 0;
        info->variant = variant;
        info->effectFileHash = effect ? BaseNameHash(path) : 0;
        info->motionSoundId = motionSound;
        info->motionSoundDone = 0;
    }
    return kEventResultDone;
}

// (name, target, source = 0, keep, a, b): a character already in the field taken over as the
// part's character of that name, its state kept for the part's end: "操作キャラ" is the party
// leader; else source 0 the first field object of the target's name, 1 the NPC of that id (its own
// steps wait for the event's end), 2 a soldier of the army group of that id (its leader for a = 1,
// soldier b of its first unit for a = 0), 3 the battle character of that character id, 4 party member a,
// 5 the leading funya of the party's squad a.
// The character is marked as the event's and stops where it stands; a party member's weapons come
// with it as event objects. Refused in parts without an environment or of kinds 5 and 6, for
// other sources and when nothing is found.
uint8_t CMND_EV_ASSIGN_CHARA(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    CScnGameWorld* world = GetScnGameWorld();
    if (player == nullptr || world == nullptr) return kEventResultRefused;
    const EVENT_PART& part = player->GetCurrentPart();
    if (part.environment == nullptr || part.env.kind == 5 || part.env.kind == 6) return kEventResultRefused;
    CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t targetName = GetEventNameHash(command, 2);
    uint32_t target = 0;
    if (targetName == "操作キャラ"_h) {
        target = world->GetControlledPartySlot().objectHandle;
    } else {
        switch (command.argumentCount >= 3 ? GetEventInt(command, 3) : 0) {
            case 0:
                if (MapObjectTables* tables = targetName != 0 ? objects.GetTables() : nullptr) {
                    for (uint32_t slot = 0; slot < CMapObjectManager::kObjectCount && target == 0; ++slot) {
                        const MapObject& candidate = tables->objects.At(slot);
                        if (candidate.handle != 0 && candidate.nameHash == targetName &&
                            objects.FindMapObjectByHandle(candidate.handle) == &candidate)
                            target = candidate.handle;
                    }
                }
                break;
            case 1:
                // The NPC of that name: its field character, its own steps stopped below.
                if (CCharaNpcController* npcs = GetNpcController()) {
                    CNpcData* npc = npcs->FindNpcData(targetName);
                    if (npc != nullptr && objects.FindMapObjectByHandle(npc->mapObjectHandle) != nullptr) {
                        target = npc->mapObjectHandle;
                        npc->inEvent = 1;  // its route and turns wait for the event's end
                        // An NPC that fights too thinks its battle move again after the event.
                        CBattleManager* battle = GetBattleManager();
                        if (BtlCharaWork* fighter = battle != nullptr ? battle->FindCharaByObject(target) : nullptr)
                            battle->ResetCharaAiThink(fighter->inUse);
                    }
                }
                break;
            case 2:
                target = FindArmySoldierObject(targetName, GetEventInt(command, 5), GetEventInt(command, 6));
                break;
            case 3:
                // The battle character of that character id: its field object.
                if (CBattleManager* battle = targetName != 0 ? GetBattleManager() : nullptr) {
                    for (uint32_t i = 0; i < CBattleManager::kCharaCount && target == 0; ++i) {
                        const BtlCharaWork* chara = battle->GetCharaByIndex(i);
                        if (chara != nullptr && chara->charaId == targetName) target = chara->objectHandle;
                    }
                }
                break;
            case 4: {
                const int32_t member = GetEventInt(command, 5);
                if (member >= 0 && member <= 3) target = world->GetFieldPartySlot(static_cast<uint32_t>(member)).objectHandle;
                break;
            }
            case 5: {
                // The party's funya squad a: its leading funya's game character.
                const int32_t squad = GetEventInt(command, 5);
                const GameDataTableSet* data = GetGameDataContainer();
                const CFunyaManager* funyas = GetFunyaManager();
                if (squad < 0 || squad > 4 || data == nullptr || funyas == nullptr) break;
                const FUNYA_UNIT* unit = GetFunyaUnit(data->partyStatus.work.squads[squad].unitHandle);
                const FUNYA_CHARA* funya = unit != nullptr ? funyas->GetCharaManager().GetChara(unit->charaHandle) : nullptr;
                if (funya != nullptr) target = funya->m_charaHandle;
                break;
            }
            default:
                break;
        }
    }
    MapObject* object = objects.FindMapObjectByHandle(target);
    if (object == nullptr) return kEventResultRefused;
    const uint32_t handle = RegisterEventObject(*player, GetEventString(command, 1), kEventObjectChara, target, 1);
    EvObjInfo* info = GetEventObject(*player, handle);
    if (info == nullptr) return kEventResultRefused;
    // Its field behaviour stops where it stands: its driver's last walk or turn is not kept on.
    ResetCharaActionState(*object);
    object->drive.moving = 0;
    object->drive.turning = 0;
    object->drive.moveVector = varo::TVector3();
    EV_OBJ_SAVED_CHARA& saved = info->saved;
    saved.position[0] = object->position.x;
    saved.position[1] = object->position.y;
    saved.position[2] = object->position.z;
    saved.yaw = object->rotation.y;
    saved.scale[0] = object->scale.x;
    saved.scale[1] = object->scale.y;
    saved.scale[2] = object->scale.z;
    saved.alpha = object->fade.alpha;
    saved.positionSaved = 1;
    saved.keep = command.argumentCount >= 4 && GetEventBool(command, 4) ? 1 : 0;
    saved.lightFlags = object->lightFlags;
    if (varo::CObject* model = GetEventCharaModel(*object)) {
        saved.ikBits = SaveEventCharaModelSwitches(*model);
        // Its cloth's reach as the field had it, for the part's end.
        if (const auto* cloth = dynamic_cast<const varo::CPhysicsClothComponent*>(
                model->FindProperty("CPhysicsClothComponent"_h, false))) {
            saved.clothScale = cloth->m_maxDistanceTarget;
            saved.clothSaved = 1;
        }
        // Its status visuals wait while the event plays it.
        if (CStatusEffComponent* status = FindOrAddStatusEffComponent(model, false)) status->SetEventHold(true);
    }
    object->eventControlled = 1;
    // Its colour words give way to the event's (the leader's first to its event colour), in its
    // battle record too; the camera may come close without it fading, and an encounter it carried
    // does not start. All of it comes back at the part's end.
    saved.colourWords[0] = object->colourWords[0];
    saved.colourWords[1] = object->colourWords[1];
    saved.clearedBits = static_cast<uint8_t>(((object->stateFlags & kMapObjectHideNearCamera) != 0 ? kEventSavedNearCameraFade : 0) |
                                             ((object->status & kMapObjectStatusEncounter) != 0 ? kEventSavedEncounter : 0));
    saved.takenOver = 1;
    const bool leader = target == world->GetControlledPartySlot().objectHandle;
    SetEventCharaColourWords(*object, leader ? kEventLeaderColourWord : 0u, 0u);
    object->stateFlags = static_cast<uint8_t>(object->stateFlags & ~kMapObjectHideNearCamera);
    object->status = static_cast<uint8_t>(object->status & ~kMapObjectStatusEncounter);
    // A party member's two weapons become the event's objects "chr<entry name hash>_wpn_<n>", so
    // the event's commands can show, hide or move them; they stay the member's (taken over, not
    // deleted at the end).
    uint32_t weapons[2] = {};
    if (GetPartyWeaponObjects(*world, target, weapons)) {
        for (uint32_t n = 0; n < 2; ++n) {
            MapObject* weapon = objects.FindMapObjectByHandle(weapons[n]);
            if (weapon == nullptr) continue;
            weapon->eventControlled = 1;
            char name[kEventObjectNameSize];
            const int length = std::snprintf(name, sizeof(name), "chr%u_wpn_%u", info->nameHash, n);
            if (length > 0 && static_cast<uint32_t>(length) < sizeof(name))
                RegisterEventObject(*player, name, kEventObjectChara, weapons[n], 1);
        }
    }
    return kEventResultDone;
}

// (character): its model released and its slot freed; the event object entry stays.
uint8_t CMND_EV_DELETE_CHARA(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    EventChara chara;
    if (!ResolveEventChara(AsEventCommand(record), context, chara)) return kEventResultRefused;
    // Through the table, so the slot is counted out of its use as well.
    if (CMapObjectManager* manager = GetMapObjectManager()) manager->DeleteMapObject(chara.object->handle);
    return kEventResultDone;
}

uint8_t CMND_EV_RESET_FACIAL_MOTION(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    EventChara chara;
    if (!ResolveEventChara(AsEventCommand(record), context, chara)) return kEventResultRefused;
    if (IEventHost* host = GetEventHost()) host->ResetFacialMotion(*chara.object, kDefaultBlend);
    return kEventResultDone;
}

// "OnPlayMotion" as the maps read it: the motion, its flags byte (only the bit a map model takes
// from an event, 0x20) and its start (from the beginning). A map model plays on its one track, so
// the command's track has no place in it.
struct MapMotionArgs {
    uint32_t motion = 0;
    uint8_t flags = 0;
    int32_t start = 0;
    void* args[3] = {&motion, &flags, &start};
    MapMotionArgs(uint32_t m, uint32_t f) : motion(m), flags(static_cast<uint8_t>(f & 0x20u)) {}
};

// The motion on a map (kind-2 entry): an entry for no one map (target -1) plays it on every map
// while the world has no current map; with a current map nothing happens. Another target is refused.
uint8_t PlayMapObjectMotion(const EvObjInfo& info, uint32_t motion, uint32_t flags) {
    if (info.target != varo::kInvalidMapIndex) return kEventResultRefused;
    varo::IMapController* maps = varo::GetMapController();
    MapTables* tables = GetMapTables();
    if (maps == nullptr || tables == nullptr || maps->GetCurrentMap() != varo::kInvalidMapIndex) return kEventResultDone;
    MapMotionArgs sent(motion, flags);
    for (uint32_t i = 0; i < kMapEntryCount; ++i) {
        if (tables->entries[i].IsUsed()) maps->SendMapEvent(i, &map_event::kOnPlayMotion, sent.args, 3, 0);
    }
    return kEventResultDone;
}

// (object, motion, flags = 0, blend = 0.3, track = 0, lip, action, free): the motion played on the
// character's model, its own action control let go unless `free` is 0, when the action plays the
// motion instead. A character made to move by actions plays a motion of track 0 as its event
// action (the motion, then the action's motion looping after it when one is named). With English
// voices a motion "<name>_en" is played first where the model has one; a character with numbered
// motions tries "<name><nn>", then "<name>00", then the plain name. A lip name restricts the
// search to the lip resource of that name (its localised file first, then the plain one). A scene
// object that is no event object plays it on its own animation; "EventMap" is the event's maps.
uint8_t CMND_EV_SET_MOTION(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    const uint32_t count = command.argumentCount;
    const uint32_t motion = GetEventNameHash(command, 2);
    const uint32_t flags = count > 2 ? static_cast<uint32_t>(GetEventInt(command, 3)) : 0;
    const float blend = count > 3 ? GetEventFloat(command, 4) : kDefaultBlend;
    if (varo::gmdCAnimation* child = FindEventChildAnimation(command, context)) {
        // A scene object that is no event object plays the motion on its own animation.
        uint32_t entry = 0;
        if (motion != 0 && child->PlayAnime(&entry, motion, flags, count > 4 ? static_cast<uint8_t>(GetEventInt(command, 5)) : 0,
                                            0, 0) != 0)
            child->SetBlend(blend, 0);
        return kEventResultDone;
    }
    CEventPlayer* player = GetContextPlayer(context);
    const uint32_t entryHandle = player != nullptr && count >= 1 ? ResolveEventObject(*player, command.arguments[0]) : 0;
    if (player != nullptr && entryHandle == 0 && GetEventNameHash(command, 1) == "EventMap"_h) {
        // The event's maps (forced: the field's and the event map both), told to stand again when
        // the part ends.
        MapMotionArgs sent(motion, flags);
        EventObjects::SendToMaps(*player, map_event::kOnPlayMotion, sent.args, 3, true);
        player->SetStandOnPartEnd(true);
        return kEventResultDone;
    }
    if (const EvObjInfo* info = player != nullptr ? GetEventObject(*player, entryHandle) : nullptr;
        info != nullptr && info->kind == kEventObjectMap)
        return PlayMapObjectMotion(*info, motion, flags);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    varo::CObject* model = GetEventCharaModel(*chara.object);
    if (model != nullptr) model->SendEvent("ImmediateInitPose"_h);
    const bool free = count > 7 ? GetEventBool(command, 8) : true;
    if (free) SwitchAction(*chara.object, false);
    const char* name = GetEventString(command, 2);
    const uint8_t track = count > 4 ? static_cast<uint8_t>(GetEventInt(command, 5)) : 0;
    if (chara.info->actionMotion != 0 && chara.info->actionSet == 0) CreateEventActionSet(*chara.player, chara.info->handle);
    if (chara.info->actionSet != 0 && track == 0) {
        const char* action = count > 6 ? GetEventString(command, 7) : nullptr;
        const bool named = action != nullptr && action[0] != '\0';
        PlayEventActionMotion(*chara.player, chara.info->handle, named ? motion : 0,
                              named ? varo::CalcNameHash(action) : motion, blend);
        return kEventResultDone;
    }
    if (!free) {
        // The character's action plays it (as a motion of its explicit-motion state).
        chara.object->drive.motionHash = motion;
        chara.object->drive.motionPending = 1;
        return kEventResultDone;
    }
    varo::gmdCAnimation* animation = AnimationOf(model);
    if (animation == nullptr || motion == 0) return kEventResultDone;
    uint32_t candidates[5] = {};
    uint32_t n = 0;
    if (name != nullptr && !IsVoiceJapanese()) candidates[n++] = LocalisedMotion(name);
    if (name != nullptr && chara.info->variantFlag != 0) {
        candidates[n++] = NumberedMotion(name, chara.info->variantNumber);
        candidates[n++] = NumberedMotion(name, 0);
    }
    candidates[n++] = motion;
    // The first candidate the model has (in the lip resource, its localised file first) plays.
    const LipResources lips = LipResourcesOf(command, 6);
    for (uint32_t l = 0; l < lips.count; ++l) {
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t entry = 0;
            if (candidates[i] == 0 || !HasMotion(*animation, candidates[i], lips.hashes[l]) ||
                animation->PlayAnime(&entry, candidates[i], flags, track, 0, lips.hashes[l]) == 0)
                continue;
            if (blend > 0.0f) animation->SetBlend(blend, 0);
            return kEventResultDone;
        }
    }
    return kEventResultDone;
}

// (object, motion, flags = 0, blend = 0.3, track = 0, lip, start, speed): the motion played from a
// fraction of its length at a speed; the reservation of that track ends.
uint8_t CMND_EV_SET_MOTION_DETAIL(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    varo::gmdCAnimation* animation = FindEventChildAnimation(command, context);
    if (animation == nullptr) {
        if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
        varo::CObject* model = GetEventCharaModel(*chara.object);
        if (model != nullptr) model->SendEvent("ImmediateInitPose"_h);
        SwitchAction(*chara.object, false);
        SetActionEnabledBit(*chara.object, false);
        animation = AnimationOf(model);
    }
    const uint32_t count = command.argumentCount;
    const uint32_t motion = MotionArgument(command, 2);
    const uint32_t flags = count >= 3 ? static_cast<uint32_t>(GetEventInt(command, 3)) : 0;
    const float blend = count >= 4 ? GetEventFloat(command, 4) : kDefaultBlend;
    const uint8_t track = count > 4 ? static_cast<uint8_t>(GetEventInt(command, 5)) : 0;
    const float start = count >= 7 ? GetEventFloat(command, 7) : 0.0f;
    const float speed = count >= 8 ? GetEventFloat(command, 8) : 1.0f;
    uint32_t entryHandle = 0;
    // From the localised lip resource when it holds the motion, else by name with the plain lip.
    const LipResources lips = LipResourcesOf(command, 6);
    if (animation != nullptr && motion != 0) {
        const bool localised = lips.count == 2 && HasMotion(*animation, motion, lips.hashes[0]);
        animation->PlayAnime(&entryHandle, motion, flags, track, 0, lips.hashes[localised ? 0 : lips.count - 1]);
    }
    if (entryHandle != 0) {
        animation->SetBlend(blend, (flags & 0x2u) != 0 ? 1 : 0);
        varo::gmdCObjPlayAnime* player = animation->GetPlayer();
        varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO* entry = player != nullptr ? player->GetEntry(entryHandle) : nullptr;
        if (entry != nullptr && entry->m_endFrame > entry->m_startFrame) {
            const float first = entry->m_startFrame;
            entry->m_frame = first + (static_cast<float>(entry->m_endFrame) - first) * start;
            entry->m_speed = speed;
        }
    }
    if (chara.info != nullptr) EventMotions::RemoveReservation(*chara.player, chara.info->handle, track);
    return kEventResultDone;
}

// (character, path, resource id, cut): a motion file added to the character's extra files under
// the id (text: its CRC-32), with "<CHARA>" and "<CUT>" in the path filled from the character's
// and the cut's names when the cut is given; with English voices its "_en" form goes first. A
// source of 1 (or none) or 2 instead of a path is the character's own motion file of that kind,
// followed by its motion-event file.
uint8_t CMND_EV_LOAD_MOTION(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    const char* source = command.argumentCount >= 2 ? GetEventString(command, 2) : nullptr;
    char path[kMotionPathSize];
    char effect[kMotionPathSize] = {};
    bool fits;
    if (source == nullptr) {
        // The character's own motion file of kind 1 (also without a source) or 2, with the motion
        // events beside it, of the character's variant.
        const int32_t kind = command.argumentCount >= 2 ? GetEventInt(command, 2) : 1;
        const uint32_t charaId = chara.object->charaId;
        const uint32_t variant = GetMapObjectVariant(*chara.object);
        if (kind == 1) {
            fits = BuildCharaMotionFileName(path, sizeof(path), charaId, variant);
            if (fits && !BuildCharaMotionEffFileName(effect, sizeof(effect), charaId, variant)) effect[0] = '\0';
        } else if (kind == 2) {
            fits = BuildCharaBaseMotionFileName(path, sizeof(path), charaId, variant);
            if (fits && !BuildCharaBaseMotionEventFileName(effect, sizeof(effect), charaId, variant)) effect[0] = '\0';
        } else {
            fits = false;
        }
    } else if (command.argumentCount >= 4) {
        const char* name = GetEventString(command, 1);
        const char* cut = GetEventString(command, 4);
        const varo::NamedTagEntry entries[2] = {{"CHARA"_h, name != nullptr ? name : ""}, {"CUT"_h, cut != nullptr ? cut : ""}};
        varo::NamedTagTable tags{entries, 2};
        fits = varo::ReplaceDelimitedText(path, sizeof(path), source, varo::kNamedTagDesc, &tags);
    } else {
        const int n = std::snprintf(path, sizeof(path), "%s", source);
        fits = n >= 0 && static_cast<uint32_t>(n) < sizeof(path);
    }
    if (!fits || !IsSafeDataPath(path)) return kEventResultRefused;
    const uint32_t id = MotionArgument(command, 3);
    if (!IsVoiceJapanese()) {
        char localised[kMotionPathSize];
        if (LocaliseFileName(path, GetVoiceLanguageCode(), localised, sizeof(localised)))
            AddMapObjectResource(*chara.object, MAP_OBJECT_RESOURCE{id, kEventMotionFileTag, localised});
    }
    AddMapObjectResource(*chara.object, MAP_OBJECT_RESOURCE{id, kEventMotionFileTag, path});
    if (effect[0] != '\0') AddMapObjectResource(*chara.object, MAP_OBJECT_RESOURCE{0, kEventMotionFileTag, effect});
    return kEventResultDone;
}

// (character, resource id): the character's extra files of that id released.
uint8_t CMND_EV_DELETE_MOTION(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (command.argumentCount < 2 || !ResolveEventChara(command, context, chara)) return kEventResultRefused;
    ReleaseMapObjectExtra(*chara.object, MotionArgument(command, 2));
    return kEventResultDone;
}

// (character, face, weight = 1, blend = 0.3, rate a = weight, rate b = weight): the facial
// expression the character's face plays; a funya plays its own instead.
uint8_t CMND_EV_SET_FACIAL_MOTION(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    if ((chara.object->kind & kEventFunyaKindBits) != 0) {
        // A funya's face follows its own expressions whatever the event asks.
        PlayFunyaFacialMotionAuto(chara.object->handle);
        return kEventResultDone;
    }
    const uint32_t count = command.argumentCount;
    const float weight = count >= 3 ? GetEventFloat(command, 3) : 1.0f;
    SetFacialMotionRequest(chara.object->facial, GetEventNameHash(command, 2), weight,
                           count >= 4 ? GetEventFloat(command, 4) : kDefaultBlend,
                           count >= 5 ? GetEventFloat(command, 5) : weight,
                           count >= 6 ? GetEventFloat(command, 6) : weight);
    return kEventResultDone;
}

// (character, mode 0 off / 1 at a character / 2 at a point, ...): the look-at request the field
// hands to the character's look-at each frame, kept as well while the character is still built.
uint8_t CMND_EV_SET_LOOKAT(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) {
        // A character entry whose field object has gone finishes without looking.
        CEventPlayer* player = GetContextPlayer(context);
        const EvObjInfo* info =
            player != nullptr && command.argumentCount >= 1 ? GetEventObject(*player, ResolveEventObject(*player, command.arguments[0])) : nullptr;
        return info != nullptr && info->kind == kEventObjectChara ? kEventResultDone : kEventResultRefused;
    }
    MapObject& object = *chara.object;
    // A built character without a look-at cannot look; one not built yet takes it when it is.
    if (object.loadState == kMapObjectLoadReady && object.components.lookAt == nullptr) return kEventResultRefused;
    const uint32_t count = command.argumentCount;
    const int32_t mode = GetEventInt(command, 2);
    MAP_OBJECT_LOOK_AT_REQUEST request;
    switch (mode) {
        case 0:
            request.wait = count >= 3 ? GetEventFloat(command, 3) : -1.0f;
            break;
        case 1: {
            const EvObjInfo* target = GetEventObject(*chara.player, ResolveEventObject(*chara.player, command.arguments[2]));
            if (count < 3 || target == nullptr || target->kind != kEventObjectChara) return kEventResultDone;
            request.object = target->target;
            request.point = count >= 4 ? GetEventNameHash(command, 4) : "HEAD"_h;
            request.wait = count >= 5 ? GetEventFloat(command, 5) : -1.0f;
            break;
        }
        case 2:
            request.position = varo::TVector3(GetEventFloat(command, 3), GetEventFloat(command, 4), GetEventFloat(command, 5));
            request.wait = count >= 6 ? GetEventFloat(command, 6) : -1.0f;
            break;
        default:
            return kEventResultDone;
    }
    request.mode = mode;
    // No time of its own: the look-at's hold goes back to its defaults.
    request.reset = request.wait < 0.0f ? 1 : 0;
    object.lookAt = request;
    object.lookAtEnabled = mode != 0 ? 1 : 0;
    return kEventResultDone;
}

// (character or scene object, track = 0): its motion on the track reset and stopped.
uint8_t CMND_EV_STOP_MOTION(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    varo::gmdCAnimation* animation = FindEventChildAnimation(command, context);
    EventChara chara;
    if (animation == nullptr) {
        if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
        animation = AnimationOf(GetEventCharaModel(*chara.object));
    }
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    if (player == nullptr) return kEventResultRefused;
    const uint8_t track = command.argumentCount >= 2 ? static_cast<uint8_t>(GetEventInt(command, 2)) : 0;
    uint32_t entryHandle = 0;
    // Stopping without removing resets the entry and marks it changed.
    if (varo::FindMotionPlayEntry(player, &entryHandle, track, 0) != 0) player->Stop(entryHandle, false);
    return kEventResultDone;
}

// (character, on): the character's own action control on or off, stopped where it stands. Off,
// the character no longer moves by the event's actions either: its motions play as they are.
uint8_t CMND_EV_SET_CHARA_ACT_ENABLE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    const bool on = GetEventBool(command, 2);
    SwitchAction(*chara.object, on);
    if (!on) chara.info->actionMotion = 0;
    SetActionEnabledBit(*chara.object, on);
    return kEventResultDone;
}

// (character): 2 while its action is busy (the clock held), at most three seconds; then 1.
uint8_t CMND_EV_WAIT_CHARA_ACT_FREE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    EventChara chara;
    if (!ResolveEventChara(AsEventCommand(record), context, chara)) return kEventResultRefused;
    EventTrack* track = GetContextTrack(context);
    const float waited = track != nullptr ? track->GetRawCommandTime() : 0.0f;
    IEventHost* host = GetEventHost();
    const bool busy = context->skip == 0 && host != nullptr && host->IsCharaActionBusy(*chara.object) &&
                      waited <= kActionWaitLimit;
    if (track != nullptr) track->SetHold(busy);
    return busy ? kEventResultWait : kEventResultDone;
}

// (character, slot 0-3, motion, flags = 0, blend = 0.3, next ("NONE": none), start = 0, speed = 1.0):
// the talk layer's motion, and the one the layer goes on with when that motion has ended.
uint8_t CMND_EV_SET_TALK_MOTION(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    const uint32_t count = command.argumentCount;
    const int32_t slot = GetEventInt(command, 2);
    if (slot < 0 || slot >= static_cast<int32_t>(kTalkCharaLayerCount)) return kEventResultDone;
    EV_TALK_MOTION_REQUEST request;
    request.motionId = GetEventNameHash(command, 3);
    request.flags = count >= 4 ? static_cast<uint32_t>(GetEventInt(command, 4)) : 0;
    request.blendTime = count >= 5 ? GetEventFloat(command, 5) : kDefaultBlend;
    request.startPosition = count >= 7 ? GetEventFloat(command, 7) : 0.0f;
    request.speed = count >= 8 ? GetEventFloat(command, 8) : 1.0f;
    const char* next = count >= 6 ? GetEventString(command, 6) : nullptr;
    request.nextMotionId = next != nullptr && next[0] != '\0' && std::strcmp(next, "NONE") != 0 ? varo::CalcNameHash(next) : 0;
    TalkChara::SetLayer(*chara.player, chara.object->handle, static_cast<uint32_t>(slot), request);
    return kEventResultDone;
}

// (character, slot): the slot's motion stopped and cleared; a slot above 3 clears all four.
uint8_t CMND_EV_RESET_TALK_MOTION(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    const int32_t slot = GetEventInt(command, 2);
    TalkChara::StopLayer(*chara.player, chara.object->handle, slot < 0 ? kTalkCharaLayerCount : static_cast<uint32_t>(slot));
    return kEventResultDone;
}

uint8_t CMND_EV_ADD_SYNC_TALKER(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    EventChara chara;
    if (!ResolveEventChara(AsEventCommand(record), context, chara)) return kEventResultRefused;
    chara.player->AddFacialSync(chara.object->handle);  // none taken when all sixteen are
    return kEventResultDone;
}

uint8_t CMND_EV_RESET_SYNC_TALKER(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    if (CEventPlayer* player = GetContextPlayer(context)) player->ClearFacialSync();
    return kEventResultDone;
}

// The arguments of the detailed motion command, kept to run when the character's current motion
// on the track (argument 5) ends; a reservation of the same track and character is replaced.
uint8_t CMND_EV_SET_NEXT_MOTION_DETAIL(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    // Only a track's own record outlives this call; a command run once from elsewhere is not kept.
    if (player == nullptr || GetContextTrack(context) == nullptr || command.argumentCount < 1) return kEventResultDone;
    const uint32_t object = ResolveEventObject(*player, command.arguments[0]);
    const uint8_t track = command.argumentCount >= 5 ? static_cast<uint8_t>(GetEventInt(command, 5)) : 0;
    EV_MOT_RESERVE reservation;
    reservation.key = (uint64_t{track} << 32) | object;
    reservation.object = object;
    reservation.command = &command;  // the record lives in the part's track
    reservation.track = track;
    EventMotions::StoreReservation(*player, reservation);
    return kEventResultDone;
}

// (character, mask 1 left / 2 right, x degrees, y degrees, seconds, curve): each eye's offset
// turned, at once or as a move of the eye's kind.
uint8_t CMND_EV_SET_EYE_ROT_OFS(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    varo::CBoneOffsetManager& offsets = varo::GetBoneOffsetManager();
    varo::CObject* model = GetEventCharaModel(*chara.object);
    const uint32_t mask = static_cast<uint32_t>(GetEventInt(command, 2));
    const float x = GetEventFloat(command, 3) * kEventDegToRad;
    const float y = GetEventFloat(command, 4) * kEventDegToRad;
    const float seconds = command.argumentCount >= 5 ? GetEventFloat(command, 5) : 0.0f;
    const int32_t curve = command.argumentCount >= 6 ? GetEventInt(command, 6) : 0;
    const struct {
        uint32_t bit;
        uint32_t bone;
        uint32_t kind;
    } eyes[2] = {{0x1u, "l_eye10"_h, kEventMoveLeftEye}, {0x2u, "r_eye10"_h, kEventMoveRightEye}};
    for (uint32_t i = 0; i < 2; ++i) {
        if ((mask & eyes[i].bit) == 0) continue;
        uint32_t& handle = chara.info->eyeOffsets[i];
        if (handle == 0 && offsets.IsCreated() && model != nullptr) {
            handle = offsets.AddBoneOffset(model, eyes[i].bone, false);
            const float rest[4] = {0.0f, 0.0f, 0.0f, 10.0f};
            if (handle != 0) offsets.SetRotation(handle, rest);
        }
        if (handle == 0 || offsets.GetBoneOffset(handle) == nullptr) continue;
        offsets.Activate(handle);
        if (context->skip == 0 && seconds > 0.0f) {
            const float* now = offsets.GetBoneOffset(handle)->rotation;
            EV_MOVE_INFO move;
            InitEventMove(move);
            move.kind = eyes[i].kind;
            move.target = handle;
            move.key = EV_MOVE_INFO::MakeKey(move.kind, handle);
            move.start[0] = now[0];
            move.start[1] = now[1];
            move.start[2] = now[2];
            move.end[0] = x;
            move.end[1] = y;
            move.interp.Init(static_cast<uint16_t>(curve), seconds, 0.0f);
            AddEventMove(*chara.player, move);
        } else {
            RemoveEventMoves(*chara.player, handle, eyes[i].kind);
            const float rotation[4] = {x, y, 0.0f, 10.0f};
            offsets.SetRotation(handle, rotation);
        }
    }
    return kEventResultDone;
}

}  // namespace vesk::cmd_event

namespace vesk {

varo::gmdCAnimation* FindEventChildAnimation(const EventCommand& command, varo::EventCommandContext* context) {
    CEventPlayer* player = GetContextPlayer(context);
    const char* name = command.argumentCount >= 1 ? GetEventString(command, 1) : nullptr;
    if (player == nullptr || name == nullptr || name[0] == '\0' || ResolveEventObject(*player, command.arguments[0]) != 0)
        return nullptr;
    varo::CObject* root = varo::GetRootObject();
    return root != nullptr ? cmd_event::event_chara_cmd_detail::AnimationOf(root->FindChild(varo::CalcNameHash(name))) : nullptr;
}

}  // namespace vesk
