// The random dungeon's "funcLuaCommand" commands: where the player is in the dungeon, the dungeon's
// start, escape, next floor and clear (each a map jump filed only while the scene's request is free),
// the floor's danger gauge and level, momodama, bank and cure statue, the special treasure box's
// orb flight, the dungeon's random draws, table rows, entrances and floor objects; and the field's
// treasure boxes, funya jizo statues, teleport spots, placed positions and guardian battles. Without a floor the
// reads give 0 and the changes do nothing; a missing world or record answers as each says.
#include "game/command/general/lua_command_general_handlers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_config.h"
#include "game/data/dungeon/random_dungeon_entrance_config.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/field/random_dungeon_floor.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/trigger_scripts.h"
#include "game/field/hud/world_hud.h"
#include "game/map/arrangement/placed_object_ops.h"
#include "game/map/gimmicks/tbox_open.h"
#include "game/data/maps/tele_spot_config.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/save/flags/flag_queries.h"
#include "game/map/gimmicks/tbox_sp_effect.h"
#include "game/menu/battle/battle_popups.h"
#include "game/world/info_queue.h"
#include "game/save/play_data.h"

namespace vesk::cmd_general {

namespace rd_command_detail {

using varo::operator""_h;

// The dungeon whose clear also counts on the play record's second counter.
constexpr uint32_t kUnknownDungeonId = "r10"_h;

// The dungeon's own random channel.
constexpr uint16_t kDungeonRandomChannel = 10;
constexpr float kRadiansToDegrees = 57.29578f;

CGDDPlayData* RdCommandPlayData() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->playData : nullptr;
}

const GDSRandomDungeonEnvConfig* RdCommandEnv() {
    return LoadedGameTable<GDSRandomDungeonEnvConfig>(GameDataSlot::RandomDungeonEnvConfig);
}

// An entrance record of the game data: {id, two values (second and third hash), the layout id
// (fourth hash), the entrance number byte (value 13)}.
const RandomDungeonEntrance* RdCommandEntrance(uint32_t id) {
    const auto* table = LoadedGameTable<GDSRandomDungeonEntrancePlacementConfig>(
        GameDataSlot::RandomDungeonEntrancePlacementConfig);
    return table != nullptr && id != 0 ? table->FindEntrance(id) : nullptr;
}

// The first entrance record whose entrance number byte is `number`.
const RandomDungeonEntrance* RdCommandEntranceByNumber(uint32_t number) {
    const auto* table = LoadedGameTable<GDSRandomDungeonEntrancePlacementConfig>(
        GameDataSlot::RandomDungeonEntrancePlacementConfig);
    if (table == nullptr) return nullptr;
    for (uint32_t i = 0; i < table->m_entrances.GetCount(); ++i) {
        const RandomDungeonEntrance& r = table->m_entrances.Data()[i];
        if (r.value13 == number) return &r;
    }
    return nullptr;
}

const LayoutPoint* RdCommandEntranceLayout(const RandomDungeonEntrance& entrance) {
    const auto* layouts = LoadedGameTable<GDSLayoutConfig>(GameDataSlot::RandomDungeonEntrancePlacementLayoutConfig);
    return layouts != nullptr ? layouts->FindLayoutOrFlag(entrance.hash4, nullptr) : nullptr;
}

MapObjectTables* RdCommandWorldTables() {
    CMapObjectManager* manager = GetMapObjectManager();
    return manager != nullptr && manager->IsCreated() ? manager->GetTables() : nullptr;
}

// The world's entrance entry {dungeon id = its id, entrance number = its argument word, value =
// its word}; null when none.
const RandomDungeonEntInfo* RdCommandWorldEntrance(uint32_t dungeonId, uint32_t number) {
    const MapObjectTables* tables = RdCommandWorldTables();
    if (tables == nullptr) return nullptr;
    for (const RandomDungeonEntInfo& e : tables->dungeonEntrances.records) {
        if (e.id == dungeonId && e.words[1] == number) return &e;
    }
    return nullptr;
}

// The world's dungeon object with the id (its parameter is its first word); id 0 names none.
const RandomDungeonObjInfo* RdCommandWorldObject(const MapObjectTables& tables, uint32_t id) {
    if (id == 0) return nullptr;
    for (const RandomDungeonObjInfo& object : tables.dungeonObjects.records) {
        if (object.id == id) return &object;
    }
    return nullptr;
}

// What an opened box tells: the announce kinds and the pop-up that shows its contents.
enum TBoxAnnounceKind : uint32_t {
    kTBoxAnnounceLocked = 0,
    kTBoxAnnounceItem = 1,
    kTBoxAnnounceMoney = 2,
    kTBoxAnnounceFull = 8,
};
constexpr int32_t kTBoxPopupKind = 7;  // "popup_item_get"
constexpr uint32_t kTBoxInfoWindowKind = 11;

// The contents' pop-up at the target (a box of type 1 shows it at its own "c_gbl" node).
void ShowTBoxPopup(uint32_t target, int32_t value, uint32_t itemId) {
    BattlePopupRequest request;
    request.target = target;
    request.bone = target != 0 ? "c_gbl"_h : 0;
    request.value = value;
    request.extraId = itemId;
    AddBattlePopup(kTBoxPopupKind, request);
}

// The controlled party member's "OPEN_TBOX" action: a motion request under a new serial.
void RequestOpenTBoxAction(CScnGameWorld& world) {
    MapObject* member = FindControlledMember(world);
    if (member == nullptr) return;
    MAP_OBJECT_DRIVE& drive = member->drive;
    drive.actionSerial = drive.actionSerial <= 0 ? 1 : drive.actionSerial + 1;
    drive.motionHash = "OPEN_TBOX"_h;
    drive.motionRestart = 1;
    drive.motionPending = 1;
}

// Byte `at` (6 or 7) of the dungeon's box row of a type-7 box with a row index; -1 otherwise.
int32_t TBoxDungeonRowByte(const TBoxInfo& box, uint32_t at) {
    if (box.boxType != 7 || box.dungeonEntry == 0xFFFF) return -1;
    const GDSRandomDungeonEnvConfig* env = RdCommandEnv();
    if (env == nullptr || box.dungeonEntry >= env->m_orbBoxItems.GetCount()) return -1;
    const RandomDungeonOrbBoxItem& row = env->m_orbBoxItems.Data()[box.dungeonEntry];
    return at == 6 ? row.value3 : row.value4;
}

}  // namespace rd_command_detail

