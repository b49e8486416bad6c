// ClothPlan: the engine's own bone-chain solver for secondary motion (hair, tails, ribbons, skirt
// strips). Chains of skeleton bones become chains of point masses joined by distance springs,
// each bound to its animated bone (pinned or soft); gravity and a filtered gusty wind move them,
// ellipsoid and cylinder shapes on bones push them out, and every chain bone's orientation is
// rebuilt from the vertices after each update. It never touches the physics scene.
// Invariant: every working array pointer points into the owned block of its group (Rebase makes
// it so again after a byte copy); a group whose allocation failed has count 0 and is skipped.
// One instance is used by one thread, its owner's update thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

// What the build needs of the model that wears a plan: its skeleton's bones and the object's
// world matrix. The owner of the plan implements it over its model object.
class IClothPlanModel {
public:
    // The model's bone of a name hash, 0xFFFF when absent.
    virtual uint16_t FindBoneIndex(uint32_t nameHash) const = 0;
    virtual uint32_t GetBoneCount() const = 0;
    virtual bool IsSkeletonLoaded() const = 0;
    // The model-space bind-pose matrix of a bone below the bone count.
    virtual TMatrix34 GetBindMatrix(uint16_t bone) const = 0;
    // The parent of a bone, 0xFFFF for a root.
    virtual uint16_t GetParentBone(uint16_t bone) const = 0;
    virtual TMatrix34 GetWorldMatrix() const = 0;

protected:
    ~IClothPlanModel() = default;
};

inline constexpr int32_t CLOTH_BONE_NONE = 0;
inline constexpr int32_t CLOTH_BONE_CHAIN = 1;
inline constexpr int32_t CLOTH_BONE_PINNED = 2;
inline constexpr int32_t CLOTH_COLLISION_NONE = 0;
inline constexpr int32_t CLOTH_COLLISION_ELLIPSE = 1;
inline constexpr int32_t CLOTH_COLLISION_PIPE = 2;
inline constexpr uint16_t kClothNoBone = 0xFFFF;

class ClothPlan {
public:
    struct Bone {
        int32_t kind;  // CLOTH_BONE_*
        int32_t axisMode;  // 0-5: which axis follows the chain
        int32_t vertexCount;  // always 4
        int32_t vertices[4];  // A, B, C, D
        TMatrix34 matrix;  // animated world matrix of this update
    };
    struct VertexBind {
        float x, y, z;  // in the bone's frame
        int32_t boneSlot;  // -1: none
        float weight;  // >= 1 pins
        float maxDistance;
        float stiffness;
    };
    struct Spring {
        int32_t a, b;
        float weight;  // a moves by 1 - weight, b by weight
        float restLength;  // model space
    };
    struct Collision {
        int32_t kind;  // CLOTH_COLLISION_*
        uint32_t groupMask;
        int32_t boneSlot;
        float friction;
        TVector4 center;  // bone frame
        TVector4 radii;
        int32_t axis;  // -1 none, 0-2
    };
    struct Triangle {
        int32_t v[3];
    };
    // The argument block of Update and ResetToPose. The plan reads the first three fields and the
    // matrix count (a bone past it reads as the identity, so it sits on the object's world matrix).
    struct UpdateParams {
        TMatrix34 world;
        TVector4 wind;
        const TMatrix34* boneMatrices;  // model space, one per skeleton bone
        uint32_t boneMatrixCount;
        TMatrix34 inverseWorld;  // the owner's; not read by the plan
    };

    class BindObject;
    class BoneLine;
    struct LinePoint;
    struct LineRef;
    struct LineBind;
    struct CollisionSetting;
    struct Setting;
    struct BuildContext;

    // ---- life cycle ----
    void Clear();
    // Clear, then the instance part; keeps the area id and the owned blocks.
    void Init();
    // Zeroes the owned blocks, Init, then builds from the setting file. True whatever the file
    // held; a file that produced no vertex leaves an instance on which Update does nothing.
    bool Setup(uint8_t areaId, const IClothPlanModel* model, const void* data, uint32_t size);
    // Frees the owned blocks (unless bit 7 of the area id is set) and the hit buffer, then Init.
    void Release();
    void ResetToPose(const UpdateParams& params);
    void Update(const UpdateParams& params, float dt, uint32_t subSteps);

