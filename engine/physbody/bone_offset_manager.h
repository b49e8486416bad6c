// CBoneOffsetManager: offsets that bend single bones of a model on top of its animation. Each
// offset adds a translation, multiplies a scale and composes a rotation onto one bone's local pose
// every frame after the animation, then the model's world matrices are recomputed from the
// nearest common ancestor of each owner's bent bones. Offsets are addressed by handles (serial in
// the high 16 bits, slot in the low; 0 is none); a stale or zero handle is ignored everywhere.
// The object owning offsets carries a "CBoneOffsetProperty" whose detach removes them. One
// instance, made with the game world; main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/math_types.h"

namespace varo {

class CObject;
class gmdCObjModel;
class CBoneOffsetManager;

using BoneOffsetCallback = void (*)(CBoneOffsetManager* manager, uint32_t handle, uint64_t userData);

class CBoneOffsetManager {
public:
    struct BONE_OFFSET_DATA {
        float scale[3] = {1.0f, 1.0f, 1.0f};
        float rotation[4] = {0.0f, 0.0f, 0.0f, 10.0f};  // quaternion, or Euler angles when w is 10.0
        float translation[3] = {};
        BoneOffsetCallback callback = nullptr;
        gmdCObjModel* model = nullptr;
        CObject* owner = nullptr;  // whose node matrices go stale when the bones move
        uint64_t userData = 0;
        uint32_t ownerKey = 0;  // the owner object's name hash
        uint16_t bone = 0;
        uint8_t serial = 0;
        uint8_t active = 0;
        static constexpr auto kListKey = &BONE_OFFSET_DATA::ownerKey;
    };
    struct Transform {
        float scale[3];
        float rotation[4];
        float translation[3];
    };
    static constexpr uint32_t kCapacity = 128;
    static constexpr uint8_t kArea = 7;

    bool Init();
    void Term();
    void Clear();
    // 0 for a full list, a null object, an object without a model or a bone the model lacks.
    // Without forceNew an existing offset of the same object and bone answers its handle.
    uint32_t AddBoneOffset(CObject* object, uint32_t boneHash, bool forceNew);
    BONE_OFFSET_DATA* GetBoneOffset(uint32_t handle) const;
    void SetCallback(uint32_t handle, BoneOffsetCallback callback, uint64_t userData);
    void SetScale(uint32_t handle, const float scale[3]);
    void SetRotation(uint32_t handle, const float rotation[4]);
    void SetTranslation(uint32_t handle, const float translation[3]);
    void SetTransform(uint32_t handle, const Transform& transform);
    void Activate(uint32_t handle);
    void RemoveBoneOffset(uint32_t handle);
    // Removes every offset of the owner key; how many.
    uint32_t RemoveAll(uint32_t ownerKey);
    // Applies every active offset whose model has a pose, then recomputes the world matrices.
    void Update();

    uint32_t GetCount() const { return m_list.GetCount(); }
    bool IsCreated() const { return m_list.IsCreated(); }
    // The serial the next offset gets (never 0).
    uint8_t GetNextSerial() const { return m_nextSerial; }
    void SetNextSerial(uint8_t serial) { m_nextSerial = serial != 0 ? serial : 1; }

private:
    using List = CListData<BONE_OFFSET_DATA, unsigned int, CListDataMemory<1>, CListDataDataIF<BONE_OFFSET_DATA>>;
    List m_list;
    uint32_t m_propertyHash = 0;
    uint8_t m_nextSerial = 1;
    uint16_t m_lastRecomputeBone = 0;
    friend struct BoneOffsetManagerPeek;  // read accessors only tests use
};

CBoneOffsetManager& GetBoneOffsetManager();

}  // namespace varo
