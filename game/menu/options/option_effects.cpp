// What the option view's values do to the running game (see menu_option_view.h): the effects of
// a stepped value, the graphics presets, the size choices of a screen mode, the sound while the
// screen is open, the settings handed over when the view is detached, and the display's report
// while the options screen is open.
#include <cstring>

#include "engine/app/app_main.h"
#include "engine/app/screen_settings.h"
#include "engine/file/class_path_resources.h"
#include "engine/menu/text/menu_text_variables.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/resource_group.h"
#include "engine/object/property/system_global_param.h"
#include "engine/pipeline/post_effect_global_param.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/data/data_groups.h"
#include "game/data/menus/menu_tables.h"
#include "game/input/pad_vibration.h"
#include "game/menu/game_screens.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/options/menu_option_view.h"
#include "game/menu/options/option_presets.h"
#include "game/menu/options/option_runtime.h"
#include "game/save/access/key_assign_queries.h"
#include "game/save/game_save_control.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/game_world.h"

namespace vesk {
namespace option_effects_detail {

// Carries option values between the view, the system save data and the engine. SetupList fills the
// view's working state: the size list, the saved sizes, the key map copies, the voice sample and
// the music volume found on entry. While the screen is open, ApplyOptionValue, ApplyGraphicsPreset
// and BuildSizeList answer a changed row. Detach then pushes the save data's settings and the key
// map copies into the running game and puts the music volume back, if SetupList stored one.
// NotifyOptionScreenMode is a separate way in: it looks up the options screen and brings its mode
// and resolution rows in line with the display.
constexpr uint32_t kOptionSoundBgmStep = "sy0046"_h;
constexpr uint32_t kOptionSoundSeStep = "sy0001"_h;
constexpr uint32_t kOptionVoiceSample = "ev02_3000_024_0"_h;
constexpr const char* kOptionVoiceSampleTemplate = "#/sound/<VLG>/ev02_3000";
constexpr float kOptionBgmFade = 0.5f;
constexpr uint32_t kOptionVoicePathSize = 128;
constexpr uint32_t kOptionBackgroundEffect = "ee99000"_h;
constexpr uint8_t kOptionBackgroundPlayFlags = 9;

// The render settings take their defaults once in the process, at the first detach.
bool g_optionRenderSettingsReset = false;

void PlayOptionSound(uint32_t cue) {
    PlayGameSoundCue(GetGameSoundManager(), nullptr, cue, nullptr);
}

// The index of the last entry equal to `size`, 0 when none is.
uint8_t LastIndexOfSize(const varo::DisplaySize* sizes, uint32_t count, varo::DisplaySize size) {
    // The scan does not stop at a match, so a later duplicate wins: with 1280x720, 1920x1080,
    // 1920x1080 a search for 1920x1080 gives 2. A result of 0 can mean either the first entry or
    // no match.
    uint8_t index = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (sizes[i] == size) index = static_cast<uint8_t>(i);
    }
    return index;
}

}  // namespace option_effects_detail

using namespace option_effects_detail;

// Clears the flag, so the next ApplyDetachSettings calls ResetRenderSettings again before it
// writes the player's values.
void ResetOptionRenderSettingsOnce() {
    g_optionRenderSettingsReset = false;
}

// ---- Set-up ---------------------------------------------------------------------------------------

void CMenuOptionView::RememberScreenSizes() {
    // Slots 0 and 1 hold the full-screen resolution, slots 2 and 3 the window size. BuildSizeList
    // picks one pair by the new mode, so the order matters. Without save data the slots keep what
    // they had.
    const CSystemSaveData* save = GetSystemSaveDataPart();
    if (save == nullptr) return;
    m_savedSizes[0] = save->m_ResolutionWidth;
    m_savedSizes[1] = save->m_ResolutionHeight;
    m_savedSizes[2] = save->m_windowWidth;
    m_savedSizes[3] = save->m_windowHeight;
}

