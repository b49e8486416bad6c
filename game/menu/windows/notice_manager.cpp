// The notice manager of the game's systems: its entries, their per-frame step and its enable byte.
#include "game/menu/windows/notice_manager.h"

#include "game/save/game_save_control.h"
#include "game/save/system_save_data.h"
#include "game/system/game_system_registry.h"

namespace vesk {

// Keeps a fixed table of timed notices, publishes it as a game system and switches its countdown
// by a system option. An id of 0 marks a free slot, a rule that posting, searching, counting and
// expiry all share. Posting a known id refreshes its kind and time in place, so the scan goes past
// free slots: with ids 0 and 7 stored, posting 7 updates slot 1 and leaves slot 0 free. The result
// is the slot index, or -1 for id 0 or a full table.
int32_t CNoticeManager::PostNotice(uint32_t noticeId, uint8_t kind, float time) {
    if (noticeId == 0) return -1;
    int32_t free = -1;
    for (uint32_t i = 0; i < kEntryCount; ++i) {
        NOTICE_ENTRY& entry = m_entries[i];
        if (entry.noticeId == noticeId) {
            entry.kind = kind;
            entry.time = time;
            return static_cast<int32_t>(i);
        }
        if (entry.noticeId == 0 && free < 0) free = static_cast<int32_t>(i);
    }
    if (free >= 0) m_entries[free] = NOTICE_ENTRY{noticeId, kind, time};
    return free;
}

// The pointer refers to the slot itself, so its contents change once the notice expires or the
// slot is reused; don't hold it across updates.
const NOTICE_ENTRY* CNoticeManager::FindNotice(uint32_t noticeId) const {
    if (noticeId == 0) return nullptr;
    for (const NOTICE_ENTRY& entry : m_entries) {
        if (entry.noticeId == noticeId) return &entry;
    }
    return nullptr;
}

uint32_t CNoticeManager::CountNotices() const {
    uint32_t count = 0;
    for (const NOTICE_ENTRY& entry : m_entries) count += entry.noticeId != 0 ? 1 : 0;
    return count;
}

void CNoticeManager::ClearEntries() {
    for (NOTICE_ENTRY& entry : m_entries) entry = NOTICE_ENTRY{};
}

// While disabled, the timers stand still and nothing expires. A negative time means no expiry, so
// such a notice stays until it is posted again with another time or the table is cleared. A time
// of 1.0 with steps of 0.25 is gone after the fourth step, and a time of 0 goes at the first step
// with a non-negative dt.
void CNoticeManager::UpdateNotices(float dt) {
    if (m_enable == 0) return;
    for (NOTICE_ENTRY& entry : m_entries) {
        if (entry.noticeId == 0 || entry.time < 0.0f) continue;
        entry.time -= dt;
        if (entry.time <= 0.0f) entry = NOTICE_ENTRY{};
    }
}

namespace notice_manager_detail {

CNoticeManager g_noticeStore;
// Null outside the span between the make and release hooks, which is why users of GetNoticeManager
// test the result.
CNoticeManager* g_noticesPublished = nullptr;

bool MakeNoticeManager() {
    // Starting from a default object also resets the enable byte, whereas the clear hook empties
    // the entries and leaves that byte alone.
    g_noticeStore = CNoticeManager{};
    g_noticesPublished = &g_noticeStore;
    return true;
}
void ClearNoticeEntries() {
    if (g_noticesPublished != nullptr) g_noticesPublished->ClearEntries();
}
void ReleaseNoticeManager() {
    g_noticeStore = CNoticeManager{};
    g_noticesPublished = nullptr;
}
const GAME_SYSTEM_HOOKS kNoticeHooks{34, "tutorial and leaf-book notices", &MakeNoticeManager,
                                     &ClearNoticeEntries, &ReleaseNoticeManager};
const CGameSystemRegistrar g_noticeRegistrar(kNoticeHooks);

}  // namespace notice_manager_detail

CNoticeManager* GetNoticeManager() {
    return notice_manager_detail::g_noticesPublished;
}

void UpdateNotices(float dt) {
    if (CNoticeManager* notices = GetNoticeManager()) notices->UpdateNotices(dt);
}

// Maps an index to an option by position in this list, so inserting or reordering lines changes
// what existing indices read. Index 0 is m_AntiAliasing, 34 is m_LastSaveSlot, and from 35 on the
// answer is 0.
uint8_t GetSystemOptionByte(const CSystemSaveData& o, uint32_t index) {
    const uint8_t bytes[] = {o.m_AntiAliasing,
                             o.m_SSAO,
                             o.m_TargetSwitch,
                             o.m_Vibration,
                             o.m_CameraRevrseUD,
                             o.m_CameraRevrseLR,
                             o.m_CameraAdjustUD,
                             o.m_CameraAdjustLR,
                             o.m_BGMVol,
                             o.m_SEVol,
                             o.m_VoiceVol,
                             o.m_CursorSpeed,
                             o.m_CameraSpeedMouse,
                             o.m_CameraSpeedPad,
                             o.m_VoiceLanguage,
                             o.m_LastLanguageCode,
                             o.m_SubTitle,
                             o.m_MinimapRotate,
                             o.m_4kMode,
                             o.m_HDRMode,
                             o.m_Bloom,
                             o.m_DepthOfField,
                             o.m_SunShaft,
                             o.m_ScreenSize,
                             o.m_Resolution,
                             o.m_FrameRate,
                             o.m_MotionBlur,
                             o.m_SSR,
                             o.m_ShadowQuality,
                             o.m_TextureQuality,
                             o.m_AllGraphic,
                             o.m_EulaAgree,
                             o.m_BattlePadSetting,
                             o.m_ArmyPadSetting,
                             o.m_LastSaveSlot};
    // sizeof equals the number of options here because each element is one byte.
    return index < sizeof(bytes) ? bytes[index] : 0;
}

void SyncNoticeEnableWithOptions() {
    CNoticeManager* notices = GetNoticeManager();
    const CSystemSaveData* options = GetSystemSaveDataPart();
    if (notices == nullptr || options == nullptr) return;
    // The option is inverted: a stored 0 enables the notice countdown and any other value disables
    // it.
    const uint8_t enable = GetSystemOptionByte(*options, kNoticeOptionByte) == 0 ? 1 : 0;
    if (notices->m_enable != enable) notices->m_enable = enable;
}

}  // namespace vesk
