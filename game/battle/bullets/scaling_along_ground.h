// Ground beams: a beam from a start bone through an end bone of a model, cast against the
// collision world. CScalingAlongGroundComponent keeps an attached effect on the hit point and puts
// effects at equal intervals along the path the hit point travels; CSparkCreaterComponent does
// the same with a spark chosen by the ground material and plays that ground's sound, and deletes
// its object when its life runs out. The properties are set by name from command data: "BoneInfo"
// (the beam), "EffectInfo" (what is put along it) and "ThroughType" (kept for the data, unread).
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property/property.h"

namespace varo {
class CObject;
}

namespace vesk {

// The beam: the data's bones and filter words, then the working state of the last cast.
struct CScalingAlongGround {
    varo::hash32 startBoneCrc;
    varo::hash32 endBoneCrc;
    uint32_t colAttrWord0 = 0x442;
    uint32_t colAttrWord1 = 0;
    bool endBoneOnGround = false;
    float extraLength = 0.0f;
    varo::TVector3 hitPos{0.0f, 0.0f, 0.0f};
    varo::TVector3 reverseDir{0.0f, 0.0f, 0.0f};
    varo::TVector3 normalSlot{0.0f, 0.0f, 0.0f};  // the surface normal after a hit, else -d
    varo::TVector3 endOffset{0.0f, 0.0f, 0.0f};  // beam end to hit, in the end bone's frame
    uint8_t resolved = 0;
    varo::TVector3 forcedPos{0.0f, 0.0f, 0.0f};
    uint8_t forced = 0;
    uint8_t forcedArgument = 0;
    varo::TVector3 beamEnd{0.0f, 0.0f, 0.0f};
    varo::TVector3 beamStart{0.0f, 0.0f, 0.0f};
    varo::TVector3 previousEnd{0.0f, 0.0f, 0.0f};
    varo::TVector3 previousStart{0.0f, 0.0f, 0.0f};
    uint8_t sweep = 0;  // the between-frames test runs only when set
    uint8_t lastHit = 0;

    // Casts the beam of `owner` (a model object). True on a hit: *hit the point, *direction the
    // surface normal (-d for a forced hit), *material the ground's material bits. False without
    // the two bones, for a zero-length beam or a miss.
    bool Calc(varo::TVector3* hit, varo::TVector3* direction, uint32_t* material, varo::CObject* owner);
    // Puts the hit on the beam's line at the projection of `point`, for one update; needs
    // "EndBone_OnGroundFlag" and the two bones.
    bool ForceHitPos(varo::CObject* owner, const varo::TVector3& point, uint8_t flag);
    // The start bone's world position (the owner's position without it).
    varo::TVector3 GetStartPosition(varo::CObject* owner) const;
    void ResetHit() {
        forcedPos = varo::TVector3(0.0f, 0.0f, 0.0f);
        forced = 0;
        forcedArgument = 0;
    }

    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
};

// Where one ray of a beam writes what it hit: the beam whose two filter words the ray carries,
// and the three outputs, written only on a hit.
struct SCALING_ALONG_GROUND_RAY {
    const CScalingAlongGround& beam;
    varo::TVector3& hitPos;
    varo::TVector3& hitNormal;
    uint32_t& attribute;
};

// Casts one ray of the beam (a unit direction). On a hit: position, normal and the hit shape's
// attribute (the low 24 bits of its filter word 1; 1024 when its filter word 0 carries 0x40).
// A length of 0 or less never reaches the physics scene; a miss writes nothing.
bool CastScalingAlongGroundRay(const SCALING_ALONG_GROUND_RAY& ray, const varo::TVector3& origin,
                               const varo::TVector3& direction, float length);

// What is placed along the beam and how: spans, random scale, offset and duration ranges, the
// ground attribute that changes the placement and its rates.
struct CPutEffectEqualInterval {
    varo::hash32 attachEffect;
    uint32_t attachHandle = 0;
    varo::hash32 putEffect;
    varo::hash32 putCmd;
    uint32_t putCount = 0;
    varo::hash32 putCmdBullet;
    uint32_t bulletCount = 0;
    varo::hash32 putChangeEffect;
    varo::hash32 putCmdChangeBullet;
    bool rotEndBone = false;
    float lengthSpan = 0.5f;
    float scaleRandMin = 1.0f;
    float scaleRandMax = 1.0f;
    float posOfsRandMin = 0.0f;
    float posOfsRandMax = 0.0f;
    float durationRandMin = 0.0f;
    float durationRandMax = 0.0f;
    uint8_t groundAtr = 255;
    float groundDurationRate = 1.0f;
    float groundScaleRate = 1.0f;
    bool lengthSpanNotScale = false;
    bool hold = true;
    uint32_t posChangeRandMin = 0;
    uint32_t posChangeRandMax = 0;
    uint32_t putCmdEffect = 0;  // the effect of "PutCmd"'s record, pre-built while registered
    // The flying and the start effect of "PutCmdBullet"'s and "PutCmdChangeBullet"'s bullets,
    // pre-built while registered; a command whose record has no bullet keeps both 0.
    uint32_t bulletEffects[2] = {0, 0};
    uint32_t changeBulletEffects[2] = {0, 0};
    bool changeBulletReady = false;  // the change command has a bullet to put
    varo::TVector3 lastPutPos{0.0f, 0.0f, 0.0f};
    uint8_t started = 0;
    uint32_t nextChangeCount = 0;
    uint32_t m_lastPuts = 0;

    // More puts than this in one update (a long teleport of the hit point) are skipped: the
    // path's end is still taken as the last put.
    static constexpr uint32_t kMaxPutsPerUpdate = 64;

