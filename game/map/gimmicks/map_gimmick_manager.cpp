// The map gimmick manager: the gimmick list with its name copies, the gimmicks' state machine and
// the map's init and leave scripts. A gimmick record only ever asks for the release of a script
// slot that still carries its own id, so a slot that was freed and lent to another owner meanwhile
// is never taken from that owner.
#include "game/map/gimmicks/map_gimmick_manager.h"

#include <cmath>
#include <cstring>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/menu/text/noun_grammar.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_gimmick_config.h"
#include "game/data/text_queries.h"
#include "game/map/gimmicks/map_gimmick_camera.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/save/flags/flag_queries.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"

namespace vesk {
namespace map_gimmick_manager_detail {

using varo::operator""_h;

// The gimmick and icon lists share this area. Names and the info text have areas of their own
// below, and each must be freed to the area it came from.
constexpr uint8_t kGimmickListArea = 7;
constexpr uint8_t kGimmickNameArea = 19;
constexpr uint8_t kGimmickTextArea = 20;
// The info window's text with the countdown line under it is put together in this many bytes.
constexpr uint32_t kInfoLineCapacity = 256;
// The map's own scripts belong to no gimmick, so these hashes stand in as owner ids when a slot is
// started or asked whether it is busy.
constexpr uint32_t kMapInitOwner = "ExeMapInitScript"_h;
constexpr uint32_t kMapLeaveOwner = "ExeMapLeaveScript"_h;
// A reference standing on a gimmick's floor within this distance touches it.
constexpr float kGimmickTouchDistance = 0.5f;

// Null while the table is not loaded, so each caller tests the result before using it.
const GDSMapGimmickConfig* GimmickConfig() {
    return LoadedGameTable<GDSMapGimmickConfig>(GameDataSlot::MapGimmickConfig);
}

// A copy of `text` on the name area (16-byte aligned); null when the area gives none.
char* CopyGimmickName(const char* text, uint8_t area = kGimmickNameArea) {
    // A null text is copied as an empty string, so a null result means one thing: the allocation
    // failed.
    const char* from = text != nullptr ? text : "";
    const size_t length = std::strlen(from);
    auto* copy = static_cast<char*>(varo::AllocateFromAllocator(length + 1, area, {16}));
    if (copy != nullptr) std::memcpy(copy, from, length + 1);
    return copy;
}

// Takes the pointer by reference and clears it, so freeing the same name twice does nothing. Pass
// the same area that CopyGimmickName was given.
void FreeGimmickName(char*& name, uint8_t area = kGimmickNameArea) {
    if (name != nullptr) varo::FreeToAllocator(name, area);
    name = nullptr;
}

// Drops the references to the timer without stopping it. The info text is left alone, so callers
// that end the display free it themselves.
void ForgetInfoTimer(MapGimmickManager& manager) {
    manager.infoTimer = kInvalidTimerHandle;
    manager.infoTimerList = nullptr;
    manager.captionTextId = 0;
}

// The slot of the record, when it still runs for the record (or, for id 0, for anyone).
bool OwnsGimmickSlot(MapGimmickManager& manager, const MAP_GIMMICK_INFO& gimmick) {
    const GimmickScriptSlot* slot = GetGimmickScriptSlot(manager.scripts, gimmick.scriptSlot);
    return slot != nullptr && slot->inUse != 0 && (gimmick.id == 0 || gimmick.id == slot->ownerId);
}

// The slot number is cleared even when the slot belongs to someone else by now; in that case no
// release is requested.
void ReleaseGimmickSlot(MapGimmickManager& manager, MAP_GIMMICK_INFO& gimmick) {
    if (OwnsGimmickSlot(manager, gimmick)) RequestGimmickScriptRelease(manager.scripts, gimmick.scriptSlot);
    gimmick.scriptSlot = 0;
}

uint32_t GimmickPositionOf(const MapGimmickList& list, const MAP_GIMMICK_INFO* element) {
    // Elements lie in one array, so the pointer difference is the index. Null also gives 0, the
    // index of the first element, so callers must rule out null beforehand.
    const MAP_GIMMICK_INFO* first = list.GetElementAt(0);
    return element != nullptr && first != nullptr ? static_cast<uint32_t>(element - first) : 0;
}

bool RemoveGimmickRecord(MapGimmickManager& manager, MAP_GIMMICK_INFO* gimmick) {
    // A record with neither id nor name is treated as an empty place and left alone.
    if (gimmick == nullptr || (gimmick->id == 0 && gimmick->name == nullptr)) return false;
    ReleaseGimmickSlot(manager, *gimmick);
    // The record holds a bare pointer to its name, so the name has to be freed before the element
    // goes back to the list.
    FreeGimmickName(gimmick->name);
    return manager.gimmicks.RemoveElement(gimmick);
}

// In both states no function of the state machine is pending, so a touch or an Init may start
// something new.
bool IsIdleGimmickState(uint32_t state) {
    return state == kGimmickIdle || state == kGimmickDone;
}

}  // namespace map_gimmick_manager_detail

using namespace map_gimmick_manager_detail;

MapGimmickManager& GetMapGimmickManager() {
    static MapGimmickManager manager;
    return manager;
}

bool InitMapGimmickManager() {
    // Starting with the teardown lets a second initialisation begin from an empty manager.
    TermMapGimmickManager();
    MapGimmickManager& manager = GetMapGimmickManager();
    // Each part is made and its result kept before they are combined, so one failure does not keep
    // the later parts from being set up.
    const bool listed = manager.gimmicks.Create(kGimmickListArea, kMapGimmickCapacity, true);
    const bool iconsMade = manager.icons.Create(kGimmickListArea, kMapGimmickIconCapacity, true);
    const bool pooled = InitGimmickScriptPool(manager.scripts);
    const bool funyaMade = manager.funya.InitFunyaGimmickController();
    return listed && iconsMade && pooled && funyaMade;
}

void TermMapGimmickManager() {
    MapGimmickManager& manager = GetMapGimmickManager();
    manager.waitingForSystemWindow = 0;
    manager.systemWindowResult = -1;
    // Must come before the lists are released, because it walks the gimmicks to free their names.
    ClearMapGimmicks();
    FreeGimmickName(manager.mapInitName);
    manager.gimmicks.Release();
    manager.icons.Release();
    TermGimmickScriptPool(manager.scripts);
    manager.funya.TermFunyaGimmickController();
    manager.mapInitSlot = 0;
    manager.activated = 0;
    manager.initStarted = 0;
    manager.gimmickCameraOn = 0;
}

MAP_GIMMICK_INFO* FindMapGimmick(uint32_t id) {
    if (id == 0) return nullptr;
    MapGimmickList& list = GetMapGimmickManager().gimmicks;
    // The id is tried as a list key first. Otherwise it may be a configured name, which is
    // translated to the record's own id and searched again.
    if (MAP_GIMMICK_INFO* gimmick = list.FindByKey(id)) return gimmick;
    const GDSMapGimmickConfig* config = GimmickConfig();
    const MapGimmickRecord* aliased = config != nullptr ? config->FindGimmickByName(id) : nullptr;
    return aliased != nullptr && aliased->id != 0 ? list.FindByKey(aliased->id) : nullptr;
}

uint32_t AddMapGimmick(uint32_t id, uint32_t objectHandle, const char* typeName) {
    if (id == 0) return 0;
    MapGimmickManager& manager = GetMapGimmickManager();
    MapGimmickList& list = manager.gimmicks;
    const GDSMapGimmickConfig* config = GimmickConfig();
    const MapGimmickRecord* record = config != nullptr ? config->FindMapGimmickRecord(id) : nullptr;
    // Without a flag name of its own the gimmick uses its id as the flag. SetChildGimmickFlags
    // follows the same rule, so both reach the same flag.
    const uint32_t flagId = record != nullptr && record->flagName != 0 ? record->flagName : id;
    // Copied before the old entry is removed, so when the allocation fails a gimmick already
    // listed under this id stays as it was.
    char* copy = CopyGimmickName(typeName);
    if (copy == nullptr) return 0;
    // A gimmick listed under the same id is replaced; its function runs to its end and its slot
    // is then given back (it would otherwise stay taken until the map is left).
    RemoveGimmickRecord(manager, list.FindByKey(id));
    MAP_GIMMICK_INFO gimmick;
    gimmick.id = id;
    gimmick.objectHandle = objectHandle;
    gimmick.name = copy;
    gimmick.globalFlag = GetGlobalMapGimmickFlag(&flagId);
    MAP_GIMMICK_INFO* added = list.GetElement(list.CopyInsert(gimmick));
    if (added == nullptr) {
        // The list did not take the record, so nobody else would free the copy.
        FreeGimmickName(copy);
        return 0;
    }
    // One above the element index, which leaves 0 for failure; RemoveMapGimmickAt and
    // FindMapGimmickAt expect this same number.
    const uint32_t position = GimmickPositionOf(list, added) + 1;
    // Once the map's init phase has begun, a late gimmick gets its Init here. Before that it is
    // left to StartMapGimmickInits.
    if (manager.initStarted != 0) RunMapGimmickFunction(*added, "Init");
    return position;
}

bool RemoveMapGimmick(uint32_t id) {
    MapGimmickManager& manager = GetMapGimmickManager();
    return id != 0 && RemoveGimmickRecord(manager, manager.gimmicks.FindByKey(id));
}

bool RemoveMapGimmickAt(uint32_t position) {
    MapGimmickManager& manager = GetMapGimmickManager();
    if (position == 0 || position > kMapGimmickCapacity) return false;
    // Positions start at 1, so position 1 is element 0. The range test above keeps the subtraction
    // from wrapping and the cast from cutting the value.
    MAP_GIMMICK_INFO* gimmick = manager.gimmicks.GetElementAt(static_cast<uint16_t>(position - 1));
    return manager.gimmicks.GetNode(gimmick) != nullptr && RemoveGimmickRecord(manager, gimmick);
}

const MAP_GIMMICK_INFO* FindMapGimmickAt(uint32_t position) {
    MapGimmickManager& manager = GetMapGimmickManager();
    if (position == 0 || position > kMapGimmickCapacity) return nullptr;
    const MAP_GIMMICK_INFO* gimmick = manager.gimmicks.GetElementAt(static_cast<uint16_t>(position - 1));
    // An element without a list node is a free place, so it is reported as no gimmick.
    return gimmick != nullptr && manager.gimmicks.GetNode(gimmick) != nullptr ? gimmick : nullptr;
}

uint32_t GetMapGimmickState(uint32_t id) {
    const MAP_GIMMICK_INFO* gimmick = FindMapGimmick(id);
    // An id that names no gimmick gives 0, so the result alone does not prove that the gimmick
    // exists.
    return gimmick != nullptr ? gimmick->activation : 0;
}

void SetMapGimmickState(uint32_t id, uint32_t state) {
    MAP_GIMMICK_INFO* gimmick = FindMapGimmick(id);
    if (gimmick == nullptr) return;
    gimmick->activation = state;
    // Set at once so that a reader sees the change before the next UpdateMapGimmicks, which clears
    // the mark and works it out again.
    GetMapGimmickManager().activated = 1;
}

uint32_t CallMapGimmickInit(uint32_t id) {
    MAP_GIMMICK_INFO* gimmick = FindMapGimmick(id);
    if (gimmick == nullptr) return 0;
    // A gimmick that is busy with another request is left alone, and its current state is returned
    // instead.
    if (IsIdleGimmickState(gimmick->activation)) RunMapGimmickFunction(*gimmick, "Init");
    return gimmick->activation;
}

uint32_t RunMapGimmickFunction(MAP_GIMMICK_INFO& gimmick, const char* function) {
    MapGimmickManager& manager = GetMapGimmickManager();
    // A slot that still belongs to the gimmick is reused by giving it the next function. Otherwise
    // the stale number is dropped and a new script is started.
    if (OwnsGimmickSlot(manager, gimmick)) {
        SetGimmickScriptFunction(manager.scripts, gimmick.scriptSlot, function);
        return gimmick.scriptSlot;
    }
    ReleaseGimmickSlot(manager, gimmick);
    const uint32_t slot =
        StartGimmickScript(manager.scripts, gimmick.id, gimmick.name, function, gimmick.objectHandle, 0);
    gimmick.scriptSlot = slot;
    return slot;
}

const varo::ParamValue* GetMapGimmickConstArg(uint32_t id, uint32_t index) {
    const GDSMapGimmickConfig* config = GimmickConfig();
    const MapGimmickRecord* record = config != nullptr && id != 0 ? config->FindMapGimmickRecord(id) : nullptr;
    // Null stands for an unknown id as well as for an index outside the record's parameters.
    return record != nullptr && index < MapGimmickRecord::kParamCount ? &record->params[index] : nullptr;
}

uint32_t GetChildGimmickIds(uint32_t id, uint32_t (&out)[kGimmickChildCapacity]) {
    const GDSMapGimmickConfig* config = GimmickConfig();
    if (config == nullptr || id == 0) return 0;
    const MapGimmickRelationRecord* relation = config->FindMapGimmickRelationRecord(id);
    // A relation may be filed under the gimmick's id or under its record's name, so the name is
    // tried second.
    if (relation == nullptr) {
        const MapGimmickRecord* record = config->FindMapGimmickRecord(id);
        relation = record != nullptr && record->name != 0 ? config->FindMapGimmickRelationRecord(record->name) : nullptr;
    }
    if (relation == nullptr) return 0;
    uint32_t count = 0;
    // Stops at whichever comes first, the end of the relation or a full output array. Members that
    // cannot be read are skipped, so the first count entries of out are filled without gaps.
    for (int32_t i = 0; i < relation->memberCount && count < kGimmickChildCapacity; ++i) {
        if (const MapGimmickRelationMember* member = config->GetRelationMember(relation, i))
            out[count++] = member->gimmickName;
    }
    return count;
}

void ActChildGimmicks(uint32_t id) {
    uint32_t children[kGimmickChildCapacity];
    const uint32_t count = GetChildGimmickIds(id, children);
    for (uint32_t i = 0; i < count; ++i) {
        // Whatever state the child was in is replaced. Its Check then runs in the gimmick loop of
        // UpdateMapGimmicks, not here.
        if (MAP_GIMMICK_INFO* child = FindMapGimmick(children[i])) child->activation = kGimmickCheckRequested;
    }
    GetMapGimmickManager().activated = 1;
}

void SetChildGimmickFlags(uint32_t id, uint32_t value) {
    uint32_t children[kGimmickChildCapacity];
    const uint32_t count = GetChildGimmickIds(id, children);
    const GDSMapGimmickConfig* config = GimmickConfig();
    for (uint32_t i = 0; i < count; ++i) {
        const MAP_GIMMICK_INFO* child = FindMapGimmick(children[i]);
        // Only children listed at the moment are handled; the flags of others stay as they are.
        if (child == nullptr) continue;
        const MapGimmickRecord* record = config != nullptr ? config->FindMapGimmickRecord(child->id) : nullptr;
        // Uses child->id and not children[i], because FindMapGimmick may have reached the child
        // through a configured name.
        const uint32_t flagId = record != nullptr && record->flagName != 0 ? record->flagName : child->id;
        SetGlobalMapGimmickFlag(&flagId, value);
    }
}

namespace map_gimmick_manager_detail {

// The custom parameter type words of a new single value: type code in the top byte, one element.
constexpr uint32_t kCustomParamIntWord = 0x00010410u;
// The top byte is the type code: 0 for int, 1 for unsigned and 2 for float. SetGimmickCustomParam
// compares this byte alone.
constexpr uint32_t kCustomParamUIntWord = 0x01010410u;
constexpr uint32_t kCustomParamFloatWord = 0x02010410u;

varo::ICustomParamCtrl::ParamData* CachedGimmickParam(CMapGimmick& gimmick, varo::ICustomParamCtrl& params,
                                                      uint32_t nameHash) {
    for (CMapGimmick::ParamCacheEntry& entry : gimmick.m_paramCache) {
        // A hash of 0 marks an empty entry, so a request for 0 finds nothing here.
        if (entry.nameHash != nameHash || entry.nameHash == 0) continue;
        // An entry whose value went (its set was deleted elsewhere) is forgotten.
        varo::ICustomParamCtrl::ParamData* param = params.GetParam(entry.param);
        // The stored name is compared too, because a handle could meanwhile lead to a different
        // parameter.
        if (param != nullptr && static_cast<uint32_t>(param->m_nameCrc) == nameHash) return param;
        // Emptying the stale entry makes room for the caller, which looks the parameter up again
        // and caches the new handle.
        entry = CMapGimmick::ParamCacheEntry{};
        return nullptr;
    }
    return nullptr;
}

void CacheGimmickParam(CMapGimmick& gimmick, uint32_t nameHash, uint32_t param) {
    // Takes the first empty entry. When all are in use nothing is stored, and the parameter is
    // simply searched for each time.
    for (CMapGimmick::ParamCacheEntry& entry : gimmick.m_paramCache) {
        if (entry.nameHash != 0) continue;
        entry = {nameHash, param};
        return;
    }
}

// The object's parameter set, named after the object; 0 when none can be made.
uint32_t GimmickParamSet(CMapGimmick& gimmick, varo::ICustomParamCtrl& params, const varo::CObject& object) {
    // A set whose name can no longer be read is taken as deleted. It is found or made again by the
    // object's name, and the whole cache is emptied because its handles came from the old set.
    if (gimmick.m_paramSet == 0 || params.GetSetName(gimmick.m_paramSet) == nullptr) {
        gimmick.m_paramSet = object.GetName() != nullptr ? params.FindOrCreateSet(object.GetName()) : 0;
        for (CMapGimmick::ParamCacheEntry& entry : gimmick.m_paramCache) entry = CMapGimmick::ParamCacheEntry{};
    }
    return gimmick.m_paramSet;
}

template <class Value>
bool SetGimmickCustomParam(varo::CObject* object, const char* name, uint32_t typeWord, Value value) {
    if (object == nullptr) return false;
    // Without a gimmick list nothing is written, yet the result is true, so true does not prove
    // that a value was stored.
    if (!GetMapGimmickManager().gimmicks.IsCreated()) return true;
    bool created = false;
    varo::ICustomParamCtrl::ParamData* param = FindGimmickCustomParam(object, name, &created);
    if (param == nullptr) return false;
    if (created) {
        // A new parameter keeps its value inside itself, so its pointer has to be aimed at its own
        // m_value before anyone reads through it.
        param->m_pValue = &param->m_value;
        param->m_desc = typeWord;
    } else if ((param->m_desc >> 24) != (typeWord >> 24)) {
        return true;  // a value of another type is left as it is
    }
    static_assert(sizeof(Value) == 4);
    // Copies the four bytes as they are, so a float keeps its bit pattern and is not converted to
    // an integer.
    std::memcpy(&param->m_value, &value, sizeof value);
    return true;
}

}  // namespace map_gimmick_manager_detail

varo::ICustomParamCtrl::ParamData* FindGimmickCustomParam(varo::CObject* object, const char* name, bool* outCreated) {
    // Cleared before the first early return, so the caller can read it after a failure as well.
    if (outCreated != nullptr) *outCreated = false;
    varo::ICustomParamCtrl* params = varo::GetCustomParamCtrl();
    if (object == nullptr || name == nullptr || params == nullptr) return nullptr;
    const uint32_t nameHash = varo::CalcNameHash(name);
    auto* gimmick = dynamic_cast<CMapGimmick*>(object->FindProperty("CMapGimmick"_h));
    // An object used for the first time gets its CMapGimmick property here, since that property
    // holds the set and the cache. FindGimmickCustomParamByHash does not create one.
    if (gimmick == nullptr)
        gimmick = dynamic_cast<CMapGimmick*>(varo::CreateRegisteredObject(object, object->GetMemHandle(), "CMapGimmick"_h));
    if (gimmick == nullptr) return nullptr;
    if (varo::ICustomParamCtrl::ParamData* cached = CachedGimmickParam(*gimmick, *params, nameHash)) return cached;
    const uint32_t set = GimmickParamSet(*gimmick, *params, *object);
    if (set == 0) return nullptr;
    uint32_t param = params->FindParam(nameHash, set);
    if (param == 0) {
        // Adding needs the name as text, which is why this function can create a parameter and the
        // variant by hash can just find one.
        param = params->AddParam(name, set);
        if (param == 0) return nullptr;
        if (outCreated != nullptr) *outCreated = true;
    }
    CacheGimmickParam(*gimmick, nameHash, param);
    return params->GetParam(param);
}

varo::ICustomParamCtrl::ParamData* FindGimmickCustomParamByHash(varo::CObject* object, uint32_t nameHash) {
    varo::ICustomParamCtrl* params = varo::GetCustomParamCtrl();
    auto* gimmick = object != nullptr ? dynamic_cast<CMapGimmick*>(object->FindProperty("CMapGimmick"_h)) : nullptr;
    // A hash of 0 is refused early because the cache uses it to mark empty entries.
    if (gimmick == nullptr || params == nullptr || nameHash == 0) return nullptr;
    if (varo::ICustomParamCtrl::ParamData* cached = CachedGimmickParam(*gimmick, *params, nameHash)) return cached;
    const uint32_t set = GimmickParamSet(*gimmick, *params, *object);
    const uint32_t param = set != 0 ? params->FindParam(nameHash, set) : 0;
    if (param == 0) return nullptr;
    CacheGimmickParam(*gimmick, nameHash, param);
    return params->GetParam(param);
}

bool SetGimmickCustomParamInt(varo::CObject* object, const char* name, int32_t value) {
    return SetGimmickCustomParam(object, name, kCustomParamIntWord, value);
}
bool SetGimmickCustomParamUInt(varo::CObject* object, const char* name, uint32_t value) {
    return SetGimmickCustomParam(object, name, kCustomParamUIntWord, value);
}
bool SetGimmickCustomParamFloat(varo::CObject* object, const char* name, float value) {
    return SetGimmickCustomParam(object, name, kCustomParamFloatWord, value);
}

// The first argument is the gimmick's id. Up to four further values are left in the object's
// "MessageArgs" parameter, where the gimmick can read them.
bool SendGimmickMessage(uint32_t messageHash, const uint32_t* args, uint32_t count) {
    constexpr uint32_t kMessageValueCapacity = 4;
    if (messageHash != "startGimmick"_h || args == nullptr || count == 0) return false;
    MAP_GIMMICK_INFO* gimmick = FindMapGimmick(args[0]);
    if (gimmick == nullptr) return false;
    // The request is made before the further values are handled, so a false result after this
    // point still leaves the gimmick started.
    gimmick->activation = kGimmickCheckRequested;
    GetMapGimmickManager().activated = 1;
    if (count == 1) return true;
    varo::IObjectSearch* search = varo::GetObjectSearch();
    varo::CObject* object = search != nullptr ? search->Get(gimmick->objectHandle) : nullptr;
    varo::ICustomParamCtrl::ParamData* param =
        object != nullptr ? FindGimmickCustomParam(object, "MessageArgs", nullptr) : nullptr;
    if (param == nullptr) return false;
    // The id is not counted as a value: a count of 3 copies two, and a count of 6 copies four of
    // its five.
    const uint32_t values = count - 1 < kMessageValueCapacity ? count - 1 : kMessageValueCapacity;
    static_assert(sizeof(param->m_value) == kMessageValueCapacity * sizeof(uint32_t));
    std::memcpy(&param->m_value, args + 1, values * sizeof(uint32_t));
    if ((param->m_desc >> 24) != 1) {
        param->m_pValue = &param->m_value;
        // Type code 1 in the top byte and the number of values from bit 16 up: three values give
        // 0x01030410.
        param->m_desc = 0x01000410u | (values << 16);
    }
    return true;
}

void SetMapGimmickIcon(const MAP_GIMMICK_ICON& icon) {
    MapGimmickIconList& icons = GetMapGimmickManager().icons;
    if (!icons.IsCreated()) return;
    MAP_GIMMICK_ICON* listed = icons.FindByKey(icon.id);
    if (listed != nullptr) {
        float kept[4];
        // The position already worked out survives the replacement, so the icon stays where it was
        // until UpdateMapGimmickIcons computes it again.
        std::memcpy(kept, listed->position, sizeof kept);
        *listed = icon;
        std::memcpy(listed->position, kept, sizeof kept);
    } else {
        listed = icons.GetElement(icons.CopyInsert(icon));
        if (listed == nullptr) return;
    }
    // Asks for a new position, since the new settings may name another gimmick, locator or offset.
    listed->computed = 0;
    listed->shown = 1;
}

void HideMapGimmickIcon(uint32_t iconId) {
    MapGimmickIconList& icons = GetMapGimmickManager().icons;
    // The icon stays listed with its position, so SetMapGimmickIcon can show it again;
    // RemoveMapGimmickIcon is what drops it.
    if (MAP_GIMMICK_ICON* icon = icons.IsCreated() ? icons.FindByKey(iconId) : nullptr) icon->shown = 0;
}

void RemoveMapGimmickIcon(uint32_t iconId) {
    MapGimmickIconList& icons = GetMapGimmickManager().icons;
    if (icons.IsCreated() && icons.FindByKey(iconId) != nullptr) icons.RemoveByKey(iconId);
}

void UpdateMapGimmickIcons(MapGimmickManager& manager) {
    if (!manager.icons.IsCreated()) return;
    varo::IObjectSearch* search = varo::GetObjectSearch();
    for (MAP_GIMMICK_ICON& icon : manager.icons) {
        // An icon is computed once and then skipped, unless it still waits for an animation,
        // during which it is worked out again on each update.
        if (icon.waitAnimation == 0 && icon.computed != 0) continue;
        const MAP_GIMMICK_INFO* gimmick = FindMapGimmick(icon.gimmickId);
        varo::CObject* object = gimmick != nullptr && search != nullptr ? search->Get(gimmick->objectHandle) : nullptr;
        // A missing object leaves computed untouched, so an icon without a position is tried again
        // on the next update. A missing matrix below is handled the same way.
        if (object == nullptr) continue;
        if (varo::gmdCAnimation* animation = varo::FindAnimation(object)) {
            const varo::gmdCObjPlayAnime* player = animation->GetPlayer();
            // The low 16 bits must be non-zero for waitAnimation to name a play entry; otherwise
            // the animation counts as not playing.
            const varo::PLAY_MANAGE_INFO* entry =
                player != nullptr && (icon.waitAnimation & 0xFFFFu) != 0 ? player->GetEntry(icon.waitAnimation) : nullptr;
            const bool playing = entry != nullptr && entry->m_active != 0 && entry->m_reachedEnd == 0;
            if (!playing) {
                // The wait ends here. An icon that already has a position keeps it, while one
                // without falls through and is computed this once.
                icon.waitAnimation = 0;
                if (icon.computed != 0) continue;
            }
        }
        uint32_t cell = 0;
        const varo::TMatrix34* matrix = object->GetNodeWorldMatrix(&cell, icon.locator);
        if (matrix == nullptr) continue;
        const float yAxisZ = matrix->m[2][1];
        // When the node's y axis lies along the world's z axis, both atan2 inputs are 0 in an
        // unscaled matrix and there is no heading to read, so the yaw is 0.
        const float yaw = yAxisZ == 1.0f || yAxisZ == -1.0f ? 0.0f : std::atan2(matrix->m[2][0], matrix->m[2][2]);
        // The fourth column of the matrix holds the node's world position.
        float base[3] = {matrix->m[0][3], matrix->m[1][3], matrix->m[2][3]};
        if (icon.fixedBase != 0) std::memcpy(base, icon.position, sizeof base);
        for (int i = 0; i < 3; ++i) icon.position[i] = base[i] + icon.offset[i];
        icon.position[3] = yaw + icon.offset[3];
        icon.computed = 1;
    }
}

void StepMapGimmickRefs(MapGimmickManager& manager) {
    for (CMapGimmickRef* ref = CMapGimmickRef::GetHead(); ref != nullptr;) {
        // The next one first: a reference function may end its own character's object.
        CMapGimmickRef* next = ref->GetNextNode();
        // The step comes before the floor fields are read, so the touch test below works with this
        // update's values.
        StepGimmickRef(*ref);
        if (ref->m_executing != 0) manager.activated = 1;
        const bool touches = ref->m_onFloor != 0 && ref->m_touch != 0 && ref->m_probing != 0 &&
                             manager.freeMovement != 0 && ref->m_floorDistance <= kGimmickTouchDistance;
        MAP_GIMMICK_INFO* gimmick = touches ? FindMapGimmick(ref->m_floorObject) : nullptr;
        if (gimmick != nullptr && gimmick->touchMark != 0) {
            const varo::CObject* owner = ref->GetObject();
            // Recorded even while the gimmick is busy, so it names the last character found
            // touching it.
            gimmick->touchingChara = owner != nullptr ? owner->GetSearchHandle() : 0;
            // Just an idle or finished gimmick accepts the touch, so standing on it does not
            // restart a running Action. Once it is done, a character still touching it asks for
            // the Action again.
            if (IsIdleGimmickState(gimmick->activation)) gimmick->activation = kGimmickActionRequested;
        }
        ref = next;
    }
}

void UpdateMapGimmicks(float dt) {
    MapGimmickManager& manager = GetMapGimmickManager();
    // Cleared first, because the reference step and the gimmick loop below set it again for
    // whatever is active in this update.
    manager.activated = 0;
    // Scripts advance before the gimmick states are examined, so a function that finishes here can
    // let its gimmick move on in the same update.
    StepGimmickScriptPool(manager.scripts);
    manager.funya.UpdateFunyaActions(dt);
    UpdateMapGimmickIcons(manager);
    UpdateGimmickInfoTimer(manager);
    StepMapGimmickRefs(manager);
    // Held effects never fade: their fade-out is renewed every frame.
    for (CMapGimmickEffectProperty* held = CMapGimmickEffectProperty::GetHead(); held != nullptr;
         held = held->GetNextNode()) {
        if (held->m_effectHandle != 0 && held->m_hold) varo::GetEffectController()->SetFadeOut(held->m_effectHandle, 0.0f);
    }
    // The ids first: a function started below runs its first step at once, and a script may
    // change the list while it does.
    uint32_t ids[kMapGimmickCapacity];
    uint32_t count = 0;
    for (const MAP_GIMMICK_INFO& gimmick : manager.gimmicks) {
        if (count < kMapGimmickCapacity) ids[count++] = gimmick.id;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Looked up again by id, since a function run for an earlier gimmick may have removed this
        // one.
        MAP_GIMMICK_INFO* gimmick = manager.gimmicks.FindByKey(ids[i]);
        if (gimmick == nullptr) continue;
        const bool slotBusy = IsGimmickScriptBusy(manager.scripts, gimmick->scriptSlot, gimmick->id, 0, false);
        switch (gimmick->activation) {
            case kGimmickCheckRequested:
                // Reset before Check runs, so a new state that the script sets for its own gimmick
                // is not overwritten. Check does not wait for a busy slot, unlike the states
                // below.
                gimmick->activation = kGimmickIdle;
                RunMapGimmickFunction(*gimmick, "Check");
                break;
            case kGimmickActionRequested:
                // While the slot is busy the request simply stays and is tested again on the next
                // update.
                if (!slotBusy) {
                    RunMapGimmickFunction(*gimmick, "Action");
                    gimmick->activation = kGimmickActionRunning;
                }
                break;
            case kGimmickActionRunning:
                // Action has ended once the slot is free, and End follows. From request to done
                // takes at least three updates, one each for Action, End and the final change.
                if (!slotBusy) {
                    RunMapGimmickFunction(*gimmick, "End");
                    gimmick->activation = kGimmickEndRunning;
                }
                break;
            case kGimmickEndRunning:
                if (!slotBusy) gimmick->activation = kGimmickDone;
                break;
            default:
                // Idle and finished gimmicks skip the line below, so they do not count as
                // activity.
                continue;
        }
        if (gimmick->noPlayerLock == 0) manager.activated = 1;
    }
}

void UpdateGimmickInfoTimer(MapGimmickManager& manager) {
    // An id of 0 means that no timer is shown, which is the usual case.
    if (manager.infoTimer.id == 0) return;
    const char* caption = TextOf(GetSystemTextById(manager.captionTextId));
    RPG_INFO_WINDOW_DATA* window = GetRpgInfoWindowData();
    if (window == nullptr) return;
    if (manager.infoText == nullptr) {
        const char* base = TextOf(GetSystemTextById(manager.baseTextId));
        // The window's own line serves as base when no base text exists. It is copied once because
        // this function overwrites that line, and reading it again would add one countdown after
        // another.
        manager.infoText = CopyGimmickName(base != nullptr ? base : window->progressLine, kGimmickTextArea);
        if (manager.infoText == nullptr) return;
    }
    TimerTextRequest request;
    request.name = caption;
    request.timers = manager.infoTimerList;
    request.handle = &manager.infoTimer;
    request.warningThreshold = -1.0f;  // no warning colour
    const char* line = BuildTimerText(request);
    if (line == nullptr) return;
    char text[kInfoLineCapacity];
    varo::FormatToBuffer(text, kInfoLineCapacity, "%s\n%s", manager.infoText, line);
    // Bounded by the size of the window's line, which may be shorter than the text put together
    // above.
    varo::CopyWholeChars(window->progressLine, sizeof window->progressLine, text);
    GetRpgInfoQuestButton(false);
}

void DeleteGimmickInfoTimer(uint32_t redraw) {
    MapGimmickManager& manager = GetMapGimmickManager();
    ForgetInfoTimer(manager);
    // Without an info text the countdown was not written over the window, so there is nothing to
    // restore or free.
    if (manager.infoText == nullptr) return;
    if (redraw == 1) {
        if (const IGimmickInfoWindowLink* window = Seam<IGimmickInfoWindowLink>::Get()) window->RefreshFieldInfoWindow();
        const RPG_INFO_WINDOW_DATA* data = GetRpgInfoWindowData();
        // The quest button is left alone while a banner is pending; without window data it is
        // updated all the same.
        if (data == nullptr || data->bannerPending == 0) UpdateRpgInfoQuestButton(false);
    }
    FreeGimmickName(manager.infoText, kGimmickTextArea);
}

void StartMapGimmickInits() {
    MapGimmickManager& manager = GetMapGimmickManager();
    uint32_t ids[kMapGimmickCapacity];
    uint32_t count = 0;
    for (const MAP_GIMMICK_INFO& gimmick : manager.gimmicks) {
        // Ids are gathered before anything runs, because an Init may change the list. Gimmicks
        // with a request pending are left out.
        if (count < kMapGimmickCapacity && IsIdleGimmickState(gimmick.activation)) ids[count++] = gimmick.id;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (MAP_GIMMICK_INFO* gimmick = manager.gimmicks.FindByKey(ids[i])) RunMapGimmickFunction(*gimmick, "Init");
    }
}

bool IsMapGimmickLoading() {
    const GimmickScriptPool& pool = GetMapGimmickManager().scripts;
    if (pool.slots == nullptr || pool.activeCount == 0) return false;
    for (uint32_t i = 0; i < pool.capacity; ++i) {
        const GimmickScriptSlot& slot = pool.slots[i];
        // Scripts already running do not count, so this turns false once each taken slot has got
        // past loading, even if its function is still at work.
        if (slot.inUse != 0 && (slot.runState == kGimmickScriptNotStarted || slot.runState == kGimmickScriptLoading))
            return true;
    }
    return false;
}

// Meant to be called again until it returns true. The first call starts the script and later ones
// just ask whether it is still busy.
bool RunMapInitScript() {
    MapGimmickManager& manager = GetMapGimmickManager();
    const GDSMapGimmickConfig* config = GimmickConfig();
    const MapGimmickRecord* setting = config != nullptr ? config->FindMapGimmickRecord("Setting"_h) : nullptr;
    const char* type = setting != nullptr ? setting->params[0].GetText() : nullptr;
    // The first parameter of the "Setting" record names the script type. A map without one has
    // nothing to wait for, but its init phase still counts as begun.
    if (type == nullptr) {
        manager.initStarted = 1;
        return true;
    }
    if (manager.initStarted == 0) {
        FreeGimmickName(manager.mapInitName);
        manager.mapInitName = CopyGimmickName(type);
        // Without a copy of the name no script can start, so true is returned and the map does not
        // wait.
        if (manager.mapInitName == nullptr) return true;
        manager.mapInitSlot = StartGimmickScript(manager.scripts, kMapInitOwner, manager.mapInitName, "Init", 0, 0);
        // Freed as soon as "Init" returns.
        RequestGimmickScriptRelease(manager.scripts, manager.mapInitSlot);
    }
    // From now on AddMapGimmick runs Init at once for gimmicks that are added.
    manager.initStarted = 1;
    if (IsGimmickScriptBusy(manager.scripts, manager.mapInitSlot, kMapInitOwner, 0, false)) return false;
    manager.mapInitSlot = 0;
    return true;
}

void RunMapLeaveScript() {
    MapGimmickManager& manager = GetMapGimmickManager();
    manager.initStarted = 0;
    // The name is kept from RunMapInitScript, so without it no init script was set up and there is
    // nothing to finalise.
    if (manager.mapInitName == nullptr) return;
    const uint32_t slot = StartGimmickScript(manager.scripts, kMapLeaveOwner, manager.mapInitName, "Finalize", 0, 0);
    RequestGimmickScriptRelease(manager.scripts, slot);
    FreeGimmickName(manager.mapInitName);
}

void ResetMapGimmicks() {
    MapGimmickManager& manager = GetMapGimmickManager();
    ReleaseAllGimmickScripts(manager.scripts);
    // The gimmicks stay listed with their names; only their states go back to idle, so they can be
    // used again on the same map.
    for (MAP_GIMMICK_INFO& gimmick : manager.gimmicks) gimmick.activation = kGimmickIdle;
    FinalizeAllGimmickRefs();
    if (const IGimmickCameraLink* camera = Seam<IGimmickCameraLink>::Get()) {
        camera->StopMainCameraShake();
        camera->EndGimmickCamera();
    }
    // Removes the acts together with their map objects and effects, so the positions that scripts
    // hold for them are no longer valid.
    manager.funya.ResetFunyaActions();
    manager.gimmickCameraOn = 0;
}

void LeaveMapGimmicks() {
    // The reset ends all running scripts first, so Finalize starts with nothing else at work. The
    // gimmicks are cleared after it, which leaves them listed while it starts.
    ResetMapGimmicks();
    GetMapGimmickManager().freeMovement = 0;
    RunMapLeaveScript();
    ClearMapGimmicks();
}

void ClearMapGimmicks() {
    MapGimmickManager& manager = GetMapGimmickManager();
    // Since all scripts are released together here, the loop just clears each slot number instead
    // of giving the slots back one by one.
    ReleaseAllGimmickScripts(manager.scripts);
    for (MAP_GIMMICK_INFO& gimmick : manager.gimmicks) {
        gimmick.scriptSlot = 0;
        FreeGimmickName(gimmick.name);
    }
    // Comes after the loop because the names can be reached only through the listed records.
    manager.gimmicks.Clear();
    if (manager.icons.IsCreated()) manager.icons.Clear();
    manager.mapInitSlot = 0;
    for (CMapGimmickEffectProperty* held = CMapGimmickEffectProperty::GetHead(); held != nullptr;
         held = held->GetNextNode()) {
        held->ReleaseHeldEffect(true);
    }
    ForgetInfoTimer(manager);
    // ForgetInfoTimer does not free this text, so it is released here to the text area it was
    // copied from.
    FreeGimmickName(manager.infoText, kGimmickTextArea);
    // A gimmick that switched the field's targets off gives them back with its map.
    if (CScnGameWorld* world = GetScnGameWorld()) world->SetTargetHold(CScnGameWorld::kTargetHoldGimmick, false);
}

}  // namespace vesk
