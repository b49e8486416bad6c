// The binding of a reference animation ("Q7RA") to one animated model: which motions of the
// ordinary animation lists drive which bones, per motion set and track, with time offsets, time
// scales, weights and combination modes. Play entries attach to it through two banks of links;
// each frame the links are refreshed from the live entries and the bones are evaluated into the
// model's local pose. Every section, record and index of the file is checked against the file
// before it is read; a file that fails is not bound. The animation component embeds one binding
// and drives it on the main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/model/bone_pose.h"
#include "engine/model/anime/play_anime.h"

namespace varo {

class CResAnime;
class CResBase;
class CResRefAnime;
class gmdCObjModel;
class gmdCShareObjAnimeList;

// A checked view of a reference animation file's tables.
class RefAnimeView {
public:
    struct MotionSet {
        uint32_t word;
        uint16_t firstTrackRecord;
        uint16_t trackRecordCount;
        uint32_t trackMask;
        uint32_t motionMask;
    };
    struct TrackRecord {
        uint16_t track;
        uint16_t firstGroup[3];  // bone, material, UV groups, counted within their kind
        uint16_t groupCount[3];
        uint32_t motionMask;
    };
    struct Group {
        uint16_t target;
        uint16_t firstEntry;
        uint16_t bindingCount;
        uint32_t uvNameHash;
    };
    struct Binding {
        uint16_t motion;
        uint16_t reference;
        uint16_t copyFromBone;
        uint16_t timeOffset;
        float timeScale;
        float weight[3];  // translation, rotation, scale
        uint8_t mode[3];
        uint8_t flags;  // bit 0 loop, bit 1 UV target v, bit 5 UV source v
    };
    enum Kind : uint32_t { kBone = 0, kMaterial = 1, kUv = 2 };

    // False for a file whose header or any section lies outside it.
    bool Open(const uint8_t* data, uint32_t size);
    bool IsValid() const { return m_data != nullptr; }

    uint32_t MotionSetCount() const { return m_counts[0]; }
    uint32_t TrackCount() const { return m_counts[1]; }
    uint32_t MotionCount() const { return m_counts[2]; }
    uint32_t TrackRecordCount() const { return m_counts[3]; }
    uint32_t BoneCount() const { return m_counts[4]; }
    uint32_t MaterialCount() const { return m_counts[5]; }
    uint32_t ReferenceCount(uint32_t kind) const { return m_refCounts[kind]; }
    uint32_t GroupCount(uint32_t kind) const { return m_groupCounts[kind]; }

    bool GetMotionSet(uint32_t index, MotionSet* out) const;
    bool GetTrackRecord(uint32_t index, TrackRecord* out) const;
    bool GetGroup(uint32_t kind, uint32_t index, Group* out) const;
    // Binding `n` of a group (through the binding index list).
    bool GetBinding(uint32_t kind, const Group& group, uint32_t n, Binding* out) const;
    uint32_t MotionHash(uint32_t motion) const;
    const char* MotionName(uint32_t motion) const;
    uint32_t BoneHash(uint32_t bone) const;
    uint32_t MaterialHash(uint32_t material) const;
    uint32_t ReferenceHash(uint32_t kind, uint32_t index) const;
    uint32_t TrackWord(uint32_t track) const;
    // The motion's number in the motion list, or the count.
    uint32_t FindMotion(uint32_t hash) const;

private:
    const uint8_t* Section(uint32_t headerOffset, uint64_t bytes) const;
    const uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
    uint32_t m_dataStart = 0;
    uint32_t m_counts[6] = {};
    uint32_t m_refCounts[3] = {};
    uint32_t m_groupCounts[3] = {};
    uint32_t m_bindingCounts[2] = {};
};

// The sample frame of a referenced motion (handle of `list`) at `time` (60-Hz frames): scaled,
// offset, clamped or looped into the motion's range. A reference that does not resolve samples
// frame 0.
float ComputeReferenceSampleFrame(const gmdCShareObjAnimeList* list, uint32_t reference, float time,
                                  float timeOffset, float timeScale, bool loop);

// What the binding needs of the player: the live entry of a handle.
class IRefAnimeEntries {
public:
    virtual ~IRefAnimeEntries() = default;
    virtual PLAY_MANAGE_INFO* FindEntry(uint32_t handle) = 0;
};

class REF_ANIME_BIND {
public:
    struct Link {
        uint32_t handle = 0;
        uint16_t record = 0;
        uint16_t motion = 0;
        uint16_t trackRecord = 0;
        float frame = 0.0f;
    };
    struct MotionRecord {
        const char* name = nullptr;
        uint32_t hash = 0;
        float duration = 0.0f;  // 60-Hz frames
        uint16_t motion = 0;
    };

