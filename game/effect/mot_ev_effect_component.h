// CMotEvEffectComponent: the running effects a character's motion events started. Each record
// binds one effect object to the motion play that started it and says how it ends: released from
// the character (left to play out where it is), deleted, or forgotten, when the play ends or after
// an end time. Sixteen records at most; a seventeenth effect runs untracked. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CObject;
}

namespace vesk {

struct MOTEV_EFFECT_INFO {
    uint32_t effectNameHash = 0;
    uint32_t boundPlayHandle = 0;  // the owner's motion play (slot + 1 | serial << 16), 0 none
    uint32_t effectId = 0;
    uint32_t playWord = 0;
    uint32_t attachKey = 0;
    int32_t matchId = -1;  // not negative: a later event with the same effect id updates this record
    uint32_t followPosition = 1;
    uint32_t followRotation = 1;
    uint32_t followScale = 1;
    varo::TVector4 offset{0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t startWord = 0;
    varo::TVector4 rotation{0.0f, 0.0f, 0.0f, 0.0f};  // radians
    varo::TVector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
    float endTime = -1.0f;  // seconds until release; negative: no limit
    uint8_t endMode = 0;
    uint8_t keep = 1;  // the record stays after a release by time
    uint8_t followHitStop = 1;
    uint8_t startSwitch = 0;
    uint8_t spare = 0;
    uint8_t motionSync = 0;  // the effect's motion follows the character's motion time
    uint32_t effectHandle = 0;  // the effect object's search handle
    float elapsed = 0.0f;
    uint8_t inUse = 0;
    uint8_t skipOnce = 0;

    void Reset() { *this = MOTEV_EFFECT_INFO{}; }
};

class CMotEvEffectComponent
    : public varo::TAddPropertyCreator<CMotEvEffectComponent, varo::TComponent<CMotEvEffectComponent>> {
public:
    static constexpr uint32_t kCapacity = 16;
    // End modes: what a record does when its bound play ends.
    static constexpr uint8_t kEndRelease = 0;
    static constexpr uint8_t kEndDelete = 1;
    static constexpr uint8_t kEndReleaseToo = 2;
    static constexpr uint8_t kEndForget = 3;
    static constexpr uint8_t kEndDeleteToo = 4;
    static constexpr uint8_t kEndRunOn = 5;  // and above

    // No properties of its own: the component table ("m_enable", "m_enableBuildStep", "m_priority").
    static varo::CComponentType* StaticComponentType();

    CMotEvEffectComponent() { m_receivesMessages = 1; }

    // "HitStop" (time and recovery: `count` values, or one value holding both; not handled
    // without two) gives every effect that follows the hit stop its animation's hold and ramp;
    // "CancelMotSyncPerfect" turns every record's motion sync off. Other events count as handled.
    bool OnMessage(uint32_t eventHash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase02() override { Step(GetDeltaTime()); }

    // Updates the record with the same effect id and match id, else adds `info` in the first free
    // record from the next slot on; false when the list is full. `startTime` is the time already
    // passed in the motion.
    bool AddEffect(const MOTEV_EFFECT_INFO& info, uint32_t effectHandle, float startTime);
    // The slot operations AddEffect is made of, for the command effect code. AddMotEvSlot: the
    // first free record from the rotating start takes `info` and the handle; its index, or -1
    // when all are in use. UpdateMotEvSlot: the record with the same effect id and match id is
    // replaced by `info` when it plays another effect and may still end with its play, and its
    // effect is held for this frame; false when there is none. KeepMotEvSlot: the record's
    // effect is held for this frame and its next end check skipped. FindMotEvSlot: a copy of the
    // record in use with that effect id and match id; false when there is none.
    int32_t AddMotEvSlot(const MOTEV_EFFECT_INFO& info, uint32_t effectHandle, float time);
    bool UpdateMotEvSlot(const MOTEV_EFFECT_INFO& info, float time);
    bool KeepMotEvSlot(uint32_t slot);
    bool FindMotEvSlot(uint32_t effectId, int32_t matchId, MOTEV_EFFECT_INFO* out) const;
    // One frame of `seconds`: a hit stop the character has just begun is copied to the effects
    // that follow it, motion-synced effects take the character's motion position
    // (SyncMotEvEffectFrame of the two first play entries); records end by their bound play and
    // end time (see the end modes).
    void Step(float seconds);

    uint32_t GetCount() const { return m_count; }
    uint32_t GetNextSlot() const { return m_nextSlot; }
    const MOTEV_EFFECT_INFO& GetRecord(uint32_t i) const { return m_records[i < kCapacity ? i : 0]; }
    // The record in use that a new event with this effect id and match id updates, or null.
    const MOTEV_EFFECT_INFO* FindMatching(uint32_t effectId, int32_t matchId) const;
    // The record in use whose effect object is `effectHandle`, or null.
    const MOTEV_EFFECT_INFO* FindByEffect(uint32_t effectHandle) const;

private:
    // Whether the record's bound play no longer runs on the owner.
    bool PlayEnded(const MOTEV_EFFECT_INFO& record) const;
    void Forget(MOTEV_EFFECT_INFO& record);

    uint32_t m_nextSlot = 0;
    uint32_t m_count = 0;
    MOTEV_EFFECT_INFO m_records[kCapacity];
    float m_hitStopTime = 0.0f;
    float m_hitStopScale = 1.0f;
    friend struct MotEvEffectComponentPeek;  // read accessors only tests use
};

// A motion-synced effect's play entry put at the same point of its length as the character's
// entry (at most its end frame); nothing while the character's motion has no length.
void SyncMotEvEffectFrame(const varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO& character,
                          varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO& effect);

// The object's motion-event effect list; with `create` a new one from the class registry when it
// has none. Null otherwise.
CMotEvEffectComponent* FindOrAddMotEvEffectComponent(varo::CObject* object, bool create);

}  // namespace vesk
