// CShaderLibrary: the shader lists, the shader-list readers, effect loading, the program table
// with its input layouts, and the global library pointer. Program creation and look-up run
// under the library's lock because the draw-context workers ask for programs concurrently.
#include "engine/render/shader_library.h"

#include <cstring>

#include "engine/config/config.h"
#include "engine/config/tag_table_load.h"
#include "engine/file/file_access.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/file_operate.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/render/device/render_device.h"
#include "engine/render/shader_tags.h"
#include "platform/gfx/gfx.h"

namespace varo {

namespace shader_library_detail {

// Holders are allocated and freed under this one area whatever area the library was loaded with,
// so ReleaseHolder needs only the holder to free it.
constexpr uint8_t kHolderArea = kAreaShader;
// StateOf compares this mark before it casts the context's untyped object, so a reader run under a
// context made for another kind of table gets null instead of a wrong cast.
constexpr uint32_t kShaderListLoadFlags = 0x53484C53u;  // 'SHLS'
// The limit itself is refused, so the longest base name that can be hashed has 63 characters.
constexpr uint32_t kMaxBaseName = 64;

// The position in this table is the semantic id stored in a vertex declaration, so the order must
// not change. Id 8 is COLOR 0 and id 12 is TEXCOORD 2. Id 0 has no name, which makes
// CreateProgramVariant refuse a declaration that uses it.
const VertexSemantic kSemantics[18] = {
    {nullptr, 0},       {"POSITION", 0},     {"NORMAL", 0},   {"TANGENT", 0},  {"BINORMAL", 0},
    {"BLENDWEIGHT", 0}, {"BLENDINDICES", 0}, {"PSIZE", 0},    {"COLOR", 0},    {"COLOR", 1},
    {"TEXCOORD", 0},    {"TEXCOORD", 1},     {"TEXCOORD", 2}, {"TEXCOORD", 3}, {"TEXCOORD", 4},
    {"TEXCOORD", 5},    {"TEXCOORD", 6},     {"TEXCOORD", 7},
};

// Takes null and also a holder whose shader was never made, so failure paths can call it without
// checks of their own. The holder itself is freed here and the caller's pointer is left dangling;
// callers that keep the pointer must clear or replace it.
void ReleaseHolder(SHADER_HOLDER* holder) {
    if (holder == nullptr) return;
    if (holder->shader != nullptr) holder->shader->Release();
    holder->shader = nullptr;
    FreeToAllocator(holder, kHolderArea);
}

// Null means the cursor is not being read as part of a shader list. Each reader tests for it first
// and gives up with 0.
CShaderLibrary::LoadState* StateOf(CParamCursor& cursor) {
    const CfgLoadContext* context = cursor.GetLoadContext();
    if (context == nullptr || context->flags != kShaderListLoadFlags || context->object == nullptr)
        return nullptr;
    return static_cast<CShaderLibrary::LoadState*>(context->object);
}

// The default reader of whole files: the data path rules, then the file operations.
bool ReadShaderFileDefault(const char* path, IAllocator* allocator, void** outData, uint32_t* outSize) {
    FileHandle handle = OpenExpandedPathFile(path, 0, 0);
    IFileOperate* files = GetFileOperate();
    if (handle == nullptr || files == nullptr) {
        // The file may have opened although there are no file operations, and the handle must
        // still be closed.
        if (handle != nullptr) CloseFile(&handle);
        return false;
    }
    uint32_t size = 0;
    // An empty file counts as a failure, and so does one above 0x7FFFFFFF bytes.
    bool ok = files->GetFileSize(handle, &size) != kFileStatusFailed && size != 0 && size <= 0x7FFFFFFF;
    void* data = nullptr;
    if (ok) {
        ALLOC_REQUEST request{size, 16, 0};
        data = allocator != nullptr ? allocator->Allocate(request) : nullptr;
        // A short read fails as a whole, so the caller never gets a partly filled buffer. The
        // outputs are written only on success, and the buffer then belongs to the caller, who must
        // free it through the same allocator.
        ok = data != nullptr && ReadFileData(handle, data, size) == 0;  // 0: the whole file was read
    }
    CloseFile(&handle);
    if (!ok) {
        // A non-null buffer can only have come from the allocator, so the allocator needs no test
        // here.
        if (data != nullptr) allocator->Free(data);
        return false;
    }
    *outData = data;
    *outSize = size;
    return true;
}

// Null selects ReadShaderFileDefault. A replacement must allocate its buffer from the allocator it
// is given, because FreeFileData hands the buffer back to that one.
ShaderFileReadFn g_readShaderFile = nullptr;
CShaderLibrary* g_shaderLibrary = nullptr;

}  // namespace shader_library_detail

using namespace shader_library_detail;

void SetShaderFileReader(ShaderFileReadFn reader) {
    g_readShaderFile = reader;
}

VertexSemantic GetVertexSemantic(uint8_t id) {
    return id < 18 ? kSemantics[id] : VertexSemantic{nullptr, 0};
}

// The key of a shader is the CRC of its file name without directory and extension:
// "fx/v1.2/skin_vb.bin" hashes "skin_vb". Shaders of the same name in different directories
// therefore share one key. A null path, a name with no dot or a name of 64 characters or more
// gives false with the hash at 0.
bool HashShaderBaseName(const char* path, uint32_t* outHash) {
    *outHash = 0;
    if (path == nullptr) return false;
    const char* base = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') base = p + 1;
    }
    // The search starts at the base name, so dots in directory names don't count. The last dot is
    // taken, so "skin.vs.bin" keeps "skin.vs".
    const char* dot = std::strrchr(base, '.');
    if (dot == nullptr) return false;
    const auto length = static_cast<uint32_t>(dot - base);
    if (length >= kMaxBaseName) return false;
    const uint32_t zero = 0;
    CalcCrc32Buffer(outHash, base, length, &zero);
    return true;
}

