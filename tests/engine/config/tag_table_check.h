// Checks of tag tables against their catalogue text, shared by the engine and game suites. The
// text is the catalogue's own form ("X" (list) stands for X_LIST_BEG, X, X_LIST_END) and is
// expanded here independently of the tables; routing checks load one generated file per table,
// in binary and in text form, with the pending-tag hook and a recording default reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/config/config.h"
#include "engine/config/tag_catalogue.h"
#include "tests/engine/config/cfg_test_util.h"
#include "tools/cfgwriter/writer.h"

namespace varo::tagtest {

struct TagTableExpectation {
    const char* name;  // catalogue name
    const char* tags;  // catalogue text, binding order
    TagDispatchTable& (*table)();  // the table's public getter
    const char* shared;  // "TAG=OWNER ..." for rows bound to another tag's reader; "" for none
};

// "A" (list), "B" -> A_LIST_BEG, A, A_LIST_END, B.
inline std::vector<std::string> ExpandCatalogueText(std::string_view text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while ((pos = text.find('"', pos)) != std::string_view::npos) {
        const size_t end = text.find('"', pos + 1);
        if (end == std::string_view::npos) break;
        const std::string name(text.substr(pos + 1, end - pos - 1));
        pos = end + 1;
        if (text.substr(pos, 7) == " (list)") {
            out.push_back(name + "_LIST_BEG");
            out.push_back(name);
            out.push_back(name + "_LIST_END");
        } else {
            out.push_back(name);
        }
    }
    return out;
}

inline std::map<std::string, std::string> ParseShared(std::string_view text) {
    std::map<std::string, std::string> out;
    while (!text.empty()) {
        const size_t blank = text.find(' ');
        const std::string_view item = text.substr(0, blank);
        const size_t eq = item.find('=');
        if (eq != std::string_view::npos)
            out[std::string(item.substr(0, eq))] = std::string(item.substr(eq + 1));
        if (blank == std::string_view::npos) break;
        text.remove_prefix(blank + 1);
    }
    return out;
}

inline uint32_t CountCatalogueEntries(const char* name) {
    uint32_t n = 0;
    for (const TagCatalogueEntry* e = FirstTagCatalogueEntry(); e != nullptr; e = e->next) {
        if (std::strcmp(e->name, name) == 0) ++n;
    }
    return n;
}

// The reader a table binds to a hash, whatever the table's sort state (null when unbound).
inline TagReaderFn ReaderOf(const TagDispatchTable& table, uint32_t hash) {
    for (const TagDispatchRow* row = table.rows; row->hash != 0; ++row) {
        if (row->hash == hash) return row->reader;
    }
    return nullptr;
}

inline uint32_t RowCount(const TagDispatchTable& table) {
    uint32_t n = 0;
    while (table.rows[n].hash != 0) ++n;
    return n;
}

// Listed once, under the getter's table, with the catalogue's tags in binding order, and rows
// that bind exactly those tags.
inline void ExpectCatalogued(const TagTableExpectation& e) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(CountCatalogueEntries(e.name), 1u);
    const TagCatalogueEntry* entry = FindTagCatalogueEntry(e.name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->table, &e.table());
    const std::vector<std::string> expected = ExpandCatalogueText(e.tags);
    ASSERT_EQ(entry->tagCount, expected.size());
    std::multiset<uint32_t> nameHashes;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entry->tagNames[i], expected[i]) << "binding position " << i;
        nameHashes.insert(CalcNameHash(expected[i].c_str()));
    }
    EXPECT_EQ(nameHashes.size(), std::set<uint32_t>(nameHashes.begin(), nameHashes.end()).size())
        << "a tag occurs twice";
    ASSERT_EQ(RowCount(*entry->table), expected.size());
    std::multiset<uint32_t> rowHashes;
    for (uint32_t i = 0; i < expected.size(); ++i) {
        rowHashes.insert(entry->table->rows[i].hash);
        EXPECT_NE(entry->table->rows[i].reader, nullptr);
    }
    EXPECT_EQ(rowHashes, nameHashes);
}

// Rows named in `shared` use their owner's reader; every other row has a reader of its own.
inline void ExpectReaderSharing(const TagTableExpectation& e) {
    SCOPED_TRACE(e.name);
    const TagDispatchTable& table = e.table();
    const std::map<std::string, std::string> shared = ParseShared(e.shared);
    std::set<TagReaderFn> distinct;
    for (uint32_t i = 0; table.rows[i].hash != 0; ++i) distinct.insert(table.rows[i].reader);
    EXPECT_EQ(distinct.size(), RowCount(table) - shared.size());
    for (const auto& [tag, owner] : shared) {
        EXPECT_NE(ReaderOf(table, CalcNameHash(tag.c_str())), nullptr) << tag;
        EXPECT_EQ(ReaderOf(table, CalcNameHash(tag.c_str())), ReaderOf(table, CalcNameHash(owner.c_str())))
            << tag << " reads through " << owner;
    }
}

