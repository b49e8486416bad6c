// Object life, resource byte access, view overlap and the command log.
#include "platform/gfx/gfx_objects.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/gfx_device.h"

namespace plat::gfx {

// A null device is allowed: the id is then 0, and Release deletes the object itself.
Object::Object(Device* device, ObjectType type)
    : m_device(device), m_type(type), m_id(device != nullptr ? device->NextObjectId() : 0) {}

// The decrement returns the count before it, so exactly one thread sees 1 and destroys the object.
// Acquire-release ordering lets that thread see what the others wrote before they let go. The
// result comes from the local copy, because after the decrement the object may already be gone.
uint32_t Object::Release() {
    const uint32_t before = m_refs.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 1) {
        if (m_device != nullptr) {
            m_device->Destroy(this);
        } else {
            delete this;
        }
    }
    return before - 1;
}

void Object::ReleaseHeld(Object* other) const {
    if (other == nullptr) return;
    // Asked of this object's own device, before `other` is touched: during tear-down the other
    // object may already have been freed.
    if (m_device != nullptr && m_device->IsTearingDown()) return;
    other->Release();
}

// The pointer leads into this resource's own layout storage, so it must not outlive the resource.
const SubresourceLayout* Resource::GetLayout(uint32_t subresource) const {
    return subresource < m_layouts.size() ? &m_layouts[subresource] : nullptr;
}

// Also null for a valid index when the resource has no bytes at all. The subresources share one
// allocation, so a reader must stay within the size its layout gives.
const uint8_t* Resource::GetBytes(uint32_t subresource) const {
    if (subresource >= m_layouts.size() || m_bytes.empty()) return nullptr;
    return m_bytes.data() + m_layouts[subresource].offset;
}

uint8_t* Resource::MutableBytes(uint32_t subresource) {
    if (subresource >= m_layouts.size() || m_bytes.empty()) return nullptr;
    return m_bytes.data() + m_layouts[subresource].offset;
}

// The resource may still be null here, which ReleaseHeld ignores. If this was the last reference,
// the resource is destroyed too.
View::~View() {
    ReleaseHeld(m_resource);
}

namespace {

struct ViewRange {
    uint32_t firstMip, mipCount, firstSlice, sliceCount;
};

// Turns a view's description into the mips and slices it covers. Shader resource views span their
// mipLevels; the other view types cover the single mip mostDetailedMip.
ViewRange RangeOfView(const View& view) {
    const ViewDesc& d = view.GetDesc();
    ViewRange r{d.mostDetailedMip, 1, d.firstSlice, d.sliceCount};
    if (view.GetType() == ObjectType::kShaderResourceView) r.mipCount = d.mipLevels;
    if (d.dimension == ViewDimension::kTexture3D && view.GetType() == ObjectType::kShaderResourceView) {
        r.firstSlice = 0;
        r.sliceCount = 1;
    }
    // A buffer is one subresource, so two views of the same buffer count as overlapping even when
    // their elements are apart.
    if (d.dimension == ViewDimension::kBuffer) r = {0, 1, 0, 1};
    return r;
}

// Half-open ranges: mips 0 to 2 (start 0, count 3) meet a range starting at 2, but not one
// starting at 3, as 3 < 3 fails. The counts must be resolved ones; a count of 0xFFFFFFFF could
// wrap the 32-bit sum.
bool RangesMeet(uint32_t a, uint32_t an, uint32_t b, uint32_t bn) {
    return a < b + bn && b < a + an;
}

}  // namespace

// Symmetric: both the mip and the slice ranges must meet. Views without a resource overlap
// nothing, not even one another.
bool View::Overlaps(const View& other) const {
    if (m_resource == nullptr || m_resource != other.m_resource) return false;
    const ViewRange a = RangeOfView(*this);
    const ViewRange b = RangeOfView(other);
    return RangesMeet(a.firstMip, a.mipCount, b.firstMip, b.mipCount) &&
           RangesMeet(a.firstSlice, a.sliceCount, b.firstSlice, b.sliceCount);
}

// Yes-or-no answers take 4 bytes, counts and timestamps 8. A kind outside the enumeration gives 0.
uint32_t Query::GetDataSize() const {
    switch (m_desc.kind) {
        case QueryKind::kEvent:
        case QueryKind::kOcclusionPredicate:
            return 4;
        case QueryKind::kOcclusion:
        case QueryKind::kTimestamp:
            return 8;
        case QueryKind::kTimestampDisjoint:
            return sizeof(TimestampDisjointData);
    }
    return 0;
}

