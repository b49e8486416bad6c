// Slot resolution, pending-chain removal and the seen-flag lookup of the tutorial queue.
#include "game/world/tutorial_queue.h"

#include "engine/foundation/hash.h"
#include "game/data/tutorial_setting_config.h"

namespace vesk {

SlotHandle TutorialQueue::Push(uint32_t tutorialId, uint8_t kind, int32_t priority) {
    for (uint16_t i = 0; i < kSlotCount; ++i) {
        Slot& slot = m_slots[i];
        if (slot.handle) continue;
        m_generation = NextSlotGeneration(m_generation);
        slot = {SlotHandle::Make(i, m_generation), tutorialId, kind, priority};
        PendingElement& element = m_pending[i];
        element = {nullptr, slot.handle, tutorialId, kind, priority};
        PendingElement** link = &m_pendingHead;
        while (*link != nullptr) link = &(*link)->next;
        *link = &element;
        return slot.handle;
    }
    return {};
}

void TutorialQueue::Reset() {
    for (Slot& slot : m_slots) slot = {};
    for (PendingElement& element : m_pending) element = {};
    m_pendingHead = nullptr;
}

TutorialQueue::Slot* TutorialQueue::FindSlot(SlotHandle handle) {
    if (!handle || handle.Slot() >= kSlotCount) return nullptr;
    Slot& slot = m_slots[handle.Slot()];
    return slot.handle == handle ? &slot : nullptr;
}

TutorialQueue::PendingElement* TutorialQueue::TakePending(SlotHandle handle) {
    PendingElement* previous = nullptr;
    for (PendingElement* element = m_pendingHead; element != nullptr; element = element->next) {
        if (element->handle != handle) {
            previous = element;
            continue;
        }
        if (previous == nullptr) {
            m_pendingHead = element->next;
        } else {
            previous->next = element->next;
        }
        *element = {};
        return element;
    }
    return nullptr;
}

uint32_t GetTutorialSeenFlag(uint32_t tutorialId, uint8_t kind) {
    const GDSTutorialSettingConfig* table = GetTutorialSettingConfig();
    if (table == nullptr) return 0;
    if (kind == kTutorialPage) {
        const GDSTutorialSettingConfig::TutorialRecord* record = table->FindTutorial(tutorialId);
        return record != nullptr ? record->seenFlag : 0;
    }
    if (kind == kTutorialRealtimeHint) {
        const GDSTutorialSettingConfig::RealtimeRecord* record = table->FindTutorialTitle(tutorialId);
        return record != nullptr ? record->seenFlag : 0;
    }
    return 0;
}

}  // namespace vesk
