// CCharaFacial: a character's face. It owns no bones: it plays short facial motions on the
// character's animation component as extra play entries on fixed tracks and sets their weights
// every frame, cross-fading between expressions. Three layers: emotion (tracks 200-205), lip
// (210-215) and eye (220). Expressions come as named messages (motion events, the field
// character update, scripts) and from the voice component (SetLip, StopLip). Main thread only,
// phase 0x2. The layers are fixed records: nothing is allocated per frame.
#pragma once

#include <cstdint>

#include "engine/input/ease_timer.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class gmdCAnimation;
}

namespace vesk {

class CCharaFacial : public varo::TAddPropertyCreator<CCharaFacial, varo::TComponent<CCharaFacial>> {
public:
    static constexpr uint32_t kModeCount = 26;  // facial modes; a name that is no mode gives 26
    static constexpr uint32_t kLipCount = 12;
    static constexpr uint8_t kEmotionTrack = 200;
    static constexpr uint8_t kLipTrack = 210;
    static constexpr uint8_t kEyeTrack = 220;
    static constexpr uint8_t kBlendKindFace = 10;  // emotion and lip entries
    static constexpr uint8_t kBlendKindEye = 11;

    enum EyeState : uint32_t { kEyeOpen = 0, kEyeAuto = 1, kEyeBlink = 2, kEyeClose = 3 };

    // One facial play entry. In the eye track `motion` holds the eye state.
    struct FACIAL_TRACK {
        uint32_t handle = 0;  // play entry handle; 0: not playing
        uint32_t motion = 0;  // motion name hash; 0: none
        float weight = 0.0f;  // target weight
        int8_t link = -1;  // -1 own entry; 0, 1 lends to current track 0 or 1; 2 to fading track 0
    };
    // Two current tracks (fading in), two fading tracks (fading out) and the fade timer.
    struct FACIAL_LAYER {
        FACIAL_TRACK current[2];
        FACIAL_TRACK fading[2];
        varo::EaseTimer timer{0.0f, 0.0f, varo::kEaseFinished, 0, 2.0f};
    };

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    CCharaFacial();

    // "Talk", "OnEventLip", "OnEventEmotionRate", "OnEventEmotion", "OnEventEye", "EnableEmoiton",
    // "ChangeEmotion", "StopEmotion", "ChangeDefaultEmotion", "EmotionRate"; false for any other
    // name or a message missing what it needs. Named messages carry pointers to their values;
    // motion events carry four values (parameters, motion, timings, play handle).
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // Joins the type, takes messages, takes the "Emotion" and "Lip" tables of the resource
    // properties (the built-in ones when missing or short), shows the default emotion and starts
    // blinking.
    void Register() override;
    void UpdatePhase02() override;

    // The mode of a mode name's hash (0-25), 26 for any other hash.
    static uint32_t FindFacialMode(uint32_t nameHash);
    // A mode name gives the emotion table's motion of that mode; any other hash is a motion name.
    uint32_t ToFacialMotion(uint32_t hash) const;

    void SetEmotion(uint32_t motionA, float weightA, uint32_t motionB, float weightB, float fade);
    void SetEmotionSingle(uint32_t motion, float weight, float fade);
    void StopEmotion(float fade, bool toDefault);
    void ChangeDefaultEmotion(uint32_t motion, float weight);
    void SetEye(uint32_t state, float weight, float fade);
    void ResumeAutoEye();
    // Lip table indices (0 none, 1 the talking mouth, 2-11 the mouth shapes).
    void SetLip(uint32_t indexA, float weightA, uint32_t indexB, float weightB, float fade);
    void StopLip();
    void StartTalkLip();

    const varo::EaseTimer& GetEyeTimer() const { return m_eyeTimer; }
    uint32_t GetEyeEventHandle() const { return m_eyeEventHandle; }
    uint16_t GetLipCount() const { return m_lipCount; }
    uint32_t GetLipMotion(uint32_t index) const {
        return m_pAnimeNameLip != nullptr && index < kLipCount ? m_pAnimeNameLip[index] : 0;
    }

    // ---- properties (their names are those of the table) ----
    const uint32_t* m_pAnimeNameEmotion = nullptr;
    const uint32_t* m_pAnimeNameLip = nullptr;
    uint32_t m_animeNameEye = 0;
    float m_baseFadeTimeEmotion = 0.2f;
    float m_baseFadeTimeLip = 0.2f;
    float m_baseFadeTimeEye = 0.1f;
    float m_autoEyeIntervalMinTime = 2.0f;
    float m_autoEyeIntervalMaxTime = 5.0f;
    float m_autoEyeIntervalTime = 0.0f;
    float m_eyeWeight = 0.0f;
    float m_autoLipTime = 0.0f;
    float m_emotionRateX = 0.0f;
    float m_emotionRateY = 0.0f;
    uint32_t m_emotionDefaultAnimeName = 0;
    float m_emotionDefaultWeight = 1.0f;
    uint8_t m_facialLayerNo = 10;
    bool m_enableEmotion = true;
    bool m_enableEmotionRate = true;

private:
    void SetLayerTargets(FACIAL_LAYER& layer, uint32_t motionA, float weightA, uint32_t motionB, float weightB,
                         float fade);
    float BlendLayer(float dt, FACIAL_LAYER& layer, uint8_t baseTrack, float maximum);
    bool ApplyTrack(FACIAL_TRACK& track, uint8_t trackNo, float factor, uint8_t blendKind, float extra);
    void StopTrackEntry(FACIAL_TRACK& track);
    bool EntryGone(uint32_t handle, bool motionCleared) const;
    void ApplyEmotionRate();
    void UpdateEye(float dt);
    void UpdateAutoLip(float dt);
    void UpdateEmotion(float dt, float scale);
    bool InMainBlendIn() const;
    bool HandleMotionEvent(uint32_t hash, const void* argument, int32_t count);

    varo::gmdCAnimation* m_pAnimation = nullptr;
    FACIAL_LAYER m_emotion;
    FACIAL_TRACK m_eye;
    FACIAL_LAYER m_lip;
    uint16_t m_emotionCount = 0;
    uint16_t m_lipCount = 0;
    float m_lastRateX = 0.0f;
    float m_lastRateY = 0.0f;
    varo::EaseTimer m_eyeTimer{0.0f, 0.0f, varo::kEaseFinished, 0, 2.0f};
    // The emotion intensity: lower bound, base weight, upper bound, the current scale and the
    // scale at the start of the running fade.
    float m_intensityLower = 1.0f;
    float m_intensityBase = 1.0f;
    float m_intensityUpper = 1.0f;
    float m_intensityScale = 1.0f;
    float m_intensityStart = 1.0f;
    uint32_t m_emotionEventHandle = 0;
    uint32_t m_eyeEventHandle = 0;
    uint8_t m_intensityFollowsMouth = 0;
    uint8_t m_poseChanged = 0;
    // The tables as the resource gives them (the built-in ones otherwise).
    uint32_t m_emotionTable[kModeCount] = {};
    uint32_t m_lipTable[kLipCount] = {};
    friend struct CharaFacialPeek;  // read accessors only tests use
};

// The object's facial component, or null.
CCharaFacial* FindCharaFacial(varo::CObject* object);
struct MapObject;
// The time (seconds) the field character's expression changes blend over from now on, on its
// facial component; false when the character has none.
bool SetMapObjectFacialBlend(MapObject& object, float seconds);
// Gives the class its creator (start-up; tests may call it).
bool CompleteCharaFacialClass();

}  // namespace vesk
