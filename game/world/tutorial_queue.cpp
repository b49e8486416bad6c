// Slot resolution, the priority chain, the pending window tutorial, the action check and the
// unlock marks of the tutorial queue.
#include "game/world/tutorial_queue.h"

#include <bit>

#include "engine/foundation/assertion.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/thread_utility.h"
#include "game/data/loaded_table.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/events/tutorial_setting_config.h"
#include "game/save/flags/flag_queries.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/scene_state_trg.h"
#include "game/world/trigger_scripts.h"

namespace vesk {
namespace tutorial_queue_detail {

using varo::operator""_h;

// The trigger a started realtime hint fires, and the random talk table it falls back to.
constexpr uint8_t kTutorialHintTrigger = 51;
constexpr uint32_t kTutorialHintTalk = 50;

// Null while no menu can be made: then nothing shows and no menu runs.
const ITutorialScreens* Screens() {
    const ITutorialScreens* screens = Seam<ITutorialScreens>::Get();
    return screens != nullptr && screens->IsAvailable() ? screens : nullptr;
}

// Both hint kinds share the realtime menu, so a menu id alone does not tell them apart. 0 means no
// menu, and IsMenuRunningWith and EnsureMenuWith test for it before they ask the screens anything.
uint32_t MenuOfKind(uint8_t kind) {
    if (kind == kTutorialPage) return kTutorialWindowMenu;
    if (kind == kTutorialRealtimeHint || kind == kTutorialNoticeHint) return kTutorialRealtimeMenu;
    return 0;
}

// The keep flag of the menu's menu-create record; -1 while the table is not loaded.
int32_t MenuKeepFlag(uint32_t menuId) {
    const auto* table = LoadedGameTable<GDSMenuCreateConfig>(GameDataSlot::MenuCreateConfig);
    if (table == nullptr) return -1;
    const MenuCreateRecord* record = table->FindMenuCreateRecord(menuId);
    // A missing record counts as a flag of 0. Callers compare the result with 1, so -1 also acts
    // as "not kept".
    return record != nullptr && record->sixthFlag != 0 ? 1 : 0;
}

// Before the thread system has a main thread (the tables' own tests) there is nothing to check.
void AssertTutorialThread() {
    VARO_ASSERT(!varo::IsThreadSystemActive() || varo::IsMainThread(), "the tutorial queue runs on the main thread");
}

// GetInfoId over a table that exists; kept out of line so that the common push without a table
// stays short.
[[gnu::noinline]] uint32_t GetInfoIdIn(const GDSTutorialSettingConfig& table, uint32_t tutorialId, uint8_t kind);

}  // namespace tutorial_queue_detail

using namespace tutorial_queue_detail;

SlotHandle TutorialQueue::Push(uint32_t tutorialId, uint8_t kind, uint16_t priority) {
    AssertTutorialThread();
    // The complement is cut to 16 bits because only 16 slots exist. With slots 0, 1 and 3 busy the
    // mask is 0x000B, the free mask 0xFFF4 and the index 2. Uncut, a full queue would give
    // 0xFFFF0000 and index 16, past both arrays.
    const uint32_t freeMask = ~uint32_t{m_usedMask} & 0xFFFFu;
    if (freeMask == 0) return {};
    const auto index = static_cast<uint16_t>(std::countr_zero(freeMask));
    // The handle is made in locals before the table look-up, so nothing the call might touch
    // makes the compiler read the generation back from memory.
    const uint16_t generation = NextSlotGeneration(m_generation);
    // Stored only once a free slot is certain, so a refused push uses up no generation. One
    // counter serves all slots.
    m_generation = generation;
    const SlotHandle handle = SlotHandle::Make(index, generation);
    const GDSTutorialSettingConfig* table = GetTutorialSettingConfig();
    const uint32_t infoId = table != nullptr ? GetInfoIdIn(*table, tutorialId, kind) : 0;
    // The slot and the pending element at the same index take the same handle and values. Unlink
    // and Reset rely on this pairing when they free both together.
    m_slots[index] = {handle, tutorialId, kind, priority, infoId};
    m_usedMask = static_cast<uint16_t>(m_usedMask | 1u << index);
    PendingElement& element = m_pending[index];
    // Behind every waiting request of equal or smaller priority.
    PendingElement** link = &m_pendingHead;
    while (*link != nullptr && (*link)->priority <= priority) link = &(*link)->next;
    // The old successor goes into the element before the link is redirected to it, or the rest of
    // the chain would be lost. Because the walk starts at the address of m_pendingHead, an insert
    // at the front needs no case of its own. Pushing priority 5 into 0, 5, 9 places it between the
    // 5 and the 9.
    element = {*link, handle, tutorialId, kind, priority, infoId};
    *link = &element;
    if (infoId != 0) MarkTutorialUnlocked(infoId);
    return handle;
}

// Changes only the queue's own data: unlike Reset, it closes no screen and marks no waiting
// tutorial unlocked.
void TutorialQueue::Clear() {
    for (Slot& slot : m_slots) slot = {};
    for (PendingElement& element : m_pending) element = {};
    m_pendingHead = nullptr;
    m_current = {};
    m_check = {};
    m_pendingId = 0;
    m_usedMask = 0;
}

// Leaves the action check and the remembered pending id alone, even with flush. With no current
// request left, the next UpdateCurrent or Start clears the check.
void TutorialQueue::Reset(bool flush) {
    m_current = {};
    if (const ITutorialScreens* screens = Screens()) screens->CloseRealtimeTutorial();
    if (!flush) return;
    for (PendingElement* element = m_pendingHead; element != nullptr;) {
        // Read first, since clearing the element below also wipes its link.
        PendingElement* next = element->next;
        MarkTutorialUnlocked(element->infoId);
        // The bound is tested before the slot number is used as an array index and a shift count.
        if (const uint16_t index = element->handle.Slot(); index < kSlotCount) {
            m_slots[index] = {};
            m_usedMask = static_cast<uint16_t>(m_usedMask & ~(1u << index));
        }
        *element = {};
        element = next;
    }
    m_pendingHead = nullptr;
}

TutorialQueue::Slot* TutorialQueue::FindSlot(SlotHandle handle) {
    // A free slot stores a default handle, so an empty handle has to be refused here rather than
    // left to the comparison below.
    if (!handle || handle.Slot() >= kSlotCount) return nullptr;
    Slot& slot = m_slots[handle.Slot()];
    return slot.handle == handle ? &slot : nullptr;
}

// The element comes back already cleared, so the result only tells whether something was removed.
// A caller that needs the request must copy it beforehand, as Start does.
TutorialQueue::PendingElement* TutorialQueue::Unlink(SlotHandle handle) {
    if (!handle) return nullptr;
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
        // FindSlot checks the stored handle again, so a slot is freed only while it still holds
        // this very request. The handle is passed by value and so survives the clearing.
        if (Slot* slot = FindSlot(handle)) {
            *slot = {};
            m_usedMask = static_cast<uint16_t>(m_usedMask & ~(1u << handle.Slot()));
        }
        *element = {};
        return element;
    }
    return nullptr;
}

