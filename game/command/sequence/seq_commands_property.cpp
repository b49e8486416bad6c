// Built sequence command handlers: object properties and global parameter sets read and written
// by name through their property descriptors, the global property values, the title return and
// the command that does nothing. A missing object, component, property, set or key gives int 0
// and changes nothing; a value of the wrong kind for its property is refused the same way.
#include <cstring>

#include "engine/foundation/seq/seq_value.h"
#include "engine/object/property/global_param.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"
#include "engine/object/search_list.h"
#include "engine/object/type_desc.h"
#include "game/command/property_access.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_services.h"
#include "game/object/property_values.h"

namespace vesk {

namespace seq_command_services_detail {
SeqSceneServices g_services;
}  // namespace seq_command_services_detail

SeqSceneServices SetSeqSceneServices(const SeqSceneServices& services) {
    const SeqSceneServices previous = seq_command_services_detail::g_services;
    seq_command_services_detail::g_services = services;
    return previous;
}
const SeqSceneServices& GetSeqSceneServices() {
    return seq_command_services_detail::g_services;
}

namespace seq_cmd {

namespace seq_property_detail {

// A value buffer large enough for every member these commands accept (4 bytes or a pointer).
union ValueBuffer {
    uint8_t bytes[8];
    int32_t i;
    uint32_t u;
    float f;
    const char* text;
};

bool Refused(const varo::PropertyDesc& desc) {
    return IsRefusedCommandProperty(desc);
}
bool IsText(const varo::PropertyDesc& desc) {
    return IsTextCommandProperty(desc);
}

// Fills the buffer from the value for a member of 4 bytes or a text member; false when the value
// does not suit it (a text member needs text, a float member a float).
bool BuildValue(const varo::PropertyDesc& desc, const varo::ExprValue& value, const varo::ExprContext& frame,
                ValueBuffer& out) {
    out = ValueBuffer{};
    if (desc.m_type->Has(varo::kTypePointer)) {
        if (!IsText(desc)) return false;
        out.text = value.GetString(frame.GetDataArea());
        return out.text != nullptr;
    }
    if (desc.m_size != 4) return false;
    if (desc.m_type->Has(varo::kTypeFloat)) {
        if (value.Kind() != varo::kExprFloat) return false;
        out.f = value.m_data.f;
    } else if (desc.m_type->Has(varo::kTypeSigned)) {
        out.i = value.ToInt();
    } else {
        out.u = value.ToUnsigned();
    }
    return true;
}

// The member read out as the command's result: its text (an owned copy), a float, a signed or
// an unsigned 32-bit number; int 0 for any other size.
int32_t ReadValue(varo::ExprValue* result, varo::ExprContext& frame, const varo::PropertyDesc& desc,
                  const void* target, bool truthByte) {
    if (desc.m_copyOut == nullptr) return ResultInt(result, 0);
    if (truthByte) {
        uint8_t byte = 0;
        if (!desc.m_copyOut(&desc, target, &byte, 1, 0)) return ResultInt(result, 0);
        return ResultInt(result, byte);
    }
    ValueBuffer buffer{};
    if (desc.m_type->Has(varo::kTypePointer)) {
        if (!IsText(desc) || !desc.m_copyOut(&desc, target, buffer.bytes, desc.m_size, 0)) return ResultInt(result, 0);
        return ResultText(result, frame, buffer.text != nullptr ? buffer.text : "");
    }
    if (desc.m_size != 4 || !desc.m_copyOut(&desc, target, buffer.bytes, 4, 0)) return ResultInt(result, 0);
    if (desc.m_type->Has(varo::kTypeFloat)) return ResultFloat(result, buffer.f);
    if (desc.m_type->Has(varo::kTypeSigned)) return ResultInt(result, buffer.i);
    return ResultUInt(result, buffer.u);
}

const varo::PropertyDesc* FindObjectProperty(uint32_t objectHash, uint32_t propertyHash, uint32_t componentHash,
                                             void** outTarget) {
    return FindCommandObjectProperty(objectHash, propertyHash, componentHash, outTarget);
}
const varo::PropertyDesc* FindParamProperty(uint32_t setHash, uint32_t propertyHash, void** outSet) {
    return FindCommandParamProperty(setHash, propertyHash, outSet);
}

// The stored type and value of a number by its kind: int, unsigned or float; false for another.
bool NumberValue(const varo::ExprValue& number, varo::ParamValue* out) {
    switch (number.Kind()) {
        case varo::kExprInt: *out = varo::ParamValue::Int(number.ToInt()); return true;
        case varo::kExprUnsigned: *out = varo::ParamValue::UInt(number.ToUnsigned()); return true;
        case varo::kExprFloat: *out = varo::ParamValue::Float(number.ToFloat()); return true;
        default: return false;
    }
}

}  // namespace seq_property_detail

using namespace seq_property_detail;

// 2000 (object, property, component type or 0, value) -> int 1 written, 0 not. A truth value
// (one byte) is refused: only members of 4 bytes and texts are written.
int32_t SetObjectPropertyCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t argc) {
    void* target = nullptr;
    const varo::PropertyDesc* desc = FindObjectProperty(ArgHash(args, argc, 0, frame), ArgHash(args, argc, 1, frame),
                                                        ArgHash(args, argc, 2, frame), &target);
    if (desc == nullptr || desc->m_copyIn == nullptr) return ResultInt(result, 0);
    ValueBuffer buffer;
    if (!BuildValue(*desc, SeqArg(args, argc, 3, frame), frame, buffer)) return ResultInt(result, 0);
    return ResultInt(result, desc->m_copyIn(desc, target, buffer.bytes, desc->m_size, 0) ? 1 : 0);
}

// 2001 (object, property, [component type = 0]) -> the value, or int 0.
int32_t GetObjectPropertyCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t argc) {
    void* target = nullptr;
    const varo::PropertyDesc* desc = FindObjectProperty(ArgHash(args, argc, 0, frame), ArgHash(args, argc, 1, frame),
                                                        ArgHash(args, argc, 2, frame), &target);
    if (desc == nullptr) return ResultInt(result, 0);
    return ReadValue(result, frame, *desc, target, false);
}

