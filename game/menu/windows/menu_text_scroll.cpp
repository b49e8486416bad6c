// The text scroll component of menu layers (see menu_text_scroll.h).
#include "game/menu/windows/menu_text_scroll.h"

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/res_property.h"
#include "engine/render/main_render_target.h"
#include "engine/render/render_target.h"
#include "engine/render/screen_layout.h"

namespace vesk {

using varo::operator""_h;

namespace text_scroll_detail {

// Registers the component class at startup and runs the ticker for a menu layer's texts. The
// layer's setup message leads to Setup, which turns the property table into an array of entries;
// playing a text measures it and derives its speed and pass length, and the phase update then
// moves its bone and alternates between scrolling and waiting. Menu and layer are kept as ids and
// looked up again on each use, so a layer that has gone makes the work a no-op rather than leaving
// a stale pointer. The screen size is shared by all entries and refreshed at each restart.
void CompleteTextScrollClass() {
    varo::CompleteAndBindClass<CMenuTextScrollComponent>("CMenuTextScrollComponent"_h);
}
VARO_STARTUP_RECORD(kTextScrollClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteTextScrollClass, nullptr, nullptr);

// The layout's base screen, used while the main target has no size.
constexpr uint32_t kScrollBaseWidth = 1920;
constexpr uint32_t kScrollBaseHeight = 1080;

}  // namespace text_scroll_detail

using namespace text_scroll_detail;

// The type object is built on the first call and shared from then on. Its phase has to match the
// update method the class overrides, here UpdatePhase02.
varo::CComponentType* CMenuTextScrollComponent::StaticComponentType() {
    static varo::CComponentType s_type("CMenuTextScrollComponent", varo::kPhase02);
    return &s_type;
}

// The argument is read as an array of 32-bit values: menu id, layer hash and an optional layer
// offset that defaults to 0. True means the message was accepted, even when Setup then finds
// nothing to build.
bool CMenuTextScrollComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash != "CMenuLayerObjectSetupDone"_h) return false;
    const auto* args = static_cast<const uint32_t*>(argument);
    if (args == nullptr || count < 2 || args[0] == 0 || args[1] == 0) return false;
    Setup(args[0], args[1], count >= 3 ? args[2] : 0);
    return true;
}

varo::CMenuLayerObject* CMenuTextScrollComponent::Layer() const {
    varo::CMenuObject* menu = m_menuId != 0 ? varo::GetMenuObject(m_menuId) : nullptr;
    return menu != nullptr ? menu->FindLayerObject(m_layerHash, m_layerOffset) : nullptr;
}

// The ids are stored first because Layer() reads them. A repeated call therefore updates the ids
// but keeps the entries already built, along with their scroll progress.
void CMenuTextScrollComponent::Setup(uint32_t menuId, uint32_t layerHash, uint32_t layerOffset) {
    m_menuId = menuId;
    m_layerHash = layerHash;
    m_layerOffset = layerOffset;
    varo::CMenuLayerObject* layer = Layer();
    if (layer == nullptr || m_pResProperty == nullptr || m_entries != nullptr) return;
    const varo::ParamValueTable& table = m_pResProperty->GetAppliedValues();
    uint32_t count = 0;
    // The records form a flattened tree in which each parent is followed by its descendants, so
    // the step skips whole subtrees and counts top-level records only. Descendant counts of 2, 0,
    // 0, 0 visit records 0 and 3, giving two entries.
    for (uint32_t i = 0; table.m_pRecords != nullptr && i < table.m_count; i += 1 + table.m_pRecords[i].m_descendantCount)
        ++count;
    // The upper limit keeps the count within the 16-bit m_entryCount.
    if (count == 0 || count > 0xFFFF) return;
    const uint8_t area = layer->m_menu != nullptr ? layer->m_menu->m_layerHeapId : varo::kAreaConstant;
    auto* entries = static_cast<TEXT_SCROLL_ENTRY*>(varo::AllocateZeroedFromAllocator(
        uint64_t{count} * sizeof(TEXT_SCROLL_ENTRY), area & varo::kAreaIdMask, {16, 0}));
    if (entries == nullptr) return;
    uint32_t n = 0;
    // This walk must step exactly as the counting loop does, since the array was sized from that
    // count. Values a record lacks become 0; a pass time of 0 is raised later, in Restart.
    for (uint32_t i = 0; i < table.m_count; i += 1 + table.m_pRecords[i].m_descendantCount) {
        const varo::PropertyValueRecord& record = table.m_pRecords[i];
        TEXT_SCROLL_ENTRY& entry = entries[n++];
        const varo::ParamValue& v = record.m_value;
        entry.textHash = record.m_nameHash;
        entry.boneHash = v.m_count >= 1 ? static_cast<uint32_t>(v.GetInt64(0)) : 0;
        entry.passTime = v.m_count >= 2 ? v.GetFloat(1) : 0.0f;
        entry.waitTime = v.m_count >= 3 ? v.GetFloat(2) : 0.0f;
        entry.margin = v.m_count >= 4 ? v.GetFloat(3) : 0.0f;
        entry.state = kIdle;
    }
    m_entries = entries;
    m_entryCount = static_cast<uint16_t>(count);
    // The area is remembered because FreeEntries must return the memory to the allocator it came
    // from.
    m_entryAllocator = area;
}

