// The general commands of the game's mode, saving, the title, screen fades, the step time and its
// scale, triggers, gimmick messages, layout positions of the game data, and the scripts' own named
// values (the one global property list, oldest value dropped when it is full) and the named
// properties of objects and parameter sets. A command whose owner (field, save state, fade slots)
// is missing answers false.
#include <cstring>

#include "engine/app/time_scale_fade.h"
#include "engine/foundation/hash.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/object/type_desc.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/runtime/frame_clock.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/command/property_access.h"
#include "game/command/sequence/seq_command_services.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/object/property_values.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_data_container.h"
#include "game/save/game_save_control.h"
#include "game/save/phase_status.h"
#include "game/save/play_data.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"

namespace vesk::cmd_general {

using varo::operator""_h;

namespace {

bool AnySaveSlotActive(const GameSaveControl& control) {
    return control.slots[0].requestId != 0 || control.slots[1].requestId != 0;
}

float ScriptStepTime() {
    return varo::GetFrameTime() * varo::GetGlobalTimeScale();
}

}  // namespace

bool CMND_IS_BATTLE_MODE(varo::LuaCommandContext* context, uint32_t) {
    const GameDataTableSet* data = GetGameDataContainer();
    return context->PushBool(data != nullptr && data->phaseStatus.m_battleWord != 0);
}

bool CMND_GET_GAME_DIFFICULTY(varo::LuaCommandContext* context, uint32_t) {
    const CGDDPlayData* play = GetPlayData();
    return context->PushInt(play != nullptr ? play->m_Permanent.m_GameDifficulty : 0);
}

// Every additional content package is part of the game, so each content id is enabled.
bool CMND_IS_DLC_ID_ENABLE(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(true);
}

bool CMND_SYSTEM_IS_RUNNING_GAMEDATA_BACKUP(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(AnySaveSlotActive(GetGameSaveControl()));
}

bool CMND_SYSTEM_IS_LOAD_PLAYDATA(varo::LuaCommandContext* context, uint32_t) {
    const GameSaveControl& control = GetGameSaveControl();
    bool loading = false;
    for (const SaveRequestSlot& slot : control.slots) {
        if (slot.requestId != 0 && slot.state == kSaveUseGameLoad) loading = true;
    }
    return context->PushBool(loading);
}

// An automatic save into the automatic slot, unless a save or load is running.
bool CMND_SYSTEM_AUTO_SAVE(varo::LuaCommandContext* context, uint32_t) {
    GameSaveControl& control = GetGameSaveControl();
    if (AnySaveSlotActive(control)) return context->PushBool(false);
    return context->PushBool(SaveGame(control, -1, 0, true, nullptr));
}

// Whether the save state holds a continue snapshot of the play data.
bool CMND_SYSTEM_IS_CONTINUE_SAVE(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(GetGameSaveControl().snapshotValid != 0);
}

// Mode 0 takes the continue snapshot now; mode 1 leaves it to the next map entry's set-up.
bool CMND_SYSTEM_CONTINUE_SAVE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const int32_t mode = context->GetInt(0);
    if (mode == 0) {
        SnapshotPlayData(GetGameSaveControl(), 0);
    } else if (mode == 1) {
        CScnGameWorld* world = GetScnGameWorld();
        if (world == nullptr) return false;
        world->GetSceneState().continueSnapshotMark = 1;
    }
    return true;
}

// The next map entry's set-up saves automatically.
bool CMND_SYSTEM_AUTO_SAVE_RESERVE(varo::LuaCommandContext*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    world->GetSceneState().autosaveMark = 1;
    return true;
}

bool CMND_SYSTEM_DATA_SAVE(varo::LuaCommandContext*, uint32_t) {
    SaveSystemData(GetGameSaveControl());
    return true;
}

bool CMND_SYSTEM_BACK_TITLE(varo::LuaCommandContext*, uint32_t) {
    if (GetSeqSceneServices().returnToTitle != nullptr) GetSeqSceneServices().returnToTitle();
    return true;
}

// Posts the achievement unlocks the values reach; the script always receives false.
bool CMND_CHECK_TROPHY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint8_t kind = static_cast<uint8_t>(context->GetInt(0));
    const uint32_t first = argumentCount >= 2 ? static_cast<uint32_t>(context->GetInt(1)) : 0;
    const uint32_t second = argumentCount >= 3 ? static_cast<uint32_t>(context->GetInt(2)) : 0;
    const bool exact = argumentCount >= 4 && context->GetBool(3);
    CheckTrophyConditions(kind, false, first, second, exact);
    return false;
}