template <class T>
void CShaderLibrary::ShaderIF<T>::Destroy(T* element) {
    ReleaseHolder(element->holder);
    element->holder = nullptr;
    if constexpr (std::is_same_v<T, VS>) {
        // Bit 0x80 in the area id marks byte code the library doesn't own. AddVertexShader stores
        // 0xFF for the caller's memory, which must not be freed, while CreateVertexShaderFromBytes
        // stores the area its copy came from.
        if (element->bytecode != nullptr && (element->areaId & 0x80) == 0) {
            FreeToAllocator(const_cast<void*>(element->bytecode), static_cast<uint8_t>(element->areaId));
        }
        element->bytecode = nullptr;
    }
}
template struct CShaderLibrary::ShaderIF<CShaderLibrary::VS>;
template struct CShaderLibrary::ShaderIF<CShaderLibrary::PS>;

// Shutdown sets the area id back to 0xFF, and that lets the Release after it drop the allocator as
// well.
CShaderLibrary::~CShaderLibrary() {
    Shutdown();
    Release();
}

// ---- lists ----

bool CShaderLibrary::Create(IAllocator* allocator, uint16_t vsCapacity, uint16_t psCapacity,
                            uint16_t gsCapacity) {
    // Releasing first lets a library be created again with other capacities. If one list can't be
    // made, all three are dropped, so the caller gets either every list or none.
    Release();
    const CListDataMemory<0> memory(allocator);
    if (allocator == nullptr || !m_vs.Create(memory, vsCapacity, true) ||
        !m_ps.Create(memory, psCapacity, true) || !m_gs.Create(memory, gsCapacity, true)) {
        Release();
        return false;
    }
    m_allocator = allocator;
    return true;
}

void CShaderLibrary::Release() {
    m_vs.Release();
    m_ps.Release();
    m_gs.Release();
    // An area id other than 0xFF means Load chose the allocator. It is kept then, because the
    // table block and the program blocks must still be freed through it in Shutdown.
    if (m_areaId == 0xFF) m_allocator = nullptr;
}

namespace {
template <class List, class T>
uint16_t AddLibraryShader(List& list, const T& value) {
    // A null node means the list didn't take the value; the caller then sees kShaderNone instead
    // of a slot.
    ListNode* node = list.CopyInsert(value);
    return node ? list.GetSlot(node) : kShaderNone;
}
template <class List, class T>
uint16_t LibraryShaderSlot(const List& list, const T* element) {
    ListNode* node = list.GetNode(element);
    // An element that is not in a used node of this list yields kShaderNone, so a pointer from
    // elsewhere doesn't turn into a slot number.
    return list.IsUsedNode(node) ? list.GetSlot(node) : kShaderNone;
}
template <class List>
auto* LibraryElementAt(const List& list, uint16_t slot) {
    // A slot within the capacity can still be vacant, so the node is tested before its element is
    // handed out.
    return list.IsUsedNode(list.GetNodeAt(slot)) ? list.GetElementAt(slot) : nullptr;
}
}  // namespace

// Stores the caller's pointer without copying, so the byte code must stay valid as long as the
// entry does. No device shader is made here: GetShaderDesc can describe such an entry, but
// GetVertexShaderInfo returns false while it has no holder.
uint16_t CShaderLibrary::AddVertexShader(uint32_t nameHash, const void* data, uint32_t size,
                                         uint32_t defineMask) {
    VS vs;
    vs.nameHash = nameHash;
    vs.semanticsMask = defineMask;
    vs.bytecode = data;
    vs.size = size;
    vs.areaId = 0xFF;
    return AddLibraryShader(m_vs, vs);
}
// Only the name is kept. Unlike vertex byte code, pixel byte code is not needed later to make
// input layouts.
uint16_t CShaderLibrary::AddPixelShader(uint32_t nameHash, const void*, uint32_t) {
    PS ps;
    ps.nameHash = nameHash;
    return AddLibraryShader(m_ps, ps);
}
uint16_t CShaderLibrary::AddGeometryShader(uint32_t nameHash, const void*, uint32_t) {
    GS gs;
    gs.nameHash = nameHash;
    return AddLibraryShader(m_gs, gs);
}

bool CShaderLibrary::GetShaderDesc(uint16_t number, SHADER_DESC* out) const {
    const VS* vs = LibraryElementAt(m_vs, number);
    if (vs == nullptr) return false;
    *out = SHADER_DESC{vs->bytecode, vs->size, vs->semanticsMask};
    return true;
}

bool CShaderLibrary::GetVertexShaderInfo(VERTEX_SHADER_INFO* out, uint16_t slot) const {
    *out = VERTEX_SHADER_INFO{};
    const VS* vs = LibraryElementAt(m_vs, slot);
    if (vs == nullptr) return false;
    *out = VERTEX_SHADER_INFO{vs->holder, vs->bytecode, vs->size, vs->semanticsMask, 0};
    // The output is filled before this test, so a shader that has byte code but no holder yet
    // still reports its description along with false.
    return vs->holder != nullptr;
}

namespace {
template <class List>
SHADER_HOLDER* PassShaderHolder(const List& list, const SHADER_EFFECT* effect, uint16_t pass, int which) {
    if (effect == nullptr || effect->passes == nullptr || pass >= effect->passCapacity) return nullptr;
    const SHADER_PASS& p = effect->passes[pass];
    const uint16_t slot = which == 0 ? p.vertexShader : which == 1 ? p.pixelShader : p.geometryShader;
    // A pass with no shader for this stage may hold a slot number outside the list, so the slot is
    // checked against the capacity before the node is looked up.
    if (slot >= list.GetCapacity()) return nullptr;
    const auto* element = LibraryElementAt(list, slot);
    return element != nullptr ? element->holder : nullptr;
}
}  // namespace

