// Shader effect descriptions: an effect's techniques, passes, render states and the list of
// vertex shaders its passes use, built from a tagged configuration document, and the shader
// programs (an effect plus define records) made from them. An effect's four arrays live in one
// block from the shader library's allocator; every index a record writes is checked against the
// capacities the description declared, so a bad document is cut short, never overrun.
#pragma once

#include <cstdint>

namespace varo {

class CShaderLibrary;
class CParamCursor;
class IAllocator;

struct SHADER_TECHNIQUE {
    uint32_t nameHash;
    uint16_t firstPass;
    uint16_t passCount;
};
static_assert(sizeof(SHADER_TECHNIQUE) == 8);

struct SHADER_PASS {
    uint32_t nameHash;
    uint16_t vertexShader;  // 0xFFFF: none
    uint16_t pixelShader;
    uint16_t geometryShader;
    uint16_t firstState;
    uint8_t stateCount;
    uint8_t shaderListPos;  // position of the vertex shader in the effect's shader list
};
static_assert(sizeof(SHADER_PASS) == 16);

// A render-state pair; the device gives kind and value their meaning.
struct SHADER_STATE {
    uint8_t kind;
    uint8_t value;
};
static_assert(sizeof(SHADER_STATE) == 2);

struct SHADER_EFFECT {
    uint32_t nameHash;
    char name[32];
    uint16_t* shaderList;
    SHADER_TECHNIQUE* techniques;  // start of the effect's block
    SHADER_PASS* passes;
    SHADER_STATE* states;
    uint8_t techniqueCapacity;
    uint8_t passCapacity;
    uint8_t stateCapacity;
    uint8_t shaderListCapacity;
    uint8_t extraCount0;  // kept for the library
    uint8_t extraCount1;
    uint8_t shaderListCount;
};

// A define record of a shader program: its first byte names the define bit (taken modulo 32).
struct SHADER_DEFINE {
    uint8_t number;
    uint8_t reserved[3];
    uint32_t value;
};
static_assert(sizeof(SHADER_DEFINE) == 8);

// A shader program: the effect with a set of defines. Its block holds one 8-byte variant slot
// per entry of the effect's shader list, followed by the define records.
struct SHADER_PROGRAM {
    uint32_t key;
    uint32_t effectHash;
    const SHADER_EFFECT* effect;
    uint64_t* block;
    uint16_t shaderCount;
    uint16_t defineCount;
    uint32_t defineMask;
};

// The six counts of "SHADERFX_MEMB_NUM", in document order.
struct ShaderEffectCounts {
    uint16_t shaderList;
    uint16_t extra0;
    uint16_t extra1;
    uint16_t techniques;
    uint16_t passes;
    uint16_t states;
};

// Effect record operations. An effect is initialised by zeroing it whole.
void InitShaderEffect(SHADER_EFFECT* effect);
bool InitShaderEffectName(SHADER_EFFECT* effect, const char* name);  // at most 31 characters kept
void ClearShaderEffectName(SHADER_EFFECT* effect);
// Builds the zero-filled block (16-byte aligned). False when the allocator gives nothing, when
// a count does not fit its byte, or when the effect already holds a block (it would leak).
bool AllocShaderEffect(SHADER_EFFECT* effect, IAllocator* allocator, const ShaderEffectCounts& counts);
// Frees the block through the allocator it came from and zeroes the whole record.
void ReleaseShaderEffect(SHADER_EFFECT* effect, IAllocator* allocator);
// Position of the vertex shader number in the effect's list, appending it when absent; 0xFFFF
// when it is absent and the list is full.
uint16_t AddEffectShader(SHADER_EFFECT* effect, uint16_t shaderNumber);
inline const uint16_t* GetEffectShaderList(const SHADER_EFFECT* e) {
    return e->shaderList;
}
inline uint8_t GetEffectShaderCount(const SHADER_EFFECT* e) {
    return e->shaderListCount;
}
inline uint8_t GetEffectPassCapacity(const SHADER_EFFECT* e) {
    return e->passCapacity;
}
inline uint8_t GetEffectStateCapacity(const SHADER_EFFECT* e) {
    return e->stateCapacity;
}

// What one description read did, for tools and tests.
struct ShaderEffectReadStats {
    uint32_t accepted;
    uint32_t rejected;
};

// Parses a description (binary or text form) into the effect. Always true: a rejected record
// leaves the effect as built so far and the read goes on with the next one.
bool ReadShaderEffect(SHADER_EFFECT* effect, const void* data, uint32_t size, CShaderLibrary* library,
                      ShaderEffectReadStats* stats = nullptr);

// The reader's state over one description.
struct ShaderEffectReadContext {
    SHADER_EFFECT* effect;
    CShaderLibrary* library;
    uint16_t techniqueNumber;
    uint16_t passNumber;
    uint16_t stateNumber;
    uint32_t openTechnique;  // hash of the open technique, 0: none
    uint32_t openPass;
    uint8_t libraryByte;
    bool countsRead;  // "SHADERFX_MEMB_NUM" was taken
    char passName[32];
    ShaderEffectReadStats stats;
};
inline bool IsTechniqueOpen(const ShaderEffectReadContext& c) {
    return c.openTechnique != 0;
}
inline bool IsTechniqueClosed(const ShaderEffectReadContext& c) {
    return c.openTechnique == 0;
}
inline bool IsPassOpen(const ShaderEffectReadContext& c) {
    return c.openPass != 0;
}
inline bool IsPassClosed(const ShaderEffectReadContext& c) {
    return c.openPass == 0;
}

// First pass number in the technique's run whose name hash matches; 0xFFFF when none does or
// there is no pass array.
uint16_t FindPassInTechnique(const SHADER_PASS* passes, const SHADER_TECHNIQUE& technique, uint32_t nameHash);

// A run of 8-byte entries that each begin with a name hash.
struct NameHashList {
    const void* entries;
    uint8_t count;

