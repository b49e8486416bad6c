// TModelObject<Model, Base>: a scene object that embeds its model. Nodes are the model's bones:
// FindNode answers bone number + 1 for a bone name hash (0xFFFF for none), and a node's world
// matrix is the object's world matrix times the bone matrix, kept in a node entry of the matrix
// cache that goes stale with the object's own entry.
#pragma once

#include <cstdint>

#include "engine/model/model.h"
#include "engine/object/object.h"

namespace varo {

template <class Model, class Base>
class TModelObject : public Base {
public:
    // The model part is built after the object part, in the same memory area.
    TModelObject(uint8_t memHdl, const char* name, CObject* parent, uint32_t searchList = 0)
        : Base(memHdl, name, parent, searchList), m_model(memHdl) {}

    Model& GetModel() { return m_model; }
    const Model& GetModel() const { return m_model; }

    uint32_t FindNode(uint32_t nodeHash) override;
    const TMatrix34* GetNodeWorldMatrix(uint32_t* cell, uint32_t nodeHash) override;

protected:
    Model m_model;
};

extern template class TModelObject<gmdCObjModel, CObject>;
using CModelObject = TModelObject<gmdCObjModel, CObject>;

// The model of an object when it is a model object, else null.
gmdCObjModel* GetObjectModel(CObject* object);

// Whether the object is shown: false when it lacks the display flag (0x4) or is pending deletion
// (0x8); true at an object with the root flag (0x80), else the parent's answer (false past the
// top, which has no root).
bool IsFlaggedUpChain4(const CObject* object);
// The twin walk over the second enable (0x2).
bool IsFlaggedUpChain2(const CObject* object);

}  // namespace varo
