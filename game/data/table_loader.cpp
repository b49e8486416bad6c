// The loading frame's shared steps and the readers' block and value helpers.
#include "game/data/table_loader.h"

#include <cstring>

#include "engine/config/param_cursor.h"
#include "engine/foundation/allocator.h"

namespace vesk {

void* TakeTableBlock(TableImage& image, uint64_t bytes, bool zero) {
    if (bytes == 0 || bytes > 0xFFFFFFFFu) return nullptr;
    void* block = nullptr;
    if (image.direct) {
        auto* table = static_cast<varo::CResDataMemory*>(image.table);
        if (table == nullptr) return nullptr;
        block = table->Allocate(static_cast<uint32_t>(bytes));
    } else {
        block = varo::AllocateFromAllocator(bytes, image.allocatorId & varo::kAreaIdMask, {16, 0});
        image.byteTotal += static_cast<uint32_t>(bytes);
    }
    if (block != nullptr && zero) std::memset(block, 0, static_cast<size_t>(bytes));
    return block;
}

void ReturnTableBlock(TableImage& image, void* block) {
    if (!image.direct) FreeTableBlock(block, image.allocatorId);
}

char* ReadCopiedString(const TableImage& image, varo::CParamCursor& cursor) {
    const char* text = cursor.GetString();
    if (text == nullptr || image.strings == nullptr) return nullptr;
    if (text < image.strings || text >= image.strings + image.stringBytes) return nullptr;
    // The copy belongs to the table being loaded: its bytes are ours to decode in place.
    return image.strings + (text - image.strings);
}

const ConditionBuffer* ReadCondition(const TableImage& image, varo::CParamCursor& cursor) {
    char* text = ReadCopiedString(image, cursor);
    if (text == nullptr) return nullptr;
    return ReadRecordCondition(text, image.strings + image.stringBytes, image.name);
}

namespace table_loader_detail {

bool OpenReader(varo::CfgBinReader& reader, varo::TagDispatchTable& tags, const void* data, uint32_t size,
                const char* name) {
    if (!reader.SetTagTable(tags)) return false;
    reader.SetSourceName(name);
    reader.Open(data, size);
    return true;
}

bool CopyStrings(varo::CfgBinReader& reader, TableImage& image) {
    const uint32_t bytes = reader.GetStringTableSize();
    if (bytes == 0) return true;
    // One zero byte past the copy: decoding a condition in place may overwrite the terminator of
    // its text, and a later read of a string that shares those bytes must still end in the block.
    char* copy = static_cast<char*>(TakeTableBlock(image, uint64_t{bytes} + 1));
    // The staged byte total starts at the string-table size: the copy is already counted.
    if (!image.direct) image.byteTotal -= bytes + 1;
    if (copy == nullptr) return false;
    uint32_t needed = 0;
    if (reader.CopyStringTable(copy, bytes, &needed) == nullptr) {
        // A string table that starts with a zero byte holds no usable string: strings then read
        // as absent instead of pointing into the file image.
        ReturnTableBlock(image, copy);
        return false;
    }
    image.strings = copy;
    image.stringBytes = bytes;
    return true;
}

bool WalkImage(varo::CfgBinReader& reader, TableImage& image, uint32_t kind) {
    varo::CfgLoadContext context{&image, image.allocatorId, {}, kind};
    reader.SetLoadContext(&context);
    const uint32_t depth = GetSortIndexDepth();
    const bool ok = reader.Walk();
    PopSortIndexFillersTo(depth);
    reader.SetLoadContext(nullptr);
    return ok;
}

}  // namespace table_loader_detail
}  // namespace vesk
