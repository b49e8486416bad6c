// The event commands that load an event part's lights, switch the drawing features of the event's
// maps (level of detail, clipping, instance hiding, map effects, the sky) and load or unload effect
// resources. The map switches go to the active scene map while the part plays on the field, and
// only to the event map once it plays on one. None of them waits.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/file/class_path_resources.h"
#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/object/property/res_property.h"
#include "engine/object/component_lookup.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/command/event/event_command_handlers.h"
#include "game/data/data_groups.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/effect/map_light_lookup.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_light_copies.h"
#include "game/event/event_light_override.h"
#include "game/event/event_light_set.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/light/light_globals.h"
#include "game/light/sky_sphere.h"
#include "game/map/lights/light_anime_list.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/map/lights/map_light_data.h"
#include "game/map/lights/map_light_list.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_events.h"
#include "game/world/map/map_queries.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/model/model_controller.h"

namespace vesk::cmd_event {
namespace map_light_cmd_detail {

using varo::operator""_h;

constexpr uint32_t kLightPathCapacity = 128;  // at most 127 bytes after the tags are expanded
constexpr uint32_t kMapSkyDepthFlag = 0x20;
constexpr uint8_t kEventMapKind = 19;

// The part of a light load: the given slot, or the current one for a negative slot.
int32_t LightSlotOf(const CEventPlayer& player, int32_t slot) {
    return slot < 0 ? static_cast<int32_t>(player.GetPartIndex()) : slot;
}

// A flag-style map function (one byte argument) to the event's maps.
uint8_t SendMapFlag(varo::EventCommandContext* context, const varo::EventCommandRecord* record, uint32_t eventHash) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    if (command.argumentCount < 1) return kEventResultRefused;
    uint8_t on = GetEventInt(command, 1) != 0 ? 1 : 0;
    void* args[1] = {&on};
    if (player != nullptr) EventObjects::SendToMaps(*player, eventHash, args, 1, false);
    return kEventResultDone;
}

// The group hash of a map-effect argument: 0 for "ALL" (every group).
uint32_t EffectGroupOf(const EventCommand& command, uint32_t k) {
    const char* text = GetEventString(command, k);
    if (text != nullptr && std::strcmp(text, "ALL") == 0) return 0;
    return GetEventNameHash(command, k);
}

// The event map's table entry ("EvMap_OnSetup"), or null.
const MapEntry* EventMapEntry(CEventPlayer& player) {
    const EvObjInfo* info = FindEventObjectByKey(player, "EvMap_OnSetup"_h);
    MapTables* tables = GetMapTables();
    if (info == nullptr || info->kind != kEventObjectMap || tables == nullptr || info->target >= kMapEntryCount)
        return nullptr;
    const MapEntry& entry = tables->entries[info->target];
    return entry.IsUsed() ? &entry : nullptr;
}

// CRC-32 of "<a>_<b>", the key of the light records.
uint32_t JoinedKey(const char* a, const char* b) {
    char joined[128];
    std::snprintf(joined, sizeof joined, "%s_%s", a != nullptr ? a : "", b != nullptr ? b : "");
    return varo::CalcNameHash(joined);
}

// A light animation record's player entered into the light animation list and started.
void StartLightAnime(EV_LIGHT_ANM& record, uint32_t (*add)(LightAnimeList&, LightAnimeCtrl*, uint32_t), uint32_t key) {
    LightAnimeList* list = GetLightAnimeList();
    if (list == nullptr || record.lightAnimePlayer == nullptr) return;
    const uint32_t entry = add(*list, record.lightAnimePlayer, key);
    if (entry == 0) return;  // the list is full
    list->Play(entry, 0);
    record.playId = entry;
}

uint32_t AddLoopEntry(LightAnimeList& list, LightAnimeCtrl* player, uint32_t key) {
    return list.AddLoop(player, key);
}
uint32_t AddMapLightEntry(LightAnimeList& list, LightAnimeCtrl* player, uint32_t key) {
    return list.Add(player, key, false);
}
uint32_t AddAllMapLightsEntry(LightAnimeList& list, LightAnimeCtrl* player, uint32_t key) {
    return list.AddAllMapLights(player, key);
}

// The light number of a map-light entry: the decimal number after the first two characters of
// its first name ("L01" is light 1); -1 when there is none.
int32_t MapLightNumberOf(const char* nameA) {
    if (nameA == nullptr || std::strlen(nameA) <= 2) return -1;
    char* end = nullptr;
    const long number = std::strtol(nameA + 2, &end, 10);
    return end != nameA + 2 && number >= 0 && number <= INT32_MAX ? static_cast<int32_t>(number) : -1;
}

bool SameText(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// ---- The event's map lights ----

constexpr uint32_t kMapStemCapacity = 16;  // 15 bytes and a terminator

// The current map's file stem: the object file of its configuration record without its folders,
// up to ".objbin" (or its last extension). False without a current map or its record, and for a
// stem longer than 15 bytes: such a map has no event map lights.
bool CurrentMapFileStem(char (&out)[kMapStemCapacity]) {
    varo::IMapController* maps = varo::GetMapController();
    const MapTables* tables = GetMapTables();
    const uint32_t current = maps != nullptr ? maps->GetCurrentMap() : varo::kInvalidMapIndex;
    if (tables == nullptr || current >= kMapEntryCount || !tables->entries[current].IsUsed()) return false;
    const auto* config = LoadedGameTable<GDSMapConfig>(GameDataSlot::MapConfig);
    const MAP_DATA_INFO* record = config != nullptr ? config->FindMapRecord(tables->entries[current].dataId) : nullptr;
    return GDSMapConfig::GetMapFileStem(record, out, kMapStemCapacity);
}

// Each property object goes to the property of `object` whose class it names.
void ApplyLightProperties(varo::CObject* object, const EV_RES_PROP* props) {
    if (object == nullptr || props == nullptr || props->objects == nullptr) return;
    for (uint32_t i = 0; i < props->objectCount; ++i) {
        varo::CResProperty* res = props->objects[i];
        if (res == nullptr) continue;
        for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
            auto* property = dynamic_cast<varo::CProperty*>(link);
            if (property == nullptr || link->GetTypeNameHash() != res->m_classHash) continue;
            property->ApplyResProperty(res);
            // The property file goes with the event's light set: nothing keeps pointing into it.
            property->ForgetResProperty(res);
        }
    }
}

// The light-manager slot of a map light, with its light data when it holds one that lights
// (enabled or of a positive weight).
struct MapLightSlot {
    varo::LightIndex slot = varo::kLightIndexNone;
    varo::CLightData* data = nullptr;
    bool enabled = false;
};
MapLightSlot MapLightSlotOf(uint32_t nameHash) {
    MapLightSlot found;
    const varo::CLightManager* manager = varo::GetLightManager();
    found.slot = QueryMapActorId(nullptr, nameHash);
    found.data = manager != nullptr ? varo::FindSlotLightData(found.slot) : nullptr;
    if (found.data == nullptr) return found;
    const varo::CLightObject* light = manager->GetLight(found.slot);
    found.enabled = light->m_enabled != 0;
    if (!found.enabled && light->m_weight <= 0.0f) found.data = nullptr;
    return found;
}

// One map-light entry (nameA, name) of the event: each map light named "<nameA>_<map stem>"
// is replaced by the event's copy "<nameA>_<name>", which takes the copied light's values and
// then its property file's. A copy that came out different from the map's light marks the
// event's lights as its own.
void CopyMapLights(CEventPlayer& player, EventLightSet& lights, const char* nameA, const char* name,
                   const char* stem) {
    char mapLight[128];
    char eventLight[128];
    std::snprintf(mapLight, sizeof mapLight, "%s_%s", nameA, stem);
    std::snprintf(eventLight, sizeof eventLight, "%s_%s", nameA, name);
    const uint32_t mapKey = varo::CalcNameHash(mapLight);
    const EV_RES_PROP* props =
        lights.MapLightProps().IsCreated() ? lights.MapLightProps().FindByKey(varo::CalcNameHash(eventLight)) : nullptr;
    const uint32_t count = GetMapLightCount();
    for (uint32_t i = 0; i < count; ++i) {
        MAP_LIGHT_RECORD record;
        if (!GetMapLightRecord(i, &record) || record.nameHash != mapKey) continue;
        const MapLightSlot base = MapLightSlotOf(record.nameHash);
        if (base.data == nullptr) continue;
        // One copy of a light a part: a second map light of the name keeps its own.
        varo::CLightData* copy = EventLights::GetLightObject(player, eventLight);
        if (copy == nullptr || IsEventLightCopyPlaced(player, copy)) continue;
        varo::CopyObjectParamBlock(base.data, copy);
        ApplyLightProperties(copy->GetObject(), props);
        PlaceEventLightCopy(player, copy, base.slot);
        GetFieldLightGlobals().flags.lightsDirty = 1;
        // The map's light is what the copy started from: any value the overrides changed shows.
        if (LightParamsDiffer(base.data->m_params, copy->m_params)) player.m_lightsChanged = 1;
    }
}

// The "fix_<name>" property file over every enabled light of the map, whatever its name.
void FixMapLights(EventLightSet& lights, const char* name, bool second) {
    if (!lights.MapLightProps().IsCreated()) return;
    char fix[128];
    std::snprintf(fix, sizeof fix, "fix_%s", name);
    const EV_RES_PROP* props = lights.MapLightProps().FindByKey(varo::CalcNameHash(fix));
    if (props == nullptr) return;
    const uint32_t count = GetMapLightCount();
    for (uint32_t i = 0; i < count; ++i) {
        MAP_LIGHT_RECORD record;
        if (!GetMapLightRecord(i, &record)) continue;
        const MapLightSlot light = MapLightSlotOf(record.nameHash);
        if (light.data != nullptr && light.enabled) ApplyLightProperties(light.data->GetObject(), props);
    }
    varo::GetRenderPipeline().m_lightChanged = 1;
    if (second) GetFieldLightGlobals().flags.second = 1;
}

// The map lights of the event's light `name`: for every map-light entry of that name, its copies
// and the "fix_" file.
void ApplyEventMapLights(CEventPlayer& player, EventLightSet& lights, const EventCommand& command, const char* name) {
    const GDSEventLightConfig* config = lights.GetConfig();
    const TRecordList<EventLightRecord>* entries = config != nullptr ? config->GetLightList(0) : nullptr;
    if (entries == nullptr) return;
    char stem[kMapStemCapacity] = {};
    const bool mapNamed = CurrentMapFileStem(stem);
    const bool second = command.argumentCount >= 4 && GetEventInt(command, 4) != 0;
    bool named = false;
    for (uint32_t i = 0; i < entries->GetCount(); ++i) {
        const EventLightRecord& entry = entries->Data()[i];
        if (!SameText(entry.strings[1], name)) continue;
        named = true;
        if (mapNamed && entry.strings[0] != nullptr) CopyMapLights(player, lights, entry.strings[0], name, stem);
    }
    if (named) FixMapLights(lights, name, second);
}

// The map-light animations of the light `name`: each map-light entry named (nameA, name) whose
// animation record has a player starts it, on every map light for the "fix_" light, else on the
// entry's light number.
void StartMapLightAnimes(EventLightSet& lights, const char* name) {
    const GDSEventLightConfig* config = lights.GetConfig();
    const TRecordList<EventLightRecord>* entries = config != nullptr ? config->GetLightList(0) : nullptr;
    if (entries == nullptr || !lights.MapLightAnimes().IsCreated()) return;
    char fix[128];
    std::snprintf(fix, sizeof fix, "fix_%s", name);
    const uint32_t fixKey = varo::CalcNameHash(fix);
    for (uint32_t i = 0; i < entries->GetCount(); ++i) {
        const EventLightRecord& entry = entries->Data()[i];
        if (!SameText(entry.strings[1], name)) continue;
        const uint32_t key = JoinedKey(entry.strings[0], name);
        EV_LIGHT_ANM* anime = lights.MapLightAnimes().FindByKey(key);
        if (anime == nullptr || anime->lightAnimePlayer == nullptr) continue;
        if (key == fixKey) {
            StartLightAnime(*anime, &AddAllMapLightsEntry, fixKey);
        } else if (const int32_t number = MapLightNumberOf(entry.strings[0]); number >= 0) {
            StartLightAnime(*anime, &AddMapLightEntry, static_cast<uint32_t>(number));
        }
    }
}

// The event character light `key` taken by the character of argument 3 (else the event object
// named like the owner): a live character whose model has a character light remembers the light
// and stops following the light of the map place it stands on.
void ApplyCharaLight(CEventPlayer& player, const EventCommand& command, const char* owner, uint32_t key) {
    const EvObjInfo* named = command.argumentCount >= 3
                                 ? GetEventObject(player, ResolveEventObject(player, command.arguments[2]))
                                 : FindEventObjectByKey(player, varo::CalcNameHash(owner));
    EvObjInfo* info = named != nullptr ? GetEventObject(player, named->handle) : nullptr;
    if (info == nullptr || info->kind != kEventObjectChara) return;
    CMapObjectManager* manager = GetMapObjectManager();
    MapObject* character = manager != nullptr ? manager->FindMapObjectByHandle(info->target) : nullptr;
    varo::CObject* model = character != nullptr && character->HasModel() ? GetModelObject(character->model) : nullptr;
    if (model == nullptr || model->FindProperty("CCharaLightData"_h, false) == nullptr) return;
    info->lightId = key;
    info->lightApplied = 1;
    character->lightFlags = static_cast<uint8_t>(character->lightFlags & ~kMapObjectLightFollow);
}

// The point lights of the light `name`, and its point-light models shown playing "stand".
void ApplyPointLights(CEventPlayer& player, EventLightSet& lights, const char* owner, const char* name) {
    SetupEventPointLights(player, JoinedKey(owner, name));
    const GDSEventLightConfig* config = lights.GetConfig();
    const TRecordList<EventLightRecord>* entries = config != nullptr ? config->GetLightList(5) : nullptr;
    CModelController* models = GetModelController();
    if (entries == nullptr || models == nullptr || !lights.PointLightAnimes().IsCreated()) return;
    for (uint32_t i = 0; i < entries->GetCount(); ++i) {
        const EventLightRecord& entry = entries->Data()[i];
        if (!SameText(entry.strings[1], name)) continue;
        const EV_PT_LIGHT_ANM* model = lights.PointLightAnimes().FindByKey(JoinedKey(entry.strings[0], name));
        if (model == nullptr || model->modelHandle.serial == 0) continue;
        models->PlayAnime(model->modelHandle, "stand"_h, 0, 0.0f, 0, 0);
        if (varo::CObject* object = models->GetModelObject(model->modelHandle))
            object->SetFlag(varo::kObjectDisplay, true);
    }
}

}  // namespace map_light_cmd_detail