// The slot is held black at its present alpha, then fades to the given alpha over the time.
bool CMND_BRIGHT_FADE_BLACK(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::FADE_SLOT_SET* set = varo::GetFadeSlotSet();
    if (set == nullptr) return false;
    const float alpha = context->GetFloat(0);
    const float time = context->GetFloat(1);
    const uint32_t slot = argumentCount >= 3 ? static_cast<uint32_t>(context->GetInt(2)) : 0;
    if (slot >= varo::kFadeSlotCount) return false;
    const float now[4] = {0.0f, 0.0f, 0.0f, varo::GetFadeAlpha(set, slot)};
    const float target[4] = {0.0f, 0.0f, 0.0f, alpha};
    return varo::StartFade(set, slot, now, target, time, true);
}

bool CMND_SET_STEP_TIME_SCALE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const float delay = argumentCount >= 3 ? context->GetFloat(2) : 0.0f;
    varo::SetTimeScaleFade(context->GetFloat(0), context->GetFloat(1), delay);
    return true;
}

bool CMND_GET_STEPTIME(varo::LuaCommandContext* context, uint32_t) {
    return context->PushFloat(ScriptStepTime());
}

bool CMND_LOOP_GET_SKIP(varo::LuaCommandContext* context, uint32_t) {
    return context->PushFloat(ScriptStepTime());
}

bool CMND_RUN_TRIGGER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    const uint8_t kind = static_cast<uint8_t>(context->GetInt(0));
    const uint32_t id = argumentCount >= 2 ? context->GetNumber(1) : 0;
    const uint32_t argument = argumentCount >= 3 ? context->GetNumber(2) : 0;
    return context->PushBool(QueueTriggerCommand(*world, kind, id, argument));
}

// Asks the gimmick for its action and hands it up to four message values through its object's
// "MessageArgs" parameter (four unsigned ints in the parameter's own storage). A missing gimmick,
// object or parameter ends the command quietly.
bool CMND_EXECUTE_MAP_GIMMICK(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    constexpr uint32_t kMessageCount = 4;
    uint32_t values[kMessageCount] = {};
    for (uint32_t i = 0; i < kMessageCount && i + 1 < argumentCount; ++i) {
        values[i] = static_cast<uint32_t>(context->GetInt(static_cast<int32_t>(i + 1)));
    }
    MAP_GIMMICK_INFO* gimmick = FindMapGimmick(context->GetNumber(0));
    if (gimmick == nullptr) return true;
    SetMapGimmickState(gimmick->id, kGimmickActionRequested);
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const varo::CObject* object = search != nullptr ? search->Get(gimmick->objectHandle) : nullptr;
    varo::ICustomParamCtrl* params = varo::GetCustomParamCtrl();
    if (object == nullptr || params == nullptr) return true;
    const uint32_t set = params->FindSet(object->GetNameCrc());
    varo::ICustomParamCtrl::ParamData* param =
        set != 0 ? params->GetParam(params->FindParam("MessageArgs"_h, set)) : nullptr;
    if (param == nullptr) return true;
    // Already unsigned ints: the values go into its own storage, its count and pointer stay.
    // Otherwise it becomes four unsigned ints (type code 1, four bytes each) held there.
    static_assert(sizeof(param->m_value) == sizeof values);
    std::memcpy(&param->m_value, values, sizeof values);
    if ((param->m_desc >> 24) != 1) {
        param->m_pValue = &param->m_value;
        param->m_desc = 0x01000410u | (kMessageCount << 16);
    }
    return true;
}

// ---- layout positions of the game data ----

namespace {

const GDSLayoutConfig* GetLayoutTable() {
    return LoadedGameTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
}

const LayoutGroupInfo* FindLayout(uint32_t id) {
    const GDSLayoutConfig* table = GetLayoutTable();
    return table != nullptr ? table->FindLayoutDataRecord(id) : nullptr;
}

// The position the layout's position-id list names at `index`: from the point list, or with
// `alternative` from the shape list. False and four zeros for an index outside the list, a
// position id of 0 or an id the list lacks.
bool PushLayoutPosition(varo::LuaCommandContext* context, int64_t index, bool alternative) {
    const GDSLayoutConfig* table = GetLayoutTable();
    const LayoutPoint* point = nullptr;
    if (table != nullptr && index >= 0 && index < int64_t{table->m_groupPoints.GetCount()}) {
        const uint32_t id = table->m_groupPoints.At(static_cast<int32_t>(index))->id;
        point = alternative ? table->FindLayoutPosRecord(id) : table->FindLayoutRecord(id);
    }
    if (point == nullptr) {
        context->PushBool(false);
        for (int i = 0; i < 4; ++i) context->PushFloat(0.0f);
        return true;
    }
    context->PushBool(true);
    context->PushFloat(point->x);
    context->PushFloat(point->y);
    context->PushFloat(point->z);
    return context->PushFloat(point->yaw);
}

}  // namespace