SHADER_HOLDER* CShaderLibrary::GetVertexShader(const SHADER_EFFECT* effect, uint16_t pass) const {
    return PassShaderHolder(m_vs, effect, pass, 0);
}
SHADER_HOLDER* CShaderLibrary::GetPixelShader(const SHADER_EFFECT* effect, uint16_t pass) const {
    return PassShaderHolder(m_ps, effect, pass, 1);
}
SHADER_HOLDER* CShaderLibrary::GetGeometryShader(const SHADER_EFFECT* effect, uint16_t pass) const {
    return PassShaderHolder(m_gs, effect, pass, 2);
}

// ---- adding shaders ----

bool CShaderLibrary::ReadWholeFile(const char* path, void** outData, uint32_t* outSize) {
    *outData = nullptr;
    *outSize = 0;
    if (path == nullptr || path[0] == '\0' || m_allocator == nullptr) return false;
    // The buffer comes from m_allocator whichever reader runs, and the caller must return it with
    // FreeFileData. Both outputs were cleared above, so a failed read leaves null and 0.
    return g_readShaderFile != nullptr ? g_readShaderFile(path, m_allocator, outData, outSize)
                                       : ReadShaderFileDefault(path, m_allocator, outData, outSize);
}

void CShaderLibrary::FreeFileData(void* data) {
    if (data != nullptr && m_allocator != nullptr) m_allocator->Free(data);
}

namespace {
// Travels through the file load manager as untyped user data. It names its target by hash or by
// index and not by pointer, so the target is looked up again when the file arrives and may be gone
// by then. It is freed in CompleteShaderLoad, or by the requester when the request is refused.
struct PendingShaderLoad {
    CShaderLibrary* library;
    uint32_t nameHash;
    uint8_t stage;  // 0 vertex, 1 pixel, 2 geometry, 3 effect
    // One-based, as GetEffect expects. Only the effect stage reads it.
    uint16_t effectIndex;
};

bool CompleteShaderLoad(uint32_t, void* buffer, uint32_t size, void* user) {
    auto* pending = static_cast<PendingShaderLoad*>(user);
    CShaderLibrary* library = pending->library;
    // A load that brought no data leaves the entry in the list without a shader; only the request
    // record is cleaned up.
    if (buffer != nullptr && size != 0) {
        switch (pending->stage) {
            case 0:
                library->CreateVertexShaderFromBytes(pending->nameHash, buffer, size);
                break;
            case 1:
                library->CreatePixelShaderFromBytes(pending->nameHash, buffer, size);
                break;
            case 2:
                library->CreateGeometryShaderFromBytes(pending->nameHash, buffer, size);
                break;
            default:
                if (SHADER_EFFECT* effect = library->GetEffect(pending->effectIndex)) {
                    library->LoadEffectData(effect, buffer, size);
                }
                break;
        }
    }
    delete pending;
    return true;
}
}  // namespace

// Queues the file in the library's load group, which lets IsLoading count it and Shutdown close
// it. The entry for nameHash must already be in its list, because the create methods run on
// completion only fill an existing entry.
void CShaderLibrary::RequestShaderLoad(const char* path, uint32_t nameHash, uint8_t stage) {
    if (path == nullptr || path[0] == '\0') return;
    // The last value is merely the low 16 bits of the hash; stages 0 to 2 don't look at it.
    auto* pending = new PendingShaderLoad{this, nameHash, stage, static_cast<uint16_t>(nameHash)};
    FILE_LOAD_DESC desc;
    desc.groupId = m_loadGroup;
    desc.userData = pending;
    desc.completeCallback = &CompleteShaderLoad;
    desc.allocatorId = m_areaId;
    // A result of 0 means nothing was queued and no callback will take the record over, so it is
    // freed here.
    if (GetFileLoadManager().Request(path, desc) == 0) delete pending;
}

// Returns the entry for the file's base name, adding it if needed. An entry that exists is
// returned as it is: the path and the mask of the second call are ignored. With asynchronous
// loading the returned entry has no holder until CompleteShaderLoad has run.
CShaderLibrary::VS* CShaderLibrary::LoadVertexShader(const char* path, uint32_t semanticsMask) {
    uint32_t hash = 0;
    if (!HashShaderBaseName(path, &hash)) return nullptr;
    if (VS* existing = m_vs.FindByKey(hash)) return existing;
    if (!m_vs.IsCreated() || m_vs.IsFull()) return nullptr;
    // The key goes in before any bytes are read, because CreateVertexShaderFromBytes finds its
    // target through the hash.
    VS* vs = m_vs.GetElement(m_vs.InsertKey(hash));
    if (vs == nullptr) return nullptr;
    // The text "_vb" is searched for in the whole path, directories included. With the list values
    // 1 and 2 the mask is 0x6, and a path containing "_vb" raises it to 0x26.
    vs->semanticsMask = semanticsMask | (std::strstr(path, "_vb") != nullptr ? 1u << 5 : 0u);
    if (m_load.asyncLoad != 0) {
        RequestShaderLoad(path, hash, 0);
        return vs;
    }
    void* data = nullptr;
    uint32_t size = 0;
    if (!ReadWholeFile(path, &data, &size)) return nullptr;
    const CDataPathScope file(path);
    const bool made = CreateVertexShaderFromBytes(hash, data, size);
    FreeFileData(data);
    // A failed create removes the entry, so the earlier pointer is not used again and the entry is
    // looked up anew.
    return made ? m_vs.FindByKey(hash) : nullptr;
}

