// Slot resolution, the priority chain, the pending window tutorial, the action check and the
// unlock marks of the tutorial queue.
#include "game/world/tutorial_queue.h"

#include "engine/foundation/hash.h"
#include "game/data/tutorial_setting_config.h"
#include "game/save/flag_queries.h"

namespace vesk {

SlotHandle TutorialQueue::Push(uint32_t tutorialId, uint8_t kind, uint16_t priority) {
    for (uint16_t i = 0; i < kSlotCount; ++i) {
        Slot& slot = m_slots[i];
        if (slot.handle) continue;
        m_generation = NextSlotGeneration(m_generation);
        const uint32_t infoId = GetInfoId(tutorialId, kind);
        slot = {SlotHandle::Make(i, m_generation), tutorialId, kind, priority, infoId};
        PendingElement& element = m_pending[i];
        element = {nullptr, slot.handle, tutorialId, kind, priority, infoId};
        // Behind every waiting request of equal or smaller priority.
        PendingElement** link = &m_pendingHead;
        while (*link != nullptr && (*link)->priority <= priority) link = &(*link)->next;
        element.next = *link;
        *link = &element;
        MarkTutorialUnlocked(infoId);
        return slot.handle;
    }
    return {};
}

void TutorialQueue::Clear() {
    for (Slot& slot : m_slots) slot = {};
    for (PendingElement& element : m_pending) element = {};
    m_pendingHead = nullptr;
    m_current = {};
    m_check = {};
    m_pendingId = 0;
}

void TutorialQueue::Reset(bool flush) {
    m_current = {};
    if (!flush) return;
    for (PendingElement* element = m_pendingHead; element != nullptr;) {
        PendingElement* next = element->next;
        MarkTutorialUnlocked(element->infoId);
        if (element->handle.Slot() < kSlotCount) m_slots[element->handle.Slot()] = {};
        *element = {};
        element = next;
    }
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

bool TutorialQueue::IsHeadWindow() const {
    if (m_pendingHead == nullptr) return false;
    const SlotHandle handle = m_pendingHead->handle;
    if (!handle || handle.Slot() >= kSlotCount) return false;
    const Slot& slot = m_slots[handle.Slot()];
    return slot.handle == handle && slot.kind == kTutorialPage;
}

bool TutorialQueue::SetPending(uint32_t tutorialId) {
    if (m_pendingId != 0) return false;
    m_pendingId = tutorialId;
    return true;
}

bool TutorialQueue::PushPending() {
    if (m_pendingId == 0) return false;
    if (!Push(m_pendingId, kTutorialPage, 0)) return false;
    m_pendingId = 0;
    return true;
}

bool TutorialQueue::CountAction(uint32_t commandId) {
    const bool matched = commandId == m_check.commandA || (m_check.commandB != 0 && commandId == m_check.commandB);
    if (matched || (m_check.commandC != 0 && commandId == m_check.commandC)) ++m_check.doneCount;
    return matched;
}

void TutorialQueue::CountActionWithArgs(uint32_t commandId, uint32_t argB, uint32_t argC) {
    if (commandId != m_check.commandA) return;
    if (m_check.commandB != 0 && argB != m_check.commandB) return;
    if (m_check.commandC != 0 && argC != m_check.commandC) return;
    ++m_check.doneCount;
}

uint32_t GetInfoId(uint32_t tutorialId, uint8_t kind) {
    const GDSTutorialSettingConfig* table = GetTutorialSettingConfig();
    if (table == nullptr) return 0;
    if (kind == kTutorialPage) {
        // The window record's second hash names its library entry.
        const GDSTutorialSettingConfig::WindowRecord* record = table->FindWindow(tutorialId);
        return record != nullptr ? record->hashes[1] : 0;
    }
    if (kind == kTutorialRealtimeHint) {
        const GDSTutorialSettingConfig::RealtimeRecord* record = table->FindTutorialTitle(tutorialId);
        return record != nullptr ? record->seenFlag : 0;
    }
    return 0;
}

void MarkTutorialUnlocked(uint32_t infoId) {
    if (infoId == 0) return;
    if (!GetGlobalBitFlag(&infoId)) {
        const GDSTutorialSettingConfig* table = GetTutorialSettingConfig();
        // The base record's third hash names the flag that shows the entry as new.
        const GDSTutorialSettingConfig::TutorialRecord* base = table != nullptr ? table->FindTutorial(infoId) : nullptr;
        if (base != nullptr && base->hash3 != 0) SetGlobalBitFlag(&base->hash3, 1);
    }
    SetGlobalBitFlag(&infoId, 1);
}

}  // namespace vesk
