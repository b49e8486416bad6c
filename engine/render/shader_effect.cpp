// Shader effect descriptions: the effect block, the description's tag readers, the lookups and
// the shader programs. Readers answer 1 for a record they took and 0 for one they refused; a
// refused record changes nothing unless its comment says otherwise.
#include "engine/render/shader_effect.h"

#include "engine/render/shader_tags.h"

#include <cstring>

#include "engine/config/config.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/render/shader_library.h"

namespace varo {

// Turns a tagged description into one effect record backed by a single memory block, then combines
// that effect with define records into programs. ReadShaderEffect walks the description, and the
// table's readers share one context holding the current technique, pass and state numbers and what
// is open. The member counts must come before the records they size, because the capacities they
// set bound the later writes. Passes and states are appended in document order, so a technique or
// pass needs just a first index and a count. CreateShaderProgram later walks the effect's vertex
// shader list and asks the library for variants by list position.
void InitShaderEffect(SHADER_EFFECT* effect) {
    std::memset(effect, 0, sizeof *effect);
}

// The hash is taken from the whole name before the copy is cut to 31 characters, so long names
// that share their first 31 characters can still be told apart by hash. A null name is treated as
// an empty one.
bool InitShaderEffectName(SHADER_EFFECT* effect, const char* name) {
    if (name == nullptr) name = "";
    effect->nameHash = CalcNameHash(name);
    std::memset(effect->name, 0, sizeof effect->name);
    std::strncpy(effect->name, name, sizeof effect->name - 1);
    return true;
}

void ClearShaderEffectName(SHADER_EFFECT* effect) {
    effect->nameHash = 0;
    std::memset(effect->name, 0, sizeof effect->name);
}

// Lays four arrays end to end in one block: techniques, passes, states, shader list. With 1
// technique, 2 passes, 3 states and 2 list entries the sizes are 8 + 32 + 6 + 4 = 50 bytes, so
// passes start at byte 8, states at 40 and the list at 46. Each array size is a multiple of 2,
// which keeps the 16-bit list aligned without padding. On failure the effect is left as it was.
bool AllocShaderEffect(SHADER_EFFECT* effect, IAllocator* allocator, const ShaderEffectCounts& c) {
    if (allocator == nullptr || effect->techniques != nullptr) return false;
    // Every count is kept as a byte; a larger one would lay the arrays out short of the block.
    for (uint16_t n : {c.shaderList, c.extra0, c.extra1, c.techniques, c.passes, c.states}) {
        if (n > 0xFF) return false;
    }
    const uint64_t techniqueBytes = uint64_t{c.techniques} * sizeof(SHADER_TECHNIQUE);
    const uint64_t passBytes = uint64_t{c.passes} * sizeof(SHADER_PASS);
    const uint64_t stateBytes = uint64_t{c.states} * sizeof(SHADER_STATE);
    const uint64_t listBytes = uint64_t{c.shaderList} * sizeof(uint16_t);
    const uint64_t total = techniqueBytes + passBytes + stateBytes + listBytes;
    // An effect that declares nothing still gets a block, so it is told from one never built.
    ALLOC_REQUEST request{total ? total : 16, 16, 0};
    auto* block = static_cast<uint8_t*>(allocator->Allocate(request));
    if (block == nullptr) return false;
    // Zeroing matters because an effect may declare more entries than its description fills, and
    // the unused ones then read as zero.
    std::memset(block, 0, total ? total : 16);
    effect->techniques = reinterpret_cast<SHADER_TECHNIQUE*>(block);
    effect->passes = reinterpret_cast<SHADER_PASS*>(block + techniqueBytes);
    effect->states = reinterpret_cast<SHADER_STATE*>(block + techniqueBytes + passBytes);
    effect->shaderList = reinterpret_cast<uint16_t*>(block + techniqueBytes + passBytes + stateBytes);
    effect->techniqueCapacity = static_cast<uint8_t>(c.techniques);
    effect->passCapacity = static_cast<uint8_t>(c.passes);
    effect->stateCapacity = static_cast<uint8_t>(c.states);
    effect->shaderListCapacity = static_cast<uint8_t>(c.shaderList);
    // The two extra counts are just stored; they take no room in the block.
    effect->extraCount0 = static_cast<uint8_t>(c.extra0);
    effect->extraCount1 = static_cast<uint8_t>(c.extra1);
    effect->shaderListCount = 0;
    return true;
}

void ReleaseShaderEffect(SHADER_EFFECT* effect, IAllocator* allocator) {
    // The techniques pointer is the start of the block, so this one call frees all four arrays.
    if (effect->techniques != nullptr && allocator != nullptr) allocator->Free(effect->techniques);
    InitShaderEffect(effect);
}

// Shaders are kept once each, so passes that use the same vertex shader share a list position and
// a program needs one variant slot for them. With shaders 7, 9, 7 added in turn the answers are 0,
// 1, 0. The capacity is at most 255, so a real position is at most 254 and cannot be mistaken for
// 0xFFFF.
uint16_t AddEffectShader(SHADER_EFFECT* effect, uint16_t shaderNumber) {
    if (effect->shaderList == nullptr) return 0xFFFF;
    for (uint16_t i = 0; i < effect->shaderListCount; ++i) {
        if (effect->shaderList[i] == shaderNumber) return i;
    }
    if (effect->shaderListCount >= effect->shaderListCapacity) return 0xFFFF;
    effect->shaderList[effect->shaderListCount] = shaderNumber;
    return effect->shaderListCount++;
}

namespace shader_fx {

// Loader flags that mark a shader effect read: the readers work only on a context of this kind.
constexpr uint32_t kShaderEffectLoadFlags = 0x53484658u;  // 'SHFX'

// The load context carries an untyped object pointer, so the flags must match before it is cast.
// ReadShaderEffect sets the same flags when it builds the context.
ShaderEffectReadContext* ContextOf(CParamCursor& cursor) {
    const CfgLoadContext* context = cursor.GetLoadContext();
    if (context == nullptr || context->flags != kShaderEffectLoadFlags || context->object == nullptr)
        return nullptr;
    return static_cast<ShaderEffectReadContext*>(context->object);
}

// Dereferences without a test: the readers may use it because Counted has already found a context
// for the same cursor.
ShaderEffectReadContext& Ctx(CParamCursor& cursor) {
    return *ContextOf(cursor);
}

// Counters move past a capacity so later records of that kind are refused too; they stop short
// of wrapping round to a valid index.
void Bump(uint16_t& counter) {
    // The limit 0xFFFF is above any capacity, since capacities are bytes, so a counter that stops
    // there keeps being refused.
    if (counter != 0xFFFF) ++counter;
}

// Shader numbers are indexes, where 0 is a real shader, so an empty pass needs the explicit none
// value in its three shader fields; zeroing alone would name shader 0.
void ClearPass(SHADER_PASS& pass) {
    pass = SHADER_PASS{0, kShaderNone, kShaderNone, kShaderNone, 0, 0, 0};
}

// Sizes the effect, and so has to precede the techniques, passes and states. In an effect that
// starts out zeroed the capacities are 0 until this succeeds, and those records are refused. If
// the allocation fails, countsRead stays false and a later declaration may still be taken.
int32_t ReadMembNum(CParamCursor& cursor) {
    ShaderEffectReadContext& c = Ctx(cursor);
    if (cursor.GetCount() < 6) return 0;
    // One declaration per description: a second would leak (or reshape) the first block.
    if (c.countsRead || c.effect->techniques != nullptr) {
        ReportBadEntry(cursor, "a second member-count declaration");
        return 0;
    }
    int32_t raw[6];
    // All six values are taken from the cursor before any is judged, and the effect is touched
    // only once all have passed.
    for (int32_t& v : raw) v = cursor.GetInt();
    for (int32_t v : raw) {
        if (v < 0 || v > 0xFF) {  // a description error: the effect keeps byte counts
            ReportBadEntry(cursor, "member count %d outside 0..255", v);
            return 0;
        }
    }
    const ShaderEffectCounts counts{static_cast<uint16_t>(raw[0]), static_cast<uint16_t>(raw[1]),
                                    static_cast<uint16_t>(raw[2]), static_cast<uint16_t>(raw[3]),
                                    static_cast<uint16_t>(raw[4]), static_cast<uint16_t>(raw[5])};
    if (!AllocShaderEffect(c.effect, c.library->GetAllocator(), counts)) return 0;
    c.countsRead = true;
    // Records that came before the counts were refused but still moved their counters, for example
    // a technique at 0 >= 0 leaves its counter at 1. Resetting them lets the first record after
    // the declaration take index 0.
    c.techniqueNumber = c.passNumber = c.stateNumber = 0;
    return 1;
}

// Techniques do not nest: a begin while one is open is refused and the open one goes on. The new
// technique's run starts at the current pass number and its pass count grows in ReadPassEnd.
int32_t ReadTecBgn(CParamCursor& cursor) {
    ShaderEffectReadContext& c = Ctx(cursor);
    if (cursor.GetCount() < 1 || IsTechniqueOpen(c)) return 0;
    if (c.techniqueNumber >= c.effect->techniqueCapacity) {
        ReportBadEntry(cursor, "a technique past the %u declared", unsigned{c.effect->techniqueCapacity});
        Bump(c.techniqueNumber);
        return 0;
    }
    const uint32_t hash = cursor.GetHash();
    c.openTechnique = hash;
    c.effect->techniques[c.techniqueNumber] = SHADER_TECHNIQUE{hash, c.passNumber, 0};
    return 1;
}

// The technique number moves on here and not at the begin, so that passes ended in between are
// counted in the right entry.
int32_t ReadTecEnd(CParamCursor& cursor) {
    ShaderEffectReadContext& c = Ctx(cursor);
    if (IsTechniqueClosed(c)) return 0;
    Bump(c.techniqueNumber);
    c.openTechnique = 0;
    return 1;
}

// Opens the pass at the current number without advancing it; the shader and state readers write to
// that same index until ReadPassEnd. An open pass therefore implies a pass number below the
// capacity, which is why those readers do not check it again.
int32_t ReadPassBgn(CParamCursor& cursor) {
    ShaderEffectReadContext& c = Ctx(cursor);
    if (cursor.GetCount() < 1 || IsPassOpen(c)) return 0;
    if (c.passNumber >= c.effect->passCapacity) {
        ReportBadEntry(cursor, "a pass past the %u declared", unsigned{c.effect->passCapacity});
        Bump(c.passNumber);
        return 0;
    }
    // The name is peeked first so that the same entry can then be read as a hash.
    const char* name = cursor.PeekString();
    const uint32_t hash = cursor.GetHash();
    c.openPass = hash;
    std::memset(c.passName, 0, sizeof c.passName);
    // One byte less than the buffer is copied, so the zeroed last byte ends a truncated name.
    if (name != nullptr) std::strncpy(c.passName, name, sizeof c.passName - 1);
    SHADER_PASS& pass = c.effect->passes[c.passNumber];
    // A pass slot comes from a zero-filled block or from an erased pass, so it is set to empty
    // before the readers fill it.
    ClearPass(pass);
    pass.nameHash = hash;
    // Passes do not nest, so the states read until the end record are contiguous from this index.
    pass.firstState = c.stateNumber;
    return 1;
}

// Keeps the pass only if it has both a vertex and a pixel shader; a geometry shader is optional.
// The state counter is not wound back for an erased pass: if pass 0 had 2 states and is dropped,
// the next pass is again number 0 but its first state is 2. Vertex shaders it added also stay in
// the effect's list.
int32_t ReadPassEnd(CParamCursor& cursor) {
    ShaderEffectReadContext& c = Ctx(cursor);
    if (IsPassClosed(c)) return 0;
    SHADER_PASS& pass = c.effect->passes[c.passNumber];
    // Closed before the shader check, so an erased pass does not stay open and block the next
    // begin.
    c.openPass = 0;
    if (pass.vertexShader == kShaderNone || pass.pixelShader == kShaderNone) {
        // A pass the device could not draw is erased; the next pass takes its number.
        ClearPass(pass);
        return 0;
    }
    // After a technique past the capacity was refused, the technique number is no valid index.
    // Passes that follow are still stored but no technique counts them, and this test prevents a
    // write beyond the array.
    if (c.techniqueNumber < c.effect->techniqueCapacity) ++c.effect->techniques[c.techniqueNumber].passCount;
    Bump(c.passNumber);
    return 1;
}

// Stores two different numbers: the shader's index in the library and its position in this
// effect's list, the latter matching the order in which CreateShaderProgram asks for variants. A
// later record in the same pass replaces the earlier choice, but both shaders remain in the list.
int32_t ReadVs(CParamCursor& cursor) {
    ShaderEffectReadContext& c = Ctx(cursor);
    if (IsPassClosed(c) || cursor.GetCount() < 1) return 0;
    const CShaderLibrary::VS* vs = FindVertexShader(*c.library, cursor.GetHash());
    if (vs == nullptr) {
        ReportBadEntry(cursor, "no vertex shader of this name in the library");
        return 0;
    }
    const uint16_t number = IndexOfVertexShader(*c.library, vs);
    // A shader that finds no room in the effect's list would leave the pass without a list
    // position; the record is refused and the pass keeps no vertex shader.
    const uint16_t position = AddEffectShader(c.effect, number);
    if (position == 0xFFFF) return 0;
    SHADER_PASS& pass = c.effect->passes[c.passNumber];
    pass.vertexShader = number;
    // The cast loses nothing, as a position that was accepted is at most 254.
    pass.shaderListPos = static_cast<uint8_t>(position);
    return 1;
}

// Pixel shaders are referred to by library index alone and do not enter the effect's list, so they
// use none of its declared room. The same holds for geometry shaders in ReadGs.
int32_t ReadPs(CParamCursor& cursor) {
    ShaderEffectReadContext& c = Ctx(cursor);
    if (IsPassClosed(c) || cursor.GetCount() < 1) return 0;
    const CShaderLibrary::PS* ps = FindPixelShader(*c.library, cursor.GetHash());
    if (ps == nullptr) {
        ReportBadEntry(cursor, "no pixel shader of this name in the library");
        return 0;
    }
    c.effect->passes[c.passNumber].pixelShader = IndexOfPixelShader(*c.library, ps);
    return 1;
}

int32_t ReadGs(CParamCursor& cursor) {
    ShaderEffectReadContext& c = Ctx(cursor);
    if (IsPassClosed(c) || cursor.GetCount() < 1) return 0;
    const CShaderLibrary::GS* gs = FindGeometryShader(*c.library, cursor.GetHash());
    if (gs == nullptr) {
        ReportBadEntry(cursor, "no geometry shader of this name in the library");
        return 0;
    }
    c.effect->passes[c.passNumber].geometryShader = IndexOfGeometryShader(*c.library, gs);
    return 1;
}

// Accepts the entry without reading it, so it counts as accepted whether or not a pass is open.
int32_t ReadIgnoredStage(CParamCursor&) {
    return 1;
}

// Appends to the effect's shared state array and counts the entry in the open pass. The pass's
// byte count cannot wrap, because the whole effect holds at most 255 states.
int32_t ReadState(CParamCursor& cursor) {
    ShaderEffectReadContext& c = Ctx(cursor);
    if (IsPassClosed(c)) return 0;
    if (c.stateNumber >= c.effect->stateCapacity) {
        ReportBadEntry(cursor, "a state past the %u declared", unsigned{c.effect->stateCapacity});
        Bump(c.stateNumber);
        return 0;
    }
    if (cursor.GetCount() < 2) return 0;
    const auto kind = static_cast<uint8_t>(cursor.GetInt());
    const auto value = static_cast<uint8_t>(cursor.GetInt());
    c.effect->states[c.stateNumber] = SHADER_STATE{kind, value};
    ++c.effect->passes[c.passNumber].stateCount;
    Bump(c.stateNumber);
    return 1;
}

// The dispatch hands the reader's answer to nobody; these wrappers count it for the caller. An
// entry that reaches a reader without a shader effect context is refused untouched.
template <TagReaderFn Fn>
int32_t Counted(CParamCursor& cursor) {
    ShaderEffectReadContext* context = ContextOf(cursor);
    if (context == nullptr) return 0;
    const int32_t answer = Fn(cursor);
    // The conditional selects which counter is incremented, so each call that has a context adds
    // to exactly one of them.
    ++(answer ? context->stats.accepted : context->stats.rejected);
    return answer;
}

}  // namespace shader_fx

// The readers the shader effect definition tag table binds, one per tag.
int32_t ReadShaderEffect_SHADERFX_MEMB_NUM(CParamCursor& cursor) {
    return shader_fx::Counted<shader_fx::ReadMembNum>(cursor);
}
int32_t ReadShaderEffect_TEC_BGN(CParamCursor& cursor) {
    return shader_fx::Counted<shader_fx::ReadTecBgn>(cursor);
}
int32_t ReadShaderEffect_TEC_END(CParamCursor& cursor) {
    return shader_fx::Counted<shader_fx::ReadTecEnd>(cursor);
}
int32_t ReadShaderEffect_PASS_BGN(CParamCursor& cursor) {
    return shader_fx::Counted<shader_fx::ReadPassBgn>(cursor);
}
int32_t ReadShaderEffect_PASS_END(CParamCursor& cursor) {
    return shader_fx::Counted<shader_fx::ReadPassEnd>(cursor);
}
int32_t ReadShaderEffect_VS(CParamCursor& cursor) {
    return shader_fx::Counted<shader_fx::ReadVs>(cursor);
}
int32_t ReadShaderEffect_PS(CParamCursor& cursor) {
    return shader_fx::Counted<shader_fx::ReadPs>(cursor);
}
int32_t ReadShaderEffect_GS(CParamCursor& cursor) {
    return shader_fx::Counted<shader_fx::ReadGs>(cursor);
}
int32_t ReadShaderEffect_HS(CParamCursor& cursor) {
    return shader_fx::Counted<shader_fx::ReadIgnoredStage>(cursor);
}
int32_t ReadShaderEffect_DS(CParamCursor& cursor) {
    return shader_fx::Counted<shader_fx::ReadIgnoredStage>(cursor);
}
int32_t ReadShaderEffect_STATE(CParamCursor& cursor) {
    return shader_fx::Counted<shader_fx::ReadState>(cursor);
}

// The effect should be initialised and hold no block yet, since the capacities are read from it
// and a second declaration is refused. With a null effect, library or data nothing is walked, the
// statistics are zero and the answer is still true.
bool ReadShaderEffect(SHADER_EFFECT* effect, const void* data, uint32_t size, CShaderLibrary* library,
                      ShaderEffectReadStats* stats) {
    ShaderEffectReadContext context{};
    context.effect = effect;
    context.library = library;
    context.libraryByte = library ? library->GetDescriptionByte() : 0;
    if (effect != nullptr && library != nullptr && data != nullptr) {
        // The context and this wrapper live on the stack, which suffices because the walk ends
        // before either goes out of scope.
        CfgLoadContext load{&context, 0, {}, shader_fx::kShaderEffectLoadFlags};
        CfgBinReader reader;
        reader.SetTagTable(GetShaderEffectTagTable());
        reader.SetLoadContext(&load);
        reader.SetSuppressDefault(true);
        reader.Open(data, size);
        reader.Walk();
    }
    if (stats != nullptr) *stats = context.stats;
    return true;
}

uint16_t FindPassInTechnique(const SHADER_PASS* passes, const SHADER_TECHNIQUE& technique,
                             uint32_t nameHash) {
    if (passes == nullptr) return 0xFFFF;
    // Added in 32 bits so that the end of the run cannot wrap. A first pass of 3 and a count of 2
    // checks passes 3 and 4, and the answer is the number within the whole effect, not within the
    // technique.
    const uint32_t end = uint32_t{technique.firstPass} + technique.passCount;
    for (uint32_t i = technique.firstPass; i < end; ++i) {
        if (passes[i].nameHash == nameHash) return static_cast<uint16_t>(i);
    }
    return 0xFFFF;
}

// For hashes A, B, A, asking for A with n = 1 passes position 0 as the first match and returns 2;
// with n = 5 the list runs out and position 0 is returned.
uint16_t NameHashList::FindNth(const NameHashList& list, uint32_t nameHash, uint32_t n) {
    if (list.entries == nullptr) return 0xFFFF;
    const auto* bytes = static_cast<const uint8_t*>(list.entries);
    uint16_t first = 0xFFFF;
    uint32_t seen = 0;
    for (uint16_t i = 0; i < list.count; ++i) {
        uint32_t hash;
        // Entries have no known type here, so the hash is copied out of each 8-byte stride, which
        // also works at any alignment.
        std::memcpy(&hash, bytes + size_t{i} * 8, sizeof hash);
        if (hash != nameHash) continue;
        if (seen == n) return i;
        if (seen == 0) first = i;
        ++seen;
    }
    return first;
}

// Whole records are hashed in the order given, reserved bytes included. Equal define sets
// therefore need the same order and the same reserved bytes to give the same key.
uint32_t MakeShaderProgramKey(const SHADER_DEFINE* defines, uint32_t count, const uint32_t* effectId) {
    uint32_t key = 0;
    const uint32_t start = 0;
    if (defines != nullptr && count != 0)
        CalcCrc32Buffer(&key, defines, count * sizeof(SHADER_DEFINE), &start);
    if (effectId != nullptr) {
        // The running value is copied because key is also the output, and the start value is
        // passed by pointer.
        const uint32_t previous = key;
        CalcCrc32Buffer(&key, effectId, sizeof *effectId, &previous);
    }
    return key;
}

// The program must be zeroed or already built, since its block pointer is read to decide whether
// to release. It keeps a pointer to the effect, which has to outlive it, but copies the defines.
bool InitShaderProgram(SHADER_PROGRAM* program, const SHADER_DEFINE* defines, uint32_t count,
                       const SHADER_EFFECT* effect, CShaderLibrary* library) {
    if (program == nullptr || effect == nullptr || library == nullptr) return false;
    if (count > 0xFFFF || (count != 0 && defines == nullptr)) {
        library->ReleaseProgram(program);
        return false;
    }
    // The key is carried across because CreateShaderProgram stores it before calling here. The
    // defines are copied only after this release, so they must not lie in the program's own old
    // block.
    if (program->block != nullptr) {
        // A program being re-made gives its old block back first.
        const uint32_t key = program->key;
        library->ReleaseProgram(program);
        program->key = key;
    }
    program->effect = effect;
    program->effectHash = effect->nameHash;
    program->shaderCount = effect->shaderListCount;
    program->defineCount = static_cast<uint16_t>(count);
    program->defineMask = 0;
    program->block = nullptr;
    // Variant slots and define records are both 8 bytes. With 3 shaders and 2 defines the block is
    // 40 bytes and the defines begin at slot 3, byte 24.
    const uint64_t bytes = (uint64_t{program->shaderCount} + count) * 8u;
    IAllocator* allocator = library->GetAllocator();
    ALLOC_REQUEST request{bytes ? bytes : 16, 16, 0};
    void* block = allocator ? allocator->Allocate(request) : nullptr;
    if (block == nullptr) {
        library->ReleaseProgram(program);
        return false;
    }
    std::memset(block, 0, bytes ? bytes : 16);
    program->block = static_cast<uint64_t*>(block);
    if (count != 0)
        std::memcpy(program->block + program->shaderCount, defines, count * sizeof(SHADER_DEFINE));
    // The number is reduced to 0..31 to keep the shift valid, so number 33 sets bit 1.
    for (uint32_t i = 0; i < count; ++i) program->defineMask |= 1u << (defines[i].number & 31u);
    return true;
}

bool CreateShaderProgram(SHADER_PROGRAM* program, uint32_t key, const SHADER_DEFINE* defines, uint32_t count,
                         const SHADER_EFFECT* effect, CShaderLibrary* library) {
    if (program == nullptr) return false;
    program->key = key;
    if (!InitShaderProgram(program, defines, count, effect, library)) return false;
    for (uint16_t position = 0; position < effect->shaderListCount; ++position) {
        SHADER_DESC desc{};
        if (!library->GetShaderDesc(effect->shaderList[position], &desc)) {
            library->ReleaseProgram(program);
            return false;
        }
        // A program mask of 0x1 skips a shader whose mask is 0x6, while a mask of 0 fits any
        // program. A skip is not a failure: no variant is requested for that position, and later
        // shaders keep theirs.
        if (desc.defineMask != 0 && (desc.defineMask & program->defineMask) == 0) continue;
        if (!library->CreateProgramVariant(program, desc.data, desc.size, position)) {
            library->ReleaseProgram(program);
            return false;
        }
    }
    return true;
}

}  // namespace varo
