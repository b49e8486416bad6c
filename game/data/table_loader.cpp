// The loading frame's shared steps and the readers' block and value helpers.
#include "game/data/table_loader.h"

#include <cstring>

#include "engine/config/param_cursor.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"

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
    if (block == nullptr) ReportUnservedBlock(image.name, bytes);
    if (block != nullptr && zero) std::memset(block, 0, static_cast<size_t>(bytes));
    return block;
}

void ReportUnservedBlock(const char* name, uint64_t bytes) {
    varo::ReportBadData({name != nullptr && name[0] != '\0' ? name : "configuration table",
                         varo::kNoDataOffset, "list block"},
                        "a block of %llu bytes the memory cannot serve; the list gets none",
                        static_cast<unsigned long long>(bytes));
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
namespace {
constexpr uint32_t kTextStringSlack = 32;
}  // namespace

bool OpenReader(varo::CfgBinReader& reader, varo::TagDispatchTable& tags, const void* data, uint32_t size,
                const char* name) {
    if (!reader.SetTagTable(tags)) return false;
    reader.SetSourceName(name);
    reader.Open(data, size);
    return true;
}

bool RefuseTextForm(const varo::CfgBinReader& reader) {
    if (!reader.IsNeitherForm())
        varo::ReportBadData({reader.GetSourceName(), 0}, "a text image, where the table reads only the binary form");
    return false;
}

bool CopyStrings(varo::CfgBinReader& reader, TableImage& image) {
    if (!reader.IsBinary()) {
        // A text without a single good statement takes nothing, so that it leaves the table not
        // ready as an empty binary file does.
        reader.ResetPosition();
        const bool any = reader.ParseStatement(false) != nullptr;
        reader.ResetPosition();
        if (!any) return true;
        // Every statement's strings decode to no more bytes than their source (quotes and
        // separators included), a zero byte between statements included; the slack covers the
        // parser's room check and its 16-byte word copies.
        const uint64_t bytes = uint64_t{image.imageSize} + kTextStringSlack;
        char* block = static_cast<char*>(TakeTableBlock(image, bytes));
        if (block == nullptr) return false;
        image.strings = block;
        image.stringBytes = static_cast<uint32_t>(bytes);
        return true;
    }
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

namespace {

// ParseText with each statement's strings placed behind the previous statement's in the image's
// string block, so that the pointers the readers keep stay valid after the walk.
bool ParseTextKeepingStrings(varo::CfgBinReader& reader, TableImage& image) {
    if (reader.GetTagRowCount() == 0) return false;
    reader.ResetPosition();
    uint32_t used = 0;
    for (;;) {
        reader.SetTextStringBuffer(image.stringBytes - used, image.strings + used);
        if (reader.ParseStatement(true) == nullptr) break;
        // A zero byte stays between statements: a condition decoded in place may overwrite
        // its text's terminator.
        used += reader.GetTextStringUsed() + 1;
        if (used >= image.stringBytes) break;  // cannot happen: the block is as large as the text
    }
    reader.SetTextStringBuffer(0, nullptr);
    return true;
}

}  // namespace

bool WalkImage(varo::CfgBinReader& reader, TableImage& image, uint32_t kind) {
    varo::CfgLoadContext context{&image, image.allocatorId, {}, kind};
    reader.SetLoadContext(&context);
    const uint32_t depth = GetSortIndexDepth();
    image.sortIndexDepth = depth;
    const bool ok = reader.IsBinary() || image.strings == nullptr ? reader.Walk()
                                                                  : ParseTextKeepingStrings(reader, image);
    PopSortIndexFillersTo(depth);
    reader.SetLoadContext(nullptr);
    return ok;
}

}  // namespace table_loader_detail
}  // namespace vesk
