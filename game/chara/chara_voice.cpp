// The voice component: preparing and starting lines, the voice that follows the character, and the
// lip-sync sampled into the facial component's lip layer (see chara_voice.h).
#include "game/chara/chara_voice.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_requests.h"
#include "engine/model/anime/res_lip_sync.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/runtime/frame_clock.h"
#include "game/chara/look/chara_facial.h"
#include "game/save/access/key_assign_queries.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {

using varo::operator""_h;

namespace chara_voice_detail {

// Handles two lines at a time, a current and a prepared one, each with a voice hash, a play handle
// and a counted lip-sync resource. PrepareVoice fills the prepared slot with a paused cue.
// UpdatePhase02 calls StartVoice once the data is no longer loading, and StartVoice moves that
// slot into the current one. From then on the update moves the sound with the character and passes
// the sampled mouth shapes to the facial component. A handle of 0 means no play, and a null
// resource means no lip data.
void CompleteAtStartup() {
    CompleteCharaVoiceClass();
}
VARO_STARTUP_RECORD(kCharaVoiceRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);

// Setting the caller's pointer to null makes a second drop do nothing, so Detach and the
// destructor can both release the same members.
void DropLipSync(varo::CResLipSync*& resource) {
    if (resource != nullptr) resource->DecRef();
    resource = nullptr;
}

// The handle is cleared through the reference, so stopping twice is harmless and the update no
// longer tracks the sound.
void StopPlay(uint32_t& handle) {
    if (handle != 0) StopGameSound(handle, 0.0f);
    handle = 0;
}

// Whether `link` is still one of the object's properties.
bool StillOnOwner(varo::CObject* object, const varo::CObjectLink* link) {
    if (object == nullptr || link == nullptr) return false;
    // Only addresses are compared and the link itself is not read, so the test also works for a
    // pointer whose component is already destroyed.
    for (const varo::CObjectLink* l = object->GetFirstProperty(); l != nullptr; l = l->GetNextLink()) {
        if (l == link) return true;
    }
    return false;
}

}  // namespace chara_voice_detail

using namespace chara_voice_detail;