using namespace map_light_cmd_detail;

// ---- Lights ---------------------------------------------------------------------------------------

uint8_t CMND_EV_LOAD_LIGHT(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    const char* path = GetEventString(command, 1);
    if (path == nullptr || player == nullptr) return kEventResultRefused;
    const int32_t given = command.argumentCount >= 2 ? GetEventInt(command, 2) : -1;
    // Only the four parts hold light sets; any other slot number would name none of them.
    if (given < -1 || given >= static_cast<int32_t>(kEventPartCount)) return kEventResultRefused;
    const uint32_t slot = static_cast<uint32_t>(LightSlotOf(*player, given));
    EVENT_PART& part = player->GetPart(slot);
    TextTagArgs tags;
    InitTextTagArgs(tags);
    if (part.name[0] != '\0') tags.Add("EVENT"_h, part.name);
    char expanded[kLightPathCapacity];
    if (!varo::ExpandPathTemplate(expanded, sizeof expanded, path, &tags)) return kEventResultRefused;
    // A set already in use keeps what it loaded.
    if (part.lights.StartLoad(expanded)) RequestEventLightUpdate();
    part.lightsOn = 1;
    return kEventResultDone;
}

uint8_t CMND_EV_UPDATE_LIGHT_PARAM(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    const char* owner = GetEventString(command, 1);
    const char* name = GetEventString(command, 2);
    if (owner == nullptr || name == nullptr) return kEventResultRefused;
    if (player == nullptr) return kEventResultDone;
    EventLightSet& lights = player->GetCurrentPart().lights;
    const uint32_t key = JoinedKey(owner, name);
    if (lights.CharaLightProps().IsCreated()) {
        const EV_RES_PROP* props = lights.CharaLightProps().FindByKey(key);
        if (props != nullptr && props->objects != nullptr && props->objectCount != 0)
            ApplyCharaLight(*player, command, owner, key);
    }
    // The character light's animation loops on the owner's light.
    if (lights.CharaLightAnimes().IsCreated()) {
        if (EV_LIGHT_ANM* anime = lights.CharaLightAnimes().FindByKey(key))
            StartLightAnime(*anime, &AddLoopEntry, varo::CalcNameHash(owner));
    }
    if (std::strcmp(owner, "EventMap") == 0) {
        if (!lights.IsConfigLoaded()) return kEventResultRefused;
        ApplyEventMapLights(*player, lights, command, name);
        StartMapLightAnimes(lights, name);
    } else if (std::strcmp(owner, "point_light") == 0) {
        ApplyPointLights(*player, lights, owner, name);
    }
    return kEventResultDone;
}