// The key tabs work on these copies; ApplyDetachSettings later passes them on to the input-control
// sets.
void CMenuOptionView::CopyKeyMapsFromSystemData() {
    CSystemSaveData* save = GetSystemSaveDataPart();
    if (save == nullptr) return;
    for (uint32_t kind = 0; kind < CSystemSaveData::kMapKinds; ++kind) m_keyMaps[kind] = *save->GetKeyConfigMap(kind);
}

void CMenuOptionView::LoadVoiceSample(const char* pathTemplate) {
    CGameSoundManager* sound = GetGameSoundManager();
    if (sound == nullptr) return;
    // The old bank goes first, whatever becomes of the new one, so the view owns at most one
    // sample bank. Without a sound manager the method has already returned and the owned bank
    // stays recorded.
    if (m_voiceSampleBank != 0) sound->UnloadSoundBank(m_voiceSampleBank, false);
    // The bank just given back is never named again: a failed load leaves none, so the
    // destructor cannot release it a second time.
    m_voiceSampleBank = 0;
    char path[kOptionVoicePathSize] = {};
    if (pathTemplate != nullptr && pathTemplate[0] != '\0') {
        varo::TextTagArgs tags;
        InitTextTagArgs(tags);
        if (!varo::ExpandPathTemplate(path, sizeof path, pathTemplate, &tags)) path[0] = '\0';
    }
    // A bank is known by the hash of its expanded path, not of the template. The hash is stored
    // only after a successful load, so a nonzero m_voiceSampleBank stands for a bank this view has
    // to unload.
    if (path[0] != '\0' && sound->LoadSoundBank(path)) m_voiceSampleBank = varo::CalcNameHash(path);
}

void CMenuOptionView::SetupList(bool fromTitle) {
    m_context = fromTitle ? kContextTitle : kContextGame;
    const IOptionRuntime* runtime = Seam<IOptionRuntime>::Get();
    if (fromTitle && runtime != nullptr) runtime->SetMenuCamera("main_top_3d"_h);
    // The flag keeps a repeated set-up from requesting the option data twice, and it tells the
    // destructor that there is one request to release.
    if (m_dataRequested == 0) {
        m_dataRequested = 1;
        RequestGameDataOption();
    }
    // The sound of the screen: the voice sample of the voice language, the music at full volume.
    LoadVoiceSample(kOptionVoiceSampleTemplate);
    if (const CGameSoundManager* sound = GetGameSoundManager()) {
        const uint32_t bgm = sound->GetBgmHandle();
        // The volume has to be read before the fade to 1.0 starts, since this is the value
        // ApplyDetachSettings returns the music to.
        m_savedBgmVolume = GetGameSoundVolume(bgm);
        if (IsGameSoundValid(bgm)) SetGameSoundVolume(bgm, 1.0f, kOptionBgmFade);
    }
    m_soundSetUp = 1;
    CSystemSaveData* save = GetSystemSaveDataPart();
    // Runs before the screen mode is read and before RememberScreenSizes, so both see the window
    // settings it loads.
    if (save != nullptr) save->LoadWindowSettings();
    const uint8_t mode = save != nullptr ? save->m_ScreenSize : varo::kScreenModeFullScreen;
    const varo::DisplaySizeList& list = varo::GetScreenSizeList(mode);
    // The count is capped at the list's capacity because it sets the number of bytes copied into
    // m_sizes.
    m_sizeCount = list.count <= varo::DisplaySizeList::kCapacity ? list.count : varo::DisplaySizeList::kCapacity;
    std::memcpy(m_sizes, list.sizes, sizeof(varo::DisplaySize) * m_sizeCount);
    RememberScreenSizes();
    CopyKeyMapsFromSystemData();
}

