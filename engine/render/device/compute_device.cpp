// The compute device's binding tables and the dispatch on a device context.
#include "engine/render/device/compute_device.h"

#include <cstring>

#include "engine/render/uniform_block.h"
#include "platform/gfx/gfx.h"

namespace varo {

namespace {

// An empty block would divide by zero, so a count of 0 gives 0. Otherwise the quotient is the
// bytes per element: 4096 bytes over 256 elements gives 16.
uint16_t ComputeElementValue(uint32_t size, uint32_t count) {
    return count == 0 ? uint16_t{0} : static_cast<uint16_t>(size / count);
}

}  // namespace

// The used count is a high-water mark shared by all three tables. With a count of 2, setting slot
// 5 raises it to 6, and setting slot 1 afterwards leaves it at 6. Emptying a slot does not lower
// it; only ResetBindings does. Callers check the slot against the table size first.
void CComputeDevice::RaiseUsed(uint32_t slot) {
    if (m_usedSlots < slot + 1) m_usedSlots = static_cast<uint8_t>(slot + 1);
}

// Common path of the setters that count references. A null object empties the slot: the old
// reference is dropped and the entry stays marked held with nothing in it, which ApplyBindings
// skips.
void CComputeDevice::SetHeld(Slot* table, uint32_t slot, plat::gfx::Object* object, uint32_t size,
                             uint16_t elementValue, uint32_t firstElement, uint8_t raw, bool alwaysHeld) {
    // Slot indices past the table are a caller's fault; refuse them rather than write past it.
    if (slot >= kSlotCount) return;
    Slot& entry = table[slot];
    // Only a counted object may be released below. The uniform table passes alwaysHeld, so its
    // object counts as referenced whatever the flag says.
    plat::gfx::Object* current = (alwaysHeld || entry.held) ? entry.object : nullptr;
    // Setting the same object again keeps the one reference the slot already has. For a different
    // object, the new reference is taken before the old one is dropped, so an object kept alive
    // only through the old one survives the swap.
    if (object != current) {
        if (object != nullptr) object->AddRef();
        if (current != nullptr) current->Release();
    }
    entry.object = object;
    entry.holder = nullptr;
    entry.heldSize = size;
    entry.elementValue = elementValue;
    entry.firstElement = firstElement;
    entry.raw = raw;
    entry.held = 1;
    RaiseUsed(slot);
}

// Turns the slot into a holder entry, or an empty one when the holder is null. No reference is
// taken, so the block must still exist whenever ApplyBindings runs.
void CComputeDevice::SetHolder(Slot* table, uint32_t slot, const CUniformBlock* holder) {
    if (slot >= kSlotCount) return;
    Slot& entry = table[slot];
    // The release must come before the entry is overwritten, since the slot's pointer is the only
    // record of that reference.
    if (entry.held != 0 && entry.object != nullptr) entry.object->Release();
    entry = Slot{};
    entry.holder = holder;
    RaiseUsed(slot);
}

void CComputeDevice::SetUniformBlock(uint32_t slot, const CUniformBlock* block) {
    // The buffer is fetched now, not at bind time. If the block later gets another buffer, the
    // slot keeps the old one until it is set again.
    plat::gfx::Buffer* buffer = block != nullptr ? block->GetDeviceBuffer() : nullptr;
    const uint32_t size = block != nullptr ? block->GetByteSize() : 0;
    SetHeld(m_uniform, slot, static_cast<plat::gfx::Object*>(buffer), size, 0, 0, 0, true);
}

void CComputeDevice::SetBufferResource(uint32_t slot, const CUniformBlock* block) {
    if (block == nullptr) {
        SetResourceView(slot, nullptr, 0, 0, 0);
        return;
    }
    SetResourceView(slot, block->GetShaderResourceView(), block->GetByteSize(),
                    ComputeElementValue(block->GetByteSize(), block->GetElementCount()),
                    block->IsRaw() ? 1 : 0);
}

void CComputeDevice::SetResourceView(uint32_t slot, plat::gfx::ShaderResourceView* view, uint32_t size,
                                     uint16_t elementValue, uint8_t raw) {
    SetHeld(m_resource, slot, static_cast<plat::gfx::Object*>(view), size, elementValue, 0, raw, false);
}

// The first element is recorded in the slot; the element value stays 0 because no count is given.
void CComputeDevice::SetResourceRange(uint32_t slot, plat::gfx::ShaderResourceView* view,
                                      uint32_t firstElement, uint32_t size) {
    SetHeld(m_resource, slot, static_cast<plat::gfx::Object*>(view), size, 0, firstElement, 0, false);
}

void CComputeDevice::SetResourceHolder(uint32_t slot, const CUniformBlock* holder) {
    SetHolder(m_resource, slot, holder);
}

void CComputeDevice::SetBufferUnordered(uint32_t slot, const CUniformBlock* block) {
    if (block == nullptr) {
        SetUnorderedView(slot, nullptr, 0, 0, 0);
        return;
    }
    SetUnorderedView(slot, block->GetUnorderedAccessView(), block->GetByteSize(),
                     ComputeElementValue(block->GetByteSize(), block->GetElementCount()),
                     block->IsRaw() ? 1 : 0);
}

void CComputeDevice::SetUnorderedView(uint32_t slot, plat::gfx::UnorderedAccessView* view, uint32_t size,
                                      uint16_t elementValue, uint8_t raw) {
    SetHeld(m_unordered, slot, static_cast<plat::gfx::Object*>(view), size, elementValue, 0, raw, false);
}

void CComputeDevice::SetUnorderedRange(uint32_t slot, plat::gfx::UnorderedAccessView* view,
                                       uint32_t firstElement, uint32_t size) {
    SetHeld(m_unordered, slot, static_cast<plat::gfx::Object*>(view), size, 0, firstElement, 0, false);
}

void CComputeDevice::SetUnorderedHolder(uint32_t slot, const CUniformBlock* holder) {
    SetHolder(m_unordered, slot, holder);
}

// The index comes back even when it is out of range and nothing was stored. The pointer is kept as
// is, without a reference, and ResetBindings leaves it in place.
uint8_t CComputeDevice::SetExtra(uint8_t index, void* pointer) {
    if (index < kExtraCount) m_extra[index] = pointer;
    return index;
}

void* CComputeDevice::GetExtra(uint8_t index) const {
    return index < kExtraCount ? m_extra[index] : nullptr;
}

void CComputeDevice::ResetBindings() {
    for (uint32_t i = 0; i < m_usedSlots && i < kSlotCount; ++i) {
        // Uniform entries are released without a look at the held flag, matching the alwaysHeld
        // argument their setter passes.
        if (m_uniform[i].object != nullptr) m_uniform[i].object->Release();
        if (m_resource[i].object != nullptr && m_resource[i].held != 0) m_resource[i].object->Release();
        if (m_unordered[i].object != nullptr && m_unordered[i].held != 0) m_unordered[i].object->Release();
    }
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        m_uniform[i] = Slot{};
        m_resource[i] = Slot{};
        m_unordered[i] = Slot{};
    }
    m_usedSlots = 0;
}