uint8_t CMND_EV_UPDATE_LIGHT_FOR_TALK(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    const char* name = GetEventString(command, 1);
    if (name == nullptr) return kEventResultRefused;
    EventTrack* track = GetContextTrack(context);
    const uint8_t skip = context != nullptr ? context->skip : 0;
    EventCommand map = EventCommand::Make("CMND_EV_UPDATE_LIGHT_PARAM"_h, 0.0f);
    map.Add(varo::ParamValue::Text("EventMap"));
    map.Add(varo::ParamValue::Text(name));
    map.Add(varo::ParamValue::Int(0));  // no character
    map.Add(varo::ParamValue::Int(1));
    DispatchEventCommands(map, track, skip);
    EventCommand points = EventCommand::Make("CMND_EV_UPDATE_LIGHT_PARAM"_h, 0.0f);
    points.Add(varo::ParamValue::Text("point_light"));
    points.Add(varo::ParamValue::Text(name));
    DispatchEventCommands(points, track, skip);
    if (player == nullptr || !player->GetCurrentPart().objects.IsCreated()) return kEventResultDone;
    for (const EvObjInfo& object : player->GetCurrentPart().objects) {
        if (object.kind != kEventObjectChara) continue;
        char owner[16];
        std::snprintf(owner, sizeof owner, "chr%u", object.nameHash);
        EventCommand chara = EventCommand::Make("CMND_EV_UPDATE_LIGHT_PARAM"_h, 0.0f);
        chara.Add(varo::ParamValue::Text(owner));
        chara.Add(varo::ParamValue::Text(name));
        // A name may fill the whole array without a terminator.
        char objectName[kEventObjectNameSize + 1] = {};
        std::memcpy(objectName, object.name, strnlen(object.name, kEventObjectNameSize));
        chara.Add(varo::ParamValue::Text(objectName));
        DispatchEventCommands(chara, track, skip);
    }
    return kEventResultDone;
}

