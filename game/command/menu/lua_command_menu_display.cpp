// How a layer of the calling screen is shown, from its scripts ("funcLuaMenuCommand"): its hide
// reasons, the transform of its model object, its focus positions, its copies, its part in the
// global step scale and the tracing of the objects attached to its locators. Setters compare
// before they write, so a value already stored leaves the transform unmarked.
#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"

namespace vesk::cmd_menu {
namespace display_cmd_detail {

// Scripts hide and show a layer through this reason unless they name another.
constexpr uint32_t kScriptHideBit = varo::CMenuLayerObject::kBitListHidden;

// A short call: the script receives false.
bool RefuseShort(varo::LuaCommandContext* context) {
    // The answer is pushed before the handler itself returns false. The handlers below that use a
    // plain `return false` for a short call push nothing.
    context->PushBool(false);
    return false;
}

// Takes null, so the result of a layer lookup can be passed straight in; callers then test one
// pointer for both a missing layer and a missing model.
varo::CObject* LayerModel(varo::CMenuLayerObject* layer) {
    return layer != nullptr ? layer->GetModelObject() : nullptr;
}

// The flag holds on the object and on every ancestor up to a root, none of them being removed.
bool FlagHoldsInHierarchy(const varo::CObject* object, uint16_t flag) {
    // Climbs from the object through its parents, and the first level that fails decides. With the
    // flag set on a model but not on its parent, the second step returns false, whatever the
    // levels above hold.
    for (const varo::CObject* at = object; at != nullptr; at = at->GetParent()) {
        if (!at->HasFlag(flag) || at->HasFlag(varo::kObjectPendingDelete)) return false;
        // Tested after the flag check, so the root itself must also hold the flag and not be
        // pending deletion. Levels above a root are not looked at.
        if (at->HasFlag(varo::kObjectRoot)) return true;
    }
    // Reached when the parent chain ends without a root: each level passed, so the answer is true.
    // A null object skips the loop and gives false here.
    return object != nullptr;
}

// Reads the layer and offset from arguments 0 and 1 itself. The callers have already found that
// layer, so null here tells them the locator component is absent, not the layer.
varo::CMenuAttachLocator* LayerLocator(varo::LuaCommandContext* context) {
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1));
    return varo::FindComponent<varo::CMenuAttachLocator>(LayerModel(layer));
}

// The screen of the menu id argument `k` when given and registered, else the calling screen.
varo::CMenuObject* ChosenScreen(varo::LuaCommandContext* context, uint32_t argumentCount, int32_t k) {
    // `k` counts from zero, so the argument is present when the count exceeds it: k = 3 needs at
    // least four arguments. An id that finds no screen falls back just like an omitted one.
    varo::CMenuObject* screen =
        argumentCount > static_cast<uint32_t>(k) ? varo::GetMenuObject(context->GetNumber(k)) : nullptr;
    return screen != nullptr ? screen : GetCallingMenu(context);
}

}  // namespace display_cmd_detail

// (on, layer, offset = 0, reason bit = the script's own). The switch comes before the layer here,
// unlike CMND_SET_LAYER_VISIBLE. Without a screen, its loaded menu data or the layer, nothing
// changes and the handler still returns true.
bool CMND_SET_LAYER_DRAW_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CMenuObject* screen = GetCallingMenu(context);
    if (screen == nullptr || !screen->IsMenuDataLoaded()) return true;
    const bool enable = context->GetBool(0);
    const uint32_t layerHash = context->GetNumber(1);
    const uint32_t offset = argumentCount >= 3 ? context->GetNumber(2) : 0;
    varo::CMenuLayerObject* layer = screen->FindLayerObject(layerHash, offset);
    if (layer == nullptr) return true;
    // The mask keeps the shift within 0 to 31, where it is defined for a 32-bit value: argument 3
    // gives 8, and 35 wraps to the same bit. Without the fourth argument the command works on the
    // same reason as CMND_SET_LAYER_VISIBLE.
    const uint32_t bit =
        argumentCount >= 4 ? 1u << (static_cast<uint32_t>(context->GetInt(3)) & 31u) : display_cmd_detail::kScriptHideBit;
    layer->SetHidden(enable, bit);
    return true;
}

// (layer, x, y, z, offset = 0). The offset comes last, so a four-argument call addresses instance
// 0. The pushed true means the call was long enough; it is also pushed when no layer or model was
// found.
bool CMND_SET_LAYER_LOCAL_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return display_cmd_detail::RefuseShort(context);
    const uint32_t offset = argumentCount >= 5 ? context->GetNumber(4) : 0;
    varo::CObject* model = display_cmd_detail::LayerModel(FindCallingLayer(context, context->GetNumber(0), offset));
    if (model != nullptr) model->SetLocalPos({context->GetFloat(1), context->GetFloat(2), context->GetFloat(3)});
    return context->PushBool(true);
}

// (layer, x, y, z): works on instance 0 and ignores further arguments.
bool CMND_SET_LAYER_LOCAL_POS_OFFSET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return display_cmd_detail::RefuseShort(context);
    varo::CObject* model = display_cmd_detail::LayerModel(FindCallingLayer(context, context->GetNumber(0), 0));
    if (model != nullptr) model->SetLocalPosOffset({context->GetFloat(1), context->GetFloat(2), context->GetFloat(3)});
    return context->PushBool(true);
}

