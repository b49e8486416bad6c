// Property data files: tagged configuration files that describe property classes (name, base,
// attributes) and their stored values, possibly nested into member objects and repeated into
// array elements. Loading turns a file into a PropertyDataSet of class records, each owning its
// stored-value records and a text pool block for their strings. All memory comes from one area.
#pragma once

#include <cstdint>

#include "engine/foundation/text/text_pool.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property.h"

namespace varo {

class CParamCursor;

// One class of a property data file.
struct PropertyClassInfo {
    uint32_t m_nameCrc = 0;
    uint32_t m_baseNameCrc = 0;  // 0: none
    int32_t m_priority = 0;
    uint32_t m_instPoolNum = 0;
    uint32_t m_instPoolWarningNum = 0;
    uint8_t m_explicitNoBase = 0;  // a second name was given and it was empty
    ParamValueTable m_values;  // the stored-value records, in file order
    char* m_pTextBlock = nullptr;  // the strings of the values
    uint32_t m_textBytes = 0;
    PropertyClassInfo* m_pNext = nullptr;

    // The five named fields, read and write, no base table.
    static const PropertyDescTable* PropertyTable();
    // Frees the records, their buffers and the text block (unless bit 7 of the area id is set).
    void ClearValues();
};

// One value while a class is being read.
struct PropertyNode {
    uint32_t m_nameHash = 0;
    uint32_t m_indexHint = 0;
    ParamValue m_value;
    uint16_t m_descendantCount = 0;
    int16_t m_parentLink = 0;
    uint16_t m_childCount = 0;
    uint16_t m_elementIndex = 0;
    PropertyNode* m_pNext = nullptr;
    PropertyNode* m_pPrev = nullptr;
    uint32_t m_position = 0;  // index in the list
};

// The node list of the class being read, with its open group. Shared by every reader of
// property-shaped records (classes, sequences, effects, events). The list always ends with one
// empty node that the next value fills.
class PropertyNodeList {
public:
    static constexpr uint32_t kMaxNodes = 0x7FFF;  // parent links are 16-bit

    PropertyNodeList() = default;
    PropertyNodeList(const PropertyNodeList&) = delete;
    PropertyNodeList& operator=(const PropertyNodeList&) = delete;
    ~PropertyNodeList() { Release(); }

    // Where memory comes from, and the pool of the file's string table (null for none).
    void Setup(uint8_t allocatorId, const TextPool* filePool) {
        m_allocatorId = allocatorId;
        m_pFilePool = filePool;
    }
    // Releases every node and starts over with one empty node and no open group.
    bool Reset();
    // Frees every node and what their values own; no node remains.
    void Release();
    // Fills the tail with (name, values) read from the cursor; beginGroup opens a group on it.
    bool AddValue(CParamCursor& cursor, bool beginGroup);
    // Closes the innermost open group (nothing when none is open).
    void EndGroup();
    // Moves the values into `out` (records in node order, strings into a new text block) and
    // releases the nodes. False when the records could not be allocated (out is then empty).
    bool Finish(ParamValueTable* out, char** textBlock, uint32_t* textBytes);

    uint32_t GetCount() const { return m_count; }
    const PropertyNode* GetHead() const { return m_pHead; }
    const PropertyNode* GetOpenGroup() const { return m_pOpenGroup; }

    // Reads the cursor's remaining values into one typed value: one int, float or string, or an
    // int array, float array or array of values. Strings are pooled when the file has a string
    // table, else copied; `textBytes` grows by each string's length plus terminator.
    static ParamValue ReadValue(CParamCursor& cursor, uint8_t allocatorId, const TextPool* filePool,
                                uint32_t* textBytes);
    // Frees what ReadValue allocated for `value` (strings outside `filePool` too).
    static void ReleaseValue(ParamValue& value, uint8_t allocatorId, const TextPool* filePool);

private:
    PropertyNode* NewNode();
    // The latest node of a (parent, name) key, so a group head finds its element number at once
    // however deep or wide the file nests (a walk back over the list made such files take
    // seconds). Without memory for the index the walk is used.
    struct NameSlot {
        uint64_t key;
        PropertyNode* node;  // null: empty slot
    };
    static uint64_t NameKey(const PropertyNode* parent, uint32_t nameHash);
    PropertyNode* FindLatestNamed(uint64_t key) const;
    void RememberNamed(uint64_t key, PropertyNode* node);
    void ReleaseNameIndex();

    uint8_t m_allocatorId = 0;
    const TextPool* m_pFilePool = nullptr;
    PropertyNode* m_pHead = nullptr;
    PropertyNode* m_pTail = nullptr;
    uint32_t m_count = 0;  // filled nodes
    uint32_t m_textBytes = 0;
    PropertyNode* m_pOpenGroup = nullptr;
    NameSlot* m_pNameSlots = nullptr;
    uint32_t m_nameCapacity = 0;  // a power of two, or 0
    uint32_t m_nameUsed = 0;
    bool m_nameIndexLost = false;  // an index that could not grow no longer knows every node
};

class PropertyDataSet {
public:
    PropertyDataSet() = default;
    PropertyDataSet(const PropertyDataSet&) = delete;
    PropertyDataSet& operator=(const PropertyDataSet&) = delete;
    ~PropertyDataSet() { ClearAll(); }

    // Reads a file image of either form; afterwards GetClass(i) lists every class in file order.
    // Whatever the set held is released first. False only for a missing image.
    bool Load(uint8_t allocatorId, const void* image, uint32_t size);
    // Releases every class's values and the chained class records; the class count becomes 0.
    void Clear();
    // Clear, and the class pointer array too.
    void ClearAll();

    uint32_t GetClassCount() const { return m_classCount; }
    PropertyClassInfo* GetClass(uint32_t index) const {
        return (m_ppClasses != nullptr && index < m_classCount) ? m_ppClasses[index] : nullptr;
    }
    uint8_t GetAllocatorId() const { return m_allocatorId; }

    // Tag readers (the set is the reader's user data).
    static int32_t ReadInfoBegin(CParamCursor& cursor);
    static int32_t ReadInfoEnd(CParamCursor& cursor);
    static int32_t ReadInfoParam(CParamCursor& cursor);
    static int32_t ReadPropParam(CParamCursor& cursor);
    static int32_t ReadPropParamBegin(CParamCursor& cursor);
    static int32_t ReadPropParamEnd(CParamCursor& cursor);
    static int32_t ReadAccepted(CParamCursor& cursor);

private:
    uint8_t m_allocatorId = 0;
    PropertyClassInfo** m_ppClasses = nullptr;
    uint32_t m_classCount = 0;
    // Loading state.
    PropertyClassInfo* m_pCurrent = nullptr;
    PropertyClassInfo m_first;
    PropertyNodeList m_nodes;
    TextPool m_textPool;
    bool m_hasTextPool = false;
    bool m_inside = false;
};

}  // namespace varo