uint8_t CMND_EV_SETUP_EDIT_LIGHT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return kEventResultDone;
}

uint8_t CMND_EV_RESET_EDIT_LIGHT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return kEventResultDone;
}

// (character): the event character's field object becomes the one whose light the
// depth-of-field edit changes. Anything but a character with a field object answers 0 and
// keeps the handle.
uint8_t CMND_EV_SET_LIGHT_CHARA_HDL(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    CScnGameWorld* world = GetScnGameWorld();
    if (player == nullptr || world == nullptr || command.argumentCount < 1) return kEventResultRefused;
    const EvObjInfo* info = GetEventObject(*player, ResolveEventObject(*player, command.arguments[0]));
    if (info == nullptr || info->kind != kEventObjectChara || info->target == 0) return kEventResultRefused;
    world->GetSceneState().lightCharaHandle = info->target;
    return kEventResultDone;
}

namespace map_light_cmd_detail {

// The light the depth-of-field edit changes: the light of the place the light character stands in
// (its map light reference), else the character's own light, else the main light; with the
// light-manager slot that holds it (none for a light no slot holds).
struct EditedLight {
    varo::CLightData* data = nullptr;
    varo::LightIndex slot = varo::kLightIndexNone;
};
varo::LightIndex SlotHoldingLight(const varo::CLightData* data) {
    const varo::CLightManager* manager = varo::GetLightManager();
    for (uint32_t i = 0; manager != nullptr && data != nullptr && i < manager->GetCapacity(); ++i) {
        const varo::LightIndex slot = static_cast<varo::LightIndex>(i);
        if (manager->IsUsed(slot) && manager->GetLight(slot)->m_pOwner == data) return slot;
    }
    return varo::kLightIndexNone;
}
EditedLight EditedDofLight() {
    varo::CObject* model = nullptr;
    CScnGameWorld* world = GetScnGameWorld();
    CMapObjectManager* manager = GetMapObjectManager();
    const uint32_t handle = world != nullptr ? world->GetSceneState().lightCharaHandle : 0;
    const MapObject* character = handle != 0 && manager != nullptr ? manager->FindMapObjectByHandle(handle) : nullptr;
    if (character != nullptr && character->HasModel()) model = GetModelObject(character->model);
    if (const CRefMapLightData* reference = varo::FindComponent<CRefMapLightData>(model)) {
        const varo::LightIndex slot = reference->GetCurrent().slot;
        if (varo::CLightData* light = varo::FindSlotLightData(slot)) return {light, slot};
    }
    if (model != nullptr) {
        if (auto* own = dynamic_cast<varo::CLightData*>(model->FindProperty("CLightData"_h, false)))
            return {own, SlotHoldingLight(own)};
    }
    const varo::LightIndex main = varo::GetDefaultLightIndex();
    varo::CLightData* light = varo::GetLightData(main);
    return {light, varo::FindSlotLightData(main) == light ? main : SlotHoldingLight(light)};
}

}  // namespace map_light_cmd_detail

