// The event commands that load an event part's lights, switch the drawing features of the event's
// maps (level of detail, clipping, instance hiding, map effects, the sky) and load or unload effect
// resources. The map switches go to the active scene map while the part plays on the field, and
// only to the event map once it plays on one. None of them waits.
#include <cstdint>
#include <cstring>

#include "engine/file/class_path_resources.h"
#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/command/event_command_handlers.h"
#include "game/data/data_groups.h"
#include "game/data/map_config.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_light_override.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/light/sky_sphere.h"
#include "game/map/map_instance_overrides.h"
#include "game/world/game_world.h"
#include "game/world/map_entry_table.h"
#include "game/world/map_events.h"
#include "game/world/map_queries.h"

namespace vesk::cmd_event {
namespace map_light_cmd_detail {

using varo::operator""_h;

constexpr uint32_t kLightPathCapacity = 128;  // at most 127 bytes after the tags are expanded
// Bit tested in a map's config flags by CMND_EV_SET_DRAW_MAP_SKY to choose the pipeline's
// m_skyDepth: flags 0x21 give 1, flags 0x1F give 0.
constexpr uint32_t kMapSkyDepthFlag = 0x20;
// Kind stored in the create info of each map that CMND_EV_CREATE_MAP makes.
constexpr uint8_t kEventMapKind = 19;

// The part of a light load: the given slot, or the current one for a negative slot.
int32_t LightSlotOf(const CEventPlayer& player, int32_t slot) {
    // Zero is a real slot, so only negative values fall back: with the player on part 2, slot -1
    // gives 2 while slot 0 stays 0.
    return slot < 0 ? static_cast<int32_t>(player.GetPartIndex()) : slot;
}

// A flag-style map function (one byte argument) to the event's maps.
uint8_t SendMapFlag(varo::EventCommandContext* context, const varo::EventCommandRecord* record, uint32_t eventHash) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    // A missing argument is refused here, before it could be read as a switch value.
    if (command.argumentCount < 1) return kEventResultRefused;
    // Any nonzero integer is folded to 1, so 256 still means on; a plain cast to a byte would turn
    // it into 0.
    uint8_t on = GetEventInt(command, 1) != 0 ? 1 : 0;
    // The array carries addresses, not values, so the flag must be a local that outlives the send.
    void* args[1] = {&on};
    // Without a player there are no event maps to address; the command still reports done.
    if (player != nullptr) EventObjects::SendToMaps(*player, eventHash, args, 1, false);
    return kEventResultDone;
}

// The group hash of a map-effect argument: 0 for "ALL" (every group).
uint32_t EffectGroupOf(const EventCommand& command, uint32_t k) {
    const char* text = GetEventString(command, k);
    // The match is exact and case-sensitive: "all" would be hashed as an ordinary group name.
    if (text != nullptr && std::strcmp(text, "ALL") == 0) return 0;
    return GetEventNameHash(command, k);
}

// The event map's table entry ("EvMap_OnSetup"), or null.
const MapEntry* EventMapEntry(CEventPlayer& player) {
    const EvObjInfo* info = FindEventObjectByKey(player, "EvMap_OnSetup"_h);
    MapTables* tables = GetMapTables();
    // The target is used as an index into the map entries, so the object must be of the map kind
    // and the target in range before the array is touched.
    if (info == nullptr || info->kind != kEventObjectMap || tables == nullptr || info->target >= kMapEntryCount)
        return nullptr;
    const MapEntry& entry = tables->entries[info->target];
    // An index in range can still name an entry that is not in use, which counts as no map.
    return entry.IsUsed() ? &entry : nullptr;
}

}  // namespace map_light_cmd_detail

using namespace map_light_cmd_detail;

// ---- Lights ---------------------------------------------------------------------------------------

