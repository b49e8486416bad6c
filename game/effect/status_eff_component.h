// CStatusEffComponent: a character's status effects made visible as shading. Game code starts a
// status visual by the name hash of its definition; each visual is one STATUS_EFF_PARAM that fades
// in, stays on and fades out. Every frame the timing runs (phase 0x4), the visual of the highest
// priority is shown and blended with the one it replaced, colour and hit entries are laid over it,
// and the result is written into the status fields of the character's light data (phase 0x8).
// While a visual is shown the character's meshes draw with a status technique; its effect object
// floats on the character and its sounds follow it.
//
// Two lists of 16 keyed by the name hash: list 0 holds the entries with a blend operation (kinds
// 0 to 2) while it has room, list 1 the colour and hit entries (kinds 3 and 4) and the overflow.
// A handle is (list << 16) | slot; -1 is none. A group number makes stacking levels: new entries
// take the current group and only that group is updated and shown.
//
// Main thread, except the draw callback: it runs on the draw workers and reads only the frame
// copy the shading update leaves (the main thread never writes it while the frame's draws run).
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/list_data.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property/property.h"

namespace varo {
class CObject;
class CResTexture;
class CTextureView;
struct MODEL_RENDER_EVENT;
}

namespace vesk {

// One animation track: keys of four values each, or the constant value when it has no keys.
struct STATUS_EFF_TRACK {
    uint32_t keyCount = 0;
    const float* keyTimes = nullptr;
    const float* keyValues = nullptr;  // four per key
    float constant[4] = {};

    // The first key's value before the first time, the last key's at or past the last time, a
    // linear interpolation between the two keys around `t` otherwise.
    void Evaluate(float t, float out[4]) const;
};

// What a status definition gives a visual.
struct STATUS_EFF_DEF {
    uint32_t nameHash = 0;
    uint32_t trackIds[5] = {};
    float duration = 0.0f;
    const char* textureFile = nullptr;
    uint32_t textureNameHash = 0;
    float distance = 0.0f;
    float uvScale[2] = {1.0f, 1.0f};
    float uvScroll[2] = {};
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    uint8_t priority = 0;
    uint8_t loopMode = 0;
    uint8_t kind = 0;
    uint32_t attachmentId = 0;  // 0: no effect object
};

// The status definitions and their animation tracks, answered by the game data. Without it no
// visual starts.
class IStatusEffRecords {
public:
    virtual bool FindStatusDef(uint32_t nameHash, STATUS_EFF_DEF* out) const = 0;
    virtual bool FindTrack(uint32_t id, STATUS_EFF_TRACK* out) const = 0;

protected:
    ~IStatusEffRecords() = default;
};

// The seven status fields of a character's light data.
struct STATUS_EFF_SHADING {
    float color[3] = {1.0f, 1.0f, 1.0f};
    float rimColor[4] = {};
    float powInOutDis[4] = {10.0f, 0.0f, 0.0f, 0.0f};
    float uvCenter[3] = {};
    float uvSclMove[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    float hitColor[4] = {};
    float hitParam[2] = {0.5f, 1.0f};
};

// Writes the status fields into the owner's character light data: false when it has none.
class IStatusEffLightWriter {
public:
    virtual bool HasLightData(varo::CObject* owner) const = 0;
    virtual bool WriteStatus(varo::CObject* owner, const STATUS_EFF_SHADING& shading) const = 0;

protected:
    ~IStatusEffLightWriter() = default;
};

// The status texture of a visual: the pack (one reference), its name hash in the pack and the
// resolved index (-1 until the pack is loaded and holds the name).
struct STATUS_EFF_TEXTURE {
    varo::CResTexture* pack = nullptr;
    const char* fileName = nullptr;
    uint32_t nameHash = 0;
    int16_t index = -1;

