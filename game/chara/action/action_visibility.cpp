// The hide and show wishes of CCharaAction's character: a motion event asks to hide the character
// each frame it applies; the character fades out (or goes at once without a fade component, or
// when the wish forbids fading) and its field object is hidden, and once the wish stops it fades
// back in and is shown. Then the weapon stance the motion events and a guard's weapon switch ask
// for. Main thread only, after the action's movement in its frame.
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/chara/action/action_weapon.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/look/chara_fade_component.h"
#include "game/chara/chara_queries.h"
#include "game/system/seam.h"

namespace vesk {

namespace action_visibility_detail {

// A fade component with nothing running (no fade object, or its fade over).
bool FadeIdle(const CCharaFadeComponent* fade) {
    return fade == nullptr || !fade->IsFading();
}

}  // namespace action_visibility_detail

using namespace action_visibility_detail;

void CCharaAction::UpdateVisibilityAndStance() {
    CCharaActParam* p = m_pActParam;
    varo::CObject* owner = GetObject();
    if (p == nullptr || owner == nullptr) return;
    CHARA_MOT_HIDE& wish = p->m_motEvent.charaHide;
    CCharaFadeComponent* fade = FindCharaFadeComponent(owner);
    // The wish's flag forbids the fade; its first value, when positive, is the fade time in
    // hundredths of a second (0: the fade's own time).
    const bool fadeAllowed = fade != nullptr && wish.flag == 0;
    const float fadeTime = wish.values[0] > 0 ? static_cast<float>(wish.values[0]) / 100.0f : 0.0f;
    const uint32_t key = owner->GetNameCrc();
    UpdateWeaponStance(*p, key);
    if (wish.request != 0) {
        if (fadeAllowed && fade->IsVisible() && FadeIdle(fade) && m_hiddenByRequest == 0) {
            fade->FadeOut(0, fadeTime);
        } else if (!fadeAllowed || !fade->IsFading()) {
            // Without a fade, or once it has run out, the object goes at once.
            if (fade != nullptr && !fadeAllowed) fade->SetVisibleNow(false);
            SetFieldObjectHidden(key, true);
        }
        wish.request = 0;
        m_hiddenByRequest = 1;
        return;
    }
    if (m_hiddenByRequest == 0) return;
    if (fadeAllowed && !fade->IsVisible() && FadeIdle(fade)) {
        fade->FadeIn(0, fadeTime);
    } else if (fade != nullptr && !fadeAllowed) {
        fade->SetVisibleNow(true);
    }
    SetFieldObjectHidden(key, false);
    m_hiddenByRequest = 0;
}

void CCharaAction::UpdateWeaponStance(CCharaActParam& p, uint32_t key) {
    using varo::operator""_h;
    const IPartyWeaponStance* stance = Seam<IPartyWeaponStance>::Get();
    if (stance == nullptr || GetAnimation() == nullptr) return;
    ActionPart& cur = m_current;
    CHARA_MOT_HIDE& hide = p.m_motEvent.weaponHide;
    CHARA_MOT_HIDE& hold = p.m_motEvent.weaponHold;
    const bool dying = cur.condition.flags[kActFlagDeath] == 2 || cur.condition.flags[kActFlagRevival] == 2;
    bool commandLive = false;
    if (cur.category == kActCategoryBattle) {
        const IActionBattle* battle = Seam<IActionBattle>::Get();
        ActionBattleCommand command;
        commandLive = battle != nullptr && battle->FindRunningCommand(cur.commandHandle, &command) && command.battleChara != 0;
    }
    if (commandLive || dying) {
        if (hide.request != 0) {
            // Put away once; a hide while the weapons already wait to come back only counts when
            // a dead character lies down: its weapons are put back on.
            if (p.m_weaponRedrawPending == 0) {
                stance->ApplyStance(key, false, 0, hide.flag != 0, false, static_cast<uint32_t>(hide.values[0]), false);
            } else if (dying && cur.actionId == kActIdDown && cur.condition.flags[kActFlagDeath] == 2) {
                RefreshPartyMemberWeapons(key);
            }
            hide.request = 0;
            p.m_weaponRedrawPending = 1;
        } else if (p.m_weaponRedrawPending != 0 && (dying || (m_frame.blending == 0 && p.m_isAttackMode))) {
            if (!stance->IsTransitionRunning(key))
                stance->ApplyStance(key, true, 0, hide.flag != 0, false, static_cast<uint32_t>(hide.values[1]), false);
            p.m_weaponRedrawPending = 0;
        }
    }
    if (commandLive) {
        if (hold.request != 0) {
            if (p.m_weaponHoldFollowUp == 0)
                stance->ApplyStance(key, true, 3, false, false, static_cast<uint32_t>(hold.values[1]), false);
            hold.request = 0;
            p.m_weaponHoldFollowUp = 1;
        } else if (p.m_weaponHoldFollowUp != 0) {
            stance->ApplyStance(key, true, 0, false, false, static_cast<uint32_t>(hold.values[0]), false);
            p.m_weaponHoldFollowUp = 0;
        }
    }
    // A guard's weapon switch: out while the guard's motion blends in, back once it has.
    if (cur.weaponSwitch == 0) return;
    if (m_frame.blending != 0) {
        if (cur.weaponSwitchedOut == 0) {
            stance->ApplyStance(key, false, 0, false, false, "c01006030_w1_Out"_h, false);
            cur.weaponSwitchedOut = 1;
        }
    } else if (cur.weaponSwitchedOut != 0) {
        if (!stance->IsTransitionRunning(key) && p.m_isAttackMode)
            stance->ApplyStance(key, true, 0, false, false, "c01006030_w1_In"_h, false);
        cur.weaponSwitchedOut = 0;
    }
}

}  // namespace vesk
