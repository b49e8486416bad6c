// The announce log screen (see announce_log.h).
#include "game/menu/windows/announce_log.h"

#include <algorithm>

#include "engine/foundation/math_types.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/model/model.h"
#include "engine/object/object.h"
#include "engine/runtime/frame_clock.h"
#include "game/menu/menu_access.h"
#include "game/system/run_trace.h"

namespace vesk {

namespace announce_log_detail {

// The reason bit the log hides an item copy with (its own, beside the engine's reasons).
constexpr uint32_t kAnnounceHideBit = 0x10;
// Floor for a move's length, so the division by moveTime in Step never meets zero, even when the
// script has no "GetLogMoveTime" or answers 0.
constexpr float kLeastMoveTime = 0.1f;
// The display timer restarts at this value whenever an entry expires or is dropped, so the rest
// leave one after another and not all at once.
constexpr float kNextLeaveTime = 1.0f;
constexpr uint32_t kEntryLimit = 5;
constexpr uint32_t kEntryLimitLarge = 4;  // from the first entry of size class 2 or more onward

bool IsDeleting(const varo::CMenuLayerObject& layer) {
    return layer.m_closing != 0;
}

// Open, or asked to open and not yet there.
bool IsOpenOrOpening(const varo::CMenuLayerObject& layer) {
    // A layer still reporting closed also counts as open when track 0 has a request waiting, or
    // when m_open is set before m_activated follows. Otherwise a copy just asked to open would
    // look free and be given a second notice.
    return !layer.IsClosed() || layer.m_tracks[0].request != 0 || (layer.m_open != 0 && layer.m_activated == 0);
}

// Free to take the next notice: there, not leaving, closed and not asked to open.
bool IsItemFree(const varo::CMenuLayerObject* layer) {
    return layer != nullptr && !IsDeleting(*layer) && !IsOpenOrOpening(*layer);
}

// Still closing, open, or not back in its closed state.
bool IsItemUnsettled(const varo::CMenuLayerObject& layer) {
    return IsDeleting(layer) || layer.m_tracks[0].playOut != 0 || IsOpenOrOpening(layer);
}

// The road trace's line of an entry shown: the first text its copy shows, once the copy is open
// and the script has written it. False while there is none.
bool TraceShownLine(const varo::CMenuLayerObject& layer) {
    // With the trace off the line counts as told, so Step sets the entry's flag at once and stops
    // asking.
    if (!IsRoadTraceOn()) return true;
    if (!layer.IsOpened()) return false;
    for (uint32_t i = 0; layer.m_texts != nullptr && i < layer.m_textCount; ++i) {
        const varo::CMenuTextObject* text = varo::GetMenuText(layer.m_texts[i].text);
        if (text == nullptr || text->text == nullptr || text->text[0] == '\0') continue;
        TraceRoad("announce log shows \"%s\"", text->text);
        return true;
    }
    return false;
}

}  // namespace announce_log_detail

using namespace announce_log_detail;

CMenuAnnounceLog::CMenuAnnounceLog() {
    // The table reference is kept so that the destructor releases the common group on the same
    // table it was acquired from.
    m_groupTable = varo::GetResourceGroupRef();
    varo::AcquireResourceGroup(m_groupTable, kCommonGroup);
}

CMenuAnnounceLog::~CMenuAnnounceLog() {
    varo::ReleaseResourceGroup(m_groupTable, kCommonGroup);
    m_groupTable = nullptr;
}

int32_t CMenuAnnounceLog::CallInt(const char* name, const varo::ScriptValue* args, int32_t argCount,
                                  int32_t fallback) {
    int32_t value = 0;
    return CallLayerFunctionInt(name, args, argCount, &value) ? value : fallback;
}

float CMenuAnnounceLog::CallFloat(const char* name, const varo::ScriptValue* args, int32_t argCount,
                                  float fallback) {
    float value = 0.0f;
    return CallLayerFunctionFloat(name, args, argCount, &value) ? value : fallback;
}

// Runs each step but acts only while the screen runs without menu data. Layers already there are
// skipped, so one that could not be added is tried again on the next step.
void CMenuAnnounceLog::MakeMissingLayers() {
    if (IsMenuDataLoaded() || !IsRunning()) return;
    for (uint32_t i = 0; i < kEntryCount; ++i) {
        if (FindLayerInstance(kItemLayer, i) != nullptr) continue;
        // The instance number is the entry's slot: every later FindLayerInstance(kItemLayer, slot)
        // relies on it.
        if (varo::CMenuLayerObject* layer = AddLayerObject(kItemLayer)) layer->m_instance = static_cast<uint16_t>(i);
    }
    if (FindLayerInstance(kPositionLayer, 0) == nullptr) AddLayerObject(kPositionLayer);
}

// A screen with menu data asks its owner (the controller handles the event); one without answers
// its own layer requests at once.
void CMenuAnnounceLog::OpenItemLayer(varo::CMenuLayerObject& layer) {
    if (IsMenuDataLoaded()) {
        NotifyOpenLayer(layer);
    } else {
        OpenLayerOnEvent(layer.m_nameHash, layer.m_instance);
    }
}

void CMenuAnnounceLog::CloseItemLayer(varo::CMenuLayerObject& layer) {
    if (IsMenuDataLoaded()) {
        NotifyCloseLayer(layer);
    } else {
        CloseLayerOnEvent(layer.m_nameHash, layer.m_instance);
    }
}

// Asks the same conditions as AddLog without changing anything, so both must be changed together.
bool CMenuAnnounceLog::IsReady() const {
    if (m_busy != 0 || m_clearing != 0) return false;
    if (!IsItemFree(FindLayerInstance(kItemLayer, m_nextSlot))) return false;
    const varo::CMenuLayerObject* position = FindLayerInstance(kPositionLayer, 0);
    return position != nullptr && !IsDeleting(*position);
}

// False means the notice was not taken and nothing was changed, so the caller can offer it again.
// True means it was dealt with, which includes a notice the script declines to show.
bool CMenuAnnounceLog::AddLog(const ANNOUNCE_LOG_INFO& info) {
    if (m_busy != 0 || m_clearing != 0) return false;
    varo::CMenuLayerObject* item = FindLayerInstance(kItemLayer, m_nextSlot);
    if (!IsItemFree(item)) return false;
    varo::CMenuLayerObject* position = FindLayerInstance(kPositionLayer, 0);
    if (position == nullptr || IsDeleting(*position)) return false;
    if (!IsOpenOrOpening(*position)) OpenItemLayer(*position);
    if (!IsMenuScreenOpen(m_menuId)) OpenMenuScreen(m_menuId, 0);

    const varo::ScriptValue kindArgs[5] = {Unsigned(info.kind), Unsigned(info.args[0]), Unsigned(info.args[1]),
                                           Unsigned(info.args[2]), Unsigned(info.args[3])};
    // A declined notice uses no slot and moves no entry, though the position layer and the screen
    // have already been asked to open. A script without the function counts as enabling every
    // notice.
    if (CallInt("IsEnableAnnounce", kindArgs, 5, 1) == 0) return true;
    const varo::ScriptValue setupArgs[6] = {kindArgs[0], kindArgs[1], kindArgs[2],
                                            kindArgs[3], kindArgs[4], Unsigned(m_nextSlot)};
    // A size class is a byte: a script answer outside 0-255 is held at the nearer end.
    const int32_t size = std::clamp(CallInt("SetupLog", setupArgs, 6, 1), 0, 255);

    OpenItemLayer(*item);
    m_busy = 1;
    item->SetHidden(true, kAnnounceHideBit);
    // Stays set while the entry lives; DropEntry, ExpireEntry and ClearLog each take it back when
    // they close the copy.
    item->m_keptOpen = 1;

    // The timer belongs to the oldest entry. A notice joining others must not restart it, so its
    // own time is used only when the newest place is empty.
    if (m_entries[0].size == 0) m_displayTimer = info.time;
    // Shifted from the far end so that each entry is copied before it is overwritten; index 0 is
    // the newest and the last one falls off.
    for (uint32_t n = kEntryCount - 1; n > 0; --n) m_entries[n] = m_entries[n - 1];
    // The last known position is carried into the new entry, as AttachNewestEntry leaves it
    // untouched when the attach bone can't be found.
    const float keptPos[4] = {m_entries[0].pos[0], m_entries[0].pos[1], m_entries[0].pos[2], 0.0f};
    m_entries[0] = ANNOUNCE_LOG_ENTRY{};
    std::copy(keptPos, keptPos + 4, m_entries[0].pos);
    m_entries[0].size = static_cast<uint8_t>(size);
    m_entries[0].kind = info.kind;
    m_entries[0].slot = m_nextSlot;
    AttachNewestEntry();

    // Counts from the newest entry and drops whatever exceeds the limit. With sizes 1, 1, 2, 1, 1
    // the third entry lowers the limit to 4, so the fifth is dropped; with five entries of size 1
    // all stay.
    uint32_t count = 0;
    uint32_t limit = kEntryLimit;
    for (uint32_t n = 0; n < kEntryCount; ++n) {
        if (m_entries[n].size == 0) continue;
        if (m_entries[n].size >= 2) limit = kEntryLimitLarge;
        if (++count > limit) {
            DropEntry(n);
            m_displayTimer = kNextLeaveTime;
        }
    }
    // Runs after the drops, so entries just dropped have size 0 and are not moved.
    StartEntryMoves();
    // Slots are used in rotation, so a copy gets the longest possible time to close before its
    // turn returns.
    m_nextSlot = static_cast<uint8_t>((m_nextSlot + 1) % kEntryCount);
    return true;
}

void CMenuAnnounceLog::SetLogScale(float scale) {
    m_scale = scale;
    const varo::TVector3 size(scale, scale, scale);
    for (varo::CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse() || layer.m_model == nullptr) continue;
        const varo::TVector3& now = layer.m_model->GetLocalScale();
        // The model is written only when its scale differs, so repeated calls with the same value
        // cost no update.
        if (now.x != scale || now.y != scale || now.z != scale) layer.m_model->SetLocalScale(size);
    }
}

