// The record of context calls: one Command per call, with the objects it names and any bytes
// it carries (clear colours, viewports, uploaded data) kept beside it. A deferred context's
// log holds a reference to every object it names, so its command list can be executed later;
// the immediate context's log keeps object ids only and never keeps anything alive. A log
// takes one reference when it first names an object and counts the later namings, which it
// adds to the object's count in one step when the recording is finished (SettleReferences).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/gfx/gfx_types.h"

namespace plat::gfx {

enum class CommandOp : uint8_t {
    kSetShader,  // stage; objects: shader (or none)
    kSetConstantBuffers,  // stage, slot = first, count; objects: buffers
    kSetShaderResources,  // stage, slot, count; objects: views
    kSetSamplers,  // stage, slot, count; objects: samplers
    kSetUnorderedViews,  // slot, count; objects: views (compute stage)
    kSetInputLayout,  // objects: layout
    kSetVertexBuffers,  // slot, count; objects: buffers; data: strides then offsets (u32 each)
    kSetIndexBuffer,  // objects: buffer; args: format, offset
    kSetTopology,  // args[0]: topology
    kSetRenderTargets,  // count; objects: count target views then the depth view
    kSetViewports,  // count; data: Viewport records
    kSetScissorRects,  // count; data: Rect records
    kSetBlendState,  // objects: state; data: factor (4 floats); args[0]: sample mask
    kSetDepthStencilState,  // objects: state; args[0]: stencil reference
    kSetRasterizerState,  // objects: state
    kDraw,  // args: vertex count, start vertex
    kDrawIndexed,  // args: index count, start index, base vertex (as u32)
    kDrawInstanced,  // args: vertices per instance, instances, start vertex, start instance
    kDrawIndexedInstanced,  // args: indices per instance, instances, start index, start instance
    kDrawIndexedInstancedIndirect,  // objects: argument buffer; args[0]: byte offset of its five u32
    kDispatch,  // args: x, y, z
    kClearRenderTarget,  // objects: view; data: colour (4 floats)
    kClearDepthStencil,  // objects: view; args: flags, stencil; data: depth (float)
    kClearUnorderedView,  // objects: view; data: 4 u32 values
    kClearState,
    kBegin,  // objects: query
    kEnd,  // objects: query
    kSetPredication,  // objects: query (or none); args[0]: predicate value
    kWriteSubresource,  // slot = subresource; objects: resource; data: the bytes written (map/unmap)
    kUpdateSubresource,  // slot = subresource; objects: resource; args: byte offset, row bytes,
                         // rows, slices; data: the packed bytes
    kCopyResource,  // objects: destination, source
    kResolveSubresource,  // objects: destination, source; args: dst sub, src sub, format
    kGenerateMips,  // objects: view
    kExecuteCommandList,  // a marker on the immediate context; args[0]: list id, args[1]: its
                          // recording context's id, args[2]: commands replayed
};

inline constexpr uint8_t kCommandSkipped = 0x1;  // a draw the predicate skipped (immediate only)
inline constexpr uint8_t kCommandFailed = 0x2;  // replayed but refused (e.g. unbalanced query end)

struct Command {
    CommandOp op;
    Stage stage = Stage::kVertex;
    uint8_t flags = 0;
    uint8_t reserved = 0;
    uint32_t slot = 0;
    uint32_t count = 0;
    uint32_t args[4] = {0, 0, 0, 0};
    uint32_t objectFirst = 0;
    uint32_t objectCount = 0;
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
    uint32_t source = 0;  // id of the context that recorded the call
};

struct LoggedObject {
    Object* object = nullptr;  // null in logs that hold no references, and for "none"
    uint32_t id = 0;  // 0 for "none"
    ObjectType type = ObjectType::kCount;
};

// How many logged objects ahead a walk over a log asks the memory system for (objects recorded
// on another thread are usually in another core's cache).
inline constexpr size_t kPrefetchAhead = 16;

// True for the draws that name no objects and carry no bytes (every draw but the indirect one).
constexpr bool IsPlainDraw(CommandOp op) {
    return uint32_t{static_cast<uint8_t>(op)} - uint32_t{static_cast<uint8_t>(CommandOp::kDraw)} <=
           uint32_t{static_cast<uint8_t>(CommandOp::kDrawIndexedInstanced)} -
               uint32_t{static_cast<uint8_t>(CommandOp::kDraw)};
}

// A growable array of plain records whose appends stay inline (no zero fill, no call unless it
// must grow).
template <typename T>
class RecordBuffer {
public:
    RecordBuffer() = default;
    ~RecordBuffer() { std::free(m_data); }
    RecordBuffer(RecordBuffer&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)),
          m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)) {}
    RecordBuffer& operator=(RecordBuffer&& other) noexcept {
        if (this != &other) {
            std::free(m_data);
            m_data = std::exchange(other.m_data, nullptr);
            m_size = std::exchange(other.m_size, 0);
            m_capacity = std::exchange(other.m_capacity, 0);
        }
        return *this;
    }
    RecordBuffer(const RecordBuffer&) = delete;
    RecordBuffer& operator=(const RecordBuffer&) = delete;

    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    const T* data() const { return m_data; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }
    const T& operator[](size_t i) const { return m_data[i]; }
    T& operator[](size_t i) { return m_data[i]; }
    void clear() { m_size = 0; }
    // Room for exactly n records: a buffer given the room a larger one held must not go past
    // it, or the room measured from it next time is larger again.
    void reserve(size_t n) {
        if (n > m_capacity) Resize(n);
    }
    // Room for n more records, growing as appends do (by doubling).
    void makeRoom(size_t n) {
        if (m_capacity - m_size < n) Grow(m_size + n);
    }
    void push_back(const T& record) {
        if (m_size == m_capacity) [[unlikely]]
            Grow(m_size + 1);
        m_data[m_size++] = record;
    }
    // One record more where the caller has seen room for it (size() < capacity()).
    T* extendInRoom() { return m_data + m_size++; }
    // Room for n more records at the end, counted as written (the caller fills them).
    T* extend(size_t n) {
        if (m_capacity - m_size < n) [[unlikely]]
            Grow(m_size + n);
        T* at = m_data + m_size;
        m_size += n;
        return at;
    }

