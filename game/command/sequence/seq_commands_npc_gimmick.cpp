// Built sequence command handlers of the NPC and map gimmick family (NPC control, talk lists,
// gimmicks, timers, guardian battles, doors). A door is named by a door id of the door
// configuration (its record gives the door object and its flag in the play data) or, without a
// record, by the door object's name hash itself, which keeps no flags. The crover gimmicks (the
// funya gimmick objects) are started here too, for the party family's 10687 as well. The family's
// other commands answer "not handled" until they are built here.
#include "engine/foundation/seq/seq_context.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_door_config.h"
#include "game/data/events/npc_talk_config.h"
#include "game/field/npc/npc_controller.h"
#include "game/map/gimmicks/crover_gimmicks.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/save/access/chara_skills.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/npc_state_lists.h"
#include "game/save/quest_status.h"
#include "game/world/map/check_areas.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/trigger_scripts.h"

namespace vesk::seq_cmd {
namespace seq_door_detail {

struct SeqDoor {
    uint32_t key = 0;  // the door object's name hash
    uint32_t flagId = 0;  // 0: no flags to write
};

SeqDoor ResolveSeqDoor(uint32_t id) {
    const auto* config = LoadedGameTable<GDSMapDoorConfig>(GameDataSlot::MapDoorConfig);
    if (const MapDoorRecord* record = config != nullptr ? config->FindMapDoorRecord(id) : nullptr)
        return SeqDoor{record->objectName, record->flagName};
    return SeqDoor{id, 0};
}

// Argument 0 as a door, or the running trigger's id when it is absent.
SeqDoor ArgDoorOrTrigger(const varo::ExprValue* args, uint32_t count, const varo::ExprContext& frame) {
    if (count > 0) return ResolveSeqDoor(ArgHash(args, count, 0, frame));
    CScnGameWorld* world = GetScnGameWorld();
    return ResolveSeqDoor(world != nullptr ? world->GetGeneralTriggerRunner().GetCurrentTrigger().id : 0);
}

CMapDoor* ListedDoor(uint32_t key) {
    MAP_DOOR_INFO* door = FindMapDoor(key);
    return door != nullptr ? door->door : nullptr;
}

}  // namespace seq_door_detail

namespace seq_crover_detail {

MapObjectTables* CroverSeqTables(CScnGameWorld& world) {
    CMapObjectManager& objects = world.GetMapObjects();
    return objects.IsCreated() ? objects.GetTables() : nullptr;
}

uint32_t RunningTriggerId() {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr ? world->GetGeneralTriggerRunner().GetCurrentTrigger().id : 0;
}

// The crover gimmick of `id` listed under the script "crover" when it is not listed yet; an idle
// or finished one (state 0 or 5) is moved to `state`, one that runs is left alone.
void StartCroverGimmick(uint32_t id, uint32_t state) {
    if (id == 0 || !GetMapGimmickManager().gimmicks.IsCreated()) return;
    if (FindMapGimmick(id) == nullptr && AddMapGimmick(id, 0, "crover") == 0) return;
    const uint32_t current = GetMapGimmickState(id);
    if (current == kGimmickIdle || current == kGimmickDone) SetMapGimmickState(id, state);
}

}  // namespace seq_crover_detail

using namespace seq_door_detail;
using namespace seq_crover_detail;

// 10192: what every villager says now, recomputed for the story as it stands.
int32_t UpdateNpcTalksCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    if (result == nullptr) return kSeqCommandNotHandled;
    if (GameDataTableSet* data = GetGameDataContainer()) UpdateCurrentNpcTalks(data->npcLists);
    result->Clear();
    result->SetInt(1);
    return kSeqCommandDone;
}

namespace seq_npc_control_detail {

constexpr float kSeqNpcDegToRad = 3.14159265f / 180.0f;

// Sub-command 7's look target by the argument count: 2 or fewer none (mode 1), 3 a facing
// (mode 2), 4 or 5 a point (mode 4), 6 or more a point and a facing (mode 3).
NpcMoveTarget SeqNpcLookTarget(const varo::ExprValue* args, uint32_t count, varo::ExprContext& frame) {
    NpcMoveTarget target;
    if (count <= 2) {
        target.mode = 1;
    } else if (count == 3) {
        target.mode = 2;
        target.yaw = ArgFloat(args, count, 2, frame) * kSeqNpcDegToRad;
    } else {
        target.mode = count >= 6 ? 3 : 4;
        target.position = varo::TVector3(ArgFloat(args, count, 2, frame), ArgFloat(args, count, 3, frame),
                                         ArgFloat(args, count, 4, frame));
        if (count >= 6) target.yaw = ArgFloat(args, count, 5, frame) * kSeqNpcDegToRad;
    }
    return target;
}

}  // namespace seq_npc_control_detail