// (focus near, focus far, near range, far range, flag): the edited light's depth of field runs
// from near - near range to far + far range, each range as its share of that span. A span of 0
// has no shares: it is refused and the light keeps its values. Lights the event put on the map
// itself win: the edit then changes nothing.
uint8_t CMND_EV_SET_EDIT_DOF_PARAM(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    if (const CEventPlayer* player = GetContextPlayer(context); player != nullptr && player->m_lightsChanged != 0)
        return kEventResultDone;
    const EditedLight edited = EditedDofLight();
    // Only a light of its own (a copy standing in a slot, kind 1) is edited, never a shared one.
    const varo::CLightManager* lights = varo::GetLightManager();
    varo::CLightData* light = edited.data;
    if (light == nullptr || lights == nullptr || !lights->IsUsed(edited.slot) ||
        lights->GetLight(edited.slot)->m_kind != kLightKindCopy)
        return kEventResultRefused;
    const float nearFocus = GetEventFloat(command, 1);
    const float farFocus = GetEventFloat(command, 2);
    const float nearRange = GetEventFloat(command, 3);
    const float farRange = GetEventFloat(command, 4);
    const float start = nearFocus - nearRange;
    const float end = farFocus + farRange;
    const float span = end - start;
    if (span == 0.0f || !std::isfinite(span)) return kEventResultRefused;
    light->m_params.dofFocusNearZ = start;
    light->m_params.dofFocusFarZ = end;
    light->m_params.dofFocusIn = nearRange / span;
    light->m_params.dofFocusOut = farRange / span;
    GlobalLightFlags& flags = GetFieldLightGlobals().flags;
    if (command.argumentCount > 4 && GetEventInt(command, 5) != 0) flags.second = 1;
    flags.lightsDirty = 1;
    return kEventResultDone;
}