namespace {
// Shared by the pixel and geometry lists, following the same steps as LoadVertexShader without the
// mask. The methods come in as member pointers formed inside the calling members, so this free
// function can call them whatever their access is.
template <class List>
typename List::Element* LoadFragmentShader(CShaderLibrary* library, List& list, const char* path,
                                           uint8_t asyncLoad, uint8_t stage,
                                           bool (CShaderLibrary::*create)(uint32_t, const void*, uint32_t),
                                           bool (CShaderLibrary::*read)(const char*, void**, uint32_t*),
                                           void (CShaderLibrary::*request)(const char*, uint32_t, uint8_t),
                                           void (CShaderLibrary::*freeData)(void*)) {
    uint32_t hash = 0;
    if (!HashShaderBaseName(path, &hash)) return nullptr;
    if (auto* existing = list.FindByKey(hash)) return existing;
    if (!list.IsCreated() || list.IsFull()) return nullptr;
    auto* element = list.GetElement(list.InsertKey(hash));
    if (element == nullptr) return nullptr;
    if (asyncLoad != 0) {
        (library->*request)(path, hash, stage);
        return element;
    }
    void* data = nullptr;
    uint32_t size = 0;
    if (!(library->*read)(path, &data, &size)) return nullptr;
    const CDataPathScope file(path);
    const bool made = (library->*create)(hash, data, size);
    (library->*freeData)(data);
    return made ? list.FindByKey(hash) : nullptr;
}
}  // namespace

CShaderLibrary::PS* CShaderLibrary::LoadPixelShader(const char* path) {
    return LoadFragmentShader(this, m_ps, path, m_load.asyncLoad, 1,
                              &CShaderLibrary::CreatePixelShaderFromBytes, &CShaderLibrary::ReadWholeFile,
                              &CShaderLibrary::RequestShaderLoad, &CShaderLibrary::FreeFileData);
}

CShaderLibrary::GS* CShaderLibrary::LoadGeometryShader(const char* path) {
    return LoadFragmentShader(this, m_gs, path, m_load.asyncLoad, 2,
                              &CShaderLibrary::CreateGeometryShaderFromBytes, &CShaderLibrary::ReadWholeFile,
                              &CShaderLibrary::RequestShaderLoad, &CShaderLibrary::FreeFileData);
}

namespace {
// A blob the device refuses is bad data in the shader's file: reported with the shader's name.
SHADER_HOLDER* MakeShaderHolder(plat::gfx::Stage stage, const void* bytes, uint32_t size, uint32_t nameHash) {
    plat::gfx::Device* device = GetRenderDevice();
    if (device == nullptr || bytes == nullptr || size == 0) return nullptr;
    auto* holder =
        static_cast<SHADER_HOLDER*>(AllocateFromAllocator(sizeof(SHADER_HOLDER), kHolderArea, {16, 0}));
    if (holder == nullptr) return nullptr;
    holder->shader = nullptr;
    const plat::gfx::Result result = device->CreateShader(stage, bytes, size, &holder->shader);
    if (plat::gfx::Failed(result)) {
        // Indexed by the device's stage value. This order differs from the stage numbers in
        // PendingShaderLoad, where 1 is pixel and 2 is geometry.
        static const char* const kStages[] = {"vertex", "geometry", "pixel", "compute"};
        const uint32_t index = static_cast<uint32_t>(stage);
        ReportBadData({"shader blob", 0, nullptr, nameHash},
                      "the device refused %u bytes as a %s shader (result %d)", size,
                      index < 4 ? kStages[index] : "other", static_cast<int32_t>(result));
        ReleaseHolder(holder);
        return nullptr;
    }
    return holder;
}
}  // namespace

bool CShaderLibrary::CreateVertexShaderFromBytes(uint32_t nameHash, const void* bytes, uint32_t size) {
    VS* vs = m_vs.FindByKey(nameHash);
    if (vs == nullptr) return false;
    SHADER_HOLDER* holder = MakeShaderHolder(plat::gfx::Stage::kVertex, bytes, size, nameHash);
    // The byte code is copied because the caller frees its file buffer right after this call,
    // while CreateProgramVariant needs the bytes later for each new input layout.
    void* copy = holder != nullptr ? AllocateFromAllocator(size, m_areaId, {16, 0}) : nullptr;
    // Covers both failures, since no copy is tried without a holder. The whole entry is taken out,
    // including a shader it may have held from an earlier load.
    if (copy == nullptr) {
        ReleaseHolder(holder);
        m_vs.RemoveElement(vs);
        return false;
    }
    std::memcpy(copy, bytes, size);
    // Runs only after the new holder and the copy both exist. The semantic mask is left alone, so
    // a shader made again keeps the mask its list entry gave it.
    ShaderIF<VS>::Destroy(vs);  // a shader made again replaces the old one
    vs->holder = holder;
    vs->bytecode = copy;
    vs->size = size;
    vs->areaId = m_areaId;
    return true;
}

bool CShaderLibrary::CreatePixelShaderFromBytes(uint32_t nameHash, const void* bytes, uint32_t size) {
    PS* ps = m_ps.FindByKey(nameHash);
    if (ps == nullptr) return false;
    SHADER_HOLDER* holder = MakeShaderHolder(plat::gfx::Stage::kPixel, bytes, size, nameHash);
    if (holder == nullptr) {
        m_ps.RemoveElement(ps);
        return false;
    }
    // The old holder is let go only once the new one has been made. No bytes are kept for this
    // stage.
    ReleaseHolder(ps->holder);
    ps->holder = holder;
    return true;
}

bool CShaderLibrary::CreateGeometryShaderFromBytes(uint32_t nameHash, const void* bytes, uint32_t size) {
    GS* gs = m_gs.FindByKey(nameHash);
    if (gs == nullptr) return false;
    SHADER_HOLDER* holder = MakeShaderHolder(plat::gfx::Stage::kGeometry, bytes, size, nameHash);
    if (holder == nullptr) {
        m_gs.RemoveElement(gs);
        return false;
    }
    ReleaseHolder(gs->holder);
    gs->holder = holder;
    return true;
}

