// The count-up control of menu layers (see menu_count_up.h).
#include "game/menu/menu_count_up.h"

#include <cstdio>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/runtime/frame_clock.h"
#include "game/menu/menu_icon_swap.h"

namespace vesk {

using varo::operator""_h;

namespace count_up_detail {

// Counts numbers up or down on a menu layer, shown as a text part or as digit icons. The layer's
// setup message brings the menu and layer names and gets the slot array allocated; the phase 0x08
// update then looks the layer up, and until it is found the start calls do nothing. A start claims
// a slot by its key, and the update ticks the slots: once the tick time has passed, the current
// value is shown and then moved towards the end value. The slot is given up on the tick that shows
// the end value.
void CompleteCountUpClass() {
    varo::CompleteAndBindClass<CMenuCountUpCtrl>("CMenuCountUpCtrl"_h);
}
// Nothing here calls the function directly; this record hands it to the start-up's class
// registration.
VARO_STARTUP_RECORD(kCountUpClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteCountUpClass, nullptr, nullptr);

// Zero counts as one digit and 305 as three. TickIcons takes the result minus one as the highest
// place with a digit of its own.
uint32_t CountUpDigits(uint32_t value) {
    uint32_t digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace count_up_detail

// clang-format off
VARO_PROPERTY_TABLE(CMenuCountUpCtrl, varo::CComponent::PropertyTable()){
    // The slot array and the layer pointer are not listed: they are run-time state, set by
    // OnMessage and UpdatePhase08.
    VARO_PROP(m_menuObjName),
    VARO_PROP(m_layerName),
    VARO_PROP(m_isSetupEnd),
    VARO_PROP(m_iconMeshNameCrc1),
    VARO_PROP(m_texNameCrc1),
    VARO_PROP(m_iconMeshNameCrc10),
    VARO_PROP(m_texNameCrc10),
    VARO_PROP(m_iconMeshNameCrcArr),
    VARO_PROP(m_texNameCrcArr),
    VARO_PROP(m_categoryNameCrc),
    VARO_PROP(m_typeNameCrc),
    VARO_PROP(m_fontNameHead),
    VARO_PROP(m_fontNameHead2),
    VARO_PROP(m_fontBorderNum),
    VARO_PROP(m_countUpLayerNum),
    VARO_PROP(m_timesCountUpBase),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CMenuCountUpCtrl::StaticComponentType() {
    static varo::CComponentType s_type("CMenuCountUpCtrl", varo::kPhase08);
    return &s_type;
}

void CMenuCountUpCtrl::Register() {
    varo::CComponent::Register();
    m_receivesMessages = 1;
}

// Only the names are stored here; the layer itself is looked up later, in UpdatePhase08. Without
// both arguments the names already set stay in use.
bool CMenuCountUpCtrl::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash != "CMenuLayerObjectSetupDone"_h) return false;
    const auto* args = static_cast<const uint32_t*>(argument);
    if (args != nullptr && count >= 2) {
        m_menuObjName = varo::hash32(args[0]);
        m_layerName = varo::hash32(args[1]);
        m_layerOffset = count >= 3 ? args[2] : 0;
    }
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuObjName);
    // The slots come from the menu's own layer heap, so the menu must already be found by name. A
    // repeated message keeps the existing array and the counts in it.
    if (menu != nullptr && m_countUpLayerNum != 0 && m_slots == nullptr) {
        m_slotAllocator = menu->m_layerHeapId;
        m_slots = static_cast<COUNT_UP_SLOT*>(varo::AllocateZeroedFromAllocator(
            uint64_t{m_countUpLayerNum} * sizeof(COUNT_UP_SLOT), m_slotAllocator & varo::kAreaIdMask, {16, 0}));
        m_slotCount = m_slots != nullptr ? m_countUpLayerNum : 0;
    }
    return m_countUpLayerNum != 0;
}

void CMenuCountUpCtrl::FreeSlots() {
    // The id carries a flag beside the area number: memory from an area marked as not owned is not
    // handed back, just forgotten. The count drops to 0 with the pointer, so the slot loops then
    // do nothing.
    if (m_slots != nullptr && (m_slotAllocator & varo::kAreaNotOwned) == 0)
        varo::FreeToAllocator(m_slots, m_slotAllocator & varo::kAreaIdMask);
    m_slots = nullptr;
    m_slotCount = 0;
}

void CMenuCountUpCtrl::Detach() {
    // The slots are cleared while the array still exists; FreeSlots drops the pointer.
    for (uint16_t i = 0; i < m_slotCount; ++i) m_slots[i] = COUNT_UP_SLOT{};
    for (uint32_t i = 0; i < kDigitPositions; ++i) {
        m_iconMeshNameCrcArr[i] = varo::hash32();
        m_texNameCrcArr[i] = varo::hash32();
    }
    FreeSlots();
    m_layer = nullptr;
    varo::CComponent::Detach();
}

int32_t CMenuCountUpCtrl::FindOrAddSlot(uint32_t key) {
    if (m_slots == nullptr || m_slotCount == 0) return -1;
    // A slot already under the key wins over a free one, so starting a running count again
    // restarts it instead of adding a second. Key 0 marks a free slot; -1 means there is no array
    // or no room.
    for (int32_t i = m_slotCount - 1; i >= 0; --i) {
        if (m_slots[i].key == key) return i;
    }
    for (uint16_t i = 0; i < m_slotCount; ++i) {
        if (m_slots[i].key == 0) {
            m_slots[i].key = key;
            return i;
        }
    }
    return -1;
}

void CMenuCountUpCtrl::StartTimed(COUNT_UP_SLOT& slot, float totalTime, uint32_t start, uint32_t end) const {
    const uint32_t ticks = m_timesCountUpBase != 0 ? m_timesCountUpBase : kDefaultTicks;
    slot.tickTime = totalTime / static_cast<float>(ticks);
    const uint32_t distance = end > start ? end - start : start - end;
    // Whole division, but at least 1 so that the count moves. With 20 ticks, 0 to 100 steps by 5
    // and shows 21 values; 0 to 5 steps by 1 and is done after 6 ticks, well before totalTime.
    slot.step = distance / ticks != 0 ? distance / ticks : 1;
    slot.endValue = end;
    slot.current = start;
    slot.active = true;
    slot.elapsed = slot.tickTime;  // the first tick falls on the next update
}

void CMenuCountUpCtrl::StartCountUpText(uint32_t textHash, float totalTime, uint32_t start, uint32_t end) {
    if (!m_isSetupEnd || textHash == 0 || m_layer == nullptr) return;
    // The part is looked for first: a start for a part the layer lacks must not keep a slot
    // under its key, or a control of one slot could never count again.
    varo::CMenuText* text = varo::FindMenuLayerTextPart(*m_layer, textHash);
    if (text == nullptr) return;
    const int32_t index = FindOrAddSlot(textHash);
    if (index < 0) return;
    COUNT_UP_SLOT& slot = m_slots[index];
    slot.text = text;
    slot.textMode = true;
    StartTimed(slot, totalTime, start, end);
}

void CMenuCountUpCtrl::StartCountUpIcons(uint32_t key, float totalTime, uint32_t start, uint32_t end) {
    if (!m_isSetupEnd || m_categoryNameCrc == 0 || m_typeNameCrc == 0 || m_fontNameHead == nullptr) return;
    const int32_t index = FindOrAddSlot(key);
    if (index < 0) return;
    StartTimed(m_slots[index], totalTime, start, end);
}

void CMenuCountUpCtrl::StartCountUpSteps(uint32_t key, float tickTime, uint32_t start, uint32_t end, uint32_t step) {
    // Both ends must be below 100 because this form has one icon for the ones and one for the
    // tens.
    if (!m_isSetupEnd || start >= 100 || end >= 100 || m_iconMeshNameCrc1 == 0 || m_texNameCrc1 == 0 ||
        m_categoryNameCrc == 0 || m_typeNameCrc == 0 || m_fontNameHead == nullptr)
        return;
    // The tens icon is required only when an end of the count has two digits.
    if ((start >= 10 || end >= 10) && (m_iconMeshNameCrc10 == 0 || m_texNameCrc10 == 0)) return;
    const int32_t index = FindOrAddSlot(key);
    if (index < 0) return;
    COUNT_UP_SLOT& slot = m_slots[index];
    slot.tickTime = tickTime;
    slot.elapsed = tickTime;
    slot.endValue = end;
    slot.current = start;
    slot.active = true;
    slot.step = step < 2 ? 1 : step;
}

// False for a stopped count and also for a finished one, whose slot no longer holds the key.
bool CMenuCountUpCtrl::IsCounting(uint32_t key) const {
    for (uint16_t i = 0; i < m_slotCount; ++i) {
        if (m_slots[i].key == key) return m_slots[i].active;
    }
    return false;
}

void CMenuCountUpCtrl::StopCounting(uint32_t key) {
    for (uint16_t i = 0; i < m_slotCount; ++i) {
        if (m_slots[i].key == key) {
            // The slot keeps its key, so it is not free for another count, and a later start with
            // the same key takes it over.
            m_slots[i].active = false;
            return;
        }
    }
}

void CMenuCountUpCtrl::Step(COUNT_UP_SLOT& slot) {
    if (slot.endValue < slot.current) {
        // Tested before subtracting, as the unsigned value would wrap below 0: from 3 to 1 with
        // step 5 goes straight to 1. Otherwise 12 to 5 with step 4 runs 12, 8, 5.
        if (slot.step >= slot.current) {
            slot.current = slot.endValue;
        } else {
            slot.current -= slot.step;
            if (slot.current < slot.endValue) slot.current = slot.endValue;
        }
    } else if (slot.current < slot.endValue) {
        // Added in 64 bits so that a value near the top cannot wrap: 4294967290 plus 10 would
        // become 4 in 32 bits and miss the end.
        const uint64_t next = uint64_t{slot.current} + slot.step;
        slot.current = next > slot.endValue ? slot.endValue : static_cast<uint32_t>(next);
    } else {
        slot = COUNT_UP_SLOT{};  // the end value was shown on this tick
    }
}

void CMenuCountUpCtrl::TickText(COUNT_UP_SLOT& slot) {
    if (!slot.active || slot.text == nullptr) return;
    slot.elapsed += varo::GetFrameTime();
    if (!(slot.elapsed > slot.tickTime)) return;
    // The excess time is dropped, so an update makes at most one tick per slot, however long the
    // frame was.
    slot.elapsed = 0.0f;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(slot.current));
    // Shown before Step, which may clear the slot together with its text pointer.
    slot.text->SetString(text);
    Step(slot);
}