void CMenuAnnounceLog::PlaceEntry(const ANNOUNCE_LOG_ENTRY& entry) {
    varo::CMenuLayerObject* layer = FindLayerInstance(kItemLayer, entry.slot);
    if (layer == nullptr || layer->m_model == nullptr) return;
    // The offset shifts the entry along y only; pos stays the point it was attached at.
    const varo::TVector3 target(entry.pos[0], entry.pos[1] + entry.offset, entry.pos[2]);
    const varo::TVector3& now = layer->m_model->GetLocalPos();
    if (now.x != target.x || now.y != target.y || now.z != target.z) layer->m_model->SetLocalPos(target);
}

void CMenuAnnounceLog::AttachNewestEntry() {
    ANNOUNCE_LOG_ENTRY& newest = m_entries[0];
    if (newest.size == 0) return;
    const varo::CMenuLayerObject* position = FindLayerInstance(kPositionLayer, 0);
    const varo::gmdCObjModel* model = position != nullptr ? position->m_pModel : nullptr;
    if (model != nullptr) {
        const uint32_t node = static_cast<uint32_t>(CallInt("GetAttachLogName", nullptr, 0, 0));
        const uint16_t bone = model->FindBoneIndex(node);
        const varo::TMatrix34* matrices = const_cast<varo::gmdCObjModel*>(model)->GetBoneMatrices();
        // 0xFFFF means the bone was not found. The index is checked against the count as well
        // before the matrix array is read.
        if (bone != 0xFFFF && bone < model->GetBoneCount() && matrices != nullptr) {
            // The fourth column of the 3x4 matrix holds the bone's translation.
            newest.pos[0] = matrices[bone].m[0][3];
            newest.pos[1] = matrices[bone].m[1][3];
            newest.pos[2] = matrices[bone].m[2][3];
        }
    }
    PlaceEntry(newest);
}