bool CShaderLibrary::LoadEffectData(SHADER_EFFECT* effect, const void* data, uint32_t size) {
    return ReadShaderEffect(effect, data, size, this);
}

// ---- shader-list readers ----

int32_t CShaderLibrary::ReadShaderNum(CParamCursor& cursor) {
    LoadState* state = StateOf(cursor);
    if (state == nullptr || cursor.GetCount() < 3) return 0;
    CShaderLibrary& library = *state->library;
    int32_t caps[3];
    for (int32_t& c : caps) c = cursor.GetInt();
    for (int32_t c : caps) {
        if (c < 0 || static_cast<uint32_t>(c) > kListMaxCapacity) return 0;
    }
    // The lists are made once; a second declaration would drop what the first one holds.
    if (library.m_vs.IsCreated() || library.m_ps.IsCreated() || library.m_gs.IsCreated()) return 0;
    const CListDataMemory<0> memory(library.m_allocator);
    const bool made = library.m_vs.Create(memory, static_cast<uint32_t>(caps[0]), true) &&
                      library.m_ps.Create(memory, static_cast<uint32_t>(caps[1]), true) &&
                      library.m_gs.Create(memory, static_cast<uint32_t>(caps[2]), true);
    return made ? 1 : 0;
}

// Allocates the effect and program tables as one zeroed block that m_pTables owns. Without a
// second value the program count equals the vertex capacity, or the effect count if there is no
// vertex list yet. With 300 vertex slots and a second value of 4 it is 1200. The vertex list must
// therefore be declared first to count. A second declaration is refused.
int32_t CShaderLibrary::ReadShaderFxNum(CParamCursor& cursor) {
    LoadState* state = StateOf(cursor);
    if (state == nullptr || cursor.GetCount() < 1 || state->effects != nullptr) return 0;
    CShaderLibrary& library = *state->library;
    const int32_t effects = cursor.GetInt();
    if (effects <= 0 || effects > 0xFFFF) return 0;
    uint64_t programs = library.m_vs.GetCapacity() != 0 ? library.m_vs.GetCapacity() : uint64_t(effects);
    if (cursor.GetRemaining() != 0) {
        const int32_t perEffect = cursor.GetInt();
        if (perEffect < 0) return 0;
        programs *= static_cast<uint64_t>(perEffect);
    }
    // 300 vertex slots times 300 gives 90000, which is cut to 65535. The product is formed in 64
    // bits so it can't wrap before this test.
    if (programs > 0xFFFF) programs = 0xFFFF;  // program indices are 16-bit
    const uint64_t bytes = sizeof(SHADER_EFFECT) * uint64_t(effects) + sizeof(SHADER_PROGRAM) * programs;
    ALLOC_REQUEST request{bytes, 16, 0};
    auto* block = library.m_allocator != nullptr
                      ? static_cast<uint8_t*>(library.m_allocator->Allocate(request))
                      : nullptr;
    if (block == nullptr) return 0;
    // The zeros matter for programs: a null block is how ReleaseProgram and CreateProgramVariant
    // recognise a record that holds nothing.
    std::memset(block, 0, bytes);
    library.m_pTables = block;
    // The effects lie at the start of the block and the programs follow directly after them, so
    // neither table may be freed by itself.
    state->effects = reinterpret_cast<SHADER_EFFECT*>(block);
    state->programs = reinterpret_cast<SHADER_PROGRAM*>(block + sizeof(SHADER_EFFECT) * uint64_t(effects));
    state->effectCapacity = static_cast<uint16_t>(effects);
    state->programCapacity = static_cast<uint16_t>(programs);
    state->effectCount = 0;
    return 1;
}

int32_t CShaderLibrary::ReadShaderFx(CParamCursor& cursor) {
    LoadState* state = StateOf(cursor);
    if (state == nullptr) return 0;
    if (state->effectCount >= state->effectCapacity) {
        ++state->rejected;
        return 0;
    }
    CShaderLibrary& library = *state->library;
    const char* name = cursor.GetStringOrEmpty();
    const char* path = cursor.GetString();
    // The place is taken before the file is read. An effect with a missing or unreadable file
    // keeps its index, and the effects after it are not shifted.
    const uint16_t index = state->effectCount++;
    SHADER_EFFECT* effect = &state->effects[index];
    InitShaderEffect(effect);
    if (name[0] != '\0') InitShaderEffectName(effect, name);
    if (path == nullptr || path[0] == '\0') return 1;
    if (state->asyncLoad != 0) {
        // The index is raised by one because GetEffect, which the completion uses, counts from 1.
        auto* pending = new PendingShaderLoad{&library, 0, 3, static_cast<uint16_t>(index + 1)};
        FILE_LOAD_DESC desc;
        desc.groupId = library.m_loadGroup;
        desc.userData = pending;
        desc.completeCallback = &CompleteShaderLoad;
        desc.allocatorId = library.m_areaId;
        if (GetFileLoadManager().Request(path, desc) == 0) delete pending;
        return 1;
    }
    void* data = nullptr;
    uint32_t size = 0;
    if (library.ReadWholeFile(path, &data, &size)) {
        const CDataPathScope file(path);
        library.LoadEffectData(effect, data, size);
        library.FreeFileData(data);
    }
    return 1;
}

namespace {
// Turns the remaining values of an entry into a bit mask: 1, 2 and 10 give 0x406. Only 0 to 31 are
// shifted, since a shift by 32 or more is undefined for a 32-bit value.
uint32_t SemanticMaskFromValues(CParamCursor& cursor) {
    uint32_t mask = 0;
    while (cursor.GetRemaining() != 0) {
        int32_t v = 0;
        if (cursor.IsInt()) {
            v = cursor.GetInt();
        } else if (cursor.IsFloat()) {
            v = TruncToI32(cursor.GetFloat());
        } else {
            // The cursor has to move past a value of another type, or the loop would never end.
            cursor.Skip();
        }
        if (v >= 0 && v < 32) mask |= 1u << v;  // out-of-range bits name no semantic
    }
    return mask;
}
}  // namespace

