// Levels of detail and distance clipping of a map annotation root: the table built from the
// model's "LodDataParam" values (at most 16 levels and 1,024 entries; more is cut and
// reported), the per-update visibility of mesh parts by squared distance, clipping of the model,
// and the per-level buckets of an instanced map, whose instances the frame's depth buffer hides
// are left out (unless the map turns occlusion culling off).
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>

#include "engine/config/record_list.h"
#include "engine/file/res_object.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/mesh_slot_buffers.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/render/occlusion_raster.h"
#include "game/map/arrangement/map_annotate_param.h"
#include "game/map/arrangement/map_arrange_data.h"

namespace vesk {

using varo::operator""_h;

namespace map_lod_detail {

// Chooses by squared distance what a map model shows. BuildLevelsOfDetail turns the model's
// parameters into squared ranges and a table of part entries sorted by part and level.
// UpdateLodAndClip reads both: for a plain model it sets the parts' visibility bits and the
// object's display flag, and an instanced map goes to UpdateInstances, which sorts instances into
// one bucket per level and rewrites the parts' matrices and draw ranges. SetLodMeshVisible only
// marks table entries, so its effect appears with the next update.
constexpr uint32_t kRangeHashes[4] = {"Lv01_Range"_h, "Lv02_Range"_h, "Lv03_Range"_h, "Lv04_Range"_h};
constexpr uint32_t kMeshHashes[4] = {"Lv01_Mesh"_h, "Lv02_Mesh"_h, "Lv03_Mesh"_h, "Lv04_Mesh"_h};

// Levels 1 to 4 use the hashes computed at compile time; a higher level has its name formatted and
// hashed at run time, so level 5 with the range format gives "Lv05_Range".
uint32_t LevelHash(const uint32_t (&fixed)[4], const char* format, uint32_t level) {
    if (level >= 1 && level <= 4) return fixed[level - 1];
    char name[16];
    std::snprintf(name, sizeof name, format, level);
    return varo::CalcNameHash(name);
}

// The result points into the resource entry's own records, so it must not be kept longer than the
// resource. The first record with the hash wins.
const varo::ParamValue* FindLodValue(const varo::ResObjectEntry& entry, uint32_t nameHash) {
    for (uint32_t i = 0; i < entry.properties.count && entry.properties.records != nullptr; ++i) {
        if (entry.properties.records[i].nameHash == nameHash) return &entry.properties.records[i].value;
    }
    return nullptr;
}

// The numbers of a value: a single int, float or array, read as float.
float FirstNumber(const varo::ParamValue& value) {
    if (value.m_type == varo::kParamInt || value.m_type == varo::kParamUInt || value.m_type == varo::kParamFloat ||
        value.m_type == varo::kParamArray)
        return value.GetFloat(0);
    return 0.0f;
}

// Null without an object, without a resource or while the resource is still loading;
// BuildLevelsOfDetail then leaves the map with no levels.
const varo::ResObjectEntry* FindLodData(varo::CObject* object) {
    auto* resource = object != nullptr ? static_cast<varo::CResObject*>(object->m_pResObject) : nullptr;
    return resource != nullptr && resource->IsLoaded() ? resource->FindEntry("LodDataParam"_h) : nullptr;
}

// The bits are packed 32 to a word: bit 37 is bit 5 of word 1.
void SetBit(varo::MESH_PART_INFO& part, uint32_t bit, bool on) {
    if (part.m_pVisibleBits == nullptr || bit >= part.m_nodeCount) return;  // beyond the set: left alone
    if (on) {
        part.m_pVisibleBits[bit / 32] |= 1u << (bit & 31);
    } else {
        part.m_pVisibleBits[bit / 32] &= ~(1u << (bit & 31));
    }
}

// One instance's box in its own space: the geometry boxes of the model's instanced parts taken
// together. False when no instanced part has its geometry yet (nothing is tested then).
bool InstanceBox(const varo::gmdCObjModel* model, varo::OCCLUSION_BOX* out) {
    bool any = false;
    for (uint8_t slot = 0; model != nullptr && slot < model->GetSlotCount(); ++slot) {
        const varo::MESH_PART_INFO* part = model->GetPart(slot);
        const varo::MESH_GEOMETRY* mesh = model->GetPartGeometry(slot);
        // Parts without instance matrices or without geometry do not count towards the box.
        if (part == nullptr || part->m_pInstanceMatrices == nullptr || mesh == nullptr) continue;
        const float lo[3] = {mesh->boxMin.x, mesh->boxMin.y, mesh->boxMin.z};
        const float hi[3] = {mesh->boxMax.x, mesh->boxMax.y, mesh->boxMax.z};
        for (int i = 0; i < 3; ++i) {
            // The first part that counts sets the box and later ones widen it, so the caller may
            // pass an uninitialised box. It stays unwritten when the result is false.
            out->min[i] = any ? std::min(out->min[i], lo[i]) : lo[i];
            out->max[i] = any ? std::max(out->max[i], hi[i]) : hi[i];
        }
        any = true;
    }
    return any;
}

// The instance placed by the map object's world matrix, tested against the frame's depth buffer
// (which takes rows: axis j is column j of the placement, translation last).
bool IsInstanceOccluded(const varo::TMatrix34& world, const MapInstanceRecord& r, const varo::OCCLUSION_BOX& box) {
    varo::TMatrix34 placed;
    // The instance's own scale, rotation and position apply first, then the map object's world
    // matrix.
    varo::MulMatrix34(placed, world, MakeBlockMatrix(r.scale, r.rotation, r.position));
    varo::TMatrix44 rows{};
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 3; ++i) rows.m[j][i] = placed.m[i][j];
    }
    rows.m[3][3] = 1.0f;
    return varo::IsBoxOccludedInFrame(box, rows);
}

}  // namespace map_lod_detail

