// The device's objects. Every object is reference counted (it starts with one reference, the
// creator's) and registered with its device while alive, so the device can list what is left
// at shut-down. Resources keep their bytes, laid out subresource by subresource (mip levels of
// array slice 0, then of slice 1, ...), tightly packed rows; views, shaders, layouts, states
// and queries keep their validated descriptions. Nothing here draws: there are no pixels.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/gfx_command.h"
#include "platform/gfx/gfx_types.h"
#include "platform/gfx/shader_blob.h"
#include "platform/gfx/zeroed_bytes.h"

namespace plat::gfx {

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t AddRef() { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
    // Drops one reference; the object is destroyed with the last. Returns the count left.
    uint32_t Release();
    uint32_t GetRefCount() const { return m_refs.load(std::memory_order_relaxed); }
    ObjectType GetType() const { return m_type; }
    // A number unique within the device for its life (never reused). Each thread takes ids
    // from a block of its own, so ids rise in creation order on one thread.
    uint32_t GetId() const { return m_id; }
    Device* GetDevice() const { return m_device; }
    // A name shown by the leak report.
    void SetDebugName(std::string_view name) { m_name.assign(name); }
    const std::string& GetDebugName() const { return m_name; }
    // The back end's record of this object (null on the recorder).
    void* GetNative() const { return m_native; }
    void SetNative(void* native) { m_native = native; }

protected:
    Object(Device* device, ObjectType type);
    virtual ~Object() = default;
    // Drops a reference this object holds on another; skipped while the device tears down,
    // when every object left is freed at once.
    void ReleaseHeld(Object* other) const;

private:
    friend class Device;
    friend class CommandLog;
    std::atomic<uint32_t> m_refs{1};
    Device* m_device;
    ObjectType m_type;
    uint32_t m_id = 0;
    Object* m_prev = nullptr;  // the device's list of live objects
    Object* m_next = nullptr;
    uint8_t m_shard = 0;  // the device's live-list shard that holds it
    void* m_native = nullptr;
    std::string m_name;
};

// Appending to a log, inlined where the contexts call it.
namespace command_log_detail {

// A word read on its own (kept from being merged with its neighbours into one wide read).
inline uint32_t SingleWord(uint32_t word) {
    asm("" : "+r"(word));
    return word;
}

}  // namespace command_log_detail

inline bool CommandLog::Append(const Command& command, Object* const* objects, uint32_t objectCount,
                               const void* data, uint32_t dataSize, bool keepsState) {
    if (IsPlainDraw(command.op) && objectCount == 0 && dataSize == 0)
        return AppendBare(command.op, command.flags, command.source, command.args[0], command.args[1],
                          command.args[2], command.args[3]);
    if (size() >= m_limit) {
        ++m_dropped;
        return false;
    }
    // Word by word: the caller has just written the record's fields one by one, and a wide
    // copy would wait for those small stores to land before it could read them.
    StoredCommand& entry = *m_commands.extend(1);
    entry.drawsBefore = static_cast<uint32_t>(m_draws.size());
    entry.keptRun = keepsState ? 1 : 0;
    if (!keepsState) {
        m_keptRunStart = SIZE_MAX;
    } else if (m_keptRunStart != SIZE_MAX) {
        ++m_commands[m_keptRunStart].keptRun;
    } else {
        m_keptRunStart = m_commands.size() - 1;
    }
    Command& stored = entry.command;
    stored.op = command.op;
    stored.stage = command.stage;
    stored.flags = command.flags;
    stored.reserved = command.reserved;
    stored.slot = command_log_detail::SingleWord(command.slot);
    stored.count = command_log_detail::SingleWord(command.count);
    for (int i = 0; i < 4; ++i) stored.args[i] = command_log_detail::SingleWord(command.args[i]);
    stored.source = command_log_detail::SingleWord(command.source);
    const size_t first = m_objects.size();
    stored.objectFirst = static_cast<uint32_t>(first);
    stored.objectCount = objectCount;
    LoggedObject* logged = m_objects.extend(objectCount);
    Object** held = m_objectsHeld.extend(objectCount);
    for (uint32_t i = 0; i < objectCount; ++i) {
        Object* object = objects[i];
        if (object == nullptr) {
            logged[i] = LoggedObject{};
            held[i] = nullptr;
            continue;
        }
        Object* kept = nullptr;
        if (m_holdReferences) {
            Hold(object);
            kept = object;
        }
        logged[i] = LoggedObject{kept, object->GetId(), object->GetType()};
        held[i] = kept;
    }
    stored.dataOffset = static_cast<uint32_t>(m_data.size());
    stored.dataSize = dataSize;
    if (dataSize != 0) {
        uint8_t* to = m_data.extend(dataSize);
        const uint8_t* from = static_cast<const uint8_t*>(data);
        if (dataSize <= 16 && dataSize % 4 == 0) {
            // The usual few words (strides and offsets, a colour), which the caller has just
            // written one by one: moved a word at a time, in place of a library call.
            for (uint32_t at = 0; at < dataSize; at += 4) {
                uint32_t word;
                std::memcpy(&word, from + at, 4);
                word = command_log_detail::SingleWord(word);
                std::memcpy(to + at, &word, 4);
            }
        } else {
            std::memcpy(to, from, dataSize);
        }
    }
    return true;
}

// Where one subresource's bytes lie in its resource.
struct SubresourceLayout {
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t rowPitch = 0;  // bytes per row (per block row for compressed formats)
    uint32_t depthPitch = 0;  // bytes per depth slice
    uint32_t width = 0, height = 0, depth = 0;
};

// A resource's subresource layouts: a single one (every buffer) is kept in place, more on the
// heap.
class SubresourceLayouts {
public:
    size_t size() const { return m_count; }
    const SubresourceLayout& operator[](size_t i) const { return m_count == 1 ? m_single : m_many[i]; }
    void Assign(std::vector<SubresourceLayout>&& layouts) {
        m_count = layouts.size();
        if (m_count == 1) {
            m_single = layouts[0];
            m_many.clear();
        } else {
            m_many = std::move(layouts);
        }
    }
    void AssignSingle(const SubresourceLayout& layout) {
        m_single = layout;
        m_many.clear();
        m_count = 1;
    }

private:
    SubresourceLayout m_single;
    std::vector<SubresourceLayout> m_many;
    size_t m_count = 0;
};

class Resource : public Object {
public:
    ResourceDimension GetDimension() const { return m_dimension; }
    Usage GetUsage() const { return m_usage; }
    uint32_t GetBindFlags() const { return m_bindFlags; }
    uint32_t GetCpuAccess() const { return m_cpuAccess; }
    uint32_t GetMiscFlags() const { return m_miscFlags; }
    uint32_t GetSubresourceCount() const { return static_cast<uint32_t>(m_layouts.size()); }
    // Null for an index beyond the resource.
    const SubresourceLayout* GetLayout(uint32_t subresource) const;
    // The bytes of a subresource (null beyond the resource). Writes reach them when the
    // immediate context maps, updates or executes a command list that does.
    const uint8_t* GetBytes(uint32_t subresource = 0) const;
    uint64_t GetByteSize() const { return m_bytes.size(); }
    // Device-internal: the contexts write through this.
    uint8_t* MutableBytes(uint32_t subresource);

protected:
    Resource(Device* device, ObjectType type, ResourceDimension dimension)
        : Object(device, type), m_dimension(dimension) {}

