// CShaderLibrary: every compiled shader and every effect of the system for the whole run. The
// shader list ("#/shader/shader_list.cfg.bin") names the vertex, pixel and geometry shader files
// (our compiled-shader blobs) and the effect files (".cfxo"); shaders live in three lists keyed
// by the name hash of their file's base name, and a shader's slot is its list position. Programs
// (an effect with a vertex declaration) are made lazily under the library's lock: one input
// layout per vertex shader of the effect. Every count read from a file is bounded by the
// capacity it was declared with; a bad entry is refused and the rest of the file still read.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/list_data.h"
#include "engine/render/shader_effect.h"
#include "platform/gfx/gfx_types.h"

namespace varo {

class IAllocator;
class CParamCursor;

inline constexpr uint16_t kShaderNone = 0xFFFF;

// What the library tells about one vertex shader for 1.113-style program set-up: its byte
// code and its semantics mask (0: every program).
struct SHADER_DESC {
    const void* data;
    uint32_t size;
    uint32_t defineMask;
};

// The 8-byte block holding a device shader.
struct SHADER_HOLDER {
    plat::gfx::Shader* shader;
};
static_assert(sizeof(SHADER_HOLDER) == 8);

struct VERTEX_SHADER_INFO {
    SHADER_HOLDER* holder;
    const void* bytecode;
    uint32_t size;
    uint32_t semanticsMask;
    uint32_t reserved;
};

// One vertex declaration element (the bytes a program's key is made from).
struct VERTEX_DECL_ELEMENT {
    uint8_t semantic;  // 1..17 of the semantic table, 0 none
    uint8_t offset;  // aligned byte offset
    uint16_t inputSlot;
    uint32_t format;  // a plat::gfx::Format number
};
static_assert(sizeof(VERTEX_DECL_ELEMENT) == 8);
static_assert(sizeof(VERTEX_DECL_ELEMENT) == sizeof(SHADER_DEFINE));

// Semantic name and index of a semantic id (null name for 0 or ids above 17).
struct VertexSemantic {
    const char* name;
    uint32_t index;
};
VertexSemantic GetVertexSemantic(uint8_t id);

// The base-name hash of a shader path: the name after the last '/' or '\' without its last
// extension. False (hash 0) when the path has no extension or the base name has 64 characters
// or more.
bool HashShaderBaseName(const char* path, uint32_t* outHash);

class IShaderLibrary {
public:
    virtual ~IShaderLibrary() = default;
    virtual void Shutdown() = 0;
    virtual void UnloadAll() = 0;
    virtual uint16_t FindEffect(const uint32_t* nameHash) const = 0;
    virtual uint16_t GetProgramIndex(const SHADER_EFFECT* effect, const VERTEX_DECL_ELEMENT* decl,
                                     uint32_t count) = 0;
    virtual bool GetVertexShaderInfo(VERTEX_SHADER_INFO* out, uint16_t slot) const = 0;
    virtual SHADER_EFFECT* GetEffect(uint16_t index) const = 0;
    virtual SHADER_PROGRAM* GetProgramFor(const SHADER_EFFECT* effect, const VERTEX_DECL_ELEMENT* decl,
                                          uint32_t count) = 0;
    virtual SHADER_PROGRAM* GetProgram(uint16_t index) const = 0;
    virtual SHADER_HOLDER* GetVertexShader(const SHADER_EFFECT* effect, uint16_t pass) const = 0;
    virtual SHADER_HOLDER* GetGeometryShader(const SHADER_EFFECT* effect, uint16_t pass) const = 0;
    virtual SHADER_HOLDER* GetPixelShader(const SHADER_EFFECT* effect, uint16_t pass) const = 0;
};

class CShaderLibrary final : public IShaderLibrary {
public:
    struct VS {
        SHADER_HOLDER* holder = nullptr;
        uint32_t nameHash = 0;
        uint32_t semanticsMask = 0;
        const void* bytecode = nullptr;
        uint32_t size = 0;
        uint32_t areaId = 0xFF;  // area of the bytecode copy; bit 7 set: not owned
        static constexpr auto kListKey = &VS::nameHash;
    };
    struct PS {
        SHADER_HOLDER* holder = nullptr;
        uint32_t nameHash = 0;
        static constexpr auto kListKey = &PS::nameHash;
    };
    using GS = PS;
    static_assert(sizeof(VS) == 32 && sizeof(PS) == 16);

