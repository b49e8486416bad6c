// CComputeDevice / CComputeDeviceDX11: the resources of one compute dispatch, 14 slots each of
// uniform blocks, shader-readable and unordered-access resources, bound to a context just
// before Dispatch and unbound right after. Invariant: a slot holds a reference on its object
// exactly when it is "held" (set through a view or block, not a holder; a held entry's size may
// be 0 without becoming a holder); holders are read at bind time and never counted. Used by one thread only.
#pragma once

#include <cstdint>

namespace plat::gfx {
class Context;
class Object;
class Shader;
class Buffer;
class ShaderResourceView;
class UnorderedAccessView;
}  // namespace plat::gfx

namespace varo {

class CUniformBlock;

// What the compute device runs: the record a compute shader resource keeps its shader in. A
// record without a shader (a failed load) is unusable and dispatches nothing.
struct ComputeShaderRecord {
    plat::gfx::Shader* shader = nullptr;
};

class CComputeDevice {
public:
    static constexpr uint32_t kSlotCount = 14;
    static constexpr uint32_t kExtraCount = 4;

    // One binding. `object` is the view or buffer of a held entry; `holder` is the block whose
    // views are read at bind time (held size 0, no reference).
    struct Slot {
        plat::gfx::Object* object = nullptr;
        const CUniformBlock* holder = nullptr;
        uint32_t heldSize = 0;
        uint16_t elementValue = 0;  // byte size / count, 0 when the count is 0 or not given
        uint32_t firstElement = 0;
        uint8_t raw = 0;
        uint8_t held = 0;  // the slot holds a reference on `object`
    };

    CComputeDevice() = default;
    virtual ~CComputeDevice() = default;
    CComputeDevice(const CComputeDevice&) = delete;
    CComputeDevice& operator=(const CComputeDevice&) = delete;

    virtual void Release() = 0;
    virtual void Dispatch(uint32_t x, uint32_t y, uint32_t z) = 0;
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() = 0;
    virtual void ApplyBindings() = 0;
    virtual void SetShader(const ComputeShaderRecord* shader) = 0;
    // The block's buffer and byte size; a block without buffer empties the slot.
    virtual void SetUniformBlock(uint32_t slot, const CUniformBlock* block);
    // SetResourceView with the block's shader-resource view, size, size / count and raw flag.
    virtual void SetBufferResource(uint32_t slot, const CUniformBlock* block);
    virtual void SetResourceView(uint32_t slot, plat::gfx::ShaderResourceView* view, uint32_t size,
                                 uint16_t elementValue, uint8_t raw);
    virtual void SetResourceRange(uint32_t slot, plat::gfx::ShaderResourceView* view, uint32_t firstElement,
                                  uint32_t size);
    virtual void SetResourceHolder(uint32_t slot, const CUniformBlock* holder);
    virtual void SetBufferUnordered(uint32_t slot, const CUniformBlock* block);
    virtual void SetUnorderedView(uint32_t slot, plat::gfx::UnorderedAccessView* view, uint32_t size,
                                  uint16_t elementValue, uint8_t raw);
    virtual void SetUnorderedRange(uint32_t slot, plat::gfx::UnorderedAccessView* view, uint32_t firstElement,
                                   uint32_t size);
    virtual void SetUnorderedHolder(uint32_t slot, const CUniformBlock* holder);
    virtual uint8_t SetExtra(uint8_t index, void* pointer);
    virtual void* GetExtra(uint8_t index) const;
    virtual uint32_t Reserved20() const { return 0; }
    // Releases every held object below the used slots, zeroes the tables, used slots = 0.
    virtual void ResetBindings();

    const Slot& GetUniformSlot(uint32_t slot) const { return m_uniform[slot < kSlotCount ? slot : 0]; }
    const Slot& GetResourceSlot(uint32_t slot) const { return m_resource[slot < kSlotCount ? slot : 0]; }
    const Slot& GetUnorderedSlot(uint32_t slot) const { return m_unordered[slot < kSlotCount ? slot : 0]; }
    uint8_t GetAllocatorId(uint32_t i) const { return i < 3 ? m_allocatorIds[i] : 0; }

protected:
    void SetHeld(Slot* table, uint32_t slot, plat::gfx::Object* object, uint32_t size, uint16_t elementValue,
                 uint32_t firstElement, uint8_t raw, bool alwaysHeld);
    void SetHolder(Slot* table, uint32_t slot, const CUniformBlock* holder);
    void RaiseUsed(uint32_t slot);

    Slot m_uniform[kSlotCount];
    Slot m_resource[kSlotCount];
    Slot m_unordered[kSlotCount];
    void* m_extra[kExtraCount] = {};
    uint8_t m_allocatorIds[3] = {};
    uint8_t m_usedSlots = 0;
    friend struct ComputeDevicePeek;  // read accessors only tests use
};

class CComputeDeviceDX11 final : public CComputeDevice {
public:
    CComputeDeviceDX11() = default;
    ~CComputeDeviceDX11() override = default;

    // Forgets the shader, then ResetBindings.
    void Release() override;
    // Nothing without a shader (or without a usable one); else binds shader and slots,
    // dispatches, and unbinds the shader and the used slots of the context.
    void Dispatch(uint32_t x, uint32_t y, uint32_t z) override;
    void Reserved6() override {}
    void ApplyBindings() override;
    void SetShader(const ComputeShaderRecord* shader) override { m_pShader = shader; }
    // False without a context; stores context and ids.
    bool Init(uint8_t id0, uint8_t id1, uint8_t id2, plat::gfx::Context* context);

    const ComputeShaderRecord* GetShader() const { return m_pShader; }
    plat::gfx::Context* GetContext() const { return m_pContext; }

private:
    const ComputeShaderRecord* m_pShader = nullptr;
    plat::gfx::Context* m_pContext = nullptr;
};

}  // namespace varo