// -> whether a dungeon floor is active.
bool CMND_RD_IS_ENABLE(varo::LuaCommandContext* context, uint32_t) {
    context->PushBool(GetRandomDungeonState().floor != nullptr);
    return true;
}

// -> whether the current dungeon is the long labyrinth "r11".
bool CMND_RD_IS_LABYRINTH(varo::LuaCommandContext* context, uint32_t) {
    context->PushBool(IsLabyrinthDungeon());
    return true;
}

// -> the current dungeon id (a name hash).
bool CMND_RD_GET_CURRENT_DUNGEON_ID(varo::LuaCommandContext* context, uint32_t) {
    context->PushUnsigned(GetRandomDungeonState().dungeonId);
    return true;
}

// -> the floor number: floors 0 and 1 read as 1, 0 outside a dungeon.
bool CMND_RD_GET_FLOOR_NUM(varo::LuaCommandContext* context, uint32_t) {
    context->PushInt(GetRandomDungeonFloorNumber());
    return true;
}

// -> whether the next floor is the last; true without a floor, so a script never sends the player
// further into nothing.
bool CMND_RD_IS_NEXT_FLOOR_LAST(varo::LuaCommandContext* context, uint32_t) {
    const RandomDungeonFloor* floor = GetRandomDungeonState().floor;
    context->PushBool(floor == nullptr || GetRandomDungeonFloorNumber() + 1 == floor->lastFloor);
    return true;
}

// (dungeon map id, entrance number): the entrance number kept for the dungeon's first floor, then a
// jump into the dungeon at a zero position.
bool CMND_RD_START(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    StartRandomDungeonAt(context->GetNumber(0), context->GetNumber(1));
    return true;
}

// The jump back to where the player entered the dungeon from.
bool CMND_RD_ESCAPE(varo::LuaCommandContext*, uint32_t) {
    JumpToEntryMap();
    return true;
}