CMenuOptionView::~CMenuOptionView() {
    varo::ReleaseResourceGroup(varo::GetResourceGroupRef(), kResourceGroup);
    // Pairs with the single request made in SetupList; a view that was never set up has nothing to
    // release here.
    if (m_dataRequested != 0) ReleaseGameDataOption();
    if (CGameSoundManager* sound = GetGameSoundManager(); sound != nullptr && m_voiceSampleBank != 0)
        sound->UnloadSoundBank(m_voiceSampleBank, false);
    m_voiceSampleBank = 0;
    varo::RemoveMenuTextVariable(kDuplicateTextVariable);
}

// ---- Values --------------------------------------------------------------------------------------

bool CMenuOptionView::ApplyOptionValue(uint32_t bindName, uint8_t value, bool withSound) {
    // The three volume cases set the level before playing their sound, so the player hears the
    // step at the new volume, and they return true. The other known options break out to the
    // shared step sound below and return false. An unknown name returns false without a sound.
    switch (bindName) {
        case kBindBgmVol:
            SetBgmVolumeLevel(value);
            if (withSound) PlayOptionSound(kOptionSoundBgmStep);
            return true;
        case kBindSeVol:
            SetSeVolumeLevel(value);
            if (withSound) PlayOptionSound(kOptionSoundSeStep);
            return true;
        case kBindVoiceVol:
            SetVoiceVolumeLevel(value);
            if (withSound)
                PlayGameSoundInBank(GetGameSoundManager(), nullptr, kOptionVoiceSample, m_voiceSampleBank, nullptr);
            return true;
        case kBindVoiceLanguageJa:
        case kBindVoiceLanguageNotJa:
            LoadVoiceSample(value == 0 ? "#/sound/en/ev02_3000" : (value == 1 ? "#/sound/ja/ev02_3000" : ""));
            break;
        case kBindBattlePadSetting:
            ShowPadLayout(GetPadInputCtrlName(value == 1 ? 1 : 0));
            break;
        case kBindFlipEnterCancel:
            // The option value is inverted: 0 turns the flip on. The global flag is written first
            // because the call below reads it back. m_flipToggled changes on every step, so after
            // two steps it is back where it began; OnKeyListEvent passes it on when the key maps
            // are restored.
            varo::GetSystemGlobalParam().isFlipEnterCancel = value == 0;
            m_flipToggled = m_flipToggled != 0 ? 0 : 1;
            // The commands on the two face buttons move with them.
            ApplyConfirmFlip(varo::GetSystemGlobalParam().isFlipEnterCancel, false);
            break;
        default:
            return false;
    }
    if (withSound) PlayOptionSound(kOptionSoundBgmStep);
    return false;
}

// Only the row values on the current tab change; nothing is applied to the renderer here. Rows
// without a bind or a preset entry keep their value, and so does every row when the level is
// kAllGraphicCustom or above, which also keeps the index into choice below that limit.
void CMenuOptionView::ApplyGraphicsPreset(uint8_t level) {
    uint32_t count = 0;
    OptionItem* rows = CurrentRows(&count);
    for (uint32_t i = 0; rows != nullptr && i < count; ++i) {
        if (rows[i].bind == nullptr) continue;
        const GraphicsPresetRow* row = FindGraphicsPresetRow(rows[i].bind->propertyHash);
        if (row != nullptr && level < kAllGraphicCustom) rows[i].value = static_cast<uint8_t>(row->choice[level] & 0xFFu);
    }
}

