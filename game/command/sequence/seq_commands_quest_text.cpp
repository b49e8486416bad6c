// Built sequence command handlers: quests and requests, ship requests, player position, map set-up refresh,
// texts. The family's other commands answer "not handled" until they are built here.
#include "engine/file/class_path_resources.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/foundation/text/text_format.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/data/data_groups.h"
#include "game/data/record_lookups.h"
#include "game/data/text_map.h"
#include "game/data/text_map_lookup.h"
#include "game/data/text_queries.h"
#include "game/field/hud/field_hud.h"
#include "game/field/map_data.h"
#include "game/field/ship_boarding.h"
#include "game/map/map_refresh.h"
#include "game/map/gimmicks/tbox_setup.h"
#include "game/menu/menu_item_name.h"
#include "game/object/property_values.h"
#include "game/save/access/quest_queries.h"
#include "game/save/quest_status.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/map/map_queries.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk::seq_cmd {
namespace seq_quest_text_detail {

// The ship and airship request bytes: 1 for a true flag, 2 for a false one.
constexpr uint8_t VehicleRequest(bool flag) {
    return flag ? 1 : 2;
}

constexpr float kSeqQuestDegToRad = 3.14159265f / 180.0f;

}  // namespace seq_quest_text_detail

// 10230 (quest id, progress): the quest's progress byte (nothing for a quest the table lacks).
int32_t SetQuestProgressCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                            uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    SetQuestStateById(ArgHash(args, count, 0, frame), static_cast<uint8_t>(ArgInt(args, count, 1, frame) & 0xFF));
    return ResultInt(result, 1);
}

// 10231 (word): the quest play data's sequence word (a name hash).
int32_t SetQuestStatusWordCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    if (CGDDQuestStatus* quests = GetQuestStatus()) quests->m_sequenceWord = ArgHash(args, count, 0, frame);
    return ResultInt(result, 1);
}

// 10232 (quest id): the quest's reward handed out (money, points, a resident, items, the cleared
// count and its trophies); nothing for a quest without one.
int32_t ReportQuestCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                       uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    GrantQuestClearReward(ArgHash(args, count, 0, frame));
    return ResultInt(result, 1);
}

// 10233 (item): the item a quest's purpose is handed over with.
int32_t SetHandOverItemCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    using varo::operator""_h;
    if (count == 0) return kSeqCommandNotHandled;
    PropertyValues::Put("hand_over_questPurposeItem"_h, 0, varo::ParamValue::UInt(ArgHash(args, count, 0, frame)));
    return ResultInt(result, 1);
}

// 10234 (quest id = 0): a quest of the table becomes the navigated one, the one navigated before
// put aside; 0 (or a quest the table lacks) brings the quest put aside back. The info window shows
// the navigation again either way.
int32_t SetNavigatedQuestCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    if (CGDDQuestStatus* quests = GetQuestStatus()) {
        const uint32_t questId = ArgHash(args, count, 0, frame);
        if (questId != 0 && FindQuestRecord(questId) != nullptr) {
            quests->m_savedNaviId = quests->m_Permanent.QuestNaviId;
            quests->m_Permanent.QuestNaviId = varo::hash32{questId};
        } else if (quests->m_savedNaviId.value != 0) {
            quests->m_Permanent.QuestNaviId = quests->m_savedNaviId;
            quests->m_savedNaviId = varo::hash32{};
        }
        ShowRpgInfoWindow();
    }
    return ResultInt(result, 1);
}

// 10240 (flag): the ship request; 0 without an argument or the field world.
int32_t SetShipRequestCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (count == 0 || world == nullptr) return ResultInt(result, 0);
    world->SetShipRequest(seq_quest_text_detail::VehicleRequest(ArgBool(args, count, 0, frame)));
    return ResultInt(result, 1);
}

// 10241 (flag): the airship request, left alone while the airship is ridden.
int32_t SetAirshipRequestCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (count == 0 || world == nullptr) return ResultInt(result, 0);
    SetAirshipRequest(*world, seq_quest_text_detail::VehicleRequest(ArgBool(args, count, 0, frame)));
    return ResultInt(result, 1);
}

// 10242 (x, y, z, [yaw in degrees]): the player's place (the ship's record and object) set and
// saved as the field position; without a yaw the ship keeps its own. With fewer than 3 arguments
// the controlled member's place is applied again (0 without one). 0 without the field world.
int32_t SetPlayerPositionCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return ResultInt(result, 0);
    if (count >= 3) {
        const varo::TVector3 position(ArgFloat(args, count, 0, frame), ArgFloat(args, count, 1, frame),
                                      ArgFloat(args, count, 2, frame));
        const float yaw = count > 3 ? ArgFloat(args, count, 3, frame) * seq_quest_text_detail::kSeqQuestDegToRad : 0.0f;
        PlacePlayerAndSaveShipPosition(*world, position, count > 3 ? &yaw : nullptr);
        return ResultInt(result, 1);
    }
    const MapObject* leader = FindControlledMember(*world);
    if (leader == nullptr) return ResultInt(result, 0);
    const float yaw = leader->GetYaw();
    PlacePlayerAndSaveShipPosition(*world, leader->position, &yaw);
    return ResultInt(result, 1);
}

