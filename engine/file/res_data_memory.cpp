// Requests of data resources whose file goes to their owner's completion function.
#include "engine/file/res_data_memory.h"

#include "engine/file/registered_resource.h"
#include "engine/foundation/hash.h"

namespace varo {

bool RequestResDataFile(uint8_t areaId, CResDataMemory* object, const char* fileName) {
    if (object == nullptr || fileName == nullptr || fileName[0] == '\0') return false;
    if (object->GetRefCount() == 0) object->SetNameHash(CalcNameHash(fileName));
    return AcquireResource(areaId, object, fileName);
}

}  // namespace varo