// The next floor's number, type and map, and the jump to it; nothing without a floor.
bool CMND_RD_MOVE_NEXT_FLOOR(varo::LuaCommandContext*, uint32_t) {
    AdvanceToNextFloor();
    return true;
}

// (dungeon id): one more dungeon cleared on the play record (and on its second counter for "r10"),
// then the dungeon-clear trophies.
bool CMND_RD_CLEAR(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t dungeonId = context->GetNumber(0);
    if (CGDDPlayData* play = rd_command_detail::RdCommandPlayData()) {
        CPlayData::AddCappedCount(play->m_Permanent.m_clearInfiniteLabyrinthNum, 1);
        if (dungeonId == rd_command_detail::kUnknownDungeonId)
            CPlayData::AddCappedCount(play->m_Permanent.m_clearUnknownInfiniteLabyrinthNum, 1);
    }
    PostDungeonClearAchievements();
    return true;
}

// -> the danger gauge in percent, 0 without a floor.
bool CMND_RD_GET_DANGER_GAUGE_FLOAT(varo::LuaCommandContext* context, uint32_t) {
    const RandomDungeonFloor* floor = GetRandomDungeonState().floor;
    context->PushFloat(floor != nullptr ? floor->dangerGauge : 0.0f);
    return true;
}

bool CMND_RD_RESET_DANGER_GAUGE(varo::LuaCommandContext*, uint32_t) {
    SetDangerGauge(0.0f);
    return true;
}

// (percent): every full 100 raises the level one step, the rest stays in the gauge.
bool CMND_RD_REQUEST_ADD_DANGER_GAUGE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    AddDangerGauge(static_cast<float>(context->GetInt(0)));
    return true;
}

// (delta): the level moved within 1..5.
bool CMND_RD_ADD_DANGER_LEVEL_VALUE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    ShiftDangerLevel(context->GetInt(0));
    return true;
}

// -> the floor's momodama, 0 without a floor.
bool CMND_RD_GET_MOMODAMA_VALUE(varo::LuaCommandContext* context, uint32_t) {
    context->PushUnsigned(static_cast<uint32_t>(GetMomodamaCount()));
    return true;
}

// (value): the floor's momodama within 0..999 (scaled on a momodama happening); without a floor,
// while a snapshot is kept, added to what the next restore brings back.
bool CMND_RD_ADD_MOMODAMA_VALUE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    AddMomodama(context->GetInt(0));
    return true;
}

// -> the bank's value, type and scaled value, in this order (0, 0, 0 without a floor).
bool CMND_RD_GET_MOMODAMA_BANK_INFO(varo::LuaCommandContext* context, uint32_t) {
    const MomodamaBank* bank = GetMomodamaBank();
    context->PushInt(bank != nullptr ? bank->value : 0);
    context->PushInt(bank != nullptr ? bank->type : 0);
    context->PushInt(bank != nullptr ? bank->scaledValue : 0);
    return true;
}

bool CMND_RD_SET_MOMODAMA_BANK_STATE(varo::LuaCommandContext*, uint32_t) {
    SetMomodamaBankUsed();
    return true;
}

bool CMND_RD_RESET_MOMODAMA_BANK_INFO(varo::LuaCommandContext*, uint32_t) {
    ClearMomodamaBank();
    return true;
}

// -> how often the floor's cure statue was used, 0 without a floor.
bool CMND_RD_GET_CURE_STATUE_USE_COUNT(varo::LuaCommandContext* context, uint32_t) {
    const RandomDungeonFloor* floor = GetRandomDungeonState().floor;
    context->PushInt(floor != nullptr ? floor->counter : 0);
    return true;
}

// One more use, at most 100.
bool CMND_RD_ADD_CURE_STATUE_USE_COUNT(varo::LuaCommandContext*, uint32_t) {
    IncrementFloorCounter();
    return true;
}

// (treasure-box id) -> the effect id, 0 when nothing started.
bool CMND_RD_ALL_ORB_TBOX_EV_RUN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t id = RunAllOrbTBoxEvent(context->GetNumber(0));
    context->PushUnsigned(id);
    return id != 0;
}

// (effect id) -> whether it still runs.
bool CMND_RD_ALL_ORB_TBOX_EV_IS_PLAYING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    context->PushBool(IsAllOrbTBoxEventPlaying(context->GetNumber(0)));
    return true;
}