void CMenuAnnounceLog::StartEntryMoves() {
    const varo::ScriptValue sizeArg[1] = {Unsigned(m_entries[0].size)};
    for (uint32_t n = 1; n < kEntryCount; ++n) {
        ANNOUNCE_LOG_ENTRY& entry = m_entries[n];
        if (entry.size == 0 || entry.moving != 0 || entry.dropped != 0) continue;
        if (FindLayerInstance(kItemLayer, entry.slot) == nullptr) continue;
        // Every older entry travels by the newest one's size, asked once per entry.
        const float height = CallFloat("GetLogHeight", sizeArg, 1, 0.0f);
        // The new move starts from the old target, so heights add up exactly. After moves of 30
        // and then 50, the second runs from 30 to 80.
        entry.offset = entry.offsetFrom = entry.offsetTo;
        entry.offsetTo += height;
        entry.moveTime = entry.moveLeft = std::max(CallFloat("GetLogMoveTime", nullptr, 0, 0.0f), kLeastMoveTime);
        entry.moving = 1;
        m_busy = 1;
    }
}

void CMenuAnnounceLog::DropEntry(uint32_t n) {
    ANNOUNCE_LOG_ENTRY& entry = m_entries[n];
    if (entry.size == 0 || entry.dropped != 0) return;
    if (varo::CMenuLayerObject* layer = FindLayerInstance(kItemLayer, entry.slot)) {
        CloseItemLayer(*layer);
        layer->m_keptOpen = 0;
    }
    // Size 0 takes the entry out of every loop at once, while its copy is still playing its
    // closing.
    entry.size = 0;
    entry.dropped = 1;
}

void CMenuAnnounceLog::ExpireEntry(uint32_t n) {
    ANNOUNCE_LOG_ENTRY& entry = m_entries[n];
    if (varo::CMenuLayerObject* layer = FindLayerInstance(kItemLayer, entry.slot)) {
        CloseItemLayer(*layer);
        layer->m_keptOpen = 0;
    }
    const uint8_t slot = entry.slot;
    const float pos[4] = {entry.pos[0], entry.pos[1], entry.pos[2], 0.0f};
    // Everything is reset but the slot and the position; if this was the newest entry, AddLog
    // hands that position on to the next notice.
    entry = ANNOUNCE_LOG_ENTRY{};
    entry.slot = slot;
    std::copy(pos, pos + 4, entry.pos);
}