// Makes FindSlot's test in place, since this method is const and FindSlot is not.
bool TutorialQueue::IsHeadWindow() const {
    if (m_pendingHead == nullptr) return false;
    const SlotHandle handle = m_pendingHead->handle;
    if (!handle || handle.Slot() >= kSlotCount) return false;
    const Slot& slot = m_slots[handle.Slot()];
    return slot.handle == handle && slot.kind == kTutorialPage;
}

bool TutorialQueue::SetPending(uint32_t tutorialId) {
    // 0 stands for "none pending", so storing an id of 0 succeeds but leaves nothing remembered.
    if (m_pendingId != 0) return false;
    m_pendingId = tutorialId;
    return true;
}

bool TutorialQueue::PushPending() {
    if (m_pendingId == 0) return false;
    // Priority 0 puts the window ahead of every waiting request with a higher number, but behind
    // earlier ones of priority 0. An empty handle means the queue was full, and the return comes
    // before the id is cleared.
    if (!Push(m_pendingId, kTutorialPage, 0)) return false;
    m_pendingId = 0;
    return true;
}

// Bypasses the slots and the chain and does not set the current request, so IsRunning and
// UpdateCurrent do not track a window opened this way.
bool TutorialQueue::ShowPendingNow() {
    AssertTutorialThread();
    if (m_pendingId == 0) return false;
    EnsureMenu(kTutorialPage);
    const GDSTutorialSettingConfig* table = GetTutorialSettingConfig();
    const GDSTutorialSettingConfig::WindowRecord* record = table != nullptr ? table->FindWindow(m_pendingId) : nullptr;
    if (record == nullptr) return false;  // kept: PushPending queues it later
    // Without screens nothing opens, yet the tutorial is still marked unlocked and the pending id
    // dropped.
    if (const ITutorialScreens* screens = Screens()) screens->OpenTutorialWindow(m_pendingId, true, false);
    MarkTutorialUnlocked(record->hashes[1]);
    m_pendingId = 0;
    return true;
}