    // The texture at the resolved index once the pack is loaded (resolving it the first time);
    // null before then, for a failed pack or a name the pack does not hold.
    const varo::CTextureView* Resolve();
    void Release();
};

// One evaluated visual: what the blend operations mix.
struct STATUS_EFF_RESULT {
    float color[3] = {1.0f, 1.0f, 1.0f};
    float rimColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    float power = 10.0f;
    float in = 0.0f;
    float out = 0.0f;
    float distance = 0.0f;
    float uvSclMove[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    STATUS_EFF_TEXTURE* texture = nullptr;
};

// The effect object a visual places on its character while it is shown.
struct STATUS_EFF_ATTACH {
    uint32_t effectId = 0;  // 0: no effect object
    float fadeTime = 0.0f;  // for the object's fade property; below 0 leaves it alone
    uint8_t rotationMode = 0;  // 1 adds inherit flag 0x10, 2 adds 0x2
    uint8_t reattach = 0;  // attached and placed again every frame
    uint8_t positionMode = 0;  // 0 the character's origin, 1 a height by its size, 2 the ground below
    uint32_t nodeNameHash = 0;  // the node it follows (position mode 1: the height factor's bits)
    float offsetScale = 0.0f;
    float offset[4] = {};
    uint8_t scaleMode = 0;  // 0 times the character's scale, 1 times its height
    float scale = 0.0f;
    uint8_t valid = 0;  // its three definitions were found
};

// A sound condition, asked with the owner.
using StatusSoundCondFn = bool (*)(varo::CObject* owner);
bool StatusSoundCondAlways(varo::CObject* owner);
bool StatusSoundCondLeader(varo::CObject* owner);
bool StatusSoundCondFlagsA(varo::CObject* owner);  // field object kind bits 0x10061
bool StatusSoundCondFlagsB(varo::CObject* owner);  // 0x60
bool StatusSoundCondFlagsC(varo::CObject* owner);  // 0x380
// The condition of a kind 0 to 4; null (an empty slot) for any other kind.
StatusSoundCondFn GetStatusSoundCondition(uint32_t kind);

// One of a visual's four sounds: its condition (null: empty), its sound id (0: empty) and the
// play handle while it plays.
struct STATUS_EFF_SOUND_SLOT {
    StatusSoundCondFn condition = nullptr;
    uint32_t soundId = 0;
    uint32_t playHandle = 0;
};

// What the effect objects and sounds of status visuals need from the game above the effects:
// the definitions, the field's view of the character, the ground and the game's sounds.
class IStatusEffServices {
public:
    // The attachment of an attachment definition for the owner (its position and scale entries
    // are the owner's, by its character record); false when any of the three is missing.
    virtual bool FindAttachment(varo::CObject* owner, uint32_t attachmentId, STATUS_EFF_ATTACH* out) const = 0;
    // The first four {condition kind, sound id} of the status's sound record; how many.
    virtual uint32_t FindStatusSounds(uint32_t nameHash, uint32_t kinds[4], uint32_t ids[4]) const = 0;
    // The owner is the model of the party's current lead member.
    virtual bool IsPartyLeader(varo::CObject* owner) const = 0;
    // The owner's field object has one of the kind bits of `mask` (false without one).
    virtual bool FieldObjectHasBits(varo::CObject* owner, uint32_t mask) const = 0;
    // The owner's character size; false without character parameters.
    virtual bool GetCharaSize(varo::CObject* owner, float* height, float* width) const = 0;
    // The distance down to the ground from `from` within `length`; false without a hit.
    virtual bool FindGroundBelow(const float from[3], float length, float* distance) const = 0;
    // Plays the sound at the point (volume and pitch 1); its handle, 0 when nothing plays.
    virtual uint32_t PlaySound(uint32_t soundId, const float at[3]) const = 0;
    // A playing sound moves to the point and stops 0.06 s after the last such call; false (and
    // nothing asked) when the sound is gone.
    virtual bool FollowSound(uint32_t handle, const float at[3]) const = 0;
    // Pauses or resumes a sound still known to the sound side.
    virtual void PauseSound(uint32_t handle, bool pause) const = 0;

protected:
    ~IStatusEffServices() = default;
};

struct STATUS_EFF_PARAM;
// Fills the shading from the secondary entry S and the primary entry P (either may be null);
// answers the texture binding it used.
using StatusEffBlendFn = STATUS_EFF_TEXTURE* (*)(STATUS_EFF_PARAM* s, STATUS_EFF_PARAM* p, STATUS_EFF_SHADING* out);
STATUS_EFF_TEXTURE* BlendStatusReplace(STATUS_EFF_PARAM* s, STATUS_EFF_PARAM* p, STATUS_EFF_SHADING* out);
STATUS_EFF_TEXTURE* BlendStatusMix(STATUS_EFF_PARAM* s, STATUS_EFF_PARAM* p, STATUS_EFF_SHADING* out);
STATUS_EFF_TEXTURE* BlendStatusCrossFade(STATUS_EFF_PARAM* s, STATUS_EFF_PARAM* p, STATUS_EFF_SHADING* out);

// One started visual; the member initialisers make the blank entry.
struct STATUS_EFF_PARAM {
    enum Track : uint32_t { kTrackA, kTrackB, kTrackC, kTrackD, kTrackE, kTrackCount };
    enum State : uint8_t { kFinished = 0, kFadingIn = 1, kOn = 2, kFadingOut = 3 };
    enum Kind : uint8_t { kReplace = 0, kMix = 1, kCrossFade = 2, kColor = 3, kHit = 4 };

