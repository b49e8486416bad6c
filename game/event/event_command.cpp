// The event command record's makers and the argument readers every event handler uses.
#include "game/event/event_command.h"

#include "engine/foundation/hash.h"
#include "game/data/events/event_data_config.h"

namespace vesk {

EventCommand& InitEventCommandRecord(EventCommand& record) {
    record.head.nameHash = 0;
    record.startTime = 0.0f;
    record.argumentCount = 0;
    record.reserved = 0;
    for (varo::ParamValue& argument : record.arguments) argument = varo::ParamValue{0, varo::kParamNone, 1};
    return record;
}

EventCommand EventCommand::Make(uint32_t nameHash, float time) {
    EventCommand command;
    InitEventCommandRecord(command);
    command.head.nameHash = nameHash;
    command.startTime = time;
    return command;
}

// argumentCount is also the index of the next free value: at 15 the value goes into the last place
// and the count becomes 16, and the next call is refused.
bool EventCommand::Add(const varo::ParamValue& value) {
    if (argumentCount >= kEventArgumentCapacity) return false;
    arguments[argumentCount++] = value;
    return true;
}

namespace {
// Turns the 1-based k into an array place, so k = 1 reads arguments[0]. The capacity is tested
// besides the count because a record filled by hand may claim more than sixteen arguments, and the
// read must stay inside the array.
const varo::ParamValue* Argument(const EventCommand& command, uint32_t k) {
    if (k == 0 || k > command.argumentCount || k > kEventArgumentCapacity) return nullptr;
    return &command.arguments[k - 1];
}
}  // namespace

int32_t GetEventInt(const EventCommand& command, uint32_t k) {
    const varo::ParamValue* value = Argument(command, k);
    return value != nullptr ? value->GetInt(0) : 0;
}

float GetEventFloat(const EventCommand& command, uint32_t k) {
    const varo::ParamValue* value = Argument(command, k);
    return value != nullptr ? value->GetFloat(0) : 0.0f;
}

bool GetEventBool(const EventCommand& command, uint32_t k) {
    // Goes through the int reader, so a float is truncated first: 0.5 reads as false, 1.5 as true.
    return GetEventInt(command, k) != 0;
}

const char* GetEventString(const EventCommand& command, uint32_t k) {
    const varo::ParamValue* value = Argument(command, k);
    // An array of more than one element gives null, even if it holds texts.
    return value != nullptr && value->m_count <= 1 ? value->GetText() : nullptr;
}

uint32_t GetEventNameHash(const EventCommand& command, uint32_t k) {
    const char* text = GetEventString(command, k);
    // An empty text is treated like a missing one, so handlers can test for 0 to mean no name.
    return text != nullptr && text[0] != '\0' ? varo::CalcNameHash(text) : 0;
}

EventCommand ToEventCommand(const EventCommandRecord& record) {
    EventCommand command = EventCommand::Make(static_cast<uint32_t>(record.commandId), record.time);
    // The sign is tested before the cast: a count of -1 would turn into 4294967295 and be clamped
    // to 16 instead of 0.
    const uint32_t count = record.paramCount < 0 ? 0u
                           : static_cast<uint32_t>(record.paramCount) > kEventArgumentCapacity
                               ? kEventArgumentCapacity
                               : static_cast<uint32_t>(record.paramCount);
    for (uint32_t i = 0; i < count; ++i) {
        const EventCommandParam& p = record.params[i];
        varo::ParamValue value;
        switch (p.type) {
            case EventCommandParam::kInt:
                value = varo::ParamValue::Int(p.AsInt());
                break;
            case EventCommandParam::kFloat:
                value = varo::ParamValue::Float(p.AsFloat());
                break;
            case EventCommandParam::kString:
                value = p.AsString() != nullptr ? varo::ParamValue::Text(p.AsString()) : varo::ParamValue{};
                break;
            default:
                value = varo::ParamValue{};  // none
                break;
        }
        command.arguments[i] = value;
    }
    // Unreadable parameters still count, so later ones keep their places: with an int, an unknown
    // type and a float, the float is still argument 3 and argument 2 reads as none.
    command.argumentCount = count;
    return command;
}

}  // namespace vesk