private:
    static_assert(std::is_trivially_copyable_v<T>);
    [[gnu::noinline]] void Grow(size_t atLeast) {
        size_t next = m_capacity < 16 ? 16 : m_capacity * 2;
        if (next < atLeast) next = atLeast;
        Resize(next);
    }
    [[gnu::noinline]] void Resize(size_t next) {
        T* grown = static_cast<T*>(std::malloc(next * sizeof(T)));
        if (grown == nullptr) std::abort();
        if (m_size != 0) std::memcpy(static_cast<void*>(grown), m_data, m_size * sizeof(T));
        std::free(m_data);
        m_data = grown;
        m_capacity = next;
    }
    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// The log keeps plain draws apart from the other commands, in records a third the size, with
// the number of plain draws logged before each other command; a whole run of draws between two
// other commands replays in one step. Readers see one Command per call in the order of the
// calls: that view is built when first read (and extended as the log grows), so a log nobody
// reads never builds it. Readers of one log take turns, as its writers do.
class CommandLog {
public:
    explicit CommandLog(bool holdReferences) : m_holdReferences(holdReferences) {}
    ~CommandLog() { Clear(); }
    CommandLog(CommandLog&& other) noexcept;
    CommandLog& operator=(CommandLog&& other) noexcept;
    CommandLog(const CommandLog&) = delete;
    CommandLog& operator=(const CommandLog&) = delete;

    size_t size() const { return m_commands.size() + m_draws.size(); }
    bool empty() const { return size() == 0; }
    const Command& operator[](size_t i) const { return View()[i]; }
    auto begin() const { return View().begin(); }
    auto end() const { return View().end(); }
    std::span<const LoggedObject> Objects(const Command& command) const;
    // The id of the command's i-th object (0 when none or out of range).
    uint32_t ObjectId(const Command& command, uint32_t i) const;
    std::span<const uint8_t> Data(const Command& command) const;
    uint32_t Count(CommandOp op) const;
    // Commands dropped because the log was at its limit.
    bool HoldsReferences() const { return m_holdReferences; }