    // ---- allocation family: each frees its group first; 0 elements or a refusal leaves it empty ----
    bool AllocBones(uint32_t n);
    bool AllocVertices(uint32_t n);
    bool AllocVertexBinds(uint32_t n);
    bool AllocSprings(uint32_t n);
    bool AllocCollisions(uint32_t n);
    bool AllocTriangles(uint32_t n);
    bool AllocDirections();
    void Rebase();

    // ---- the parts (cloth_setting.cpp, cloth_build.cpp, cloth_step.cpp, cloth_collision.cpp) ----
    static void BuildFromSetting(ClothPlan* instance, const void* data, uint32_t size, const IClothPlanModel* model,
                                 uint8_t areaId);
    void UpdateBoneMatrices(const UpdateParams& params);
    // The common ancestor rule of the base bone, for a bone found at `bone`.
    void UpdateBaseBone(uint16_t bone, const IClothPlanModel* model);
    // Rejected when the triangles are full or an index is not below the vertex count.
    bool AddTriangle(int32_t a, int32_t b, int32_t c, int32_t* useCounter);
    TVector4 FilterWind(const TVector4& input, float dt);
    void Step(float dt, const TVector4& wind, float phase);
    void SolveSprings();
    void ApplySpring(const Spring& spring, float scale);
    bool ComputeBoneResult(uint32_t bone, TMatrix34* out) const;
    float* EnsureHitBuffer(uint32_t n);
    void FreeHitBuffer();
    void ComputeDirections();
    void Collide();
    void CollideEllipse(uint32_t c);
    void CollidePipe(uint32_t c);
    bool CollideTriangle(TVector4* p0, TVector4* p1, TVector4* p2, const Collision& shape, const TMatrix34& m,
                         const TMatrix34& minv) const;
    void ApplyHitDamping(float a);

    // The bind target of a vertex (animated matrix of its bone slot times its local position);
    // false when the vertex has no bind or no bone slot.
    bool GetTarget(uint32_t v, TVector4* out) const;
    const VertexBind* GetBind(uint32_t v) const { return v < m_vertexBindCount ? &m_pVertexBinds[v] : nullptr; }

    bool IsSetUp() const { return m_setUp != 0; }
    bool IsSuspended() const { return m_suspended != 0; }
    bool IsBoneSimulated(uint32_t i) const { return i < m_boneCount && m_pBones[i].kind != CLOTH_BONE_NONE; }

    // ---- simulation core (Clear resets it) ----
    TMatrix34 m_world;
    float m_scale[3];
    uint32_t m_boneCount;
    uint16_t* m_pBoneIndex;
    Bone* m_pBones;
    TMatrix34* m_pBindMatrices;
    TMatrix34* m_pResultMatrices;
    TMatrix34* m_pAnimatedMatrices;
    uint32_t m_vertexCount;
    TVector4* m_pRestPositions;
    TVector4* m_pPositions;
    TVector4* m_pPrevPositions;
    TVector4* m_pVelocities;
    float* m_pHitSmoothing;
    TVector4* m_pDirections;
    uint32_t m_vertexBindCount;
    VertexBind* m_pVertexBinds;
    uint32_t m_springCount;
    Spring* m_pSprings;
    uint32_t m_collisionCount;
    Collision* m_pCollisions;
    uint32_t m_triangleArraySize;
    uint32_t m_triangleCount;
    Triangle* m_pTriangles;
    uint32_t m_iterations;
    float m_gravity[3];
    float m_springConstant;
    float m_airResistance;
    float m_velocityLimit;
    uint32_t m_hitBufferCapacity;
    float* m_pHitBuffer;

    // ---- instance part (Init sets it) ----
    uint8_t m_setUp;
    uint8_t m_suspended;
    float m_windScale;
    float m_windSpeed;
    float m_windDirection[3];
    float m_gustPhase;
    float m_windTimeConstant;
    uint16_t m_baseBone;
    uint8_t m_areaId;
    void* m_pBoneBlock;
    void* m_pVertexBlock;
    void* m_pVertexBindBlock;
    void* m_pSpringBlock;
    void* m_pCollisionBlock;
    void* m_pTriangleBlock;
    void* m_pDirectionBlock;

private:
    void FreeBlock(void*& block);
    void* AllocBlock(uint64_t size);
};

}  // namespace varo
