// Sword trails. CLocusEffectComponent is the component of a locus effect object: it carries the
// trail's look as one record, LOCUS_INFO ("m_locusInfo", set by name from effect data); the
// point sampling (phase 0x4) and the strip building (phase 0x8) are the effect layer's frame
// work. CLocusMonitorComponent is a property on a character that keeps the character's
// registered loci in a keyed list (no buffer until the first registration). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property/property.h"

namespace vesk {

// The trail's look. The three colours sit in 16-byte slots of which only x, y and z are
// reflected; the values past "luminance" come from the code that starts the trail.
struct LOCUS_INFO {
    varo::TVector3 colorBright{1.0f, 1.0f, 1.0f};
    varo::TVector3 colorMiddle{1.0f, 1.0f, 1.0f};
    varo::TVector3 colorDark{1.0f, 1.0f, 1.0f};
    float max_len = 0.0f;
    float min_len = 0.0f;
    float vanishTime = 0.0f;  // seconds to fade once no longer fed
    float distortion = 0.0f;  // 0 or less: no distortion pass
    float luminance = 0.0f;
    uint32_t textureHash1 = 0;  // names in the locus texture pack
    uint32_t textureHash2 = 0;
    uint32_t extra1 = 0;  // handed on to the draw record
    float extra2 = 1.0f;
    // Where along the bone-to-bone line the edges sit: A start, A end, B start, B end, blended over
    // the ramp window.
    float edgeRatios[4] = {};
    uint8_t keepLength = 0;  // the length limit does not shrink as the trail fades

    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
};
static_assert(offsetof(LOCUS_INFO, colorMiddle) == 16 && offsetof(LOCUS_INFO, max_len) == 48);

// The trail's clock as the starting code keeps it.
struct LOCUS_TIMING {
    float currentTime = 0.0f;
    uint32_t word1 = 0;
    float rampStart = 0.0f;
    float rampEnd = 0.0f;
    uint32_t words[4] = {};
};

// A frame's drawing of one trail: the look, the two edge curves (the component's buffers, stable
// until its next curve building) and the values the draw reads.
struct LocusDrawNode {
    LOCUS_INFO info;
    const varo::TVector4* curveA = nullptr;
    const varo::TVector4* curveB = nullptr;
    uint32_t pointCount = 0;
    float alpha = 1.0f;
    uint16_t textureIndex1 = 0;
    uint16_t textureIndex2 = 0;
    uint16_t layer = 40;
    uint8_t warp = 1;
    LocusDrawNode* next = nullptr;
};

// Where a trail's two edges were between two samples: a blade that turns sweeps its edges along
// arcs round the point its two positions' lines meet at (the pivot, cached: `valid`), so a point
// between two samples lies on those arcs, turned by the fraction `t` (0 the old sample, 1 the new)
// with its distance from the pivot going from the old to the new. Lines that never meet (a blade
// moved without turning) or meet in front of its tips give no pivot: the cached one serves, or,
// with none, each edge's new point moved back by 0.2 of its step, which keeps the edge on its
// straight step.
struct LocusArcPivot {
    varo::TVector3 a;
    varo::TVector3 b;
    uint8_t valid = 0;
};
void InterpolateLocusArc(const varo::TVector3& oldA, const varo::TVector3& oldB, const varo::TVector3& newA,
                         const varo::TVector3& newB, float t, LocusArcPivot& pivot, varo::TVector3& outA,
                         varo::TVector3& outB);

class CLocusEffectComponent
    : public varo::TAddPropertyCreator<CLocusEffectComponent, varo::TComponent<CLocusEffectComponent>> {
public:
    static constexpr const char* kClassName = "CLocusEffectComponent";
    // Smallest move, squared distance squared, for a new sample (about 0.387 units).
    static constexpr float kSampleStep = 0.0225f;

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    ~CLocusEffectComponent() override { ReleaseBuffers(); }
    // The point buffers go back to their memory area, then the component's detach.
    void Detach() override;

    // Stores the edges, the look and the clock and allocates every buffer from `areaId`. False,
    // with the trail stopped, for fewer than 2 points, no subdivisions or a failed allocation.
    bool Init(uint8_t areaId, uint32_t pointCount, uint16_t subdivisions, uint32_t objectA, uint32_t boneA,
              uint32_t objectB, uint32_t boneB, const LOCUS_INFO& info, const LOCUS_TIMING& timing);
    void SetRestartTime(float time) {
        m_restartTime = time;
        m_restart = 1;
    }
    void SetInterpolateTime(float time) {
        m_timing.currentTime = time;
        m_interpolate = 1;
    }
    // Called each frame while the motion keeps the trail going.
    void Resume(const LOCUS_TIMING& timing) {
        m_timing = timing;
        m_fed = 1;
        m_feedTime = 0.0f;
    }

    // Feeding, fading and sampling.
    void UpdatePhase04() override;
    // The edge curves and this frame's draw record.
    void UpdatePhase08() override;

    uint32_t GetSampleCount() const { return m_sampleCount; }
    uint32_t GetCurvePointCount() const { return m_curveCount; }
    float GetAlpha() const { return m_alpha; }
    float GetAccumulatedLength() const { return m_accumulatedLength; }
    const varo::TVector4* GetCurveB() const { return m_curveB; }

    LOCUS_INFO m_locusInfo;

private:
    void ReleaseBuffers();
    bool Sample(float dt);
    // The middle one of the newest three samples drawn towards the arc through its neighbours.
    void SmoothNewestSamples(float dt);
    void Store(const varo::TVector3& a, const varo::TVector3& b);
    bool EdgePositions(varo::TVector3& a, varo::TVector3& b) const;
    uint32_t BuildEdge(varo::TVector4* curve, const varo::TVector4* ring);

    LOCUS_TIMING m_timing;
    varo::TVector4* m_ringA = nullptr;
    varo::TVector4* m_ringB = nullptr;
    varo::TVector4* m_scratch = nullptr;
    varo::TVector4* m_curveA = nullptr;
    varo::TVector4* m_curveB = nullptr;
    float* m_segmentLengths = nullptr;
    uint16_t* m_work = nullptr;
    uint32_t m_curveCapacity = 0;  // D
    LocusArcPivot m_pivot;
    uint8_t m_restart = 0;
    uint8_t m_interpolate = 0;
    uint8_t m_interpolateDone = 0;
    varo::TVector3 m_previousA;
    varo::TVector3 m_previousB;
    float m_restartTime = 0.0f;
    uint8_t m_fullRamp = 0;
    uint32_t m_pointCount = 0;  // N
    uint32_t m_objectA = 0;
    uint32_t m_boneA = 0;
    uint32_t m_objectB = 0;
    uint32_t m_boneB = 0;
    uint32_t m_sampleCount = 0;
    uint32_t m_writeIndex = 0;
    float m_feedTime = 0.0f;
    float m_alpha = 1.0f;
    float m_accumulatedLength = 0.0f;  // the sum of edge B's squared steps
    uint32_t m_curveCount = 0;
    uint16_t m_subdivisions = 0;
    uint16_t m_textureIndex1 = 0;
    uint16_t m_textureIndex2 = 0;
    uint16_t m_layer = 40;
    uint8_t m_area = 0;
    uint8_t m_fed = 1;
    uint8_t m_stopped = 0;
    friend struct LocusEffectComponentPeek;  // read accessors only tests use
};

// This frame's locus draw records. Records are pushed by the curve building on the main thread
// and read by the draw; the trails' component type resets them as its phase 0x8 begins, after the
// previous present.
class LocusRenderer {
public:
    static constexpr uint32_t kMaxRecords = 64;
    static LocusRenderer& Get();
    void Reset() { m_count = 0; }
    // A copy of the record; false when this frame's records are full.
    bool Push(const LocusDrawNode& node);
    // Whether a record lies on a layer above `layer`.
    bool HasLayerFrom(uint16_t layer) const;
    uint32_t GetCount() const { return m_count; }
    const LocusDrawNode& GetRecord(uint32_t i) const { return m_records[i]; }

private:
    LocusDrawNode m_records[kMaxRecords];
    uint32_t m_count = 0;
};

// One registered locus of a character: the locus effect and its companion effect, the list key
// and an id (-1 none).
struct REGIST_INFO {
    uint32_t locusHandle = 0;
    uint32_t companionHandle = 0;
    uint32_t key = 0;
    int32_t id = -1;

