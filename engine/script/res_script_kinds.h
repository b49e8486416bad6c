// The script resource kinds: CResLua holds one Lua chunk (source or luac output) exactly as read
// from its ".lua.bin" file; vrqCSequence_Res holds a checked, bound copy of one "XQ32" sequence
// program. A sequence image is only ever published (m_pImage set) after every table range, string
// offset and index of the file was checked; a refused file leaves the resource empty.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/foundation/seq/seq_program.h"

namespace varo {

struct SequenceCommandLink;

class CResLua : public CResBase {
public:
    explicit CResLua(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResLua() override { Release(); }

    // Frees the bytes through the allocator table unless bit 7 of the allocator id is set.
    void Release() override;
    bool IsLoaded() const override { return m_pData != nullptr; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return m_dataSize; }

    // Takes the chunk bytes (owned unless bit 7 of the allocator id is set). False for null data
    // or size 0, and when bytes are held already (the bytes of a bound chunk never change).
    bool SetData(uint8_t allocatorId, void* data, uint32_t size);
    // Same as SetData: the shape resource lists call.
    bool Setup(uint8_t allocatorId, void* data, uint32_t size) { return SetData(allocatorId, data, size); }

    const uint8_t* GetData() const { return m_pData; }

private:
    uint8_t* m_pData = nullptr;
    uint32_t m_dataSize = 0;
};

// "XQ32" file header: 32 bytes, little-endian; table offsets count 4-byte units from the start.
struct SequenceFileHeader {
    char magic[4];
    uint16_t labelCount;
    uint16_t labelOffset;
    uint16_t jumpOffset;
    uint16_t jumpCount;
    uint16_t commandOffset;
    uint16_t commandCount;
    uint16_t constantOffset;
    uint16_t constantCount;
    uint16_t valueCount;
    uint16_t stringOffset;
    uint8_t reserved[8];
};
static_assert(sizeof(SequenceFileHeader) == 32);

inline constexpr uint32_t kSequenceResourceAreaId = 36;

class vrqCSequence_Res : public CResBase {
public:
    explicit vrqCSequence_Res(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~vrqCSequence_Res() override { Release(); }

    // Clears the value slots, forgets the tables and frees the image (unless bit 7 is set).
    void Release() override;
    bool IsLoaded() const override { return m_pImage != nullptr; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return m_bufferSize; }

    // Copies the file into an image on the allocator id's area (16-aligned, file size +
    // (value count + 1) * 16 bytes), checks it, turns its offsets into pointers and binds every
    // command: ids below 1000 to the built-in table, others through `commands` (null: none).
    // False (resource empty) for a missing, short, wrong-magic or inconsistent file, or no memory.
    bool Parse(uint8_t allocatorId, const void* file, uint32_t fileSize, const SequenceCommandLink* commands);
    // The shape resource lists call: parses with the installed game command link.
    bool Setup(uint8_t allocatorId, void* data, uint32_t size);

    // The program in the layout the sequence runner reads; empty tables when not loaded.
    const SequenceProgram& GetProgram() const { return m_program; }
    SequenceProgram& GetProgram() { return m_program; }
    uint16_t GetValueCount() const { return m_valueCount; }
    ExprValue* GetValues() const { return m_pValues; }
    const uint8_t* GetImage() const { return m_pImage; }

private:
    uint8_t* m_pImage = nullptr;
    SequenceFunction* m_pLabels = nullptr;
    SequenceLabel* m_pJumps = nullptr;
    SequenceInstruction* m_pCommands = nullptr;
    ExprValue* m_pConstants = nullptr;
    ExprValue* m_pValues = nullptr;
    uint8_t* m_pBuffer = nullptr;
    void* m_pSteps = nullptr;  // the program's decoded steps (same area as the image)
    uint32_t m_bufferSize = 0;
    uint16_t m_valueCount = 0;
    SequenceProgram m_program;
};

// Called with a resource's program just before the resource releases it (null: nobody), so state
// kept per program is forgotten before another program can take the same address.
using SequenceReleaseHook = void (*)(const SequenceProgram* program);
void SetSequenceReleaseHook(SequenceReleaseHook hook);

// The command table descriptor that sequence loads bind through: the root of the command-table
// links, which the main scene chains the game's tables onto.
const SequenceCommandLink* GetSequenceCommandDescriptor();

// Handle slot requests of sequence resources (the slot holds one reference).
// When the slot is empty: finds the name in the current list (one reference more, stored, null
// returned: nothing to load) or adds it (one reference, stored, returned). Null when the slot is
// set, the name is null/empty, or the list is full.
vrqCSequence_Res* FindOrAddSequenceResource(vrqCSequence_Res** slot, const char* name);
// False when the slot is set, the name is null/empty, or the list is full (nothing stored).
// A new resource gets a load manager entry and its file load on area 36.
bool RequestSequenceResource(vrqCSequence_Res** slot, const char* fileName);
// Drops the slot's reference and clears it.
void ReleaseSequenceResource(vrqCSequence_Res** slot);
// The load completion of sequence files (user data: the resource).
bool OnSequenceResourceLoaded(uint32_t requestId, void* buffer, uint32_t size, void* resource);

// Finds or adds the chunk by the name hash of the file name and, for a new one not yet tracked
// by the load manager, starts its load on the memory area (load flag 0 clears bit 2 of the file
// request's flags). The resource, or null for an empty name or a full list. The caller takes its
// own reference.
CResLua* LoadResource(uint8_t areaId, const char* fileName, uint8_t loadFlag);
// The chunk load completion (user data: the resource).
bool OnLuaResourceLoaded(uint32_t requestId, void* buffer, uint32_t size, void* resource);

}  // namespace varo