// A hash of 0 matches nothing, and with duplicate hashes the first entry wins.
CMenuTextScrollComponent::TEXT_SCROLL_ENTRY* CMenuTextScrollComponent::Entry(uint32_t textHash) {
    for (uint16_t i = 0; textHash != 0 && i < m_entryCount; ++i) {
        if (m_entries[i].textHash == textHash) return &m_entries[i];
    }
    return nullptr;
}

const CMenuTextScrollComponent::TEXT_SCROLL_ENTRY* CMenuTextScrollComponent::FindEntry(uint32_t textHash) const {
    return const_cast<CMenuTextScrollComponent*>(this)->Entry(textHash);
}

// Puts the entry back at the start of a pass and leaves it idle, so callers set the state they
// want afterwards. On failure the entry is untouched.
bool CMenuTextScrollComponent::Restart(TEXT_SCROLL_ENTRY& entry) {
    varo::CMenuLayerObject* layer = Layer();
    if (layer == nullptr || !layer->CanAnimate()) return false;
    entry.elapsed = 0.0f;
    entry.passDuration = 0.0f;
    entry.textWidth = 0;
    entry.state = kIdle;
    const varo::ScreenLayoutTarget screen = varo::GetScreenLayoutTarget(varo::GetMainRenderTarget());
    m_screenWidth = screen.width > 0 ? static_cast<uint32_t>(screen.width) : kScrollBaseWidth;
    m_screenHeight = screen.height > 0 ? static_cast<uint32_t>(screen.height) : kScrollBaseHeight;
    if (varo::CMenuText* text = varo::FindMenuLayerTextPart(*layer, entry.textHash)) {
        // The width stays 0 when the text has no font or can't be measured; the pass is then only
        // as long as the screen and margins need.
        uint16_t width = 0;
        uint16_t height = 0;
        if (text->GetFont() != nullptr && text->CalcStringSize(&width, &height, text->GetMessage(), false, 0.0f, 0.0f, true))
            entry.textWidth = width;
    }
    // The minimum is written back to the entry and also keeps the division below away from zero.
    if (entry.passTime <= kMinPassTime) entry.passTime = kMinPassTime;
    entry.speed = static_cast<float>(m_screenWidth) / entry.passTime;
    // The distance covers the screen, the text and a margin on both sides. With a 1920 screen, a
    // pass time of 4, a margin of 60 and a text 600 wide, the speed is 480 per second and the pass
    // lasts 2640 / 480 = 5.5 seconds.
    entry.passDuration =
        (2.0f * entry.margin + static_cast<float>(m_screenWidth) + static_cast<float>(entry.textWidth)) / entry.speed;
    PlaceBone(entry);
    return true;
}

void CMenuTextScrollComponent::PlaceBone(const TEXT_SCROLL_ENTRY& entry) {
    varo::CMenuLayerObject* layer = Layer();
    if (layer == nullptr || !layer->CanAnimate() || layer->m_pModel == nullptr) return;
    varo::gmdCObjModel& model = *layer->m_pModel;
    // A model without a local pose gets one here, as the translation is written straight into that
    // array.
    if (model.GetLocalPose() == nullptr && !model.ResetPose()) return;
    const uint16_t bone = model.FindBoneIndex(entry.boneHash);
    if (bone == 0xFFFF || model.GetLocalPose() == nullptr || model.GetSkeleton() == nullptr) return;
    // With the same numbers x runs from 1980 at the start to 1980 - 2640 = -660 at the end, which
    // is the text's width plus the margin past the left edge.
    float x = static_cast<float>(m_screenWidth) + entry.margin - entry.elapsed * entry.speed;
    if (varo::CMenuText* text = varo::FindMenuLayerTextPart(*layer, entry.textHash)) {
        const varo::CSystemFont* font = text->GetFont();
        // For this font setting half the unused width of the draw area is taken off: an area of
        // 1000 with a text of 600 moves the bone 200 further left.
        if (font != nullptr && (font->GetDefaultSetting()->codeBits & 0x3u) == 1u)
            x -= (text->m_drawAreaWidth - static_cast<float>(entry.textWidth)) * 0.5f;
    }
    model.GetLocalPose()[bone].translation.x = x;
    // The world matrices derive from the local pose, so without this the new x would not reach
    // them.
    model.GetSkeleton()->UpdateAllWorldMatrices(model.GetBoneMatrices(), model.GetLocalPose());
}