    // Destroying an element releases its shader, frees its holder and owned byte code.
    template <class T>
    struct ShaderIF : list_if_detail::MemberKey<T, uint32_t> {
        static void Construct(T* element) { ::new (static_cast<void*>(element)) T(); }
        static void Destroy(T* element);
    };
    using VSList = CListData<VS, uint32_t, CListDataMemory<0>, ShaderIF<VS>>;
    using PSList = CListData<PS, uint32_t, CListDataMemory<0>, ShaderIF<PS>>;
    using GSList = PSList;

    // The shader list's reader state.
    struct LoadState {
        CShaderLibrary* library;
        SHADER_EFFECT* effects;
        SHADER_PROGRAM* programs;
        uint16_t effectCapacity;
        uint16_t effectCount;
        uint16_t programCapacity;
        uint8_t asyncLoad;
        uint32_t rejected;  // entries refused (for tools and tests)
    };

    CShaderLibrary() = default;
    ~CShaderLibrary() override;

    // ---- the library proper ----
    // Parses the shader list (binary or text form) from `data`; false when it made no effects.
    bool Load(uint8_t areaId, const void* data, uint32_t size, uint32_t defaultEffectHash);
    bool IsLoading() const;
    void Shutdown() override;
    void UnloadAll() override;
    uint16_t FindEffect(const uint32_t* nameHash) const override;
    uint16_t GetProgramIndex(const SHADER_EFFECT* effect, const VERTEX_DECL_ELEMENT* decl,
                             uint32_t count) override;
    bool GetVertexShaderInfo(VERTEX_SHADER_INFO* out, uint16_t slot) const override;
    SHADER_EFFECT* GetEffect(uint16_t index) const override;
    SHADER_PROGRAM* GetProgramFor(const SHADER_EFFECT* effect, const VERTEX_DECL_ELEMENT* decl,
                                  uint32_t count) override;
    SHADER_PROGRAM* GetProgram(uint16_t index) const override;
    SHADER_HOLDER* GetVertexShader(const SHADER_EFFECT* effect, uint16_t pass) const override;
    SHADER_HOLDER* GetGeometryShader(const SHADER_EFFECT* effect, uint16_t pass) const override;
    SHADER_HOLDER* GetPixelShader(const SHADER_EFFECT* effect, uint16_t pass) const override;
    // Index of the match whose ordinal is `variant`, else the first match; 0xFFFF for none.
    static uint16_t FindTechnique(const SHADER_EFFECT* effect, uint32_t techniqueHash, uint32_t variant);

    // Adds a shader from a file path (the shader list's LOAD_* entries): the list element, or
    // null when the path is bad, the list full or the shader cannot be read or made.
    VS* LoadVertexShader(const char* path, uint32_t semanticsMask);
    PS* LoadPixelShader(const char* path);
    GS* LoadGeometryShader(const char* path);
    // Makes an element's device shader from blob bytes (the completion of a load); false removes
    // the element from its list.
    bool CreateVertexShaderFromBytes(uint32_t nameHash, const void* bytes, uint32_t size);
    bool CreatePixelShaderFromBytes(uint32_t nameHash, const void* bytes, uint32_t size);
    bool CreateGeometryShaderFromBytes(uint32_t nameHash, const void* bytes, uint32_t size);
    // Reads one effect file into an effect record.
    bool LoadEffectData(SHADER_EFFECT* effect, const void* data, uint32_t size);

    uint16_t GetEffectCount() const { return m_effectCount; }
    uint16_t GetProgramCount() const { return m_programCount; }
    uint16_t GetDefaultEffectIndex() const { return m_defaultEffect; }
    uint8_t GetAreaId() const { return m_areaId; }
    const LoadState& GetLoadState() const { return m_load; }
    uint32_t GetLoadGroup() const { return m_loadGroup; }

    // ---- services of the effect descriptions (shader_effect.h) ----
    // Takes the three lists' buffers from `allocator`, which also serves effect and program
    // blocks. False (nothing kept) when a list cannot be created.
    bool Create(IAllocator* allocator, uint16_t vsCapacity, uint16_t psCapacity, uint16_t gsCapacity);
    void Release();
    IAllocator* GetAllocator() const { return m_allocator; }
    uint8_t GetDescriptionByte() const { return m_descriptionByte; }
    void SetDescriptionByte(uint8_t value) { m_descriptionByte = value; }
    // Registers a shader without a device object (byte code borrowed, not owned).
    uint16_t AddVertexShader(uint32_t nameHash, const void* data, uint32_t size, uint32_t defineMask);
    uint16_t AddPixelShader(uint32_t nameHash, const void* data, uint32_t size);
    uint16_t AddGeometryShader(uint32_t nameHash, const void* data, uint32_t size);
    const VSList& GetVertexShaders() const { return m_vs; }
    const PSList& GetPixelShaders() const { return m_ps; }
    const GSList& GetGeometryShaders() const { return m_gs; }
    bool GetShaderDesc(uint16_t number, SHADER_DESC* out) const;
    // Creates the input layout of vertex shader `data` for the program's declaration in slot
    // `position`. Without an installed render device (tools, description tests) the variant is a
    // counted token: an odd number, never taken for a layout.
    bool CreateProgramVariant(SHADER_PROGRAM* program, const void* data, uint32_t size, uint16_t position);
    void ReleaseProgram(SHADER_PROGRAM* program);

