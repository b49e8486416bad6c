// The system save data: everything that belongs to the installation rather than to one game
// (volumes, camera and control preferences, voice language, graphics settings, three key
// assignment maps, agreement and update-notice marks, the last save slot). A play-data part of
// type 240 written only through its field table, saved alone in the "SYSTEM" slot. Loaded values
// are not range-tested; the readers below map out-of-range values to defined ones.
#pragma once

#include <cstdint>

#include "game/save/save_block.h"

namespace vesk {

// One key assignment map: 64 actions, each with two bindings for each of three device groups.
struct SYS_KEY_CONFIG_MAP {
    static constexpr bool kPropertyPlainValue = true;  // saved as one 1,800-byte field
    static constexpr uint32_t kEntries = 64;
    static constexpr uint32_t kGroups = 3;  // device kind 1, then 2, then 0
    static constexpr uint32_t kBindingsPerGroup = 2;

    struct Binding {
        uint8_t code;
        uint8_t secondCode;
        uint8_t inUse;
    };
    struct Entry {
        Binding bindings[kGroups][kBindingsPerGroup];
        uint8_t padding[2];
        uint32_t actionHash;  // 0: the entry is free
        uint32_t secondId;
    };
    Entry entries[kEntries];
    uint32_t textIdHash;  // e.g. "sys_key_config_rpg"
    uint32_t controlSetHash;  // e.g. "RPG_CTRL"
};
static_assert(sizeof(SYS_KEY_CONFIG_MAP::Entry) == 28);
static_assert(sizeof(SYS_KEY_CONFIG_MAP) == 1800);

// A key assignment the options screen makes: the map, the action and a chain of two bindings.
struct SYS_KEY_ASSIGNMENT {
    struct Binding {
        int32_t code = -1;  // -1: none
        uint8_t secondCode = 0;
        uint8_t deviceKind = 0;
    };
    uint32_t mapKind = 0;  // 0 field, 1 battle, 2 army battle
    uint32_t actionHash = 0;
    uint32_t secondId = 0;
    Binding chain[2];
};

class CSystemSaveData : public CGDDSerialize {
public:
    static constexpr uint32_t kTypeId = 240;
    static constexpr uint32_t kMapKinds = 3;

    static const varo::PropertyDescTable* PropertyTable();

    CSystemSaveData();

    uint32_t GetTypeId() const override { return kTypeId; }
    const SaveFieldTable* GetFieldTable() const override { return PropertyTable(); }
    uint32_t GetVersion() const override { return 1; }

    // Every default (the voice language and language code from the game language), then the
    // window settings.
    void SetSystemSaveDefaults();
    // The screen mode and sizes from the registry's screen settings where they are usable.
    void LoadWindowSettings();
    bool IsFrameLimited() const { return m_FrameRate < 2; }
    // 2 (30 frames per second), 1 (60) or 0 (unlimited).
    uint32_t GetFrameInterval() const;
    // The renderer's shadow setting 0..2 ("ShadowQuality" above 2 gives 0).
    uint16_t GetShadowSetting() const { return m_ShadowQuality <= 2 ? m_ShadowQuality : 0; }
    SYS_KEY_CONFIG_MAP* GetKeyConfigMap(uint32_t kind);
    bool StoreKeyAssignment(const SYS_KEY_ASSIGNMENT& assignment);
    bool ClearKeyAssignment(uint32_t kind, uint32_t actionHash, uint32_t secondId);
    static void ClearKeyConfigMap(SYS_KEY_CONFIG_MAP& map);
    void ClearKeyConfigMapOfKind(uint32_t kind);
    // After a system load: the language rule (a changed game language picks the voices again)
    // and the window settings.
    void ApplyLanguageRule(int32_t gameLanguage);
    // Then the options applied to the program: the sound group volumes (when the game sound
    // manager runs), the 4K and HDR requests and the frame pacing, the confirm and cancel pad
    // buttons (swapped by "IsFlipEnterCancel" in the language's layout), and the render settings
    // (the anti-aliasing mode only when below 5).
    void ApplyOptions(int32_t gameLanguage) const;

    uint8_t m_AntiAliasing;
    uint8_t m_SSAO;
    bool m_TargetSwitch;
    bool m_Vibration;
    bool m_CameraRevrseUD;
    bool m_CameraRevrseLR;
    bool m_CameraAdjustUD;
    bool m_CameraAdjustLR;
    uint8_t m_BGMVol;
    uint8_t m_SEVol;
    uint8_t m_VoiceVol;
    uint8_t m_CursorSpeed;
    uint8_t m_CameraSpeedMouse;
    uint8_t m_CameraSpeedPad;
    uint8_t m_VoiceLanguage;
    uint8_t m_LastLanguageCode;
    bool m_SubTitle;
    bool m_MinimapRotate;
    bool m_4kMode;
    bool m_HDRMode;
    bool m_Bloom;
    bool m_DepthOfField;
    bool m_SunShaft;
    uint8_t m_ScreenSize;
    uint8_t m_Resolution;
    uint8_t m_FrameRate;
    uint8_t m_MotionBlur;
    uint8_t m_SSR;
    uint8_t m_ShadowQuality;
    uint8_t m_TextureQuality;
    uint8_t m_AllGraphic;
    bool m_EulaAgree;
    uint8_t m_BattlePadSetting;
    uint8_t m_ArmyPadSetting;
    uint8_t m_LastSaveSlot;
    uint16_t m_ResolutionWidth;
    uint16_t m_ResolutionHeight;
    uint16_t m_windowWidth;  // from the registry, not saved
    uint16_t m_windowHeight;
    uint32_t m_NotifiedUpdateInfo;
    struct Permanent {
        SYS_KEY_CONFIG_MAP m_key_config_map_rpg;
        SYS_KEY_CONFIG_MAP m_key_config_map_battle;
        SYS_KEY_CONFIG_MAP m_key_config_map_armmy;
    } m_Permanent;
    bool m_IsFlipEnterCancel;
    uint8_t m_requestByte;  // the save flow's run-time byte (the current slot), not saved
};

}  // namespace vesk
