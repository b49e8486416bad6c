// Loading property data files. The node list and the open group live in the set being loaded, and
// both are reset at every class start, class end and file start, so a group left open by one
// class never reaches the next. Every allocation failure leaves that value or class empty and
// loading goes on.
#include "engine/object/property/property_file.h"

#include <array>
#include <cstring>

#include "engine/config/config.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/assertion.h"

namespace varo {
namespace property_file_detail {

// Turns a property data file into a chain of class records, each with a flat array of values. Load
// walks a binary image or parses a text one, and the tag table sends each entry to a reader
// function that finds its set through the cursor's user data. Between the begin and end tags of a
// class, values gather in a linked node list; Finish then packs them into one record array and one
// text block that belong to the class. Strings may point into the copied string table during the
// load, so Finish has to move them before Load frees that copy.
void* AllocZeroed(uint64_t size, uint8_t id) {
    void* p = AllocateFromAllocator(size, id);
    if (p != nullptr) std::memset(p, 0, static_cast<size_t>(size));
    return p;
}

void Free(void* p, uint8_t id) {
    // Null is accepted, so callers can pass a block they never got.
    if (p != nullptr) FreeToAllocator(p, id);
}

// A string kept by a value: pooled in the file's table, the static empty string, or its own block.
bool OwnsText(const char* text, const TextPool* filePool) {
    // The shared empty string and pooled text must not be freed one by one. Without a file pool,
    // every other string counts as a block of its own.
    if (text == nullptr || text == TextPool::EmptyString()) return false;
    return filePool == nullptr || !filePool->Contains(text);
}

// The string for a value: the file pool's own copy when it has one, else a block of our own.
const char* KeepString(const char* s, uint8_t id, const TextPool* filePool, uint32_t* textBytes) {
    // Null and empty text share one static string and add nothing to the byte count.
    if (s == nullptr || s[0] == 0) return TextPool::EmptyString();
    const size_t length = std::strlen(s);
    // The bytes are counted even when nothing is copied here, because Finish moves each string
    // into the class's text block. A string of 5 characters adds 6.
    if (filePool != nullptr) {
        if (filePool->Contains(s)) {
            *textBytes += static_cast<uint32_t>(length + 1);
            return s;
        }
        if (const char* found = filePool->Find(s)) {
            *textBytes += static_cast<uint32_t>(length + 1);
            return found;
        }
    }
    char* copy = static_cast<char*>(AllocZeroed(length + 1, id));
    // Null reports a failed allocation and is distinct from the static empty string. ReadOne turns
    // it into an empty value.
    if (copy == nullptr) return nullptr;
    // The terminator is not copied; the zeroed block supplies it.
    std::memcpy(copy, s, length);
    *textBytes += static_cast<uint32_t>(length + 1);
    return copy;
}

ParamValue ReadOne(CParamCursor& cursor, uint8_t id, const TextPool* filePool, uint32_t* textBytes) {
    const int32_t type = cursor.PeekType();
    if (type == 1) return ParamValue::Int(cursor.GetInt());
    if (type == 2) return ParamValue::Float(cursor.GetFloat());
    // Types other than 1 and 2 are read as strings.
    const char* text = KeepString(cursor.GetString(), id, filePool, textBytes);
    return text != nullptr ? ParamValue::Text(text) : ParamValue();
}

// Strings of a value (itself or the elements of an array of values), for moving or freeing.
template <class Fn>
void ForEachText(ParamValue& value, Fn&& fn) {
    if (value.m_type == kParamText) {
        fn(value);
    } else if (value.m_type == kParamArray && value.m_data != 0) {
        // One level is enough, since ReadOne never yields an array as an element. Elements are
        // passed by reference, so the callback can change them in place.
        ParamValue* elements = static_cast<ParamValue*>(value.GetPointer());
        for (uint32_t i = 0; i < value.m_count; ++i) {
            if (elements[i].m_type == kParamText) fn(elements[i]);
        }
    }
}

PropertyDataSet* SetOf(CParamCursor& cursor) {
    return static_cast<PropertyDataSet*>(cursor.GetUserData());
}

// Sorted at compile time, so rows can be written in any order and the table is ready before
// dynamic initialisation begins.
constinit std::array g_propertyFileRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"PROP_INFO_BGN"_h, &PropertyDataSet::ReadInfoBegin},
    {"PROP_INFO_END"_h, &PropertyDataSet::ReadInfoEnd},
    {"INFO_PARAM_BGN"_h, &PropertyDataSet::ReadAccepted},
    {"INFO_PARAM_END"_h, &PropertyDataSet::ReadAccepted},
    {"INFO_PARAM"_h, &PropertyDataSet::ReadInfoParam},
    {"PROP_PARAM"_h, &PropertyDataSet::ReadPropParam},
    {"PROP_PARAM_BGN"_h, &PropertyDataSet::ReadPropParamBegin},
    {"PROP_PARAM_END"_h, &PropertyDataSet::ReadPropParamEnd},
    {0, nullptr},
}));
constinit TagDispatchTable g_propertyFileTable = MakeSortedTagTable(g_propertyFileRows);

}  // namespace property_file_detail

