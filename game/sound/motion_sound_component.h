// CMotionSoundComponent: the sounds a character's (or an effect object's) motions play, kept at
// model nodes while they play: eight sound slots and the key of the component's entry in the
// motion-sound list (0xFFFF: none). The character builder binds the character's motion sound set,
// whose sound bank the component holds while it has the set (in one of its eight bank slots, all
// given back at Detach) and clears the mute byte; the field's per-frame update mutes it when a hide rule hides
// the character. What the motion events play, where and when they stop is the sound layer's
// message and update work. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CObject;
}

namespace vesk {

struct MotionSoundModel;
struct MotionSoundMotion;

class CMotionSoundComponent
    : public varo::TAddPropertyCreator<CMotionSoundComponent, varo::TComponent<CMotionSoundComponent>> {
public:
    static constexpr uint32_t kSlotCount = 8;
    static constexpr uint16_t kNoListKey = 0xFFFF;
    static constexpr uint32_t kBankSlotCount = 8;
    static constexpr uint32_t kBankPathCapacity = 64;  // the longest bank path a set names, with its end

    // One sound playing for a motion: its play handle (0: free slot), the motion entry that
    // started it, the node it follows and whether it ends with the motion. The top bit of the
    // node lookup word survives a reset of the slot.
    struct SOUND_SLOT {
        uint32_t playHandle = 0;
        uint32_t cueId = 0;
        uint32_t motionKey = 0;
        uint32_t nodeNameCrc = 0;
        uint8_t boundToMotion = 0;
        uint32_t nodeCache = 0;
    };

    static varo::CComponentType* StaticComponentType();

    CMotionSoundComponent();
    // Gives back the banks the component holds, then the component's detach.
    void Detach() override;
    // "gmdCObjectOnMotion" (motion hash, layer, start time, restart guard[, selector A, B]) plays
    // the motion's sounds; "gmdCObjectExitMotion" (layer) ends the layer's motion.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // Each frame: sounds follow their bones, follow sounds of ended motions are dropped, and
    // every live sound's short stop timer is renewed (a dropped sound ends within 0.06 s).
    void UpdatePhase02() override;
    // Enabled: the sounds resume; disabled: they pause, or stop (0.3 s) with m_fadeOnDisable.
    void OnEnableChanged(bool active) override;

    // Plays the sounds of the set's entry for (motion, selector A, selector B), each in a free
    // slot; with the guard, a follow sound of the same motion already playing is not restarted.
    void PlayMotionSounds(uint32_t motionHash, float startTime, bool guard, int32_t selectorA, int32_t selectorB);
    const MotionSoundMotion* FindMotionSoundEntry(uint32_t motionHash, int32_t selectorA,
                                                         int32_t selectorB) const;
    bool IsMotionSoundPlaying(uint32_t cueId) const;
    void PauseSounds();
    void ResumeSounds();
    // The current motion of a layer (0: none), from the component's entries of the shared
    // motion list.
    uint32_t GetLayerMotion(int16_t layer) const;

    // Binds the character's motion sound set: the component keeps the record and holds the set's
    // sound bank (`bankPath`, the set's "<base path><model name>", under the hash of that path); a
    // set bound before gives its bank back first. Null unbinds. False when the bank cannot be held
    // (the record is kept all the same: the motion events still find their sounds in it).
    bool BindSoundSet(const MotionSoundModel* set, const char* bankPath);
    const MotionSoundModel* GetSoundSet() const { return m_pSoundSet; }

    // The component's banks, by the list id the game's bank list keeps them under (their alias):
    // true when the id is held already; otherwise the first free slot takes it once the load
    // succeeded. False with every slot used, a null path or a failed load.
    bool AddSoundBank(const char* path, uint32_t id);
    // One non-forced unload of a held id; the slot goes free.
    void ReleaseSoundBank(uint32_t id);
    void ReleaseSoundBanks();
    bool HoldsSoundBank(uint32_t id) const;
    // Any bank the component holds is still being read.
    bool IsSoundBankLoading() const;
    const SOUND_SLOT& GetSlot(uint32_t i) const { return m_slots[i < kSlotCount ? i : 0]; }
    void SetMute(bool mute) { m_mute = mute ? 1 : 0; }

    uint8_t m_fadeOnDisable = 0;  // stop with a 0.3 s fade instead of at once
    uint8_t m_listenerMode = 0;

private:
    friend struct MotionSoundComponentPeek;  // read accessors only tests use

    bool IsMotionCurrent(uint32_t motionHash) const;
    // The layer's entry gets the motion; a layer without one gets a new entry (none when the
    // shared list is full or missing: the motion is not recorded).
    void RecordLayerMotion(int16_t layer, uint32_t motionHash);
    // Calls `visit` on each of the component's entries in the shared list until it answers true.
    template <class Visit>
    bool VisitOwnMotions(Visit&& visit) const;
    // Gives the component's entries back to the shared list.
    void RemoveOwnMotions();

    uint8_t m_focusState = 0;

    const MotionSoundModel* m_pSoundSet = nullptr;
    SOUND_SLOT m_slots[kSlotCount];
    uint16_t m_motionListHead = kNoListKey;
    uint16_t m_motionListCount = 0;
    uint32_t m_motionListOwner = 0;  // the key of the component's run
    uint8_t m_mute = 0;
    uint32_t m_bankIds[kBankSlotCount] = {};  // 0: free
    uint32_t m_setBankId = 0;  // the bound set's bank
};

CMotionSoundComponent* FindMotionSoundComponent(varo::CObject* object);
// The object's component, else a new one from the class registry in memory area `areaId`; null
// when none can be made.
CMotionSoundComponent* FindOrAddMotionSoundComponent(varo::CObject* object, uint8_t areaId);
// Mutes the object's component and the component of each of its children (nothing without).
void MuteMotionSounds(varo::CObject* object);
// Stops each of the component's slot sounds with the fade (the slots keep their handles).
void StopOwnedSounds(CMotionSoundComponent* component, float fadeTime);
// Gives the class its creator (start-up; tests may call it).
bool CompleteMotionSoundComponentClass();

}  // namespace vesk
