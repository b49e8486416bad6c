// CDrawIF: a recorded list of draw nodes that can be replayed later on a draw context. Nodes
// come from the owner's memory area (16-byte aligned) and are never freed here; Reset only
// forgets them. Invariant: the list's count and the added count both grow by one per node that
// was actually allocated and linked, and a failed allocation changes nothing.
#pragma once

#include <cstdint>

#include "engine/render/draw/draw_node.h"

namespace varo {

class IAllocator;

class CDrawIF {
public:
    CDrawIF() = default;
    virtual ~CDrawIF();
    CDrawIF(const CDrawIF&) = delete;
    CDrawIF& operator=(const CDrawIF&) = delete;

    // The memory area nodes are taken from; always true.
    virtual bool SetOwner(IAllocator* owner);
    virtual void Unused2() {}
    // Appends {callback, user data, parameter, extra 0}.
    virtual void AddCallback(DrawNodeCallback callback, uint64_t userData, uint64_t parameter);
    virtual void AddCallbackWithData(DrawNodeCallback callback, uint64_t userData, uint64_t parameter,
                                     uint64_t extra);
    // Appends the typed node of `Callback` with its records (DrawNodeOf, draw_node.h).
    template <auto Callback>
    void AddNode(typename DrawNodeOf<Callback>::Record* record,
                 typename DrawNodeOf<Callback>::Parameter parameter = {}) {
        using Node = DrawNodeOf<Callback>;
        AddCallback(&Node::Run, Node::RecordWord(record), Node::ParameterWord(parameter));
    }
    // Mark nodes: no callback, user data 1-4 (parameter `value` for the first, else 0).
    virtual void AddMark(uint64_t value);
    virtual void AddMark2();
    virtual void AddMark3();
    virtual void AddMark4();
    // Calls every node's callback in list order as callback(argument, user data, parameter);
    // nodes without a callback are skipped.
    virtual void Invoke(CDrawContext* argument);
    // Forgets every node (their memory is the owner's business); returns 0.
    virtual int32_t Reset();

    IAllocator* GetOwner() const { return m_owner; }
    DRAW_NODE_LIST* GetList() { return &m_list; }
    const DRAW_NODE_LIST& GetListRecord() const { return m_list; }
    DRAW_NODE* GetFirstNode() const { return m_list.first; }
    DRAW_NODE* GetLastNode() const { return m_list.last; }
    uint32_t GetNodeCount() const { return m_list.count; }

    // Allocates a node from `owner` and links it at the end of `list`; nothing happens when the
    // owner is missing or the allocation fails. The node, or null.
    static DRAW_NODE* AppendDrawNode(IAllocator* owner, DRAW_NODE_LIST* list, uint32_t* addedCount,
                                     uint64_t userData, uint64_t parameter, DrawNodeCallback callback,
                                     uint64_t extra);

private:
    IAllocator* m_owner = nullptr;
    DRAW_NODE_LIST m_list;
    uint32_t m_addedCount = 0;
    friend struct DrawIFPeek;  // read accessors only tests use
};

}  // namespace varo