int32_t CShaderLibrary::ReadLoadVs(CParamCursor& cursor) {
    LoadState* state = StateOf(cursor);
    if (state == nullptr) return 0;
    const char* path = cursor.GetString();
    // The path has to be taken first, because this call uses up everything left in the entry.
    const uint32_t mask = SemanticMaskFromValues(cursor);
    CShaderLibrary& library = *state->library;
    library.LoadVertexShader(path, mask);
    uint32_t hash = 0;
    // Success means that the list holds the name, which is also true for an asynchronous load
    // still under way or for a shader loaded earlier.
    return HashShaderBaseName(path, &hash) && library.m_vs.FindByKey(hash) != nullptr ? 1 : 0;
}

int32_t CShaderLibrary::ReadLoadPs(CParamCursor& cursor) {
    LoadState* state = StateOf(cursor);
    return state != nullptr && state->library->LoadPixelShader(cursor.GetString()) != nullptr ? 1 : 0;
}

int32_t CShaderLibrary::ReadLoadGs(CParamCursor& cursor) {
    LoadState* state = StateOf(cursor);
    return state != nullptr && state->library->LoadGeometryShader(cursor.GetString()) != nullptr ? 1 : 0;
}

int32_t CShaderLibrary::ReadAsyncLoad(CParamCursor& cursor) {
    LoadState* state = StateOf(cursor);
    if (state == nullptr || cursor.GetCount() < 1) return 0;
    // Applies to the entries read after this one. The state is the library's own m_load, so the
    // setting also holds for shaders loaded directly once the list has been read.
    state->asyncLoad = cursor.GetInt() != 0 ? 1 : 0;
    return 1;
}

// ---- loading and queries ----

bool CShaderLibrary::Load(uint8_t areaId, const void* data, uint32_t size, uint32_t defaultEffectHash) {
    if (m_pEffects != nullptr || m_pTables != nullptr) return false;  // loaded once
    m_loadGroup = GetFileLoadManager().OpenGroup();
    m_areaId = areaId;
    m_allocator = ::varo::GetAllocator(areaId);
    m_load = LoadState{};
    m_load.library = this;
    // The context lives on the stack and is used only while the table is read, but the state it
    // points to is a member and stays until Shutdown.
    CfgLoadContext context{&m_load, areaId, {0, 0, 0}, kShaderListLoadFlags};
    LoadTagTableImage(GetShaderListTagTable(), data, size, &context);
    if (m_load.effects == nullptr) return false;
    m_programCount = 0;
    m_lock.Initialize();
    m_lockReady = true;
    m_lockDepth = 0;
    m_pEffects = m_load.effects;
    m_effectCount = m_load.effectCount;
    m_pPrograms = m_load.programs;
    m_programCapacity = m_load.programCapacity;
    // FindEffect answers a miss with m_defaultEffect, so the field is cleared before the default
    // is looked up through it. A default name that is not in the list then gives 0, meaning no
    // effect.
    m_defaultEffect = 0;
    m_defaultEffect = FindEffect(&defaultEffectHash);
    return true;
}

bool CShaderLibrary::IsLoading() const {
    return m_loadGroup != 0 && GetFileLoadManager().GetGroupPendingCount(m_loadGroup) != 0;
}

// Returns a one-based index; the first effect with the hash wins. A miss gives the default effect,
// so the result alone doesn't tell a caller whether the name was found.
uint16_t CShaderLibrary::FindEffect(const uint32_t* nameHash) const {
    if (nameHash != nullptr && m_pEffects != nullptr) {
        for (uint16_t i = 0; i < m_effectCount; ++i) {
            if (m_pEffects[i].nameHash == *nameHash) return static_cast<uint16_t>(i + 1);
        }
    }
    return m_defaultEffect;
}

// Index 0 stands for no effect. Index 1 is the first record, and an index equal to the count is
// the last valid one.
SHADER_EFFECT* CShaderLibrary::GetEffect(uint16_t index) const {
    return index != 0 && index <= m_effectCount && m_pEffects != nullptr ? &m_pEffects[index - 1] : nullptr;
}

SHADER_PROGRAM* CShaderLibrary::GetProgram(uint16_t index) const {
    return index != 0 && index <= m_programCount && m_pPrograms != nullptr ? &m_pPrograms[index - 1]
                                                                           : nullptr;
}

SHADER_PROGRAM* CShaderLibrary::GetProgramFor(const SHADER_EFFECT* effect, const VERTEX_DECL_ELEMENT* decl,
                                              uint32_t count) {
    return GetProgram(GetProgramIndex(effect, decl, count));
}

uint16_t CShaderLibrary::FindTechnique(const SHADER_EFFECT* effect, uint32_t techniqueHash,
                                       uint32_t variant) {
    // 0xFFFF, not 0, is the "none" value here, since technique positions start at 0.
    if (effect == nullptr || effect->techniques == nullptr) return 0xFFFF;
    return NameHashList::FindNth(NameHashList{effect->techniques, effect->techniqueCapacity}, techniqueHash,
                                 variant);
}

void CShaderLibrary::Lock() {
    // Until Load has initialised the lock, both calls do nothing, so a library set up through
    // Create alone works without it. The depth changes only while the lock is held.
    if (!m_lockReady) return;
    m_lock.Lock();
    ++m_lockDepth;
}

void CShaderLibrary::Unlock() {
    if (!m_lockReady) return;
    --m_lockDepth;
    m_lock.Unlock();
}