// clang-format off
VARO_PROPERTY_TABLE(PropertyClassInfo, nullptr){
    // INFO_PARAM entries can set the fields listed here by name hash; ReadInfoParam refuses other
    // names. The explicit-no-base mark is not listed, as ReadInfoBegin derives it from the begin
    // tag.
    VARO_PROP(m_nameCrc),
    VARO_PROP(m_baseNameCrc),
    VARO_PROP(m_priority),
    VARO_PROP(m_instPoolNum),
    VARO_PROP(m_instPoolWarningNum),
} VARO_PROPERTY_TABLE_END;
// clang-format on

void PropertyClassInfo::ClearValues() {
    // Saved first, so freeing the text block does not depend on what Clear leaves in the table.
    // The values point into that block, so they are cleared before it goes.
    const uint8_t id = m_values.m_allocatorId;
    m_values.Clear();
    if ((id & kAreaNotOwned) == 0) property_file_detail::Free(m_pTextBlock, id);
    m_pTextBlock = nullptr;
    m_textBytes = 0;
}

// ---- Node list ----

ParamValue PropertyNodeList::ReadValue(CParamCursor& cursor, uint8_t id, const TextPool* filePool,
                                       uint32_t* textBytes) {
    const uint32_t n = cursor.GetRemaining();
    if (n == 0) return ParamValue();
    if (n == 1) return property_file_detail::ReadOne(cursor, id, filePool, textBytes);
    ParamValue values[256];  // an entry holds at most 255 values
    const uint32_t count = n < 256 ? n : 256;
    // The element types choose the storage: (1, 2, 3) becomes a packed array of three 32-bit
    // words, 12 bytes, while (1, 2.5) mixes types and is kept as an array of full values.
    bool allInts = true, allFloats = true;
    for (uint32_t i = 0; i < count; ++i) {
        values[i] = property_file_detail::ReadOne(cursor, id, filePool, textBytes);
        allInts = allInts && values[i].m_type == kParamInt;
        allFloats = allFloats && values[i].m_type == kParamFloat;
    }
    if (allInts || allFloats) {
        auto* words = static_cast<uint32_t*>(AllocateFromAllocator(uint64_t{count} * 4, id));
        // No strings can be pending here, as all values are ints or all are floats, so there is
        // nothing to free.
        if (words == nullptr) return ParamValue();
        for (uint32_t i = 0; i < count; ++i) words[i] = static_cast<uint32_t>(values[i].m_data);
        return ParamValue::Array32(allInts ? kParamInt : kParamFloat, words, count);
    }
    auto* kept = static_cast<ParamValue*>(AllocateFromAllocator(uint64_t{count} * sizeof(ParamValue), id));
    if (kept == nullptr) {
        // The strings read so far have no other holder than the local array. Wrapping it as a
        // value lets ForEachText reach them, and those in the pool or static are left alone.
        ParamValue temporary = ParamValue::Values(values, count);
        property_file_detail::ForEachText(temporary, [&](ParamValue& text) {
            if (property_file_detail::OwnsText(text.GetText(), filePool)) {
                property_file_detail::Free(text.GetPointer(), id);
            }
        });
        return ParamValue();
    }
    // Copies the string pointers, not the text. The kept array holds them from here on, so the
    // local values must not be released.
    std::memcpy(static_cast<void*>(kept), values, sizeof(ParamValue) * count);
    return ParamValue::Values(kept, count);
}