// ---- DX11 ----

bool CComputeDeviceDX11::Init(uint8_t id0, uint8_t id1, uint8_t id2, plat::gfx::Context* context) {
    if (context == nullptr) return false;
    // The context pointer is stored without taking a reference, and Release does not clear it.
    m_pContext = context;
    m_allocatorIds[0] = id0;
    m_allocatorIds[1] = id1;
    m_allocatorIds[2] = id2;
    return true;
}

void CComputeDeviceDX11::Release() {
    m_pShader = nullptr;
    ResetBindings();
}

// Binds slot by slot up to the used count. An empty slot makes no call, so the context keeps
// whatever it had there.
void CComputeDeviceDX11::ApplyBindings() {
    if (m_pContext == nullptr) return;
    for (uint32_t i = 0; i < m_usedSlots && i < kSlotCount; ++i) {
        if (m_uniform[i].object != nullptr) {
            // The downcast relies on each table receiving one kind of object: buffers here, and
            // the matching view type in the other two.
            plat::gfx::Buffer* buffer = static_cast<plat::gfx::Buffer*>(m_uniform[i].object);
            m_pContext->SetConstantBuffers(plat::gfx::Stage::kCompute, i, 1, &buffer);
        }
        const Slot& resource = m_resource[i];
        plat::gfx::ShaderResourceView* view = nullptr;
        if (resource.object != nullptr) {
            view = static_cast<plat::gfx::ShaderResourceView*>(resource.object);
        } else if (resource.holder != nullptr) {
            // Asking the holder at this point picks up a view the block has replaced since the
            // slot was set. A null view is still bound, which clears that slot on the context.
            view = resource.holder->GetShaderResourceView();
        }
        if (resource.object != nullptr || resource.holder != nullptr) {
            m_pContext->SetShaderResources(plat::gfx::Stage::kCompute, i, 1, &view);
        }
        const Slot& unordered = m_unordered[i];
        plat::gfx::UnorderedAccessView* uav = nullptr;
        if (unordered.object != nullptr) {
            uav = static_cast<plat::gfx::UnorderedAccessView*>(unordered.object);
        } else if (unordered.holder != nullptr) {
            uav = unordered.holder->GetUnorderedAccessView();
        }
        if (unordered.object != nullptr || unordered.holder != nullptr) {
            m_pContext->SetUnorderedViews(i, 1, &uav);
        }
    }
}

// The tables are left untouched, so a second Dispatch binds the same resources again until they
// are replaced or reset.
void CComputeDeviceDX11::Dispatch(uint32_t x, uint32_t y, uint32_t z) {
    // A shader record whose load failed has no shader: it is unusable, like no shader at all.
    if (m_pShader == nullptr || m_pShader->shader == nullptr || m_pContext == nullptr) return;
    m_pContext->SetShader(plat::gfx::Stage::kCompute, m_pShader->shader);
    ApplyBindings();
    m_pContext->Dispatch(x, y, z);
    m_pContext->SetShader(plat::gfx::Stage::kCompute, nullptr);
    const uint32_t used = m_usedSlots;
    if (used == 0) return;
    plat::gfx::Buffer* noBuffers[kSlotCount] = {};
    plat::gfx::ShaderResourceView* noViews[kSlotCount] = {};
    plat::gfx::UnorderedAccessView* noUavs[kSlotCount] = {};
    // One call clears the whole used range, gaps included: with only slots 0 and 3 set, the count
    // is 4 and slots 0 to 3 are cleared. Without this, later work on the context would still find
    // these resources bound.
    m_pContext->SetConstantBuffers(plat::gfx::Stage::kCompute, 0, used, noBuffers);
    m_pContext->SetShaderResources(plat::gfx::Stage::kCompute, 0, used, noViews);
    // The device has fewer unordered-access slots than the table; clear what it has.
    const uint32_t uavCount =
        used < plat::gfx::kUnorderedAccessSlots ? used : plat::gfx::kUnorderedAccessSlots;
    m_pContext->SetUnorderedViews(0, uavCount, noUavs);
}

}  // namespace varo