// The references change owner without any count being touched. m_settled has to travel with
// m_held, since Clear uses it to decide how many references to give back.
CommandLog::CommandLog(CommandLog&& other) noexcept
    : m_commands(std::move(other.m_commands)),
      m_draws(std::move(other.m_draws)),
      m_objects(std::move(other.m_objects)),
      m_objectsHeld(std::move(other.m_objectsHeld)),
      m_held(std::move(other.m_held)),
      m_settled(other.m_settled),
      m_data(std::move(other.m_data)),
      m_limit(other.m_limit),
      m_dropped(other.m_dropped),
      m_holdReferences(other.m_holdReferences),
      m_view(std::move(other.m_view)),
      m_viewCommands(other.m_viewCommands),
      m_viewDraws(other.m_viewDraws) {
    std::copy(std::begin(other.m_heldSlots), std::end(other.m_heldSlots), std::begin(m_heldSlots));
    // This is an index into m_commands. Left in the source, it would make the next Append there
    // count up a record that has moved away.
    m_keptRunStart = std::exchange(other.m_keptRunStart, SIZE_MAX);
    // The source must forget its held objects, or its own Clear would release them a second time.
    other.ForgetHeld();
    other.m_dropped = 0;
    other.m_view.clear();
    other.m_viewCommands = other.m_viewDraws = 0;
}

CommandLog& CommandLog::operator=(CommandLog&& other) noexcept {
    if (this != &other) {
        // Gives back this log's references while m_held, m_settled and m_holdReferences still
        // describe them; the moves below overwrite all three. The self-check above matters because
        // this would empty the log being moved.
        Clear();
        m_commands = std::move(other.m_commands);
        m_draws = std::move(other.m_draws);
        m_objects = std::move(other.m_objects);
        m_objectsHeld = std::move(other.m_objectsHeld);
        m_held = std::move(other.m_held);
        m_settled = other.m_settled;
        std::copy(std::begin(other.m_heldSlots), std::end(other.m_heldSlots), std::begin(m_heldSlots));
        m_data = std::move(other.m_data);
        m_limit = other.m_limit;
        m_dropped = other.m_dropped;
        m_holdReferences = other.m_holdReferences;
        m_view = std::move(other.m_view);
        m_viewCommands = other.m_viewCommands;
        m_viewDraws = other.m_viewDraws;
        m_keptRunStart = std::exchange(other.m_keptRunStart, SIZE_MAX);
        other.ForgetHeld();
        other.m_dropped = 0;
        other.m_view.clear();
        other.m_viewCommands = other.m_viewDraws = 0;
    }
    return *this;
}

// Forgets without releasing, so the references must already have been given back or moved to
// another log. The slots go too, because they hold indices into m_held.
void CommandLog::ForgetHeld() {
    m_held.clear();
    for (HeldSlot& slot : m_heldSlots) slot = HeldSlot{};
    m_settled = false;
}

// Takes one real reference and opens a new m_held entry for it, with no extra ones yet. The slot
// is flushed first because it is about to be pointed at the new entry.
void CommandLog::TakeHold(Object* object, HeldSlot& slot) {
    FlushSlot(slot);
    object->AddRef();
    slot.object = object;
    slot.held = static_cast<uint32_t>(m_held.size());
    m_held.push_back({object, 0});
}

// Until this runs, an entry owns one real reference and its further holds are mere numbers in
// `extra`; here they are added to the object's count. The flag keeps a second call from adding
// them twice. Relaxed order is enough, as the log's own reference keeps the object alive.
void CommandLog::SettleReferences() {
    if (m_settled) return;
    for (HeldSlot& slot : m_heldSlots) FlushSlot(slot);
    for (const HeldObject& held : m_held) {
        if (held.extra != 0) held.object->m_refs.fetch_add(held.extra, std::memory_order_relaxed);
    }
    m_settled = true;
}