void PropertyNodeList::ReleaseValue(ParamValue& value, uint8_t id, const TextPool* filePool) {
    // With the not-owned bit set, nothing is freed piece by piece and the value is merely emptied.
    if ((id & kAreaNotOwned) == 0) {
        property_file_detail::ForEachText(value, [&](ParamValue& text) {
            if (property_file_detail::OwnsText(text.GetText(), filePool)) {
                property_file_detail::Free(text.GetPointer(), id);
            }
        });
        // The array goes after its strings, because the strings are found through it.
        if (value.HoldsPointer()) property_file_detail::Free(value.GetPointer(), id);
    }
    // An emptied value makes a second release harmless.
    value = ParamValue();
}

PropertyNode* PropertyNodeList::NewNode() {
    void* memory = AllocateFromAllocator(sizeof(PropertyNode), m_allocatorId);
    return memory != nullptr ? new (memory) PropertyNode() : nullptr;
}

uint64_t PropertyNodeList::NameKey(const PropertyNode* parent, uint32_t nameHash) {
    // The added 1 keeps 0 free for the top level; otherwise children of the node at position 0
    // would share keys with top-level values. A parent at position 4 gives 5 in the upper half,
    // with the name hash in the lower half.
    const uint64_t parentKey = parent != nullptr ? uint64_t{parent->m_position} + 1 : 0;
    return (parentKey << 32) | nameHash;
}

PropertyNode* PropertyNodeList::FindLatestNamed(uint64_t key) const {
    if (m_nameCapacity == 0) return nullptr;
    const uint32_t mask = m_nameCapacity - 1;
    // Linear probing from the hashed slot. The mask needs a power-of-two capacity, and the loop
    // ends only because RememberNamed keeps at least half the slots empty. Slots are never removed
    // singly, so an empty one proves the key is absent.
    for (uint32_t i = static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;; i = (i + 1) & mask) {
        const NameSlot& slot = m_pNameSlots[i];
        if (slot.node == nullptr) return nullptr;
        if (slot.key == key) return slot.node;
    }
}

void PropertyNodeList::RememberNamed(uint64_t key, PropertyNode* node) {
    if (m_nameIndexLost) return;
    // Grows before the table would pass half full. At capacity 64, the entry after 32 used slots
    // gives 33 * 2 = 66, so the table doubles to 128. The first call goes from 0 to 64.
    if ((uint64_t{m_nameUsed} + 1) * 2 > m_nameCapacity) {
        const uint32_t capacity = m_nameCapacity != 0 ? m_nameCapacity * 2 : 64;
        auto* slots = static_cast<NameSlot*>(
            property_file_detail::AllocZeroed(uint64_t{capacity} * sizeof(NameSlot), m_allocatorId & kAreaIdMask));
        if (slots == nullptr) {
            ReleaseNameIndex();
            // Has to be set after ReleaseNameIndex, which clears this flag. From then on AddValue
            // searches the node list instead, slower but with the same result.
            m_nameIndexLost = true;
            return;
        }
        NameSlot* old = m_pNameSlots;
        const uint32_t oldCapacity = m_nameCapacity;
        m_pNameSlots = slots;
        m_nameCapacity = capacity;
        m_nameUsed = 0;
        // The new table is in place before entries are put back, and it is large enough that these
        // nested calls cannot grow it again.
        for (uint32_t i = 0; i < oldCapacity; ++i) {
            if (old[i].node != nullptr) RememberNamed(old[i].key, old[i].node);
        }
        property_file_detail::Free(old, m_allocatorId & kAreaIdMask);
    }
    const uint32_t mask = m_nameCapacity - 1;
    for (uint32_t i = static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;; i = (i + 1) & mask) {
        NameSlot& slot = m_pNameSlots[i];
        if (slot.node == nullptr) {
            slot = {key, node};
            ++m_nameUsed;
            return;
        }
        if (slot.key == key) {
            // The newer node replaces the older one, so a lookup returns the latest node with that
            // name and parent.
            slot.node = node;
            return;
        }
    }
}

