// Battle transitions and captions (see battle_transitions.h).
#include "game/field/battle_transitions.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/pipeline/screen_fade.h"
#include "game/data/flag_queries.h"
#include "game/data/text_queries.h"
#include "game/field/game_system_global_param.h"
#include "game/field/game_world.h"
#include "game/field/world_hud.h"
#include "game/menu/info_queue.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
using varo::operator""_h;

namespace battle_transitions_detail {

// Runs a battle's way in and out on screen from the game system parameters, and queues the
// captions that go with it. Going in, sounds are cut first, then the caption is queued, then
// either the screen effect controller or the main fade slot is started. Coming back, the code
// looks at the controller and the fade slot themselves rather than at a record of what was
// started, so this file keeps no state between calls. All the captions pass through PushCaption,
// which looks up the text, queues it and optionally shows it.
constexpr float kDefaultCaptionTime = 5.0f;
constexpr float kFadeOut[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kFadeIn[4] = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr uint32_t kMiasmaFlag = "is_miasma_btl_temp_bit_flg"_h;

// Hashes `textId` to find the system text and falls back to the id itself when there is none, so a
// missing text appears on screen as, say, "telop00_06". A handle of 0 from the queue skips the
// show call and goes back to the caller.
uint32_t PushCaption(CScnGameWorld& world, const char* textId, float time, bool options, bool show) {
    CAPTION_MESSAGE message;
    const char* text = TextOf(GetSystemTextById(varo::CalcNameHash(textId)));
    // The "%s" format keeps percent signs in the text from being read as conversions, and a text
    // longer than the body is cut to fit with its terminator.
    std::snprintf(message.body, sizeof message.body, "%s", text != nullptr ? text : textId);
    message.time = time;
    message.optionA = message.optionB = options ? 1 : 0;
    InfoQueue& queue = world.GetInfoQueue(kInfoQueueCaption);
    const uint32_t handle = PushInfoMessage(queue, 0, &message, 0);
    if (handle != 0 && show) ShowInfoMessage(queue, handle, false);
    return handle;
}

}  // namespace battle_transitions_detail

using namespace battle_transitions_detail;

float GetFadeTypeTime(uint32_t fadeType) {
    return GetGameSystemGlobalParam().fadeTypeTime[fadeType <= 5 ? fadeType : 0];
}

bool StartBattleTransition(bool enteringBattleMap) {
    // Without a sound manager only the sound steps drop out; the caption and the picture still
    // run.
    if (CGameSoundManager* sound = GetGameSoundManager()) {
        PlayGameSound(sound, "sy0013"_h, GAME_SOUND_PARAM{{1.0f, 1.0f, 1.0f}, 0.0f, 0.0f, 0});
        StopGameSound(sound->GetBgmHandle(), 0.0f);
        StopGameSound(sound->GetAmbientHandle(), 0.0f);
        sound->StopBgm(0.0f);
        sound->StopAmbient(0.0f);
    }
    if (enteringBattleMap) {
        if (CScnGameWorld* world = GetScnGameWorld()) ShowBattleStartCaption(*world);
    }
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    varo::CScreenEffectController* effects = varo::GetScreenEffectController();
    const int8_t type = p.encountStartOutFadeType;
    // Types 0, 1 and 2 need the effect controller; a negative type or one above 2 takes the plain
    // fade at the end.
    if (type >= 0 && type <= 2) {
        // No fallback to the plain fade here: the sounds and caption are already handled, so false
        // means only that no picture effect began.
        if (effects == nullptr) return false;
        varo::RequestEffectCapture(effects);
        if (type == 1) {
            varo::StartGaussEffect(effects, p.outFadeTime, p.gaussOffset.x, p.gaussOffset.y, p.gaussDispersion, p.outFadeType);
        } else if (type == 2) {
            varo::StartSnnEffect(effects, p.outFadeTime, p.snnOffset.x, p.snnOffset.y, p.snnWidthCount, p.snnHeightCount,
                                 p.outFadeType);
        } else {
            // The miasma flag outranks `enteringBattleMap`: with an added colour of 0.2 it passes
            // -0.2, a tint of 1, 1, 1 and no rotation.
            const bool miasma = GetGlobalBitFlag(&kMiasmaFlag);
            const bool tinted = enteringBattleMap && !miasma;
            varo::POS_BLUR_START start{};
            start.duration = p.outFadeTime;
            start.centerX = 0.0f;
            start.centerY = 0.0f;
            start.endValue = p.posBlurPow;
            start.addColor = miasma ? -p.posBlurAddColor : p.posBlurAddColor;
            start.easeKind = p.outFadeType;
            start.alpha = p.posBlurAlpha;
            start.brightnessBaseRate = p.posBlurBrightnessBaseRate;
            start.addAlphaDelay = p.posBlurAddAlphaDelayRate;
            start.tint[0] = tinted ? p.posBlurColor.x : 1.0f;
            start.tint[1] = tinted ? p.posBlurColor.y : 1.0f;
            start.tint[2] = tinted ? p.posBlurColor.z : 1.0f;
            start.rotation = tinted ? p.posBlurRot : 0.0f;
            varo::StartPosBlurEffect(effects, start);
        }
        return true;
    }
    varo::FADE_SLOT_SET* set = varo::GetFadeSlotSet();
    // Starting from the slot's present colour lets a fade already under way carry on without a
    // jump.
    float current[4];
    varo::GetFadeColor(set, varo::kFadeSlotMain, current);
    return varo::StartFade(set, varo::kFadeSlotMain, current, kFadeOut, p.outFadeTime, true);
}

bool EndBattleTransition() {
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    varo::CScreenEffectController* effects = varo::GetScreenEffectController();
    // A pending effect counts as well as an active one, so ending before the effect has become
    // active still starts the way back.
    if (effects != nullptr && (effects->activeMode == 1 || effects->pendingMode == 1)) {
        varo::RequestTransitionCapture(effects);
        if (p.encountStartInFadeType == 1) {
            varo::StartPosAlphaTransition(effects, p.inFadeTime, 0.0f, -0.4f, p.posAlphaPow, p.inFadeType);
        } else if (p.encountStartInFadeType == 2) {
            varo::StartVecAlphaTransition(effects, p.inFadeTime, p.vecAlphaPow, p.vecAlphaRough, p.vecAlphaWidth,
                                          p.inFadeType);
        } else {
            // Every type other than 1 and 2, negative ones included, ends in the cross fade.
            varo::StartCrossFadeTransition(effects, p.inFadeTime, p.inFadeType);
        }
    }
    varo::FADE_SLOT_SET* set = varo::GetFadeSlotSet();
    // False speaks for the fade alone: after an effect of type 0 to 2 the transition above may
    // have started even so.
    if (!varo::IsFadeOutComplete(set)) return false;
    float current[4];
    varo::GetFadeColor(set, varo::kFadeSlotMain, current);
    return varo::StartFade(set, varo::kFadeSlotMain, current, kFadeIn, p.inFadeTime, true);
}

uint32_t ShowBattleStartCaption(CScnGameWorld& world) {
    return PushCaption(world, "telop02_00", kDefaultCaptionTime, true, true);
}

uint32_t ShowVictoryCaption(CScnGameWorld& world, float displayTime) {
    static constexpr uint32_t kSkip = "skip_victory_caption"_h;
    static constexpr uint32_t kTelopType = "end_victory_telop_type"_h;
    // The skip works once. It returns before "end_victory_telop_type" is read, so that value stays
    // for the next call.
    if (GetTempBitFlag(&kSkip)) {
        SetTempBitFlag(&kSkip, 0);
        return 0;
    }
    // Read before it is cleared, so the form applies to one caption; only 1 picks "telop00_08",
    // while 0 or 2 gives "telop00_05". A `displayTime` of 0 or below becomes 5.
    const uint8_t type = GetTempByteFlag(&kTelopType);
    SetTempByteFlag(&kTelopType, 0);
    return PushCaption(world, type == 1 ? "telop00_08" : "telop00_05",
                       displayTime > 0.0f ? displayTime : kDefaultCaptionTime, false, true);
}

uint32_t ShowCaption06(CScnGameWorld& world, bool queueOnly) {
    // With `queueOnly` the handle still comes back, but the caption is not asked to show.
    return PushCaption(world, "telop00_06", kDefaultCaptionTime, false, !queueOnly);
}

uint32_t ShowCaption07(CScnGameWorld& world) {
    return PushCaption(world, "telop00_07", kDefaultCaptionTime, false, true);
}

}  // namespace vesk