bool TutorialQueue::UpdateCurrent() {
    return UpdateCurrentWith(Screens());
}

bool TutorialQueue::UpdateCurrentWith(const ITutorialScreens* screens) {
    // Without the screens no menu runs and none can be closed.
    if (m_current.tutorialId != 0 && screens != nullptr && IsMenuRunningWith(screens, m_current.kind)) return true;
    // Saved before the reset below, because the choice whether to close menus compares it with the
    // next kind.
    const uint8_t finishedKind = m_current.kind;
    m_current = {};
    m_check = {};
    // The finished request and its action check are already forgotten here, so missing screens
    // cannot leave a request current for good.
    if (screens == nullptr) return false;
    uint8_t nextKind = 0;
    if (m_pendingHead != nullptr) {
        if (const Slot* slot = FindSlot(m_pendingHead->handle)) nextKind = slot->kind;
    }
    // With nothing current and nothing waiting both kinds are 0 and no menu is touched. After a
    // window with an empty chain the kinds are 1 and 0, so both menus go unless their records keep
    // them.
    if (finishedKind != nextKind) CloseOtherMenusWith(screens, nextKind);
    return false;
}

bool TutorialQueue::IsMenuRunning(uint8_t kind) {
    return IsMenuRunningWith(Screens(), kind);
}

bool TutorialQueue::IsMenuRunningWith(const ITutorialScreens* screens, uint8_t kind) {
    const uint32_t menuId = MenuOfKind(kind);
    if (menuId == 0 || screens == nullptr || !screens->MenuExists(menuId)) return false;
    if (screens->IsMenuOpen(menuId)) return true;
    // A kept menu stays made between tutorials, so only a made menu that never opened waits.
    return MenuKeepFlag(menuId) != 1 && !screens->HasMenuOpened(menuId);
}

void TutorialQueue::CloseOtherMenus(uint8_t nextKind) {
    CloseOtherMenusWith(Screens(), nextKind);
}

void TutorialQueue::CloseOtherMenusWith(const ITutorialScreens* screens, uint8_t nextKind) {
    if (screens == nullptr) return;
    // While the menu-create table is not loaded the flag is -1, so neither menu counts as kept.
    const bool keepWindow = MenuKeepFlag(kTutorialWindowMenu) == 1;
    const bool keepRealtime = MenuKeepFlag(kTutorialRealtimeMenu) == 1;
    if (nextKind != kTutorialPage && !keepWindow && screens->MenuExists(kTutorialWindowMenu))
        screens->DestroyMenu(kTutorialWindowMenu);
    // A following notice hint gets a freshly made realtime screen.
    if (nextKind != kTutorialRealtimeHint && !keepRealtime && screens->MenuExists(kTutorialRealtimeMenu))
        screens->DestroyMenu(kTutorialRealtimeMenu);
}

void TutorialQueue::EnsureMenu(uint8_t kind) {
    EnsureMenuWith(Screens(), kind);
}

void TutorialQueue::EnsureMenuWith(const ITutorialScreens* screens, uint8_t kind) {
    const uint32_t menuId = MenuOfKind(kind);
    if (menuId != 0 && screens != nullptr && !screens->MenuExists(menuId)) screens->CreateWaitingMenu(menuId);
}