// (layer, x, y, z, offset = 0). The angles are passed on without conversion, so a quarter turn has
// to arrive as about 1.5708.
bool CMND_SET_LAYER_LOCAL_ROT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return display_cmd_detail::RefuseShort(context);
    const uint32_t offset = argumentCount >= 5 ? context->GetNumber(4) : 0;
    varo::CObject* model = display_cmd_detail::LayerModel(FindCallingLayer(context, context->GetNumber(0), offset));
    // Euler angles in radians, marked by 10.0 in the fourth component.
    if (model != nullptr) model->SetLocalRot({context->GetFloat(1), context->GetFloat(2), context->GetFloat(3), 10.0f});
    return context->PushBool(true);
}

bool CMND_SET_LAYER_LOCAL_SCALE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    // Exactly two or four arguments: one factor for all axes, or one per axis. Three are refused,
    // since they fit neither form.
    if (argumentCount != 2 && argumentCount != 4) return display_cmd_detail::RefuseShort(context);
    varo::CObject* model = display_cmd_detail::LayerModel(FindCallingLayer(context, context->GetNumber(0), 0));
    if (model != nullptr) {
        // A call with (layer, 2.0) scales the model by {2, 2, 2}.
        if (argumentCount == 2) {
            const float scale = context->GetFloat(1);
            model->SetLocalScale({scale, scale, scale});
        } else {
            model->SetLocalScale({context->GetFloat(1), context->GetFloat(2), context->GetFloat(3)});
        }
    }
    return context->PushBool(true);
}

// (layer, offset, x, y): the form for a chosen instance. The depth scale is always written as 1.0,
// replacing one set through CMND_SET_LAYER_LOCAL_SCALE.
bool CMND_SET_LAYER_INDEX_LOCAL_SCALE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    varo::CObject* model =
        display_cmd_detail::LayerModel(FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1)));
    if (model != nullptr) model->SetLocalScale({context->GetFloat(2), context->GetFloat(3), 1.0f});
    return context->PushBool(true);
}

bool CMND_SET_LAYER_VISIBLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1));
    // A layer that cannot animate is left as it is, and the script still gets true from the
    // handler, so the return does not show whether the change took place.
    if (layer != nullptr && layer->CanAnimate()) layer->SetHidden(context->GetBool(2), display_cmd_detail::kScriptHideBit);
    return true;
}

// (layer, on): applies the switch to the instances of one layer. Unlike CMND_SET_LAYER_VISIBLE, it
// does not ask whether an instance can animate.
bool CMND_SET_LAYER_VISIBLE_ARRAY(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t layerHash = context->GetNumber(0);
    const bool visible = context->GetBool(1);
    varo::CMenuObject* screen = GetCallingMenu(context);
    // The loaded check has to come before GetMenuData is used on the next line.
    if (screen == nullptr || layerHash == 0 || !screen->IsMenuDataLoaded()) return true;
    const varo::MENU_LAYER_INFO* info = screen->GetMenuData()->FindLayerInfo(layerHash);
    if (info == nullptr) return true;
    // The count comes from the menu data, while the objects are looked up one by one: a count of 3
    // tries offsets 0, 1 and 2, and an offset without an object is skipped.
    for (uint32_t i = 0; i < info->instanceCount; ++i) {
        if (varo::CMenuLayerObject* layer = screen->FindLayerObject(layerHash, i)) {
            layer->SetHidden(visible, display_cmd_detail::kScriptHideBit);
        }
    }
    return true;
}

bool CMND_IS_LAYER_VISIBLE(varo::LuaCommandContext* context, uint32_t) {
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1));
    // The display flag must hold up the whole parent chain, so a layer under a hidden parent
    // reports false even when its own flag is set. A missing layer also reports false.
    const bool visible = layer != nullptr && layer->CanAnimate() &&
                         display_cmd_detail::FlagHoldsInHierarchy(layer->GetModelObject(), varo::kObjectDisplay);
    return context->PushBool(visible);
}

bool CMND_LAYER_SET_NUM_FOCUS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    // The focus group is passed back unchanged, so only the count differs. It is narrowed to 16
    // bits: 70000 would arrive as 4464.
    if (layer != nullptr) layer->SetFocusRange(layer->m_focusGroup, static_cast<int16_t>(context->GetInt(1)));
    return true;
}

bool CMND_LAYER_GET_NUM_FOCUS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    // Without the layer no number is pushed, although the handler returns true;
    // CMND_LAYER_GET_IDX_NUM pushes 0 in its own missing case.
    if (layer == nullptr) return true;
    return context->PushInt(layer->m_focusCount);
}