// 10243 (teleport spot): the player placed as 10242 does at the spot's layout point, or at that of
// the first spot whose map is the id; 0 without an argument, the field world or a point.
int32_t WarpToTeleSpotCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (count == 0 || world == nullptr) return ResultInt(result, 0);
    const uint32_t id = ArgHash(args, count, 0, frame);
    float position[3] = {};
    float yaw = 0.0f;
    if (!GetTeleSpotLayout(position, yaw, id) && !GetTeleSpotLayoutByGroup(position, yaw, id))
        return ResultInt(result, 0);
    PlacePlayerAndSaveShipPosition(*world, varo::TVector3(position[0], position[1], position[2]), &yaw);
    return ResultInt(result, 1);
}

int32_t RefreshMapSetupCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc) {
    if (args == nullptr || argc < 1) return 0;
    const bool refreshed = RunMapRefresh(MapRefreshKindFromArg(args[0], &context));
    return ResultInt(result, refreshed ? 1 : 0);
}
int32_t IsMapSetupPendingCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc) {
    if (args == nullptr || argc < 1) return 0;
    const bool busy = IsMapRefreshBusy(MapRefreshKindFromArg(args[0], &context));
    return ResultInt(result, busy ? 1 : 0);
}

// 10282: the map's one-place objects built again from the one-place table; 0 without the field
// world.
int32_t SetupOnePlaceObjectsCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return ResultInt(result, 0);
    SetupOnePlaceObjects(*world);
    return ResultInt(result, 1);
}

// 10283: the map's treasure boxes set up again (opened ones and conditions followed); 0 without
// the field world.
int32_t SetupTreasureBoxesCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return ResultInt(result, 0);
    CMapObjectManager& objects = world->GetMapObjects();
    if (MapObjectTables* tables = objects.GetTables()) SetupTreasureBoxes(objects, *tables, world->GetWorldMapId());
    return ResultInt(result, 1);
}

// 10284 (pause = false): the field's talk and action targets are not gathered while paused; free
// movement lifts the pause when it starts. 0 without the field world.
int32_t PauseFieldTargetsCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return ResultInt(result, 0);
    world->SetTargetHold(0, ArgUInt(args, count, 0, frame) != 0);
    return ResultInt(result, 1);
}

// 10300 (text, unused, tag name, tag text): every "<...>" section of the text replaced: the
// language tag and the one tag given put in their texts, any other section left out. Not handled
// with fewer than 4 arguments or when the first is no text.
int32_t ReplaceTextTagsCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    const char* text = count >= 4 ? ArgText(args, count, 0, frame) : nullptr;
    if (text == nullptr) return kSeqCommandNotHandled;
    TextTagArgs tags;
    InitTextTagArgs(tags);
    const char* tagText = ArgText(args, count, 3, frame);
    tags.Add(ArgHash(args, count, 2, frame), tagText != nullptr ? tagText : "");
    const varo::NamedTagTable table{tags.entries, tags.count};
    char out[1024] = {};
    varo::ReplaceDelimitedText(out, sizeof out, text, varo::kNamedTagDesc, const_cast<varo::NamedTagTable*>(&table));
    return ResultText(result, frame, out);
}

// 10301 (text id, variant): the text of any text table, "" when none holds it.
int32_t GetTextCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args, uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    const TextEntry text =
        GetTextAnyTable(ArgHash(args, count, 0, frame), static_cast<uint8_t>(ArgInt(args, count, 1, frame)));
    return ResultText(result, frame, text != nullptr && *text != nullptr ? *text : "");
}

// 10302 (text id, variant, [out second id], [out talker flag]): who speaks the talk text, from the
// running event's text map, then the field's talk tables; the speaker's id, unsigned. Not handled
// with fewer than 2 arguments or when no table holds the text.
int32_t GetTalkerNameIdCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    const TextMapRecord* record = FindTalkTextMapRecord(ArgHash(args, count, 0, frame),
                                                        static_cast<uint8_t>(ArgInt(args, count, 1, frame) & 0xFF));
    if (record == nullptr) return kSeqCommandNotHandled;
    if (count >= 3) StoreUInt(args, count, 2, frame, record->talkerNameId);
    if (count >= 4) StoreInt(args, count, 3, frame, record->talkerFlag != 0 ? 1 : 0);
    return ResultUInt(result, record->speakerCharaId);
}

// 10310 (message, name tag, kind, id, [count tag], [count = 1], [value = 0], [grammar text]): the
// message with the named item, character or mission and its count. Not handled with fewer than 4
// arguments or when the message or name tag is no text.
int32_t FormatItemNameCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    const char* message = count >= 4 ? ArgText(args, count, 0, frame) : nullptr;
    const char* tagName = count >= 4 ? ArgText(args, count, 1, frame) : nullptr;
    if (message == nullptr || tagName == nullptr) return kSeqCommandNotHandled;
    const uint32_t itemCount = count > 5 ? static_cast<uint32_t>(ArgInt(args, count, 5, frame)) : 1;
    const uint8_t value = static_cast<uint8_t>(ArgInt(args, count, 6, frame));
    char out[kItemNameTextCapacity];
    FormatItemNameText(out, sizeof out, message, static_cast<uint32_t>(ArgInt(args, count, 2, frame)), tagName,
                       ArgUInt(args, count, 3, frame), value, ArgText(args, count, 7, frame), ArgText(args, count, 4, frame),
                       itemCount);
    return ResultText(result, frame, out);
}

}  // namespace vesk::seq_cmd