void PropertyNodeList::ReleaseNameIndex() {
    // The index is working memory, allocated and freed with the masked id. It is therefore given
    // back here even when the list's id has the not-owned bit.
    property_file_detail::Free(m_pNameSlots, m_allocatorId & kAreaIdMask);
    m_pNameSlots = nullptr;
    m_nameCapacity = 0;
    m_nameUsed = 0;
    m_nameIndexLost = false;
}

void PropertyNodeList::Release() {
    ReleaseNameIndex();
    PropertyNode* node = m_pHead;
    // Follows the links, not the count, so the empty node at the tail is released as well. The
    // file pool must still be the one the values were read with, or pooled strings would be taken
    // for separate blocks.
    while (node != nullptr) {
        PropertyNode* next = node->m_pNext;
        ReleaseValue(node->m_value, m_allocatorId, m_pFilePool);
        if ((m_allocatorId & kAreaNotOwned) == 0) property_file_detail::Free(node, m_allocatorId);
        node = next;
    }
    m_pHead = m_pTail = m_pOpenGroup = nullptr;
    m_count = 0;
    m_textBytes = 0;
}

bool PropertyNodeList::Reset() {
    Release();
    // One empty node is kept at the tail for AddValue to fill. If it cannot be allocated the tail
    // stays null and AddValue refuses everything.
    m_pHead = m_pTail = NewNode();
    return m_pHead != nullptr;
}

bool PropertyNodeList::AddValue(CParamCursor& cursor, bool beginGroup) {
    PropertyNode* tail = m_pTail;
    if (tail == nullptr || m_count >= kMaxNodes) return false;
    // The next empty node first: without it the value cannot be kept.
    PropertyNode* next = NewNode();
    if (next == nullptr) return false;

    tail->m_position = m_count;
    // The descendant count, with this node included, is the distance back to the group, so its
    // negative serves as the parent link. Take a group at position 3 with a value at 4 and a
    // nested group at 5 holding 6 and 7: after the nested group closes, the count is 4, so a value
    // at 8 makes it 5 and gets the link -5, which leads back to 3. A link of 0 means top level.
    if (m_pOpenGroup != nullptr) {
        ++m_pOpenGroup->m_descendantCount;
        ++m_pOpenGroup->m_childCount;
        tail->m_parentLink = static_cast<int16_t>(-static_cast<int32_t>(m_pOpenGroup->m_descendantCount));
    }
    // The name hash comes first in the entry. It has to be taken before ReadValue, which uses up
    // what remains.
    tail->m_nameHash = cursor.GetHash();
    tail->m_value = ReadValue(cursor, m_allocatorId, m_pFilePool, &m_textBytes);

    uint16_t element = 0;
    const uint64_t key = NameKey(m_pOpenGroup, tail->m_nameHash);
    // Plain values count repeats only against the node directly before: A, A, B, A get 0, 1, 0, 0.
    // After index 0xFFFF the count starts again at 0.
    if (!beginGroup) {
        const PropertyNode* prev = tail->m_pPrev;
        if (prev != nullptr && prev->m_nameHash == tail->m_nameHash && prev->m_elementIndex != 0xFFFF) {
            element = static_cast<uint16_t>(prev->m_elementIndex + 1);
        }
    } else if (!m_nameIndexLost) {
        // The nearest earlier node of the same name under the same parent.
        const PropertyNode* p = FindLatestNamed(key);
        // A group's own contents lie between it and the next group of that name, so the previous
        // node would not do. Two groups named G under one parent get 0 and 1 even with other
        // values between them.
        if (p != nullptr && p->m_elementIndex != 0xFFFF) element = static_cast<uint16_t>(p->m_elementIndex + 1);
    } else {
        // The same search without the index. Position plus parent link gives the parent's
        // position, and -1 stands for the top level.
        const int64_t parent = m_pOpenGroup != nullptr ? int64_t{m_pOpenGroup->m_position} : -1;
        for (const PropertyNode* p = tail->m_pPrev; p != nullptr; p = p->m_pPrev) {
            const int64_t pParent = p->m_parentLink != 0 ? int64_t{p->m_position} + p->m_parentLink : -1;
            if (p->m_nameHash == tail->m_nameHash && pParent == parent) {
                if (p->m_elementIndex != 0xFFFF) element = static_cast<uint16_t>(p->m_elementIndex + 1);
                break;
            }
        }
    }
    tail->m_elementIndex = element;
    // Stored after the lookup, so a group does not find itself. Plain values are stored too,
    // because a group continues the numbering of any earlier node with its name and parent.
    RememberNamed(key, tail);

    tail->m_pNext = next;
    next->m_pPrev = tail;
    m_pTail = next;
    ++m_count;
    // Changed last, as the link and the name key above belong to the enclosing group.
    if (beginGroup) m_pOpenGroup = tail;
    return true;
}