    STATUS_EFF_TRACK tracks[kTrackCount];
    STATUS_EFF_TEXTURE texture;
    uint32_t nameHash = 0;  // the list key
    float duration = 0.0f;
    float distance = 0.0f;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    float uvScale[2] = {1.0f, 1.0f};
    float uvScroll[2] = {};
    uint8_t priority = 0;
    uint8_t loopMode = 0;  // 0 repeats, 1 plays once
    StatusEffBlendFn blend = nullptr;  // null for kinds 3 and 4
    STATUS_EFF_ATTACH attach;
    STATUS_EFF_SOUND_SLOT sounds[4];
    uint32_t group = 0;
    uint8_t kind = 0;
    uint32_t handle = 0xFFFFFFFFu;
    float localTime = 0.0f;
    float stateTime = 0.0f;
    float weight = 0.0f;
    float uvOffset[2] = {};
    uint8_t state = kFinished;
    uint8_t startFlag = 1;
    uint8_t keepFlag = 1;
    float holdTime = 0.0f;

    static constexpr auto kListKey = &STATUS_EFF_PARAM::nameHash;

    void End() {
        state = kFadingOut;
        stateTime = 0.0f;
    }
    void SetHoldTime(float seconds) {
        holdTime = seconds;
        keepFlag = 1;
    }
    bool IsShowing() const { return state == kFadingIn || state == kOn; }
    // One timing step of `dt` seconds (nothing for dt <= 0 or a finished entry). A duration or a
    // fade time of 0 is instantaneous: no loop, the fade's weight at its end at once.
    void Advance(float dt);
    // The entry's shading at weight `w`, its tracks read at local time / duration.
    void Evaluate(float w, STATUS_EFF_RESULT* out);
};

class CStatusEffComponent
    : public varo::TAddPropertyCreator<CStatusEffComponent, varo::TComponent<CStatusEffComponent>> {
public:
    using List = varo::CListData<STATUS_EFF_PARAM, unsigned int, varo::CListDataMemory<1>,
                                 varo::CListDataDataIF<STATUS_EFF_PARAM, unsigned int, 1>>;
    static constexpr uint32_t kListCapacity = 16;
    static constexpr uint32_t kNoHandle = 0xFFFFFFFFu;

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    CStatusEffComponent() { m_receivesMessages = 1; }
    ~CStatusEffComponent() override { ReleaseLists(); }
    // Makes both lists (16 each, keyed) from the character's memory area.
    void Register() override;
    // Every entry's texture and both lists released, then the component's detach.
    void Detach() override;
    // "gmdCObjectOnRender" (the draw callback), "charaLightUpdateUniform" (the status texture into
    // the pointer the argument points at) and "CharaStateFreeze".
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The shown visual's effect object placed on the character (the one it replaced fading out),
    // then its sounds started (a new visual) or kept following the character.
    void UpdatePhase02() override;
    // Timing of every entry of the current group; finished ones are removed.
    void UpdatePhase04() override;
    // Selection, blending and the status fields of the light data; then the draw callback's copy.
    void UpdatePhase08() override;
    // The shown visual's sounds pause while the component is disabled and resume with it.
    void OnEnableChanged(bool active) override;

    // Starts the visual of the status definition, or finds the running one (not fading out);
    // writes and answers its handle, kNoHandle when none.
    uint32_t Start(uint32_t* outHandle, uint32_t nameHash, uint8_t startFlag);
    // Sends the entry to fading out (a handle naming no slot is ignored).
    void Stop(uint32_t handle);
    // The first entry of the name not fading out (list 0, then 1) fades out: its slot, 0 if none.
    uint32_t StopByName(uint32_t nameHash);
    // Hold time 0 and keep flag 1: true when the entry is fading in or on.
    bool KeepAlive(uint32_t handle);
    bool SetHoldTimeByName(uint32_t nameHash, float seconds);
    STATUS_EFF_PARAM* GetParam(uint32_t handle) const;
    // Removes every entry of the current group and above and lowers the group (nothing at 0).
    uint32_t PopGroup();
    uint32_t EnsureGroup();
    // The draw callback: the status technique (and texture) for the meshes it applies to.
    bool OnRender(varo::MODEL_RENDER_EVENT& event) const;

    const List& GetList(uint32_t i) const { return m_lists[i < 2 ? i : 0]; }
    bool IsPrimaryChanged() const { return m_changed != 0; }
    // While an event holds the character its visuals are not shown (no shading, effect object or
    // sounds) and their timers stand still; released, they go on where they were.
    void SetEventHold(bool hold);
    uint32_t GetEffectHandle() const { return m_effectHandle; }
    uint32_t GetGroup() const { return m_group; }

    varo::hash32 m_uvCenterNullNameCrc = varo::hash32{varo::ConstCrc32("c_c1")};
    varo::hash32 m_enableMeshCrc;  // 0: every mesh

private:
    // What the draw workers read: written in phase 0x8 only.
    struct RenderCopy {
        uint8_t active = 0;
        uint32_t enableMeshCrc = 0;
        const varo::CTextureView* texture = nullptr;
    };

    void ReleaseLists();
    bool Select();
    void RemoveEntry(List& list, STATUS_EFF_PARAM* entry);
    // False when the effect object had to be made and could not be.
    bool PlaceEffect(varo::CObject& owner, STATUS_EFF_PARAM& entry);

    STATUS_EFF_PARAM* m_pPrimary = nullptr;
    STATUS_EFF_PARAM* m_pSecondary = nullptr;
    STATUS_EFF_TEXTURE* m_pShownTexture = nullptr;
    uint8_t m_active = 0;
    uint8_t m_changed = 0;
    uint8_t m_freeze = 0;
    uint8_t m_eventHold = 0;
    uint32_t m_effectHandle = 0;
    uint32_t m_prevEffectHandle = 0;
    List m_lists[2];
    uint32_t m_group = 0;
    STATUS_EFF_SHADING m_shading;
    RenderCopy m_render;
    friend struct StatusEffComponentPeek;  // read accessors only tests use
};

// The four sound slots of a visual: started where their condition holds; kept at the owner while
// it holds (a sound found gone forgets its handle); paused; resumed.
void StartStatusSounds(STATUS_EFF_PARAM& entry, varo::CObject* owner);
void RefreshStatusSounds(STATUS_EFF_PARAM& entry, varo::CObject* owner);
void PauseStatusSounds(STATUS_EFF_PARAM& entry);
void ResumeStatusSounds(STATUS_EFF_PARAM& entry);

// The object's status component; with `create` a new one from the class registry when it has
// none. Null otherwise.
CStatusEffComponent* FindOrAddStatusEffComponent(varo::CObject* object, bool create);

}  // namespace vesk
