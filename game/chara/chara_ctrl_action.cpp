// The control action's type and its command queue (see chara_ctrl_action.h).
#include "game/chara/chara_ctrl_action.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"

namespace vesk {

using varo::operator""_h;

namespace chara_ctrl_action_detail {

// Queues commands for a character in a fixed array of slots. Each post gets a free slot from
// TakeSlot, writes its kind and raw argument bytes, then raises the count. When no slot is given,
// the post answers false and leaves the queue unchanged.
void CompleteCharaCtrlActionAtStartup() {
    CompleteCharaCtrlActionClass();
}
VARO_STARTUP_RECORD(kCharaCtrlActionRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteCharaCtrlActionAtStartup, nullptr, nullptr);

// Enabled and not on its way out, with the second enable bit, here and up to a root object.
bool IsCtrlOwnerLive(const varo::CObject* owner) {
    if (owner == nullptr || !owner->IsActiveInHierarchy()) return false;
    // The walk starts at the owner and ends at the first root object, whose ancestors are not
    // asked. A chain that runs out without a root also counts as live.
    for (const varo::CObject* o = owner; o != nullptr; o = o->GetParent()) {
        if (!o->HasFlag(varo::kObjectEnable2)) return false;
        if (o->HasFlag(varo::kObjectRoot)) return true;
    }
    return true;
}

// Copies the value's bytes, so the target needs no alignment, and returns the position just past
// them for the next field.
template <class T>
uint8_t* PutCtrlField(uint8_t* at, const T& value) {
    std::memcpy(at, &value, sizeof value);
    return at + sizeof value;
}

}  // namespace chara_ctrl_action_detail

bool CompleteCharaCtrlActionClass() {
    return varo::CompleteAndBindClass<CCharaCtrlAction>("CCharaCtrlAction"_h);
}

varo::CComponentType* CCharaCtrlAction::StaticComponentType() {
    static varo::CComponentType s_type("CCharaCtrlAction", varo::kPhase02);
    return &s_type;
}

CCharaCtrlAction::CCharaCtrlAction() {
    ClearCommands();
}

void CCharaCtrlAction::ClearCommands() {
    m_count = 0;
    // Only the kinds are reset; old argument bytes stay until a new command overwrites them.
    for (CTRL_COMMAND_SLOT& slot : m_slots) slot.kind = 0;
}

CTRL_COMMAND_SLOT* CCharaCtrlAction::TakeSlot() {
    // The count test also keeps the index below in range.
    if (!chara_ctrl_action_detail::IsCtrlOwnerLive(GetObject()) || m_count >= kSlots) return nullptr;
    if (m_slots[m_count].kind == 0) return &m_slots[m_count];
    // Reached when the slot at the count is occupied: with count 1, slot 1 in use and slot 0 free,
    // slot 0 is taken.
    for (CTRL_COMMAND_SLOT& slot : m_slots) {
        if (slot.kind == 0) return &slot;
    }
    return nullptr;
}

bool CCharaCtrlAction::PostCommand3(const uint8_t (&argument)[8]) {
    CTRL_COMMAND_SLOT* slot = TakeSlot();
    if (slot == nullptr) return false;
    slot->kind = kCtrlCommandJump;
    std::memcpy(slot->argument, argument, sizeof argument);
    ++m_count;
    return true;
}

bool CCharaCtrlAction::PostCommand6(const CTRL_COMMAND_RECORD& record) {
    using chara_ctrl_action_detail::PutCtrlField;
    CTRL_COMMAND_SLOT* slot = TakeSlot();
    if (slot == nullptr) return false;
    slot->kind = kCtrlCommandRecord;
    // The fields are packed without gaps: words at bytes 0-19, values at 20-43 and bytes at 44-47,
    // which is 48 of the 128 available.
    uint8_t* at = slot->argument;
    for (uint32_t word : record.words) at = PutCtrlField(at, word);
    for (uint32_t value : record.values) at = PutCtrlField(at, value);
    for (uint8_t byte : record.bytes) at = PutCtrlField(at, byte);
    ++m_count;
    return true;
}

}  // namespace vesk