    // Pre-builds the effects it names and draws the first change count.
    void PreBuild();
    // Releases what PreBuild built.
    void Release();
    // One update with the hit point: keeps the attach effect there and puts effects along the
    // way from the last put position.
    void Update(uint32_t groundMaterial, const varo::TVector3& hit, const varo::TVector3& direction,
                varo::CObject* owner);
    // After a miss: the attach effect is let go and the next hit starts afresh.
    void Forget() {
        attachHandle = 0;
        started = 0;
    }
    // The bullet of the next put: "PutCmdChangeBullet" at a change point (the next change count
    // equals the bullets made so far; the one after is then drawn 'min' to 'max' further on),
    // else "cb00010_ice_pillar" for the characters of the three dorara models, else
    // "PutCmdBullet".
    uint32_t NextPutBullet(bool icePillar);
    // A bullet of the owner's running command at `at` (the owner carries a command parameter
    // whose command and battle character live); counted when made. With `carrier` (the put
    // effect's object) the bullet hangs on it.
    bool PutCmdBulletAt(const varo::TVector3& at, varo::CObject* owner, varo::CObject* carrier = nullptr);
    // What a put does for battle hits. With a command parameter on the owner: "PutCmd"'s effect
    // at `at` (the put effect `put` serves when it cannot be made) carrying the hit of "PutCmd"
    // for the parameter's battle character, with its hit volumes; the object that carries it, or
    // null without "PutCmd", a live character or either object. Without one, while an army battle
    // runs: the owner's army hit carrier (added when missing) takes the place and turn and its
    // follow-up hit comes there; null.
    varo::CObject* PutCmdAt(const varo::TVector3& at, const varo::TVector4& rotation, varo::CObject* put,
                            varo::CObject* owner);

    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    friend struct PutEffectEqualIntervalPeek;  // read accessors only tests use
};

// The through rank of a battle character: its base record's (the character id its field object
// holds), 0 when the handle, the field object or the record is missing.
uint8_t GetBtlCharaThroughRank(uint32_t battleChara);

class CScalingAlongGroundComponent
    : public varo::TAddPropertyCreator<CScalingAlongGroundComponent, varo::TComponent<CScalingAlongGroundComponent>> {
public:
    // The highest through rank of the characters the beam passes; the data's values past the
    // default are its own.
    enum THROUGH_TYPE : uint8_t { kThroughDefault = 5 };

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    CScalingAlongGroundComponent() { m_receivesMessages = 1; }
    // Joins the type and pre-builds the effects; detach releases them.
    void Register() override;
    void Detach() override;
    // "ForceBeamHitPos" (a point as three floats, a flag): the next update's hit. Others: not
    // handled.
    bool OnMessage(uint32_t eventHash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase04() override { Step(); }
    // One update: the beam, the puts along it and the beam lighting; nothing until the owner's
    // model is ready.
    void Step();

    CScalingAlongGround& GetBoneInfo() { return m_boneInfo; }
    CPutEffectEqualInterval& GetEffectInfo() { return m_effectInfo; }
    // Whether the beam passes through the battle character: its through rank is at most the
    // beam's through type.
    bool PassesThrough(uint32_t battleChara) const;

private:
    CScalingAlongGround m_boneInfo;
    CPutEffectEqualInterval m_effectInfo;
    THROUGH_TYPE m_throughType = kThroughDefault;
    uint8_t m_ready = 0;
};

// What Setup takes: the owner and the two bones of its beam.
struct SPARK_CREATE_INFO {
    uint32_t ownerHandle = 0;
    uint32_t startBone = 0;
    uint32_t endBone = 0;
    uint32_t word = 0;
};

class CSparkCreaterComponent
    : public varo::TAddPropertyCreator<CSparkCreaterComponent, varo::TComponent<CSparkCreaterComponent>> {
public:
    static varo::CComponentType* StaticComponentType();

    // The beam of the record's bones with a 0.2 extra length, sparks of `sparkEffect` every 0.2
    // facing the beam, ground sounds on.
    void Setup(const SPARK_CREATE_INFO& info, uint32_t sparkEffect);
    void UpdatePhase02() override { Step(GetDeltaTime()); }
    void Step(float frameTime);

    // Keeps the spark going for another update, with no life time of its own.
    void Restart() {
        m_alive = 1;
        m_lifeTime = 0.0f;
    }
    void SetLifeTime(float seconds) { m_lifeTime = seconds; }
    CScalingAlongGround& GetBeam() { return m_beam; }
    CPutEffectEqualInterval& GetPuts() { return m_puts; }
    uint32_t GetLastMaterial() const { return m_lastMaterial; }

private:
    uint32_t m_ownerHandle = 0;
    uint32_t m_startBone = 0;
    uint32_t m_endBone = 0;
    uint32_t m_word = 0;
    uint32_t m_soundOn = 0;
    CScalingAlongGround m_beam;
    CPutEffectEqualInterval m_puts;
    uint32_t m_defaultSpark = 0;
    uint32_t m_lastMaterial = 0;
    uint8_t m_soundPlayed = 0;
    float m_lifeTime = 0.0f;
    uint8_t m_alive = 0;
    friend struct SparkCreaterComponentPeek;  // read accessors only tests use
};

// Plays the ground effect cue of the foot sound record of the mask's lowest set bit at
// `position` (group 4); false when no bit is set, there is no such record or no manager.
bool PlayGroundEffectSound(const varo::TVector3& position, uint32_t materialMask);

// Gives the classes their creators (start-up; tests may call it).
bool CompleteScalingAlongGroundClass();

}  // namespace vesk