// ---- Maps -----------------------------------------------------------------------------------------

uint8_t CMND_EV_CREATE_MAP(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    const char* objectName = GetEventString(command, 1);
    const uint32_t mapHash = GetEventNameHash(command, 2);
    if (player == nullptr || objectName == nullptr || mapHash == 0) return kEventResultRefused;
    varo::IMapController* maps = varo::GetMapController();
    if (maps == nullptr) return kEventResultDone;
    varo::MapCreateInfo info;
    info.name = objectName;
    info.dataId = mapHash;
    info.parent = varo::kInvalidMapIndex;
    info.kind = kEventMapKind;
    uint32_t index = varo::kInvalidMapIndex;
    // A full map table leaves the event without the map; its functions then reach no map.
    if (!maps->CreateMap(kEventAreaId, &index, info)) return kEventResultDone;
    RegisterEventObject(*player, objectName, kEventObjectMap, index, 0);
    maps->SetCurrentMap(index);
    return kEventResultDone;
}

// The sub-maps of the map's arrangement become event maps of the part, each once (only those whose
// block is loaded with `loadedOnly`), made active with their earlier active mark kept for the
// event's end.
void RegisterArrangementMaps(CEventPlayer& player, uint32_t mapIndex, bool loadedOnly) {
    varo::IMapController* maps = varo::GetMapController();
    MapTables* tables = GetMapTables();
    if (maps == nullptr || tables == nullptr || mapIndex >= kMapEntryCount) return;
    varo::CObject* mapObject = maps->GetMapObject(mapIndex);
    const CMapArrangementParam* arrangement = mapObject != nullptr ? FindArrangementParam(mapObject) : nullptr;
    if (arrangement == nullptr) return;
    for (uint32_t i = 0; i < arrangement->GetBlockCount(); ++i) {
        const ArrangementBlock* block = arrangement->GetBlock(i);
        if (block == nullptr || block->slot >= kMapEntryCount) continue;
        MapEntry& entry = tables->entries[block->slot];
        const size_t length = strnlen(block->name, sizeof block->name);
        if (!entry.IsUsed() || length == 0 || length >= sizeof block->name) continue;
        if (loadedOnly && (maps->GetMapObject(block->slot) == nullptr || maps->IsMapLoading(block->slot))) continue;
        if (FindEventObjectByKey(player, varo::CalcNameHash(block->name)) != nullptr) continue;
        EvObjInfo* info = GetEventObject(player, RegisterEventObject(player, block->name, kEventObjectMap, block->slot, 1));
        if (info == nullptr) continue;
        info->savedActive = entry.enable;
        info->savedActiveMark = 1;
        entry.enable = 1;
    }
}

