// The tutorial settings table (root slot "TutorialSettingConfig"): the tutorial records (pages,
// kind 1) and the tutorial title records (realtime hints, kind 2), each found by tutorial id; a
// record's second field is the game flag that records that the tutorial was seen. A memory
// table: its file's readers are still to come, so a load from a file keeps no records; rows
// installed by Set... stay the caller's and make the table answer.
#pragma once

#include <cstdint>

#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace vesk {

class GDSTutorialSettingConfig : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSTutorialSettingConfig";

    struct TutorialRecord {
        uint32_t tutorialId;
        uint32_t seenFlag;
        static uint64_t GetKey(const TutorialRecord& r) { return r.tutorialId; }
    };

    ~GDSTutorialSettingConfig() override;

    // Installs rows that outlive the table (file order, searched in order) and marks it loaded.
    void SetTutorials(const TutorialRecord* rows, uint32_t count);
    void SetTutorialTitles(const TutorialRecord* rows, uint32_t count);

    // The record of `tutorialId`, or null (not loaded, id 0, not held).
    const TutorialRecord* FindTutorial(uint32_t tutorialId) const;
    const TutorialRecord* FindTutorialTitle(uint32_t tutorialId) const;
    // TUTORIAL_WINDOW_CFG by key (0 a key like any other).
    const PendingRecord* FindWindow(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_windows, key) : nullptr;
    }
    // Elements by position (null outside the list or while not loaded).
    const TutorialRecord* GetTutorialAt(int32_t position) const { return IsLoaded() ? m_tutorials.At(position) : nullptr; }
    const PendingRecord* GetWindowTextureAt(int32_t position) const {
        return IsLoaded() ? m_windowTextures.At(position) : nullptr;
    }
    const PendingRecord* GetWindowTextureKbAt(int32_t position) const {
        return IsLoaded() ? m_windowTexturesKb.At(position) : nullptr;
    }

    void ClearLists() override;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSTutorialSettingConfig>; }

    TRecordList<TutorialRecord> m_tutorials;  // "TUTORIAL_BASE_CFG"
    TRecordList<TutorialRecord> m_titles;  // "TUTORIAL_REALTIME_CFG"
    TRecordList<PendingRecord> m_windowTextures;  // "TUTORIAL_WINDOW_TEXTURE"
    TRecordList<PendingRecord> m_windowTexturesKb;  // "TUTORIAL_WINDOW_TEXTURE_KB"
    TRecordList<PendingRecord> m_windows;  // "TUTORIAL_WINDOW_CFG"
    const char* m_pStringTable = nullptr;

private:
    void MarkInstalled();
};

// The table the game reads: the one installed by SetTutorialSettingConfig, else the root slot's.
GDSTutorialSettingConfig* GetTutorialSettingConfig();
void SetTutorialSettingConfig(GDSTutorialSettingConfig* table);

}  // namespace vesk