    // ---- shader-list readers (bound in the shader-list tag table) ----
    static int32_t ReadShaderNum(CParamCursor& cursor);
    static int32_t ReadShaderFxNum(CParamCursor& cursor);
    static int32_t ReadShaderFx(CParamCursor& cursor);
    static int32_t ReadLoadVs(CParamCursor& cursor);
    static int32_t ReadLoadPs(CParamCursor& cursor);
    static int32_t ReadLoadGs(CParamCursor& cursor);
    static int32_t ReadAsyncLoad(CParamCursor& cursor);

private:
    void Lock();
    void Unlock();
    bool ReadWholeFile(const char* path, void** outData, uint32_t* outSize);
    void FreeFileData(void* data);
    void RequestShaderLoad(const char* path, uint32_t nameHash, uint8_t stage);
    void ReleaseEffectsAndPrograms();

    SHADER_EFFECT* m_pEffects = nullptr;
    uint16_t m_effectCount = 0;
    SHADER_PROGRAM* m_pPrograms = nullptr;
    // Draw workers read the programs while the frame thread makes new ones under the library's
    // lock: a program is whole before the count that makes it visible grows past it.
    std::atomic<uint16_t> m_programCount{0};
    uint16_t m_programCapacity = 0;
    uint8_t m_areaId = 0xFF;
    uint16_t m_defaultEffect = 0;
    VSList m_vs;
    PSList m_ps;
    GSList m_gs;
    CMutualExclusive m_lock;
    bool m_lockReady = false;
    uint32_t m_lockDepth = 0;
    uint32_t m_loadGroup = 0;
    IAllocator* m_allocator = nullptr;
    void* m_pTables = nullptr;  // the effect and program arrays' block
    uint32_t m_liveVariants = 0;
    uint64_t m_nextToken = 1;
    uint8_t m_descriptionByte = 0;
    LoadState m_load{};
    friend struct ShaderLibraryPeek;  // read accessors only tests use
};

// The input layout of a program's layout entry (null where none was made).
plat::gfx::InputLayout* GetProgramInputLayout(const SHADER_PROGRAM* program, uint32_t entry);

// Reads a whole shader, effect or list file into a block of `allocator` (the caller frees it).
// Installed by tests and tools; null restores the data path reader.
using ShaderFileReadFn = bool (*)(const char* path, IAllocator* allocator, void** outData, uint32_t* outSize);
void SetShaderFileReader(ShaderFileReadFn reader);

// The engine's one library pointer: the static library from start-up until Shutdown.
CShaderLibrary* GetShaderLibrary();
void SetShaderLibrary(CShaderLibrary* library);
// The single static library object.
CShaderLibrary& GetStaticShaderLibrary();

// Lookups by name hash: the element, or null.
const CShaderLibrary::VS* FindVertexShader(const CShaderLibrary& library, uint32_t nameHash);
const CShaderLibrary::PS* FindPixelShader(const CShaderLibrary& library, uint32_t nameHash);
const CShaderLibrary::GS* FindGeometryShader(const CShaderLibrary& library, uint32_t nameHash);
uint16_t IndexOfVertexShader(const CShaderLibrary& library, const CShaderLibrary::VS* element);
uint16_t IndexOfPixelShader(const CShaderLibrary& library, const CShaderLibrary::PS* element);
uint16_t IndexOfGeometryShader(const CShaderLibrary& library, const CShaderLibrary::GS* element);

// Thin forwards through the library pointer (null / 0 without a library).
uint16_t FindShaderEffect(uint32_t nameHash);
SHADER_EFFECT* GetShaderEffect(uint16_t index);
SHADER_PROGRAM* GetShaderProgramFor(const SHADER_EFFECT* effect, const VERTEX_DECL_ELEMENT* decl,
                                    uint32_t count);
SHADER_PROGRAM* GetShaderProgram(uint16_t index);
uint16_t GetShaderProgramIndex(uint16_t effectIndex, const VERTEX_DECL_ELEMENT* decl, uint32_t count);

}  // namespace varo