bool TutorialQueue::Start(SlotHandle handle, bool throughMenuScene) {
    AssertTutorialThread();
    const ITutorialScreens* screens = Screens();
    // Runs before the handle is checked, so even a call with a stale handle forgets a finished
    // request and may destroy menus. It must also come before EnsureMenuWith, or it could destroy
    // the menu just made for this request.
    if (UpdateCurrentWith(screens)) return false;
    if (screens != nullptr && screens->MenuExists(kTutorialRealtimeMenu)) screens->SetRealtimeTutorialIconType(0);
    const Slot* slot = FindSlot(handle);
    if (slot == nullptr) return false;
    if (screens != nullptr) EnsureMenuWith(screens, slot->kind);
    const GDSTutorialSettingConfig* table = GetTutorialSettingConfig();
    uint32_t infoId = 0;
    if (slot->kind == kTutorialPage) {
        // The record only supplies the unlock id; the window is asked to open even when there is
        // none.
        const GDSTutorialSettingConfig::WindowRecord* record = table != nullptr ? table->FindWindow(slot->tutorialId) : nullptr;
        if (record != nullptr) infoId = record->hashes[1];
        if (screens != nullptr) screens->OpenTutorialWindow(slot->tutorialId, !throughMenuScene, false);
        // The window was given its tutorial above with openNow false, and this request then brings
        // up its menu through the scene. On the direct path openNow is true and no scene is
        // requested.
        if (throughMenuScene) {
            MENU_SCENE_REQUEST request;
            request.words[0] = kTutorialWindowMenu;
            request.words[1] = "tutorial_window"_h;
            request.words[2] = "tutorial_window"_h;
            request.words[4] = 1;
            GetScnStateTrg().RequestMenuScene(request);
        }
    } else if (slot->kind == kTutorialRealtimeHint || slot->kind == kTutorialNoticeHint) {
        // Without a record the action check keeps the zeros UpdateCurrentWith left, and the hint
        // is still shown.
        const GDSTutorialSettingConfig::RealtimeRecord* record =
            table != nullptr ? table->FindTutorialTitle(slot->tutorialId) : nullptr;
        if (screens != nullptr) {
            screens->ShowRealtimeTutorial(slot->tutorialId);
            if (slot->kind == kTutorialNoticeHint) screens->ShowRealtimeTutorialButtonInfo();
            screens->SetRealtimeTutorialIconType(slot->kind == kTutorialNoticeHint ? 1 : 0);
        }
        if (record != nullptr) {
            // Push finds no info id for a notice hint, so this is where such a hint first gets
            // marked unlocked. The slot's own infoId stays 0 and is copied to the current request
            // that way.
            infoId = record->seenFlag;
            // The record's first three values are the commands of its action check.
            m_check.commandA = static_cast<uint32_t>(record->values[0]);
            m_check.commandB = static_cast<uint32_t>(record->values[1]);
            m_check.commandC = static_cast<uint32_t>(record->values[2]);
        }
        if (CScnGameWorld* world = GetScnGameWorld()) {
            // The trigger is tried first; the random talk is asked for only when the trigger
            // queues nothing, so a hint does not get both.
            m_check.talked = QueueTriggerCommand(*world, kTutorialHintTrigger, slot->tutorialId, 0);
            if (!m_check.talked && screens != nullptr)
                m_check.talked = screens->PlayRandomTalk(kTutorialHintTalk, slot->tutorialId);
        }
    }
    if (infoId != 0) MarkTutorialUnlocked(infoId);
    // Copied before Unlink, which clears the slot this pointer refers to.
    m_current = *slot;
    // The slot was found live above, so its element is in the chain.
    Unlink(handle);
    return true;
}

// Only reports: a finished request stays current until UpdateCurrent or Start forgets it.
bool TutorialQueue::IsRunning(SlotHandle handle) const {
    if (m_current.tutorialId == 0) return false;
    if (handle && handle != m_current.handle) return false;
    return IsMenuRunning(m_current.kind);
}

