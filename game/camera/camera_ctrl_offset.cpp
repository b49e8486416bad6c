// The offset camera: slot phases, the held restore of the field of view, and the eye placement.
#include "game/camera/camera_ctrl_offset.h"

#include <cmath>
#include <cstring>

#include "engine/camera/camera_pushback.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/foundation/text/text_format.h"
#include "engine/object/search_list.h"
#include "game/system/hold_func.h"

namespace vesk {

using namespace varo;

namespace camera_ctrl_offset_detail {

// Lays up to three timed offsets (distance, pitch, field of view) over the camera as it stands
// when Update runs. Play stores a record in a slot and sets its time left; Update works out the
// phase from that time, turns it into a share of the gap between base and target, and writes eye
// and field of view. The bases come from BeginOffsetHold, started through the held-function entry
// that Update requests on each call, and Update corrects them as it runs. ReleaseOffsetHold puts
// the base field of view back.
float OffsetWordFloat(uint64_t word) {
    const auto bits = static_cast<uint32_t>(word);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// The camera and its offset controller named by a held entry's first argument.
CCameraCtrlOffset* FindOffset(const ScriptValue* arguments, uint16_t count, CCamera** outCamera) {
    if (arguments == nullptr || count < 4) return nullptr;
    IObjectSearch* search = GetObjectSearch();
    auto* camera = search != nullptr ? dynamic_cast<CCamera*>(search->Get(arguments[0].value.u)) : nullptr;
    if (camera == nullptr) return nullptr;
    *outCamera = camera;
    // The camera is handed out before this search, so callers must test the returned controller,
    // not the camera.
    for (CObjectLink* link = camera->GetFirstProperty(); link != nullptr; link = link->GetNextLink())
        if (auto* offset = dynamic_cast<CCameraCtrlOffset*>(link)) return offset;
    return nullptr;
}

void Complete() {
    CompleteCameraCtrlOffsetClass();
}

VARO_STARTUP_RECORD(kCameraCtrlOffsetRecord, StartupKind::kClassRegistration, kStartupRankGame, &Complete,
                    nullptr, nullptr);

}  // namespace camera_ctrl_offset_detail

using namespace camera_ctrl_offset_detail;

bool CompleteCameraCtrlOffsetClass() {
    return CompleteAndBindClass<CCameraCtrlOffset>("CCameraCtrlOffset"_h);
}

// For t from 0 to 1, kinds 1 to 5 run from 0 to 1. At t = 0.5 they give 0.5, 0.25, 0.125, 0.75 and
// 0.875: 2 and 3 start slowly, 4 and 5 start fast. Kind 0 stays at 0, so its ramp shows no offset.
float CCameraCtrlOffset::Ease(int32_t kind, float t) {
    switch (kind) {
        case 1: return t;
        case 2: return t * t;
        case 3: return t * t * t;
        case 4: return 1.0f - (1.0f - t) * (1.0f - t);
        case 5: return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
        default: return 0.0f;
    }
}

bool CCameraCtrlOffset::IsPlaying() const {
    for (float r : m_remaining)
        if (r > 0.0f) return true;
    return false;
}

// Ignored when no slot has time left. Update spends the time once a slot would leave its hold, and
// a newly accepted offset cancels it.
void CCameraCtrlOffset::Hold(float seconds) {
    if (!IsPlaying()) return;
    m_holdTime = seconds;
    m_holdActive = true;
}

void CCameraCtrlOffset::Reset() {
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        // Also sets the stored key to 0, so the slot accepts any key again.
        m_slots[i] = CAMERA_OFFSET_RECORD{};
        m_remaining[i] = 0.0f;
        m_offsets[i] = 0.0f;
        m_previous[i] = 0.0f;
    }
    m_holdTime = 0.0f;
    m_holdActive = false;
    m_enable = 0;
}

bool CCameraCtrlOffset::Play(const CAMERA_OFFSET_RECORD& record, int32_t slot) {
    if (slot < 0 || slot >= static_cast<int32_t>(kSlotCount)) return false;
    if (record.inEase < 0 || record.inEase >= kEaseCount || record.outEase < 0 || record.outEase >= kEaseCount)
        return false;
    if (!IsPlaying()) m_enable = 1;
    // The key outlives its offset: after key 5 has played out, key 4 is still refused until Reset,
    // while another 5 replaces it.
    if (record.key < m_slots[slot].key) return false;
    m_slots[slot] = record;
    m_slots[slot].pitchCommitted = 0;
    // Counts down through the phases: 0.5 in, 1.0 hold and 0.5 out start at 2.0, the hold begins
    // at 1.5 and the ease-out at 0.5.
    m_remaining[slot] = record.inTime + record.holdTime + record.outTime;
    m_holdTime = 0.0f;
    m_holdActive = false;
    return true;
}

bool CCameraCtrlOffset::OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) {
    const auto* words = static_cast<const uint64_t*>(argument);
    if (hash == "CameraCtrlOffset"_h && words != nullptr && count >= 8) {
        CAMERA_OFFSET_RECORD record;
        record.key = static_cast<uint32_t>(words[0]);
        record.target = OffsetWordFloat(words[2]);
        record.inTime = OffsetWordFloat(words[3]);
        record.inEase = static_cast<int32_t>(words[4]);
        record.holdTime = OffsetWordFloat(words[5]);
        record.outTime = OffsetWordFloat(words[6]);
        record.outEase = static_cast<int32_t>(words[7]);
        // The slot is word 1, between key and target. A refused offset is not reported to the
        // sender.
        Play(record, static_cast<int32_t>(words[1]));
    }
    return CCameraCtrl::OnMessage(hash, argument, count, values);
}