// (layer, priority, offset = 0, menu id = the calling screen).
bool CMND_LAYER_CHANGE_DRAW_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return display_cmd_detail::RefuseShort(context);
    varo::CMenuObject* screen = display_cmd_detail::ChosenScreen(context, argumentCount, 3);
    const uint32_t offset = argumentCount >= 3 ? context->GetNumber(2) : 0;
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject(context->GetNumber(0), offset) : nullptr;
    if (layer == nullptr) return false;
    // Keeps the low eight bits, so 256 stores 0, the value CMND_LAYER_RESTORE_DRAW_TYPE writes to
    // give the layer its own priority back.
    layer->m_drawPriority = static_cast<uint8_t>(context->GetInt(1));
    return true;
}

// (layer, offset = 0, menu id = the calling screen). With no priority to pass, the optional
// arguments sit one place earlier than in CMND_LAYER_CHANGE_DRAW_TYPE.
bool CMND_LAYER_RESTORE_DRAW_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return display_cmd_detail::RefuseShort(context);
    varo::CMenuObject* screen = display_cmd_detail::ChosenScreen(context, argumentCount, 2);
    const uint32_t offset = argumentCount >= 2 ? context->GetNumber(1) : 0;
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject(context->GetNumber(0), offset) : nullptr;
    if (layer == nullptr) return false;
    layer->m_drawPriority = 0;  // the layer's own priority again
    return true;
}

// (priority, menu id = the calling screen): goes through the screen instead of a single layer,
// with the same narrowing to eight bits.
bool CMND_LAYER_CHANGE_DRAW_TYPE_ALL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return display_cmd_detail::RefuseShort(context);
    varo::CMenuObject* screen = display_cmd_detail::ChosenScreen(context, argumentCount, 1);
    if (screen == nullptr) return false;
    screen->SetDrawPriority(static_cast<uint8_t>(context->GetInt(0)));
    return true;
}

// The menu id is the sole argument and optional, so there is no short call to refuse.
bool CMND_LAYER_RESTORE_DRAW_TYPE_ALL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CMenuObject* screen = display_cmd_detail::ChosenScreen(context, argumentCount, 0);
    if (screen == nullptr) return false;
    screen->ResetDrawPriority();
    return true;
}

bool CMND_LAYER_GET_IDX_NUM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return display_cmd_detail::RefuseShort(context);
    const uint32_t layerHash = context->GetNumber(0);
    const varo::CMenuObject* screen = GetCallingMenu(context);
    // The tests run left to right, so the menu data is touched only once the screen exists, the
    // hash is not zero and the data is loaded.
    const varo::MENU_LAYER_INFO* info = screen != nullptr && layerHash != 0 && screen->IsMenuDataLoaded()
                                            ? screen->GetMenuData()->FindLayerInfo(layerHash)
                                            : nullptr;
    // A result of n means offsets 0 to n - 1, the range CMND_SET_LAYER_VISIBLE_ARRAY walks. An
    // unknown layer gives 0.
    return context->PushInt(info != nullptr ? info->instanceCount : 0);
}

bool CMND_SET_LAYER_ENABLE_GLOBAL_STEP_SCALE(varo::LuaCommandContext* context, uint32_t) {
    varo::CObject* model =
        display_cmd_detail::LayerModel(FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1)));
    // The flag is the opposite of the argument: true, to follow the global step scale, clears the
    // time-independent flag, and false sets it.
    if (model != nullptr) model->SetFlag(varo::kObjectTimeIndependent, !context->GetBool(2));
    return true;
}

bool CMND_IS_LAYER_STEP_ENABLE(varo::LuaCommandContext* context, uint32_t) {
    const varo::CObject* model =
        display_cmd_detail::LayerModel(FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1)));
    // Uses the same climb as CMND_IS_LAYER_VISIBLE with another flag, so a parent without it makes
    // the answer false, as does a missing model.
    return context->PushBool(display_cmd_detail::FlagHoldsInHierarchy(model, varo::kObjectEnable2));
}

bool CMND_SET_LAYER_ATTACH_LOCATOR_TRACE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    // Looked up here as well as in LayerLocator to keep two cases apart: a missing layer returns
    // false, while a layer without the locator component returns true and changes nothing.
    if (FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1)) == nullptr) return false;
    if (varo::CMenuAttachLocator* locator = display_cmd_detail::LayerLocator(context)) {
        locator->SetTrace(context->GetNumber(2), context->GetBool(3) ? 1 : 0);
    }
    return true;
}

// (layer, offset, on): no single locator is named, so the switch moves up to argument 2 and three
// arguments are enough.
bool CMND_SET_LAYER_ATTACH_LOCATOR_TRACE_ALL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    if (FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1)) == nullptr) return false;
    if (varo::CMenuAttachLocator* locator = display_cmd_detail::LayerLocator(context)) {
        locator->SetTraceAll(context->GetBool(2) ? 1 : 0);
    }
    return true;
}

bool CMND_SET_ENABLE_ATTACH_LOCATOR_PARENT_DRAW(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    if (FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1)) == nullptr) return false;
    if (varo::CMenuAttachLocator* locator = display_cmd_detail::LayerLocator(context)) {
        // Written straight to the component's field, with no call that would act on the change at
        // this point.
        locator->m_isUseParentDrawEnable = context->GetBool(2);
    }
    return true;
}

}  // namespace vesk::cmd_menu
