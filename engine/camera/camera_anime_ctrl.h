// CCameraAnimeCtrl: the controller that plays an authored camera animation. The animation set is
// a resource whose data block begins with the table the controller reads (animation count, start
// and end frames, frames per second, name hashes and their sorted index); its curves are
// evaluated by the animation module, which installs its access at start-up (the camera module
// sits below it). Every table offset is checked against the data size: a set whose table does not
// fit counts as not loaded.
#pragma once

#include <cstdint>

#include "engine/camera/camera_ctrl.h"

namespace varo {

class CResBase;

// The record an evaluation fills: channels the animation does not hold keep what came in.
struct CAMERA_ANIME_RECORD {
    TVector4 eye;
    TVector4 ref;
    float roll = 0.0f;
    float fov = 0.0f;
};

// How the camera module reaches a camera animation set.
struct CameraAnimeAccess {
    // The set's data block and its size; null while the set is not loaded.
    const uint8_t* (*getData)(const CResBase* set, uint32_t* outSize) = nullptr;
    // Evaluates animation `anime` at `frame` (clamped into its key range) into the record.
    void (*evaluate)(const CResBase* set, CAMERA_ANIME_RECORD* record, uint16_t anime, float frame) = nullptr;
};
void SetCameraAnimeAccess(const CameraAnimeAccess& access);
const CameraAnimeAccess& GetCameraAnimeAccess();

class CCameraAnimeCtrl : public TAddPropertyCreator<CCameraAnimeCtrl, CCameraCtrl> {
public:
    static constexpr uint8_t kAttrLoop = 0x1;
    static constexpr uint8_t kAttrHold = 0x2;  // the next update does not advance (cleared then)

    CCameraAnimeCtrl() = default;
    ~CCameraAnimeCtrl() override;

    VARO_PROPERTY_TABLE_DECLARE();

    // Leaves the camera and drops the set.
    void Detach() override;
    void Update(CCamera& camera) override;

    // Takes the new set (dropping the old one) and resets to animation 0, frame 0.
    void SetResource(CResBase* set);
    CResBase* GetResource() const { return m_pResource; }
    // The animation of a name hash; the count when absent, 0 while the set is not loaded.
    uint32_t FindAnime(uint32_t nameHash) const;
    // False for a number not below the count (or no loaded set); else starts it at its first frame.
    bool SetAnime(uint32_t number, uint8_t attributes);
    bool IsEnd() const;
    // -1.0 for a number not below the count.
    float GetStartFrame() const;
    float GetEndFrame() const;

    float GetFrame() const { return m_frame; }
    void SetFrame(float frame) { m_frame = frame; }
    void SetSpeed(float speed) { m_speed = speed; }
    void SetBaseRef(const TVector3& v) { m_vBaseRef = v; }
    void SetBaseRotY(float angle) { m_fBaseRotY = angle; }
    void SetEyeScale(const TVector3& s) { m_eyeScale = s; }
    void SetRefScale(const TVector3& s) { m_refScale = s; }

private:
    // The table of a loaded set, offsets checked; false when there is none.
    struct Table {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        uint32_t tableStart = 0;  // bytes
        uint16_t count = 0;
    };
    bool GetTable(Table* out) const;
    // Start frame, end frame and frames per second of an animation (false when out of range).
    bool GetEntry(const Table& table, uint32_t number, uint16_t* start, uint16_t* end, uint8_t* fps) const;

    TVector3 m_vBaseRef;
    float m_fBaseRotY = 0.0f;
    TVector3 m_eyeScale{1.0f, 1.0f, 1.0f};
    TVector3 m_refScale{1.0f, 1.0f, 1.0f};
    float m_frame = 0.0f;
    float m_speed = 1.0f;
    CResBase* m_pResource = nullptr;
    uint16_t m_animeIndex = 0;
    uint8_t m_attr = 0;
    friend struct CameraAnimeCtrlPeek;  // read accessors only tests use
};

}  // namespace varo