bool CCameraCtrlOffset::BeginOffsetHold(uint32_t, const ScriptValue* arguments, uint16_t count) {
    CCamera* camera = nullptr;
    CCameraCtrlOffset* offset = FindOffset(arguments, count, &camera);
    if (offset == nullptr) return false;
    const SphericalCoord s = ToSphericalCoord(SubVec3(camera->GetGlobalPos(), camera->GetRef()));
    offset->m_base[0] = s.distance;
    offset->m_base[1] = s.pitch;
    offset->m_base[2] = camera->GetFov();
    // The new base is the camera as it stands, so an old offset left here would be subtracted from
    // it again in Update.
    for (uint32_t i = 0; i < kSlotCount; ++i) offset->m_previous[i] = offset->m_offsets[i] = 0.0f;
    return true;
}

// Works from the arguments alone, so the field of view can be put back even when the controller is
// no longer on the camera.
bool CCameraCtrlOffset::ReleaseOffsetHold(uint32_t, const ScriptValue* arguments, uint16_t count) {
    if (arguments == nullptr || count < 4) return false;
    IObjectSearch* search = GetObjectSearch();
    auto* camera = search != nullptr ? dynamic_cast<CCamera*>(search->Get(arguments[0].value.u)) : nullptr;
    if (camera == nullptr) return false;
    camera->SetFov(arguments[3].value.f);
    return true;
}