uint8_t CMND_EV_LOAD_LIGHT(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    const char* path = GetEventString(command, 1);
    if (path == nullptr || player == nullptr) return kEventResultRefused;
    // Leaving out the second argument is the same as passing -1: both select the player's current
    // part.
    const int32_t given = command.argumentCount >= 2 ? GetEventInt(command, 2) : -1;
    // Only the four parts hold light sets; any other slot number would name none of them.
    if (given < -1 || given >= static_cast<int32_t>(kEventPartCount)) return kEventResultRefused;
    // The range check above leaves only -1 and real slots, so once LightSlotOf has replaced -1 the
    // value is not negative and the cast is harmless.
    const uint32_t slot = static_cast<uint32_t>(LightSlotOf(*player, given));
    EVENT_PART& part = player->GetPart(slot);
    TextTagArgs tags;
    InitTextTagArgs(tags);
    // The EVENT tag exists only for a part that has a name; a path without tags does not depend on
    // it.
    if (part.name[0] != '\0') tags.Add("EVENT"_h, part.name);
    char expanded[kLightPathCapacity];
    // A failed expansion refuses the command before the part's light set is touched. The update
    // request that follows is made only when StartLoad returns true, so a load that does not start
    // asks for no light update.
    if (!varo::ExpandPathTemplate(expanded, sizeof expanded, path, &tags)) return kEventResultRefused;
    // A set already in use keeps what it loaded.
    if (part.lights.StartLoad(expanded)) RequestEventLightUpdate();
    return kEventResultDone;
}

uint8_t CMND_EV_SETUP_EDIT_LIGHT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return kEventResultDone;
}

uint8_t CMND_EV_RESET_EDIT_LIGHT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return kEventResultDone;
}

// ---- Maps -----------------------------------------------------------------------------------------

uint8_t CMND_EV_CREATE_MAP(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    const char* objectName = GetEventString(command, 1);
    const uint32_t mapHash = GetEventNameHash(command, 2);
    // A name hash of 0 is taken as no map given, and it is refused together with a missing object
    // name or player.
    if (player == nullptr || objectName == nullptr || mapHash == 0) return kEventResultRefused;
    varo::IMapController* maps = varo::GetMapController();
    // Unlike bad arguments, an absent map controller is not a refusal: the command ends as done
    // with no map created.
    if (maps == nullptr) return kEventResultDone;
    varo::MapCreateInfo info;
    info.name = objectName;
    info.dataId = mapHash;
    info.parent = varo::kInvalidMapIndex;
    info.kind = kEventMapKind;
    uint32_t index = varo::kInvalidMapIndex;
    // A full map table leaves the event without the map; its functions then reach no map.
    if (!maps->CreateMap(kEventAreaId, &index, info)) return kEventResultDone;
    // Registration comes after a successful create because it stores the new index as the object's
    // target. EventMapEntry later reads that target back, for the object registered as
    // "EvMap_OnSetup", to reach the map's table entry.
    RegisterEventObject(*player, objectName, kEventObjectMap, index, 0);
    // From here CMND_EV_SET_ACTMAP_VISIBLE, which asks the controller for the current map, acts on
    // this map until another one is made current.
    maps->SetCurrentMap(index);
    return kEventResultDone;
}

// ---- Map switches ---------------------------------------------------------------------------------

uint8_t CMND_EV_SET_ACTMAP_VISIBLE(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    varo::IMapController* maps = varo::GetMapController();
    MapTables* tables = GetMapTables();
    if (maps == nullptr || tables == nullptr) return kEventResultRefused;
    const uint32_t current = maps->GetCurrentMap();
    // The bound is tested first, so an index outside the table is never used to read an entry.
    if (current >= kMapEntryCount || !tables->entries[current].IsUsed()) return kEventResultRefused;
    uint8_t on = GetEventInt(command, 1) != 0 ? 1 : 0;
    void* args[1] = {&on};
    // SendMapEvent takes the hash by address, hence the local copy of the constant.
    const uint32_t hash = map_event::kOnSetEnable;
    // This goes straight to the one current map instead of through EventObjects::SendToMaps, so
    // the command needs no player.
    maps->SendMapEvent(current, &hash, args, 1, 0);
    return kEventResultDone;
}