bool TutorialQueue::StartHeadIfWindow(bool throughMenuScene) {
    // Returns without calling Start, so a head of another kind leaves the current request and the
    // menus as they are.
    if (!IsHeadWindow()) return false;
    return Start(m_pendingHead->handle, throughMenuScene);
}

bool TutorialQueue::StartHead() {
    // An empty chain passes an empty handle. Start then returns false, but it has still run the
    // update that forgets a finished tutorial and closes its menus.
    return Start(m_pendingHead != nullptr ? m_pendingHead->handle : SlotHandle{}, true);
}

uint32_t TutorialQueue::GetKeyTarget() const {
    if (m_current.tutorialId == 0) return 0;
    // Tested before the infoId check below, because a notice hint is queued with an infoId of 0
    // and would otherwise give 0.
    if (m_current.kind == kTutorialNoticeHint) return "menu_leaf_book_notice"_h;
    if (m_current.kind != kTutorialRealtimeHint || m_current.infoId == 0) return 0;
    const GDSTutorialSettingConfig* table = GetTutorialSettingConfig();
    const GDSTutorialSettingConfig::TutorialRecord* base = table != nullptr ? table->FindTutorial(m_current.infoId) : nullptr;
    // The base record's second hash is the window tutorial its library entry opens.
    return base != nullptr ? base->seenFlag : 0;
}

bool TutorialQueue::CountAction(uint32_t commandId) {
    // With A = 5, B = 7 and C = 9, commands 5 and 7 count and return true, while 9 raises the
    // count but returns false.
    const bool matched = commandId == m_check.commandA || (m_check.commandB != 0 && commandId == m_check.commandB);
    if (matched || (m_check.commandC != 0 && commandId == m_check.commandC)) ++m_check.doneCount;
    return matched;
}

// Here the second and third ids are read as arguments of the first command, not as commands of
// their own. With A = 5, B = 7 and C = 0, command 5 with argB 7 counts whatever argC is, and with
// argB 8 it does not.
void TutorialQueue::CountActionWithArgs(uint32_t commandId, uint32_t argB, uint32_t argC) {
    if (commandId != m_check.commandA) return;
    if (m_check.commandB != 0 && argB != m_check.commandB) return;
    if (m_check.commandC != 0 && argC != m_check.commandC) return;
    ++m_check.doneCount;
}

uint32_t GetInfoId(uint32_t tutorialId, uint8_t kind) {
    const GDSTutorialSettingConfig* table = GetTutorialSettingConfig();
    return table != nullptr ? GetInfoIdIn(*table, tutorialId, kind) : 0;
}

uint32_t tutorial_queue_detail::GetInfoIdIn(const GDSTutorialSettingConfig& table, uint32_t tutorialId, uint8_t kind) {
    if (kind == kTutorialPage) {
        // The window record's second hash names its library entry.
        const GDSTutorialSettingConfig::WindowRecord* record = table.FindWindow(tutorialId);
        return record != nullptr ? record->hashes[1] : 0;
    }
    if (kind == kTutorialRealtimeHint) {
        const GDSTutorialSettingConfig::RealtimeRecord* record = table.FindTutorialTitle(tutorialId);
        return record != nullptr ? record->seenFlag : 0;
    }
    // Notice hints end here too, so pushing one marks nothing unlocked.
    return 0;
}

void MarkTutorialUnlocked(uint32_t infoId) {
    if (infoId == 0) return;
    // Must be tested before the flag is set at the end, or no entry would ever be marked new. Push
    // and Start both mark the same tutorial, and this test keeps the second call from showing it
    // as new again.
    if (!GetGlobalBitFlag(&infoId)) {
        const GDSTutorialSettingConfig* table = GetTutorialSettingConfig();
        // The base record's third hash names the flag that shows the entry as new.
        const GDSTutorialSettingConfig::TutorialRecord* base = table != nullptr ? table->FindTutorial(infoId) : nullptr;
        if (base != nullptr && base->hash3 != 0) SetGlobalBitFlag(&base->hash3, 1);
    }
    // Set even without a table or base record; then only the new mark is left out.
    SetGlobalBitFlag(&infoId, 1);
}

}  // namespace vesk