    static constexpr auto kListKey = &REGIST_INFO::key;
};

class CLocusMonitorComponent : public varo::TAddPropertyCreator<CLocusMonitorComponent, varo::CProperty> {
public:
    using List = varo::CListData<REGIST_INFO, unsigned int, varo::CListDataMemory<1>,
                                 varo::CListDataRefIF<REGIST_INFO, unsigned int, 1>>;
    static constexpr uint32_t kCapacity = 4;
    static constexpr uint8_t kListArea = 23;

    // Looks up a registration: a second key of 0 or more, the first entry with it; otherwise the
    // entry with the key.
    struct Query {
        uint32_t key = 0;
        int32_t id = -1;
        uint32_t locusHandle = 0;  // out
        uint32_t companionHandle = 0;  // out
    };

    // Creates the list (memory area 23, four entries, keyed by the name hash); true when it exists.
    bool Init();
    // Records the two effects under the key (and the second key, -1 none). A full list first drops
    // the entries whose effects are both gone and ignores the call when still full. An entry for
    // the key (or the second key) whose effects still live is kept; a dead one is replaced.
    void Register(uint32_t locusHandle, uint32_t companionHandle, uint32_t key, int32_t id);
    using varo::CObjectLink::Register;
    // By second key: the entry's handles and key, true. By key: each live handle of the entry
    // (a dead one is cleared in the entry, an entry with both gone is removed), and false even
    // when a handle came back.
    bool Find(Query& query);
    // The owner is forgotten and the list released.
    void Detach() override;

    const List& GetList() const { return m_list; }

    // The character's weapon spark object (its search handle, 0 none).
    uint32_t m_sparkHandle = 0;

private:
    REGIST_INFO* FindById(int32_t id);
    void DropDeadEntries();

    List m_list;
};

}  // namespace vesk
