// CCharaFadeComponent: a character's handle on its dissolve fades. It makes one fade object under
// the character ("charaFade_" and eight hex digits, the first free number from the character's
// id on), starts fades on it by name through the object's CEffFadeInOutComponent, follows them
// and keeps the character's visible state as the fades leave it. A fade whose object or
// component goes away before it ends settles the visible state to the fade's direction and tells
// the listener. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CObject;
class CEffectObjComponent;
}

namespace vesk {

class CEffFadeInOutComponent;

class CCharaFadeComponent
    : public varo::TAddPropertyCreator<CCharaFadeComponent, varo::TComponent<CCharaFadeComponent>> {
public:
    using Listener = void (*)(uint32_t ownerId, bool visible);
    static constexpr uint8_t kDirectionIn = 0;
    static constexpr uint8_t kDirectionOut = 1;
    // Tries of the fade object's name before the search gives up.
    static constexpr uint32_t kNameTries = 1024;
    static constexpr uint8_t kFadeObjectArea = 23;

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    void UpdatePhase02() override;

    // Starts the fade named `nameHash` with `time` seconds of delay on the fade object (made when
    // it is gone). False, with the state unchanged, when the object cannot be made or the fade
    // does not start (no such fade record).
    bool StartCharaFade(uint32_t nameHash, float time);
    // The fade-in name: "m_fadeInParamNameCrc" when set, else the argument, else "DefaultIn".
    bool FadeIn(uint32_t nameHash, float time);
    // Likewise with "m_fadeOutParamNameCrc" and "DefaultOut".
    bool FadeOut(uint32_t nameHash, float time);
    // Stops a running fade, forgets it and sets the visible state at once.
    void SetVisibleNow(bool visible);
    // The same, leaving the visible state as it is.
    void StopFade();
    // While the followed fade component exists and has not finished.
    bool IsFading() const;
    // The running fade's direction, else the last one's.
    uint8_t GetFadeDirection() const;
    bool IsFadingOut() const { return GetFadeDirection() == kDirectionOut; }
    bool IsFadingIn() const { return GetFadeDirection() == kDirectionIn; }

    bool IsVisible() const { return m_visible != 0; }
    bool IsPending() const { return m_pending != 0; }
    void SetListener(Listener listener) { m_listener = listener; }

    varo::hash32 m_fadeInParamNameCrc;
    varo::hash32 m_fadeOutParamNameCrc;

private:
    varo::CObject* FindOrMakeFadeObject();
    const CEffFadeInOutComponent* LiveFade() const;
    void StopRunning();

    CEffFadeInOutComponent* m_pFade = nullptr;  // the fade object's component while followed
    Listener m_listener = nullptr;
    uint32_t m_fadeObject = 0;  // search handle of the fade object
    uint8_t m_visible = 1;
    uint8_t m_pending = 0;
    uint8_t m_direction = kDirectionIn;
    friend struct CharaFadeComponentPeek;  // read accessors only tests use
};

// Keeps an effect object that carries a character fade alive while the fade runs: each frame the
// fade is running, the object's effect component gets a hold for that frame, so the effect does
// not end (and fade away) under a dissolve that is still going.
class CCharaFadeMonitoringComponent
    : public varo::TAddPropertyCreator<CCharaFadeMonitoringComponent, varo::TComponent<CCharaFadeMonitoringComponent>> {
public:
    static varo::CComponentType* StaticComponentType();

    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    // The two components are looked up on the owner while not found yet.
    void UpdatePhase02() override;

private:
    CCharaFadeComponent* m_pCharaFade = nullptr;
    varo::CEffectObjComponent* m_pEffect = nullptr;
};

CCharaFadeComponent* FindCharaFadeComponent(varo::CObject* object);
// The object's component, else a new one from the class registry; null when none can be made.
CCharaFadeComponent* FindOrAddCharaFadeComponent(varo::CObject* object);
bool CompleteCharaFadeComponentClass();
bool CompleteCharaFadeMonitoringComponentClass();

}  // namespace vesk