// (effect id): the effect removed and its resources given back.
bool CMND_RD_ALL_ORB_TBOX_EV_STOP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    StopAllOrbTBoxEvent(context->GetNumber(0));
    return true;
}

// (kind; kind 0 also min, max) -> kind 0: a whole number of min..max (min when min >= max);
// 1: the raw integer draw; 2: the float draw; 3: the generator's draw count. All from the dungeon's
// channel; another kind, or kind 0 without its bounds, is refused.
bool CMND_RD_RANDOM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::IRand* rand = varo::GetRandomChannel(rd_command_detail::kDungeonRandomChannel);
    switch (context->GetInt(0)) {
        case 0:
            if (argumentCount < 3) return false;
            context->PushInt(varo::GetRandomIntRange(rd_command_detail::kDungeonRandomChannel, context->GetInt(1),
                                                     context->GetInt(2)));
            return true;
        case 1: context->PushUnsigned(rand != nullptr ? rand->Rand(0) : 0); return true;
        case 2: context->PushFloat(rand != nullptr ? rand->RandFloat() : 0.0f); return true;
        case 3: context->PushUnsigned(rand != nullptr ? rand->GetDrawCount() : 0); return true;
        default: return false;
    }
}

// (use count) -> the momodama the table asks for that use of the cure statue, 0 when none.
bool CMND_RD_GET_CURE_STATUE_USE_COUNT_MOMODAMA_NUM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const GDSRandomDungeonEnvConfig* env = rd_command_detail::RdCommandEnv();
    const uint8_t uses = static_cast<uint8_t>(std::clamp(context->GetInt(0), 0, 255));
    const RandomDungeonCureRecord* row = env != nullptr ? env->FindCureStatueRow(uses) : nullptr;
    context->PushInt(row != nullptr ? row->value : 0);
    return true;
}

// (index 0..18) -> the rare-danger row's two bytes and its value; a later index is refused.
bool CMND_RD_GET_RARE_DANGER_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const int32_t index = context->GetInt(0);
    if (index < 0 || index >= static_cast<int32_t>(GDSRandomDungeonEnvConfig::kTboxDangerSlotCount)) return false;
    const GDSRandomDungeonEnvConfig* env = rd_command_detail::RdCommandEnv();
    const RandomDungeonTboxDangerSlot* row = env != nullptr ? env->GetValueEntry(static_cast<uint32_t>(index)) : nullptr;
    context->PushInt(row != nullptr ? row->index : 0);
    context->PushInt(row != nullptr ? row->value : 0);
    context->PushUnsigned(row != nullptr ? row->hash : 0);
    return true;
}

// -> the floor's hand-over item and its count (0, 0 without a floor).
bool CMND_GET_RANDOM_DUNGEON_HANDOVER_ITEM(varo::LuaCommandContext* context, uint32_t) {
    const RandomDungeonFloor* floor = GetRandomDungeonState().floor;
    context->PushUnsigned(floor != nullptr ? floor->drawnItemId : 0);
    context->PushUnsigned(floor != nullptr ? floor->drawnItemCount : 0);
    return true;
}

// (dungeon id, entrance number) -> the value of the world's entrance entry, 0 when none.
bool CMND_GET_RANDOM_DUNGEON_ENTRANCE_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const RandomDungeonEntInfo* e = rd_command_detail::RdCommandWorldEntrance(context->GetNumber(0), context->GetNumber(1));
    context->PushUnsigned(e != nullptr ? e->word : 0);
    return true;
}

