// The system save data: defaults, the field table, the window settings from the registry, the
// frame and shadow readers and the key assignment maps.
#include "game/save/system_save_data.h"

#include <cstring>

#include "engine/app/app_init.h"
#include "engine/app/app_main.h"
#include "engine/app/screen_settings.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_device_set.h"
#include "engine/input/pad.h"
#include "engine/object/property/system_global_param.h"
#include "engine/pipeline/option_preset_param.h"
#include "engine/pipeline/post_effect_global_param.h"
#include "game/input/pad_vibration.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
namespace system_save_detail {

using varo::operator""_h;

// Device kind 1 is the first group, 2 the second, 0 the third; -1 for another kind.
int32_t GroupOfDevice(uint8_t kind) {
    // The result is the first index into an entry's bindings, so this order is part of the layout
    // of the key maps.
    if (kind == 1) return 0;
    if (kind == 2) return 1;
    if (kind == 0) return 2;
    return -1;
}

// Zero also clears inUse, which makes each binding place free again. The entry's action hash and
// second id are untouched; the caller sets or clears them.
void ClearBindings(SYS_KEY_CONFIG_MAP::Entry& entry) {
    std::memset(entry.bindings, 0, sizeof entry.bindings);
}

}  // namespace system_save_detail

using namespace system_save_detail;

