// Record arrays in the owner's memory.
#include "engine/object/property/custom_param_records.h"

#include "engine/object/property/custom_param.h"
#include "engine/object/object_link.h"

namespace varo {
namespace custom_records_detail {

// Every check comes before the group is opened, so a null owner, a count of 0 or an area without
// an allocator leaves the owner's work block untouched.
void* AllocateOwnerRecords(CObject* owner, uint32_t n, uint32_t size) {
    if (owner == nullptr || n == 0) return nullptr;
    // Handle 0: the owner's memory is owned elsewhere and has no area to take records from.
    const uint8_t id = owner->GetMemHandle();
    if ((id & kAreaIdMask) == 0 || GetAllocator(id) == nullptr) return nullptr;
    // Widened before multiplying: 0x10000000 records of 16 bytes make 0x100000000 bytes, which
    // 32-bit arithmetic would wrap to 0.
    const uint64_t bytes = uint64_t{n} * size;
    // Opened before the allocation so that the array falls inside the owner's group; leaving the
    // function ends the scope.
    ScopedBlockGroup group(id, owner->GetWorkMemory());
    void* array = AllocateFromAllocator(bytes, id, ALLOC_ALIGN{16, 0});
    if (array != nullptr) std::memset(array, 0, bytes);
    return array;
}

}  // namespace custom_records_detail

uint32_t FindOwnerParamSet(const CObjectLink* link) {
    ICustomParamCtrl* ctrl = GetCustomParamCtrl();
    if (link == nullptr || link->GetObject() == nullptr || ctrl == nullptr) return 0;
    return ctrl->FindSet(static_cast<uint32_t>(link->GetObject()->GetNameCrc()));
}

TVector4* GetCustomParamValue(uint32_t param) {
    ICustomParamCtrl* ctrl = GetCustomParamCtrl();
    if (ctrl == nullptr || param == 0) return nullptr;
    ICustomParamCtrl::ParamData* data = ctrl->GetParam(param);
    // Points into the controller's ParamData record, so a write through it changes the parameter
    // itself.
    return data != nullptr ? &data->m_value : nullptr;
}
}  // namespace varo