// (x, y, z): the sub-maps of the current map's arrangement become event maps (each once, shown,
// its earlier visibility kept for the event's end), and the event's maps update their active
// range around the point.
uint8_t CMND_EV_POS_CREATE_MAP(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    varo::IMapController* maps = varo::GetMapController();
    MapTables* tables = GetMapTables();
    if (command.argumentCount < 3 || player == nullptr || maps == nullptr || tables == nullptr)
        return kEventResultRefused;
    const uint32_t current = maps->GetCurrentMap();
    if (current >= kMapEntryCount || !tables->entries[current].IsUsed() || !tables->entries[current].HasModel())
        return kEventResultRefused;
    varo::CObject* mapObject = maps->GetMapObject(current);
    if (mapObject == nullptr) return kEventResultRefused;
    const CMapArrangementParam* arrangement = FindArrangementParam(mapObject);
    if (arrangement == nullptr || arrangement->GetBlockCount() == 0) return kEventResultDone;
    CScnGameWorld* world = GetScnGameWorld();
    CMapObjectManager* objects = GetMapObjectManager();
    const bool leaderThere = world != nullptr && objects != nullptr &&
                             objects->FindMapObjectByHandle(world->GetControlledPartySlot().objectHandle) != nullptr;
    if (leaderThere) RegisterArrangementMaps(*player, current, false);
    float point[3] = {GetEventFloat(command, 1), GetEventFloat(command, 2), GetEventFloat(command, 3)};
    void* args[1] = {point};
    EventObjects::SendToMaps(*player, map_event::kOnUpdateActiveRange, args, 1, false);
    return kEventResultDone;
}

