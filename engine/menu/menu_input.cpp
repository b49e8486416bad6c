// The menu event queue and the menus' input translation (see menu_input.h). The translation keeps
// two pairs of masks a frame: the keys and buttons screens earlier in the order used (a later
// screen may not use them again) and those the screen being translated uses.
#include "engine/menu/menu_input.h"

#include <algorithm>
#include <iterator>

#include "engine/foundation/memory/allocator.h"
#include "engine/input/input_ctrl.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/input_device_set.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/pad.h"
#include "engine/input/res_input_ctrl.h"
#include "engine/file/res_list.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"
#include "engine/object/object.h"

namespace varo {

namespace menu_input_detail {

// Pairs the hash of an event name with the event id used in the queue. FindMenuEventId searches it
// from the top, so the order carries no meaning.
constexpr MENU_EVENT_NAME kMenuEvents[] = {
    {"MEV_SYS_SETUP_MENU"_h, kMevSetupMenu},
    {"MEV_SYS_END_MENU"_h, kMevEndMenu},
    {"MEV_SYS_SUSPEND_MENU"_h, kMevSuspendMenu},
    {"MEV_SYS_RESUME_MENU"_h, kMevResumeMenu},
    {"MEV_SYS_OPEN_MENU"_h, kMevOpenMenu},
    {"MEV_SYS_CLOSE_MENU"_h, kMevCloseMenu},
    {"MEV_SYS_INPUT_CMND"_h, kMevInputCmnd},
    {"MEV_SYS_INPUT_FOCUS"_h, kMevInputFocus},
    {"MEV_SYS_DECIDE_FOCUS"_h, kMevDecideFocus},
    {"MEV_SYS_CHANGE_FOCUS"_h, kMevChangeFocus},
    {"MEV_SYS_CHANGE_CTRL_FOCUS"_h, kMevChangeCtrlFocus},
    {"MEV_SYS_DECIDE_SUB_FOCUS"_h, kMevDecideSubFocus},
    {"MEV_SYS_CHANGE_LAYER_GROUP"_h, kMevChangeLayerGroup},
    {"MEV_SYS_FUNCTION"_h, kMevFunction},
    {"MEV_SYS_SETUP_LAYER"_h, kMevSetupLayer},
    {"MEV_SYS_OPEN_LAYER"_h, kMevOpenLayer},
    {"MEV_SYS_CLOSE_LAYER"_h, kMevCloseLayer},
    {"MEV_SYS_ACTIVE_LAYER"_h, kMevActiveLayer},
    {"MEV_SYS_DEACTIVE_LAYER"_h, kMevDeactiveLayer},
    {"MEV_SYS_OPEN_END_LAYER"_h, kMevOpenEndLayer},
    {"MEV_SYS_CLOSE_END_LAYER"_h, kMevCloseEndLayer},
    {"MEV_SYS_UPDATE_LAYER"_h, kMevUpdateLayer},
    {"MEV_SYS_LIST_CTRL_MENU"_h, kMevListCtrlMenu},
    {"MEV_SYS_PRELOAD_CTRL"_h, kMevPreloadCtrl},
    {"MEV_SYS_PRELOAD_FOCUS"_h, kMevPreloadFocus},
};

// The registrations of one frame's top priority, sorted there; never more than this.
constexpr uint32_t kMaxRegistrations = 256;
// A command's key input is one number with two readings: below this limit it is a key index, from
// it upwards the hash of an action in the input mapping.
constexpr uint32_t kKeyIndexLimit = 105;
// The same split for pad inputs. Staying below 29 also keeps the shift 1u << input inside 32 bits.
constexpr uint32_t kPadBitLimit = 29;
constexpr uint32_t kDefaultGroupHash = "default"_h;

bool Intersects(const KEY_BITMAP& a, const KEY_BITMAP& b) {
    for (uint32_t i = 0; i < kKeyBitmapBytes; ++i) {
        if ((a.bytes[i] & b.bytes[i]) != 0) return true;
    }
    return false;
}

void OrInto(KEY_BITMAP& to, const KEY_BITMAP& from) {
    for (uint32_t i = 0; i < kKeyBitmapBytes; ++i) to.bytes[i] |= from.bytes[i];
}

// The commands that a named group takes over from the "default" group. TranslateScreen keeps a
// four-element array for them, so a command added here needs a larger array there.
bool IsNoted(uint32_t command) {
    return command == kCmdEnter || command == kCmdBack || command == kCmdFcsNext || command == kCmdFcsBack;
}

}  // namespace menu_input_detail

const MENU_EVENT_NAME* GetMenuEventTable(uint32_t* count) {
    if (count != nullptr) *count = static_cast<uint32_t>(std::size(menu_input_detail::kMenuEvents));
    return menu_input_detail::kMenuEvents;
}

// Returns 0 for a name that is not in the table.
uint32_t FindMenuEventId(uint32_t nameHash) {
    for (const MENU_EVENT_NAME& event : menu_input_detail::kMenuEvents) {
        if (event.nameHash == nameHash) return event.id;
    }
    return 0;
}

// ---- The queue ----

bool CMenuEventQueue::Init(uint8_t heapId, uint32_t capacity) {
    Term();
    // The limit also keeps the bucket loop finite: at the largest capacity, 536870911, twice the
    // capacity is 1073741822 and the loop stops at 2^30. Much larger values would wrap the 32-bit
    // arithmetic.
    if (capacity == 0 || capacity > 0x7FFFFFFFu / 4) return false;
    // Buckets are a power of two, so that m_bucketMask can stand in for a modulo, and at least
    // twice the capacity, which keeps the chains short. A capacity of 100 gives 256 buckets.
    uint32_t buckets = 16;
    while (buckets < capacity * 2) buckets *= 2;
    // Everything lives in one block: the ring, two arrays of bucket heads, three arrays with one
    // element per slot, then the counts per menu.
    const uint64_t ringBytes = uint64_t{capacity} * sizeof(MENU_EVENT_DATA);
    const uint64_t indexBytes = uint64_t{buckets} * sizeof(int32_t) * 2 + uint64_t{capacity} * sizeof(int32_t) * 3;
    // Rounds the start of the counts up to a multiple of 16: an end at byte 1000 becomes 1008.
    const uint64_t countOffset = (ringBytes + indexBytes + 15) & ~uint64_t{15};
    void* block = AllocateFromAllocator(countOffset + uint64_t{capacity} * sizeof(MENU_COUNT), heapId, {16, 0});
    if (block == nullptr) return false;
    auto* bytes = static_cast<uint8_t*>(block);
    // The ring is at the start of the block, so m_pRing is also the pointer that Term frees. The
    // other pointers must never be freed on their own.
    m_pRing = static_cast<MENU_EVENT_DATA*>(block);
    m_pRecordHead = reinterpret_cast<int32_t*>(bytes + ringBytes);
    m_pCountHead = m_pRecordHead + buckets;
    m_pRecordNext = m_pCountHead + buckets;
    m_pSlotBucket = reinterpret_cast<uint32_t*>(m_pRecordNext + capacity);
    m_pSlotCount = reinterpret_cast<int32_t*>(m_pSlotBucket + capacity);
    m_pCounts = reinterpret_cast<MENU_COUNT*>(bytes + countOffset);
    m_bucketMask = buckets - 1;
    m_capacity = capacity;
    m_heapId = heapId;
    // Clear builds the empty chains from m_bucketMask and m_capacity, so both have to be set
    // before it runs.
    Clear();
    return true;
}

void CMenuEventQueue::Term() {
    // With the kAreaNotOwned bit in the heap id the block is left alone and only the pointers are
    // dropped.
    if (m_pRing != nullptr && (m_heapId & kAreaNotOwned) == 0) FreeToAllocator(m_pRing, m_heapId);
    m_pRing = nullptr;
    m_pRecordHead = m_pRecordNext = m_pCountHead = m_pSlotCount = nullptr;
    m_pSlotBucket = nullptr;
    m_pCounts = nullptr;
    m_freeCount = -1;
    m_bucketMask = 0;
    m_capacity = m_head = m_count = 0;
}

void CMenuEventQueue::Clear() {
    m_head = m_count = 0;
    ResetIndex();
}

// Only the heads and the free list are reset. Old records and links stay in memory, but nothing
// reaches them until Insert overwrites them.
void CMenuEventQueue::ResetIndex() {
    if (m_pRing == nullptr) return;
    for (uint32_t b = 0; b <= m_bucketMask; ++b) m_pRecordHead[b] = m_pCountHead[b] = -1;
    // Strings all counts into one free list ended by -1: with a capacity of 3 the links are 1, 2,
    // -1, starting from m_freeCount = 0.
    for (uint32_t i = 0; i < m_capacity; ++i) m_pCounts[i].next = i + 1 < m_capacity ? static_cast<int32_t>(i + 1) : -1;
    m_freeCount = 0;
}

// Must hash no field that IsNewIn does not compare. If the flag went in, two records that differ
// only there would land in different buckets and the duplicate would be missed.
uint32_t CMenuEventQueue::RecordBucket(const MENU_EVENT_DATA& r) const {
    // The fields a copy is compared on (not the flag).
    // Independent products, so the mix costs about one multiplication's latency.
    uint32_t h = (r.menu * 0x9E3779B1u) ^ (r.target * 0x85EBCA77u) ^ (r.value1 * 0xC2B2AE3Du) ^
                 (r.value2 * 0x27D4EB2Fu) ^ r.event ^ (r.command * 0x165667B1u);
    h ^= h >> 16;
    return (h ^ (h >> 8)) & m_bucketMask;
}

uint32_t CMenuEventQueue::MenuBucket(uint32_t menu) const {
    const uint32_t h = menu * 0x9E3779B1u;
    return (h ^ (h >> 15)) & m_bucketMask;
}

// Null means that the menu has no record queued, because Unindex gives a count back as soon as its
// last record leaves.
CMenuEventQueue::MENU_COUNT* CMenuEventQueue::FindCount(uint32_t menu) const {
    if (m_pRing == nullptr) return nullptr;
    for (int32_t i = m_pCountHead[MenuBucket(menu)]; i >= 0; i = m_pCounts[i].next) {
        if (m_pCounts[i].menu == menu) return &m_pCounts[i];
    }
    return nullptr;
}

// The caller guarantees an allocated queue with room left, the bucket from RecordBucket and the
// count from FindCount. Neither is checked here; a null count means the menu's first record.
void CMenuEventQueue::Insert(const MENU_EVENT_DATA& r, uint32_t bucket, MENU_COUNT* count) {
    // The ring wraps by one subtraction, enough because head is below the capacity and count is
    // too. With capacity 8, head 6 and count 3 the slot is 9 - 8 = 1.
    uint32_t slot = m_head + m_count;
    if (slot >= m_capacity) slot -= m_capacity;
    m_pRing[slot] = r;
    m_pRecordNext[slot] = m_pRecordHead[bucket];
    m_pRecordHead[bucket] = static_cast<int32_t>(slot);
    // Kept so that Unindex finds the chain without hashing the record again.
    m_pSlotBucket[slot] = bucket;
    if (count == nullptr) {
        // A free count is always there: no more screens than records.
        const int32_t i = m_freeCount;
        // The free list has to move on before the count is filled in, since its next field then
        // becomes the link of the menu's bucket chain.
        m_freeCount = m_pCounts[i].next;
        count = &m_pCounts[i];
        const uint32_t mb = MenuBucket(r.menu);
        *count = {r.menu, 0, 0, 0, m_pCountHead[mb]};
        m_pCountHead[mb] = i;
    }
    // Stored as an index into m_pCounts, which lets Unindex reach the count without a search.
    m_pSlotCount[slot] = static_cast<int32_t>(count - m_pCounts);
    ++count->records;
    if (r.command == kCmdEnter) ++count->enters;
    if (r.command == kCmdBack) ++count->backs;
    ++m_count;
}

// Undoes what Insert did to the index for one slot. The record must still be in the ring, because
// its menu and command decide which numbers go down.
void CMenuEventQueue::Unindex(uint32_t slot) {
    const MENU_EVENT_DATA& r = m_pRing[slot];
    // Walks pointers to the links rather than the slots, so taking out the first element of a
    // chain needs no special case.
    for (int32_t* link = &m_pRecordHead[m_pSlotBucket[slot]]; *link >= 0; link = &m_pRecordNext[*link]) {
        if (*link != static_cast<int32_t>(slot)) continue;
        *link = m_pRecordNext[slot];
        break;
    }
    MENU_COUNT& count = m_pCounts[m_pSlotCount[slot]];
    --count.records;
    if (r.command == kCmdEnter) --count.enters;
    if (r.command == kCmdBack) --count.backs;
    if (count.records != 0) return;
    // The menu's last record is gone, so its count leaves the bucket chain and returns to the free
    // list. The chain is relinked first, because next is then reused for the free list.
    for (int32_t* link = &m_pCountHead[MenuBucket(r.menu)]; *link >= 0; link = &m_pCounts[*link].next) {
        if (*link != m_pSlotCount[slot]) continue;
        *link = count.next;
        count.next = m_freeCount;
        m_freeCount = m_pSlotCount[slot];
        return;
    }
}

// Index 0 is the oldest record, the one PopFront removes next. Null from the end of the queue on.
const MENU_EVENT_DATA* CMenuEventQueue::At(uint32_t i) const {
    if (i >= m_count) return nullptr;
    const uint32_t slot = m_head + i;
    return &m_pRing[slot >= m_capacity ? slot - m_capacity : slot];
}

// Tests the rules per menu first, as they need no search, then looks for an equal record in the
// bucket. The flag is not compared, so a record that differs only in it counts as a repeat.
bool CMenuEventQueue::IsNewIn(const MENU_EVENT_DATA& n, uint32_t bucket, const MENU_COUNT* count) const {
    if (count != nullptr) {
        // A menu has at most one enter and one back waiting through this path, whatever their
        // targets and values are.
        if (n.command == kCmdEnter && count->enters != 0) return false;
        if (n.command == kCmdBack && count->backs != 0) return false;
        // Stricter than the test above: an enter that decides a focus or changes the layer group
        // is refused as soon as the menu has any record queued, even a mere mouse move.
        if (n.command == kCmdEnter && (n.event == kMevDecideFocus || n.event == kMevChangeLayerGroup)) return false;
    }
    for (int32_t s = m_pRecordHead[bucket]; s >= 0; s = m_pRecordNext[s]) {
        const MENU_EVENT_DATA& q = m_pRing[s];
        if (q.menu == n.menu && q.command == n.command && q.event == n.event && q.target == n.target &&
            q.value1 == n.value1 && q.value2 == n.value2)
            return false;
    }
    return true;
}

bool CMenuEventQueue::IsNew(const MENU_EVENT_DATA& n) const {
    // Without a ring nothing can be a repeat, so this answers true, while AddIfNew still returns
    // false because it cannot store the record.
    return m_pRing == nullptr || IsNewIn(n, RecordBucket(n), FindCount(n.menu));
}

// Skips the test for repeats, so equal records can stand in the queue more than once. It fails
// only when the queue is full or not set up.
bool CMenuEventQueue::Add(const MENU_EVENT_DATA& record) {
    if (m_pRing == nullptr || m_count >= m_capacity) return false;
    Insert(record, RecordBucket(record), FindCount(record.menu));
    return true;
}

bool CMenuEventQueue::AddIfNew(const MENU_EVENT_DATA& record) {
    if (m_pRing == nullptr) return false;
    // One lookup serves the test and the add.
    const uint32_t bucket = RecordBucket(record);
    MENU_COUNT* count = FindCount(record.menu);
    // False covers both a repeat and a full queue; the caller cannot tell them apart.
    if (!IsNewIn(record, bucket, count) || m_count >= m_capacity) return false;
    Insert(record, bucket, count);
    return true;
}

void CMenuEventQueue::PopFront() {
    if (m_count == 0) return;
    // Has to come before the head moves on, as it reads the record and the links of the slot being
    // removed.
    Unindex(m_head);
    m_head = m_head + 1 == m_capacity ? 0 : m_head + 1;
    --m_count;
}

// The event id follows from the command: kCmdFcsPageNext gives kMevInputFocus, kCmdFcsChange gives
// kMevChangeFocus, and a command without a case of its own stays kMevInputCmnd. Repeats are
// dropped by AddIfNew.
bool QueueInputEvent(CMenuEventQueue& queue, uint32_t target, uint32_t menu, uint32_t command, uint32_t value1,
                     uint32_t value2, uint8_t flag) {
    uint32_t event = kMevInputCmnd;
    if (command == kCmdFcsNext || command == kCmdFcsBack || command == kCmdFcsPageNext || command == kCmdFcsPageBack)
        event = kMevInputFocus;
    else if (command == kCmdFcsChange)
        event = kMevChangeFocus;
    else if (command == kCmdFcsCtrlChange)
        event = kMevChangeCtrlFocus;
    return queue.AddIfNew({menu, target, event, command, value1, value2, flag});
}

// ---- Registrations and the input control ----

bool CMenuInput::Init(uint8_t heapId, uint32_t capacity) {
    Term();
    // Set only after Term, which frees the previous list with the heap id it was allocated from.
    m_heapId = heapId;
    // Translate sorts the registrations into arrays of kMaxRegistrations on the stack, so the list
    // may not hold more than that.
    capacity = std::min(capacity, menu_input_detail::kMaxRegistrations);
    if (capacity == 0) return false;
    void* list = AllocateZeroedFromAllocator(uint64_t{capacity} * sizeof(MENU_INPUT_DATA), heapId, {16, 0});
    if (list == nullptr) return false;
    m_pRegistrations = static_cast<MENU_INPUT_DATA*>(list);
    m_capacity = capacity;
    m_count = 0;
    return true;
}

void CMenuInput::Term() {
    ReleaseInputCtrl();
    // The registrations' controls live in the global control list: they leave with them.
    UnregisterAll();
    if (m_pRegistrations != nullptr && (m_heapId & kAreaNotOwned) == 0) FreeToAllocator(m_pRegistrations, m_heapId);
    m_pRegistrations = nullptr;
    m_capacity = m_count = 0;
    m_topPriority = 0;
}

bool CMenuInput::SetInputCtrl(uint32_t key, uint32_t mappingHash) {
    // The old control goes first, so after any failure below there is no control and
    // IsInputEnabled is false. The key is stored only once the insertion has worked; 0 stands for
    // no control.
    ReleaseInputCtrl();
    CResInputCtrl* mapping = TResListRegistry<CResInputCtrl>::GetGlobalList().FindByHash(mappingHash);
    if (mapping == nullptr || key == 0) return false;
    CInputCtrl* control = GetInputCtrlList().Insert(CInputCtrlList::kTimerAllocatorId, key, mapping);
    if (control == nullptr) return false;
    control->SetEnabled(true);
    m_ctrlKey = key;
    return true;
}

void CMenuInput::ReleaseInputCtrl() {
    if (m_ctrlKey != 0) GetInputCtrlList().Remove(m_ctrlKey);
    m_ctrlKey = 0;
}

// Looked up by key at each call instead of keeping a pointer, so a control that has left the list
// is simply not found.
CInputCtrl* CMenuInput::GetInputCtrl() const {
    return m_ctrlKey != 0 ? GetInputCtrlList().Find(m_ctrlKey) : nullptr;
}

bool CMenuInput::IsInputEnabled() const {
    const CInputCtrl* control = GetInputCtrl();
    return control != nullptr && control->IsEnabled() && m_lock == 0;
}

bool CMenuInput::IsRegistered(uint32_t menu) const {
    for (uint32_t i = 0; i < m_count; ++i) {
        if (m_pRegistrations[i].key == menu) return true;
    }
    return false;
}

bool CMenuInput::Register(uint32_t menu, uint16_t priority, uint16_t order) {
    // A menu that is already registered keeps its old priority and order; the new values are
    // ignored. To change them, unregister it first.
    if (IsRegistered(menu)) return true;
    if (m_pRegistrations == nullptr || m_count >= m_capacity) return false;
    m_pRegistrations[m_count++] = {menu, priority, order, menu};
    RefreshTopPriority();
    return true;
}

void CMenuInput::Unregister(uint32_t menu) {
    // Done even when the menu has no registration, so a control stored under its key goes in
    // either case.
    GetInputCtrlList().Remove(menu);
    for (uint32_t i = 0; i < m_count; ++i) {
        if (m_pRegistrations[i].key != menu) continue;
        // Closes the gap by shifting rather than by moving the last one in, because Translate
        // relies on registration order where orders are equal.
        for (uint32_t k = i + 1; k < m_count; ++k) m_pRegistrations[k - 1] = m_pRegistrations[k];
        --m_count;
        RefreshTopPriority();
        return;
    }
}

void CMenuInput::UnregisterAll() {
    for (uint32_t i = 0; i < m_count; ++i) GetInputCtrlList().Remove(m_pRegistrations[i].key);
    m_count = 0;
    m_topPriority = 0;
}

// Recomputed from the whole list, so removing the highest registration lets the next priority down
// take input. It is 0 for an empty list.
void CMenuInput::RefreshTopPriority() {
    m_topPriority = 0;
    for (uint32_t i = 0; i < m_count; ++i) m_topPriority = std::max(m_topPriority, m_pRegistrations[i].priority);
}

// ---- Input tests ----

bool CMenuInput::ActionOn(uint32_t actionHash) const {
    const CInputCtrl* control = GetInputCtrl();
    const CResInputCtrl* mapping = control != nullptr ? control->GetResource() : nullptr;
    if (mapping == nullptr || !control->IsEnabled()) return false;
    const INPUT_CMD_INFO* commands = mapping->GetCommands();
    for (uint32_t i = 0; i < mapping->GetCommandCount(); ++i) {
        // Several commands may share an action hash; one that is on is enough. The & 63 keeps the
        // shift within the 64-bit mask.
        if (commands[i].actionHash == actionHash && control->IsMaskOn(uint64_t{1} << (commands[i].actionBit & 63u)))
            return true;
    }
    return false;
}

// True when the input is on and no earlier screen used its keys. For an action, the mask collects
// the keys of every keyboard command with that hash, so all of them are closed to later screens,
// not just the one held down.
bool CMenuInput::KeyTest(uint32_t input) {
    KEY_BITMAP mask{};
    bool on = false;
    if (input < menu_input_detail::kKeyIndexLimit) {
        const CKeyboard* keyboard = GetKeyboard();
        on = keyboard != nullptr && keyboard->TestKey(kKeyMapPressed, static_cast<int32_t>(input));
        mask.Set(static_cast<int32_t>(input));
    } else {
        on = ActionOn(input);
        const CInputCtrl* control = GetInputCtrl();
        const CResInputCtrl* mapping = control != nullptr ? control->GetResource() : nullptr;
        for (uint32_t i = 0; on && mapping != nullptr && i < mapping->GetCommandCount(); ++i) {
            const INPUT_CMD_INFO& cmd = mapping->GetCommands()[i];
            if (cmd.actionHash != input || (cmd.flags & INPUT_CMD_HAS_KEYBOARD) == 0) continue;
            for (const KEY_BITMAP* bits : {&cmd.keyHeld, &cmd.keyPressed, &cmd.keyReleased, &cmd.keyNotHeld})
                menu_input_detail::OrInto(mask, *bits);
        }
    }
    if (!on) return false;
    // Entered before the test against m_used, so the keys count for this screen even when an
    // earlier one has already taken them and the result is false.
    menu_input_detail::OrInto(m_current.keys, mask);
    return !menu_input_detail::Intersects(mask, m_used.keys);
}

// Works like KeyTest, with the pad's bits in place of the key bitmap. Input 3 tests bit mask 8;
// values from kPadBitLimit on are action hashes.
bool CMenuInput::PadTest(uint32_t input) {
    uint32_t mask = 0;
    bool on = false;
    if (input < menu_input_detail::kPadBitLimit) {
        const CPadArray* pad = GetFirstPadArray();
        mask = 1u << input;
        on = pad != nullptr && (pad->GetPressed() & mask) != 0;
    } else {
        on = ActionOn(input);
        const CInputCtrl* control = GetInputCtrl();
        const CResInputCtrl* mapping = control != nullptr ? control->GetResource() : nullptr;
        for (uint32_t i = 0; on && mapping != nullptr && i < mapping->GetCommandCount(); ++i) {
            const INPUT_CMD_INFO& cmd = mapping->GetCommands()[i];
            if (cmd.actionHash != input || (cmd.flags & INPUT_CMD_HAS_PAD) == 0) continue;
            mask |= cmd.padPressed | cmd.padHeld | cmd.padReleased | cmd.padNotHeld;
        }
    }
    if (!on) return false;
    m_current.pad |= mask;
    return (mask & m_used.pad) == 0;
}

// Acts on the release of a button, and only for a command the mapping contains. The flag is
// cleared when it is used, so a second test on the same screen no longer sees the click.
bool CMenuInput::ClickTest(uint32_t input) {
    const CMouse* mouse = GetMouse();
    const CInputCtrl* control = GetInputCtrl();
    const CResInputCtrl* mapping = control != nullptr ? control->GetResource() : nullptr;
    if (mouse == nullptr || mapping == nullptr || mapping->FindCommand(input) == nullptr) return false;
    if (input == kCmdEnter && m_enterByClick != 0 && (mouse->GetReleasedButtons() & MOUSE_LEFT) != 0) {
        m_enterByClick = 0;
        return true;
    }
    if (input == kCmdBack && m_backByClick != 0 && (mouse->GetReleasedButtons() & MOUSE_RIGHT) != 0) {
        m_backByClick = 0;
        return true;
    }
    return false;
}

bool CMenuInput::AnyTest(uint32_t keyInput, uint32_t padInput) {
    // All three run: each input that is on counts in the current masks.
    const bool key = KeyTest(keyInput);
    const bool pad = PadTest(padInput);
    const bool click = ClickTest(keyInput);
    return key || pad || click;
}

bool CMenuInput::IsActionRepeat(uint32_t actionHash) const {
    if (!IsInputEnabled()) return false;
    const CInputCtrl* control = GetInputCtrl();
    // IsInputEnabled has already shown that the control exists, so it is used without a null test.
    const uint8_t bit = control->GetActionBit(actionHash);
    return bit != kInputNoActionBit && control->IsRepeatPulse(uint64_t{1} << (bit & 63u));
}

// Translates a menu command into the action whose repeat is asked for: focus next is "CMD_DOWN",
// focus back is "CMD_UP". Commands without a match ask for the action "none".
bool CMenuInput::IsCommandRepeat(uint32_t commandHash) const {
    uint32_t action = "none"_h;
    if (commandHash == kCmdEnter || commandHash == kCmdCancel || commandHash == kCmdBack ||
        commandHash == kCmdSubEnter || commandHash == kCmdFunction)
        action = commandHash;
    else if (commandHash == kCmdFcsNext)
        action = "CMD_DOWN"_h;
    else if (commandHash == kCmdFcsBack)
        action = "CMD_UP"_h;
    return IsActionRepeat(action);
}

uint32_t CMenuInput::GetLayerMouseCommand(const CMenuLayerObject& layer) {
    if (!layer.HasCollisionAreas() || layer.m_pointerEnabled == 0) return 0;
    if (layer.m_model == nullptr || !layer.m_model->IsActiveInHierarchy() || !layer.IsPointerOver()) return 0;
    const CMouse* mouse = GetMouse();
    if (mouse == nullptr) return 0;
    // The order of the tests sets the precedence: pressed before held, so the first frame of a
    // click reports down, and buttons before the wheel. Without either, a pointer resting on the
    // layer still gives kCmdMouseMove.
    if ((mouse->GetPressedButtons() & MOUSE_LEFT) != 0) return kCmdMouseLDown;
    if ((mouse->GetHeldButtons() & MOUSE_LEFT) != 0) return kCmdMouseLOn;
    if ((mouse->GetReleasedButtons() & MOUSE_LEFT) != 0) return kCmdMouseLUp;
    const int32_t d = mouse->GetWheelMotion();
    if (d == 0) return kCmdMouseMove;
    // Wheel motion counts up to 255 either way: 120 is wheel up, -120 wheel down, and 300 gives 0,
    // meaning no command.
    if (d >= 1 && d <= 255) return kCmdMouseWheelUp;
    if (d >= -255 && d <= -1) return kCmdMouseWheelDown;
    return 0;
}

// ---- Translation ----

namespace menu_input_detail {

// Whether the layer object answers input: its own focus group takes input, or (when it has none
// that does) its link layer's does.
bool Qualifies(const CMenuObject& screen, const CMenuLayerObject& layer) {
    // The layer's own group is enough; the link layer is asked only when that group takes no
    // input, and then only through its copy 0.
    if (screen.IsCtrlTakingInput(layer.m_focusGroup)) return true;
    if (layer.m_linkLayer == 0) return false;
    const CMenuLayerObject* link = screen.FindLayerInstance(layer.m_linkLayer, 0);
    return link != nullptr && screen.IsCtrlTakingInput(link->m_focusGroup);
}

// Copy `slot` of the item layer of the layer's list view, or null.
const CMenuLayerObject* ListItem(const CMenuObject& screen, const CMenuLayerObject& layer, int32_t slot) {
    if (layer.m_listView == nullptr || layer.m_listView->m_listItemName == 0) return nullptr;
    return screen.FindLayerInstance(layer.m_listView->m_listItemName, static_cast<uint32_t>(slot));
}

}  // namespace menu_input_detail

// Queues one screen's events in a fixed order: pointer, named groups, "default". The order matters
// because the queue refuses a menu's second enter or back, so the earlier source wins.
void CMenuInput::TranslateScreen(CMenuEventQueue& queue, CMenuObject& screen, uint32_t menuId, bool pointerOverLayer) {
    using namespace menu_input_detail;
    // Starts empty for each screen, so that Translate can add exactly this screen's inputs to
    // m_used afterwards.
    m_current = Masks{};
    m_enterByClick = 0;
    m_backByClick = 0;
    // The right click goes back on a screen that has an area in a layer that takes input.
    for (uint32_t m = 0; m < screen.m_groupLayerCount && m_backByClick == 0; ++m) {
        const uint32_t layerHash = screen.m_groupLayers[m];
        for (uint32_t i = 0; i < screen.GetLayerInstanceCount(layerHash); ++i) {
            const CMenuLayerObject* layer = screen.FindLayerInstance(layerHash, i);
            // Only the first copy of a layer that answers input is examined, as the loop breaks
            // after it. For a list, the areas of item copy 0 stand for those of all its items.
            if (layer == nullptr || !Qualifies(screen, *layer)) continue;
            const CMenuLayerObject* item = ListItem(screen, *layer, 0);
            if (layer->HasCollisionAreas() || (item != nullptr && item->HasCollisionAreas())) m_backByClick = 1;
            break;
        }
    }
    if (pointerOverLayer) {
        for (uint32_t m = 0; m < screen.m_groupLayerCount; ++m) {
            const uint32_t layerHash = screen.m_groupLayers[m];
            for (uint32_t i = 0; i < screen.GetLayerInstanceCount(layerHash); ++i) {
                const CMenuLayerObject* layer = screen.FindLayerInstance(layerHash, i);
                if (layer == nullptr || !Qualifies(screen, *layer)) continue;
                // A command of 0 queues nothing. The event carries the layer's hash as target and
                // first value and the copy's number as the second.
                if (const uint32_t command = GetLayerMouseCommand(*layer))
                    QueueInputEvent(queue, layerHash, menuId, command, layerHash, layer->m_instance, 0);
                // A list's item copies take the pointer for it (they are not asked about focus).
                if (layer->m_listView == nullptr) continue;
                for (int32_t slot = 0; slot < layer->m_listView->GetScroll().locatorNum; ++slot) {
                    const CMenuLayerObject* item = ListItem(screen, *layer, slot);
                    if (item == nullptr) continue;
                    if (const uint32_t command = GetLayerMouseCommand(*item))
                        QueueInputEvent(queue, item->m_nameHash, menuId, command, item->m_nameHash, item->m_instance, 0);
                }
            }
        }
    }
    const CResMenuData* data = screen.GetMenuData();
    // Pointer events do not depend on the menu data and are already queued here; only the key, pad
    // and click commands are left out.
    if (data == nullptr || !data->IsLoaded()) return;
    // Named groups first: each names a focus group of the screen that takes input.
    uint32_t noted[4] = {};
    uint32_t notedCount = 0;
    for (uint32_t g = 0; g < data->GetCmdGroupCount(); ++g) {
        const MENU_CMD_GROUP* group = data->GetCmdGroup(static_cast<int32_t>(g));
        if (group->groupHash == kDefaultGroupHash || !screen.IsCtrlTakingInput(group->groupHash)) continue;
        for (int32_t c = 0; c < group->commandCount; ++c) {
            const MENU_CMD_INFO* entry = data->GetCmdInfo(group->firstCommand + c);
            if (entry == nullptr) continue;
            // Noted whether or not the input is on: once an active named group lists kCmdBack,
            // "default" no longer supplies it for this screen. The search keeps repeats out, so
            // the four noted commands fit the array.
            if (IsNoted(entry->commandHash) && notedCount < std::size(noted) &&
                std::find(noted, noted + notedCount, entry->commandHash) == noted + notedCount)
                noted[notedCount++] = entry->commandHash;
            if (AnyTest(entry->keyInput, entry->padInput))
                QueueInputEvent(queue, group->groupHash, menuId, entry->commandHash, entry->arg1, entry->arg2,
                                entry->flag ? 1 : 0);
        }
    }
    // Then "default", once for every focus group that takes input.
    if (const MENU_CMD_GROUP* group = data->GetDefaultCmdGroup()) {
        for (int32_t c = 0; c < group->commandCount; ++c) {
            const MENU_CMD_INFO* entry = data->GetCmdInfo(group->firstCommand + c);
            if (entry == nullptr) continue;
            // Comes before AnyTest, so the inputs of a command left out here are not marked as
            // used by this screen.
            if (std::find(noted, noted + notedCount, entry->commandHash) != noted + notedCount) continue;
            // Tested once, outside the loop over the focus groups: ClickTest clears its flag, so
            // testing per group would give a click to the first one only.
            if (!AnyTest(entry->keyInput, entry->padInput)) continue;
            for (uint32_t e = 0; e < screen.GetCtrlEntryCount(); ++e) {
                const MENU_CTRL_ENTRY* ctrl = screen.GetCtrlEntry(e);
                if (ctrl->takesInput == 0) continue;
                QueueInputEvent(queue, ctrl->nameHash, menuId, entry->commandHash, entry->arg1, entry->arg2,
                                entry->flag ? 1 : 0);
            }
        }
    }
}

void CMenuInput::Translate(CMenuEventQueue& queue, bool pointerOverLayer) {
    using namespace menu_input_detail;
    // While input is locked or disabled nothing is queued, pointer events included, and
    // registrations of vanished screens stay in place.
    if (!IsInputEnabled() || m_count == 0) return;
    // The top priority's registrations by order, higher first, equal orders in registration order.
    uint32_t menus[kMaxRegistrations];
    uint16_t orders[kMaxRegistrations];
    uint32_t sorted = 0;
    for (uint32_t i = 0; i < m_count; ++i) {
        const MENU_INPUT_DATA& r = m_pRegistrations[i];
        if (r.priority != m_topPriority) continue;
        uint32_t at = sorted;
        // The strict comparison keeps equal orders as registered: A, B and C with orders 5, 9 and
        // 5 come out as B, A, C.
        while (at > 0 && orders[at - 1] < r.order) {
            menus[at] = menus[at - 1];
            orders[at] = orders[at - 1];
            --at;
        }
        menus[at] = r.menu;
        orders[at] = r.order;
        ++sorted;
    }
    m_used = Masks{};
    for (uint32_t i = 0; i < sorted; ++i) {
        CMenuObject* screen = GetMenuObject(menus[i]);
        if (screen == nullptr) {
            // A registration whose screen no longer exists is dropped here. The loop runs on the
            // copied ids, so the shifting list does not disturb it, and a lower priority that
            // becomes the top has its turn at the next call.
            Unregister(menus[i]);
            continue;
        }
        // A screen without a top or current group is passed over and uses up no inputs, so those
        // behind it can still have them.
        if (screen->GetTopGroup() == 0 && !screen->HasCurrentGroup()) continue;
        TranslateScreen(queue, *screen, menus[i], pointerOverLayer);
        // Added only after the whole screen is done, so two commands of one screen may share a
        // key, while for later screens KeyTest on that key returns false. Pointer events do not go
        // through these masks.
        OrInto(m_used.keys, m_current.keys);
        m_used.pad |= m_current.pad;
    }
}

}  // namespace varo
