// Mesh slot buffers made on request, their bit operations, the per-frame ring advance and the
// instanced upload, and their release.
#include "engine/model/mesh_slot_buffers.h"

#include <cstring>
#include <new>

#include "engine/foundation/math.h"
#include "engine/model/skinning_types.h"
#include "engine/render/render_buffer.h"
#include "engine/render/res_texture.h"

namespace varo {
namespace slot_buffers_detail {

// Bit i sits in word i / 32 at position i % 32, so i = 37 is bit 5 of word 1. A null array or an
// index at or past count reads as false, which lets the visibility queries run before their bits
// exist.
bool TestBit(const uint32_t* bits, uint32_t count, uint32_t i) {
    return bits != nullptr && i < count && ((bits[i >> 5] >> (i & 31u)) & 1u) != 0;
}

void WriteBit(uint32_t* bits, uint32_t count, uint32_t i, bool on) {
    // The bounds match TestBit, so an index whose write is dropped here also reads back as false.
    if (bits == nullptr || i >= count) return;
    if (on) {
        bits[i >> 5] |= 1u << (i & 31u);
    } else {
        bits[i >> 5] &= ~(1u << (i & 31u));
    }
}

// Primitives the visibility bits cover: the mesh's nodes until the part is bound.
uint32_t VisibleCount(const MESH_PART_INFO& part) {
    return part.m_primitiveCount != 0 ? part.m_primitiveCount : part.m_nodeCount;
}

// Rounds up to whole bytes: 8 primitives take 1 byte, 9 take 2 and 0 take none.
// CreateInstancedDraws and UploadInstancedDraws both size the record bits with it and must agree.
uint32_t ByteBits(uint32_t primitives) {
    return (primitives + 7u) / 8u;
}

}  // namespace slot_buffers_detail

using namespace slot_buffers_detail;

bool IsPrimitiveVisible(const MESH_PART_INFO& part, uint32_t primitive) {
    return TestBit(part.m_pVisibleBits, VisibleCount(part), primitive);
}
// Changes the live bits only. IsPrimitiveRenderVisible keeps its old answer until
// CopyVisibilityToRender runs.
void SetPrimitiveVisible(MESH_PART_INFO& part, uint32_t primitive, bool visible) {
    WriteBit(part.m_pVisibleBits, VisibleCount(part), primitive, visible);
}
// The bound is m_primitiveCount without the fallback to the node count, so this reads false for as
// long as that count is 0, even where IsPrimitiveVisible already answers by node.
bool IsPrimitiveRenderVisible(const MESH_PART_INFO& part, uint32_t primitive) {
    return TestBit(part.m_pPrevVisibleBits, part.m_primitiveCount, primitive);
}
// The copy is m_bitWords words of 32 bits, so neither array may be shorter than that. If one of
// them is missing, the other is left as it is.
void CopyVisibilityToRender(MESH_PART_INFO& part) {
    if (part.m_pPrevVisibleBits != nullptr && part.m_pVisibleBits != nullptr)
        std::memcpy(part.m_pPrevVisibleBits, part.m_pVisibleBits, size_t{part.m_bitWords} * 4);
}
// This wipes the frame's written bits, so CopyFrameBitsToPrevious has to come first when they are
// to serve as the previous frame's; in the other order it would copy zeros.
void ClearFrameBits(MESH_PART_INFO& part) {
    if (part.m_pWrittenBits != nullptr) std::memset(part.m_pWrittenBits, 0, size_t{part.m_bitWords} * 4);
}
void CopyFrameBitsToPrevious(MESH_PART_INFO& part) {
    if (part.m_pPrevWrittenBits != nullptr && part.m_pWrittenBits != nullptr)
        std::memcpy(part.m_pPrevWrittenBits, part.m_pWrittenBits, size_t{part.m_bitWords} * 4);
}
bool IsPrimitiveFrameBit(const MESH_PART_INFO& part, uint32_t primitive) {
    return TestBit(part.m_pWrittenBits, part.m_primitiveCount, primitive);
}

// Touches the working bits only; the submitted bits follow at the next UploadInstancedDraws. The
// record pointer needs no null test because m_instancedCount is set together with it and returns
// to 0 in ReleaseSlotBuffers.
void SetInstancedBit(MESH_PART_INFO& part, uint32_t record, uint32_t primitive, bool on) {
    if (record >= part.m_instancedCount || primitive >= part.m_primitiveCount) return;
    uint8_t& byte = part.m_pInstanced[record].workingBits[primitive >> 3];
    // Instanced bits are packed in bytes, unlike the 32-bit words of the visibility bits:
    // primitive 10 is bit 2 of byte 1.
    const auto bit = static_cast<uint8_t>(1u << (primitive & 7u));
    byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}
bool IsInstancedBit(const MESH_PART_INFO& part, uint32_t record, uint32_t primitive) {
    if (record >= part.m_instancedCount || primitive >= part.m_primitiveCount) return false;
    return ((part.m_pInstanced[record].workingBits[primitive >> 3] >> (primitive & 7u)) & 1u) != 0;
}

void MakeUvTransform(UV_TRANSFORM* out, const TexTransform& p) {
    MakeUvTransform(out, p.scaleU, p.scaleV, p.rotation, p.offsetU, p.offsetV);
}

// Overwrites the finished matrices from the stored parameters, so a value written straight into
// m_pUvTransforms does not survive this call.
void MakeUvTransforms(MESH_PART_INFO& part) {
    if (part.m_pUvParams == nullptr || part.m_pUvTransforms == nullptr) return;
    for (uint16_t i = 0; i < part.m_uvTransformCount; ++i) MakeUvTransform(&part.m_pUvTransforms[i], part.m_pUvParams[i]);
}

// Builds the pointer table on the part's first request and one block per primitive after that.
// Asking again for the same primitive succeeds and keeps the existing block with its content.
bool CreateOverrideBlock(gmdCObjModel& model, uint8_t partIndex, uint32_t primitive) {
    MESH_PART_INFO* part = model.GetPart(partIndex);
    if (part == nullptr || primitive >= part->m_primitiveCount) return false;
    if (part->m_ppOverrideBlocks == nullptr) {
        part->m_ppOverrideBlocks =
            static_cast<uint8_t**>(model.AllocModelBlock(uint64_t{sizeof(uint8_t*)} * part->m_primitiveCount));
        if (part->m_ppOverrideBlocks == nullptr) return false;
        // A null entry means that the primitive has no block. GetOverrideBlock and
        // ReleaseSlotBuffers read entries that were never filled in, so the table must start
        // zeroed.
        std::memset(part->m_ppOverrideBlocks, 0, sizeof(uint8_t*) * part->m_primitiveCount);
    }
    if (part->m_ppOverrideBlocks[primitive] != nullptr) return true;
    auto* block = static_cast<uint8_t*>(model.AllocModelBlock(9 * sizeof(TMatrix34) + 16));
    // The zeroed table stays on the part after this failure, so a later call can try again and
    // ReleaseSlotBuffers still frees it.
    if (block == nullptr) return false;
    for (int i = 0; i < 9; ++i) std::memcpy(block + i * sizeof(TMatrix34), &GetIdentityMatrix34(), sizeof(TMatrix34));
    // The nine enable bytes follow the ninth matrix, inside the 16 extra bytes of the block. They
    // take the visibility of this moment; a later SetPrimitiveVisible does not change them.
    std::memset(block + 9 * sizeof(TMatrix34), IsPrimitiveVisible(*part, primitive) ? 1 : 0, 9);
    part->m_ppOverrideBlocks[primitive] = block;
    return true;
}

// Null covers three cases: no table yet, a primitive out of range, and a primitive without a
// block.
const uint8_t* GetOverrideBlock(const MESH_PART_INFO& part, uint32_t primitive) {
    return part.m_ppOverrideBlocks != nullptr && primitive < part.m_primitiveCount ? part.m_ppOverrideBlocks[primitive]
                                                                                 : nullptr;
}

bool CreateAttachmentTable(gmdCObjModel& model, uint8_t partIndex) {
    MESH_PART_INFO* part = model.GetPart(partIndex);
    if (part == nullptr) return false;
    // An existing table counts as success and keeps its entries, so several users can ask for it
    // without wiping each other's data.
    if (part->m_pAttachments != nullptr) return true;
    auto* table = static_cast<MESH_ATTACHMENT*>(model.AllocModelBlock(sizeof(MESH_ATTACHMENT) * kMeshAttachmentCount));
    if (table == nullptr) return false;
    for (uint32_t i = 0; i < kMeshAttachmentCount; ++i) {
        std::memset(table[i].data, 0, sizeof table[i].data);
        // Zero is not the free mark, so clearing the memory alone would make the four entries look
        // taken.
        table[i].id = -1;
    }
    part->m_pAttachments = table;
    return true;
}

namespace slot_buffers_detail {
// The render buffers and the CPU block of a record are given back before the array that holds
// their pointers. Pointers and count are reset at the end, so a second call returns at the first
// line.
void ReleaseMaterialConstants(gmdCObjModel& model, MESH_PART_INFO& part) {
    if (part.m_pMaterialConstants == nullptr) return;
    for (uint16_t i = 0; i < part.m_materialConstantCount; ++i) {
        MESH_MATERIAL_CONSTANTS& record = part.m_pMaterialConstants[i];
        for (CUniformBlock& b : record.buffers) b.Release();
        model.FreeModelBlock(record.cpu);
    }
    DeleteModelArray(model, part.m_pMaterialConstants, part.m_materialConstantCount);
    model.FreeModelBlock(part.m_pMaterialConstantMask);
    part.m_pMaterialConstants = nullptr;
    part.m_pMaterialConstantMask = nullptr;
    part.m_materialConstantCount = 0;
}
}  // namespace slot_buffers_detail

bool CreateMaterialConstants(gmdCObjModel& model, uint8_t partIndex, uint16_t count) {
    MESH_PART_INFO* part = model.GetPart(partIndex);
    if (part == nullptr || count == 0) return false;
    // One mask bit per primitive in 32-bit words, at least one word: 32 primitives take 1 word, 33
    // take 2, and 0 still take 1.
    const uint32_t maskWords = part->m_primitiveCount == 0 ? 1u : (part->m_primitiveCount - 1u) / 32u + 1u;
    MESH_MATERIAL_CONSTANTS* records = NewModelArray<MESH_MATERIAL_CONSTANTS>(model, count);
    auto* mask = static_cast<uint32_t*>(model.AllocModelBlock(uint64_t{maskWords} * 4));
    // Both allocations are checked before the part is touched, so a failure leaves the old records
    // and mask in use.
    if (records == nullptr || mask == nullptr) {
        DeleteModelArray(model, records, count);
        model.FreeModelBlock(mask);
        return false;
    }
    std::memset(mask, 0, size_t{maskWords} * 4);
    ReleaseMaterialConstants(model, *part);  // rebuilt records replace the old ones wholesale
    part->m_pMaterialConstants = records;
    part->m_pMaterialConstantMask = mask;
    part->m_materialConstantCount = count;
    return true;
}

bool CreateTextureAnimeStates(gmdCObjModel& model, uint8_t partIndex) {
    MESH_PART_INFO* part = model.GetPart(partIndex);
    // A slot without a mesh and a slot whose states exist already both count as success; only a
    // missing part returns false here.
    if (part == nullptr || part->m_pMesh == nullptr || part->m_pTexAnimeStates != nullptr) return part != nullptr;
    const CResMesh& mesh = *part->m_pMesh;
    if (!mesh.IsLoaded()) return false;
    // Distinct animated textures of the slots, and the bytes of their states.
    CResTexture* textures[256];
    uint8_t slots[256];
    uint32_t count = 0;
    uint64_t stateBytes = 0;
    for (uint32_t s = 0; s < mesh.GetTextureSlotCount(); ++s) {
        CResTexture* texture = mesh.GetTextureSlot(s).texture;
        if (texture == nullptr || texture->GetAnimCount() == 0) continue;
        bool seen = false;
        // Several slots may share one texture. It gets a single state, filed under the first slot
        // that uses it.
        for (uint32_t k = 0; k < count && !seen; ++k) seen = textures[k] == texture;
        if (seen) continue;
        textures[count] = texture;
        slots[count] = static_cast<uint8_t>(s);
        // Each state is rounded up to a multiple of 16 bytes, so a size of 20 takes 32. The loop
        // that hands out the areas must round the same way, or the states would run past the
        // block.
        stateBytes += (texture->GetAnimStateSize() + 15u) & ~15u;
        ++count;
    }
    // A mesh without animated textures is a success with no table, so m_pTexAnimeStates stays null
    // and the next call searches the slots again.
    if (count == 0) return true;
    // Table and states share one block. Rounding the table to 16 puts the first state at a
    // multiple of 16 from its start, and freeing the table later frees the states as well.
    const uint64_t tableBytes = (sizeof(MESH_TEX_ANIME_STATE) * count + 15u) & ~uint64_t{15};
    auto* block = static_cast<uint8_t*>(model.AllocModelBlock(tableBytes + stateBytes));
    if (block == nullptr) return false;
    std::memset(block, 0, tableBytes + stateBytes);
    auto* states = reinterpret_cast<MESH_TEX_ANIME_STATE*>(block);
    uint8_t* area = block + tableBytes;
    for (uint32_t k = 0; k < count; ++k) {
        states[k].slot = slots[k];
        states[k].texture = textures[k];
        states[k].state = area;
        states[k].size = textures[k]->GetAnimStateSize();
        area += (states[k].size + 15u) & ~15u;
    }
    part->m_pTexAnimeStates = states;
    part->m_texAnimeStateCount = static_cast<uint16_t>(count);
    return true;
}

// Takes the records, one matrix block and one bit block, then a double buffer per record, and
// stores them in the part only when they all succeeded. Existing records are refused rather than
// resized, so they have to be released before the counts can change.
bool CreateInstancedDraws(gmdCObjModel& model, uint8_t partIndex, uint16_t instances, uint16_t records) {
    MESH_PART_INFO* part = model.GetPart(partIndex);
    if (part == nullptr || part->m_pInstanced != nullptr || instances == 0 || records == 0) return false;
    const uint32_t bytes = ByteBits(part->m_primitiveCount);
    MESH_INSTANCED_DRAW* draws = NewModelArray<MESH_INSTANCED_DRAW>(model, records);
    // Two sets of matrices in one block: the first half is the live set that gets uploaded, the
    // second half is the CPU copy.
    auto* matrices = static_cast<TMatrix34*>(model.AllocModelBlock(uint64_t{sizeof(TMatrix34)} * 2 * instances));
    // The extra byte keeps the request above zero for a part without primitives.
    auto* bits = static_cast<uint8_t*>(model.AllocModelBlock(uint64_t{2} * bytes * records + 1));
    bool ok = draws != nullptr && matrices != nullptr && bits != nullptr;
    for (uint16_t r = 0; ok && r < records; ++r) {
        // A matrix is three 16-byte elements, hence three per instance: 10 instances take 30
        // elements.
        ok = CreateDoubleBuffer(&draws[r].blocks, model.GetAllocatorId(), 3u * instances, CUniformBlock::kKindConstant,
                                16);
    }
    if (!ok) {
        for (uint16_t r = 0; draws != nullptr && r < records; ++r) {
            for (CUniformBlock& b : draws[r].blocks.blocks) b.Release();
        }
        DeleteModelArray(model, draws, records);
        model.FreeModelBlock(matrices);
        model.FreeModelBlock(bits);
        return false;
    }
    for (uint32_t i = 0; i < 2u * instances; ++i) matrices[i] = GetIdentityMatrix34();
    std::memset(bits, 0, size_t{2} * bytes * records + 1);
    for (uint16_t r = 0; r < records; ++r) {
        MESH_INSTANCED_DRAW& d = draws[r];
        // The records share this one copy, which lies inside the matrix block and must not be
        // freed by itself.
        d.copy = matrices + instances;
        // A record's working bytes are followed directly by its submitted bytes. With 10
        // primitives, bytes is 2, so record 1 has its working bits at offset 4 and its submitted
        // bits at 6.
        d.workingBits = bits + size_t{2} * bytes * r;
        d.submittedBits = d.workingBits + bytes;
        // The working bits start as the slot's visibility.
        for (uint32_t p = 0; p < part->m_primitiveCount; ++p) {
            if (IsPrimitiveVisible(*part, p)) d.workingBits[p >> 3] |= static_cast<uint8_t>(1u << (p & 7u));
        }
        // The ranges start at instance 0 and span the full set, so a new record draws all
        // instances until its working range is changed.
        d.workingCount = d.submittedCount = instances;
    }
    part->m_pInstanced = draws;
    part->m_instancedCount = records;
    part->m_instanceCount = instances;
    part->m_pInstanceMatrices = matrices;
    return true;
}

void AdvancePrimitiveRings(MESH_PART_INFO& part) {
    if (part.m_pGpu == nullptr) return;
    for (uint32_t i = 0; i < part.m_pGpu->primitiveCount; ++i) {
        BONE_MATRIX_BLOCKS& ring = part.m_pGpu->primitives[i].bones;
        // A ring without a current block is skipped, since there is no position to advance from.
        if (ring.current == nullptr) continue;
        // The position is the pointer's distance from the first of three blocks, and it wraps: 0,
        // 1, 2, then 0 again.
        ring.current = &ring.blocks[(ring.current - ring.blocks + 1) % 3];
    }
}

// Must come after CreateInstancedDraws, because each parameter buffer is stored in an instanced
// draw record.
bool CreateInstanceParams(gmdCObjModel& model, uint8_t partIndex) {
    MESH_PART_INFO* part = model.GetPart(partIndex);
    if (part == nullptr || part->m_pInstanceParams != nullptr || part->m_pInstanced == nullptr) return false;
    auto* params = static_cast<MESH_INSTANCE_PARAMS*>(model.AllocModelBlock(sizeof(MESH_INSTANCE_PARAMS)));
    // Two words per primitive, with room for one primitive even when the part has none, so the
    // size is never zero.
    const uint64_t wordBytes = uint64_t{sizeof(uint32_t)} * 2 * (part->m_primitiveCount != 0 ? part->m_primitiveCount : 1);
    auto* words = static_cast<uint32_t*>(model.AllocModelBlock(wordBytes));
    // {instance count, primitive count, a word per primitive} in float4 elements.
    const uint32_t elements = (2 + part->m_primitiveCount + 3) / 4;
    bool ok = params != nullptr && words != nullptr;
    uint16_t made = 0;
    for (; ok && made < part->m_instancedCount; ++made) {
        ok = CreateDoubleBuffer(&part->m_pInstanced[made].params, model.GetAllocatorId(), elements,
                                CUniformBlock::kKindConstant, 16);
    }
    if (!ok) {
        // The failed record is included, because the loop raises made before it tests ok: if
        // record 1 fails, made is 2 and records 0 and 1 are both released.
        for (uint16_t r = 0; r < made; ++r) {
            for (CUniformBlock& b : part->m_pInstanced[r].params.blocks) b.Release();
            // The draw records live on without parameters, so their pointer must not keep pointing
            // at a released block.
            part->m_pInstanced[r].params.current = nullptr;
        }
        model.FreeModelBlock(params);
        model.FreeModelBlock(words);
        return false;
    }
    std::memset(words, 0, static_cast<size_t>(wordBytes));
    ::new (params) MESH_INSTANCE_PARAMS();
    // Follows the construction above, which would otherwise set the pointer back to null.
    params->words = words;
    part->m_pInstanceParams = params;
    return true;
}

void SetPrimitiveParamWords(MESH_PART_INFO& part, uint32_t primitive, uint32_t first, uint32_t second) {
    if (part.m_pInstanceParams == nullptr || primitive >= part.m_primitiveCount) return;
    part.m_pInstanceParams->words[2 * primitive] = first;
    part.m_pInstanceParams->words[2 * primitive + 1] = second;
}

// Calling it with a null out only asks for the size. The result is the full count even if capacity
// cut the output short, so a caller can tell by comparing the two.
uint32_t BuildInstanceParamWords(const MESH_PART_INFO& part, uint32_t* out, uint32_t capacity) {
    const uint32_t needed = 2 + part.m_primitiveCount;
    if (out == nullptr || part.m_pInstanceParams == nullptr) return needed;
    const uint32_t* words = part.m_pInstanceParams->words;
    for (uint32_t i = 0; i < needed && i < capacity; ++i) {
        if (i == 0) {
            out[i] = part.m_instanceCount;
        } else if (i == 1) {
            out[i] = part.m_primitiveCount;
        } else {
            const uint32_t p = i - 2;
            // A first word of 0 means "use the second": the pair {0, 7} gives 7 and {5, 7} gives
            // 5.
            out[i] = words[2 * p] != 0 ? words[2 * p] : words[2 * p + 1];
        }
    }
    return needed;
}

// Freezes each record's working state into its submitted state, then uploads from the submitted
// one, so later edits to the working bits and range wait for the next call.
void UploadInstancedDraws(MESH_PART_INFO& part) {
    if (part.m_pInstanced == nullptr || part.m_pInstanceMatrices == nullptr) return;
    const uint32_t bytes = ByteBits(part.m_primitiveCount);
    const bool withParams = part.m_pInstanceParams != nullptr;
    for (uint16_t r = 0; r < part.m_instancedCount; ++r) {
        MESH_INSTANCED_DRAW& d = part.m_pInstanced[r];
        std::memcpy(d.submittedBits, d.workingBits, bytes);
        d.submittedStart = d.workingStart;
        d.submittedCount = d.workingCount;
        const uint32_t start = d.submittedStart;
        // Limits the range to the existing matrices: with 10 instances, start 8 and count 5 leave
        // 2. Testing start first keeps the unsigned subtraction from wrapping, and a start at or
        // past the end gives 0.
        const uint32_t count = start < part.m_instanceCount
                                   ? (d.submittedCount < part.m_instanceCount - start ? d.submittedCount
                                                                                      : part.m_instanceCount - start)
                                   : 0;
        const bool upload = d.mode != 2 && d.submittedCount != 0;
        if (upload && count != 0 && d.blocks.current != nullptr) {
            // The flip comes before the map, so the new matrices go into the block that becomes
            // current.
            d.blocks.Flip();
            MapBufferScope scope(d.blocks.current, nullptr);
            if (MapBufferWriteDiscard(&scope)) {
                // The range is packed to the front of the buffer: instance start lands at index 0.
                std::memcpy(scope.write, part.m_pInstanceMatrices + start, sizeof(TMatrix34) * count);
                UnmapBufferScope(&scope);
            }
        }
        // Copies the full live set whatever the record's range or mode, so the CPU copy also
        // follows when nothing is uploaded.
        if (d.copy != nullptr) std::memcpy(d.copy, part.m_pInstanceMatrices, sizeof(TMatrix34) * part.m_instanceCount);
        if (withParams && upload && d.params.current != nullptr) {
            d.params.Flip();
            MapBufferScope scope(d.params.current, nullptr);
            if (MapBufferWriteDiscard(&scope)) {
                // The block holds whole float4 elements: the words, then zeros to its end.
                const uint32_t capacity = ((2 + part.m_primitiveCount + 3) / 4) * 4;
                auto* out = reinterpret_cast<uint32_t*>(scope.write);
                const uint32_t written = BuildInstanceParamWords(part, out, capacity);
                // With 3 primitives the block holds 8 words, of which 5 are written and words 5 to
                // 7 are zeroed. The map discards the old content, so the tail has to be filled
                // too.
                for (uint32_t i = written; i < capacity; ++i) out[i] = 0;
                UnmapBufferScope(&scope);
            }
        }
    }
    part.m_uploadedRecordCount = part.m_instancedCount;
    if (part.m_pInstanceParams != nullptr) part.m_pInstanceParams->uploaded = withParams ? 1 : 0;
}

// Has to run while m_primitiveCount and m_instancedCount still hold the values used at creation,
// since they tell how many blocks there are to free. The pointers are cleared afterwards, so the
// creates can be used again.
void ReleaseSlotBuffers(gmdCObjModel& model, MESH_PART_INFO& part) {
    if (part.m_ppOverrideBlocks != nullptr) {
        for (uint32_t i = 0; i < part.m_primitiveCount; ++i) model.FreeModelBlock(part.m_ppOverrideBlocks[i]);
        model.FreeModelBlock(part.m_ppOverrideBlocks);
        part.m_ppOverrideBlocks = nullptr;
    }
    model.FreeModelBlock(part.m_pAttachments);
    part.m_pAttachments = nullptr;
    ReleaseMaterialConstants(model, part);
    model.FreeModelBlock(part.m_pTexAnimeStates);
    part.m_pTexAnimeStates = nullptr;
    part.m_texAnimeStateCount = 0;
    if (part.m_pInstanced != nullptr) {
        for (uint16_t r = 0; r < part.m_instancedCount; ++r) {
            for (CUniformBlock& b : part.m_pInstanced[r].blocks.blocks) b.Release();
            for (CUniformBlock& b : part.m_pInstanced[r].params.blocks) b.Release();
        }
        // Record 0's working bits are the start of the bit block shared by the records, so this
        // one call frees them all. It must read the pointer before the array is deleted; a record
        // 0 exists because CreateInstancedDraws refuses a count of 0.
        model.FreeModelBlock(part.m_pInstanced[0].workingBits);
        DeleteModelArray(model, part.m_pInstanced, part.m_instancedCount);
        model.FreeModelBlock(part.m_pInstanceMatrices);
    }
    part.m_pInstanced = nullptr;
    part.m_instancedCount = 0;
    if (part.m_pInstanceParams != nullptr) {
        // The words go first, because their pointer is stored in the block freed next.
        model.FreeModelBlock(part.m_pInstanceParams->words);
        model.FreeModelBlock(part.m_pInstanceParams);
        part.m_pInstanceParams = nullptr;
    }
    part.m_instanceCount = 0;
    part.m_pInstanceMatrices = nullptr;
}

}  // namespace varo
