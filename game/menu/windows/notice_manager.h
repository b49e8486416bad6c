// CNoticeManager: the tutorial and leaf-book notices shown over play: 16 entries, each a notice
// id with its kind and the time it still shows, and the manager's enable byte, which follows the
// system options (the field's last step before the camera keeps it equal to the negation of
// option byte 11). Made with the game's systems; a field scene's end clears the entries; a full
// table refuses a new notice. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CSystemSaveData;

struct NOTICE_ENTRY {
    uint32_t noticeId = 0;  // 0: a free entry
    uint8_t kind = 0;
    float time = 0.0f;  // seconds it still shows; below 0: until cleared
};

class CNoticeManager {
public:
    static constexpr uint32_t kEntryCount = 16;

    // The entry's index, or -1 for id 0 or a full table. A notice already held takes its new time.
    int32_t PostNotice(uint32_t noticeId, uint8_t kind, float time);
    const NOTICE_ENTRY* FindNotice(uint32_t noticeId) const;
    uint32_t CountNotices() const;
    void ClearEntries();
    // The per-frame step: while enabled, each timed entry's time runs down by dt and an entry whose
    // time is up is freed; while disabled the entries wait as they are.
    void UpdateNotices(float dt);

    uint8_t m_enable = 1;

private:
    NOTICE_ENTRY m_entries[kEntryCount];
};

// The manager of the game's systems, null before they made it and after they released it.
CNoticeManager* GetNoticeManager();
// The main scene's per-frame step of the manager (nothing without it).
void UpdateNotices(float dt);

// The option of the system options that switches the notices off.
inline constexpr uint32_t kNoticeOptionByte = 11;
// The system options' one-byte option at `index` in their saved order (from "AntiAliasing"), 0
// past the one-byte options.
uint8_t GetSystemOptionByte(const CSystemSaveData& options, uint32_t index);
// The enable byte set to the negation of option byte 11 when they differ; nothing without the
// manager or the system options.
void SyncNoticeEnableWithOptions();

}  // namespace vesk