void PropertyNodeList::EndGroup() {
    PropertyNode* group = m_pOpenGroup;
    // An end tag with no group open is ignored.
    if (group == nullptr) return;
    if (group->m_parentLink == 0) {
        m_pOpenGroup = nullptr;
        return;
    }
    PropertyNode* parent = group;
    // Each step of the negative link is one node back: a link of -2 follows two previous pointers.
    for (int32_t step = group->m_parentLink; step < 0 && parent != nullptr; ++step) parent = parent->m_pPrev;
    VARO_ASSERT(parent != nullptr, "a group's parent link leads out of the list that wrote it");
    if (parent == nullptr) {
        m_pOpenGroup = nullptr;
        return;
    }
    // Nested nodes join the parent's count only when their group closes. Without this, the links
    // of later siblings would fall short of the parent. The child count is left alone, as it
    // covers direct children.
    parent->m_descendantCount = static_cast<uint16_t>(parent->m_descendantCount + group->m_descendantCount);
    m_pOpenGroup = parent;
}

bool PropertyNodeList::Finish(ParamValueTable* out, char** textBlock, uint32_t* textBytes) {
    const uint8_t id = m_allocatorId;
    *out = ParamValueTable{id, nullptr, 0, nullptr};
    *textBlock = nullptr;
    *textBytes = 0;
    auto* records = m_count != 0 ? static_cast<PropertyValueRecord*>(AllocateFromAllocator(
                                       uint64_t{m_count} * sizeof(PropertyValueRecord), id))
                                 : nullptr;
    if (records == nullptr) {
        // A null array has two meanings: a class without values, which succeeds, and a failed
        // allocation, which does not.
        const bool empty = m_count == 0;
        Release();
        return empty;
    }
    TextPool classPool;
    // The byte total covers each string with its terminator, so the block has room for all of them
    // even if none are shared.
    char* block =
        m_textBytes != 0 ? static_cast<char*>(property_file_detail::AllocZeroed(m_textBytes, id)) : nullptr;
    if (block != nullptr) classPool.Attach(block, m_textBytes);

    uint32_t i = 0;
    for (PropertyNode* node = m_pHead; node != nullptr && i < m_count; node = node->m_pNext, ++i) {
        // A single string is changed in this local copy, while array elements are changed in the
        // buffer itself. The record therefore has to be filled from the copy, after the move. The
        // count limit keeps the empty tail node out.
        ParamValue value = node->m_value;
        property_file_detail::ForEachText(value, [&](ParamValue& text) {
            const char* old = text.GetText();
            const char* moved =
                (old == nullptr || old[0] == 0) ? TextPool::EmptyString() : classPool.AddString(old, false);
            // Freed only after AddString has read it.
            if (property_file_detail::OwnsText(old, m_pFilePool))
                property_file_detail::Free(text.GetPointer(), id);
            text = moved != nullptr ? ParamValue::Text(moved) : ParamValue();  // no block: left empty
        });
        node->m_value = ParamValue();  // the records own the buffers now
        PropertyValueRecord& r = records[i];
        new (&r) PropertyValueRecord();
        r.m_nameHash = node->m_nameHash;
        r.m_indexHint = node->m_indexHint;
        r.m_value = value;
        r.m_descendantCount = node->m_descendantCount;
        r.m_parentLink = node->m_parentLink;
        r.m_childCount = node->m_childCount;
        r.m_elementIndex = node->m_elementIndex;
    }
    *out = ParamValueTable{id, records, i, nullptr};
    *textBlock = block;
    *textBytes = block != nullptr ? m_textBytes : 0;
    // The nodes hold no values by now, so this releases the nodes and the name index while the
    // records keep their buffers.
    Release();
    return true;
}

// ---- Data set ----