// (entrance id, kind 0..5, distance for kind 4): the entrance record's id, values, layout point or
// world value; "error" and false without a record.
bool CMND_RD_GET_ENTRANCE_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using namespace rd_command_detail;
    if (argumentCount < 2) return false;
    const uint32_t entranceId = context->GetNumber(0);
    const RandomDungeonEntrance* entrance = RdCommandEntrance(entranceId);
    if (entrance == nullptr) {
        context->PushString("error");
        return false;
    }
    const uint32_t entranceNumber = GetRandomDungeonState().startFloor;
    switch (context->GetInt(1)) {
        case 0: context->PushUnsigned(entrance->id); break;
        case 1: context->PushUnsigned(entrance->hash3); break;
        case 2: context->PushUnsigned(entrance->hash2); break;
        case 3: {
            const LayoutPoint* at = RdCommandEntranceLayout(*entrance);
            context->ReserveResults(4);
            context->PushFloat(at != nullptr ? at->x : 0.0f);
            context->PushFloat(at != nullptr ? at->y : 0.0f);
            context->PushFloat(at != nullptr ? at->z : 0.0f);
            context->PushFloat(at != nullptr ? at->yaw * kRadiansToDegrees : 0.0f);
            break;
        }
        case 4: {
            if (entranceId == kLabyrinthDungeonId) {
                if (const RandomDungeonEntrance* byNumber = RdCommandEntranceByNumber(entranceNumber)) entrance = byNumber;
            }
            const LayoutPoint* at = RdCommandEntranceLayout(*entrance);
            const float d = context->GetFloat(2);
            const float a = at != nullptr ? at->yaw : 0.0f;
            context->ReserveResults(4);
            context->PushFloat(at != nullptr ? at->x + std::sin(a) * d : 0.0f);
            context->PushFloat(at != nullptr ? at->y : 0.0f);
            context->PushFloat(at != nullptr ? at->z + std::cos(a) * d : 0.0f);
            context->PushFloat(a);
            break;
        }
        case 5: {
            const RandomDungeonEntInfo* e = RdCommandWorldEntrance(entrance->id, entranceNumber);
            context->PushUnsigned(e != nullptr ? e->word : 0);
            break;
        }
        default: break;
    }
    return true;
}

// (object id) -> the floor object's parameter; false for no such object or no world.
bool CMND_RD_GET_OPOBJ_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    MapObjectTables* tables = rd_command_detail::RdCommandWorldTables();
    if (argumentCount < 1 || tables == nullptr) return false;
    const RandomDungeonObjInfo* object = rd_command_detail::RdCommandWorldObject(*tables, context->GetNumber(0));
    if (object == nullptr) return false;
    context->PushUnsigned(object->words[0]);
    return true;
}

// (object id) -> whether the floor object was used; false for no such object, and false pushed
// and answered without a world.
bool CMND_RD_IS_USED_RAND_DEUGEON_OBJ(varo::LuaCommandContext* context, uint32_t argumentCount) {
    MapObjectTables* tables = rd_command_detail::RdCommandWorldTables();
    if (tables == nullptr) {
        context->PushBool(false);
        return false;
    }
    const uint32_t id = argumentCount >= 1 ? context->GetNumber(0) : 0;
    context->PushBool(GetRandomDungeonObjUsed(tables->dungeonObjects, id) != 0);
    return true;
}

// (object id, used): true also for no such object; false pushed and answered without both
// arguments or a world.
bool CMND_RD_SET_USED_RAND_DEUGEON_OBJ(varo::LuaCommandContext* context, uint32_t argumentCount) {
    MapObjectTables* tables = rd_command_detail::RdCommandWorldTables();
    if (argumentCount < 2 || tables == nullptr) {
        context->PushBool(false);
        return false;
    }
    SetRandomDungeonObjUsed(tables->dungeonObjects, context->GetNumber(0), context->GetBool(1) ? 1 : 0);
    context->PushBool(true);
    return true;
}

