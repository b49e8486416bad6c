// The model object's node lookups and node matrices through the matrix cache.
#include "engine/model/model_object.h"

#include "engine/foundation/math.h"
#include "engine/object/matrix_cache.h"

namespace varo {

template <class Model, class Base>
uint32_t TModelObject<Model, Base>::FindNode(uint32_t nodeHash) {
    const uint16_t bone = m_model.FindBoneIndex(nodeHash, 0xFFFF);
    // Bone 0 answers 1, the same numbering that GetNodeWorldMatrix hands to the cache.
    return bone == 0xFFFF ? 0xFFFFu : uint32_t{bone} + 1;
}

template <class Model, class Base>
const TMatrix34* TModelObject<Model, Base>::GetNodeWorldMatrix(uint32_t* cell, uint32_t nodeHash) {
    // Hash 0 means the object itself, which the base class answers.
    if (nodeHash == 0) return Base::GetNodeWorldMatrix(cell, 0);
    const TMatrix34& world = this->GetWorldMatrix();
    IMatrixCache* cache = GetMatrixCache();
    uint32_t* own = this->GetMatrixEntry();
    // Without a cache or an entry of the object's own, the object's world matrix stands in, and
    // the cell is zeroed so that it names no entry.
    if (cache == nullptr || own == nullptr) {
        if (cell != nullptr) *cell = 0;
        return &world;
    }
    uint32_t word = cell != nullptr ? *cell : 0u;
    // A cell that already holds a slot skips the lookup by hash. This is why the word is written
    // back on the paths below.
    if (!MatrixCacheWord::HasSlot(word) && !cache->FindOrAddNode(own, nodeHash, &word, true)) {
        if (cell != nullptr) *cell = 0;
        return &world;
    }
    if (const TMatrix34* current = cache->GetIfCurrent(&word, nullptr)) {
        if (cell != nullptr) *cell = word;
        return current;
    }
    // A node someone gave a function of its own (a point that is no bone of the model) is made
    // by that function only: two makers would leave its readers seeing it flip between them.
    const MatrixRecomputeFn maker = cache->GetRecompute(&word);
    // The object's own function does not count as a separate maker; nodes that share it are
    // computed below.
    if (maker != nullptr && maker != cache->GetRecompute(own)) {
        const TMatrix34* made = cache->Get(&word, true);
        if (cell != nullptr) *cell = word;
        return made;
    }
    const uint16_t bone = m_model.FindBoneIndex(nodeHash, 0xFFFF);
    // An unknown bone leaves the object's world matrix in place with node number -1. Otherwise the
    // bone's model matrix is combined with it, and bone 4 is stored as node 5.
    TMatrix34 matrix = world;
    int16_t nodeNumber = -1;
    TMatrix34 boneMatrix;
    if (bone != 0xFFFF && m_model.GetBoneModelMatrix(bone, boneMatrix)) {
        MulMatrix34(matrix, world, boneMatrix);
        nodeNumber = static_cast<int16_t>(bone + 1);
    }
    const TMatrix34* stored = cache->Store(&word, matrix, nodeNumber, true);
    if (cell != nullptr) *cell = word;
    return stored;
}

template class TModelObject<gmdCObjModel, CObject>;

gmdCObjModel* GetObjectModel(CObject* object) {
    // The cast gives null for a null object as well as for one of another type.
    auto* model = dynamic_cast<CModelObject*>(object);
    return model != nullptr ? &model->GetModel() : nullptr;
}

bool IsFlaggedUpChain4(const CObject* object) {
    for (const CObject* o = object; o != nullptr; o = o->GetParent()) {
        // The flags are tested before the root check, so the root itself must pass them too.
        if (!o->HasFlag(kObjectDisplay) || o->HasFlag(kObjectPendingDelete)) return false;
        if (o->HasFlag(kObjectRoot)) return true;
    }
    return false;
}

bool IsFlaggedUpChain2(const CObject* object) {
    for (const CObject* o = object; o != nullptr; o = o->GetParent()) {
        if (!o->HasFlag(kObjectEnable2) || o->HasFlag(kObjectPendingDelete)) return false;
        if (o->HasFlag(kObjectRoot)) return true;
    }
    return false;
}

}  // namespace varo