// Returns true when the list was rebuilt and the resolution index chosen anew. Going from mode 1
// to 2 returns false and leaves both alone; going from 0 to 1 loads the full-screen list and looks
// for the saved full-screen resolution.
bool CMenuOptionView::BuildSizeList(uint8_t newMode, uint8_t oldMode, uint8_t& resolution) {
    const bool oldFull = oldMode == 1 || oldMode == 2;
    const bool newFull = newMode == 1 || newMode == 2;
    if (oldFull && newFull) return false;  // the full-screen modes share one list
    const varo::DisplaySizeList& list = varo::GetScreenSizeList(newMode != 0 ? varo::kScreenModeFullScreen : 0);
    m_sizeCount = list.count <= varo::DisplaySizeList::kCapacity ? list.count : varo::DisplaySizeList::kCapacity;
    for (uint32_t i = 0; i < m_sizeCount; ++i) m_sizes[i] = list.sizes[i];
    // Index 0 is the fallback when no near size is found, because the old index may point past the
    // end of the new list.
    resolution = 0;
    const varo::DisplaySize wanted = newMode != 0 ? varo::DisplaySize{m_savedSizes[0], m_savedSizes[1]}
                                                  : varo::DisplaySize{m_savedSizes[2], m_savedSizes[3]};
    varo::DisplaySize found;
    // The nearest size is turned into an index within m_sizes, the capped copy, so the result
    // stays inside the list the row shows.
    if (varo::FindNearestDisplaySize(list, wanted, &found) != varo::kDisplaySizeNone)
        resolution = LastIndexOfSize(m_sizes, m_sizeCount, found);
    return true;
}

void CMenuOptionView::SetScreenModeFromDisplay(uint8_t mode) {
    OptionItem* screen = FindItemByBind(kBindScreenSize);
    if (screen == nullptr) return;
    // Value and old value are set together, so the reported mode leaves no difference between them
    // on the row.
    if (mode != varo::kScreenModeNone) screen->value = screen->oldValue = mode;
    if (OptionItem* resolution = FindItemByBind(kBindResolution))
        BuildSizeList(screen->value, varo::kScreenModeNone, resolution->value);
}

// ---- The title background --------------------------------------------------------------------------

void CMenuOptionView::UpdateTitleBgEffect() {
    if (m_context != kContextTitle) return;
    const varo::CMenuLayerObject* list = GetListLayerObject();
    if (list == nullptr || !list->IsShown()) return;
    // The stored handle may outlive its effect, so it is looked up each time. An effect that still
    // exists is reused; a new one is created only when the handle is 0 or finds nothing.
    if (m_backgroundEffect != 0 && varo::GetEffectObject(m_backgroundEffect) != nullptr) {
        varo::SetEffectFadeOut(m_backgroundEffect, 0.0f);
        return;
    }
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = kOptionBackgroundEffect;
    request.flagA = kOptionBackgroundPlayFlags;
    request.rotation = FacingCameraRotation();
    varo::CEffectObjComponent* made = varo::CreateEffect(request);
    varo::CObject* effect = made != nullptr ? made->GetObject() : nullptr;
    m_backgroundEffect = effect != nullptr ? effect->GetSearchHandle() : 0;
}

// ---- Detach --------------------------------------------------------------------------------------