bool CMND_GET_LAYOUT_START_IDX(varo::LuaCommandContext* context, uint32_t) {
    const LayoutGroupInfo* layout = FindLayout(context->GetNumber(0));
    context->PushBool(layout != nullptr);
    return context->PushUnsigned(layout != nullptr ? layout->first : 0);
}

bool CMND_GET_LAYOUT_POS_NUM(varo::LuaCommandContext* context, uint32_t) {
    const LayoutGroupInfo* layout = FindLayout(context->GetNumber(0));
    return context->PushUnsigned(layout != nullptr ? layout->count : 0);
}

bool CMND_GET_LAYOUT_POSR(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const LayoutGroupInfo* layout = argumentCount >= 2 ? FindLayout(context->GetNumber(0)) : nullptr;
    const bool alternative = argumentCount >= 3 && context->GetBool(2);
    const int64_t index = layout != nullptr ? int64_t{layout->first} + context->GetInt(1) : -1;
    return PushLayoutPosition(context, index, alternative);
}

bool CMND_GET_LAYOUT_POSR_USE_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const bool alternative = argumentCount >= 3 && context->GetBool(2);
    const int64_t index = argumentCount >= 2 ? int64_t{context->GetInt(0)} + context->GetInt(1) : -1;
    return PushLayoutPosition(context, index, alternative);
}

// ---- the scripts' named values ----

// A bool is stored as the int 0 or 1, a number as a float; anything else is refused.
bool CMND_PROP_VALUE_REGIST(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    varo::ParamValue value;
    if (context->IsBool(2)) {
        value = varo::ParamValue::Int(context->GetBool(2) ? 1 : 0);
    } else if (context->IsNumber(2)) {
        value = varo::ParamValue::Float(context->GetFloat(2));
    } else {
        return false;
    }
    return PropertyValues::Put(context->GetNumber(0), context->GetNumber(1), value);
}

// The stored type decides the conversion; a text, pointer or array value is not changed.
bool CMND_PROP_VALUE_SET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    PropertyValueList* list = PropertyValues::GetList();
    PROPERTY_VALUE* element = PropertyValues::Get(context->GetNumber(0));
    if (list == nullptr || element == nullptr) return false;
    varo::ParamValue value;
    switch (element->m_value.m_type) {
        case varo::kParamInt: value = varo::ParamValue::Int(context->GetInt(1)); break;
        case varo::kParamUInt: value = varo::ParamValue::UInt(context->GetNumber(1)); break;
        case varo::kParamFloat: value = varo::ParamValue::Float(context->GetFloat(1)); break;
        default: return false;
    }
    return list->SetValue(element, value);
}

// The value (the first element of several); false for a name not held or a pointer or array.
bool CMND_PROP_VALUE_GET(varo::LuaCommandContext* context, uint32_t) {
    const PROPERTY_VALUE* element = PropertyValues::Get(context->GetNumber(0));
    if (element == nullptr) return context->PushBool(false);
    const varo::ParamValue& value = element->m_value;
    switch (value.m_type) {
        case varo::kParamInt: return context->PushInt(value.GetInt(0));
        case varo::kParamUInt: return context->PushUnsigned(static_cast<uint32_t>(value.GetInt64(0)));
        case varo::kParamFloat: return context->PushFloat(value.GetFloat(0));
        case varo::kParamText: return context->PushString(value.GetText());
        default: return context->PushBool(false);
    }
}

bool CMND_PROP_VALUE_DELETE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false);
    PropertyValues::Remove(context->GetNumber(0));
    return context->PushBool(true);
}

bool CMND_PROP_VALUE_DELETE_ATTR(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    PropertyValues::RemoveGroup(context->GetNumber(0));
    return true;
}

// ---- named properties of parameter sets and objects ----