    // Writing (the contexts).
    void Clear();
    // Adds the references counted for repeated namings to their objects: from here on the log
    // holds one reference per naming, and it is no longer written (a finished command list).
    void SettleReferences();
    void SetLimit(size_t limit) { m_limit = limit; }
    // False (and counted as dropped) when the log is at its limit.
    // `keepsState`: the command leaves the state of the recording (and so of its replay) as it
    // is; a run of such commands (with draws among them) replays as one step.
    [[gnu::always_inline]] bool Append(const Command& command, Object* const* objects, uint32_t objectCount,
                                       const void* data, uint32_t dataSize, bool keepsState = false);
    // A plain draw (IsPlainDraw): written as a short record.
    // (The arguments come one by one: a draw's four words are written as they arrive, never
    // stored aside and read back as one.)
    bool AppendBare(CommandOp op, uint8_t flags, uint32_t source, uint32_t a0, uint32_t a1, uint32_t a2,
                    uint32_t a3) {
        if (m_limit != SIZE_MAX && size() >= m_limit) [[unlikely]] {
            ++m_dropped;
            return false;
        }
        if (m_draws.size() == m_draws.capacity()) [[unlikely]]
            m_draws.makeRoom(1);
        WriteDraw(op, flags, source, a0, a1, a2, a3);
        return true;
    }
    // True when a plain draw can be written at once: no limit, and room in its buffer.
    bool HasRoomForDraw() const { return m_limit == SIZE_MAX && m_draws.size() != m_draws.capacity(); }
    // Writes a plain draw where HasRoomForDraw (or AppendBare) found room.
    void WriteDraw(CommandOp op, uint8_t flags, uint32_t source, uint32_t a0, uint32_t a1, uint32_t a2,
                   uint32_t a3) {
        PlainDraw& draw = *m_draws.extendInRoom();
        draw.args[0] = a0;
        draw.args[1] = a1;
        draw.args[2] = a2;
        draw.args[3] = a3;
        draw.source = source;
        draw.op = op;
        draw.flags = flags;
        draw.unused = 0;
    }
    // What the log's buffers hold room for: calls, their objects and their bytes. A log given
    // room for n calls takes n of either kind without growing.
    struct Capacity {
        size_t commands = 0;
        size_t objects = 0;
        size_t bytes = 0;
    };
    Capacity GetCapacity() const {
        return {std::max(m_commands.capacity(), m_draws.capacity()), m_objects.capacity(), m_data.capacity()};
    }
    void Reserve(const Capacity& room) {
        m_commands.reserve(room.commands);
        m_draws.reserve(room.commands);
        m_objects.reserve(room.objects);
        m_objectsHeld.reserve(room.objects);
        m_held.reserve(room.objects);  // never more than the namings
        m_data.reserve(room.bytes);
    }

private:
    friend class Context;  // replays a list from the two kinds of record

    struct PlainDraw {
        uint32_t args[4];
        uint32_t source;
        CommandOp op;
        uint8_t flags;
        uint16_t unused;
    };
    static_assert(sizeof(PlainDraw) == 24);
    // Appends the n plain draws from `first` (another log's, replayed), each with `flags` added.
    // Returns how many were taken before the limit.
    size_t AppendDraws(const PlainDraw* first, size_t n, uint8_t flags);
    const std::vector<Command>& View() const {
        if (m_view.size() != size()) ExtendView();
        return m_view;
    }
    void ExtendView() const;

    // An object the log holds: one reference taken, `extra` more namings counted.
    struct HeldObject {
        Object* object;
        uint32_t extra;
    };
    // The last object held in each of a few places picked by its address, so that an object
    // named again and again is found without a search (one missed takes another reference).
    struct HeldSlot {
        Object* object = nullptr;
        uint32_t held = 0;  // its index in m_held
        uint32_t extra = 0;  // namings counted here, not yet added to m_held[held] (FlushSlot)
    };
    static constexpr size_t kHeldSlots = 32;
    static size_t HeldSlotOf(const Object* object) {
        const uintptr_t a = reinterpret_cast<uintptr_t>(object);
        return ((a >> 4) ^ (a >> 10)) & (kHeldSlots - 1);
    }
    // An object named once more: found in its slot, or held anew (TakeHold).
    void Hold(Object* object) {
        HeldSlot& slot = m_heldSlots[HeldSlotOf(object)];
        if (slot.object == object) [[likely]] {
            ++slot.extra;
            return;
        }
        TakeHold(object, slot);
    }
    [[gnu::noinline]] void TakeHold(Object* object, HeldSlot& slot);
    void FlushSlot(HeldSlot& slot) {
        if (slot.object != nullptr) m_held[slot.held].extra += slot.extra;
        slot.extra = 0;
    }
    void ForgetHeld();

    // A call other than a plain draw, with the number of plain draws logged before it.
    struct StoredCommand {
        Command command;
        uint32_t drawsBefore;
        // Nonzero on a command that keeps the state: on the first of a run of them, the run's
        // length; on the others, 1.
        uint32_t keptRun;
    };
    RecordBuffer<StoredCommand> m_commands;
    size_t m_keptRunStart = SIZE_MAX;  // the open run's first command (the last logged keeps the state)
    RecordBuffer<PlainDraw> m_draws;
    RecordBuffer<LoggedObject> m_objects;
    RecordBuffer<Object*> m_objectsHeld;  // m_objects' pointers alone, as a replay passes them on
    std::vector<HeldObject> m_held;
    HeldSlot m_heldSlots[kHeldSlots];
    bool m_settled = false;
    RecordBuffer<uint8_t> m_data;
    size_t m_limit = SIZE_MAX;
    uint64_t m_dropped = 0;
    bool m_holdReferences;
    // The readers' view: every call in order, as far as m_viewCommands of m_commands and
    // m_viewDraws of m_draws.
    mutable std::vector<Command> m_view;
    mutable size_t m_viewCommands = 0;
    mutable size_t m_viewDraws = 0;
    friend struct CommandLogPeek;  // read accessors only tests use
};

const char* CommandOpName(CommandOp op);

}  // namespace plat::gfx