int32_t PropertyDataSet::ReadAccepted(CParamCursor&) {
    // The bracketing tags of the info block need no work, but answering 1 marks them as handled.
    return 1;
}

int32_t PropertyDataSet::ReadInfoBegin(CParamCursor& cursor) {
    PropertyDataSet* set = property_file_detail::SetOf(cursor);
    if (set == nullptr) return 0;
    const bool hasBase = cursor.GetCount() >= 2;
    const uint32_t name = cursor.GetHash();
    const uint32_t base = hasBase ? static_cast<uint32_t>(cursor.GetHash()) : 0u;
    // Stays false until the node list is ready, so after a failed begin tag the property values
    // that follow are refused.
    set->m_inside = false;
    PropertyClassInfo* record = nullptr;
    // The first record is a member of the set and later ones are allocated and chained. Clear
    // relies on this split when it frees them.
    if (set->m_pCurrent == nullptr) {
        record = &set->m_first;
        set->m_classCount = 0;
    } else {
        void* memory = property_file_detail::AllocZeroed(sizeof(PropertyClassInfo), set->m_allocatorId);
        if (memory == nullptr) {
            set->m_nodes.Release();
            return 0;
        }
        record = new (memory) PropertyClassInfo();
        set->m_pCurrent->m_pNext = record;
    }
    set->m_pCurrent = record;
    ++set->m_classCount;
    record->m_nameCrc = name;
    record->m_baseNameCrc = base;
    // An entry of a name and base 0 sets the mark; an entry with a name alone leaves it false.
    // Both have base hash 0, but CreateData then accepts the second only if the class is
    // registered.
    record->m_explicitNoBase = hasBase && base == 0;
    // ClearValues frees the record's text block with this id.
    record->m_values.m_allocatorId = set->m_allocatorId;
    set->m_inside = set->m_nodes.Reset();
    return set->m_inside ? 1 : 0;
}

int32_t PropertyDataSet::ReadInfoEnd(CParamCursor& cursor) {
    PropertyDataSet* set = property_file_detail::SetOf(cursor);
    if (set == nullptr || !set->m_inside || set->m_pCurrent == nullptr) {
        if (set != nullptr) set->m_nodes.Release();
        return 0;
    }
    set->m_inside = false;
    PropertyClassInfo* record = set->m_pCurrent;
    // Finish overwrites the table and the text pointer without freeing them, so earlier contents
    // have to go first.
    record->ClearValues();
    return set->m_nodes.Finish(&record->m_values, &record->m_pTextBlock, &record->m_textBytes) ? 1 : 0;
}

int32_t PropertyDataSet::ReadInfoParam(CParamCursor& cursor) {
    PropertyDataSet* set = property_file_detail::SetOf(cursor);
    // Asks for a current class, not an open one, so an entry after the end tag still goes to the
    // latest class.
    if (set == nullptr || set->m_pCurrent == nullptr) return 0;
    const PropertyDesc* desc = PropertyClassInfo::PropertyTable()->Find(cursor.GetHash());
    if (desc == nullptr) return 0;
    const TextPool* pool = set->m_hasTextPool ? &set->m_textPool : nullptr;
    uint32_t textBytes = 0;
    ParamValue value = PropertyNodeList::ReadValue(cursor, set->m_allocatorId, pool, &textBytes);
    const bool ok = desc->SetValue(set->m_pCurrent, value, 0);
    // The value was needed only for the assignment. Its text size is dropped too, since it does
    // not go into the class's text block.
    PropertyNodeList::ReleaseValue(value, set->m_allocatorId, pool);
    return ok ? 1 : 0;
}

int32_t PropertyDataSet::ReadPropParam(CParamCursor& cursor) {
    PropertyDataSet* set = property_file_detail::SetOf(cursor);
    if (set == nullptr || !set->m_inside) return 0;
    return set->m_nodes.AddValue(cursor, false) ? 1 : 0;
}

int32_t PropertyDataSet::ReadPropParamBegin(CParamCursor& cursor) {
    PropertyDataSet* set = property_file_detail::SetOf(cursor);
    if (set == nullptr || !set->m_inside) return 0;
    return set->m_nodes.AddValue(cursor, true) ? 1 : 0;
}