// Finds the program for an effect and a vertex declaration, or builds it on first use. The result
// is one-based, with 0 for failure. The lock spans both the search and the build; otherwise two
// workers could miss the same key and add it twice.
uint16_t CShaderLibrary::GetProgramIndex(const SHADER_EFFECT* effect, const VERTEX_DECL_ELEMENT* decl,
                                         uint32_t count) {
    if (effect == nullptr || effect->techniques == nullptr) return 0;
    if (decl == nullptr) count = 0;
    // Must come before the copy, because the local array has room for exactly this many elements.
    if (count > plat::gfx::kMaxInputElements) return 0;  // no device takes more elements
    SHADER_DEFINE defines[plat::gfx::kMaxInputElements];
    if (count != 0) std::memcpy(defines, decl, count * sizeof(SHADER_DEFINE));
    const uint32_t key = MakeShaderProgramKey(count != 0 ? defines : nullptr, count, &effect->nameHash);
    Lock();
    for (uint16_t i = 0; i < m_programCount; ++i) {
        if (m_pPrograms[i].key == key) {
            Unlock();
            return static_cast<uint16_t>(i + 1);
        }
    }
    if (m_pPrograms == nullptr || m_programCount >= m_programCapacity) {
        Unlock();
        return 0;
    }
    SHADER_PROGRAM* program = &m_pPrograms[m_programCount];
    program->key = key;
    // On failure the key stays in the record, but the record lies beyond m_programCount, so no
    // search sees it and the next attempt overwrites it.
    if (!InitShaderProgram(program, count != 0 ? defines : nullptr, count, effect, this)) {
        Unlock();
        return 0;
    }
    for (uint16_t i = 0; i < effect->shaderListCount; ++i) {
        VERTEX_SHADER_INFO info;
        // Stops at the first shader without a holder; that position and the ones after it keep
        // empty slots.
        if (!GetVertexShaderInfo(&info, effect->shaderList[i])) break;
        // A shader is skipped when its mask shares no bit with the declaration: 0x20 against 0x6
        // is skipped, 0x2 against 0x6 is used. A mask of 0 fits every declaration. The skipped
        // position stays empty, so the slots still line up with the effect's shader list.
        if (info.semanticsMask != 0 && (info.semanticsMask & program->defineMask) == 0) continue;
        if (!CreateProgramVariant(program, info.bytecode, info.size, i)) {
            // Frees the layouts made so far and zeroes the record. The failure is not remembered,
            // so a later call with the same key tries again.
            ReleaseProgram(program);
            Unlock();
            return 0;
        }
    }
    // The count is raised last, so GetProgram, which takes no lock, doesn't hand out a program
    // that is still being built.
    const auto index = static_cast<uint16_t>(++m_programCount);
    Unlock();
    return index;
}

bool CShaderLibrary::CreateProgramVariant(SHADER_PROGRAM* program, const void* data, uint32_t size,
                                          uint16_t position) {
    if (program == nullptr || program->block == nullptr || position >= program->shaderCount) return false;
    if (data == nullptr || size == 0) return false;  // a device refuses empty byte code
    // A slot has three states: 0 is empty, an odd value is a token made without a device, and any
    // other even value is an input layout pointer. Layout objects are aligned, so their lowest bit
    // is free for this mark.
    uint64_t& slot = program->block[position];
    // A filled slot is refused, since overwriting it would lose the layout it owns.
    if (slot != 0) return false;
    plat::gfx::Device* device = GetRenderDevice();
    if (device == nullptr) {
        // The shift leaves room for the mark: counter value 5 becomes token 11, and counter value
        // 0 becomes 1, so a token is never mistaken for an empty slot.
        slot = (m_nextToken++ << 1) | 1u;
        ++m_liveVariants;
        return true;
    }
    const uint32_t n = program->defineCount;
    if (n > plat::gfx::kMaxInputElements) return false;
    plat::gfx::InputElementDesc elements[plat::gfx::kMaxInputElements];
    // The declaration elements follow directly after the shaderCount slots in the same block.
    const auto* decl = reinterpret_cast<const uint8_t*>(program->block + program->shaderCount);
    for (uint32_t i = 0; i < n; ++i) {
        VERTEX_DECL_ELEMENT e;
        std::memcpy(&e, decl + size_t{i} * sizeof e, sizeof e);
        const VertexSemantic semantic = GetVertexSemantic(e.semantic);
        if (semantic.name == nullptr) return false;
        elements[i] = plat::gfx::InputElementDesc{
            semantic.name, semantic.index, plat::gfx::Format(e.format), e.inputSlot, e.offset, false, 0};
    }
    plat::gfx::InputLayout* layout = nullptr;
    if (plat::gfx::Failed(device->CreateInputLayout(n != 0 ? elements : nullptr, n, data, size, &layout))) {
        return false;
    }
    // From here the program owns the layout, and ReleaseProgram gives it back.
    slot = reinterpret_cast<uintptr_t>(layout);
    ++m_liveVariants;
    return true;
}

void CShaderLibrary::ReleaseProgram(SHADER_PROGRAM* program) {
    if (program == nullptr) return;
    if (program->block != nullptr) {
        for (uint16_t i = 0; i < program->shaderCount; ++i) {
            const uint64_t slot = program->block[i];
            if (slot == 0) continue;
            // Tokens have no object behind them and are only counted down, so m_liveVariants
            // matches what CreateProgramVariant added in either case.
            if ((slot & 1u) == 0)
                reinterpret_cast<plat::gfx::InputLayout*>(static_cast<uintptr_t>(slot))->Release();
            --m_liveVariants;
        }
        if (m_allocator != nullptr) m_allocator->Free(program->block);
    }
    // With the block pointer zeroed, a second call on the same record releases nothing twice.
    std::memset(program, 0, sizeof *program);
}

