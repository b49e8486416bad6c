// The record of context calls: one Command per call, with the objects it names and any bytes
// it carries (clear colours, viewports, uploaded data) kept beside it. A deferred context's
// log holds a reference to every object it names, so its command list can be executed later;
// the immediate context's log keeps object ids only and never keeps anything alive. A log
// takes one reference when it first names an object and counts the later namings, which it
// adds to the object's count in one step when the recording is finished (SettleReferences).
#pragma once

#include <cstdint>
#include <span>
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

class CommandLog {
public:
    explicit CommandLog(bool holdReferences) : m_holdReferences(holdReferences) {}
    ~CommandLog() { Clear(); }
    CommandLog(CommandLog&& other) noexcept;
    CommandLog& operator=(CommandLog&& other) noexcept;
    CommandLog(const CommandLog&) = delete;
    CommandLog& operator=(const CommandLog&) = delete;

    size_t size() const { return m_commands.size(); }
    bool empty() const { return m_commands.empty(); }
    const Command& operator[](size_t i) const { return m_commands[i]; }
    auto begin() const { return m_commands.begin(); }
    auto end() const { return m_commands.end(); }
    std::span<const LoggedObject> Objects(const Command& command) const;
    // Every command's objects, one after another.
    std::span<const LoggedObject> AllObjects() const { return m_objects; }
    // The id of the command's i-th object (0 when none or out of range).
    uint32_t ObjectId(const Command& command, uint32_t i) const;
    std::span<const uint8_t> Data(const Command& command) const;
    uint32_t Count(CommandOp op) const;
    // Commands dropped because the log was at its limit.
    uint64_t GetDropped() const { return m_dropped; }
    bool HoldsReferences() const { return m_holdReferences; }

    // Writing (the contexts).
    void Clear();
    // Adds the references counted for repeated namings to their objects: from here on the log
    // holds one reference per naming, and it is no longer written (a finished command list).
    void SettleReferences();
    void SetLimit(size_t limit) { m_limit = limit; }
    // False (and counted as dropped) when the log is at its limit.
    bool Append(const Command& command, Object* const* objects, uint32_t objectCount, const void* data,
                uint32_t dataSize);
    // The same for a command that names no objects and carries no bytes (the draws): the
    // command's own fields are written in place, with no record built aside and copied in.
    bool AppendBare(CommandOp op, uint8_t flags, uint32_t source, const uint32_t (&args)[4]) {
        if (m_limit != SIZE_MAX && m_commands.size() >= m_limit) [[unlikely]] {
            ++m_dropped;
            return false;
        }
        m_commands.push_back(Command{op,
                                     Stage::kVertex,
                                     flags,
                                     0,
                                     0,
                                     0,
                                     {args[0], args[1], args[2], args[3]},
                                     static_cast<uint32_t>(m_objects.size()),
                                     0,
                                     static_cast<uint32_t>(m_data.size()),
                                     0,
                                     source});
        return true;
    }
    void Reserve(size_t commands) { m_commands.reserve(commands); }
    // What the log's buffers hold room for: commands, their objects and their bytes.
    struct Capacity {
        size_t commands = 0;
        size_t objects = 0;
        size_t bytes = 0;
    };
    Capacity GetCapacity() const { return {m_commands.capacity(), m_objects.capacity(), m_data.capacity()}; }
    void Reserve(const Capacity& room) {
        m_commands.reserve(room.commands);
        m_objects.reserve(room.objects);
        m_held.reserve(room.objects);  // never more than the namings
        m_data.reserve(room.bytes);
    }

private:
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
    };
    static constexpr size_t kHeldSlots = 32;
    static size_t HeldSlotOf(const Object* object) {
        const uintptr_t a = reinterpret_cast<uintptr_t>(object);
        return ((a >> 4) ^ (a >> 10)) & (kHeldSlots - 1);
    }
    void Hold(Object* object);
    void ForgetHeld();

    std::vector<Command> m_commands;
    std::vector<LoggedObject> m_objects;
    std::vector<HeldObject> m_held;
    HeldSlot m_heldSlots[kHeldSlots];
    bool m_settled = false;
    std::vector<uint8_t> m_data;
    size_t m_limit = SIZE_MAX;
    uint64_t m_dropped = 0;
    bool m_holdReferences;
};

const char* CommandOpName(CommandOp op);

}  // namespace plat::gfx