using namespace map_lod_detail;

// Can be called again at any time: the old table is freed and all counts and ranges are cleared
// before the first early return, so missing data leaves an empty state and not a stale one.
void CMapAnnotateParam::BuildLevelsOfDetail() {
    delete[] m_lods;
    m_lods = nullptr;
    m_lodCount = 0;
    m_levelCount = 0;
    for (float& range : m_levelRanges) range = 0.0f;
    varo::CObject* object = GetModelObject();
    const varo::ResObjectEntry* data = FindLodData(object);
    varo::gmdCObjModel* model = varo::GetObjectModel(object);
    if (data == nullptr) return;
    const varo::ParamValue* max = FindLodValue(*data, "MaxLevel"_h);
    int32_t levels = max != nullptr ? max->GetInt(0) : 0;
    if (levels < 0) levels = 0;
    if (levels > static_cast<int32_t>(kMaxLevels)) {
        varo::ReportBadData({m_mapName, varo::kNoDataOffset, "LodDataParam", "MaxLevel"_h},
                            "%d levels of detail; the first %u are used", levels, kMaxLevels);
        levels = kMaxLevels;
    }
    m_levelCount = static_cast<uint8_t>(levels);
    // Ranges are stored squared so that updates can compare squared distances without a root. With
    // three levels, ranges 10 and 50 and no third range, the values are 100, 2500 and FLT_MAX,
    // which gives the intervals 0 to 100, 100 to 2500 and 2500 upwards. A missing range before the
    // last level stays 0: that level covers nothing and the next one starts at 0.
    for (uint32_t k = 1; k <= m_levelCount; ++k) {
        const varo::ParamValue* range = FindLodValue(*data, LevelHash(kRangeHashes, "Lv%02u_Range", k));
        if (range != nullptr) {
            const float r = FirstNumber(*range);
            m_levelRanges[k - 1] = r * r;
        } else if (k == m_levelCount) {
            m_levelRanges[k - 1] = FLT_MAX;  // the last level reaches to infinity
        }
    }
    // The level count and ranges are already set here; only the part table needs the model.
    if (model == nullptr) return;
    // Entries are collected in a buffer of the largest allowed size and then copied into an array
    // of the exact count. Every path from here on reaches the delete at the end.
    MapLodEntry* work = new MapLodEntry[kLodWorkCapacity];
    uint32_t count = 0;
    bool full = false;
    for (uint32_t k = 1; k <= m_levelCount && !full; ++k) {
        const varo::ParamValue* meshes = FindLodValue(*data, LevelHash(kMeshHashes, "Lv%02u_Mesh", k));
        if (meshes == nullptr) continue;
        // An array gives as many names as it has elements, even none; a single value counts as one
        // name.
        const uint32_t hashCount = meshes->m_type == varo::kParamArray || meshes->m_count > 1 ? meshes->m_count : 1;
        for (uint32_t h = 0; h < hashCount && !full; ++h) {
            // The value is read as 64 bits and cut to its low 32, so a hash with its top bit set
            // comes through unchanged.
            const uint32_t hash = static_cast<uint32_t>(meshes->GetInt64(h));
            // This flag ends the search for one name across all slots and is reset for the next
            // name, whereas full ends the whole collection.
            bool stop = false;
            for (uint8_t slot = 0; slot < model->GetSlotCount() && !stop && !full; ++slot) {
                varo::MESH_PART_INFO* part = model->GetPart(slot);
                const varo::MESH_GEOMETRY* geometry = model->GetPartGeometry(slot);
                const varo::MESH_RES_DATA* mesh = part != nullptr && part->m_pMesh != nullptr ? part->m_pMesh->GetMeshData() : nullptr;
                if (mesh == nullptr || mesh->nodeNameHashes == nullptr) continue;
                for (uint16_t p = 0; p < mesh->nodeCount && !stop; ++p) {
                    const uint32_t own = mesh->nodeNameHashes[p];
                    // The name of the bone that the part's primitive hangs on; it stays 0 when the
                    // geometry is absent or an index is out of range.
                    uint32_t node = 0;
                    if (geometry != nullptr && p < geometry->primitiveCount && geometry->boneNameHashes != nullptr &&
                        geometry->primitives[p].boneIndex < geometry->boneCount)
                        node = geometry->boneNameHashes[geometry->primitives[p].boneIndex];
                    // A part matches by its own name, by its bone's name or by a name the model
                    // accepts for it. The last two let the walk go on, so one listed name can
                    // bring in several parts.
                    if (own != hash && node != hash && !model->AcceptsPartName(slot, p, hash)) continue;
                    if (count >= kLodWorkCapacity) {
                        varo::ReportBadData({m_mapName, varo::kNoDataOffset, "LodDataParam", hash},
                                            "more than %u level-of-detail entries; the rest are left out",
                                            kLodWorkCapacity);
                        full = true;
                        break;
                    }
                    // The id is the part's own name hash, even when the listed name matched its
                    // bone. The inner bound is the previous level's outer bound, so neighbouring
                    // levels meet without a gap or overlap.
                    work[count++] = {slot, own, k == 1 ? 0.0f : m_levelRanges[k - 2], m_levelRanges[k - 1], p,
                                     static_cast<uint16_t>(k), 1};
                    stop = own == hash;  // the walk for a name ends at the part of that name
                }
            }
        }
    }
    if (count != 0) {
        m_lods = new MapLodEntry[count];
        std::copy(work, work + count, m_lods);
        m_lodCount = count;
        // Key (id << 32 | level), by the record tables' shaker sort (equal keys swap as it says).
        varo::ShakerSortByKey(m_lods, count,
                              [](const MapLodEntry& e) { return (uint64_t{e.id} << 32) | e.level; });
    }
    delete[] work;
}