void CommandLog::Clear() {
    if (m_holdReferences) {
        // The objects whose last reference goes here are destroyed together afterwards, per
        // device (a log names one device's objects).
        std::vector<Object*> dying;
        Device* dyingDevice = nullptr;
        const size_t n = m_held.size();
        for (size_t i = 0; i < n; ++i) {
            // Objects made on another thread are far from this core: ask for them ahead.
            if (i + kPrefetchAhead < n) __builtin_prefetch(m_held[i + kPrefetchAhead].object, 1);
            Object* object = m_held[i].object;
            // Must mirror SettleReferences: an entry with extra 3 gives back 4 references once
            // settled, but 1 before that, because the extras were not yet added to the count.
            const uint32_t references = 1 + (m_settled ? m_held[i].extra : 0);
            Device* device = object->GetDevice();
            if (device != nullptr && device->IsTearingDown()) continue;
            // The batch belongs to a single device, so objects without a device, or from another
            // one than the batch, take the ordinary Release path.
            if (device == nullptr || (dyingDevice != nullptr && device != dyingDevice)) {
                for (uint32_t r = 0; r < references; ++r) object->Release();
                continue;
            }
            // Drops them all in one step. The old count equals the number dropped only if nobody
            // else holds the object: 4 held and 4 dropped means it dies, 5 held leaves 1.
            if (object->m_refs.fetch_sub(references, std::memory_order_acq_rel) == references) {
                if (dying.empty()) dying.reserve(n - i);
                dyingDevice = device;
                dying.push_back(object);
            }
        }
        if (!dying.empty()) dyingDevice->DestroyMany(dying.data(), dying.size());
    }
    m_commands.clear();
    m_keptRunStart = SIZE_MAX;
    m_draws.clear();
    m_objects.clear();
    m_objectsHeld.clear();
    // Comes after the loop above, which needs the entries and m_settled. The limit and the hold
    // mode are left as they were.
    ForgetHeld();
    m_data.clear();
    m_dropped = 0;
    m_view.clear();
    m_viewCommands = m_viewDraws = 0;
}

// Takes as many draws as fit, from the front, and returns that number. With a limit of 100 and 98
// entries, 5 draws give a room of 2: 2 are taken and 3 added to m_dropped.
size_t CommandLog::AppendDraws(const PlainDraw* first, size_t n, uint8_t flags) {
    size_t taken = n;
    if (m_limit != SIZE_MAX) {
        const size_t room = size() < m_limit ? m_limit - size() : 0;
        taken = std::min(n, room);
        m_dropped += n - taken;
    }
    if (taken == 0) return 0;
    PlainDraw* to = m_draws.extend(taken);
    std::memcpy(static_cast<void*>(to), first, taken * sizeof(PlainDraw));
    // The flags are added to those the draws already carry, in the log's copy; the caller's array
    // stays as it was.
    if (flags != 0) {
        for (size_t i = 0; i < taken; ++i) to[i].flags |= flags;
    }
    return taken;
}

// Merges draws and commands, kept in separate arrays, back into recording order. It resumes where
// the last call stopped, so earlier entries are not rebuilt. Though const, it writes the cached
// view, so two threads must not run it on one log at once.
void CommandLog::ExtendView() const {
    m_view.reserve(size());
    while (m_viewDraws < m_draws.size() || m_viewCommands < m_commands.size()) {
        // drawsBefore is the number of draws logged ahead of the command. With two draws, a
        // command (drawsBefore 2) and a third draw, the view becomes draw, draw, command, draw;
        // after the last command the remaining draws follow.
        const size_t drawsUntil =
            m_viewCommands < m_commands.size() ? m_commands[m_viewCommands].drawsBefore : m_draws.size();
        if (m_viewDraws < drawsUntil) {
            // A draw names nothing: its objects and bytes start where the last command's end.
            uint32_t objectsAt = 0, bytesAt = 0;
            if (m_viewCommands != 0) {
                const Command& last = m_commands[m_viewCommands - 1].command;
                objectsAt = last.objectFirst + last.objectCount;
                bytesAt = last.dataOffset + last.dataSize;
            }
            for (; m_viewDraws < drawsUntil; ++m_viewDraws) {
                const PlainDraw& draw = m_draws[m_viewDraws];
                Command& c = m_view.emplace_back();
                c.op = draw.op;
                c.flags = draw.flags;
                for (int i = 0; i < 4; ++i) c.args[i] = draw.args[i];
                c.objectFirst = objectsAt;
                c.dataOffset = bytesAt;
                c.source = draw.source;
            }
        }
        if (m_viewCommands < m_commands.size()) m_view.push_back(m_commands[m_viewCommands++].command);
    }
}

// The sum is made in 64 bits so that a large first index cannot wrap past the check. A range
// outside the log gives an empty span.
std::span<const LoggedObject> CommandLog::Objects(const Command& command) const {
    if (uint64_t{command.objectFirst} + command.objectCount > m_objects.size()) return {};
    return {m_objects.data() + command.objectFirst, command.objectCount};
}

