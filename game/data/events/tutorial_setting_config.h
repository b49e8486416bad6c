// The tutorial settings table (root slot "TutorialSettingConfig"): the tutorials (pages, kind 1)
// and the real-time tutorial prompts (kind 2), each found by tutorial id, whose second hash is the
// game flag that records that the tutorial was seen; the tutorial windows and the pad and keyboard
// textures they show. Loaded in place; no list is sorted (the base, real-time and window lists
// carry index blocks that the file fills). Rows installed by Set... stay the caller's.
#pragma once

#include <cstdint>

#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

class GDSTutorialSettingConfig : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSTutorialSettingConfig";

    // "TUTORIAL_BASE_CFG".
    struct TutorialRecord {
        const ConditionBuffer* condition;  // null: holds
        uint32_t tutorialId;
        uint32_t seenFlag;
        uint32_t hash3;
        uint8_t value4;
        static uint64_t GetKey(const TutorialRecord& r) { return r.tutorialId; }
    };
    // "TUTORIAL_REALTIME_CFG".
    struct RealtimeRecord {
        uint32_t tutorialId;
        uint32_t seenFlag;
        uint32_t hash3;
        uint32_t hash4;
        uint32_t hash5;  // 0 when absent
        int32_t values[4];
        float value9;
        static uint64_t GetKey(const RealtimeRecord& r) { return r.tutorialId; }
    };
    // "TUTORIAL_WINDOW_TEXTURE" and "TUTORIAL_WINDOW_TEXTURE_KB".
    struct WindowTexture {
        int32_t value;
        uint32_t name;
    };
    // "TUTORIAL_WINDOW_CFG": a window with its runs of pad and keyboard textures.
    struct WindowRecord {
        uint32_t hashes[4];
        const char* name;
        int32_t value5;
        uint32_t hash7;
        const char* secondName;
        int32_t value8;
        uint16_t textureFirst;
        uint16_t textureCount;
        uint16_t textureKbFirst;
        uint16_t textureKbCount;
        static uint64_t GetKey(const WindowRecord& r) { return r.hashes[0]; }
    };

    ~GDSTutorialSettingConfig() override;

    // Installs rows that outlive the table (file order, searched in order) and marks it loaded.
    void SetTutorials(const TutorialRecord* rows, uint32_t count);
    void SetTutorialTitles(const RealtimeRecord* rows, uint32_t count);
    void SetWindows(const WindowRecord* rows, uint32_t count);

    // The record of `tutorialId`, or null (not loaded, id 0, not held).
    const TutorialRecord* FindTutorial(uint32_t tutorialId) const;
    const RealtimeRecord* FindTutorialTitle(uint32_t tutorialId) const;
    // TUTORIAL_WINDOW_CFG by its first hash (0 a key like any other).
    const WindowRecord* FindWindow(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_windows, key) : nullptr;
    }
    // Elements by position (null outside the list or while not loaded).
    const TutorialRecord* GetTutorialAt(int32_t position) const { return IsLoaded() ? m_tutorials.At(position) : nullptr; }
    const WindowTexture* GetWindowTextureAt(int32_t position) const {
        return IsLoaded() ? m_windowTextures.At(position) : nullptr;
    }
    const WindowTexture* GetWindowTextureKbAt(int32_t position) const {
        return IsLoaded() ? m_windowTexturesKb.At(position) : nullptr;
    }

    void ClearLists() override;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<TutorialRecord> m_tutorials;  // "TUTORIAL_BASE_CFG"
    TRecordList<RealtimeRecord> m_titles;  // "TUTORIAL_REALTIME_CFG"
    TRecordList<WindowTexture> m_windowTextures;  // "TUTORIAL_WINDOW_TEXTURE"
    TRecordList<WindowTexture> m_windowTexturesKb;  // "TUTORIAL_WINDOW_TEXTURE_KB"
    TRecordList<WindowRecord> m_windows;  // "TUTORIAL_WINDOW_CFG"

private:
    void MarkInstalled();
};

// The table the game reads: the one installed by SetTutorialSettingConfig, else the root slot's.
GDSTutorialSettingConfig* GetTutorialSettingConfig();
void SetTutorialSettingConfig(GDSTutorialSettingConfig* table);

bool LoadTutorialSettingConfig(GDSTutorialSettingConfig* table, uint8_t areaId, const void* data, uint32_t size);

#define VESK_TUTORIAL_SETTING_READERS(X)                                                                   \
    X(TUTORIAL_BASE_CFG_LIST_BEG) X(TUTORIAL_BASE_CFG) X(TUTORIAL_BASE_CFG_LIST_END)                       \
    X(TUTORIAL_REALTIME_CFG_LIST_BEG) X(TUTORIAL_REALTIME_CFG) X(TUTORIAL_REALTIME_CFG_LIST_END)           \
    X(TUTORIAL_WINDOW_TEXTURE_LIST_BEG) X(TUTORIAL_WINDOW_TEXTURE) X(TUTORIAL_WINDOW_TEXTURE_LIST_END)     \
    X(TUTORIAL_WINDOW_TEXTURE_KB_LIST_BEG) X(TUTORIAL_WINDOW_TEXTURE_KB)                                   \
    X(TUTORIAL_WINDOW_TEXTURE_KB_LIST_END) X(TUTORIAL_WINDOW_CFG_LIST_BEG) X(TUTORIAL_WINDOW_CFG)          \
    X(TUTORIAL_WINDOW_CFG_REF_TEXTURE) X(TUTORIAL_WINDOW_CFG_REF_TEXTURE_KB) X(TUTORIAL_WINDOW_CFG_LIST_END)
#define VESK_DECLARE_TUTORIAL_READER(TAG) int32_t ReadTutorialSettingConfig_##TAG(varo::CParamCursor& cursor);
VESK_TUTORIAL_SETTING_READERS(VESK_DECLARE_TUTORIAL_READER)
#undef VESK_DECLARE_TUTORIAL_READER

}  // namespace vesk
