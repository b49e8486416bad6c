// Reference animation binding: the checked file view, binding, bank offsets, entry links and the
// bone evaluation.
#include "engine/model/anime/ref_anime_bind.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/file/res_ref_anime.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"
#include "engine/model/anime/anime_targets.h"
#include "engine/model/mesh_slot_buffers.h"
#include "engine/model/model.h"
#include "engine/model/res_mesh.h"
#include "engine/model/anime/motion_sampling.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/res_anime_extend.h"
#include "engine/model/anime/share_anime_list.h"

namespace varo {
namespace ref_anime_detail {

// Copies the bytes out with memcpy because the callers' offsets carry no alignment guarantee and a
// cast pointer would break the aliasing rules. The value is taken in the host's byte order, with
// no swap.
uint16_t U16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
uint32_t U32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
float F32(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

// Smallest file size accepted by Open. The last header word it reads starts at 0x50, so the header
// reads need no bounds checks of their own once the size has passed this limit.
constexpr uint32_t kHeaderEnd = 0x54;
constexpr float kRadiansToDegrees = 57.29578f;

// Start, end and 60-Hz frames per frame of a referenced motion; false when it does not resolve.
bool MotionTiming(const gmdCShareObjAnimeList* list, uint32_t reference, float* start, float* end, float* fps) {
    // Reference 0 stands for "no motion" throughout the binding. On a false return before the
    // outputs are assigned, the caller's initial values survive, and ComputeReferenceSampleFrame
    // relies on that.
    if (list == nullptr || reference == 0) return false;
    const ANIME_INDEX_RECORD* record = nullptr;
    const ANIME_MOTION* motion = nullptr;
    uint32_t hash = 0;
    if (!list->GetMotionInformation(reference, &record, &motion, &hash)) return false;
    // An index record takes precedence over the motion's own range and rate. Its rate is stored in
    // hundredths, so a stored 3000 gives 30.0.
    if (record != nullptr) {
        *start = record->startFrame;
        *end = record->endFrame;
        *fps = static_cast<float>(record->frameRate100) / 100.0f;
        return true;
    }
    if (motion == nullptr) return false;
    *start = motion->startFrame;
    *end = motion->endFrame;
    *fps = motion->frameRate;
    return true;
}

// Matches exactly zero Euler angles, told apart from a quaternion by the marker in w. The bone
// evaluation treats this as "no rotation supplied" and leaves the pose's rotation as it is.
bool IsNeutralRotation(const TVector4& r) {
    return r.x == 0.0f && r.y == 0.0f && r.z == 0.0f && r.w == kEulerRotationMarker;
}

// Rotations travel in one four-component vector in two forms: Euler angles when w holds the
// marker, otherwise a quaternion, which passes through unchanged.
TVector4 SampleRotation(const TVector4& r) {
    return r.w == kEulerRotationMarker ? MakeQuatFromEulerZYX(r.x, r.y, r.z) : r;
}

// Per-bone accumulators of one evaluation.
struct BoneAccumulator {
    // Sums of the rotations from mode 1 bindings, gathered only for bones flagged as Euler. They
    // are the targets that step 4 of the bone evaluation moves toward.
    float angles[3];
    // Per-axis blend weights from a rotation-mode-3 binding. They are overwritten rather than
    // summed, so the last such binding decides.
    float weights[3];
    // Set in a pass of its own before any binding is applied, because both the seeding of the pose
    // and the angle sums depend on it.
    uint8_t euler;
    // Marks that the pose has been seeded in this evaluation. Only handled bones are written back
    // to the model.
    uint8_t handled;
};

}  // namespace ref_anime_detail

using namespace ref_anime_detail;

// ---- the file view ----

const uint8_t* RefAnimeView::Section(uint32_t headerOffset, uint64_t bytes) const {
    // The header word counts 4-byte units from the start of the data area, so a word of 3 means 12
    // bytes past m_dataStart. The sum is done in 64 bits so large counts cannot wrap past the size
    // test. m_data is not tested here; callers must do that first.
    const uint64_t start = uint64_t{m_dataStart} + 4ull * U16(m_data + headerOffset);
    if (start + bytes > m_size) return nullptr;
    return m_data + start;
}

bool RefAnimeView::Open(const uint8_t* data, uint32_t size) {
    m_data = nullptr;
    if (data == nullptr || size < kHeaderEnd || std::memcmp(data, "Q7RA", 4) != 0) return false;
    // Section reads through m_data, m_size and m_dataStart, so these must be set before the
    // section checks below. On failure m_data goes back to null, which makes the getters report
    // nothing.
    m_data = data;
    m_size = size;
    m_dataStart = 4u * U16(data + 0x0A);
    m_counts[0] = data[0x20];
    m_counts[1] = data[0x21];
    m_counts[2] = data[0x22];
    m_counts[3] = U16(data + 0x24);
    m_counts[4] = U16(data + 0x26);
    m_counts[5] = U16(data + 0x28);
    m_refCounts[0] = U16(data + 0x2A);
    m_refCounts[1] = U16(data + 0x2C);
    m_refCounts[2] = U16(data + 0x4C);
    m_bindingCounts[0] = U16(data + 0x2E);
    m_bindingCounts[1] = U16(data + 0x30);
    m_groupCounts[0] = U16(data + 0x32);
    m_groupCounts[1] = U16(data + 0x34);
    m_groupCounts[2] = U16(data + 0x50);
    // Groups of the three kinds share one section, one kind after the other, and references do the
    // same, so each section is checked against the sum of its counts.
    const uint64_t groups = uint64_t{m_groupCounts[0]} + m_groupCounts[1] + m_groupCounts[2];
    const uint64_t refs = uint64_t{m_refCounts[0]} + m_refCounts[1] + m_refCounts[2];
    // The fixed-size tables are checked here once, which is why the getters only compare an index
    // with its count and then use Section(..., 0) without a null test. The list at 0x3E is checked
    // for its start alone, as its length is not among the counts read; GetBinding checks each read
    // from it.
    const bool ok = m_dataStart <= size && Section(0x36, 32ull * m_counts[0]) != nullptr &&
                    Section(0x38, 32ull * m_counts[3]) != nullptr && Section(0x3A, 32ull * groups) != nullptr &&
                    Section(0x3C, 48ull * (uint64_t{m_bindingCounts[0]} + m_bindingCounts[1])) != nullptr &&
                    Section(0x3E, 0) != nullptr && Section(0x40, 4ull * m_counts[1]) != nullptr &&
                    Section(0x42, 4ull * m_counts[2]) != nullptr && Section(0x44, 4ull * m_counts[4]) != nullptr &&
                    Section(0x46, 4ull * m_counts[5]) != nullptr && Section(0x48, 4ull * refs) != nullptr &&
                    Section(0x4A, 2ull * m_counts[2]) != nullptr;
    if (!ok) m_data = nullptr;
    return ok;
}

bool RefAnimeView::GetMotionSet(uint32_t index, MotionSet* out) const {
    if (m_data == nullptr || index >= m_counts[0]) return false;
    const uint8_t* p = Section(0x36, 0) + 32u * index;
    *out = MotionSet{U32(p), U16(p + 4), U16(p + 6), U32(p + 8), U32(p + 12)};
    return true;
}

bool RefAnimeView::GetTrackRecord(uint32_t index, TrackRecord* out) const {
    if (m_data == nullptr || index >= m_counts[3]) return false;
    const uint8_t* p = Section(0x38, 0) + 32u * index;
    *out = TrackRecord{U16(p), {U16(p + 2), U16(p + 6), U16(p + 16)}, {U16(p + 4), U16(p + 8), U16(p + 18)}, U32(p + 12)};
    return true;
}

bool RefAnimeView::GetGroup(uint32_t kind, uint32_t index, Group* out) const {
    if (m_data == nullptr || kind > kUv || index >= m_groupCounts[kind]) return false;
    uint32_t base = 0;
    // Skips the groups of the lower kinds. With counts 10, 4 and 2, group 1 of the third kind is
    // record 10 + 4 + 1 = 15.
    for (uint32_t k = 0; k < kind; ++k) base += m_groupCounts[k];
    const uint8_t* p = Section(0x3A, 0) + 32u * (base + index);
    *out = Group{U16(p), U16(p + 2), U16(p + 4), U32(p + 12)};
    return true;
}

bool RefAnimeView::GetBinding(uint32_t kind, const Group& group, uint32_t n, Binding* out) const {
    if (m_data == nullptr || kind > kUv || n >= group.bindingCount) return false;
    // A group owns a run of 16-bit entries in a shared list, and each entry names a binding
    // record. The + 1 makes the check cover the whole entry being read, not just its start.
    const uint8_t* list = Section(0x3E, 2ull * (uint64_t{group.firstEntry} + n + 1));
    if (list == nullptr) return false;
    // Binding numbers count within their kind, like group numbers.
    const uint32_t index = U16(list + 2u * (uint32_t{group.firstEntry} + n));
    // The UV kind has no binding count in the view, so its upper limit is enforced by the
    // file-size check on the record below instead.
    if (kind != kUv && index >= m_bindingCounts[kind]) return false;
    // UV records follow those of the two counted kinds. With counts 5 and 3, UV binding 2 is
    // record 10, and the check asks for 11 records of 48 bytes to fit.
    uint64_t base = 0;
    for (uint32_t k = 0; k < kind; ++k) base += m_bindingCounts[k];
    const uint8_t* p = Section(0x3C, 48ull * (base + index + 1));
    if (p == nullptr) return false;
    p += 48u * (base + index);
    // Filled locally and assigned at the end, so a failed call leaves the caller's binding
    // untouched.
    Binding b;
    b.motion = U16(p);
    b.reference = U16(p + 2);
    b.copyFromBone = U16(p + 4);
    b.timeOffset = U16(p + 6);
    b.timeScale = F32(p + 8);
    b.weight[0] = F32(p + 12);
    b.weight[1] = F32(p + 16);
    b.weight[2] = F32(p + 20);
    b.mode[0] = p[32];
    b.mode[1] = p[33];
    b.mode[2] = p[34];
    b.flags = p[35];
    *out = b;
    return true;
}

uint32_t RefAnimeView::MotionHash(uint32_t motion) const {
    // Yields 0 for an index out of range. Bind also takes a record hash of 0 to mean "not filled
    // yet".
    return m_data != nullptr && motion < m_counts[2] ? U32(Section(0x42, 0) + 4u * motion) : 0;
}

const char* RefAnimeView::MotionName(uint32_t motion) const {
    if (m_data == nullptr || motion >= m_counts[2]) return nullptr;
    const uint8_t* names = Section(0x4A, 0);
    // Name offsets are bytes from the start of the offset table itself, not from the file start.
    // The returned pointer aims into the file data, so it lives only as long as that data.
    const uint64_t at = static_cast<uint64_t>(names - m_data) + U16(names + 2u * motion);
    // The name must end inside the file.
    for (uint64_t i = at; i < m_size; ++i) {
        if (m_data[i] == 0) return reinterpret_cast<const char*>(m_data + at);
    }
    return nullptr;
}

uint32_t RefAnimeView::BoneHash(uint32_t bone) const {
    return m_data != nullptr && bone < m_counts[4] ? U32(Section(0x44, 0) + 4u * bone) : 0;
}

uint32_t RefAnimeView::MaterialHash(uint32_t material) const {
    return m_data != nullptr && material < m_counts[5] ? U32(Section(0x46, 0) + 4u * material) : 0;
}

uint32_t RefAnimeView::ReferenceHash(uint32_t kind, uint32_t index) const {
    if (m_data == nullptr || kind > kUv || index >= m_refCounts[kind]) return 0;
    uint32_t base = 0;
    for (uint32_t k = 0; k < kind; ++k) base += m_refCounts[k];
    return U32(Section(0x48, 0) + 4u * (base + index));
}

uint32_t RefAnimeView::TrackWord(uint32_t track) const {
    return m_data != nullptr && track < m_counts[1] ? U32(Section(0x40, 0) + 4u * track) : 0;
}

uint32_t RefAnimeView::FindMotion(uint32_t hash) const {
    // The first match wins if a hash occurs twice. A miss returns MotionCount(), so callers test
    // with >= instead of comparing with a special value.
    for (uint32_t m = 0; m < MotionCount(); ++m) {
        if (MotionHash(m) == hash) return m;
    }
    return MotionCount();
}

// ---- sampling frame ----

float ComputeReferenceSampleFrame(const gmdCShareObjAnimeList* list, uint32_t reference, float time,
                                  float timeOffset, float timeScale, bool loop) {
    float start = 0.0f;
    float end = 0.0f;
    float fps = 60.0f;
    // A reference that does not resolve leaves start and end at 0, so the next line returns frame
    // 0.
    if (!MotionTiming(list, reference, &start, &end, &fps)) fps = 60.0f;
    if (start == end) return start;
    const float r = fps / 60.0f;
    // The time arrives in 60-Hz frames and is turned into the motion's own frames before offset
    // and scale apply. For a 30 fps motion from 10 to 40 with offset 0 and scale 1, time 100 gives
    // m = 50.
    float m = (r * time - timeOffset) * timeScale;
    // Times before the offset hold the first frame. The negated comparison also sends a NaN to 0.
    if (!(m >= 0.0f)) m = 0.0f;
    const float length = end - start;
    // With length 30 and m = 50, looping gives 50 - 30 = 20 and so frame 30 for a start of 10,
    // while clamping gives the end frame 40. An m exactly equal to the length is not wrapped, so a
    // loop can still land on its end frame.
    if (m > length) m = loop ? m - length * std::floor(m / length) : length;
    return start + m;
}

// ---- binding ----

bool REF_ANIME_BIND::Bind(CResRefAnime* resource, gmdCObjModel& model, gmdCShareObjAnimeList* const lists[3],
                          uint8_t area) {
    // Dropping the old binding first means that a failure before the members are assigned leaves
    // this object unbound, never half bound.
    Release();
    if (resource == nullptr || !resource->IsLoaded()) return false;
    RefAnimeView view;
    if (!view.Open(resource->GetData(), resource->GetFileSize())) return false;
    const uint32_t bones = view.BoneCount();
    const uint32_t materials = view.MaterialCount();
    // One record for each pair of track record and motion, found at trackRecord * motionCount +
    // motion. AcceptEntry computes the same index, so both must change together.
    const uint32_t records = view.TrackRecordCount() * view.MotionCount();
    const uint32_t groups = view.GroupCount(0) + view.GroupCount(1) + view.GroupCount(2);
    const uint32_t refs = view.ReferenceCount(0) + view.ReferenceCount(1) + view.ReferenceCount(2);
    uint32_t bitWords = 0;
    // Every kind starts on a fresh 32-bit word, so 33 groups take two words and the next kind
    // begins at the third.
    for (uint32_t k = 0; k < 3; ++k) bitWords += (view.GroupCount(k) + 31) / 32;
    // Rounds up to 16 bytes, for example 20 to 32, so each part of the shared block starts on a
    // 16-byte boundary.
    auto align = [](uint64_t n) { return (n + 15) & ~uint64_t{15}; };
    const uint64_t poseBytes = align(uint64_t{bones} * sizeof(BONE_POSE));
    const uint64_t matBytes = align(uint64_t{materials} * 48);
    const uint64_t recordBytes = align(uint64_t{records} * sizeof(MotionRecord));
    const uint64_t linkBytes = align(uint64_t{groups} * sizeof(Link));
    const uint64_t bitBytes = align(uint64_t{bitWords} * 4);
    const uint64_t refBytes = align(uint64_t{refs} * 4);
    const uint64_t mapBytes = align(uint64_t{bones} * 2) + align(uint64_t{materials} * 2);
    const uint64_t accBytes = align(uint64_t{bones} * sizeof(BoneAccumulator));
    // All working arrays live in this one allocation. The order of the sizes must match the
    // pointer walk below, and Release frees them all with a single call.
    const uint64_t total =
        poseBytes + matBytes + recordBytes + 2 * linkBytes + bitBytes + refBytes + mapBytes + accBytes;
    // An empty file view would ask for 0 bytes, so at least 16 are requested and a null result can
    // only mean that the allocation failed.
    void* block = AllocateFromAllocator(total != 0 ? total : 16, area & kAreaIdMask, {16, 0});
    if (block == nullptr) return false;
    // Zero is the empty state that later code tests for: link handle 0, record hash 0, reference 0
    // and clear group bits.
    std::memset(block, 0, static_cast<size_t>(total));
    auto* p = static_cast<uint8_t*>(block);
    m_pBonePoses = reinterpret_cast<BONE_POSE*>(p);
    // The bone poses are constructed over the cleared memory, so they begin with the values of
    // their constructor rather than plain zeros.
    for (uint32_t b = 0; b < bones; ++b) ::new (&m_pBonePoses[b]) BONE_POSE();
    m_pMaterialRecords = reinterpret_cast<TMatrix34*>(p + poseBytes);
    p += poseBytes + matBytes;
    m_pRecords = reinterpret_cast<MotionRecord*>(p);
    m_recordCount = records;
    p += recordBytes;
    m_pLinks[0] = reinterpret_cast<Link*>(p);
    m_pLinks[1] = reinterpret_cast<Link*>(p + linkBytes);
    p += 2 * linkBytes;
    m_pBits = reinterpret_cast<uint32_t*>(p);
    p += bitBytes;
    m_pReferences = reinterpret_cast<uint32_t*>(p);
    p += refBytes;
    m_pBoneMap = reinterpret_cast<uint16_t*>(p);
    m_pMaterialMap = reinterpret_cast<uint16_t*>(p + align(uint64_t{bones} * 2));
    p += mapBytes;
    m_pAccumulators = p;
    for (uint32_t k = 0; k < 3; ++k) m_bitWords[k] = (view.GroupCount(k) + 31) / 32;
    m_pBlock = block;
    m_area = area;
    // The copied view, and the motion names taken from it, point into the resource's data, so the
    // resource is kept referenced until Release.
    m_view = view;
    m_pResource = resource;
    resource->AddRef();
    // The lists are kept as plain pointers with no reference taken here, so they must outlive the
    // binding or be dropped through Release.
    for (uint32_t k = 0; k < 3; ++k) m_lists[k] = lists != nullptr ? lists[k] : nullptr;

    // References of the motion names, per kind in its list.
    uint32_t at = 0;
    // The index runs on across the kinds without a reset, which gives the same flat order that
    // GetReference rebuilds from the counts. A kind without a list gets 0 for all its references.
    for (uint32_t k = 0; k < 3; ++k) {
        for (uint32_t i = 0; i < view.ReferenceCount(k); ++i, ++at) {
            m_pReferences[at] = m_lists[k] != nullptr ? m_lists[k]->FindMotion(view.ReferenceHash(k, i), 0) : 0;
        }
    }
    // Motion records with the longest duration of their bindings.
    for (uint32_t t = 0; t < view.TrackRecordCount(); ++t) {
        RefAnimeView::TrackRecord track;
        if (!view.GetTrackRecord(t, &track)) continue;
        for (uint32_t k = 0; k < 3; ++k) {
            for (uint32_t g = 0; g < track.groupCount[k]; ++g) {
                RefAnimeView::Group group;
                if (!view.GetGroup(k, uint32_t{track.firstGroup[k]} + g, &group)) continue;
                for (uint32_t n = 0; n < group.bindingCount; ++n) {
                    RefAnimeView::Binding binding;
                    if (!view.GetBinding(k, group, n, &binding) || binding.motion >= view.MotionCount()) continue;
                    MotionRecord& record = m_pRecords[t * view.MotionCount() + binding.motion];
                    // Several bindings can name the same motion under one track record; the first
                    // fills in the identity and the rest can only lengthen the duration. Pairs
                    // that no binding uses keep hash 0.
                    if (record.hash == 0) {
                        record.name = view.MotionName(binding.motion);
                        record.hash = view.MotionHash(binding.motion);
                        record.motion = binding.motion;
                    }
                    const uint32_t reference = GetReference(k, binding.reference);
                    float start = 0.0f, end = 0.0f, fps = 0.0f;
                    // An unresolved motion adds no duration, but the record keeps its name and
                    // hash.
                    if (reference == 0 || !MotionTiming(m_lists[k], reference, &start, &end, &fps)) continue;
                    if (!(fps > 0.0f) || !(binding.timeScale > 0.0f)) continue;
                    // Converts the referenced range to 60-Hz frames. A motion from 0 to 30 at 30
                    // fps with offset 10 and scale 1 gives (30 + 10) * 60 / 30 = 80, the time at
                    // which the sampling function reaches its last frame. The test above keeps
                    // both divisors positive.
                    const float d = (end - start + binding.timeOffset) * 60.0f / fps / binding.timeScale;
                    if (d > record.duration) record.duration = d;
                }
            }
        }
    }
    // The model's bones and materials of the file's names.
    for (uint32_t b = 0; b < bones; ++b) m_pBoneMap[b] = model.FindBoneIndex(view.BoneHash(b), 0xFFFF);
    for (uint32_t m = 0; m < materials; ++m) {
        const int32_t found = model.FindMaterial(0, view.MaterialHash(m));
        m_pMaterialMap[m] = found >= 0 ? static_cast<uint16_t>(found) : static_cast<uint16_t>(materials);
    }
    return true;
}

void REF_ANIME_BIND::Release() {
    // The not-owned flag in the area leaves the block to someone else; the low id bits name the
    // allocator it came from. m_area must therefore still hold its value here and is cleared only
    // afterwards.
    if (m_pBlock != nullptr && (m_area & kAreaNotOwned) == 0) FreeToAllocator(m_pBlock, m_area & kAreaIdMask);
    if (m_pResource != nullptr) m_pResource->DecRef();
    m_pResource = nullptr;
    m_view = RefAnimeView{};
    for (auto*& list : m_lists) list = nullptr;
    m_pBlock = nullptr;
    m_area = 0;
    // These pointers all aim into the freed block. Nulling them makes the getters fall back to
    // their empty results, and a second Release does nothing.
    m_pBonePoses = nullptr;
    m_pMaterialRecords = nullptr;
    m_pRecords = nullptr;
    m_recordCount = 0;
    m_pLinks[0] = m_pLinks[1] = nullptr;
    m_pBits = nullptr;
    m_pReferences = nullptr;
    m_pBoneMap = nullptr;
    m_pMaterialMap = nullptr;
    m_pAccumulators = nullptr;
    for (uint32_t& w : m_bitWords) w = 0;
}

uint32_t REF_ANIME_BIND::GetReference(uint32_t kind, uint32_t index) const {
    // Out-of-range indices and unbound objects give 0, the same answer as a motion that was not
    // found, so callers need a single test.
    if (m_pReferences == nullptr || kind > 2 || index >= m_view.ReferenceCount(kind)) return 0;
    uint32_t base = 0;
    for (uint32_t k = 0; k < kind; ++k) base += m_view.ReferenceCount(k);
    return m_pReferences[base + index];
}

REF_ANIME_BIND::Link* REF_ANIME_BIND::LinkAt(uint32_t bank, uint32_t kind, uint32_t group) {
    // Both banks are set together in Bind, so testing the first covers the second. Callers that
    // loop within GroupCount on a bound object may dereference the result directly.
    if (m_pLinks[0] == nullptr || bank > 1 || kind > 2 || group >= m_view.GroupCount(kind)) return nullptr;
    uint32_t base = 0;
    for (uint32_t k = 0; k < kind; ++k) base += m_view.GroupCount(k);
    return &m_pLinks[bank][base + group];
}

const REF_ANIME_BIND::Link* REF_ANIME_BIND::GetLink(uint32_t bank, uint32_t kind, uint32_t group) const {
    return const_cast<REF_ANIME_BIND*>(this)->LinkAt(bank, kind, group);
}

void REF_ANIME_BIND::SetGroupBit(uint32_t kind, uint32_t group, bool on) {
    if (m_pBits == nullptr || kind > 2 || group >= m_view.GroupCount(kind)) return;
    // The base must add whole words per kind, not groups. With two words for kind 0, group 33 of
    // kind 1 is bit 1 of word 3.
    uint32_t base = 0;
    for (uint32_t k = 0; k < kind; ++k) base += m_bitWords[k];
    uint32_t& word = m_pBits[base + group / 32];
    if (on) {
        word |= 1u << (group % 32);
    } else {
        word &= ~(1u << (group % 32));
    }
}

bool REF_ANIME_BIND::IsGroupLinked(uint32_t kind, uint32_t group) const {
    if (m_pBits == nullptr || kind > 2 || group >= m_view.GroupCount(kind)) return false;
    uint32_t base = 0;
    for (uint32_t k = 0; k < kind; ++k) base += m_bitWords[k];
    return ((m_pBits[base + group / 32] >> (group % 32)) & 1u) != 0;
}

bool REF_ANIME_BIND::MotionAllowed(const RefAnimeView::MotionSet& set, uint32_t motion) const {
    // The mask has bits only for motions 0 to 31. Higher numbers are let through, which also
    // avoids a shift by 32 or more.
    return motion > 31 || ((set.motionMask >> motion) & 1u) != 0;
}

bool REF_ANIME_BIND::FindTrackRecord(uint32_t setIndex, uint32_t track, RefAnimeView::TrackRecord* out,
                                     uint32_t* index) const {
    RefAnimeView::MotionSet set;
    if (!m_view.GetMotionSet(setIndex, &set) || track >= m_view.TrackCount()) return false;
    // Tracks above 31 have no mask bit and go straight to the search, as with motions.
    if (track <= 31 && ((set.trackMask >> track) & 1u) == 0) return false;
    for (uint32_t i = 0; i < set.trackRecordCount; ++i) {
        const uint32_t t = uint32_t{set.firstTrackRecord} + i;
        // The output record is overwritten by each candidate, so its contents mean something only
        // when the function returns true. The first record for the track wins.
        if (m_view.GetTrackRecord(t, out) && out->track == track) {
            *index = t;
            return true;
        }
    }
    return false;
}

uint8_t REF_ANIME_BIND::BankOffset(uint32_t motionHash, uint32_t motionSet, uint32_t track) const {
    if (!IsBound()) return 0;
    RefAnimeView::MotionSet set;
    if (!m_view.GetMotionSet(motionSet, &set)) return 0;
    const uint32_t motion = m_view.FindMotion(motionHash);
    // A motion that is unknown or masked out gets offset 0, the same result as one that needs no
    // upper bank. AcceptEntry does the real rejection.
    if (motion >= m_view.MotionCount() || !MotionAllowed(set, motion)) return 0;
    RefAnimeView::TrackRecord record;
    uint32_t index = 0;
    if (!FindTrackRecord(motionSet, track, &record, &index)) return 0;
    // Material bindings are not consulted.
    for (uint32_t kind : {uint32_t{RefAnimeView::kBone}, uint32_t{RefAnimeView::kUv}}) {
        for (uint32_t g = 0; g < record.groupCount[kind]; ++g) {
            RefAnimeView::Group group;
            if (!m_view.GetGroup(kind, uint32_t{record.firstGroup[kind]} + g, &group)) continue;
            for (uint32_t n = 0; n < group.bindingCount; ++n) {
                RefAnimeView::Binding b;
                if (!m_view.GetBinding(kind, group, n, &b) || b.motion != motion) continue;
                // Mode 1 sets a value outright, while other modes build on what is already there.
                // One such binding is enough to move the motion to the upper bank; bones look at
                // all three channels, UVs only at the first.
                const bool other = kind == RefAnimeView::kBone ? (b.mode[0] != 1 || b.mode[1] != 1 || b.mode[2] != 1)
                                                               : b.mode[0] != 1;
                // The offset is the file's track count, so upper-bank tracks sit right after the
                // normal ones. With 4 tracks, track 1 plays as 5, and AcceptEntry subtracts 4 to
                // get back to 1.
                if (other) return static_cast<uint8_t>(m_view.TrackCount());
            }
        }
    }
    return 0;
}

bool REF_ANIME_BIND::AcceptEntry(uint32_t handle, PLAY_MANAGE_INFO& entry) {
    if (!IsBound()) return false;
    // Wraps to a huge number if the track is below the offset. The test further down checks that
    // case first, so the wrapped value is never looked up.
    const uint32_t refTrack = uint32_t{entry.m_track} - entry.m_bankOffset;
    const uint32_t bank = entry.m_bankOffset != 0 ? 1 : 0;
    RefAnimeView::MotionSet set;
    if (!m_view.GetMotionSet(entry.m_motionSet, &set)) return false;
    const uint32_t motion = m_view.FindMotion(entry.m_motionHash);
    if (motion >= m_view.MotionCount() || !MotionAllowed(set, motion)) return false;
    RefAnimeView::TrackRecord record;
    uint32_t recordIndex = 0;
    if (entry.m_track < entry.m_bankOffset || !FindTrackRecord(entry.m_motionSet, refTrack, &record, &recordIndex))
        return false;
    // The track record has its own motion mask beside the one of the set, and both must allow the
    // motion.
    if (motion <= 31 && ((record.motionMask >> motion) & 1u) == 0) return false;
    const uint32_t id = recordIndex * m_view.MotionCount() + motion;
    // Indexed by kind: a set flag keeps that kind out of this playback, so its existing links are
    // neither cleared nor replaced.
    static constexpr uint32_t kExclude[3] = {0x1000, 0x2000, 0x4000};
    // A new lower-bank motion takes over the whole track record, so groups it does not drive must
    // stop following the previous one. Upper-bank motions are layered on top and clear nothing.
    if (bank == 0) {
        for (uint32_t k = 0; k < 3; ++k) {
            if ((entry.m_playFlags & kExclude[k]) != 0) continue;
            for (uint32_t g = 0; g < record.groupCount[k]; ++g) {
                if (Link* link = LinkAt(0, k, uint32_t{record.firstGroup[k]} + g)) *link = Link{};
            }
        }
    }
    for (uint32_t k = 0; k < 3; ++k) {
        if ((entry.m_playFlags & kExclude[k]) != 0) continue;
        for (uint32_t g = 0; g < record.groupCount[k]; ++g) {
            const uint32_t groupIndex = uint32_t{record.firstGroup[k]} + g;
            RefAnimeView::Group group;
            if (!m_view.GetGroup(k, groupIndex, &group)) continue;
            for (uint32_t n = 0; n < group.bindingCount; ++n) {
                RefAnimeView::Binding b;
                if (!m_view.GetBinding(k, group, n, &b) || b.motion != motion) continue;
                // The bit says that at least one bank may hold a link. Clearing a link above
                // leaves the bit alone; RefreshLinks drops it once both banks are empty.
                SetGroupBit(k, groupIndex, true);
                if (Link* link = LinkAt(bank, k, groupIndex)) {
                    *link = Link{handle, static_cast<uint16_t>(id), static_cast<uint16_t>(motion),
                                 static_cast<uint16_t>(recordIndex), 0.0f};
                }
                // One link per group is enough, because it stores the motion and evaluation walks
                // the group's bindings again to find those that match.
                break;
            }
        }
    }
    const MotionRecord* motionRecord = GetMotionRecord(id);
    entry.m_pMotionName = motionRecord != nullptr ? motionRecord->name : nullptr;
    entry.m_startFrame = 0;
    // Adding 0.99 before the cut to an integer rounds fractions up: 80.5 becomes 81, while exactly
    // 80 stays 80. The result is capped at 65535 to fit the 16-bit field.
    const float end = motionRecord != nullptr ? motionRecord->duration + 0.99f : 0.0f;
    entry.m_endFrame = static_cast<uint16_t>(end > 65535.0f ? 65535.0f : end);
    entry.m_fromRefAnime = 1;
    return true;
}

// Copies the current frames of the play entries into the links and removes links whose entry has
// ended. Evaluation reads only these stored frames, so this has to run before it for the pose to
// follow the playback.
void REF_ANIME_BIND::RefreshLinks(IRefAnimeEntries& entries) {
    if (!IsBound()) return;
    auto valid = [&](Link& link) -> PLAY_MANAGE_INFO* {
        if (link.handle == 0) return nullptr;
        PLAY_MANAGE_INFO* entry = entries.FindEntry(link.handle);
        // Finding the handle is not enough: the entry must still be playing the motion that was
        // linked, otherwise the link counts as ended.
        return entry != nullptr && entry->m_motionHash == m_view.MotionHash(link.motion) ? entry : nullptr;
    };
    for (uint32_t k = 0; k < 3; ++k) {
        for (uint32_t g = 0; g < m_view.GroupCount(k); ++g) {
            if (!IsGroupLinked(k, g)) continue;
            Link& bank0 = *LinkAt(0, k, g);
            Link& bank1 = *LinkAt(1, k, g);
            if (bank1.handle != 0) {
                if (PLAY_MANAGE_INFO* entry = valid(bank1)) {
                    bank1.frame = entry->m_frame;
                } else {
                    // When the upper motion ends, the lower entry is reset with it and the group
                    // is unlinked in both banks, so neither motion drives it any longer.
                    if (PLAY_MANAGE_INFO* lower = bank0.handle != 0 ? entries.FindEntry(bank0.handle) : nullptr)
                        lower->Reset();
                    bank0 = Link{};
                    bank1 = Link{};
                    SetGroupBit(k, g, false);
                    continue;
                }
            }
            if (PLAY_MANAGE_INFO* entry = valid(bank0)) {
                bank0.frame = entry->m_frame;
            } else {
                bank0 = Link{};
                // A live upper link keeps the group active even though its lower link has gone.
                if (bank1.handle == 0) SetGroupBit(k, g, false);
            }
        }
    }
}

void REF_ANIME_BIND::ApplyPose(gmdCObjModel& model, bool keepPoseCopy) {
    if (!IsBound()) return;
    // Each reset below is requested only while its buffer is missing, so values already in a pose
    // are not thrown away. Evaluation skips writing bones and materials whose buffers are null,
    // which is why this belongs before it.
    if (m_view.BoneCount() != 0 && model.GetLocalPose() == nullptr) model.ResetPose(keepPoseCopy ? 1u : 0u);
    MESH_PART_INFO* part = model.GetPart(0);
    if (part == nullptr || part->m_pMesh == nullptr) return;
    if (m_view.MaterialCount() != 0 && part->m_pMaterialMatrices == nullptr) model.ResetMeshPose(0);
    if (m_view.GroupCount(RefAnimeView::kUv) != 0 && part->m_pMesh->IsLoaded() &&
        part->m_pMesh->GetUvTransformCount() != 0 && part->m_pUvParams == nullptr)
        model.ResetMeshMaterialParams(0);
}

void REF_ANIME_BIND::Evaluate(gmdCObjModel& model, IRefAnimeEntries& entries) {
    if (!IsBound() || (m_view.BoneCount() == 0 && m_view.MaterialCount() == 0)) return;
    EvaluateBones(model, entries);
    EvaluateMaterials(model, entries);
    EvaluateUvs(model);
}

const REF_ANIME_BIND::Link* REF_ANIME_BIND::PickLink(uint32_t kind, uint32_t group, uint16_t motion,
                                                     bool upperFirst) const {
    const Link* first = GetLink(upperFirst ? 1 : 0, kind, group);
    const Link* second = GetLink(upperFirst ? 0 : 1, kind, group);
    // A link counts only if it has a handle and plays the binding's motion, so the preferred bank
    // falls back to the other when it runs something else. Materials ask the upper bank first, UVs
    // the lower.
    if (first != nullptr && first->handle != 0 && first->motion == motion) return first;
    if (second != nullptr && second->handle != 0 && second->motion == motion) return second;
    return nullptr;
}

const CResAnime* REF_ANIME_BIND::ResolveReference(uint32_t kind, uint32_t reference, uint16_t* motion) const {
    gmdCShareObjAnimeList::RES_DATA* element = nullptr;
    // Any gap on the way, from the list to an animation that is not loaded, ends in null. The
    // motion number is meaningful only with a non-null result.
    if (reference == 0 || m_lists[kind] == nullptr || !m_lists[kind]->Resolve(reference, &element, motion) ||
        element == nullptr || element->m_pAnime == nullptr || !element->m_pAnime->IsLoaded())
        return nullptr;
    return element->m_pAnime;
}

void REF_ANIME_BIND::EvaluateMaterials(gmdCObjModel& model, IRefAnimeEntries& entries) {
    const uint32_t materials = m_view.MaterialCount();
    MESH_PART_INFO* part = model.GetPart(0);
    if (materials == 0 || part == nullptr || part->m_pMesh == nullptr || !part->m_pMesh->IsLoaded()) return;
    const CResMesh& mesh = *part->m_pMesh;
    const uint32_t kind = RefAnimeView::kMaterial;
    auto* handled = static_cast<uint8_t*>(AllocateFromAllocator(materials, m_area & kAreaIdMask, {16, 0}));
    if (handled == nullptr) return;
    std::memset(handled, 0, materials);
    for (uint32_t g = 0; g < m_view.GroupCount(kind); ++g) {
        RefAnimeView::Group group;
        // Groups that no playback has linked are skipped, so materials they alone target are never
        // marked handled and keep their matrices in the part.
        if (!IsGroupLinked(kind, g) || !m_view.GetGroup(kind, g, &group) || group.target >= materials) continue;
        TMatrix34& record = m_pMaterialRecords[group.target];
        for (uint32_t n = 0; n < group.bindingCount; ++n) {
            RefAnimeView::Binding b;
            if (!m_view.GetBinding(kind, group, n, &b)) continue;
            const Link* link = PickLink(kind, g, b.motion, true);
            const uint32_t reference = link != nullptr ? GetReference(kind, b.reference) : 0;
            if (reference == 0) continue;
            const bool loop = (b.flags & 1u) != 0;
            float time = link->frame;
            if (loop) {
                // A looping binding counts time across the entry's own loops, so the referenced
                // motion can wrap at its own length. With a range of 0 to 80, loop count 2 and
                // frame 10, the time is 2 * 80 + 10 = 170.
                if (const PLAY_MANAGE_INFO* entry = entries.FindEntry(link->handle))
                    time += static_cast<float>(entry->m_loopCount) * (float(entry->m_endFrame) - float(entry->m_startFrame));
            }
            const float frame = ComputeReferenceSampleFrame(m_lists[1], reference, time, b.timeOffset, b.timeScale, loop);
            // The first binding that reaches a material starts it from the mesh's own matrix, so
            // nothing carries over from the previous evaluation. Later bindings and groups on the
            // same material build on the result.
            if (handled[group.target] == 0) {
                const uint16_t mapped = m_pMaterialMap[group.target];
                if (mapped >= mesh.GetMaterialCount() || !mesh.CopyMaterialMatrix(mapped, &record))
                    record = TMatrix34{};
                handled[group.target] = 1;
            }
            // Taken before sampling because the sampler writes straight into the record, and mode
            // 3 needs the earlier values.
            const TMatrix34 before = record;
            uint16_t motion = 0;
            if (const CResAnime* anime = ResolveReference(kind, reference, &motion)) {
                MATERIAL_TARGETS targets;
                targets.matrices = &record;
                EvaluateMaterialDataOne(*anime, targets, motion, frame);
            }
            // Mode 3 multiplies element by element, which scales material values and is not a
            // matrix product.
            if (b.mode[0] == 3) {
                for (int r = 0; r < 3; ++r) {
                    for (int c = 0; c < 4; ++c) record.m[r][c] = before.m[r][c] * record.m[r][c];
                }
            }
            // The weight moves this element toward 1 rather than toward 0. A value of 0.2 with
            // weight 0.5 becomes 1 - 0.8 * 0.5 = 0.6, and weight 0 gives exactly 1.
            if (b.weight[0] != 1.0f) record.m[0][3] = 1.0f - (1.0f - record.m[0][3]) * b.weight[0];
        }
    }
    if (part->m_pMaterialMatrices != nullptr) {
        for (uint32_t m = 0; m < materials; ++m) {
            const uint16_t mapped = m_pMaterialMap[m];
            if (handled[m] != 0 && mapped < part->m_materialCount && mapped < mesh.GetMaterialCount())
                part->m_pMaterialMatrices[mapped] = m_pMaterialRecords[m];
        }
    }
    // No path between the allocation and this line returns early; the loops only use continue.
    // Keep it so, or free the buffer there as well.
    FreeToAllocator(handled, m_area & kAreaIdMask);
}

void REF_ANIME_BIND::EvaluateUvs(gmdCObjModel& model) {
    const uint32_t kind = RefAnimeView::kUv;
    MESH_PART_INFO* part = model.GetPart(0);
    if (m_view.GroupCount(kind) == 0 || part == nullptr || part->m_pMesh == nullptr || !part->m_pMesh->IsLoaded())
        return;
    const CResMesh& mesh = *part->m_pMesh;
    const uint32_t transforms = mesh.GetUvTransformCount();
    if (transforms == 0) return;
    // Scratch: a parameter record and a handled byte per UV transform of the mesh.
    const uint64_t bytes = uint64_t{transforms} * (sizeof(TexTransform) + 1);
    void* block = AllocateFromAllocator(bytes, m_area & kAreaIdMask, {16, 0});
    if (block == nullptr) return;
    auto* scratch = static_cast<TexTransform*>(block);
    // The flags sit behind the parameter records in the same block, which is why the size counts
    // one extra byte per transform.
    auto* handled = reinterpret_cast<uint8_t*>(scratch + transforms);
    mesh.CopyUvParamDefaults(scratch);
    std::memset(handled, 0, transforms);
    for (uint32_t g = 0; g < m_view.GroupCount(kind); ++g) {
        RefAnimeView::Group group;
        if (!IsGroupLinked(kind, g) || !m_view.GetGroup(kind, g, &group)) continue;
        const uint16_t index = mesh.FindUvTransform(group.uvNameHash);
        if (index >= transforms) continue;
        // Parameters are requested here only once a linked group really needs them; if they cannot
        // be had, the group is skipped.
        if (part->m_pUvParams == nullptr && !model.ResetMeshMaterialParams(0)) continue;
        if (part->m_pUvParams == nullptr || index >= part->m_uvTransformCount) continue;
        // Refers to the live parameters, which stay unchanged until the write-back below. All
        // bindings therefore see the same starting value, while their results gather in the
        // scratch copy.
        const TexTransform& current = part->m_pUvParams[index];
        if (handled[index] == 0) {
            scratch[index] = current;
            handled[index] = 1;
        }
        for (uint32_t n = 0; n < group.bindingCount; ++n) {
            RefAnimeView::Binding b;
            if (!m_view.GetBinding(kind, group, n, &b)) continue;
            const Link* link = PickLink(kind, g, b.motion, false);
            const uint32_t reference = link != nullptr ? GetReference(kind, b.reference) : 0;
            if (reference == 0) continue;
            // The loop choice comes from mode 1 here and not from flag bit 0 as for bones and
            // materials, and the entry's loop count is not added to the time.
            const float frame =
                ComputeReferenceSampleFrame(m_lists[2], reference, link->frame, b.timeOffset, b.timeScale, b.mode[0] == 1);
            TexTransform sample{1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
            uint16_t motion = 0;
            if (const CResAnime* anime = ResolveReference(kind, reference, &motion))
                EvaluateUvParamsOne(*anime, &sample, motion, frame);
            // Flag 0x20 picks the source channel and flag 0x02 the target, independently, so a
            // sampled U offset can drive V and the other way round.
            const float v = ((b.flags & 0x20u) != 0 ? sample.offsetV : sample.offsetU) * b.weight[0];
            const bool targetV = (b.flags & 0x02u) != 0;
            float& target = targetV ? scratch[index].offsetV : scratch[index].offsetU;
            const float c = targetV ? current.offsetV : current.offsetU;
            if (b.mode[0] == 1) {
                target = v;
            } else if (b.mode[0] == 2) {
                // Adds to a value that began as the part's current offset. Since the result is
                // written back, an unchanged offset keeps moving by v with each evaluation.
                target = target + v;
            } else if (b.mode[0] == 3 && v != 1.0f) {
                // Above the starting value only the part beyond it is scaled: with c = 0.2, target
                // 0.5 and v = 2 the result is 0.3 * 2 + 0.2 = 0.8. At or below it, the whole
                // target is multiplied.
                target = target > c ? (target - c) * v + c : target * v;
            }
        }
    }
    if (part->m_pUvParams != nullptr) {
        for (uint32_t t = 0; t < transforms && t < part->m_uvTransformCount; ++t) {
            if (handled[t] == 0) continue;
            part->m_pUvParams[t] = scratch[t];
            // The matrix is derived from the parameters, so it is rebuilt whenever they change and
            // the two stay in step.
            if (part->m_pUvTransforms != nullptr) MakeUvTransform(&part->m_pUvTransforms[t], scratch[t]);
        }
    }
    FreeToAllocator(block, m_area & kAreaIdMask);
}

void REF_ANIME_BIND::EvaluateBones(gmdCObjModel& model, IRefAnimeEntries& entries) {
    if (m_view.BoneCount() == 0) return;
    const CResSkeleton* skeleton = model.GetSkeleton();
    BONE_POSE* local = model.GetLocalPose();
    const uint16_t modelBones = model.GetBoneCount();
    if (skeleton == nullptr || !skeleton->IsLoaded()) return;
    const uint32_t bones = m_view.BoneCount();
    auto* acc = static_cast<BoneAccumulator*>(m_pAccumulators);
    // Sums, weights and flags hold for one evaluation only; without this reset the angles would
    // grow from call to call.
    std::memset(acc, 0, sizeof(BoneAccumulator) * bones);
    const uint32_t kind = RefAnimeView::kBone;
    auto namesMotion = [](const Link& link, uint16_t motion) { return link.handle != 0 && link.motion == motion; };
    // 2. Euler flags from rotation-mode-3 bindings of the upper bank.
    for (uint32_t g = 0; g < m_view.GroupCount(kind); ++g) {
        const Link& upper = *LinkAt(1, kind, g);
        RefAnimeView::Group group;
        if (!IsGroupLinked(kind, g) || upper.handle == 0 || !m_view.GetGroup(kind, g, &group)) continue;
        if (group.target >= bones) continue;
        for (uint32_t n = 0; n < group.bindingCount; ++n) {
            RefAnimeView::Binding b;
            if (m_view.GetBinding(kind, group, n, &b) && b.motion == upper.motion && b.mode[1] == 3)
                acc[group.target].euler = 1;
        }
    }
    // 3. Each linked group's bindings onto its bone.
    for (uint32_t g = 0; g < m_view.GroupCount(kind); ++g) {
        RefAnimeView::Group group;
        if (!IsGroupLinked(kind, g) || !m_view.GetGroup(kind, g, &group) || group.target >= bones) continue;
        const uint16_t mapped = m_pBoneMap[group.target];
        if (mapped >= modelBones) continue;  // a bone the skeleton lacks is neither read nor written
        BoneAccumulator& a = acc[group.target];
        BONE_POSE& pose = m_pBonePoses[group.target];
        const BONE_POSE bind = skeleton->GetBindPose(mapped);
        if (a.handled == 0) {
            // A normal bone starts from its bind pose. An Euler bone takes only scale and
            // translation here, since step 4 always replaces its rotation.
            if (a.euler != 0) {
                pose.scale = bind.scale;
                pose.translation = bind.translation;
            } else {
                pose = bind;
            }
            // Several groups may target one bone. The flag lets later groups add to the pose
            // instead of starting it again.
            a.handled = 1;
        }
        const Link& bank0 = *LinkAt(0, kind, g);
        const Link& bank1 = *LinkAt(1, kind, g);
        for (uint32_t n = 0; n < group.bindingCount; ++n) {
            RefAnimeView::Binding b;
            if (!m_view.GetBinding(kind, group, n, &b)) continue;
            // Matching is per binding, so bindings of the lower and the upper motion can both act
            // on the bone in one pass. They apply in list order, which matters because modes 2 and
            // 3 change what earlier ones left.
            const Link* link = namesMotion(bank0, b.motion) ? &bank0 : (namesMotion(bank1, b.motion) ? &bank1 : nullptr);
            if (link == nullptr) continue;
            const uint32_t reference = GetReference(kind, b.reference);
            if (reference == 0) continue;
            const bool loop = (b.flags & 1u) != 0;
            float time = link->frame;
            if (loop) {
                if (const PLAY_MANAGE_INFO* entry = entries.FindEntry(link->handle))
                    time += static_cast<float>(entry->m_loopCount) * (float(entry->m_endFrame) - float(entry->m_startFrame));
            }
            const float frame =
                ComputeReferenceSampleFrame(m_lists[0], reference, time, b.timeOffset, b.timeScale, loop);
            EULER_SRT sample;
            // The neutral rotation stays in place if the reference cannot be resolved, and the
            // rotation modes below then leave the pose's rotation alone.
            sample.rotation = TVector4(0.0f, 0.0f, 0.0f, kEulerRotationMarker);
            gmdCShareObjAnimeList::RES_DATA* element = nullptr;
            uint16_t motion = 0;
            if (m_lists[0] != nullptr && m_lists[0]->Resolve(reference, &element, &motion) && element != nullptr &&
                element->m_pAnime != nullptr && element->m_pAnime->IsLoaded()) {
                SampleRootTrack(*element->m_pAnime, &sample, motion, frame);
            }
            if (b.weight[0] != 1.0f) {
                sample.translation.x *= b.weight[0];
                sample.translation.y *= b.weight[0];
                sample.translation.z *= b.weight[0];
            }
            if (b.weight[1] != 1.0f) {
                // Scales the three components and sets the marker, so the product is always read
                // as Euler angles afterwards.
                sample.rotation = TVector4(sample.rotation.x * b.weight[1], sample.rotation.y * b.weight[1],
                                           sample.rotation.z * b.weight[1], kEulerRotationMarker);
            }
            if (b.weight[2] != 1.0f) {
                sample.scale.x *= b.weight[2];
                sample.scale.y *= b.weight[2];
                sample.scale.z *= b.weight[2];
            }
            // Rotation.
            const bool neutral = IsNeutralRotation(sample.rotation);
            if (b.mode[1] == 1) {
                // A neutral sample does not overwrite the rotation, so the bone keeps its bind
                // rotation instead of snapping to zero.
                if (!neutral) pose.rotation = SampleRotation(sample.rotation);
                if (a.euler != 0) {
                    a.angles[0] += sample.rotation.x;
                    a.angles[1] += sample.rotation.y;
                    a.angles[2] += sample.rotation.z;
                }
            } else if (b.mode[1] == 2) {
                if (!neutral) pose.rotation = QuatMultiply(pose.rotation, SampleRotation(sample.rotation));
            } else if (b.mode[1] == 3) {
                // In mode 3 the sampled rotation is not an angle but a set of weights, read back
                // in degrees. A sample of about 0.00873 radians is 0.5 degrees and thus a weight
                // of 0.5.
                a.weights[0] = sample.rotation.x * kRadiansToDegrees;
                a.weights[1] = sample.rotation.y * kRadiansToDegrees;
                a.weights[2] = sample.rotation.z * kRadiansToDegrees;
            }
            // Translation and scale, per axis.
            float* t = &pose.translation.x;
            const float* tb = &bind.translation.x;
            const float* tv = &sample.translation.x;
            float* s = &pose.scale.x;
            const float* sb = &bind.scale.x;
            const float* sv = &sample.scale.x;
            for (int i = 0; i < 3; ++i) {
                // Mode 1 adds the sample to the bind translation, mode 2 to the current one, and
                // mode 3 scales the distance from bind: bind 10, current 14 and sample 0.5 give 10
                // + 4 * 0.5 = 12. Other mode values leave the axis unchanged.
                if (b.mode[0] == 1) t[i] = tb[i] + tv[i];
                if (b.mode[0] == 2) t[i] = t[i] + tv[i];
                if (b.mode[0] == 3) t[i] = tb[i] + (t[i] - tb[i]) * tv[i];
                // Scale is multiplied, onto the bind scale in mode 1 and onto the current one in
                // mode 3. Mode 2 has no effect on it.
                if (b.mode[2] == 1) s[i] = sb[i] * sv[i];
                if (b.mode[2] == 3) s[i] = s[i] * sv[i];
            }
        }
    }
    // 4. Euler bones: the base angles moved toward the summed targets by the weights.
    for (uint32_t bone = 0; bone < bones; ++bone) {
        BoneAccumulator& a = acc[bone];
        const uint16_t mapped = m_pBoneMap[bone];
        if (a.euler == 0 || a.handled == 0 || mapped >= modelBones) continue;
        // The blend starts from the rotation the model holds now, before this evaluation writes to
        // it, or from the bind pose if the model has no local pose.
        const TVector4 current = local != nullptr ? local[mapped].rotation : skeleton->GetBindPose(mapped).rotation;
        // With all weights zero the current rotation is kept as it is, which skips the trip
        // through angles and its rounding.
        if (a.weights[0] == 0.0f && a.weights[1] == 0.0f && a.weights[2] == 0.0f) {
            m_pBonePoses[bone].rotation = current;
            continue;
        }
        TMatrix34 r;
        if (current.w == kEulerRotationMarker) {
            r = EulerToMatrix34(TVector3(current.x, current.y, current.z));
        } else {
            QuatToMatrix34(r, current);
        }
        TMatrix34 n;
        // Unit-length axes keep scale out of the matrix, so its elements can be read as sines and
        // cosines by the code below.
        NormalizeMatrixAxes(n, r);
        float base[3];
        // At a middle angle of plus or minus 90 degrees the outer two angles turn about the same
        // axis and cannot be separated. The third is fixed at 0 and the first takes the whole
        // turn; an element of -1 gives a middle angle of +pi/2.
        if (n.m[2][0] == 1.0f || n.m[2][0] == -1.0f) {
            base[0] = std::atan2(-n.m[1][2], n.m[1][1]);
            base[1] = -n.m[2][0] * kPi / 2.0f;
            base[2] = 0.0f;
        } else {
            base[0] = std::atan2(n.m[2][1], n.m[2][2]);
            base[1] = std::asin(-n.m[2][0]);
            base[2] = std::atan2(n.m[1][0], n.m[0][0]);
        }
        float angles[3];
        for (int i = 0; i < 3; ++i) {
            const float w = a.weights[i];
            const float sign = w >= 0.0f ? 1.0f : -1.0f;
            // A negative weight aims at the mirrored angle and blends by its absolute size. With
            // base 0.2 and target 1.0, weight 0.5 gives 0.2 + 0.5 * 0.8 = 0.6, and weight -0.5
            // gives 0.2 - 0.5 * 1.2 = -0.4.
            float d = sign * a.angles[i] - base[i];
            // Removes one full turn only when the difference exceeds it. A difference of 4 radians
            // stays 4, so the blend does not always take the shorter way round.
            if (d > kTwoPi) d -= kTwoPi;
            if (d < -kTwoPi) d += kTwoPi;
            angles[i] = base[i] + std::fabs(w) * d;
        }
        m_pBonePoses[bone].rotation = MakeQuatFromEulerZYX(angles[0], angles[1], angles[2]);
    }
    // Without a local pose the results stay in m_pBonePoses and nothing reaches the model.
    if (local == nullptr) return;
    // 5. Copies from other bones, then every handled bone into the model's pose.
    for (uint32_t g = 0; g < m_view.GroupCount(kind); ++g) {
        RefAnimeView::Group group;
        const Link& bank0 = *LinkAt(0, kind, g);
        if (!IsGroupLinked(kind, g) || bank0.handle == 0 || !m_view.GetGroup(kind, g, &group)) continue;
        if (group.target >= bones || acc[group.target].handled == 0) continue;
        for (uint32_t n = 0; n < group.bindingCount; ++n) {
            RefAnimeView::Binding b;
            // Copy index 0 means "no copy", so the file's bone 0 cannot serve as a source. Only
            // the lower bank's motion can trigger a copy.
            if (!m_view.GetBinding(kind, group, n, &b) || b.copyFromBone == 0 || b.motion != bank0.motion) continue;
            if (GetReference(kind, b.reference) == 0) continue;
            // The source is read from the model's pose, which is still unwritten at this point, so
            // the copy holds that bone's pose from before this evaluation. Moving the loop below
            // ahead of this one would change that.
            if (b.copyFromBone < bones && m_pBoneMap[b.copyFromBone] < modelBones)
                m_pBonePoses[group.target] = local[m_pBoneMap[b.copyFromBone]];
            // The first qualifying binding decides, even if its source bone does not exist in the
            // model; the target then keeps its evaluated pose.
            break;
        }
    }
    for (uint32_t bone = 0; bone < bones; ++bone) {
        // Bones that were not handled keep whatever the model's pose already held, so other
        // animation on them survives.
        if (acc[bone].handled != 0 && m_pBoneMap[bone] < modelBones) local[m_pBoneMap[bone]] = m_pBonePoses[bone];
    }
}

}  // namespace varo