// ---- Map switches ---------------------------------------------------------------------------------

uint8_t CMND_EV_SET_ACTMAP_VISIBLE(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    varo::IMapController* maps = varo::GetMapController();
    MapTables* tables = GetMapTables();
    if (maps == nullptr || tables == nullptr) return kEventResultRefused;
    const uint32_t current = maps->GetCurrentMap();
    if (current >= kMapEntryCount || !tables->entries[current].IsUsed()) return kEventResultRefused;
    uint8_t on = GetEventInt(command, 1) != 0 ? 1 : 0;
    void* args[1] = {&on};
    const uint32_t hash = map_event::kOnSetEnable;
    maps->SendMapEvent(current, &hash, args, 1, 0);
    return kEventResultDone;
}

uint8_t CMND_EV_HIDE_MAP_INSTANCES_OBJ(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    if (command.argumentCount < 4) return kEventResultRefused;
    MapHidePoint point;
    point.position = varo::TVector4{GetEventFloat(command, 1), GetEventFloat(command, 2), GetEventFloat(command, 3), 0.0f};
    point.radius = GetEventFloat(command, 4);
    point.word = static_cast<uint32_t>(GetEventInt(command, 5));
    uint32_t id = 0;
    uint32_t count = 1;
    void* args[3] = {&id, &point, &count};
    if (player != nullptr) EventObjects::SendToMaps(*player, map_event::kOnUpdateHideInstances, args, 3, false);
    return kEventResultDone;
}

uint8_t CMND_EV_RESET_MAP_INSTANCES_MTX(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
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
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetFieldMap().sky.SetDrawSky(on);
    CEventPlayer* player = GetContextPlayer(context);
    const MapEntry* entry = player != nullptr ? EventMapEntry(*player) : nullptr;
    if (const MAP_DATA_INFO* map = entry != nullptr ? FindMapConfigData(entry->dataId) : nullptr)
        varo::GetRenderPipeline().m_skyDepth = (static_cast<uint32_t>(map->flags) & kMapSkyDepthFlag) != 0 ? 1 : 0;
    return kEventResultDone;
}

uint8_t CMND_EV_SET_DRAW_MAP_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    uint8_t on = GetEventInt(command, 1) != 0 ? 1 : 0;
    uint32_t groups[3] = {EffectGroupOf(command, 2), EffectGroupOf(command, 3), EffectGroupOf(command, 4)};
    void* args[4] = {&on, &groups[0], &groups[1], &groups[2]};
    if (player != nullptr) EventObjects::SendToMaps(*player, map_event::kOnSetDrawMapEffect, args, 4, false);
    return kEventResultDone;
}

// ---- Effect resources -----------------------------------------------------------------------------

uint8_t CMND_EV_LOAD_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    varo::LoadEffectResource(static_cast<uint32_t>(GetEventInt(AsEventCommand(record), 1)));
    return kEventResultDone;
}

uint8_t CMND_EV_UNLOAD_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const uint32_t effectId = static_cast<uint32_t>(GetEventInt(AsEventCommand(record), 1));
    varo::ReleaseEffectResource(&effectId);
    return kEventResultDone;
}

}  // namespace vesk::cmd_event