// 2010 (set class name, property, value) -> int 1 written, 0 not; a one-byte truth value takes
// the value's truth.
int32_t SetGlobalParamCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t argc) {
    void* set = nullptr;
    const varo::PropertyDesc* desc = FindParamProperty(ArgHash(args, argc, 0, frame), ArgHash(args, argc, 1, frame), &set);
    if (desc == nullptr || desc->m_copyIn == nullptr) return ResultInt(result, 0);
    const varo::ExprValue& value = SeqArg(args, argc, 2, frame);
    if (desc->m_type->IsBool()) {
        const uint8_t byte = value.IsTrue() ? 1 : 0;
        return ResultInt(result, desc->m_copyIn(desc, set, &byte, 1, 0) ? 1 : 0);
    }
    ValueBuffer buffer;
    if (!BuildValue(*desc, value, frame, buffer)) return ResultInt(result, 0);
    return ResultInt(result, desc->m_copyIn(desc, set, buffer.bytes, desc->m_size, 0) ? 1 : 0);
}

// 2011 (set class name, property) -> the value (a truth value as int 0 or 1), or int 0.
int32_t GetGlobalParamCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t argc) {
    void* set = nullptr;
    const varo::PropertyDesc* desc = FindParamProperty(ArgHash(args, argc, 0, frame), ArgHash(args, argc, 1, frame), &set);
    if (desc == nullptr) return ResultInt(result, 0);
    return ReadValue(result, frame, *desc, set, desc->m_type->IsBool());
}

// 2100 (key, group, number) -> int 1 stored, 0 not. The number keeps its own type; another kind
// of value stores nothing and leaves the key's value as it was.
int32_t PutPropertyValueCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                            uint32_t argc) {
    if (argc < 3) return kSeqCommandNotHandled;
    PROPERTY_VALUE element;
    if (!NumberValue(SeqArg(args, argc, 2, frame), &element.m_value)) return ResultInt(result, 0);
    element.m_nameHash = ArgHash(args, argc, 0, frame);
    element.m_group = ArgHash(args, argc, 1, frame);
    return ResultInt(result, SetGlobalPropertyValue(element) ? 1 : 0);
}

// 2101 (key) -> int 1, whether or not the key had a value.
int32_t RemovePropertyValueCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                               uint32_t argc) {
    if (argc == 0) return kSeqCommandNotHandled;
    PropertyValues::Remove(ArgHash(args, argc, 0, frame));
    return ResultInt(result, 1);
}

// 2102 (group) -> int 1: every value of the group, whoever stored it.
int32_t RemovePropertyValueGroupCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                    uint32_t argc) {
    if (argc == 0) return kSeqCommandNotHandled;
    PropertyValues::RemoveGroup(ArgHash(args, argc, 0, frame));
    return ResultInt(result, 1);
}

// 2103 (key, number) -> int 1 changed, 0 not: the number and its type; key and group stay.
int32_t ChangePropertyValueCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                               uint32_t argc) {
    if (argc < 2) return kSeqCommandNotHandled;
    PropertyValueList* list = PropertyValues::GetList();
    PROPERTY_VALUE* element = list != nullptr ? list->Get(ArgHash(args, argc, 0, frame)) : nullptr;
    varo::ParamValue value;
    if (element == nullptr || !NumberValue(SeqArg(args, argc, 1, frame), &value)) return ResultInt(result, 0);
    return ResultInt(result, list->SetValue(element, value) ? 1 : 0);
}

// 2104 (key, reference) -> int 1 once a store was tried: the first number by the value's own
// type (a float stays a float), into the slot the reference names.
int32_t GetPropertyValueCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                            uint32_t argc) {
    if (argc < 2) return kSeqCommandNotHandled;
    const PROPERTY_VALUE* element = PropertyValues::Get(ArgHash(args, argc, 0, frame));
    if (element == nullptr) return ResultInt(result, 0);
    const varo::ParamValue& value = element->m_value;
    switch (value.m_type) {
        case varo::kParamInt: StoreInt(args, argc, 1, frame, value.GetInt(0)); break;
        case varo::kParamUInt: StoreUInt(args, argc, 1, frame, static_cast<uint32_t>(value.GetInt64(0))); break;
        case varo::kParamFloat: StoreFloat(args, argc, 1, frame, value.GetFloat(0)); break;
        default: return ResultInt(result, 0);
    }
    return ResultInt(result, 1);
}

// 2500: the field ends and the title starts over the main scene.
int32_t ReturnToTitleCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    if (GetSeqSceneServices().returnToTitle != nullptr) GetSeqSceneServices().returnToTitle();
    return ResultInt(result, 1);
}

int32_t NoOperationCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return ResultInt(result, 1);
}

}  // namespace seq_cmd
}  // namespace vesk
