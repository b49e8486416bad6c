// Skeleton files ("Q7SK", either byte order), as the skeleton resource takes a loaded file and
// the model code uses it: every bone is found by its name, its bind pose and matrices read, and
// the world matrices computed from the bind pose (all bones, from one bone, and partially from
// dirty bits, with a camera for camera-facing bones). The resource gives its bytes back.
#include <cstring>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/model/res_skeleton.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_skeleton {

namespace {
constexpr uint8_t kSkeletonArea = 16;  // CHARA_RES
}

VARO_FUZZ_TARGET(skeleton) {
    using namespace varo;
    fuzz::SetUpEnvironment();
    if (size == 0) return 0;
    const uint64_t before = fuzz::LiveBlocks();
    {
        void* bytes = AllocateFromAllocator(size, kSkeletonArea, {16, 0});
        if (bytes == nullptr) __builtin_trap();
        std::memcpy(bytes, data, size);
        CResSkeleton skeleton;
        bool givenBack = false;
        if (skeleton.Setup(kSkeletonArea, bytes, static_cast<uint32_t>(size), &givenBack)) {
            const uint16_t bones = skeleton.GetBoneCount();
            for (uint16_t b = 0; b < bones; ++b) {
                // A name order the file got wrong may make the bisection miss, never read outside.
                const uint16_t found = skeleton.FindBone(skeleton.GetBoneNameHash(b));
                if (found >= bones && found != 0xFFFF) __builtin_trap();
                const uint16_t parent = skeleton.GetParent(b);
                if (b != 0 && parent >= b) __builtin_trap();  // parents come first
                (void)skeleton.GetCameraFacingKind(b);
                (void)skeleton.GetBindMatrix(b);
                (void)skeleton.GetMatrixB(b);
            }
            std::vector<BONE_POSE> local(bones);
            std::vector<TMatrix34> world(bones);
            std::vector<uint8_t> markers(bones);
            std::vector<uint32_t> dirty((bones + 31u) / 32u, 0xFFFFFFFFu);
            skeleton.CopyBindPose(local.data());
            skeleton.CopyBoneMarkers(markers.data());
            TMatrix34 camera{};
            for (int r = 0; r < 3; ++r) camera.m[r][r] = 1.0f;
            skeleton.UpdateAllWorldMatrices(world.data(), local.data(), &camera);
            if (bones > 1) skeleton.UpdateWorldMatrices(world.data(), local.data(), 1, &camera);
            skeleton.UpdateWorldMatricesPartial(world.data(), local.data(), bones / 2, dirty.data(), &camera);
        } else if (!givenBack) {
            FreeToAllocator(bytes, kSkeletonArea);  // refused bytes stay the caller's (a later version goes back)
        }
        skeleton.Release();
    }
    fuzz::ExpectLiveBlocks(before, "skeleton file");
    return 0;
}

}  // namespace fuzz_skeleton