// (box id, contents taken elsewhere): the player opens the box. A box of type 2 only tells it is
// locked; a box whose item does not fit tells so and stays closed. Otherwise its
// money, window or item is told (the item granted unless the box checks capacity, whose grant
// is made by the box's own script), the box is opened and its trigger fired. An unknown box does
// nothing.
bool CMND_RD_OPEN_TBOX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using namespace rd_command_detail;
    if (argumentCount < 1) return false;
    TBoxInfo* box = FindTBox(context->GetNumber(0));
    CScnGameWorld* world = GetScnGameWorld();
    if (box == nullptr || world == nullptr) return true;
    RequestOpenTBoxAction(*world);
    if (box->boxType == 2) {
        PushAnnounceValue(*world, kTBoxAnnounceLocked, "announelog_txt_010"_h);
        return true;
    }
    if (argumentCount >= 2 && context->GetBool(1)) {
        OpenTreasureBox(box->id);
        return true;
    }
    const uint32_t boxId = box->id;
    const uint32_t itemId = box->itemId;
    const uint32_t count = box->itemCount;
    const uint8_t boxType = box->boxType;
    const uint32_t target = boxType == 1 ? box->objectHandle : 0;
    if (box->money != 0) {
        PushAnnounceValue(*world, kTBoxAnnounceMoney, count);
        ShowTBoxPopup(target, static_cast<int32_t>(count), 0);
    } else if (box->equipment != 0) {
        GENERAL_WIN_MESSAGE message;
        message.values[0] = itemId;
        message.values[1] = count;
        InfoQueue& general = world->GetInfoQueue(kInfoQueueGeneralWindow);
        if (const uint32_t handle = PushInfoMessage(general, kTBoxInfoWindowKind, &message, 0))
            ShowInfoMessage(general, handle, false);
    } else {
        // An item the inventory cannot take leaves the box closed (it would be lost otherwise).
        if (!CanAddItemToInventory(itemId, count)) {
            PushAnnounceValue(*world, kTBoxAnnounceFull, itemId);
            return true;
        }
        if (box->collection == 0) ResolveItemGrant(itemId, count, nullptr);
        PushAnnounceValue(*world, kTBoxAnnounceItem, itemId);
        ShowTBoxPopup(target, static_cast<int32_t>(count), itemId);
    }
    OpenTreasureBox(boxId);
    QueueTriggerCommand(*world, boxType == 1 || boxType == 2 ? 73 : 72, itemId, 0);
    return true;
}

// (box id): the box opened and remembered.
bool CMND_GET_TBOX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    OpenTreasureBox(context->GetNumber(0));
    return true;
}

// (box id, kind 0-6) -> whether the box is of type 1, 2, 3, 5, 6, 4 or 7 for kinds 0 to 6.
bool CMND_IS_TBOX_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    static constexpr uint8_t kTypes[7] = {1, 2, 3, 5, 6, 4, 7};
    if (argumentCount < 2) return false;
    const TBoxInfo* box = FindTBox(context->GetNumber(0));
    const int32_t kind = context->GetInt(1);
    if (box == nullptr || kind < 0 || kind > 6) return false;
    context->PushBool(box->boxType == kTypes[kind]);
    return true;
}

// (box id, kind 0-8) -> item id, object handle, money, info window, capacity check, count, script
// flag, or byte 6 / 7 of a dungeon box's row (-1 when it has none); "error" for an unknown box.
bool CMND_GET_TBOX_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const TBoxInfo* box = FindTBox(context->GetNumber(0));
    if (box == nullptr) {
        context->PushString("error");
        return false;
    }
    switch (context->GetInt(1)) {
        case 0: context->PushUnsigned(box->itemId); return true;
        case 1: context->PushUnsigned(box->objectHandle); return true;
        case 2: context->PushBool(box->money != 0); return true;
        case 3: context->PushBool(box->equipment != 0); return true;
        case 4: context->PushBool(box->collection != 0); return true;
        case 5: context->PushUnsigned(box->itemCount); return true;
        case 6: context->PushBool(box->scriptFlag != 0); return true;
        case 7: context->PushInt(rd_command_detail::TBoxDungeonRowByte(*box, 6)); return true;
        case 8: context->PushInt(rd_command_detail::TBoxDungeonRowByte(*box, 7)); return true;
        default: return false;
    }
}

// (box id, kind 0, script flag): the box's script flag; another kind is refused.
bool CMND_SET_TBOX_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2 || context->GetInt(1) != 0) return false;
    TBoxInfo* box = FindTBox(context->GetNumber(0));
    if (box == nullptr) {
        context->PushString("error");
        return false;
    }
    if (argumentCount >= 3) box->scriptFlag = context->GetBool(2) ? 1 : 0;
    return true;
}

// (box id, delay, four integers, display time): the pop-up the box shows once the delay has run
// out (the one-place step counts it down).
bool CMND_TBOX_RESERVE_POPUP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    TBoxInfo* box = argumentCount >= 1 ? FindTBox(context->GetNumber(0)) : nullptr;
    if (box == nullptr) {
        context->PushBool(false);
        return true;
    }
    uint32_t index = 0;
    if (TBoxTable* boxes = FindTBoxTableOf(*box, &index)) boxes->popupTimer[index] = context->GetFloat(1);
    for (uint32_t i = 0; i < 4; ++i) box->popupWords[i] = static_cast<int32_t>(context->GetNumber(static_cast<int32_t>(2 + i)));
    box->popupValue = context->GetFloat(6);
    return true;
}