// Ids are logged even when the log holds no references and its object pointers are null. An index
// beyond the command's objects gives 0.
uint32_t CommandLog::ObjectId(const Command& command, uint32_t i) const {
    const std::span<const LoggedObject> objects = Objects(command);
    return i < objects.size() ? objects[i].id : 0;
}

// Bounds are checked as in Objects. The span leads into the log's own storage, so it must not be
// kept across an append or Clear.
std::span<const uint8_t> CommandLog::Data(const Command& command) const {
    if (uint64_t{command.dataOffset} + command.dataSize > m_data.size()) return {};
    return {m_data.data() + command.dataOffset, command.dataSize};
}

// Bare draws are stored apart from the other commands, so the op decides which array is scanned.
// The scan is linear on every call.
uint32_t CommandLog::Count(CommandOp op) const {
    if (IsPlainDraw(op)) {
        return static_cast<uint32_t>(
            std::count_if(m_draws.begin(), m_draws.end(), [op](const PlainDraw& d) { return d.op == op; }));
    }
    return static_cast<uint32_t>(std::count_if(m_commands.begin(), m_commands.end(),
                                               [op](const StoredCommand& c) { return c.command.op == op; }));
}

// The names are indexed by the enumerator's value, so their order must follow CommandOp exactly;
// an entry added to one must be added at the same place in the other.
const char* CommandOpName(CommandOp op) {
    static const char* const kNames[] = {
        "SetShader",
        "SetConstantBuffers",
        "SetShaderResources",
        "SetSamplers",
        "SetUnorderedViews",
        "SetInputLayout",
        "SetVertexBuffers",
        "SetIndexBuffer",
        "SetTopology",
        "SetRenderTargets",
        "SetViewports",
        "SetScissorRects",
        "SetBlendState",
        "SetDepthStencilState",
        "SetRasterizerState",
        "Draw",
        "DrawIndexed",
        "DrawInstanced",
        "DrawIndexedInstanced",
        "DrawIndexedInstancedIndirect",
        "Dispatch",
        "ClearRenderTarget",
        "ClearDepthStencil",
        "ClearUnorderedView",
        "ClearState",
        "Begin",
        "End",
        "SetPredication",
        "WriteSubresource",
        "UpdateSubresource",
        "CopyResource",
        "ResolveSubresource",
        "GenerateMips",
        "ExecuteCommandList",
    };
    const size_t i = static_cast<size_t>(op);
    return i < std::size(kNames) ? kNames[i] : "?";
}

// Indexed like CommandOpName: the order must follow ObjectType, and a value past the end gives
// "?".
const char* ObjectTypeName(ObjectType type) {
    static const char* const kNames[] = {
        "Buffer",
        "Texture",
        "RenderTargetView",
        "DepthStencilView",
        "ShaderResourceView",
        "UnorderedAccessView",
        "VertexShader",
        "GeometryShader",
        "PixelShader",
        "ComputeShader",
        "InputLayout",
        "BlendState",
        "DepthStencilState",
        "RasterizerState",
        "SamplerState",
        "Query",
        "CommandList",
        "DeferredContext",
        "SwapChain",
    };
    const size_t i = static_cast<size_t>(type);
    return i < std::size(kNames) ? kNames[i] : "?";
}

// The switch has no default, so compilers can warn about an unhandled enumerator; other values
// fall through to "?".
const char* ResultName(Result r) {
    switch (r) {
        case Result::kOk:
            return "ok";
        case Result::kNotReady:
            return "not ready";
        case Result::kInvalidArg:
            return "invalid argument";
        case Result::kFail:
            return "failed";
        case Result::kOutOfMemory:
            return "out of memory";
        case Result::kUnexpected:
            return "unexpected";
        case Result::kPointer:
            return "null pointer";
        case Result::kNotSupported:
            return "not supported";
        case Result::kInvalidData:
            return "invalid data";
        case Result::kHandleEof:
            return "end of data";
        case Result::kInvalidCall:
            return "invalid call";
        case Result::kNotFound:
            return "not found";
        case Result::kNotCurrentlyAvailable:
            return "not currently available";
        case Result::kDeviceLost:
            return "device lost";
        case Result::kMoreData:
            return "more data";
    }
    return "?";
}

}  // namespace plat::gfx
