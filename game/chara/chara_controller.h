// CCharaController: the game's field-character controller for the engine, over the field
// world's object table. A handle is valid while its slot is below 512 and the slot holds that
// very handle; a bad handle answers 0, false, null or 512 as each operation says. Main thread.
#pragma once

#include <cstdint>

#include "engine/object/chara_controller.h"

namespace vesk {

class CCharaController final : public varo::ICharaController {
public:
    void Reserved() override {}
    // The record is made from the request (scale 1, the flag bits packed for the builder) and its
    // handle is written out (0 when the table is full or there is no world).
    bool Create(uint32_t* outHandle, const varo::CharaCreateRequest& request) override;
    uint32_t Release(uint32_t handle) override;
    // The field's build pass over the table.
    void UpdateAll() override;
    uint32_t AddResource(uint32_t handle, const varo::CharaResourceRequest& request) override;
    bool IsLoading(uint32_t handle) override;
    bool IsLoadingAny(uint32_t handle) override { return IsLoading(handle); }
    uint32_t PlayMotion(uint32_t* outPlay, uint32_t handle, uint32_t motionHash, int32_t flags, float blendTime,
                        uint8_t option) override;
    varo::CObject* GetModelObject(uint32_t handle) override;
};

CCharaController& GetCharaControllerInstance();

// The creation flags of a request's flag byte: bits 0-2 kept, bit 3 to bit 7, and bits 4-5 as
// bits 3-4 of the second byte (bits 8-15 of the answer).
uint32_t PackCharaCreateFlags(uint8_t flags);

}  // namespace vesk