void CCameraCtrlOffset::Update(CCamera& camera) {
    HoldFuncList* list = GetHoldFuncList();
    if (list == nullptr) return;
    char name[64];
    // The camera's name is part of the key, so cameras with different names get entries of their
    // own.
    FormatToBuffer(name, sizeof name, "%s_Offset_HOLD", camera.GetName());
    HOLD_FUNC_REQUEST request = MakeHoldFuncRequest(CalcNameHash(name));
    request.start = &BeginOffsetHold;
    request.release = &ReleaseOffsetHold;
    request.arguments[0] = ScriptValue::Int(static_cast<int32_t>(camera.GetSearchHandle()));
    request.arguments[1] = ScriptValue::Float(m_base[0]);
    request.arguments[2] = ScriptValue::Float(m_base[1]);
    request.arguments[3] = ScriptValue::Float(m_base[2]);
    request.argumentCount = 4;
    AddHoldFunc(list, request);

    const float dt = GetDeltaTime();
    const SphericalCoord s = ToSphericalCoord(SubVec3(camera.GetEye(), camera.GetRef()));
    // A field of view other than base plus last offset was changed by someone else, and the base
    // takes over the difference. With base 0.8 and last offset -0.2, 0.6 is expected; reading 0.7
    // moves the base to 0.9.
    if (camera.GetFov() != m_base[2] + m_previous[2]) m_base[2] = camera.GetFov() - m_previous[2];

    bool holdReached = false;
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        CAMERA_OFFSET_RECORD& slot = m_slots[i];
        float& r = m_remaining[i];
        const float h = slot.holdTime, o = slot.outTime, in = slot.inTime, v = slot.target;
        // Ease-in: r - h - o is the time left in this phase. With in = 0.5 and 0.25 left, progress
        // is 0.5. Testing in > 0 also keeps the division valid.
        if (r - h - o >= 0.0f && in > 0.0f) {
            m_offsets[i] = (v - m_base[i]) * Ease(slot.inEase, (in - (r - h - o)) / in);
        } else if (r - o >= 0.0f) {
            if (i == 1 && slot.pitchCommitted == 0) {
                // Sent once per record, or each frame of the hold would repeat it. The orbit
                // angles point from the reference to the eye; negating the pitch and turning the
                // yaw by pi gives the opposite direction, from eye to reference.
                camera.SendRotateCamera(-(m_previous[1] + m_base[1]), WrapAnglePi(s.yaw - kPi), false);
                slot.pitchCommitted = 1;
            }
            // Without a hold time the last ease-in value stays.
            if (h > 0.0f) m_offsets[i] = v - m_base[i];
            holdReached = true;
        } else if (r >= 0.0f && o > 0.0f) {
            // Distance and pitch are based on the current camera again, so the fading offset ends
            // where the camera now is, not where it was when the offset began.
            m_base[0] = s.distance;
            m_base[1] = s.pitch;
            m_offsets[i] = (v - m_base[i]) * Ease(slot.outEase, r / o);
        } else {
            m_offsets[i] = 0.0f;
        }
        if (r > 0.0f) {
            r -= dt;
            // An active hold pins the slot at the start of its ease-out: with o = 0.5, a step from
            // 0.51 to 0.49 is set back to 0.5 and the hold time pays for the frame.
            if (m_holdActive && holdReached && r < o) {
                m_holdTime -= dt;
                r = o;
            }
        }
    }
    // Keeps the eye at least 0.1 from the reference: base 3 with offset -3.5 is limited to -2.9.
    if (m_base[0] + m_offsets[0] < 0.1f) m_offsets[0] = 0.1f - m_base[0];
    // A slot without time left passes on the camera's own distance, and likewise its pitch below,
    // so one running slot does not freeze the other value.
    float radius = m_remaining[0] > 0.0f ? m_base[0] + m_offsets[0] : s.distance;
    const float pitch = m_remaining[1] > 0.0f ? WrapAnglePi(m_base[1] + m_offsets[1]) : s.pitch;
    // Reached when the eye lies on the reference; written this way, the test catches NaN as well.
    if (!(radius > 0.0f)) radius = 0.01f;
    TVector3 eye = AddVec3(camera.GetRef(), FromSphericalCoord(SphericalCoord{radius, s.yaw, pitch}));
    PushCameraOutOfWalls(&eye, camera.GetRef(), eye, camera.GetNear(), 10.0f);
    camera.SetEye(eye);
    if (m_remaining[2] > 0.0f) camera.SetFov(m_base[2] + m_offsets[2]);
    for (uint32_t i = 0; i < kSlotCount; ++i) m_previous[i] = m_offsets[i];
    // The controller turns itself off after the last slot; Play turns it on again.
    if (!IsPlaying()) m_enable = 0;
    if (m_holdTime <= 0.0f) {
        m_holdActive = false;
        m_holdTime = 0.0f;
    }
}

}  // namespace vesk