bool CMenuTextScrollComponent::ResetScroll(uint32_t textHash) {
    TEXT_SCROLL_ENTRY* entry = Entry(textHash);
    if (entry == nullptr) return false;
    // Restart sets the entry idle on success, so the state is saved around it; a scrolling text
    // keeps scrolling from the start.
    const uint8_t state = entry->state;
    const bool restarted = Restart(*entry);
    entry->state = state;
    return restarted;
}

bool CMenuTextScrollComponent::PlayScroll(uint32_t textHash) {
    TEXT_SCROLL_ENTRY* entry = Entry(textHash);
    if (entry == nullptr || !Restart(*entry)) return false;
    entry->state = kScrolling;
    return true;
}

// Only the state changes: the elapsed time and the bone stay, so the text halts where it is.
// Setting the state back to scrolling resumes from there, while PlayScroll starts over.
bool CMenuTextScrollComponent::StopScroll(uint32_t textHash) {
    TEXT_SCROLL_ENTRY* entry = Entry(textHash);
    if (entry == nullptr) return false;
    entry->state = kStopped;
    return true;
}

uint8_t CMenuTextScrollComponent::GetScrollState(uint32_t textHash) const {
    const TEXT_SCROLL_ENTRY* entry = FindEntry(textHash);
    return entry != nullptr ? entry->state : kIdle;
}

bool CMenuTextScrollComponent::SetScrollState(uint32_t textHash, uint8_t state) {
    TEXT_SCROLL_ENTRY* entry = Entry(textHash);
    if (entry == nullptr) return false;
    entry->state = state <= kStopped ? state : kIdle;
    return true;
}

void CMenuTextScrollComponent::UpdatePhase02() {
    const float t = GetDeltaTime();
    for (uint16_t i = 0; i < m_entryCount; ++i) {
        TEXT_SCROLL_ENTRY& entry = m_entries[i];
        if (entry.state == kScrolling) {
            entry.elapsed += t;
            PlaceBone(entry);
            // The bone is placed before this test, so the final position is applied once before
            // the wait begins. Time beyond the end of the pass is dropped.
            if (entry.elapsed >= entry.passDuration) {
                entry.elapsed = 0.0f;
                entry.state = kWaiting;
            }
        } else if (entry.state == kWaiting) {
            // Zero elapsed time marks the first waiting step, which moves the bone back to its
            // start past the right edge.
            if (entry.elapsed == 0.0f) PlaceBone(entry);
            entry.elapsed += t;
            if (entry.elapsed >= entry.waitTime) {
                // Restart clears this only when it succeeds; clearing it here lets a failed
                // restart still begin a new pass, with the previous speed and duration.
                entry.elapsed = 0.0f;
                Restart(entry);
                entry.state = kScrolling;
            }
        }
    }
}

// Memory flagged as not owned is only forgotten, not freed. Clearing the pointer and count makes a
// second call harmless, which matters because both Detach and the destructor come here.
void CMenuTextScrollComponent::FreeEntries() {
    if (m_entries != nullptr && (m_entryAllocator & varo::kAreaNotOwned) == 0)
        varo::FreeToAllocator(m_entries, m_entryAllocator & varo::kAreaIdMask);
    m_entries = nullptr;
    m_entryCount = 0;
}

void CMenuTextScrollComponent::Detach() {
    FreeEntries();
    varo::CComponent::Detach();
}

// Null for a null object, and also when the property is absent or of another class.
CMenuTextScrollComponent* FindMenuTextScroll(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    return dynamic_cast<CMenuTextScrollComponent*>(object->FindProperty("CMenuTextScrollComponent"_h, false));
}

}  // namespace vesk