// (box id, delay, kind, two arguments): the announcement made once the delay has run out.
bool CMND_TBOX_RESERVE_ANNOUNCE_LOG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    TBoxInfo* box = argumentCount >= 1 ? FindTBox(context->GetNumber(0)) : nullptr;
    if (box == nullptr) {
        context->PushBool(false);
        return true;
    }
    uint32_t index = 0;
    if (TBoxTable* boxes = FindTBoxTableOf(*box, &index)) boxes->announceTimer[index] = context->GetFloat(1);
    box->announceKind = static_cast<int32_t>(context->GetNumber(2));
    box->announceArgs[0] = static_cast<int32_t>(context->GetNumber(3));
    box->announceArgs[1] = static_cast<int32_t>(context->GetNumber(4));
    return true;
}

// (box id, delay, target object, motion hash, follow-up hash): the motion set once the delay has
// run out.
bool CMND_TBOX_RESERVE_MOTION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    TBoxInfo* box = argumentCount >= 1 ? FindTBox(context->GetNumber(0)) : nullptr;
    if (box == nullptr) {
        context->PushBool(false);
        return true;
    }
    uint32_t index = 0;
    if (TBoxTable* boxes = FindTBoxTableOf(*box, &index)) boxes->motionTimer[index] = context->GetFloat(1);
    box->motionTarget = context->GetNumber(2);
    box->motionHash = context->GetNumber(3);
    box->followUpHash = context->GetNumber(4);
    return true;
}

// (statue id): the statue opened, its flag set, the statue trophies checked; false pushed and
// answered without a world.
bool CMND_GET_FUNYA_JIZO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (rd_command_detail::RdCommandWorldTables() == nullptr) {
        context->PushBool(false);
        return false;
    }
    if (argumentCount >= 1) ActivateFunyaJizo(context->GetNumber(0));
    context->PushBool(true);
    return true;
}

// (statue id) -> whether the statue is opened (false for no such statue).
bool CMND_IS_OPEN_FUNYA_JIZO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (rd_command_detail::RdCommandWorldTables() == nullptr) {
        context->PushBool(false);
        return false;
    }
    const FunyaJizoInfo* statue = argumentCount >= 1 ? FindFunyaJizo(context->GetNumber(0)) : nullptr;
    context->PushBool(statue != nullptr && statue->conditionMet != 0);
    return true;
}

// (statue id, running): the statue's event-running byte; true also for no such statue.
bool CMND_SET_FUNYA_JIZO_EVENT_RUNNING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (rd_command_detail::RdCommandWorldTables() == nullptr) {
        context->PushBool(false);
        return false;
    }
    if (argumentCount >= 2) SetFunyaJizoEventRunning(context->GetNumber(0), context->GetBool(1) ? 1 : 0);
    context->PushBool(true);
    return true;
}

// (statue id) -> its values 1-3, its type byte, its flag and its value 4; nothing for no statue.
bool CMND_GET_FUNYA_JIZO_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const FunyaJizoInfo* statue = argumentCount >= 1 ? FindFunyaJizo(context->GetNumber(0)) : nullptr;
    if (statue == nullptr) return true;
    context->ReserveResults(6);
    for (uint32_t word : statue->dataWords) context->PushUnsigned(word);
    context->PushUnsigned(statue->dataByte);
    context->PushUnsigned(statue->condition);
    context->PushUnsigned(statue->word);
    return true;
}

// (spot id): the spot activated, its flag set, the teleport trophies checked; false pushed and
// answered without a world.
bool CMND_GET_TELE_SPOT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (rd_command_detail::RdCommandWorldTables() == nullptr) {
        context->PushBool(false);
        return false;
    }
    if (argumentCount >= 1) ActivateTeleSpot(context->GetNumber(0));
    context->PushBool(true);
    return true;
}