    REF_ANIME_BIND() = default;
    ~REF_ANIME_BIND() { Release(); }
    REF_ANIME_BIND(const REF_ANIME_BIND&) = delete;
    REF_ANIME_BIND& operator=(const REF_ANIME_BIND&) = delete;

    // Binds the resource to the model with the motion lists of bones, materials and UVs (any may
    // be null); the block comes from area `area`. False (nothing bound) for a file that fails
    // its checks or a block that cannot be had.
    bool Bind(CResRefAnime* resource, gmdCObjModel& model, gmdCShareObjAnimeList* const lists[3], uint8_t area);
    void Release();
    bool IsBound() const { return m_pResource != nullptr; }
    bool IsBoundTo(const CResBase* resource) const {
        return resource != nullptr && static_cast<const void*>(m_pResource) == static_cast<const void*>(resource);
    }
    CResRefAnime* GetResource() const { return m_pResource; }

    uint8_t BankOffset(uint32_t motionHash, uint32_t motionSet, uint32_t track) const;
    // Attaches a placed entry; false when the reference animation does not take it.
    bool AcceptEntry(uint32_t handle, PLAY_MANAGE_INFO& entry);
    // Drops links whose entries ended or changed motion; valid links take their entry's frame.
    void RefreshLinks(IRefAnimeEntries& entries);
    // Makes the model's own pose when the reference animation drives bones.
    void ApplyPose(gmdCObjModel& model, bool keepPoseCopy);
    // Evaluates the linked bones into the model's local pose, the linked materials into mesh slot
    // 0's material matrices and the linked UV groups into its UV parameters and transforms.
    void Evaluate(gmdCObjModel& model, IRefAnimeEntries& entries);

    const RefAnimeView& GetView() const { return m_view; }
    const Link* GetLink(uint32_t bank, uint32_t kind, uint32_t group) const;
    bool IsGroupLinked(uint32_t kind, uint32_t group) const;
    const BONE_POSE* GetBonePoses() const { return m_pBonePoses; }
    const uint16_t* GetBoneMap() const { return m_pBoneMap; }
    const MotionRecord* GetMotionRecord(uint32_t id) const {
        return m_pRecords != nullptr && id < m_recordCount ? &m_pRecords[id] : nullptr;
    }
    uint32_t GetReference(uint32_t kind, uint32_t index) const;

private:
    Link* LinkAt(uint32_t bank, uint32_t kind, uint32_t group);
    void SetGroupBit(uint32_t kind, uint32_t group, bool on);
    bool MotionAllowed(const RefAnimeView::MotionSet& set, uint32_t motion) const;
    bool FindTrackRecord(uint32_t set, uint32_t track, RefAnimeView::TrackRecord* out, uint32_t* index) const;
    void EvaluateBones(gmdCObjModel& model, IRefAnimeEntries& entries);
    void EvaluateMaterials(gmdCObjModel& model, IRefAnimeEntries& entries);
    void EvaluateUvs(gmdCObjModel& model);
    // The link of the group that plays `motion`: the upper bank's first when asked, else the
    // lower bank's first; null when neither does.
    const Link* PickLink(uint32_t kind, uint32_t group, uint16_t motion, bool upperFirst) const;
    // The loaded animation and its motion number of a resolved reference of the kind's list.
    const CResAnime* ResolveReference(uint32_t kind, uint32_t reference, uint16_t* motion) const;

    CResRefAnime* m_pResource = nullptr;  // one reference
    RefAnimeView m_view;
    gmdCShareObjAnimeList* m_lists[3] = {};
    void* m_pBlock = nullptr;
    // The block's area byte: the id and the not-owned bit (the block is then not freed here).
    uint8_t m_area = 0;
    BONE_POSE* m_pBonePoses = nullptr;
    TMatrix34* m_pMaterialRecords = nullptr;  // per material of the file: its evaluated matrix
    MotionRecord* m_pRecords = nullptr;
    uint32_t m_recordCount = 0;
    Link* m_pLinks[2] = {};  // per bank: bone groups, then material groups, then UV groups
    uint32_t* m_pBits = nullptr;  // per kind: (groups + 31) / 32 words
    uint32_t* m_pReferences = nullptr;  // bone, material, UV motion references
    uint16_t* m_pBoneMap = nullptr;
    uint16_t* m_pMaterialMap = nullptr;
    void* m_pAccumulators = nullptr;  // per bone of the file: one evaluation's sums
    uint32_t m_bitWords[3] = {};
};

}  // namespace varo
