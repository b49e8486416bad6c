// The animation job: the collected play entries of one component sampled into its model. Bone
// motions are layered by motion layer and cross-faded against the snapshot of the pose a new
// motion started from; the root bone's horizontal motion and yaw are taken out of the pose; the
// late layers (at or above the component's threshold) go on after the fade. Visibility, UV and
// material motions write their model buffers. The job touches only its own component and model
// and allocates nothing.
#include <algorithm>

#include "engine/foundation/math.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_targets.h"
#include "engine/model/anime/motion_sampling.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/share_anime_list.h"

namespace varo {
namespace animation_job_detail {

constexpr uint32_t kMaxLayerRecords = 32;
constexpr uint32_t kExclusionFlags[4] = {0x1000, 0x2000, 0x4000, 0x8000};
constexpr uint32_t kMirrorFlag = 0x800;

// Sort order of the layer records: layer, then the secondary key (signed), additive, track.
bool SortsBefore(const ANIME_LAYER_INFO& a, const ANIME_LAYER_INFO& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    const int8_t ka = static_cast<int8_t>(a.sortKey), kb = static_cast<int8_t>(b.sortKey);
    if (ka != kb) return ka < kb;
    if (a.additive != b.additive) return a.additive < b.additive;
    return a.track < b.track;
}

const uint16_t* RecordMap(const ANIME_LAYER_INFO& r) {
    return r.maps + size_t{r.anime->GetTargetCount()} * r.mapIndex;
}

}  // namespace animation_job_detail

using namespace animation_job_detail;

// The contributions of one kind, sorted; at most 32 (those sorting last are dropped).
uint32_t GatherAnimeLayers(ANIME_LAYER_INFO out[32], uint32_t exclusionFlag, PLAY_MANAGE_INFO* const* entries,
                           uint32_t count, const gmdCShareObjAnimeList* list) {
    if (list == nullptr || list->m_kind >= 4) return 0;
    const uint32_t kind = list->m_kind;
    uint32_t n = 0;
    for (uint32_t i = 0; i < count; ++i) {
        PLAY_MANAGE_INFO* e = entries[i];
        if (e == nullptr || e->m_active == 0 || e->m_kindRef[kind] == 0) continue;
        gmdCShareObjAnimeList::RES_DATA* element = nullptr;
        uint16_t motion = 0;
        if (!list->Resolve(e->m_kindRef[kind], &element, &motion)) {
            e->SetChannelHandle(0, kind);  // the list entry went or was loaded again under another key
            continue;
        }
        if ((e->m_playFlags & exclusionFlag) != 0) continue;
        const float weight = e->m_weight * e->m_effectiveWeight;
        if (!(weight > 0.0f)) continue;
        // Maps are read only once the list has filled them.
        if (element->m_pAnime == nullptr || !element->m_pAnime->IsLoaded() || element->m_pBoneMaps == nullptr ||
            element->m_ready == 0)
            continue;
        ANIME_LAYER_INFO r;
        r.anime = element->m_pAnime;
        r.maps = element->m_pBoneMaps;
        r.frame = e->m_frame;
        r.weight = weight;
        r.motion = motion;
        r.motionSet = e->m_motionSet;
        r.layer = e->m_motionLayer;
        r.sortKey = static_cast<uint8_t>(e->m_subSortKey);
        r.track = e->m_track;
        r.additive = r.anime->GetMotion(motion).IsAdditive() ? 1 : 0;
        r.maxMode = 0;
        r.mirror = (e->m_playFlags & kMirrorFlag) != 0 ? 1 : 0;
        r.mapIndex = r.mirror != 0 && element->m_mapCount > GetMirrorMapIndex() ? GetMirrorMapIndex() : 0;
        // After the records it ties with.
        uint32_t at = n;
        while (at > 0 && SortsBefore(r, out[at - 1])) --at;
        if (at >= kMaxLayerRecords) continue;  // sorts last of a full table
        const uint32_t last = n < kMaxLayerRecords ? n : kMaxLayerRecords - 1;
        for (uint32_t k = last; k > at; --k) out[k] = out[k - 1];
        out[at] = r;
        if (n < kMaxLayerRecords) ++n;
    }
    return n;
}

void BlendBonePose(BONE_POSE& bone, const BONE_POSE& target, float w) {
    if (!(w > 0.0f)) return;
    if (w >= 1.0f) {
        bone = target;
        return;
    }
    auto lerp = [w](TVector4& a, const TVector4& b) {
        if (a.x == b.x && a.y == b.y && a.z == b.z) return;
        a.x += (b.x - a.x) * w;
        a.y += (b.y - a.y) * w;
        a.z += (b.z - a.z) * w;
    };
    lerp(bone.scale, target.scale);
    lerp(bone.translation, target.translation);
    bone.rotation = SlerpQuat(bone.rotation, target.rotation, w);
}

void gmdCAnimation::RunJob(gmdCAnimation* c) {
    if (c == nullptr) return;
    gmdCObjPlayAnime* player = c->GetPlayer();
    gmdCObjModel* model = c->Model();
    if (player == nullptr || model == nullptr || c->m_evaluatePending == 0 || c->m_ppEntries == nullptr ||
        c->m_collectedCount == 0)
        return;
    PLAY_MANAGE_INFO* const* entries = c->m_ppEntries;
    const uint32_t count = c->m_collectedCount;
    const uint16_t bones = model->GetBoneCount();
    const bool ownPose = model->IsPoseReady();
    BONE_POSE* pose = model->GetLocalPose();
    ANIME_LAYER_INFO boneRecords[kMaxLayerRecords];
    uint32_t boneCount = 0, applied = 0;
    bool texChanged = false;
    // 1. The kinds, visibility first, bones last.
    for (int k = 3; k >= 0; --k) {
        if ((c->m_collectedKinds & (1u << k)) == 0) continue;
        const gmdCShareObjAnimeList* list = c->GetAnimeList(static_cast<uint32_t>(k));
        if (list == nullptr) continue;
        ANIME_LAYER_INFO records[kMaxLayerRecords];
        const uint32_t n = GatherAnimeLayers(k == 0 ? boneRecords : records, kExclusionFlags[k], entries, count, list);
        if (k == 3) {
            if (!model->HasOwnBoneFlags()) continue;
            for (uint32_t i = 0; i < n; ++i) {
                const ANIME_LAYER_INFO& r = records[i];
                if (r.motionSet == 0 && r.weight > 0.0f)
                    EvaluateVisibility(*r.anime, model->GetBoneFlags(), bones, r.motion, r.frame, RecordMap(r));
            }
        } else if (k == 2) {
            for (uint8_t s = 0; s < model->GetSlotCount(); ++s) {
                MESH_PART_INFO* part = model->GetPart(s);
                if ((part->m_flags & kPartUvTransformsReady) == 0) break;
                if (part->m_pUvParams == nullptr) continue;
                for (uint32_t i = 0; i < n; ++i) {
                    const ANIME_LAYER_INFO& r = records[i];
                    if (r.motionSet != s || !(r.weight > 0.0f)) continue;
                    EvaluateUvParams(*r.anime, part->m_pUvParams, part->m_uvTransformCount, r.motion, r.frame,
                                     RecordMap(r), r.weight);
                    texChanged = true;
                }
            }
        } else if (k == 1) {
            for (uint8_t s = 0; s < model->GetSlotCount(); ++s) {
                MESH_PART_INFO* part = model->GetPart(s);
                if (part->m_pMaterialParams == nullptr) break;
                MATERIAL_TARGETS targets;
                targets.matrices = part->m_pMaterialMatrices;
                targets.params = part->m_pMaterialParams;
                for (uint32_t i = 0; i < n; ++i) {
                    const ANIME_LAYER_INFO& r = records[i];
                    if (r.motionSet != s || !(r.weight > 0.0f)) continue;
                    EvaluateMaterialData(*r.anime, targets, part->m_materialCount, r.motion, r.frame, RecordMap(r),
                                         r.weight);
                }
            }
        } else if (ownPose) {
            boneCount = n;
            applied = ApplyBoneLayers(boneRecords, n, c->m_motionLayerAfterInterp, pose, model->GetBoneWeights(), bones);
        }
    }
    if (ownPose && pose != nullptr) {
        // 2. The cross-fade from the snapshot: linear in time from the old pose to the new.
        const bool blending = player->IsBlending();
        if (blending && c->m_pSnapshot != nullptr && c->m_snapshotBones == bones) {
            const float t = player->m_fadeLength > 0.0f ? player->m_fadeElapsed / player->m_fadeLength : 1.0f;
            for (uint16_t b = 0; b < bones; ++b) BlendBonePose(pose[b], c->m_pSnapshot[b], 1.0f - t);
        }
        // 3. Root motion out of the pose.
        if (c->m_rootBoneHash != 0 && c->m_rootBoneIndex < bones) {
            BONE_POSE& root = pose[c->m_rootBoneIndex];
            if (!blending) {
                c->m_prevRootTranslation = c->m_curRootTranslation;
                c->m_curRootTranslation = {root.translation.x, root.translation.y, root.translation.z};
                c->m_prevYaw = c->m_curYaw;
                c->m_curYaw = BoneYaw(root.rotation, root.scale.z);
                root.rotation = GetIdentityQuat();
                if (c->m_keepVerticalInPose != 0) c->m_curRootTranslation.y = 0.0f;
                c->m_accumulatedYaw += c->m_curYaw - c->m_prevYaw;
            }
            root.translation.x = 0.0f;
            root.translation.z = 0.0f;
            if (c->m_keepVerticalInPose == 0) root.translation.y = 0.0f;
        }
        // 4. The kept copy, before the late layers.
        if (c->m_keepPoseCopy != 0 && model->GetSecondPose() != nullptr)
            std::copy(pose, pose + bones, model->GetSecondPose());
        // 5. The late layers, unfaded, root motion left in.
        if (applied < boneCount)
            ApplyBoneLayers(boneRecords + applied, boneCount - applied, 0xFFFF, pose, model->GetBoneWeights(), bones);
    }
    // 6. The live UV transforms follow their parameters.
    if (texChanged) model->UpdateUvTransforms();
}

}  // namespace varo
