// The hide and show wishes of CCharaAction's character: a motion event asks to hide the character
// each frame it applies; the character fades out (or goes at once without a fade component, or
// when the wish forbids fading) and its field object is hidden, and once the wish stops it fades
// back in and is shown. Main thread only, after the action's movement in its frame.
#include "engine/object/object.h"
#include "game/chara/chara_act_param.h"
#include "game/chara/chara_action.h"
#include "game/chara/chara_fade_component.h"
#include "game/chara/chara_queries.h"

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

}  // namespace vesk