plat::gfx::InputLayout* GetProgramInputLayout(const SHADER_PROGRAM* program, uint32_t entry) {
    if (program == nullptr || program->block == nullptr || entry >= program->shaderCount) return nullptr;
    const uint64_t slot = program->block[entry];
    // An empty slot also passes the even test and converts to a null pointer, so callers see null
    // for empty slots and tokens alike.
    return (slot & 1u) == 0 ? reinterpret_cast<plat::gfx::InputLayout*>(static_cast<uintptr_t>(slot))
                            : nullptr;
}

// Releases the effects and shader lists but keeps the table block and the programs with their
// layouts; those go in Shutdown.
void CShaderLibrary::UnloadAll() {
    if (m_pEffects != nullptr) {
        for (uint16_t i = 0; i < m_effectCount; ++i) ReleaseShaderEffect(&m_pEffects[i], m_allocator);
    }
    m_effectCount = 0;
    if (m_pPrograms != nullptr) {
        // The programs outlive the effects here, so their back pointers are cleared before they
        // could dangle.
        for (uint16_t i = 0; i < m_programCount; ++i) m_pPrograms[i].effect = nullptr;
    }
    m_vs.Release();
    m_ps.Release();
    m_gs.Release();
}

// Takes the library back to its unloaded state, after which Load may run again. The load group is
// closed first because requests in it hold a raw pointer to this library.
void CShaderLibrary::Shutdown() {
    if (m_loadGroup != 0) {
        GetFileLoadManager().CloseGroup(m_loadGroup);
        m_loadGroup = 0;
    }
    if (m_pTables != nullptr) {
        // Effects of a list whose load failed part-way still hold member blocks.
        if (m_pEffects == nullptr) {
            m_pEffects = m_load.effects;
            m_effectCount = m_load.effectCount;
        }
        UnloadAll();
        // The program records lie inside the block freed next, so their layouts and own blocks
        // have to be released before it.
        for (uint16_t i = 0; i < m_programCount; ++i) ReleaseProgram(&m_pPrograms[i]);
        if (m_allocator != nullptr) m_allocator->Free(m_pTables);
        m_pTables = nullptr;
    } else {
        m_vs.Release();
        m_ps.Release();
        m_gs.Release();
    }
    m_pEffects = nullptr;
    m_pPrograms = nullptr;
    m_effectCount = m_programCount = m_programCapacity = 0;
    m_defaultEffect = 0;
    m_load = LoadState{};
    if (m_lockReady) m_lock.Delete();
    m_lockReady = false;
    m_lockDepth = 0;
    m_areaId = 0xFF;
    // Cleared at the end, since releasing effects, programs and tables all goes through this
    // allocator.
    m_allocator = nullptr;
}

// ---- the global library ----

CShaderLibrary* GetShaderLibrary() {
    return g_shaderLibrary;
}

// Stores the pointer without taking ownership. The library must be unset here before it is
// destroyed, or the global functions below would use a dead object.
void SetShaderLibrary(CShaderLibrary* library) {
    g_shaderLibrary = library;
}

CShaderLibrary& GetStaticShaderLibrary() {
    // Built on the first call and destroyed at program exit, where the destructor runs Shutdown.
    // It does not become the global library by itself; SetShaderLibrary must be given its address.
    static CShaderLibrary library;
    return library;
}

const CShaderLibrary::VS* FindVertexShader(const CShaderLibrary& library, uint32_t nameHash) {
    return library.GetVertexShaders().FindByKey(nameHash);
}
const CShaderLibrary::PS* FindPixelShader(const CShaderLibrary& library, uint32_t nameHash) {
    return library.GetPixelShaders().FindByKey(nameHash);
}
const CShaderLibrary::GS* FindGeometryShader(const CShaderLibrary& library, uint32_t nameHash) {
    return library.GetGeometryShaders().FindByKey(nameHash);
}
uint16_t IndexOfVertexShader(const CShaderLibrary& library, const CShaderLibrary::VS* element) {
    return LibraryShaderSlot(library.GetVertexShaders(), element);
}
uint16_t IndexOfPixelShader(const CShaderLibrary& library, const CShaderLibrary::PS* element) {
    return LibraryShaderSlot(library.GetPixelShaders(), element);
}
uint16_t IndexOfGeometryShader(const CShaderLibrary& library, const CShaderLibrary::GS* element) {
    return LibraryShaderSlot(library.GetGeometryShaders(), element);
}

// Like the other functions down to the end, it answers with 0 or null while no global library is
// set, the same values the library uses for "none".
uint16_t FindShaderEffect(uint32_t nameHash) {
    return g_shaderLibrary != nullptr ? g_shaderLibrary->FindEffect(&nameHash) : 0;
}
SHADER_EFFECT* GetShaderEffect(uint16_t index) {
    return g_shaderLibrary != nullptr ? g_shaderLibrary->GetEffect(index) : nullptr;
}
SHADER_PROGRAM* GetShaderProgramFor(const SHADER_EFFECT* effect, const VERTEX_DECL_ELEMENT* decl,
                                    uint32_t count) {
    return g_shaderLibrary != nullptr ? g_shaderLibrary->GetProgramFor(effect, decl, count) : nullptr;
}
SHADER_PROGRAM* GetShaderProgram(uint16_t index) {
    return g_shaderLibrary != nullptr ? g_shaderLibrary->GetProgram(index) : nullptr;
}
// An effect index of 0 or out of range becomes a null effect, which GetProgramIndex answers with
// 0.
uint16_t GetShaderProgramIndex(uint16_t effectIndex, const VERTEX_DECL_ELEMENT* decl, uint32_t count) {
    return g_shaderLibrary != nullptr
               ? g_shaderLibrary->GetProgramIndex(g_shaderLibrary->GetEffect(effectIndex), decl, count)
               : 0;
}

}  // namespace varo
