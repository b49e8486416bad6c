// Sequence command handlers of the field flow family: event and talk reservations, the values
// left for the external talk and selection windows, menus and their layers, talker names, the
// party leader's handle and the control flags. None of them changes the scene itself: what they
// file is polled by the field.
#include "engine/file/res_text.h"
#include "engine/object/object.h"
#include "game/army/army_battle_manager.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/command/sequence/seq_command_services.h"
#include "game/data/events/event_data_config.h"
#include "game/data/text_queries.h"
#include "game/event/event_player.h"
#include "game/event/world_events.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/menu_access.h"
#include "game/save/access/item_queries.h"
#include "game/object/property_values.h"
#include "game/save/access/chara_file_names.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/save/game_data_container.h"
#include "game/model/model_controller.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/event_request_queue.h"
#include "game/world/game_world.h"
#include "game/world/scene_state_trg.h"

namespace vesk::seq_cmd {
namespace seq_field_flow_detail {

using varo::operator""_h;

constexpr uint32_t kEventChainCapacity = 4;
constexpr float kFlowDegreesToRadians = 0.017453292f;

// A plain number: integers and unsigned values as they are, floats truncated, anything else 0.
uint32_t PlainNumber(const varo::ExprValue* args, uint32_t count, uint32_t i, const varo::ExprContext& frame) {
    const varo::ExprValue& value = SeqArg(args, count, i, frame);
    switch (value.m_kind) {
    case varo::kExprInt:
    case varo::kExprUnsigned:
    case varo::kExprFloat:
        return value.ToUnsigned();
    default:
        return 0;
    }
}

bool PutUnsigned(uint32_t key, uint32_t value) {
    return PropertyValues::Put(key, 0, varo::ParamValue::UInt(value));
}

// The text id and the trigger id (falling back to the text id) under their two keys.
int32_t SetExternalValues(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count, uint32_t textKey, uint32_t triggerKey) {
    if (count == 0) return kSeqCommandNotHandled;
    const uint32_t text = PlainNumber(args, count, 0, frame);
    const uint32_t trigger = PlainNumber(args, count, 1, frame);
    PutUnsigned(textKey, text);
    PutUnsigned(triggerKey, trigger != 0 ? trigger : text);
    return ResultInt(result, 1);
}

}  // namespace seq_field_flow_detail

using namespace seq_field_flow_detail;

// 10010 (event id, reference, more event ids): the reservation handle, 0 when nothing was
// reserved; the reference receives whether the event is a talk (kind 5).
int32_t ReserveEventCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                        uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    const uint32_t id = ArgHash(args, count, 0, frame);
    const EventEnvRecord* record = FindEventEnvRecord(id);
    StoreUInt(args, count, 1, frame, record != nullptr && record->value3 == kEventRequestTalk ? 1u : 0u);
    if (count < 3) return ResultUInt(result, QueueTalkRequest(id, 0, 0));
    // A chain: argument 0, then arguments 2 onward (at most four ids in all).
    uint32_t ids[kEventChainCapacity] = {id};
    uint32_t n = 1;
    for (uint32_t i = 2; i < count && n < kEventChainCapacity; ++i) ids[n++] = ArgHash(args, count, i, frame);
    return ResultUInt(result, QueueTalkRequests(ids, n));
}

// 10011 (handle): 1 while the reservation is still queued.
int32_t IsEventReservedCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    const uint32_t handle = ArgHash(args, count, 0, frame);
    return ResultInt(result, world != nullptr && world->GetEventRequests().Find(handle) != nullptr ? 1 : 0);
}

// 10036: an inventory holding more than it may suspends the field's menus and asks for the item
// selection, where the player chooses what to give up. Always 1.
int32_t CheckInventoryOverflowCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    INVENTORY_OVERFLOW overflow;
    if (GetInventoryOverflow(overflow)) {
        SuspendFieldMenus(false);
        RequestInventoryOverflowMenu();
    }
    return ResultInt(result, 1);
}