// clang-format off
VARO_PROPERTY_TABLE(CSystemSaveData, nullptr){
    // The table pairs fields with names given as strings, so renaming a member does not change its
    // name here, and odd spellings such as "CameraRevrseUD" belong to the name. m_windowWidth,
    // m_windowHeight and m_requestByte are not listed.
    VARO_PROP_NAMED(m_TargetSwitch, "TargetSwitch", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_Vibration, "Vibration", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_CameraRevrseUD, "CameraRevrseUD", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_CameraRevrseLR, "CameraRevrseLR", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_BGMVol, "BGMVol", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_SEVol, "SEVol", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_VoiceVol, "VoiceVol", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_CursorSpeed, "CursorSpeed", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_CameraSpeedMouse, "CameraSpeedMouse", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_CameraSpeedPad, "CameraSpeedPad", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_VoiceLanguage, "VoiceLanguage", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_LastLanguageCode, "LastLanguageCode", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_CameraAdjustUD, "CameraAdjustUD", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_CameraAdjustLR, "CameraAdjustLR", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_SubTitle, "SubTitle", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_MinimapRotate, "MinimapRotate", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_4kMode, "4kMode", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_HDRMode, "HDRMode", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_ScreenSize, "ScreenSize", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_Resolution, "Resolution", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_FrameRate, "FrameRate", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_AntiAliasing, "AntiAliasing", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_AllGraphic, "AllGraphic", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_SSAO, "SSAO", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_MotionBlur, "MotionBlur", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_SSR, "SSR", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_Bloom, "Bloom", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_DepthOfField, "DepthOfField", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_SunShaft, "SunShaft", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_ShadowQuality, "ShadowQuality", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_TextureQuality, "TextureQuality", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_EulaAgree, "EulaAgree", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_BattlePadSetting, "BattlePadSetting", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_ArmyPadSetting, "ArmyPadSetting", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_LastSaveSlot, "LastSaveSlot", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_ResolutionWidth, "ResolutionWidth", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_ResolutionHeight, "ResolutionHeight", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_NotifiedUpdateInfo, "NotifiedUpdateInfo", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP(m_Permanent.m_key_config_map_rpg),
    VARO_PROP(m_Permanent.m_key_config_map_battle),
    VARO_PROP(m_Permanent.m_key_config_map_armmy),
    VARO_PROP_NAMED(m_IsFlipEnterCancel, "IsFlipEnterCancel", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CSystemSaveData::CSystemSaveData() {
    // The maps are zeroed whole first, because the defaults reset only the entries' bindings and
    // ids and the two hashes of each map.
    for (uint32_t kind = 0; kind < kMapKinds; ++kind) std::memset(GetKeyConfigMap(kind), 0, sizeof(SYS_KEY_CONFIG_MAP));
    SetSystemSaveDefaults();
}

// Resets every option, including the agreement flag and the last save slot, and empties all key
// maps. The window fields end up with the stored screen settings where there are any, not with the
// plain defaults.
void CSystemSaveData::SetSystemSaveDefaults() {
    const int32_t language = varo::GetGameLanguage();
    m_AntiAliasing = 1;
    m_SSAO = 1;
    m_TargetSwitch = true;
    m_Vibration = true;
    m_CameraRevrseUD = false;
    m_CameraRevrseLR = false;
    m_CameraAdjustUD = true;
    m_CameraAdjustLR = true;
    m_BGMVol = 8;
    m_SEVol = 8;
    m_VoiceVol = 8;
    m_CursorSpeed = 5;
    m_CameraSpeedMouse = 5;
    m_CameraSpeedPad = 5;
    // Language 0 starts with voice 1, any other language with voice 0. ApplyLanguageRule uses the
    // same rule, so the two must be changed together.
    m_VoiceLanguage = language == 0 ? 1 : 0;
    // Remembered so that ApplyLanguageRule can tell a changed game language from a voice setting
    // the player chose.
    m_LastLanguageCode = static_cast<uint8_t>(language);
    m_SubTitle = true;
    m_MinimapRotate = false;
    m_4kMode = false;
    m_HDRMode = false;
    m_Bloom = true;
    m_DepthOfField = true;
    m_SunShaft = true;
    m_ScreenSize = 2;
    m_Resolution = 1;
    m_FrameRate = 1;
    m_MotionBlur = 1;
    m_SSR = 1;
    m_ShadowQuality = 1;
    m_TextureQuality = 1;
    m_AllGraphic = 1;
    m_EulaAgree = false;
    m_BattlePadSetting = 0;
    m_ArmyPadSetting = 0;
    m_LastSaveSlot = 0;
    m_ResolutionWidth = 0;
    m_ResolutionHeight = 0;
    m_windowWidth = 0;
    m_windowHeight = 0;
    m_NotifiedUpdateInfo = 0;
    // Both arrays are indexed by map kind in the order of GetKeyConfigMap: rpg, battle, armmy. A
    // new kind needs an entry in each and a branch there, since the loop below dereferences the
    // result unchecked.
    static constexpr uint32_t kTextIds[kMapKinds] = {"sys_key_config_rpg"_h.value, "sys_key_config_battle"_h.value,
                                                     "sys_key_config_armmy"_h.value};
    static constexpr uint32_t kControlSets[kMapKinds] = {"RPG_CTRL"_h.value, "PLAYER_CTRL"_h.value,
                                                         "ARMY_BATTLE_CTRL"_h.value};
    for (uint32_t kind = 0; kind < kMapKinds; ++kind) {
        SYS_KEY_CONFIG_MAP& map = *GetKeyConfigMap(kind);
        // Clearing leaves the map's own two hashes alone, so they are set here for each kind.
        ClearKeyConfigMap(map);
        map.textIdHash = kTextIds[kind];
        map.controlSetHash = kControlSets[kind];
    }
    m_IsFlipEnterCancel = false;
    m_requestByte = 255;
    // Comes last because it overwrites the screen mode and the sizes set above.
    LoadWindowSettings();
}

// Makes the stored screen settings the authority for these five fields. They are reset first, so
// values brought in by a loaded save do not survive when nothing is stored.
void CSystemSaveData::LoadWindowSettings() {
    m_ScreenSize = 2;
    m_ResolutionWidth = 0;
    m_ResolutionHeight = 0;
    m_windowWidth = 0;
    m_windowHeight = 0;
    varo::SCREEN_SETTINGS stored;
    // 0xFF is no valid mode: if the load leaves the field alone, the range check below fails and
    // the default 2 stays.
    stored.mode = 0xFF;
    if (!varo::LoadScreenSettings(&stored)) return;
    // Only modes 0 to 2 are accepted. A mode out of range does not stop the sizes below from being
    // taken.
    if (stored.mode < 3) m_ScreenSize = stored.mode;
    // Each size is taken on its own, and 0 means that none is stored.
    if (stored.fullScreenWidth != 0) m_ResolutionWidth = stored.fullScreenWidth;
    if (stored.fullScreenHeight != 0) m_ResolutionHeight = stored.fullScreenHeight;
    if (stored.windowWidth != 0) m_windowWidth = stored.windowWidth;
    if (stored.windowHeight != 0) m_windowHeight = stored.windowHeight;
}

// Setting 0 gives interval 2, setting 1 (the default) gives 1, and any higher value gives 0.
// ApplyOptions passes the result on together with IsFrameLimited.
uint32_t CSystemSaveData::GetFrameInterval() const {
    if (m_FrameRate == 0) return 2;
    if (m_FrameRate == 1) return 1;
    return 0;
}

// Null for a kind above 2. Functions that take the kind from a caller check for it; loops up to
// kMapKinds rely on never getting it.
SYS_KEY_CONFIG_MAP* CSystemSaveData::GetKeyConfigMap(uint32_t kind) {
    if (kind == 0) return &m_Permanent.m_key_config_map_rpg;
    if (kind == 1) return &m_Permanent.m_key_config_map_battle;
    if (kind == 2) return &m_Permanent.m_key_config_map_armmy;
    return nullptr;
}

// Replaces the whole binding set of one action, or adds the action in a free entry. False means an
// unknown map kind or a full map, and nothing has been changed then.
bool CSystemSaveData::StoreKeyAssignment(const SYS_KEY_ASSIGNMENT& assignment) {
    SYS_KEY_CONFIG_MAP* map = GetKeyConfigMap(assignment.mapKind);
    if (map == nullptr) return false;
    SYS_KEY_CONFIG_MAP::Entry* entry = nullptr;
    // The whole map is searched for the same action and second id before a free entry is
    // considered. ClearKeyAssignment can free an entry in front of the matching one, and taking
    // that first would store the pair twice.
    for (SYS_KEY_CONFIG_MAP::Entry& e : map->entries) {
        if (e.actionHash == assignment.actionHash && e.secondId == assignment.secondId) {
            entry = &e;
            break;
        }
    }
    for (SYS_KEY_CONFIG_MAP::Entry& e : map->entries) {
        if (entry != nullptr) break;
        // An action hash of 0 marks a free entry; the check at the top of the loop ends it at the
        // first one found.
        if (e.actionHash == 0) entry = &e;
    }
    if (entry == nullptr) return false;
    // Old bindings go first, so the new chain replaces them instead of filling the places they
    // left.
    ClearBindings(*entry);
    entry->actionHash = assignment.actionHash;
    entry->secondId = assignment.secondId;
    for (const SYS_KEY_ASSIGNMENT::Binding& binding : assignment.chain) {
        const int32_t group = GroupOfDevice(binding.deviceKind);
        // An unknown device kind or a code of -1 skips this binding only; the rest of the chain is
        // still stored.
        if (group < 0 || binding.code == -1) continue;
        // Each binding takes the first free place of its device's group, so chain order is kept
        // within a group. Device kinds 1, 0, 1 land in bindings[0][0], bindings[2][0] and
        // bindings[0][1]. A binding that finds its group full is dropped, and the call still
        // returns true.
        for (SYS_KEY_CONFIG_MAP::Binding& slot : entry->bindings[group]) {
            if (slot.inUse != 0) continue;
            // Only the low byte of the code is kept, so 0x141 would be stored as 0x41. The final 1
            // marks the place as used.
            slot = {static_cast<uint8_t>(binding.code & 0xFF), binding.secondCode, 1};
            break;
        }
    }
    return true;
}

// Both ids must match. One match is enough, because StoreKeyAssignment keeps a pair in a single
// entry. False means an unknown kind or no such pair.
bool CSystemSaveData::ClearKeyAssignment(uint32_t kind, uint32_t actionHash, uint32_t secondId) {
    SYS_KEY_CONFIG_MAP* map = GetKeyConfigMap(kind);
    if (map == nullptr) return false;
    for (SYS_KEY_CONFIG_MAP::Entry& e : map->entries) {
        if (e.actionHash != actionHash || e.secondId != secondId) continue;
        ClearBindings(e);
        // Zero hands the entry back to StoreKeyAssignment as free.
        e.actionHash = 0;
        e.secondId = 0;
        return true;
    }
    return false;
}

// Empties the entries but keeps textIdHash and controlSetHash, so the map still belongs to its
// kind and can be filled again.
void CSystemSaveData::ClearKeyConfigMap(SYS_KEY_CONFIG_MAP& map) {
    for (SYS_KEY_CONFIG_MAP::Entry& e : map.entries) {
        ClearBindings(e);
        e.actionHash = 0;
        e.secondId = 0;
    }
}

// An unknown kind does nothing.
void CSystemSaveData::ClearKeyConfigMapOfKind(uint32_t kind) {
    if (SYS_KEY_CONFIG_MAP* map = GetKeyConfigMap(kind)) ClearKeyConfigMap(*map);
}

void CSystemSaveData::ApplyLanguageRule(int32_t gameLanguage) {
    // The voice setting is reset only when the game language differs from the remembered one;
    // otherwise the player's choice stays. The cast matches the stored byte. m_LastLanguageCode
    // itself is not updated here.
    if (m_LastLanguageCode != static_cast<uint8_t>(gameLanguage)) m_VoiceLanguage = gameLanguage == 0 ? 1 : 0;
    // The screen mode and resolution are in the field table and may have come from a save, so the
    // stored screen settings are read again to override them.
    LoadWindowSettings();
}

// Copies the options into the systems that use them and changes nothing in this object. A changed
// option takes effect there only after another call.
void CSystemSaveData::ApplyOptions(int32_t gameLanguage) const {
    // Without a sound manager the volumes are skipped, so this has to run again once one exists.
    if (GetGameSoundManager() != nullptr) ApplySoundVolumeOptions(m_BGMVol, m_SEVol, m_VoiceVol);
    varo::CSystemGlobalParam& display = varo::GetSystemGlobalParam();
    display.is4kMode = m_4kMode;
    display.isHdr = m_HDRMode;
    // The cast is harmless, as the interval is 0, 1 or 2.
    varo::SetFrameRateSettings({IsFrameLimited(), static_cast<uint8_t>(GetFrameInterval())});
    varo::SetAppDisplaySettings({m_TextureQuality, GetShadowSetting()});
    // The renderer reads these: the model draw lists take the texture level's sampler override
    // every frame, and the display upkeep resizes the shadow targets to this size (0 for an
    // unknown level: the targets stay as they are).
    display.textureFiltering = m_TextureQuality;
    display.m_renderTargetGroupSize = varo::GetOptionShadowSize(varo::GetOptionPresetParam(), m_ShadowQuality);
    // The flip goes to two places, the global parameter here and the pad's menu buttons below, and
    // they must agree.
    display.isFlipEnterCancel = m_IsFlipEnterCancel;
    varo::ConfigurePadMenuButtons(varo::GetFirstPadArray(), gameLanguage, m_IsFlipEnterCancel);
    // The switch is inverted: vibration on means the off switch is false.
    GetPadVibrationRequests().SetOffSwitch(!m_Vibration);
    varo::CPostEffectGlobalParam& render = varo::GetPostEffectGlobalParam();
    render.qualitySSAO = m_SSAO;
    render.qualitySSR = m_SSR;
    render.qualityMotionBlur = m_MotionBlur;
    // Only types 0 to 4 reach the renderer; with a larger value it keeps the type it had.
    if (m_AntiAliasing < 5) render.aaType = m_AntiAliasing;
    render.settingBloom = m_Bloom ? 1 : 0;
    render.settingDOF = m_DepthOfField ? 1 : 0;
    render.settingSunShaft = m_SunShaft ? 1 : 0;
}

}  // namespace vesk
