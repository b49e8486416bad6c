// The store-platform pad and the seam to the platform layer's controller slots.
#include "engine/input/pad_steam.h"

#include <cmath>

#include "engine/input/input_host.h"
#include "platform/store/store.h"
#include "platform/store/store_controller.h"

namespace varo {
namespace pad_steam_detail {

// Turns the store platform's controller actions into the shared button masks and axes. The
// application installs the controller slots first; the pad keeps handles for the action set,
// buttons and sticks, filled by LookUpActions or the setters. Update then claims a slot if it has
// none, reads the actions through those handles and rebuilds the pad state from zero. A handle of
// 0 means "not looked up" and is skipped, and without an action set the pad stays empty. Close
// gives the claimed controller back.
struct NamedAction {
    const char* name;
    uint32_t mask;
};
// Each mask is a single bit, because its lowest set bit picks the slot in m_digital: PAD_R3 is
// 0x4, so its handle goes to slot 2.
constexpr NamedAction kDigitalActions[16] = {
    {"btn_a", PAD_FACE_BOTTOM},
    {"btn_b", PAD_FACE_RIGHT},
    {"btn_x", PAD_FACE_LEFT},
    {"btn_y", PAD_FACE_TOP},
    {"btn_start", PAD_START},
    {"btn_select", PAD_SELECT},
    {"btn_arrow_up", PAD_UP},
    {"btn_arrow_down", PAD_DOWN},
    {"btn_arrow_left", PAD_LEFT},
    {"btn_arrow_right", PAD_RIGHT},
    {"btn_left_trigger1", PAD_L1},
    {"btn_left_trigger2", PAD_L2},
    {"btn_left_trigger3", PAD_L3},
    {"btn_right_trigger1", PAD_R1},
    {"btn_right_trigger2", PAD_R2},
    {"btn_right_trigger3", PAD_R3},
};
// Compared per axis and without rescaling: 0.1 reads as 0, while 0.11 passes through as 0.11.
constexpr float kStickThreshold = 0.1f;

// Not owned here. It may be null, so each use checks it first.
IStoreControllerSlots* g_slots = nullptr;

}  // namespace pad_steam_detail

using namespace pad_steam_detail;

void SetStoreControllerSlots(IStoreControllerSlots* slots) {
    g_slots = slots;
}

bool InitControllerInterface() {
    return g_slots != nullptr && g_slots->Init();
}

// ---- CPadSteam ----

CPadSteam::CPadSteam() {
    // Slot i stands for bit i. Slots that get no handle keep 0 and are passed over in Update.
    for (uint32_t i = 0; i < kDigitalActionCount; ++i) m_digital[i] = {1u << i, 0};
}

int32_t CPadSteam::LowestBit(uint32_t mask) {
    // Needed before the loop, which would never end for a mask without a set bit.
    if (mask == 0) return -1;
    int32_t bit = 0;
    // Shifts until a set bit reaches position 0: 0x4000 takes 14 shifts and gives 14.
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++bit;
    }
    return bit;
}

void CPadSteam::SetDigitalActionHandle(uint32_t mask, uint64_t handle) {
    const int32_t bit = LowestBit(mask);
    // A mask of several bits fills one slot only: 0x30 sets slot 4 and leaves slot 5 alone.
    if (bit >= 0 && bit < static_cast<int32_t>(kDigitalActionCount)) m_digital[bit].handle = handle;
}

uint64_t CPadSteam::GetDigitalActionHandle(uint32_t mask) const {
    const int32_t bit = LowestBit(mask);
    return bit >= 0 && bit < static_cast<int32_t>(kDigitalActionCount) ? m_digital[bit].handle : 0;
}

void CPadSteam::LookUpDigitalAction(uint32_t mask, const char* name) {
    SetDigitalActionHandle(mask, plat::store::GetDigitalActionHandle(name));
}

void CPadSteam::SetAnalogActionHandle(uint32_t index, uint64_t handle) {
    if (index == 0) m_leftStick = handle;
    if (index == 1) m_rightStick = handle;
}