void CMenuAnnounceLog::ClearLog() {
    for (ANNOUNCE_LOG_ENTRY& entry : m_entries) {
        if (entry.size == 0) continue;
        if (varo::CMenuLayerObject* layer = FindLayerInstance(kItemLayer, entry.slot)) {
            CloseItemLayer(*layer);
            layer->SetHidden(false, kAnnounceHideBit);
            layer->m_keptOpen = 0;
        }
        entry = ANNOUNCE_LOG_ENTRY{};
    }
    m_busy = 0;
    // Keeps AddLog and IsReady refusing until Step has seen every item copy settled, including
    // those dropped or expired earlier.
    m_clearing = 1;
}

void CMenuAnnounceLog::Step() {
    CLuaMenuObject::Step();
    MakeMissingLayers();
    if (m_clearing != 0) {
        bool unsettled = false;
        for (uint32_t i = 0; i < kEntryCount; ++i) {
            varo::CMenuLayerObject* layer = FindLayerInstance(kItemLayer, i);
            if (layer == nullptr) continue;
            // A copy that opened after the clear asked it to close (its open was still on its
            // way) is closed now, or the clear would wait for it for ever.
            if (layer->IsOpened() && layer->m_tracks[0].request == 0 && !IsDeleting(*layer)) CloseItemLayer(*layer);
            if (IsItemUnsettled(*layer)) unsettled = true;
        }
        if (unsettled) return;
        m_clearing = 0;
    }
    const float dt = varo::GetFrameTime() * varo::GetGlobalTimeScale();
    // The display time runs on this credit, not on dt. It is used up in one step, whether or not
    // an entry is there to be charged.
    const float credit = m_timerCredit;
    m_timerCredit = 0.0f;
    bool busy = false;
    bool anyActive = false;
    bool anyShown = false;
    bool oldestSeen = false;
    // Goes from the oldest entry to the newest, so the first one with a usable copy is the one
    // that pays the credit and may expire.
    for (uint32_t k = kEntryCount; k-- > 0;) {
        ANNOUNCE_LOG_ENTRY& entry = m_entries[k];
        if (entry.size == 0) continue;
        anyActive = true;
        varo::CMenuLayerObject* layer = FindLayerInstance(kItemLayer, entry.slot);
        if (layer == nullptr) continue;
        if (IsDeleting(*layer) && !layer->CanAnimate()) continue;
        anyShown = true;
        if (IsOpenOrOpening(*layer) && !layer->IsOpened()) busy = true;
        entry.elapsed += dt;
        const varo::ScriptValue effectArgs[3] = {Unsigned(entry.slot), Number(entry.elapsed), Unsigned(entry.kind)};
        CallLayerFunction("UpdateLogEffect", effectArgs, 3);
        if (entry.told == 0 && TraceShownLine(*layer)) entry.told = 1;
        const bool oldest = !oldestSeen;
        if (oldest) {
            m_displayTimer -= credit;
            oldestSeen = true;
        }
        if (entry.moving != 0) {
            entry.moveLeft -= dt;
            if (entry.moveLeft >= 0.0f) {
                busy = true;
            } else {
                entry.moveLeft = 0.0f;
                entry.moving = 0;
            }
            // Ease-out cubic, exactly at its end when no time is left.
            const float t = entry.moveTime > 0.0f ? entry.moveLeft / entry.moveTime : 0.0f;
            // With moveTime 0.4 and 0.2 left, t is 0.5 and the factor 0.875: a move from 30 to 80
            // stands at 73.75.
            entry.offset = entry.offsetFrom + (1.0f - t * t * t) * (entry.offsetTo - entry.offsetFrom);
            PlaceEntry(entry);
        }
        // An entry still moving is not expired even when its time is up; it leaves in the step its
        // move ends. At most one entry leaves per step.
        if (entry.moving == 0 && oldest && m_displayTimer <= 0.0f) {
            ExpireEntry(k);
            m_displayTimer = kNextLeaveTime;
        }
    }
    // When entries exist but none has a usable copy, the busy state is left as it was, as nothing
    // was measured this step.
    if (!anyActive || anyShown) m_busy = busy ? 1 : 0;
    // Time overrun is not carried over as a debt.
    if (m_displayTimer < 0.0f) m_displayTimer = 0.0f;
}

CMenuAnnounceLog* GetAnnounceLog() {
    // Null when no menu object has that name or when it is of another type.
    return dynamic_cast<CMenuAnnounceLog*>(varo::GetMenuObject(kAnnounceLogMenuName));
}

}  // namespace vesk