void CMenuOptionView::ApplyDetachSettings() {
    const IOptionRuntime* runtime = Seam<IOptionRuntime>::Get();
    const bool world = GetScnGameWorld() != nullptr;
    if (m_context == kContextTitle && world && runtime != nullptr) runtime->ReloadVoiceBanks();  // 1
    if (m_context == kContextTitle && runtime != nullptr) runtime->EndMenuCamera();  // 2
    CSystemSaveData* save = GetSystemSaveDataPart();
    if (world && save != nullptr) ApplySoundVolumeOptions(save->m_BGMVol, save->m_SEVol, save->m_VoiceVol);  // 3
    // Restores the music before the save data check below, so a missing save does not leave it at
    // full volume. Detach clears m_soundSetUp afterwards, so a second detach without a new set-up
    // does not touch the volume.
    if (m_soundSetUp != 0) {  // 4
        const CGameSoundManager* sound = GetGameSoundManager();
        const uint32_t bgm = sound != nullptr ? sound->GetBgmHandle() : 0;
        if (IsGameSoundValid(bgm)) SetGameSoundVolume(bgm, m_savedBgmVolume, kOptionBgmFade);
    }
    if (save == nullptr) return;
    varo::CSystemGlobalParam& display = varo::GetSystemGlobalParam();  // 5
    display.is4kMode = save->m_4kMode;
    display.isHdr = save->m_HDRMode;
    display.textureFiltering = save->m_TextureQuality;
    display.m_renderTargetGroupSize = GetShadowMapSizeOfQualityFor(save->m_ShadowQuality);
    display.baseSyncInterval = static_cast<uint8_t>(GetFrameSyncIntervalFor(save->m_FrameRate));
    display.waitForceVsync = save->m_FrameRate == 0 || save->m_FrameRate == 1;
    varo::SetFrameRateSettings({save->IsFrameLimited(), static_cast<uint8_t>(save->GetFrameInterval())});
    varo::SetAppDisplaySettings({save->m_TextureQuality, save->GetShadowSetting()});
    // The vibration option turned off must keep the pads still from now on, not from the next
    // start-up's system load.
    GetPadVibrationRequests().SetOffSwitch(!save->m_Vibration);

    // 6: the key maps the player changed go to their input-control sets.
    static_assert(sizeof(KeyConfigMap) == sizeof(SYS_KEY_CONFIG_MAP));
    KeyConfigMap copies[CSystemSaveData::kMapKinds];
    // The key maps are applied from a local copy, so m_keyMaps stays as it is whatever the call
    // does to its argument. The size check above guards this raw copy between the two types.
    std::memcpy(copies, m_keyMaps, sizeof copies);
    ApplyChangedKeyMaps(copies);

    // The reset has to come before the writes below; after them it would replace the player's
    // choices with defaults.
    if (!g_optionRenderSettingsReset) {  // 7
        g_optionRenderSettingsReset = true;
        varo::ResetRenderSettings();
    }
    varo::CPostEffectGlobalParam& render = varo::GetPostEffectGlobalParam();
    render.settingAA = save->m_AntiAliasing;
    render.qualitySSAO = save->m_SSAO;
    render.qualityMotionBlur = save->m_MotionBlur;
    render.qualitySSR = save->m_SSR;
    render.settingBloom = save->m_Bloom ? 1 : 0;
    render.settingDOF = save->m_DepthOfField ? 1 : 0;
    render.settingSunShaft = save->m_SunShaft ? 1 : 0;
    // Values 0 to 4 are also used as the anti-aliasing type. From 5 up only settingAA changes and
    // aaType keeps its last value.
    if (save->m_AntiAliasing < 5) render.aaType = save->m_AntiAliasing;
    // Set last, once all the render fields above hold their new values.
    varo::GetRenderPipeline().m_applySwitchesRequest = 1;
}

void CMenuOptionView::Detach() {
    // Runs while m_soundSetUp still says whether there is a volume to restore, and before the base
    // class closes the layers.
    ApplyDetachSettings();
    m_soundSetUp = 0;
    CMenuListView::Detach();  // 8: marks hidden, item layers closed, the component unlinked
}

// ---- The display's report --------------------------------------------------------------------------

void CMenuOption::NotifyScreenMode(int32_t mode) {
    varo::CMenuLayerObject* list = FindLayerInstance("option_menu_list"_h, 0);
    auto* view = list != nullptr ? dynamic_cast<CMenuOptionView*>(list->m_listView) : nullptr;
    // A report that comes before the view is set up is dropped; SetupList reads the mode from the
    // save data itself.
    if (view == nullptr || !view->IsSetUp()) return;
    view->SetScreenModeFromDisplay(static_cast<uint8_t>(mode));
    view->ForceRedraw();
    if (HasLayerScript()) CallLayerFunction("UpdateButtonGuide", nullptr, 0);
}

void NotifyOptionScreenMode(int32_t mode) {
    CMenuController* controller = GetMenuController();
    auto* screen = controller != nullptr ? dynamic_cast<CMenuOption*>(controller->FindScreen(CMenuOption::kName)) : nullptr;
    if (screen != nullptr) screen->NotifyScreenMode(mode);
}

}  // namespace vesk