// 10190 (sub-command, NPC id, ...): one NPC controlled from outside its behaviour. 0 the NPC
// turns to talk with the controlled leader (it becomes the talking NPC); 1, 2 and 3 its motion
// values; 4 (guide id, second id = 0) it guides by a "GuideInfo" record; 5 (delay, motion time,
// both 0 by default) its scripted move starts over with that timing; 6 the outer action with its
// second flag; 7 where its scripted move turns or walks to (the mode-1 move keeps its own). Any other
// number does nothing. Not handled with fewer than 2 arguments, without the NPC controller, or
// for 4 without its guide id.
int32_t ControlNpcCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                      uint32_t count) {
    using namespace seq_npc_control_detail;
    CCharaNpcController* npcs = GetNpcController();
    if (count < 2 || npcs == nullptr) return kSeqCommandNotHandled;
    const uint32_t npcId = ArgHash(args, count, 1, frame);
    switch (ArgInt(args, count, 0, frame)) {
    case 0: {
        // The face step knows its target by the character's id, as it knows the focus.
        CScnGameWorld* world = GetScnGameWorld();
        const MapObject* leader = world != nullptr ? FindControlledMember(*world) : nullptr;
        NpcTalkInfo talk;
        talk.targetId = leader != nullptr ? leader->idHash : 0;
        if (npcs->FindNpcData(npcId) != nullptr) npcs->BeginNpcTalk(npcId, talk);
        break;
    }
    case 1:
        npcs->Control1(npcId);
        break;
    case 2:
        npcs->Control2(npcId);
        break;
    case 3:
        npcs->Control3(npcId);
        break;
    case 4:
        if (count < 3) return kSeqCommandNotHandled;
        npcs->SetGuide(npcId, ArgHash(args, count, 2, frame), ArgHash(args, count, 3, frame));
        break;
    case 5: {
        NpcMoveTiming wait;
        wait.delay = ArgFloat(args, count, 2, frame);
        wait.motionTime = ArgFloat(args, count, 3, frame);
        npcs->SetNpcMoveTiming(npcId, wait);
        break;
    }
    case 6:
        npcs->SetOuterAction(npcId, kNpcOuterActionWait, false, true);
        break;
    case 7:
        npcs->SetNpcMoveTarget(npcId, SeqNpcLookTarget(args, count, frame));
        break;
    default:
        break;
    }
    return ResultInt(result, 1);
}

// 10191 (talk id): the 32-bit value of the talk the NPC's current talk entry names (unsigned), 0
// when it has none.
int32_t GetNpcTalkValueCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    GameDataTableSet* data = GetGameDataContainer();
    const CURRENT_NPC_TALK* entry = data != nullptr ? FindCurrentNpcTalk(data->npcLists, ArgHash(args, count, 0, frame)) : nullptr;
    const TalkLine* talk = entry != nullptr ? entry->talk : nullptr;
    return ResultUInt(result, talk != nullptr ? static_cast<uint32_t>(talk->value7) : 0u);
}

// 10202 (gimmick id, script name): the gimmick listed with that script (its "Init" starts once the
// map's init script has); the result is left as it was without the gimmick list.
int32_t AddMapGimmickCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    if (!GetMapGimmickManager().gimmicks.IsCreated()) return kSeqCommandDone;
    AddMapGimmick(ArgHash(args, count, 0, frame), 0, ArgText(args, count, 1, frame));
    return ResultInt(result, 1);
}

// 10203 (gimmick id): a listed gimmick's script asked to run (state 1, the manager told).
int32_t PlayMapGimmickScriptCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    if (!GetMapGimmickManager().gimmicks.IsCreated()) return kSeqCommandDone;
    SetMapGimmickState(ArgHash(args, count, 0, frame), kGimmickCheckRequested);
    return ResultInt(result, 1);
}

// 10205 (map object id = the running trigger's): the crover of the id opened straight into its
// loop and its activation recorded, its effect point taking its area at once and the trigger
// areas collected again. With id 0 (or none) the id is that of the crover linked to the running
// trigger's effect point; false when no point of that id is linked.
int32_t PlayMapObjectIdleCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    MapObjectTables* tables = world != nullptr ? CroverSeqTables(*world) : nullptr;
    uint32_t id = ArgHash(args, count, 0, frame);
    if (id == 0) {
        const FuncPointInfo* point = tables != nullptr ? FindCroverFuncPoint(*tables, RunningTriggerId()) : nullptr;
        if (point == nullptr) return kSeqCommandNotHandled;
        id = point->link->id;
    }
    if (tables != nullptr) {
        SetMapObjectIdleMotion(*world, id, true);
        if (FunyaGimmickObjInfo* record = FindCroverById(*tables, id); record != nullptr && record->flagHash != 0)
            vesk::SetGlobalBitFlag(&record->flagHash, 1);
        SyncCroverFuncPoints(*tables);
        CollectTriggerAreas(*world, false);
    }
    return ResultInt(result, 1);
}

