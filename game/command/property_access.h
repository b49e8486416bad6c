// Reaching a named property of an object or of a global parameter set for the script and
// sequence commands: the object by the hash of its name in any search list (the last first),
// the property in the component of a type (or the object's own table, then its components'), and
// the rule on which members a command may touch: class values and members of several elements
// are refused; a text is a member pointing at one-byte characters.
#pragma once

#include <cstdint>

#include "engine/object/property/property.h"

namespace vesk {

bool IsRefusedCommandProperty(const varo::PropertyDesc& desc);
bool IsTextCommandProperty(const varo::PropertyDesc& desc);

// The property and, in *outTarget, the instance its offsets apply to (the component, or the object
// itself); null when the object or the property is missing or refused.
const varo::PropertyDesc* FindCommandObjectProperty(uint32_t objectHash, uint32_t propertyHash, uint32_t componentHash,
                                                    void** outTarget);
// The property of the set of that class-name hash (the first registered) and, in *outSet, the
// set's object; null when the set has no object now, or the property is missing or refused.
const varo::PropertyDesc* FindCommandParamProperty(uint32_t setHash, uint32_t propertyHash, void** outSet);

}  // namespace vesk