// (spot id) -> the five values of its teleport spot record; nothing without a record.
bool CMND_GET_TELE_SPOT_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const auto* spots = LoadedGameTable<GDSTeleSpot>(GameDataSlot::TeleSpot);
    const uint32_t id = argumentCount >= 1 ? context->GetNumber(0) : 0;
    const TELE_SPOT_INFO* record = spots != nullptr && id != 0 ? spots->FindTeleSpot(id) : nullptr;
    if (record == nullptr) return true;
    context->ReserveResults(5);
    for (uint32_t name : record->names) context->PushUnsigned(name);
    context->PushUnsigned(record->flagNameHash);
    return true;
}

// (list kind 0-6, id, entrance number for kind 6) -> x, y, z and angle of the entry in the list
// (boxes, monuments, teleport spots, statues, dungeon objects, entrances by dungeon, entrances by
// dungeon and number); four zeros when not listed.
bool CMND_GET_WORLD_MDL_POS_R_FROM_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    MapObjectTables* tables = rd_command_detail::RdCommandWorldTables();
    if (argumentCount < 2 || tables == nullptr) {
        context->PushBool(false);
        return false;
    }
    const uint32_t id = context->GetNumber(1);
    const LayoutInfoBase* found = nullptr;
    auto scan = [&](const auto& table, auto match) {
        for (const auto& record : table.records) {
            if (match(record)) {
                found = &record;
                return;
            }
        }
    };
    auto byId = [&](const LayoutInfoBase& r) { return r.id == id; };
    switch (context->GetInt(0)) {
        case 0: scan(tables->tboxes, byId); break;
        case 1: scan(tables->monuments, byId); break;
        case 2: scan(tables->teleSpots, byId); break;
        case 3: scan(tables->funyaJizos, byId); break;
        case 4: scan(tables->dungeonObjects, byId); break;
        case 5: scan(tables->dungeonEntrances, byId); break;
        case 6: {
            const uint32_t number = context->GetNumber(2);
            scan(tables->dungeonEntrances, [&](const LayoutInfoBase& r) { return r.id == id && r.words[1] == number; });
            break;
        }
        default: break;
    }
    context->ReserveResults(4);
    context->PushFloat(found != nullptr ? found->position.x : 0.0f);
    context->PushFloat(found != nullptr ? found->position.y : 0.0f);
    context->PushFloat(found != nullptr ? found->position.z : 0.0f);
    context->PushFloat(found != nullptr ? found->yaw : 0.0f);
    return true;
}

// The guardian battle under way: one more fight counted in the global byte flag (at most 255) and
// the global integer flag (at most 99,999) its record names (its second and third values).
bool CMND_UPDATE_GURDIAN_BATTLE_COUNT(varo::LuaCommandContext*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    const uint32_t id = world != nullptr ? world->GetGuardianBattle().battleId : 0;
    const auto* battles = LoadedGameTable<GDSGurdianBattleConfig>(GameDataSlot::GurdianBattleConfig);
    const GurdianBattleRecord* record = battles != nullptr && id != 0 ? battles->FindGurdianBattleRecord(id) : nullptr;
    if (record == nullptr) return true;
    const uint32_t byteFlag = static_cast<uint32_t>(record->value2);
    const uint32_t intFlag = static_cast<uint32_t>(record->value3);
    const uint8_t fights = GetGlobalByteFlag(&byteFlag);
    if (fights < 255) SetGlobalByteFlag(&byteFlag, fights + 1u);
    const int32_t total = GetGlobalIntFlag(&intFlag);
    if (total < 99999) SetGlobalIntFlag(&intFlag, total + 1);
    return true;
}

bool CMND_RESET_GURDIAN_BATTLE_INFO(varo::LuaCommandContext*, uint32_t) {
    if (CScnGameWorld* world = GetScnGameWorld()) world->ResetGuardianBattle();
    return true;
}

// -> the guardian battle's id and its five values (zeros without a world).
bool CMND_GET_GURDIAN_BATTLE_INFO(varo::LuaCommandContext* context, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    const GUARDIAN_BATTLE_INFO info = world != nullptr ? world->GetGuardianBattle() : GUARDIAN_BATTLE_INFO{};
    context->ReserveResults(6);
    context->PushUnsigned(info.battleId);
    context->PushUnsigned(info.value1);
    context->PushInt(info.value2);
    context->PushUnsigned(info.value3);
    context->PushUnsigned(info.value4);
    context->PushInt(info.value5);
    return true;
}

}  // namespace vesk::cmd_general