void CMenuCountUpCtrl::ShowDigit(const char* prefix, uint32_t node, uint32_t textureSlot, uint32_t digit) const {
    // The layer's model is preferred; the component's own object stands in when there is no layer
    // or model.
    varo::CObject* model = m_layer != nullptr && m_layer->GetModelObject() != nullptr ? m_layer->GetModelObject() : m_pObject;
    CMenuIconSwapComponent* swap = FindMenuIconSwap(model);
    if (swap == nullptr) return;
    char name[256];
    const int written = std::snprintf(name, sizeof name, "%s%u", prefix != nullptr ? prefix : "", digit);
    ICON_SWAP_REQUEST request;
    request.node = node;
    request.textureSlot = textureSlot;
    request.a = m_categoryNameCrc;
    request.b = m_typeNameCrc;
    // The texture name is the prefix plus the digit, hashed; a name cut short by the buffer gives
    // 0 instead of the hash of a wrong name.
    request.c = written > 0 && static_cast<size_t>(written) < sizeof name ? varo::CalcNameHash(name) : 0;
    request.kind = CMenuIconSwapComponent::kGroupTexture;
    request.showWhenApplied = 1;
    request.hideUntilApplied = 1;
    swap->SetIcon(request);
}

void CMenuCountUpCtrl::TickIcons(COUNT_UP_SLOT& slot) {
    if (!slot.active) return;
    slot.elapsed += varo::GetFrameTime();
    if (!(slot.elapsed > slot.tickTime)) return;
    slot.elapsed = 0.0f;
    // The second prefix applies strictly above the border: with a border of 10, the value 10 still
    // uses the first and 11 the second.
    const char* prefix =
        m_fontNameHead2 != nullptr && m_fontNameHead2[0] != '\0' && slot.current > m_fontBorderNum ? m_fontNameHead2
                                                                                                   : m_fontNameHead;
    // A filled first array entry selects the many-digit form; otherwise the ones and tens icons
    // are used.
    if (m_iconMeshNameCrcArr[0] != 0 && m_texNameCrcArr[0] != 0) {
        const uint32_t last = count_up_detail::CountUpDigits(slot.current) - 1;
        uint32_t power = 1;
        for (uint32_t j = 0; j < kDigitPositions && m_iconMeshNameCrcArr[j] != 0 && m_texNameCrcArr[j] != 0; ++j) {
            // Place 0 is the ones. 305 gives 5, 0, 3, and further places show 0 as leading zeros.
            const uint32_t digit = j <= last ? (slot.current / power) % 10 : 0;
            ShowDigit(prefix, m_iconMeshNameCrcArr[j], m_texNameCrcArr[j], digit);
            // Stops at 1000000000, the largest power of ten that fits; places beyond it take the 0
            // above.
            if (power <= 0xFFFFFFFFu / 10) power *= 10;
        }
    } else {
        ShowDigit(prefix, m_iconMeshNameCrc1, m_texNameCrc1, slot.current % 10);
        ShowDigit(prefix, m_iconMeshNameCrc10, m_texNameCrc10, slot.current / 10);
    }
    Step(slot);
}

void CMenuCountUpCtrl::UpdatePhase08() {
    // Tried again on each update until the menu and its layer exist; afterwards the pointer is
    // kept and not looked up again.
    if (!m_isSetupEnd) {
        if (m_menuObjName == 0) return;
        varo::CMenuObject* menu = varo::GetMenuObject(m_menuObjName);
        m_layer = menu != nullptr ? menu->FindLayerObject(m_layerName, m_layerOffset) : nullptr;
        if (m_layer == nullptr) return;
        m_isSetupEnd = true;
    }
    for (uint16_t i = 0; i < m_slotCount; ++i) {
        if (m_slots[i].textMode) {
            TickText(m_slots[i]);
        } else {
            TickIcons(m_slots[i]);
        }
    }
}

CMenuCountUpCtrl* FindMenuCountUp(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    return dynamic_cast<CMenuCountUpCtrl*>(object->FindProperty("CMenuCountUpCtrl"_h, false));
}

}  // namespace vesk
