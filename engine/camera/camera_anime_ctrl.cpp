// The camera animation controller: table lookups on the set's data block and the per-frame play.
#include "engine/camera/camera_anime_ctrl.h"

#include <cstddef>
#include <cstring>

#include "engine/file/res_base.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/property.h"

namespace varo {
namespace camera_anime_detail {

// Plays one animation of a camera animation set: a frame counter runs between the start and end
// frames read from the set's table, and the curves evaluated at that frame are written to the
// camera. Table reads go through GetTable, which checks the offsets against the data size, and
// then either GetEntry or the hash search in FindAnime. No pointer into the data is kept between
// calls, so a set that is not loaded yet simply fails the lookup. g_access is shared by all
// controllers, and nothing plays until SetCameraAnimeAccess has filled it. The usual order is
// SetResource, FindAnime, SetAnime, then Update once per frame.
CameraAnimeAccess g_access;

// Copies the bytes instead of casting the pointer, so `at` need not be aligned. There is no bounds
// check here: the caller must already know that at + 2 lies within the data.
uint16_t ReadU16(const uint8_t* data, uint32_t at) {
    uint16_t v;
    std::memcpy(&v, data + at, 2);
    return v;
}

uint32_t ReadU32(const uint8_t* data, uint32_t at) {
    uint32_t v;
    std::memcpy(&v, data + at, 4);
    return v;
}

TVector3 MulPerAxis(const TVector4& v, const TVector3& s) {
    return TVector3(v.x * s.x, v.y * s.y, v.z * s.z);
}

void CompleteCameraAnimeCtrlClass() {
    CompleteAndBindClass<CCameraAnimeCtrl>("CCameraAnimeCtrl"_h);
}

VARO_STARTUP_RECORD(kCameraAnimeCtrlClassRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteCameraAnimeCtrlClass, nullptr, nullptr);

}  // namespace camera_anime_detail

using namespace camera_anime_detail;

// Replaces both pointers at once. Installing a default CameraAnimeAccess makes GetTable fail, so
// playing controllers stand still with their frame kept.
void SetCameraAnimeAccess(const CameraAnimeAccess& access) {
    g_access = access;
}

const CameraAnimeAccess& GetCameraAnimeAccess() {
    return g_access;
}

// clang-format off
VARO_PROPERTY_TABLE(CCameraAnimeCtrl, CComponent::PropertyTable()){
    ::varo::MakePropEntry<TVector3>("m_vBaseRef", offsetof(VaroPropClass, m_vBaseRef), 12,
        &::varo::CopyFieldOut, &::varo::CopyFieldIn),
    VARO_PROP(m_fBaseRotY),
    VARO_PROP(m_frame),
    VARO_PROP(m_animeIndex),
    VARO_PROP(m_attr),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CCameraAnimeCtrl::~CCameraAnimeCtrl() {
    if (m_pResource != nullptr) m_pResource->DecRef();
    m_pResource = nullptr;
}

void CCameraAnimeCtrl::Detach() {
    CCameraCtrl::Detach();
    if (m_pResource != nullptr) m_pResource->DecRef();
    // The destructor releases the set too; without this reset it would drop the same reference a
    // second time.
    m_pResource = nullptr;
}

void CCameraAnimeCtrl::SetResource(CResBase* set) {
    // The new reference is taken before the old one is dropped, so passing the set already held
    // cannot bring its count to zero in between.
    if (set != nullptr) set->AddRef();
    if (m_pResource != nullptr) m_pResource->DecRef();
    m_pResource = set;
    m_animeIndex = 0;
    m_frame = 0.0f;
}

bool CCameraAnimeCtrl::GetTable(Table* out) const {
    if (m_pResource == nullptr || g_access.getData == nullptr) return false;
    uint32_t size = 0;
    const uint8_t* data = g_access.getData(m_pResource, &size);
    // 48 bytes cover the highest header field read below, the two bytes at 46.
    if (data == nullptr || size < 48) return false;
    const uint32_t tableStart = uint32_t{ReadU16(data, 10)} * 4;
    const uint16_t count = ReadU16(data, 32);
    // An entry takes 16 bytes, a hash 4 and an index number 2. With tableStart 48 and 3 animations
    // the entries end at 96, and a block of exactly 96 bytes still passes this test.
    const uint64_t entriesEnd = uint64_t{tableStart} + uint64_t{count} * 16;
    const uint64_t hashesEnd = uint64_t{tableStart} + uint64_t{ReadU16(data, 42)} * 4 + uint64_t{count} * 4;
    const uint64_t indexEnd = uint64_t{tableStart} + uint64_t{ReadU16(data, 46)} * 4 + uint64_t{count} * 2;
    if (entriesEnd > size || hashesEnd > size || indexEnd > size) return false;
    *out = Table{data, size, tableStart, count};
    return true;
}

bool CCameraAnimeCtrl::GetEntry(const Table& table, uint32_t number, uint16_t* start, uint16_t* end,
                                uint8_t* fps) const {
    if (number >= table.count) return false;
    // Entry 2 of a table starting at byte 48 begins at 80, so its rate is the byte at 89. GetTable
    // has checked that the entries up to the count fit, so `table` must come from there.
    const uint32_t at = table.tableStart + number * 16;
    *start = ReadU16(table.data, at);
    *end = ReadU16(table.data, at + 2);
    *fps = table.data[at + 9];
    return true;
}

// Binary search through the index, which lists animation numbers by ascending hash, while the
// hashes themselves stand in animation order. With hashes {30, 10, 20} the index is {1, 2, 0}: a
// search for 30 first meets number 2 (hash 20), moves up and returns 0. SetAnime refuses both
// failure answers, the count in GetEntry and the 0 of an unloaded set in GetTable.
uint32_t CCameraAnimeCtrl::FindAnime(uint32_t nameHash) const {
    Table table;
    if (!GetTable(&table)) return 0;
    const uint32_t hashes = table.tableStart + uint32_t{ReadU16(table.data, 42)} * 4;
    const uint32_t index = table.tableStart + uint32_t{ReadU16(table.data, 46)} * 4;
    uint32_t low = 0;
    uint32_t high = table.count;
    while (low < high) {
        const uint32_t mid = (low + high) / 2;
        const uint16_t number = ReadU16(table.data, index + mid * 2);
        if (number >= table.count) return table.count;  // an index entry naming no animation
        const uint32_t hash = ReadU32(table.data, hashes + uint32_t{number} * 4);
        if (hash == nameHash) return number;
        if (hash < nameHash) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return table.count;
}

bool CCameraAnimeCtrl::SetAnime(uint32_t number, uint8_t attributes) {
    Table table;
    uint16_t start = 0, end = 0;
    uint8_t fps = 0;
    // Both lookups come before the first member is written, so a refused call leaves the current
    // animation playing.
    if (!GetTable(&table) || !GetEntry(table, number, &start, &end, &fps)) return false;
    m_animeIndex = static_cast<uint16_t>(number);
    m_attr = attributes;
    m_frame = static_cast<float>(start);
    return true;
}

// An unloaded set counts as ended, so code waiting for the end is not held up by it. Without the
// loop flag Update stops the frame exactly on the end, which >= accepts.
bool CCameraAnimeCtrl::IsEnd() const {
    Table table;
    uint16_t start = 0, end = 0;
    uint8_t fps = 0;
    if (!GetTable(&table) || !GetEntry(table, m_animeIndex, &start, &end, &fps)) return true;
    return m_frame >= static_cast<float>(end);
}

float CCameraAnimeCtrl::GetStartFrame() const {
    Table table;
    uint16_t start = 0, end = 0;
    uint8_t fps = 0;
    if (!GetTable(&table) || !GetEntry(table, m_animeIndex, &start, &end, &fps)) return -1.0f;
    return static_cast<float>(start);
}

float CCameraAnimeCtrl::GetEndFrame() const {
    Table table;
    uint16_t start = 0, end = 0;
    uint8_t fps = 0;
    if (!GetTable(&table) || !GetEntry(table, m_animeIndex, &start, &end, &fps)) return -1.0f;
    return static_cast<float>(end);
}

void CCameraAnimeCtrl::Update(CCamera& camera) {
    Table table;
    uint16_t start = 0, end = 0;
    uint8_t fps = 0;
    if (m_enable == 0 || !camera.IsActiveInHierarchy() || !GetTable(&table)) return;
    if (!GetEntry(table, m_animeIndex, &start, &end, &fps)) return;
    // A hold lasts for one update: SetAnime with kAttrHold shows the start frame itself before
    // time begins to count.
    if ((m_attr & kAttrHold) != 0) {
        m_attr = static_cast<uint8_t>(m_attr & ~kAttrHold);
    } else {
        // At 30 frames per second, a delta of 1/60 s and speed 1 the frame moves by 0.5.
        m_frame += static_cast<float>(fps) * GetDeltaTime() * m_speed;
    }
    const float endFrame = static_cast<float>(end);
    if (m_frame > endFrame) {
        // A loop takes off one range length and so keeps the overshoot: with start 10 and end 40,
        // frame 41.5 becomes 11.5. Without the loop flag it stays at 40.
        m_frame = (m_attr & kAttrLoop) != 0 ? m_frame - (endFrame - static_cast<float>(start)) : endFrame;
    }

    CAMERA_ANIME_RECORD record;
    const TVector3& eye = camera.GetEye();
    const TVector3& ref = camera.GetRef();
    // The camera's present pose goes in first because the record is written back whole below; a
    // channel the evaluation leaves alone then carries a real value.
    record.eye = TVector4(eye.x, eye.y, eye.z, 0.0f);
    record.ref = TVector4(ref.x, ref.y, ref.z, 0.0f);
    record.roll = camera.GetRoll();
    record.fov = camera.GetFov();
    if (g_access.evaluate != nullptr) g_access.evaluate(m_pResource, &record, m_animeIndex, m_frame);

    // Scale first, then offset, so m_vBaseRef itself is not scaled: reference (1, 2, 3) with scale
    // (2, 1, 1) and base (10, 0, 0) gives (12, 2, 3).
    camera.SetRef(AddVec3(MulPerAxis(record.ref, m_refScale), m_vBaseRef));
    TVector4 animatedEye = record.eye;
    if (m_fBaseRotY != 0.0f) {
        // Turn about the vertical through the animated (unscaled) reference.
        const TMatrix34 turn = MakeRotationYMatrix34(m_fBaseRotY);
        const TVector3 offset(record.eye.x - record.ref.x, record.eye.y - record.ref.y, record.eye.z - record.ref.z);
        const TVector3 turned = RotateVectorByMatrix(turn, offset);
        animatedEye = TVector4(record.ref.x + turned.x, record.ref.y + turned.y, record.ref.z + turned.z, 0.0f);
    }
    // The turn is already in animatedEye, so m_eyeScale stretches the turned position along the
    // world axes.
    camera.SetEye(AddVec3(MulPerAxis(animatedEye, m_eyeScale), m_vBaseRef));
    camera.SetRoll(record.roll);
    if (record.fov != camera.GetFov()) camera.SetFov(record.fov);
}

}  // namespace varo