// Changes every level entry of the part but not the visibility bits. A rebuild of the table sets
// all entries back to enabled.
void CMapAnnotateParam::SetLodMeshVisible(uint32_t meshId, bool visible) {
    for (uint32_t i = 0; i < m_lodCount; ++i) {
        if (m_lods[i].id == meshId) m_lods[i].enabled = visible ? 1 : 0;
    }
}

// Returns 0 when there is no model object or the map is not ready, and 1 once an update was made.
uint8_t CMapAnnotateParam::UpdateLodAndClip(const varo::TVector3& viewpoint) {
    varo::CObject* object = GetModelObject();
    if (object == nullptr || m_ready == 0) return 0;
    const float nearSq = m_nearClip * m_nearClip;
    const float farSq = m_farClip * m_farClip;
    if (m_instances != nullptr) return UpdateInstances(viewpoint, m_isEnableClip, nearSq, farSq);
    const varo::TMatrix34& world = object->GetWorldMatrix();
    // The distance runs from the viewpoint to the object's world translation, and this one value
    // decides for all parts of the model.
    const float dx = world.m[0][3] - viewpoint.x;
    const float dy = world.m[1][3] - viewpoint.y;
    const float dz = world.m[2][3] - viewpoint.z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    varo::gmdCObjModel* model = varo::GetObjectModel(object);
    if (model != nullptr && model->m_lodEnabled != 0 && m_lodCount != 0) {
        for (uint32_t i = 0; i < m_lodCount; ++i) {
            const MapLodEntry& entry = m_lods[i];
            // The inner bound belongs to the level and the outer one does not. Take a part listed
            // for levels 1 and 2 with squared bounds 100 and 2500: at a squared distance of 400
            // its first entry clears the bit and its second sets it again.
            const bool visible = entry.enabled != 0 && entry.inner <= d2 && d2 < entry.outer;
            if (varo::MESH_PART_INFO* part = model->GetPart(entry.mesh)) SetBit(*part, entry.bit, visible);
            // A part listed at several levels stays shown while any of them covers the distance.
            if (visible) {
                while (i + 1 < m_lodCount && m_lods[i + 1].id == entry.id) ++i;
            }
        }
    }
    // A clip distance of 0 or less means no limit on that side. With near 2 and far 100 the object
    // is drawn for squared distances above 4 and below 10000. While clipping is off the display
    // flag is not touched.
    if (m_isEnableClip) {
        bool drawn = true;
        if (m_nearClip > 0.0f && d2 <= nearSq) drawn = false;
        if (m_farClip > 0.0f && d2 >= farSq) drawn = false;
        object->SetFlag(varo::kObjectDisplay, drawn);
    }
    return 1;
}