    // Position of the (n + 1)-th entry with the hash; when fewer match, the first match's
    // position; 0xFFFF when none matches or the run is absent.
    static uint16_t FindNth(const NameHashList& list, uint32_t nameHash, uint32_t n);
};

// CRC-32 of the define records continued over the effect id's four bytes (records alone
// without an id; 0 with neither).
uint32_t MakeShaderProgramKey(const SHADER_DEFINE* defines, uint32_t count, const uint32_t* effectId);
// Fills the program from the effect and the defines, taking its block from the library's
// allocator; on failure the program is released and false returned.
bool InitShaderProgram(SHADER_PROGRAM* program, const SHADER_DEFINE* defines, uint32_t count,
                       const SHADER_EFFECT* effect, CShaderLibrary* library);
// InitShaderProgram plus one variant per vertex shader of the effect whose define mask is 0 or
// shares a bit with the program's. Any failure releases the program and answers false.
bool CreateShaderProgram(SHADER_PROGRAM* program, uint32_t key, const SHADER_DEFINE* defines, uint32_t count,
                         const SHADER_EFFECT* effect, CShaderLibrary* library);

// The readers of the shader effect definition tag table (engine/render/shader_tags.cpp).
int32_t ReadShaderEffect_SHADERFX_MEMB_NUM(CParamCursor& cursor);
int32_t ReadShaderEffect_TEC_BGN(CParamCursor& cursor);
int32_t ReadShaderEffect_TEC_END(CParamCursor& cursor);
int32_t ReadShaderEffect_PASS_BGN(CParamCursor& cursor);
int32_t ReadShaderEffect_PASS_END(CParamCursor& cursor);
int32_t ReadShaderEffect_VS(CParamCursor& cursor);
int32_t ReadShaderEffect_PS(CParamCursor& cursor);
int32_t ReadShaderEffect_GS(CParamCursor& cursor);
int32_t ReadShaderEffect_HS(CParamCursor& cursor);
int32_t ReadShaderEffect_DS(CParamCursor& cursor);
int32_t ReadShaderEffect_STATE(CParamCursor& cursor);

}  // namespace varo
