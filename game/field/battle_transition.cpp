// Battle transitions: sounds, captions and the screen effects in and out of a field battle.
#include "game/field/battle_transition.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/pipeline/screen_fade.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/member_battle_ops.h"
#include "game/save/access/party_operations.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/record_lookups.h"
#include "game/data/game_system_global_param.h"
#include "game/world/game_world.h"
#include "game/field/hud/world_hud.h"
#include "game/world/info_queue.h"
#include "game/save/party/party_status.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {

using varo::operator""_h;

namespace battle_transition_detail {

// Hides the screen when a battle or map jump begins and brings it back afterwards, together with
// the sounds and captions around it. The global parameters choose the effect:
// StartBattleTransition runs either a captured-screen effect or a plain colour fade.
// EndBattleTransition undoes both kinds, first the captured effect through EndMapJumpTransition,
// then the fade if it has fully closed. Captions all pass through PushCaption, and one-shot
// temporary flags can suppress or change the victory caption. The weapon gauge reset at the end
// stands apart from this flow.
constexpr float kFadeOut[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// Same black as the fade out but with zero alpha, so going from one to the other changes only the
// opacity.
constexpr float kFadeIn[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// Pushes a caption of the text id on the world's caption queue and shows it unless queueOnly;
// its handle, 0 when refused or without a world.
uint32_t PushCaption(uint32_t textId, float displayTime, bool options, bool queueOnly) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return 0;
    CAPTION_MESSAGE message;
    const char* text = GetSystemTextString(textId);
    // The "%s" format keeps percent signs in the text from being read as format codes, and the
    // size cuts long text to fit. An unknown text id still pushes a message, without copying a
    // body.
    if (text != nullptr) std::snprintf(message.body, sizeof message.body, "%s", text);
    message.time = displayTime;
    message.optionA = options ? 1 : 0;
    message.optionB = options ? 1 : 0;
    InfoQueue& queue = world->GetInfoQueue(kInfoQueueCaption);
    const uint32_t handle = PushInfoMessage(queue, 0, &message, 0);
    // A refused message has handle 0 and must not be shown; with queueOnly it is left waiting in
    // the queue.
    if (handle != 0 && !queueOnly) ShowInfoMessage(queue, handle, false);
    return handle;
}

// The flag query takes a pointer, so the by-value parameter gives a hash literal an address.
bool IsFlagSet(uint32_t hash) {
    return GetGlobalBitFlag(&hash);
}

}  // namespace battle_transition_detail

using battle_transition_detail::PushCaption;
using battle_transition_detail::IsFlagSet;
using battle_transition_detail::kFadeOut;
using battle_transition_detail::kFadeIn;

void ShowBattleStartCaption() {
    PushCaption("telop02_00"_h, 0.0f, true, false);
}

void ShowVictoryCaption(float displayTime) {
    const uint32_t skip = "skip_victory_caption"_h;
    // The skip works once: it is cleared as it is used. This exit comes before the type flag is
    // read, so a type set for this victory stays for the next caption.
    if (GetTempBitFlag(&skip)) {
        SetTempBitFlag(&skip, 0);
        return;
    }
    const uint32_t type = "end_victory_telop_type"_h;
    const uint8_t kind = GetTempByteFlag(&type);
    // Cleared after reading so that one battle's choice doesn't carry over; a later call without a
    // new type sees 0 and shows telop00_05.
    SetTempByteFlag(&type, 0);
    // Negative times are raised to 0.
    PushCaption(kind == 1 ? "telop00_08"_h : "telop00_05"_h, displayTime > 0.0f ? displayTime : 0.0f, false, false);
}

void ShowCaption06(bool queueOnly) {
    PushCaption("telop00_06"_h, 0.0f, false, queueOnly);
}

void ShowCaption07() {
    PushCaption("telop00_07"_h, 0.0f, false, false);
}

float GetFadeTypeTime(uint32_t fadeType) {
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    // Types of 6 and above use entry 0, which keeps the index inside the table.
    return p.fadeTypeTime[fadeType < 6 ? fadeType : 0];
}

// The result tells only whether the screen effect or fade was started: on false the cue, the sound
// stops and the caption have already happened.
bool StartBattleTransition(bool enteringBattleMap) {
    CGameSoundManager* sound = GetGameSoundManager();
    PlayGameSoundCue(sound, nullptr, "sy0013"_h, nullptr);
    if (sound != nullptr) {
        for (uint32_t i = 0; i < CGameSoundManager::kFieldSoundCount; ++i) {
            // A fade time of 0 is passed for each field sound. The handle is then zeroed so no
            // later code acts on the old sound, and the slot is marked as stopped.
            StopGameSound(sound->m_fieldSounds[i], 0.0f);
            sound->m_fieldSounds[i] = 0;
            sound->m_fieldSoundStopped[i] = 1;
        }
    }
    if (enteringBattleMap) ShowBattleStartCaption();
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    varo::CScreenEffectController* effects = varo::GetScreenEffectController();
    // Types 0, 1 and 2 need the effect controller and fail without it; any other value takes the
    // plain fade, which doesn't use it.
    switch (p.encountStartOutFadeType) {
        case 1:
            if (effects == nullptr) return false;
            // The capture is requested before the effect starts, as the effect works on the
            // captured picture; the other two effect cases keep this order.
            varo::RequestEffectCapture(effects);
            varo::StartGaussEffect(effects, p.outFadeTime, p.gaussOffset.x, p.gaussOffset.y, p.gaussDispersion,
                                   p.outFadeType);
            return true;
        case 2:
            if (effects == nullptr) return false;
            varo::RequestEffectCapture(effects);
            varo::StartSnnEffect(effects, p.outFadeTime, p.snnOffset.x, p.snnOffset.y, p.snnWidthCount,
                                 p.snnHeightCount, p.outFadeType);
            return true;
        case 0: {
            if (effects == nullptr) return false;
            const bool miasma = IsFlagSet("is_miasma_btl_temp_bit_flg"_h);
            // The miasma flag wins over the battle map: it turns off tint and rotation and flips
            // the sign of the added colour, so 0.2 becomes -0.2.
            const bool tinted = enteringBattleMap && !miasma;
            // Value initialisation zeroes the fields that are not set below.
            varo::POS_BLUR_START start{};
            start.duration = p.outFadeTime;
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
            varo::RequestEffectCapture(effects);
            varo::StartPosBlurEffect(effects, start);
            return true;
        }
        default: {
            varo::FADE_SLOT_SET* fades = varo::GetFadeSlotSet();
            float current[4];
            // Fading from the slot's current colour avoids a jump when an earlier fade has left
            // the screen partly covered.
            varo::GetFadeColor(fades, 0, current);
            return varo::StartFade(fades, 0, current, kFadeOut, p.outFadeTime, false);
        }
    }
}

// The argument is passed on as enteringBattleMap, so true also shows the battle start caption and
// allows the tint.
bool StartMapJumpTransition(bool extraStep) {
    return StartBattleTransition(extraStep);
}

void EndMapJumpTransition() {
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    varo::CScreenEffectController* effects = varo::GetScreenEffectController();
    // Does nothing unless the controller is in mode 1, so a call after a plain fade, or without a
    // controller, is harmless to the effect state.
    if (effects != nullptr && effects->activeMode == 1) {
        varo::RequestTransitionCapture(effects);
        switch (p.encountStartInFadeType) {
            case 1:
                varo::StartPosAlphaTransition(effects, p.inFadeTime, 0.0f, -0.4f, p.posAlphaPow, p.inFadeType);
                break;
            case 2:
                varo::StartVecAlphaTransition(effects, p.inFadeTime, p.vecAlphaPow, p.vecAlphaRough, p.vecAlphaWidth,
                                              p.inFadeType);
                break;
            // Type 0 and unknown types both end in the cross fade.
            default:
                varo::StartCrossFadeTransition(effects, p.inFadeTime, p.inFadeType);
                break;
        }
    }
}

bool EndBattleTransition() {
    EndMapJumpTransition();
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    varo::FADE_SLOT_SET* fades = varo::GetFadeSlotSet();
    // False means no fade in was started, not that nothing happened: the transition above may
    // already be running. This is the case when the screen was hidden by a captured effect and the
    // fade slot never closed.
    if (!varo::IsFadeOutComplete(fades)) return false;
    float current[4];
    varo::GetFadeColor(fades, 0, current);
    return varo::StartFade(fades, 0, current, kFadeIn, p.inFadeTime, false);
}

void ResetFrontPartyWeaponGauges() {
    GameDataTableSet* data = GetGameDataContainer();
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (data == nullptr || table == nullptr) return;
    CGDDPartyStatus& party = data->partyStatus;
    for (uint32_t position = 0; position < 3; ++position) {
        // An empty position gives no work record and is skipped, as is a member without battle
        // data; the loop goes on, so a gap doesn't hide those behind it.
        const CharaHandle member = party.m_Collection.handles[position];
        const PartyMemberWork* work = member ? party.FindMemberWork(member) : nullptr;
        if (work == nullptr || table->GetBtlCharaData(work->battleDataId) == nullptr) continue;
        ResetWeaponCharges(member);
    }
}

}  // namespace vesk