    friend class Device;
    ResourceDimension m_dimension;
    Usage m_usage = Usage::kDefault;
    uint32_t m_bindFlags = 0;
    uint32_t m_cpuAccess = 0;
    uint32_t m_miscFlags = 0;
    ZeroedBytes m_bytes;  // untouched pages of large resources cost nothing until written
    SubresourceLayouts m_layouts;
};

class Buffer final : public Resource {
public:
    const BufferDesc& GetDesc() const { return m_desc; }

private:
    friend class Device;
    explicit Buffer(Device* device) : Resource(device, ObjectType::kBuffer, ResourceDimension::kBuffer) {}
    BufferDesc m_desc;
};

class Texture final : public Resource {
public:
    // The description as created, with the mip count resolved (never 0).
    const TextureDesc& GetDesc() const { return m_desc; }
    uint32_t Subresource(uint32_t mip, uint32_t slice) const { return mip + slice * m_desc.mipLevels; }
    // Made with initial data (else its bytes started as zeros).
    bool HadInitialData() const { return m_initialData; }

private:
    friend class Device;
    friend class SwapChain;
    Texture(Device* device, ResourceDimension dimension)
        : Resource(device, ObjectType::kTexture, dimension) {}
    TextureDesc m_desc;
    bool m_initialData = false;
};

// A view of a resource; it holds a reference to the resource for its life.
class View : public Object {
public:
    Resource* GetResource() const { return m_resource; }
    // The description as resolved at creation (no "unknown" format or dimension left).
    const ViewDesc& GetDesc() const { return m_desc; }
    // True when the view covers any subresource of `other`'s resource that this one covers
    // (same resource, overlapping mips and slices).
    bool Overlaps(const View& other) const;

protected:
    View(Device* device, ObjectType type) : Object(device, type) {}
    ~View() override;

private:
    friend class Device;
    Resource* m_resource = nullptr;
    ViewDesc m_desc;
};

class RenderTargetView final : public View {
    friend class Device;
    explicit RenderTargetView(Device* d) : View(d, ObjectType::kRenderTargetView) {}
};
class DepthStencilView final : public View {
    friend class Device;
    explicit DepthStencilView(Device* d) : View(d, ObjectType::kDepthStencilView) {}
};
class ShaderResourceView final : public View {
    friend class Device;
    explicit ShaderResourceView(Device* d) : View(d, ObjectType::kShaderResourceView) {}
};
class UnorderedAccessView final : public View {
    friend class Device;
    explicit UnorderedAccessView(Device* d) : View(d, ObjectType::kUnorderedAccessView) {}
};

// A shader made from one of our compiled-shader blobs: its stage, name, declared inputs and
// constant-buffer sizes, and a copy of the blob. It runs nothing.
class Shader final : public Object {
public:
    Stage GetStage() const { return m_info.stage; }
    const ShaderBlobInfo& GetInfo() const { return m_info; }
    const std::string& GetName() const { return m_info.name; }
    const std::vector<uint8_t>& GetBlob() const { return m_blob; }

private:
    friend class Device;
    Shader(Device* device, ObjectType type) : Object(device, type) {}
    ShaderBlobInfo m_info;
    std::vector<uint8_t> m_blob;
};

struct InputElement {
    std::string semantic;
    uint32_t semanticIndex = 0;
    Format format = Format::kUnknown;
    uint32_t inputSlot = 0;
    uint32_t offset = 0;  // resolved (never kAppendAligned)
    bool perInstance = false;
    uint32_t stepRate = 0;
};

class InputLayout final : public Object {
public:
    const std::vector<InputElement>& GetElements() const { return m_elements; }
    // The name of the vertex shader the layout was checked against.
    const std::string& GetShaderName() const { return m_shaderName; }

private:
    friend class Device;
    explicit InputLayout(Device* device) : Object(device, ObjectType::kInputLayout) {}
    std::vector<InputElement> m_elements;
    std::string m_shaderName;
};

class BlendState final : public Object {
public:
    static constexpr ObjectType kType = ObjectType::kBlendState;
    const BlendDesc& GetDesc() const { return m_desc; }

private:
    friend class Device;
    BlendState(Device* d, const BlendDesc& desc) : Object(d, ObjectType::kBlendState), m_desc(desc) {}
    BlendDesc m_desc;
};
class DepthStencilState final : public Object {
public:
    static constexpr ObjectType kType = ObjectType::kDepthStencilState;
    const DepthStencilDesc& GetDesc() const { return m_desc; }

private:
    friend class Device;
    DepthStencilState(Device* d, const DepthStencilDesc& desc)
        : Object(d, ObjectType::kDepthStencilState), m_desc(desc) {}
    DepthStencilDesc m_desc;
};
class RasterizerState final : public Object {
public:
    static constexpr ObjectType kType = ObjectType::kRasterizerState;
    const RasterizerDesc& GetDesc() const { return m_desc; }

private:
    friend class Device;
    RasterizerState(Device* d, const RasterizerDesc& desc)
        : Object(d, ObjectType::kRasterizerState), m_desc(desc) {}
    RasterizerDesc m_desc;
};
class SamplerState final : public Object {
public:
    static constexpr ObjectType kType = ObjectType::kSamplerState;
    const SamplerDesc& GetDesc() const { return m_desc; }

private:
    friend class Device;
    SamplerState(Device* d, const SamplerDesc& desc) : Object(d, ObjectType::kSamplerState), m_desc(desc) {}
    SamplerDesc m_desc;
};

// What an issued query answers. `value` is the sample count of occlusion queries and
// predicates (a predicate answers "some samples passed") or the timestamp; unset, occlusion
// answers the device default and a timestamp the device's running clock. `notReady` is how many
// reads answer "not ready" after each issue.
struct QueryScript {
    bool hasValue = false;
    uint64_t value = 0;
    uint32_t notReady = 0;
    uint64_t frequency = 1000000000;  // timestamp-disjoint queries
    bool disjoint = false;
};

class Query final : public Object {
public:
    const QueryDesc& GetDesc() const { return m_desc; }
    bool IsPredicate() const { return m_desc.kind == QueryKind::kOcclusionPredicate; }
    // Bytes GetData writes for this kind.
    uint32_t GetDataSize() const;
    // Test controls: answers for this query from now on (replacing the device default).
    void Script(const QueryScript& script) {
        m_script = script;
        m_scripted = true;
    }
    void SetResult(uint64_t value) {
        m_script.hasValue = true;
        m_script.value = value;
        m_scripted = true;
    }
    bool IsBegun() const { return m_begun; }
    uint32_t GetIssueCount() const { return m_issueCount; }

private:
    friend class Device;
    friend class Context;
    Query(Device* device, const QueryDesc& desc) : Object(device, ObjectType::kQuery), m_desc(desc) {}
    QueryDesc m_desc;
    QueryScript m_script;
    bool m_scripted = false;
    // Issue state, touched by the immediate context only.
    bool m_begun = false;
    bool m_issued = false;
    uint32_t m_notReadyLeft = 0;
    uint32_t m_issueCount = 0;
    uint64_t m_answer = 0;
    uint64_t m_frequency = 0;
    bool m_disjoint = false;
    bool m_fromBackend = false;  // issued on a device with a back end: the answer is asked of it
    friend struct QueryPeek;  // read accessors only tests use
};

// The calls a deferred context recorded, ready to run in order on the immediate context.
// It holds a reference to every object its calls name.
class CommandList final : public Object {
public:
    const CommandLog& GetLog() const { return m_log; }
    uint32_t GetContextId() const { return m_contextId; }

private:
    friend class Context;
    friend class Device;
    CommandList(Device* device, CommandLog&& log, uint32_t contextId)
        : Object(device, ObjectType::kCommandList), m_log(std::move(log)), m_contextId(contextId) {}
    CommandLog m_log;
    uint32_t m_contextId;
};

// Releases a reference when it goes out of scope (tests and tools).
template <typename T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : m_p(p) {}
    ~Ref() { Reset(); }
    Ref(Ref&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            Reset();
            m_p = o.m_p;
            o.m_p = nullptr;
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    void Reset() {
        if (m_p != nullptr) m_p->Release();
        m_p = nullptr;
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T** Out() {
        Reset();
        return &m_p;
    }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

}  // namespace plat::gfx
