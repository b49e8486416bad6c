// CCharaVoice: a character's spoken lines and the mouth that follows them. A line is named by a
// string: its CRC-32 names the voice cue, and "common/sound/<ja|en>/<name>.p3lip" its lip-sync
// data. PrepareVoice loads the data and starts the cue paused; the update starts it once the data
// has arrived (or failed, leaving the empty data), keeps the voice at the character's position and
// samples the data at the play time into the facial component's lip layer. "StopVoice" stops the
// current line. Main thread only, phase 0x2.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CResLipSync;
}

namespace vesk {

class CCharaFacial;

class CCharaVoice : public varo::TAddPropertyCreator<CCharaVoice, varo::TComponent<CCharaVoice>> {
public:
    // Mouth shape n is lip table entry n + 2 of the facial component.
    static constexpr uint32_t kLipShapeBase = 2;
    // The talking mouth's time kept up while the fallback runs instead of lip-sync.
    static constexpr float kFallbackLipTime = 0.3f;

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    CCharaVoice();
    ~CCharaVoice() override;

    // Joins the type and finds the owner's facial component (null when it has none).
    void Register() override;
    // Stops both plays, closes the mouth and drops both lip-sync resources.
    void Detach() override;
    // "StopVoice": the current line stops (a prepared one stays pending); true. False otherwise.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase02() override;

    // Prepares the next line: requests its lip-sync data, plays its cue paused at the character's
    // position and marks the start pending. An earlier prepared play that never started is
    // stopped. True.
    bool PrepareVoice(const char* name);
    // The prepared line becomes current (the current one stopped first) and plays; false when no
    // play could be had.
    bool StartVoice();
    // Stops the current play (and the prepared one when asked) and the mouth.
    void StopVoices(bool alsoPrepared);
    // Stops the current line and starts the prepared one, or leaves the start pending while its
    // data still loads; false without a prepared line.
    bool StartVoiceWhenReady();
    // Drops the current lip-sync data (and the prepared data when asked).
    void ReleaseLipSync(bool alsoPrepared);

    void SetTalkFallback(bool on) { m_talkFallback = on ? 1 : 0; }
    uint32_t GetPlayHandle() const { return m_playHandle; }
    uint32_t GetPreparedPlayHandle() const { return m_preparedPlayHandle; }

    // The voice folder: "en" or "ja" by the voice option (the text language without one).
    static const char* VoiceFolder();

    // ---- properties (their names are those of the table) ----
    uint32_t m_voiceId[2] = {};  // the current and the prepared line's hash
    float m_playTime = 0.0f;
    bool m_bEnableVoice = false;  // the current line is playing
    float m_fLipWeightScale = 1.5f;
    bool m_bPlayLipSync = false;  // this component drives the facial lip layer

private:
    friend struct CharaVoicePeek;  // read accessors only tests use

    void StopMouth();
    void SampleLipSync(float dt);
    // Plays the cue of `hash` at the character's position; 0 when nothing plays.
    uint32_t PlayCue(uint32_t hash) const;
    void OwnerPosition(float (&out)[3]) const;

    CCharaFacial* m_pFacial = nullptr;
    varo::CResLipSync* m_pLipSync = nullptr;
    varo::CResLipSync* m_pPreparedLipSync = nullptr;
    uint32_t m_playHandle = 0;
    uint32_t m_preparedPlayHandle = 0;
    uint8_t m_startPending = 0;
    uint8_t m_talkFallback = 0;
};

// The object's voice component, or null.
CCharaVoice* FindCharaVoice(varo::CObject* object);
// Gives the class its creator (start-up; tests may call it).
bool CompleteCharaVoiceClass();

}  // namespace vesk