int32_t PropertyDataSet::ReadPropParamEnd(CParamCursor& cursor) {
    PropertyDataSet* set = property_file_detail::SetOf(cursor);
    if (set == nullptr) return 0;
    // Needs no check for an open class, as EndGroup does nothing when no group is open.
    set->m_nodes.EndGroup();
    return 1;
}

bool PropertyDataSet::Load(uint8_t allocatorId, const void* image, uint32_t size) {
    // Has to precede the new allocator id, because memory of an earlier load goes back under the
    // old one. An empty image thus also leaves the set empty.
    ClearAll();
    if (image == nullptr || size == 0) return false;
    m_allocatorId = allocatorId;
    m_pCurrent = nullptr;
    m_inside = false;
    m_hasTextPool = false;
    m_textPool.Init();

    CfgBinReader reader;
    reader.SetTagTable(property_file_detail::g_propertyFileTable);
    reader.SetUserData(this);
    reader.Open(image, size);
    char* tableCopy = nullptr;
    uint32_t tableSize = reader.GetStringTableSize();
    if (reader.IsBinary() && tableSize != 0) {
        // One byte more than the table, so the pool holds it whole with room for nothing else.
        tableCopy =
            static_cast<char*>(property_file_detail::AllocZeroed(uint64_t{tableSize} + 1, allocatorId));
        // A failed copy does not stop the load; strings then get blocks of their own.
        if (tableCopy != nullptr) {
            m_textPool.Attach(tableCopy, tableSize + 1);  // zeroes the first byte: copy after it
            if (reader.CopyStringTable(tableCopy, tableSize + 1, &tableSize) != nullptr) {
                m_textPool.SetText(tableCopy, tableSize, 0, false);
                m_hasTextPool = true;
            }
        }
    }
    // Follows the table copy, because the list must know the pool before the first value is read.
    m_nodes.Setup(allocatorId, m_hasTextPool ? &m_textPool : nullptr);
    if (reader.IsBinary()) {
        reader.Walk();
    } else {
        reader.ParseText();
    }

    // A class left open keeps no values; nothing may point into the table copy after this.
    m_nodes.Release();
    // The pool is dropped only after the release above, which needs it to tell pooled strings from
    // separate blocks.
    m_nodes.Setup(allocatorId, nullptr);
    m_inside = false;
    if (tableCopy != nullptr) {
        std::memset(tableCopy, 0, tableSize + 1);
        property_file_detail::Free(tableCopy, allocatorId);
    }
    m_textPool.Init();
    m_hasTextPool = false;

    if (m_classCount != 0) {
        m_ppClasses = static_cast<PropertyClassInfo**>(
            AllocateFromAllocator(uint64_t{m_classCount} * sizeof(PropertyClassInfo*), allocatorId));
        if (m_ppClasses == nullptr) {
            Clear();  // no array: the classes cannot be handed on
            return true;
        }
        uint32_t i = 0;
        // The array gives access by index to the chained records in file order; it does not own
        // them.
        for (PropertyClassInfo* c = &m_first; c != nullptr && i < m_classCount; c = c->m_pNext)
            m_ppClasses[i++] = c;
    }
    // A file without classes also ends here, with a count of 0 and no array.
    return true;
}

void PropertyDataSet::Clear() {
    const bool owned = (m_allocatorId & kAreaNotOwned) == 0;
    // A null current record means no record was ever begun, so there is no chain to walk.
    if (m_pCurrent != nullptr) {
        PropertyClassInfo* c = &m_first;
        while (c != nullptr) {
            PropertyClassInfo* next = c->m_pNext;
            c->ClearValues();
            // The first record is part of the set, so it is emptied but never freed.
            if (c != &m_first && owned) property_file_detail::Free(c, m_allocatorId);
            c = next;
        }
    }
    // Also drops the link to the chained records just released.
    m_first = PropertyClassInfo();
    m_pCurrent = nullptr;
    m_classCount = 0;
    m_inside = false;
    m_nodes.Release();
}

void PropertyDataSet::ClearAll() {
    Clear();
    // The records are already released, so the array is freed without following its pointers.
    if ((m_allocatorId & kAreaNotOwned) == 0) property_file_detail::Free(m_ppClasses, m_allocatorId);
    m_ppClasses = nullptr;
}

}  // namespace varo
