// Cloth setting files (either form) as a dynamic animation builds a cloth plan from one: the
// plan is set up over a small model (a root, a spine, a head and two strands of named bones,
// a hand that is no skeleton bone), put on its animated pose, stepped for a few frames with wind
// and sub-steps while the pose moves, its bone results read, then released. Nothing may stay
// allocated.
#include <cstring>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/physics/cloth/cloth_plan.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_cloth_setting {

namespace {

using namespace varo;

constexpr uint8_t kArea = 16;  // CHARA_RES

struct BoneDef {
    const char* name;
    uint16_t parent;
    float x, y, z;
};
constexpr BoneDef kBones[] = {
    {"root", 0xFFFF, 0, 0, 0},      {"spine", 0, 0, 1.0f, 0},     {"head", 1, 0, 1.6f, 0},
    {"hair_a", 2, 0, 1.5f, -0.1f},  {"hair_b", 3, 0, 1.3f, -0.1f}, {"hair_c", 4, 0, 1.1f, -0.1f},
    {"skirt_a", 0, 0.2f, 0.9f, 0},  {"skirt_b", 6, 0.25f, 0.6f, 0}, {"skirt_c", 7, 0.3f, 0.3f, 0},
};
constexpr uint32_t kBoneCount = sizeof(kBones) / sizeof(kBones[0]);

class Model final : public IClothPlanModel {
public:
    uint16_t FindBoneIndex(uint32_t hash) const override {
        for (uint32_t i = 0; i < kBoneCount; ++i)
            if (CalcNameHash(kBones[i].name) == hash) return static_cast<uint16_t>(i);
        return kClothNoBone;
    }
    uint32_t GetBoneCount() const override { return kBoneCount; }
    bool IsSkeletonLoaded() const override { return true; }
    TMatrix34 GetBindMatrix(uint16_t bone) const override {
        TMatrix34 m = GetIdentityMatrix34();
        if (bone < kBoneCount) {
            m.m[0][3] = kBones[bone].x;
            m.m[1][3] = kBones[bone].y;
            m.m[2][3] = kBones[bone].z;
        }
        return m;
    }
    uint16_t GetParentBone(uint16_t bone) const override { return bone < kBoneCount ? kBones[bone].parent : kClothNoBone; }
    TMatrix34 GetWorldMatrix() const override { return GetIdentityMatrix34(); }
};

}  // namespace

VARO_FUZZ_TARGET(cloth_setting) {
    fuzz::SetUpEnvironment(32u << 20);
    const uint64_t before = fuzz::LiveBlocks();
    {
        // The file in a block of its own so the sanitizer sees its end.
        std::vector<uint8_t> file(data, data + size);
        const Model model;
        ClothPlan plan;
        std::memset(static_cast<void*>(&plan), 0, sizeof plan);
        plan.Setup(kArea, &model, file.data(), static_cast<uint32_t>(file.size()));
        std::vector<TMatrix34> bones(kBoneCount);
        for (uint16_t b = 0; b < kBoneCount; ++b) bones[b] = model.GetBindMatrix(b);
        ClothPlan::UpdateParams params{};
        params.world = GetIdentityMatrix34();
        params.inverseWorld = GetIdentityMatrix34();
        params.boneMatrices = bones.data();
        params.boneMatrixCount = kBoneCount;
        params.wind = TVector4(0.5f, 0.0f, 0.2f, 0.0f);
        plan.ResetToPose(params);
        for (uint32_t frame = 0; frame < 6; ++frame) {
            // The head turns and the model walks on; the last frames give fewer bone matrices.
            bones[2].m[0][3] += 0.05f;
            params.world.m[2][3] += 0.1f;
            if (frame >= 4) params.boneMatrixCount = 3;
            plan.Update(params, frame == 3 ? 0.0f : 1.0f / 30.0f, frame % 3);
        }
        volatile float sink = 0.0f;
        for (uint32_t b = 0; b < plan.m_boneCount; ++b) {
            TMatrix34 result;
            if (plan.ComputeBoneResult(b, &result)) sink = sink + result.m[1][3];
        }
        for (uint32_t v = 0; v < plan.m_vertexCount; ++v) {
            TVector4 target;
            if (plan.GetTarget(v, &target)) sink = sink + target.y;
        }
        plan.Release();
    }
    fuzz::ExpectLiveBlocks(before, "cloth setting file");
    return 0;
}

}  // namespace fuzz_cloth_setting