// clang-format off
VARO_PROPERTY_TABLE(CCharaVoice, varo::CComponent::PropertyTable()){
    VARO_PROP(m_voiceId),
    VARO_PROP(m_playTime),
    VARO_PROP(m_bEnableVoice),
    VARO_PROP(m_fLipWeightScale),
    VARO_PROP(m_bPlayLipSync),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CCharaVoice::StaticComponentType() {
    static varo::CComponentType s_type("CCharaVoice", varo::kPhase02);
    return &s_type;
}

CCharaVoice::CCharaVoice() {
    m_receivesMessages = 1;
}

CCharaVoice::~CCharaVoice() {
    // After Detach both pointers are already null; this covers a component destroyed without it.
    DropLipSync(m_pLipSync);
    DropLipSync(m_pPreparedLipSync);
}

const char* CCharaVoice::VoiceFolder() {
    // The language is read at each call, so a change of option affects the next PrepareVoice. It
    // picks the lip data folder only; the cue hash comes from the line's name alone.
    return IsVoiceLanguageEnglish() ? "en" : "ja";
}

void CCharaVoice::Register() {
    varo::CComponent::Register();
    // Looked up once and not owned: a facial component that joins the object later is not picked
    // up.
    m_pFacial = FindCharaFacial(GetObject());
}

void CCharaVoice::Detach() {
    m_talkFallback = 0;
    StopPlay(m_playHandle);
    StopPlay(m_preparedPlayHandle);
    // When the whole object goes, its components leave one by one: a facial component that left
    // first is gone and must not be touched.
    if (!StillOnOwner(GetObject(), m_pFacial)) m_pFacial = nullptr;
    StopMouth();
    m_bEnableVoice = false;
    DropLipSync(m_pLipSync);
    DropLipSync(m_pPreparedLipSync);
    m_pFacial = nullptr;
    varo::CComponent::Detach();
}

bool CCharaVoice::OnMessage(uint32_t hash, void*, int32_t, const void*) {
    if (hash != "StopVoice"_h) return false;
    StopPlay(m_playHandle);
    StopMouth();
    // The stopped line's data goes with it, or its mouth would go on moving without a voice.
    ReleaseLipSync(false);
    return true;
}

void CCharaVoice::StopMouth() {
    // The flag tells whether this component drives the lip layer. Without that test, stopping a
    // silent voice would also close a mouth moved by something else.
    if (m_bPlayLipSync && m_pFacial != nullptr) m_pFacial->StopLip();
    m_bPlayLipSync = false;
}

void CCharaVoice::OwnerPosition(float (&out)[3]) const {
    out[0] = out[1] = out[2] = 0.0f;
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    const varo::TMatrix34& m = owner->GetWorldMatrix();
    // The fourth column of the 3x4 world matrix is the translation.
    for (int i = 0; i < 3; ++i) out[i] = m.m[i][3];
}

namespace chara_voice_detail {
void PlaceVoice(uint32_t handle, const float (&position)[3]) {
    varo::SOUND_POINT point{};
    point.position = varo::TVector4(position[0], position[1], position[2], 0.0f);
    SetGameSoundPoint(handle, point);
}
}  // namespace chara_voice_detail

uint32_t CCharaVoice::PlayCue(uint32_t hash) const {
    if (hash == 0) return 0;
    const uint32_t handle = PlayGameVoice(hash);
    float position[3];
    OwnerPosition(position);
    chara_voice_detail::PlaceVoice(handle, position);
    return handle;
}

bool CCharaVoice::PrepareVoice(const char* name) {
    const char* line = name != nullptr ? name : "";
    char path[256];
    // snprintf returns the length the whole path needs, even when it was cut, which is what the
    // size test below relies on. The name "abc" in English gives "common/sound/en/abc.p3lip".
    const int n = std::snprintf(path, sizeof path, "common/sound/%s/%s.p3lip", VoiceFolder(), line);
    DropLipSync(m_pPreparedLipSync);
    // A name too long for a path loads nothing: the line plays with a closed mouth.
    if (n > 0 && static_cast<size_t>(n) < sizeof path) {
        m_pPreparedLipSync = varo::RequestLipSyncLoad(varo::kLipSyncDataArea, path);
        // This reference belongs to the component; it moves with the pointer in StartVoice and is
        // given back by DropLipSync.
        if (m_pPreparedLipSync != nullptr) m_pPreparedLipSync->AddRef();
    }
    // A null or empty name gives hash 0 and no cue, but the start is still marked pending, so the
    // current line is stopped when this one takes its place.
    m_voiceId[1] = line[0] != '\0' ? varo::CalcNameHash(line) : 0;
    m_startPending = 1;
    // A prepared line that never started would otherwise stay paused for good.
    StopPlay(m_preparedPlayHandle);
    if (m_voiceId[1] != 0) {
        m_preparedPlayHandle = PlayCue(m_voiceId[1]);
        // With the cue already created and paused, StartVoice only has to resume it, at the moment
        // the play time restarts from 0.
        PauseGameSound(m_preparedPlayHandle);
    }
    return true;
}

bool CCharaVoice::StartVoice() {
    StopPlay(m_playHandle);
    StopMouth();
    m_bEnableVoice = false;
    DropLipSync(m_pLipSync);
    // The reference moves along with the pointer, so there is no AddRef here; the prepared pointer
    // must be nulled below or the resource would be released twice.
    m_pLipSync = m_pPreparedLipSync;
    m_voiceId[0] = m_voiceId[1];
    m_playHandle = m_preparedPlayHandle;
    m_pPreparedLipSync = nullptr;
    m_voiceId[1] = 0;
    m_preparedPlayHandle = 0;
    m_playTime = 0.0f;
    // If this stayed set, the next update would start again from the now empty prepared slot and
    // stop the line just begun.
    m_startPending = 0;
    if (m_playHandle != 0) {
        ResumeGameSound(m_playHandle);
        return true;
    }
    // No paused play was at hand, so the cue is played afresh; for hash 0 PlayCue returns 0 and
    // the result is false.
    m_playHandle = PlayCue(m_voiceId[0]);
    return m_playHandle != 0;
}

void CCharaVoice::StopVoices(bool alsoPrepared) {
    StopPlay(m_playHandle);
    if (alsoPrepared) StopPlay(m_preparedPlayHandle);
    StopMouth();
}

bool CCharaVoice::StartVoiceWhenReady() {
    StopPlay(m_playHandle);
    StopMouth();
    // The current line has been stopped by now, even when there is no prepared line to follow it.
    if (m_voiceId[1] == 0) return false;
    if (m_pPreparedLipSync != nullptr && m_pPreparedLipSync->IsLoadPending()) {
        // The update sees this mark and calls StartVoice once the load is over.
        m_startPending = 1;
        return true;
    }
    return StartVoice();
}

void CCharaVoice::ReleaseLipSync(bool alsoPrepared) {
    m_bEnableVoice = false;
    DropLipSync(m_pLipSync);
    if (alsoPrepared) DropLipSync(m_pPreparedLipSync);
}

void CCharaVoice::SampleLipSync(float dt) {
    // Lip data takes precedence over the fallback: a request made through SetTalkFallback is
    // cleared here while a resource is held.
    m_talkFallback = 0;
    // The mouth runs on summed frame time, not on a position read back from the sound.
    m_playTime += dt;
    const varo::CResLipSync& lip = *m_pLipSync;
    if (m_playTime < lip.GetDuration()) {
        varo::LIP_SYNC_SHAPE next;
        varo::LIP_SYNC_SHAPE previous;
        lip.Sample(m_playTime, &next, &previous);
        const float h = next.weight < 0.0f ? 0.0f : (next.weight > 1.0f ? 1.0f : next.weight);
        // The clamped weight h blends the two intensities. With h 0.25, previous 0.8, next 0.4 and
        // scale 1.5, w is (0.6 + 0.1) * 1.5 = 1.05; different shapes then get 0.2625 for next and
        // 0.7875 for previous. The result is not clamped, so it can exceed 1.
        const float w = ((1.0f - h) * previous.intensity + h * next.intensity) * m_fLipWeightScale;
        if (m_pFacial != nullptr) {
            // With equal shapes the whole weight goes to one entry, instead of naming the same
            // entry twice with split weights.
            if (next.shape == previous.shape) {
                m_pFacial->SetLip(next.shape + kLipShapeBase, w, 0, 0.0f, 0.0f);
            } else {
                m_pFacial->SetLip(next.shape + kLipShapeBase, h * w, previous.shape + kLipShapeBase, (1.0f - h) * w,
                                  0.0f);
            }
        }
        m_bPlayLipSync = true;
        return;
    }
    if (!m_bEnableVoice) {
        // This may free the resource that lip refers to, so lip must not be used after it in this
        // branch.
        DropLipSync(m_pLipSync);
        StopMouth();
    } else if (lip.IsLoaded()) {
        // The line still plays past its data: the mouth closes and stays ours.
        if (m_pFacial != nullptr) m_pFacial->StopLip();
        m_bPlayLipSync = true;
    } else {
        StopMouth();
    }
}

void CCharaVoice::UpdatePhase02() {
    if (m_startPending != 0 && (m_pPreparedLipSync == nullptr || !m_pPreparedLipSync->IsLoadPending())) StartVoice();
    if (m_playHandle != 0) {
        // The sound has ended by itself. If an earlier update saw it playing, its lip data goes at
        // once; otherwise the data stays and is sampled to its end.
        if (!IsGameSoundValid(m_playHandle)) {
            m_playHandle = 0;
            if (m_bEnableVoice) {
                m_bEnableVoice = false;
                DropLipSync(m_pLipSync);
                StopMouth();
                return;
            }
        } else {
            m_bEnableVoice = true;
            float position[3];
            OwnerPosition(position);
            chara_voice_detail::PlaceVoice(m_playHandle, position);
        }
    }
    if (m_pLipSync != nullptr) {
        // Lip timing follows the step the frame was given, before its clamp.
        SampleLipSync(varo::GetUnclampedFrameTime() * GetTimeFactor());
    } else {
        StopMouth();
    }
    // Reached with the flag set only when no lip data was sampled in this update. The time is
    // written again on each update while the voice plays, so the mouth keeps talking.
    if (m_talkFallback != 0 && m_bEnableVoice && m_pFacial != nullptr) m_pFacial->m_autoLipTime = kFallbackLipTime;
}

CCharaVoice* FindCharaVoice(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* voice = dynamic_cast<CCharaVoice*>(link)) return voice;
    }
    return nullptr;
}

bool CompleteCharaVoiceClass() {
    return varo::CompleteAndBindClass<CCharaVoice>("CCharaVoice"_h);
}

}  // namespace vesk
