// TObjectInterface<ObjT, Base>: a property or component class whose owner is an object of class
// ObjT (a model object, say). It adds no fields; GetOwnerObject answers the owner as an ObjT, or
// null when the property is detached or its owner is of another class.
#pragma once

#include "engine/object/object.h"

namespace varo {

template <class ObjT, class Base>
class TObjectInterface : public Base {
public:
    ObjT* GetOwnerObject() const { return dynamic_cast<ObjT*>(this->GetObject()); }
};

}  // namespace varo