// 10012 (angle B, angle A = 0, degrees): the main camera turned by (A, B) once the running event
// ends; nothing without the event player.
int32_t SetEventEndCameraTurnCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                 uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    if (CEventPlayer* player = GetEventPlayer()) {
        EVENT_END_REQUESTS& end = player->GetEndRequests();
        end.turn[0] = ArgFloat(args, count, 1, frame) * kFlowDegreesToRadians;
        end.turn[1] = ArgFloat(args, count, 0, frame) * kFlowDegreesToRadians;
        end.turnSet = 1;
    }
    return ResultInt(result, 1);
}

// 10014 (x, y, z, yaw = 0 in degrees, party = true): the controlled leader placed there once the
// running event ends; with `party` the field camera takes the map's settings and the party stands
// around the leader. Nothing without the event player.
int32_t SetEventEndPlayerPlaceCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                  uint32_t count) {
    if (count < 3) return kSeqCommandNotHandled;
    if (CEventPlayer* player = GetEventPlayer()) {
        EVENT_END_REQUESTS& end = player->GetEndRequests();
        for (uint32_t i = 0; i < 3; ++i) end.place[i] = ArgFloat(args, count, i, frame);
        end.place[3] = ArgFloat(args, count, 3, frame) * kFlowDegreesToRadians;
        end.placeParty = count > 4 ? (ArgBool(args, count, 4, frame) ? 1 : 0) : 1;
        end.placeSet = 1;
    }
    return ResultInt(result, 1);
}

// 10013 / 10015 (text id, trigger id): what the external talk and selection windows show next.
int32_t SetExternalTalkCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    return SetExternalValues(result, frame, args, count, "exTalkRun_textId"_h, "exTalkRun_triggerId"_h);
}
int32_t SetExternalSelectCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    return SetExternalValues(result, frame, args, count, "exSysSel_textId"_h, "exSysSel_triggerId"_h);
}

// 10020 (menu id, three parameters, number): the kingdom's menu request, the menu scene the field
// (or the kingdom scene) opens next: the menu, its screen, wait layer and back action from the
// three parameters, no backdrop, the number as its heads-up mode and, for the laboratory, flag 1.
// 1 when taken (no menu request waits or runs), else 0.
int32_t RequestKingdomMenuCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    MENU_SCENE_REQUEST request;
    request.words[0] = ArgHash(args, count, 0, frame);
    for (uint32_t i = 1; i <= 3; ++i) request.words[i] = ArgHash(args, count, i, frame);
    request.words[4] = 0;
    request.words[5] = ArgUInt(args, count, 4, frame);
    request.words[6] = request.words[0] == "kingdom_laboratory"_h ? 1u : 0u;
    return ResultInt(result, GetScnStateTrg().RequestMenuScene(request) ? 1 : 0);
}

// 10025 (menu id, argument): the menu made, showing the argument's screen first.
int32_t OpenNamedMenuCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    CreateMenu(ArgHash(args, count, 0, frame), ArgHash(args, count, 1, frame));
    return ResultInt(result, 1);
}

// 10026 (menu id): whether the menu is open.
int32_t IsMenuRegisteredCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                            uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    return ResultInt(result, IsMenuScreenOpen(ArgHash(args, count, 0, frame)) ? 1 : 0);
}

// 10030 (menu id, layer, open flag).
int32_t SetMenuLayerOpenCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                            uint32_t count) {
    if (count < 3) return kSeqCommandNotHandled;
    SetMenuLayerOpen(ArgHash(args, count, 0, frame), ArgHash(args, count, 1, frame), 0, ArgBool(args, count, 2, frame));
    return ResultInt(result, 1);
}

// 10035 (menu type): kept under "MenuType" for the menu scripts.
int32_t SetMenuTypeCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                       uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    PutUnsigned("MenuType"_h, ArgHash(args, count, 0, frame));
    return ResultInt(result, 1);
}