uint8_t CMND_EV_HIDE_MAP_INSTANCES_OBJ(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    if (command.argumentCount < 4) return kEventResultRefused;
    MapHidePoint point;
    // Arguments 1 to 3 are x, y and z; w is fixed at 0. Arguments 10, 0, 5, 3 give the position
    // (10, 0, 5, 0) with radius 3.
    point.position = varo::TVector4{GetEventFloat(command, 1), GetEventFloat(command, 2), GetEventFloat(command, 3), 0.0f};
    point.radius = GetEventFloat(command, 4);
    point.word = static_cast<uint32_t>(GetEventInt(command, 5));
    uint32_t id = 0;
    uint32_t count = 1;
    // The receiver gets these by position: id, point, then count. Order and length must stay in
    // step with the 3 passed to SendToMaps.
    void* args[3] = {&id, &point, &count};
    if (player != nullptr) EventObjects::SendToMaps(*player, map_event::kOnUpdateHideInstances, args, 3, false);
    return kEventResultDone;
}

uint8_t CMND_EV_RESET_MAP_INSTANCES_MTX(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    // The reset event takes no arguments, so the list is null with a length of 0.
    if (CEventPlayer* player = GetContextPlayer(context))
        EventObjects::SendToMaps(*player, map_event::kOnResetInstancesMtx, nullptr, 0, false);
    return kEventResultDone;
}

uint8_t CMND_EV_SET_MAP_LOD_ENABLE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    return SendMapFlag(context, record, map_event::kOnSetLodEnable);
}

uint8_t CMND_EV_SET_MAP_CLIP_ENABLE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    return SendMapFlag(context, record, map_event::kOnSetClipEnable);
}

uint8_t CMND_EV_SET_DRAW_MAP_SKY(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    if (command.argumentCount < 1) return kEventResultRefused;
    const bool on = GetEventInt(command, 1) != 0;
    // The sky switch belongs to the world's field map and is set even when no player or event map
    // exists.
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetFieldMap().sky.SetDrawSky(on);
    CEventPlayer* player = GetContextPlayer(context);
    const MapEntry* entry = player != nullptr ? EventMapEntry(*player) : nullptr;
    // The sky depth follows the event map's config flags, not the on/off argument. If the player,
    // the map entry or its config is missing, m_skyDepth keeps its earlier value.
    if (const MAP_DATA_INFO* map = entry != nullptr ? FindMapConfigData(entry->dataId) : nullptr)
        varo::GetRenderPipeline().m_skyDepth = (static_cast<uint32_t>(map->flags) & kMapSkyDepthFlag) != 0 ? 1 : 0;
    return kEventResultDone;
}

uint8_t CMND_EV_SET_DRAW_MAP_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    uint8_t on = GetEventInt(command, 1) != 0 ? 1 : 0;
    // Arguments 2 to 4 each name a group, and "ALL" becomes 0. Arguments 1, "ALL" send on = 1 with
    // a first group of 0.
    uint32_t groups[3] = {EffectGroupOf(command, 2), EffectGroupOf(command, 3), EffectGroupOf(command, 4)};
    // The elements differ in type: the first points to a byte, the other three to 32-bit hashes,
    // so they cannot be reordered.
    void* args[4] = {&on, &groups[0], &groups[1], &groups[2]};
    if (player != nullptr) EventObjects::SendToMaps(*player, map_event::kOnSetDrawMapEffect, args, 4, false);
    return kEventResultDone;
}

// ---- Effect resources -----------------------------------------------------------------------------

uint8_t CMND_EV_LOAD_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    // The id is read as a signed integer and passed on with the same bits unsigned, so -1 would
    // become 4294967295.
    varo::LoadEffectResource(static_cast<uint32_t>(GetEventInt(AsEventCommand(record), 1)));
    return kEventResultDone;
}

uint8_t CMND_EV_UNLOAD_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    // ReleaseEffectResource takes the id by address, so it needs a local here, where the load
    // passes it by value. The conversion matches the load's, so the same argument names the same
    // effect in both commands.
    const uint32_t effectId = static_cast<uint32_t>(GetEventInt(AsEventCommand(record), 1));
    varo::ReleaseEffectResource(&effectId);
    return kEventResultDone;
}

}  // namespace vesk::cmd_event