uint64_t CPadSteam::GetAnalogActionHandle(uint32_t index) const {
    return index == 0 ? m_leftStick : index == 1 ? m_rightStick : 0;
}

void CPadSteam::LookUpAnalogAction(uint32_t index, const char* name) {
    SetAnalogActionHandle(index, plat::store::GetAnalogActionHandle(name));
}

void CPadSteam::LookUpActionSet() {
    m_actionSet = plat::store::GetActionSetHandle("InGameControls");
}

void CPadSteam::LookUpActions() {
    LookUpActionSet();
    for (const NamedAction& action : kDigitalActions) LookUpDigitalAction(action.mask, action.name);
    LookUpAnalogAction(0, "left_stick");
    LookUpAnalogAction(1, "right_stick");
}

void CPadSteam::Close() {
    // m_controller keeps its old value afterwards, so it may be used only while m_hasController is
    // set.
    if (m_hasController != 0 && g_slots != nullptr) g_slots->Release(m_controller);
    m_hasController = 0;
}

void CPadSteam::SetVibration(const float* levels) {
    if (levels == nullptr || !IsUnitLevel(levels[0]) || !IsUnitLevel(levels[1])) return;
    for (int i = 0; i < 2; ++i) {
        // Requests merge by maximum: 0.3 followed by 0.7 keeps 0.7, and a later 0.5 does not lower
        // it. The idle value -1 lets a request of 0 count too.
        if (levels[i] > m_requested[i]) m_requested[i] = levels[i];
    }
}

void CPadSteam::Update(float dt) {
    // 1. Controller ownership: a controller the slots no longer hold as claimed (it was unplugged)
    // is dropped; without one, the first settled slot is claimed.
    if (m_hasController != 0) {
        // After a drop the claim below is not tried in this call, so a replacement is bound in the
        // next Update at the earliest.
        if (g_slots == nullptr || !g_slots->IsClaimed(m_controller)) {
            m_controller = 0;
            m_inputType = 0;
            m_hasController = 0;
        }
    } else if (g_slots != nullptr && g_slots->Claim(m_controller)) {
        m_inputType = MapInputType(plat::store::GetInputTypeForHandle(m_controller));
        m_hasController = 1;
    }

    // 2.
    const uint32_t previous = m_held;
    // Cleared only after the copy above, since the button changes are worked out from the previous
    // mask.
    m_held = 0;
    for (float& axis : m_axes) axis = 0.0f;
    SetActive(true);

    if (IsGameWindowInFront() && m_enabled != 0 && m_hasController != 0 && m_actionSet != 0 && m_suppressed == 0) {
        // 3. The calls in their fixed order.
        plat::store::ActivateActionSet(m_controller, m_actionSet);
        plat::store::RunControllerFrame();
        for (const DigitalAction& action : m_digital) {
            if (action.handle == 0) continue;
            const plat::store::DigitalActionData data = plat::store::GetDigitalActionData(m_controller, action.handle);
            // Both flags must be set, so an action that is not active cannot hold a button.
            if (data.active && data.state) m_held |= action.mask;
        }
        m_requested[0] = m_requested[1] = -1.0f;
        const uint64_t sticks[2] = {m_leftStick, m_rightStick};
        for (uint32_t s = 0; s < 2; ++s) {
            if (sticks[s] == 0) continue;
            const plat::store::AnalogActionData data = plat::store::GetAnalogActionData(m_controller, sticks[s]);
            if (!data.active) continue;
            // Stick s writes axes 2s and 2s + 1, so the right stick (s = 1) lands in axes 2 and 3,
            // matching PadAxis.
            if (std::fabs(data.x) > kStickThreshold) m_axes[2 * s] = data.x;
            if (std::fabs(data.y) > kStickThreshold) m_axes[2 * s + 1] = data.y;
        }
        FinishMasks(previous, m_decideMask, m_cancelMask);
    } else {
        // 4.
        EmptyState(previous);
        m_applied[0] = m_applied[1] = 0.0f;
        m_requested[0] = m_requested[1] = -1.0f;
    }
    RunRepeatUpdate(dt);  // 5.
}

}  // namespace varo
