// The camera module's access to camera animation sets: a loaded "Q7CM" animation resource gives
// its image and samples its motions into the camera record. Installed at start-up.
#include "engine/camera/camera_anime_ctrl.h"
#include "engine/foundation/registration.h"
#include "engine/model/anime/motion_sampling.h"
#include "engine/model/anime/res_anime.h"

namespace varo {
namespace camera_anime_access_detail {

// Lets the camera module read camera animation sets without knowing the animation resource class.
// CameraSet admits a loaded resource of the camera kind and gives null for the rest; GetData and
// Evaluate both go through it, and a start-up record installs the pair as the camera module's
// access functions.
const CResAnime* CameraSet(const CResBase* set) {
    const auto* anime = dynamic_cast<const CResAnime*>(set);
    if (anime == nullptr || !anime->IsLoaded() || anime->GetKind() != CResAnime::kKindCamera) return nullptr;
    return anime;
}

const uint8_t* GetData(const CResBase* set, uint32_t* outSize) {
    const CResAnime* anime = CameraSet(set);
    // On null the caller's size is left untouched.
    if (anime == nullptr) return nullptr;
    *outSize = anime->GetDataSize();
    return anime->GetImage();
}

void Evaluate(const CResBase* set, CAMERA_ANIME_RECORD* record, uint16_t motion, float frame) {
    const CResAnime* anime = CameraSet(set);
    if (anime == nullptr || motion >= anime->GetMotionCount()) return;
    CAMERA_SAMPLE sample;
    // The sample starts from the record's values, so whatever the sampler leaves unwritten goes
    // back unchanged.
    sample.position = record->eye;
    sample.reference = record->ref;
    sample.roll = record->roll;
    sample.fov = record->fov;
    SampleCameraMotion(*anime, &sample, motion, frame);
    record->eye = sample.position;
    record->ref = sample.reference;
    record->roll = sample.roll;
    record->fov = sample.fov;
}

void InstallCameraAnimeAccess() {
    SetCameraAnimeAccess(CameraAnimeAccess{&GetData, &Evaluate});
}

VARO_STARTUP_RECORD(kCameraAnimeAccessRecord, StartupKind::kStaticObject, kStartupRankEngine,
                    &InstallCameraAnimeAccess, nullptr, nullptr);

}  // namespace camera_anime_access_detail
}  // namespace varo
