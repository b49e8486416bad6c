// CChrAlwaysEffComponent: the always-on effects of a character (auras, glows, elemental haze) are
// keyed to conditions that code raises during the frame: 128 state bits in two 64-bit words and
// 64 tag bits. Each phase 0x2 update compares what was raised with what the effects were last set
// up for, keeps the raised words as the previous ones and clears them, so a condition lasts only
// while some caller raises it every frame. When they changed, the component evaluates its one or
// two definition sets again (Refresh): a row whose conditions hold gets its effect in its slot
// (one effect per slot; a conditional row that holds wins the slot over the unconditional rows),
// a listed effect whose row no longer holds goes (faded when its row says so). The effects it has
// put on the character are EFF_INFO records in a list of 24 keyed by slot; each frame those whose
// objects are gone leave it and those with a negative time are held. Main thread only (the type
// runs without a job).
//
// CChrAlwaysEff_CallbackComponent sits on a playing always-effect object and forwards its
// definition entry's events (start, stop, every frame) to the character.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CObject;
struct ParamValue;
}  // namespace varo

namespace vesk {

struct EffChrAlwaysDefine;
struct EffChrAlwaysEntry;

// What playing a definition entry takes: its effect, where and how large on the character (the
// command effects' placement rules), the node it follows (0: none), its play flags, whether it
// keeps to the ground, its motions for tracks 1, 2 and 0, and its fade time.
struct CHR_ALWAYS_EFF_PLAY {
    uint32_t effectId = 0;
    varo::TVector3 position;
    float scale = 1.0f;
    uint32_t attachBone = 0;
    uint8_t playFlags = 0;
    uint8_t onGround = 0;
    uint32_t motions[3] = {};
    float fadeTime = -1.0f;
};

// One row of a definition set as the evaluation reads it: the row's conditions (a status bit of
// the 128, a flag bit of the 64; -1: none), its slot (one effect per slot), its effect, its time
// (above 0 the effect's life time, 0 it ends at once, below 0 it is held while the row holds) and
// whether the effect fades out when it goes.
struct CHR_ALWAYS_EFF_ROW {
    EffChrAlwaysEntry* entry = nullptr;
    uint32_t effectId = 0;
    int32_t state = -1;
    int32_t tag = -1;
    uint8_t slot = 0;
    float time = -1.0f;
    uint8_t fadeOnEnd = 0;
};

// The definitions' side of the always-on effects, answered by the battle code (which owns the
// placement rules); without it nothing plays and no entry event is sent.
class IChrAlwaysEffEntries {
public:
    // False when the entry has no position rule or its placement fails.
    virtual bool ResolvePlay(EffChrAlwaysEntry* entry, varo::CObject* owner, CHR_ALWAYS_EFF_PLAY* out) const = 0;
    // The event (0 start, 1 stop, 2 every frame; 0: none) of entry `index` of the set and its four
    // prepared values; false without the entry.
    virtual bool GetEntryEvent(const EffChrAlwaysDefine* set, uint16_t index, uint32_t which, uint32_t* hash,
                               const varo::ParamValue** values) const = 0;
    // The set's row count (0 for none) and row `index`; false past the end.
    virtual uint16_t GetRowCount(const EffChrAlwaysDefine* set) const = 0;
    virtual bool GetRow(const EffChrAlwaysDefine* set, uint16_t index, CHR_ALWAYS_EFF_ROW* out) const = 0;
    // Takes (or gives back) one reference on the effect resources of every row of the set.
    virtual void ReferenceSet(const EffChrAlwaysDefine* set, bool take) const = 0;

protected:
    ~IChrAlwaysEffEntries() = default;
};

class CChrAlwaysEffComponent
    : public varo::TAddPropertyCreator<CChrAlwaysEffComponent, varo::TComponent<CChrAlwaysEffComponent>> {
public:
    static constexpr uint32_t kConditionBits = 128;
    static constexpr uint32_t kEffectCapacity = 24;
    static constexpr uint8_t kEffectListArea = 23;

    // One effect the component has put on the character; a cleared record reads time -1 and no
    // conditions. The list is keyed by the slot (several records may share one).
    struct EFF_INFO {
        uint32_t effectId = 0;  // the row's effect
        uint32_t effectHandle = 0;  // the effect object's handle
        float fadeTime = -1.0f;  // the row's time; negative: held while the row holds
        uint8_t group = 0;  // the slot
        uint8_t fadeOutOnStop = 0;
        uint32_t state = 0xFFFFFFFFu;
        uint32_t tag = 0xFFFFFFFFu;
        static constexpr auto kListKey = &EFF_INFO::group;
    };
    using EffInfoList = varo::CListData<EFF_INFO, unsigned int, varo::CListDataMemory<1>,
                                        varo::CListDataRefIF<EFF_INFO, unsigned int, 1>>;

    static varo::CComponentType* StaticComponentType();

    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    // While the character is active: when the raised words differ from the applied ones, both
    // definition sets are evaluated again (Refresh); the raised words become the applied ones and
    // are cleared; then KeepAlive.
    void UpdatePhase02() override;
    // Releases the effect list and gives back both sets' references.
    void Detach() override;

    // Takes a reference on each set, creates the effect list and evaluates set 1, then set 2;
    // false when both are null. A second call first ends the listed effects and gives back the
    // sets it holds.
    bool Setup(const EffChrAlwaysDefine* first, const EffChrAlwaysDefine* second);
    // Starts the effects of the rows whose conditions hold and that are not playing, keeps those
    // that play, and ends the ones whose rows no longer hold (see the file comment).
    void Refresh(const EffChrAlwaysDefine* set);
    // Forgets the effects whose objects are gone; holds (for this frame) the ones whose time is
    // negative.
    void KeepAlive();
    // Lists a record at the tail of the effect list; null when the list is full or not created.
    EFF_INFO* AddEffInfo(const EFF_INFO& info);

    // Raises state `bit` (0-127) for this frame; a bit of 128 or more is none.
    void RaiseCondition(uint32_t bit);
    // Raises tag `bit` modulo 64 for this frame.
    void RaiseHold(uint32_t bit);
    // Raises flag bit `bit` for this frame; a bit of 64 or more is none (a script's stray bit
    // must not raise an unrelated one).
    void SetFlagBit(uint32_t bit) {
        if (bit < 64) RaiseHold(bit);
    }
    // Every listed effect gets the stages {0, animation, 0} and plays stage 1.
    void SetAllSlot1Animations(uint32_t animation);
    // Raises the 128 status bits given (two words, the upper half second) for this frame.
    void SetStatusBits(const uint64_t bits[2]) {
        m_requested[0] |= bits[0];
        m_requested[1] |= bits[1];
    }
    bool IsConditionRaised(uint32_t bit) const;
    // What the effects were set up for at the last update.
    bool IsConditionApplied(uint32_t bit) const;
    bool IsHoldApplied(uint32_t bit) const { return ((m_appliedHold >> (bit % 64)) & 1u) != 0; }
    // Whether tag `bit` modulo 64 was raised this frame.
    bool IsHoldRaised(uint32_t bit) const { return ((m_hold >> (bit % 64)) & 1u) != 0; }

    // Whether an entry of state `state` and tag `tag` holds this frame: -1 passes either test;
    // a state is one of the 128 bits (any other value never holds); a tag is taken modulo 64.
    bool IsStateActive(int32_t state, int32_t tag) const;
    // Flips tag bit `tag` (modulo 64) of this frame; returns the tag.
    int32_t ToggleTag(int32_t tag);
    // Plays the entry's effect on the character at the place and scale its position and scale
    // kinds give; the effect object, or null (play disabled, no position kind, no character, or the
    // effect cannot be played).
    varo::CObject* PlayDefinition(EffChrAlwaysEntry* entry);
    uint32_t GetEffectCount() const { return m_effects.GetCount(); }

    const EffChrAlwaysDefine* GetDefinitionsB() const { return m_pDefinitionsB; }
    bool IsPlayEnabled() const { return m_playEnabled != 0; }
    void SetPlayEnabled(bool enabled) { m_playEnabled = enabled ? 1 : 0; }

private:
    void ReleaseSets();
    // Ends a listed effect: its "ended" event, its fade when the record says so; the record goes.
    void EndEffect(varo::ListNode* node);

    const EffChrAlwaysDefine* m_pDefinitionsA = nullptr;
    const EffChrAlwaysDefine* m_pDefinitionsB = nullptr;
    EffInfoList m_effects;
    uint64_t m_requested[2] = {0, 0};  // the states raised this frame
    uint64_t m_applied[2] = {0, 0};  // the previous frame's states
    uint64_t m_hold = 0;  // the tags raised this frame
    uint64_t m_appliedHold = 0;  // the previous frame's tags
    uint8_t m_playEnabled = 1;
    friend struct ChrAlwaysEffComponentPeek;  // read accessors only tests use
};

class CChrAlwaysEff_CallbackComponent
    : public varo::TAddPropertyCreator<CChrAlwaysEff_CallbackComponent,
                                       varo::TComponent<CChrAlwaysEff_CallbackComponent>> {
public:
    static constexpr uint32_t kEventStart = 0;
    static constexpr uint32_t kEventStop = 1;
    static constexpr uint32_t kEventFrame = 2;

    static varo::CComponentType* StaticComponentType();

    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    // While its object is updating, sends the entry's every-frame event.
    void UpdatePhase02() override;

    // The character (its search handle), the definition set and the entry of the effect.
    void Bind(uint32_t targetHandle, const EffChrAlwaysDefine* definitions, uint16_t entryIndex) {
        m_targetHandle = targetHandle;
        m_pDefinitions = definitions;
        m_entryIndex = entryIndex;
    }
    // Sends the entry's event `index` (0 start, 1 stop, 2 every frame) to every component of the
    // character with two arguments: the effect object's handle (an array of one int) and the
    // entry's four prepared values. False when the event is 0, the entry or the character is
    // missing, or no component took it.
    bool SendEntryEvent(uint32_t index);

private:
    uint32_t m_targetHandle = 0;
    const EffChrAlwaysDefine* m_pDefinitions = nullptr;
    uint16_t m_entryIndex = 0xFFFF;
};

// The first always-effect component of the object, or null (also for a null object).
CChrAlwaysEffComponent* FindChrAlwaysEffComponent(varo::CObject* object);
// A new always-effect component on the object through the class registry (it does not look for an
// existing one); null when none can be made.
CChrAlwaysEffComponent* AddChrAlwaysEffComponent(varo::CObject* object);
// The one-frame tag request of battle code: a negative tag does nothing; else tag bit (modulo 64)
// of the component of the character of search handle `charaHandle`. False when there is none.
bool SetAlwaysEffTagByHandle(uint32_t charaHandle, int16_t tag);
// Gives the classes their creators (start-up; tests may call it).
bool CompleteChrAlwaysEffClass();

// The hold table: scripts raise a flag bit on a character for a while. One table of 128 entries
// for the game; an entry handle is (generation << 16) | slot and is valid only while its slot
// stores that same handle (the generation is one 16-bit counter that skips 0).
struct CHR_ALWAYS_EFF_HOLD {
    uint32_t handle = 0;  // 0: a free entry
    uint32_t objectHandle = 0;  // the character's search handle
    uint8_t bit = 255;  // 255: none
    float timer = -1.0f;  // -1: no timer
    uint8_t firstFrame = 0;
};
inline constexpr uint32_t kChrAlwaysEffHoldCapacity = 128;
// An entry for the character; its handle, 0 when the table is full.
uint32_t AddHold(uint32_t objectHandle);
// Flag bit 2 for that many seconds from the next update.
void StartTimedHold(uint32_t entryHandle, float seconds);
// The hold ends (bit 255); the entry stays.
void ClearHoldBit(uint32_t entryHandle);
void FreeHold(uint32_t entryHandle);
void ClearHoldTable();
// Each frame: timers run down (an ended one ends its hold), and every entry holding a bit below
// 128 raises it (modulo 64) on the character's always-on effects; of the entries in their first
// frame only the first is served in one update, the others wait a frame.
void UpdateHoldTable(float dt);
CHR_ALWAYS_EFF_HOLD* FindHold(uint32_t entryHandle);

// Adds a value to a set of up to 128 with its count: false for 0, a full set or a value present.
bool AddUnique(uint32_t values[128], uint16_t* count, uint32_t value);

}  // namespace vesk