// Works in two passes: the first picks a bucket for each instance that passes the tests, the
// second packs the buckets one after another into the matrices of each instanced part.
uint8_t CMapAnnotateParam::UpdateInstances(const varo::TVector3& viewpoint, bool clip, float nearSq, float farSq) {
    varo::CObject* object = GetModelObject();
    varo::gmdCObjModel* model = varo::GetObjectModel(object);
    // A map without levels still needs one bucket to hold its instances.
    const uint32_t buckets = m_levelCount > 0 ? m_levelCount : 1;
    const bool lod = model != nullptr && model->m_lodEnabled != 0;
    const varo::TMatrix34& world = object->GetWorldMatrix();
    varo::OCCLUSION_BOX box;
    // The box is filled only when the first two conditions hold, and it is read only when this
    // result is true.
    const bool occlusion = clip && !m_noOcclusionCulling && map_lod_detail::InstanceBox(model, &box);
    // One row of m_instanceCount indices per level: with 100 instances, the third one of bucket 2
    // is at index 202.
    uint32_t* order = new uint32_t[m_instanceCount * kMaxLevels];  // every instance in each bucket
    uint32_t filled[kMaxLevels] = {};
    for (uint32_t i = 0; i < m_instanceCount; ++i) {
        // The states are pairs: the level first, then a byte that must not be 0 for the instance
        // to be considered.
        if (m_instanceStates[2 * i + 1] == 0) continue;
        const MapInstanceRecord& r = m_instances[i];
        // Positions are stored relative to the map object, so they go through its world matrix
        // before they are compared with the viewpoint.
        const varo::TVector3 at = varo::TransformPointByMatrix34(world, varo::TVector3(r.position[0], r.position[1], r.position[2]));
        const float dx = at.x - viewpoint.x;
        const float dy = at.y - viewpoint.y;
        const float dz = at.z - viewpoint.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        // A clipped or hidden instance enters no bucket and keeps the level stored for it earlier.
        if (clip && ((m_nearClip > 0.0f && d2 <= nearSq) || (m_farClip > 0.0f && d2 >= farSq))) continue;
        // An instance the frame's depth buffer hides is left out of the buffer that is drawn.
        if (occlusion && map_lod_detail::IsInstanceOccluded(world, r, box)) continue;
        if (lod) {
            // This value is one past the last bucket, so a distance that no level covers drops the
            // instance at the bucket test below.
            uint8_t level = m_levelCount;  // not drawn
            // Without any part entries the ranges are not used and every instance goes to the
            // first bucket.
            if (m_lodCount == 0) {
                level = 0;
            } else {
                for (uint32_t j = 0; j < m_levelCount; ++j) {
                    const float inner = j == 0 ? 0.0f : m_levelRanges[j - 1];
                    if (inner <= d2 && d2 < m_levelRanges[j]) {
                        level = static_cast<uint8_t>(j);
                        break;
                    }
                }
            }
            m_instanceStates[2 * i] = level;
        }
        // While levels are off, the level already stored for the instance is used as it stands.
        const uint8_t level = m_instanceStates[2 * i];
        if (level < buckets) order[level * m_instanceCount + filled[level]++] = i;
    }
    // Without clipping only the stored levels change; matrices, draw ranges and the display flag
    // stay as they were.
    if (clip) {
        object->SetFlag(varo::kObjectDisplay, true);
        uint32_t total = 0;
        for (uint32_t b = 0; b < buckets; ++b) total += filled[b];
        for (uint8_t slot = 0; model != nullptr && slot < model->GetSlotCount(); ++slot) {
            varo::MESH_PART_INFO* part = model->GetPart(slot);
            if (part == nullptr || part->m_pInstanceMatrices == nullptr) continue;
            uint32_t written = 0;
            for (uint32_t b = 0; b < buckets; ++b) {
                const uint32_t first = written;
                // The part's own instance count caps the writing, so its matrix array is not
                // overrun when more instances pass.
                for (uint32_t k = 0; k < filled[b] && written < part->m_instanceCount; ++k) {
                    const MapInstanceRecord& r = m_instances[order[b * m_instanceCount + k]];
                    // The matrix stays in the map object's space; the world matrix is not applied
                    // here.
                    part->m_pInstanceMatrices[written++] = MakeBlockMatrix(r.scale, r.rotation, r.position);
                }
                // The level's draw range: its instances, one level after another.
                if (part->m_pInstanced != nullptr && b < part->m_instancedCount) {
                    // Buckets with 3 and 2 instances get starts 0 and 3 and counts 3 and 2. An
                    // empty bucket gets count 0, which also clears the range of the last update.
                    part->m_pInstanced[b].workingStart = static_cast<uint16_t>(first);
                    part->m_pInstanced[b].workingCount = static_cast<uint16_t>(written - first);
                }
            }
        }
        // The object is hidden only when no instance passed in any bucket.
        if (total == 0) object->SetFlag(varo::kObjectDisplay, false);
    }
    delete[] order;
    return 1;
}

}  // namespace vesk