namespace {

// Pushes the property's value: a truth value (when the command takes them), the text the member
// points at, or a 4-byte float, signed or unsigned number. False, nothing pushed, for anything
// else or a read that fails.
bool PushPropertyValue(varo::LuaCommandContext* context, const varo::PropertyDesc& desc, const void* object,
                       bool allowBool) {
    if (desc.m_copyOut == nullptr) return false;
    if (desc.m_type->IsBool()) {
        uint8_t b = 0;
        return allowBool && desc.m_copyOut(&desc, object, &b, 1, 0) && context->PushBool(b != 0);
    }
    if (desc.m_type->Has(varo::kTypePointer)) {
        const char* text = nullptr;
        if (!IsTextCommandProperty(desc) || !desc.m_copyOut(&desc, object, &text, sizeof text, 0)) return false;
        return context->PushString(text != nullptr ? text : "");
    }
    uint8_t bytes[4];
    if (desc.m_size != 4 || !desc.m_copyOut(&desc, object, bytes, 4, 0)) return false;
    if (desc.m_type->Has(varo::kTypeFloat)) {
        float f;
        std::memcpy(&f, bytes, 4);
        return context->PushFloat(f);
    }
    if (desc.m_type->Has(varo::kTypeSigned)) {
        int32_t i;
        std::memcpy(&i, bytes, 4);
        return context->PushInt(i);
    }
    uint32_t u;
    std::memcpy(&u, bytes, 4);
    return context->PushUnsigned(u);
}

// Writes argument k into the property: a truth value by Lua truthiness (when the command takes
// them), a float, or any other 4-byte member as a 32-bit int. A text member only points at its
// text, and the script's string is collected under it, so texts are refused.
bool WritePropertyValue(varo::LuaCommandContext* context, const varo::PropertyDesc& desc, void* object, int32_t k,
                        bool allowBool) {
    if (desc.m_copyIn == nullptr) return false;
    if (desc.m_type->IsBool()) {
        const uint8_t b = context->GetBool(k) ? 1 : 0;
        return allowBool && desc.m_copyIn(&desc, object, &b, 1, 0);
    }
    if (desc.m_type->Has(varo::kTypePointer) || desc.m_size != 4) return false;
    if (desc.m_type->Has(varo::kTypeFloat)) {
        const float f = context->GetFloat(k);
        return desc.m_copyIn(&desc, object, &f, 4, 0);
    }
    const int32_t i = context->GetInt(k);
    return desc.m_copyIn(&desc, object, &i, 4, 0);
}

}  // namespace

bool CMND_BINDINSTANCE_PARAM_GET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    void* object = nullptr;
    const varo::PropertyDesc* desc = FindCommandParamProperty(context->GetNumber(0), context->GetNumber(1), &object);
    // A property scripts could not also write is not theirs to read.
    if (desc == nullptr || desc->m_copyIn == nullptr) return false;
    return PushPropertyValue(context, *desc, object, true);
}

bool CMND_BINDINSTANCE_PARAM_SET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    void* object = nullptr;
    const varo::PropertyDesc* desc = FindCommandParamProperty(context->GetNumber(0), context->GetNumber(1), &object);
    return desc != nullptr && WritePropertyValue(context, *desc, object, 2, true);
}

// Texts and 4-byte values only: a truth value reads as false.
bool CMND_BINDPARAM_GET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t componentHash = argumentCount >= 3 ? context->GetNumber(2) : 0;
    void* instance = nullptr;
    const varo::PropertyDesc* desc =
        FindCommandObjectProperty(context->GetNumber(0), context->GetNumber(1), componentHash, &instance);
    if (desc == nullptr || !PushPropertyValue(context, *desc, instance, false)) return context->PushBool(false);
    return true;
}

// The value is the last argument: the third, or the fourth when a component type hash comes third.
bool CMND_BINDPARAM_SET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return context->PushBool(false);
    const bool withComponent = argumentCount >= 4;
    const uint32_t componentHash = withComponent ? context->GetNumber(2) : 0;
    void* instance = nullptr;
    const varo::PropertyDesc* desc =
        FindCommandObjectProperty(context->GetNumber(0), context->GetNumber(1), componentHash, &instance);
    const bool written = desc != nullptr && WritePropertyValue(context, *desc, instance, withComponent ? 3 : 2, false);
    return context->PushBool(written);
}

}  // namespace vesk::cmd_general