// 10206: the crover gimmick of the running trigger asked to act (state 2), listed first under the
// script "crover" when needed. The result is left as it was when no effect point of the trigger's
// id is linked to a crover.
int32_t StartTriggerGimmickCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    MapObjectTables* tables = world != nullptr ? CroverSeqTables(*world) : nullptr;
    const uint32_t id = RunningTriggerId();
    if (tables == nullptr || FindCroverFuncPoint(*tables, id) == nullptr) return kSeqCommandDone;
    StartCroverGimmick(id, kGimmickActionRequested);
    return ResultInt(result, 1);
}

// 10687 (gimmick id, any): with two arguments the gimmick of the id, else the running trigger's,
// asked for its check (state 1), listed first under the script "crover" when needed.
int32_t StartCroverGimmickCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t count) {
    StartCroverGimmick(count >= 2 ? ArgHash(args, count, 0, frame) : RunningTriggerId(), kGimmickCheckRequested);
    return ResultInt(result, 1);
}

// 10208 (request id = 0): the request posted on the request board; id 0 posts one the board draws
// among those whose condition holds and that are not taken. Nothing without the request table.
// Always 1.
int32_t AcceptZaduzoravQuestCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                uint32_t count) {
    if (CGDDQuestStatus* quests = GetQuestStatus()) quests->PostZaduzoravQuestById(ArgHash(args, count, 0, frame));
    return ResultInt(result, 1);
}

// 10215 (skill learn id): whether its learning condition holds.
int32_t IsSkillLearnableCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                            uint32_t count) {
    const uint32_t id = ArgHash(args, count, 0, frame);
    if (id == 0) return kSeqCommandNotHandled;
    return ResultInt(result, IsSkillLearnConditionMet(id) ? 1 : 0);
}

// 10220: the door script started in its first free slot.
int32_t RunDoorScriptCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    StartDoorScript();
    return ResultInt(result, 1);
}

// 10221 (door, animate, reverse): opened from that side; the door's flags record it.
int32_t OpenMapDoorCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                       uint32_t count) {
    if (count < 3) return kSeqCommandNotHandled;
    const SeqDoor door = ResolveSeqDoor(ArgHash(args, count, 0, frame));
    const bool reverse = ArgBool(args, count, 2, frame);
    OpenMapDoor(door.key, ArgBool(args, count, 1, frame), reverse);
    if (door.flagId != 0) SetMapDoorFlags(door.flagId, true, reverse);
    return ResultInt(result, 1);
}

// 10222 (door, animate): closed; the door's flags record it.
int32_t CloseMapDoorCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                        uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    const SeqDoor door = ResolveSeqDoor(ArgHash(args, count, 0, frame));
    CloseMapDoor(door.key, ArgBool(args, count, 1, frame));
    if (door.flagId != 0) SetMapDoorFlags(door.flagId, false, false);
    return ResultInt(result, 1);
}

// 10223 (door): the door no longer opens as the player comes near.
int32_t DisableDoorAutoOpenCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                               uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    if (CMapDoor* door = ListedDoor(ResolveSeqDoor(ArgHash(args, count, 0, frame)).key)) door->m_distanceOpen = 0.0f;
    return ResultInt(result, 1);
}

// 10224 (door = the running trigger's): the leader's passage through the door (refused while a
// passage runs).
int32_t PassMapDoorCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                       uint32_t count) {
    const uint32_t key = ArgDoorOrTrigger(args, count, frame).key;
    // The passage shows a locked door as locked, as the door scripts' passage does.
    const MAP_DOOR_INFO* listed = FindMapDoor(key);
    bool backSide = false;
    StartDoorPassage(key, listed != nullptr && listed->locked != 0, &backSide);
    return ResultInt(result, 1);
}

// 10225 (door, text): the door's type settings applied again.
int32_t ReloadMapDoorTypeCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    ApplyMapDoorTypeToDoor(ResolveSeqDoor(ArgHash(args, count, 0, frame)).key);
    return ResultInt(result, 1);
}

// 10226 (door = the running trigger's): the door's unlock sound, 0 for a door not listed.
int32_t GetMapDoorUnlockSoundCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                 uint32_t count) {
    const CMapDoor* door = ListedDoor(ArgDoorOrTrigger(args, count, frame).key);
    return ResultUInt(result, door != nullptr ? door->m_unlockSoundNameCrc : 0u);
}

}  // namespace vesk::seq_cmd