// What the pending readers and the default reader saw.
struct PendingCall {
    std::string table;
    uint32_t readerTag;
    int32_t marker;  // the entry's first value
};
inline std::vector<PendingCall>& PendingCalls() {
    static std::vector<PendingCall> calls;
    return calls;
}
inline std::vector<uint32_t>& DefaultCalls() {
    static std::vector<uint32_t> calls;
    return calls;
}
inline void RecordPendingTag(const char* table, uint32_t tagHash, CParamCursor& cursor) {
    PendingCalls().push_back({table, tagHash, cursor.PeekInt()});
}
inline int32_t RecordDefaultTag(uint32_t tagHash, CParamCursor&) {
    DefaultCalls().push_back(tagHash);
    return 1;
}

// Installs the recording hook for one scope and empties both records.
class PendingHookScope {
public:
    PendingHookScope() : m_previous(SetPendingTagHook(&RecordPendingTag)) { Clear(); }
    ~PendingHookScope() { SetPendingTagHook(m_previous); }
    static void Clear() {
        PendingCalls().clear();
        DefaultCalls().clear();
    }

private:
    PendingTagHook m_previous;
};

// Loads an image of either form through `table`, with the recording default reader.
inline void LoadThroughTable(TagDispatchTable& table, const cfgtest::ExactImage& image) {
    CfgBinReader reader;
    reader.SetDefaultReader(&RecordDefaultTag);
    ASSERT_TRUE(reader.SetTagTable(table));
    reader.Open(image.data(), image.size);
    ASSERT_TRUE(reader.IsBinary() ? reader.Walk() : reader.ParseText());
}

inline constexpr char kUnboundTag[] = "TAG_THAT_NO_TABLE_BINDS";

// One file holding every tag of the table in binding order (entry i carries i), with a tag the
// table lacks in the middle. Both forms: each tag reaches its own table's reader, the unbound
// tag reaches the default reader only, and the entries around it load as usual.
inline void ExpectEveryTagReachesItsTable(const TagTableExpectation& e) {
    SCOPED_TRACE(e.name);
    const TagCatalogueEntry* entry = FindTagCatalogueEntry(e.name);
    ASSERT_NE(entry, nullptr);
    cfgw::Writer writer;
    for (uint16_t i = 0; i < entry->tagCount; ++i) {
        if (i == entry->tagCount / 2) writer.Entry(kUnboundTag).Int(-1);
        writer.Entry(entry->tagNames[i]).Int(i).Str("value");
    }
    const std::optional<std::string> text = writer.BuildText();
    ASSERT_TRUE(text.has_value());
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const cfgtest::ExactImage image =
            binary ? cfgtest::ExactImage(writer.Build()) : cfgtest::ExactImage(*text);
        PendingHookScope hook;
        LoadThroughTable(*entry->table, image);
        ASSERT_EQ(PendingCalls().size(), entry->tagCount);
        for (uint16_t i = 0; i < entry->tagCount; ++i) {
            const PendingCall& call = PendingCalls()[i];
            EXPECT_EQ(call.table, entry->name) << entry->tagNames[i];
            EXPECT_EQ(call.marker, i) << entry->tagNames[i];
            const TagReaderFn bound = ReaderOf(*entry->table, CalcNameHash(entry->tagNames[i]));
            EXPECT_NE(bound, nullptr);
            EXPECT_EQ(ReaderOf(*entry->table, call.readerTag), bound) << entry->tagNames[i];
        }
        EXPECT_EQ(DefaultCalls(), std::vector<uint32_t>{CalcNameHash(kUnboundTag)});
    }
    // Sorting reordered the rows; the catalogue keeps the binding order.
    EXPECT_TRUE(entry->table->sorted);
    EXPECT_EQ(entry->table->count, entry->tagCount);
}

inline uint32_t TotalTags(const TagTableExpectation* begin, const TagTableExpectation* end) {
    uint32_t total = 0;
    for (const TagTableExpectation* e = begin; e != end; ++e)
        total += static_cast<uint32_t>(ExpandCatalogueText(e->tags).size());
    return total;
}

}  // namespace varo::tagtest