// 10100 (character, x, y, z, facing in degrees, option A, option B): a pending warp for a live
// field character; 0 when the handle is not current. With option A the leader's placement option
// word is stored; a pending "ClothResetCheck" value decides the character's cloth reset.
int32_t PlaceWorldCharaCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (count < 4 || world == nullptr) return kSeqCommandNotHandled;
    const uint32_t handle = ArgUInt(args, count, 0, frame);
    MapObject* chara = world->GetMapObjects().FindMapObjectByHandle(handle);
    if (chara == nullptr) return ResultInt(result, 0);
    chara->placedPosition = varo::TVector3(ArgFloat(args, count, 1, frame), ArgFloat(args, count, 2, frame),
                                           ArgFloat(args, count, 3, frame));
    chara->placedYaw = ArgFloat(args, count, 4, frame) * kFlowDegreesToRadians;
    chara->placed = 1;
    if (count >= 6 && handle == world->GetControlledPartySlot().objectHandle) {
        const uint32_t optionA = static_cast<uint32_t>(ArgInt(args, count, 5, frame)) & 0xFFu;
        const uint32_t optionB = static_cast<uint32_t>(ArgInt(args, count, 6, frame)) & 0xFFu;
        world->SetLeaderPlaceOption(static_cast<uint16_t>(optionA | optionB << 8));
    }
    if (const PROPERTY_VALUE* cloth = PropertyValues::Get("ClothResetCheck"_h)) {
        chara->warpClothReset = ParamValueAsInt(cloth->m_value) != 0 ? 1 : 0;
        PropertyValues::Remove("ClothResetCheck"_h);
    }
    return ResultInt(result, 1);
}

// 10102 (character by handle or name hash): its face talks for 0.3 seconds, as on a plain "Talk".
int32_t StartCharaTalkFaceCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (count == 0 || world == nullptr) return kSeqCommandNotHandled;
    const uint32_t key = ArgHash(args, count, 0, frame);
    MapObjectTables* tables = key != 0 ? world->GetMapObjects().GetTables() : nullptr;
    if (tables != nullptr) {
        for (MapObject& chara : tables->objects.records) {
            if (chara.handle == 0 || (chara.handle != key && chara.nameHash != key)) continue;
            if (varo::CObject* object = GetModelObject(chara.model)) object->SendEvent("Talk"_h, nullptr, 0);
            break;
        }
    }
    return ResultInt(result, 1);
}

// 10101 (talker id, variant): the talker's shown name, "" when there is none.
int32_t GetTalkerNameCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    const WordEntry word = GetTalkerName(ArgHash(args, count, 0, frame), ArgHash(args, count, 1, frame));
    const char* name = word != nullptr && word->forms[0] != nullptr ? word->forms[0] : "";
    return ResultText(result, frame, name);
}

// 10103 (index): the controlled party leader's handle for index 0; 0 otherwise.
int32_t GetLeaderHandleCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (count == 0 || ArgInt(args, count, 0, frame) != 0 || world == nullptr) return ResultUInt(result, 0);
    const GameDataTableSet* data = GetGameDataContainer();
    const int8_t slot = data != nullptr ? static_cast<int8_t>(data->playData.m_controlledCharaIndex) : 0;
    return ResultUInt(result, world->GetPartyHandle(slot < 0 ? 0u : static_cast<uint32_t>(slot)));
}

// 10104: the control flag word rebuilt.
int32_t UpdateCtrlFlagsCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    UpdateCtrlFlag();
    return ResultInt(result, 1);
}

// 10400 (destination id): the map jump of the destination's jump record; 0 without the world.
int32_t RequestMapJumpToDestinationCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                       uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    if (GetScnGameWorld() == nullptr) return ResultInt(result, 0);
    const SeqSceneServices& scenes = GetSeqSceneServices();
    if (scenes.requestMapJumpById != nullptr) scenes.requestMapJumpById(ArgHash(args, count, 0, frame));
    return ResultInt(result, 1);
}

// 10408 (x, y, z, facing in degrees): where the party comes back to when the army battle ends.
int32_t SetArmyBattleReturnPlaceCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                    uint32_t count) {
    if (count < 4) return kSeqCommandNotHandled;
    CArmyBattleManager& army = GetArmyBattleManager();
    for (uint32_t i = 0; i < 3; ++i) army.m_returnPos[i] = ArgFloat(args, count, i, frame);
    army.m_exitYaw = ArgFloat(args, count, 3, frame) * kFlowDegreesToRadians;
    army.m_hasReturnPos = 1;
    return ResultInt(result, 1);
}

}  // namespace vesk::seq_cmd
