// Catalogue and dispatch checks of tag tables (see tag_table_check.h).
#include "tests/support/tag_table_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "engine/config/config.h"
#include "engine/config/tag_catalogue.h"
#include "engine/foundation/hash.h"

namespace varo::test {
namespace {

// The pending-tag hook has no parameter for user data, so the record of the walk in progress
// reaches it through this pointer. DispatchImage sets it just before the walk and puts the
// previous value back afterwards; while it is null, reports are dropped. Hits of the default
// reader travel by the reader's user data instead.
DispatchRecord* g_tagCheckRecord = nullptr;

void RecordPendingTag(const char* table, uint32_t tagHash, CParamCursor& cursor) {
    if (g_tagCheckRecord == nullptr) return;
    // PeekInt takes the entry's first value, which MakeEveryTagFile sets to the entry's index. A
    // null table name is stored as "", since a std::string can't be built from a null pointer.
    g_tagCheckRecord->pending.push_back({table ? table : "", tagHash, cursor.PeekInt()});
}

int32_t RecordDefaultTag(uint32_t tagHash, CParamCursor& cursor) {
    // The user data must be exactly the DispatchRecord pointer that DispatchImage hands to
    // SetUserData, because the cast back from void* is unchecked.
    auto* record = static_cast<DispatchRecord*>(cursor.GetUserData());
    if (record != nullptr) record->defaults.push_back(tagHash);
    return 1;
}

// A linear scan up to the row with hash 0, so it works in whatever order the rows stand. Null when
// the hash has no row or the table has no rows.
const TagDispatchRow* FindRowByHash(const TagDispatchTable& table, uint32_t hash) {
    for (const TagDispatchRow* row = table.rows; row != nullptr && row->hash != 0; ++row) {
        if (row->hash == hash) return row;
    }
    return nullptr;
}

// Counts up to the zero row and ignores table.count, so that CheckCatalogued can hold one against
// the other.
uint32_t CountRows(const TagDispatchTable& table) {
    uint32_t n = 0;
    while (table.rows != nullptr && table.rows[n].hash != 0) ++n;
    return n;
}

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

// "TAG=OWNER" pairs separated by blanks; false when malformed.
bool ParseSharedReaders(const char* text, std::map<std::string, std::string>* out) {
    // Null is the default of ExpectedTagTable::sharedReaders and means that no row shares a
    // reader.
    if (text == nullptr) return true;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        const size_t eq = pair.find('=');
        // Both sides of the first '=' must be non-empty: "=A", "B" and "B=" are malformed, while
        // "B=A" maps B to its owner A.
        if (eq == 0 || eq == std::string::npos || eq + 1 == pair.size()) return false;
        (*out)[pair.substr(0, eq)] = pair.substr(eq + 1);
    }
    return true;
}

::testing::AssertionResult CheckForm(const TagCatalogueEntry& entry, const std::vector<std::string>& ownTags,
                                     const DispatchRecord& record, const char* form) {
    if (!record.walked) return ::testing::AssertionFailure() << entry.name << " (" << form << "): no walk";
    if (!record.defaults.empty()) {
        return ::testing::AssertionFailure()
               << entry.name << " (" << form << "): " << record.defaults.size()
               << " entries reached the default reader, first " << Hex(record.defaults[0]);
    }
    // The sizes must agree before the loop below indexes record.pending by entry number.
    if (record.pending.size() != entry.tagCount) {
        return ::testing::AssertionFailure() << entry.name << " (" << form << "): " << record.pending.size()
                                             << " reports for " << entry.tagCount << " tags";
    }
    for (uint32_t i = 0; i < entry.tagCount; ++i) {
        const PendingTagReport& report = record.pending[i];
        // Reports must come in file order with the index as value. If entry 2 is B in a table with
        // "B=A", report 2 must carry the hash of A and the value 2.
        if (report.table != entry.name || report.tag != HashName(ownTags[i].c_str()) ||
            report.firstValue != static_cast<int32_t>(i)) {
            return ::testing::AssertionFailure()
                   << entry.name << " (" << form << "): entry " << i << " \"" << entry.tagNames[i]
                   << "\" reached " << report.table << " for tag " << Hex(report.tag) << " with value "
                   << report.firstValue << ", expected the reader of \"" << ownTags[i] << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// Reads one quoted name, an optional (list) and a comma per round. For example, "A", "B" (list)
// gives A, B_LIST_BEG, B, B_LIST_END. An empty text or a trailing comma gives the empty, malformed
// result, since each round must start at a quote.
std::vector<std::string> ExpandCatalogueTagList(std::string_view text) {
    std::vector<std::string> tags;
    size_t pos = 0;
    // Only blanks and newlines separate items; a tab makes the text malformed.
    auto skipSpace = [&] {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\n')) ++pos;
    };
    while (true) {
        skipSpace();
        if (pos >= text.size() || text[pos] != '"') return {};
        const size_t close = text.find('"', pos + 1);
        if (close == std::string_view::npos || close == pos + 1) return {};
        const std::string name(text.substr(pos + 1, close - pos - 1));
        pos = close + 1;
        skipSpace();
        constexpr std::string_view kList = "(list)";
        // At the very end of the text pos equals text.size(), for which substr returns an empty
        // view rather than throwing.
        if (text.substr(pos, kList.size()) == kList) {
            tags.push_back(name + "_LIST_BEG");
            tags.push_back(name);
            tags.push_back(name + "_LIST_END");
            pos += kList.size();
            skipSpace();
        } else {
            tags.push_back(name);
        }
        if (pos >= text.size()) return tags;
        if (text[pos] != ',') return {};
        ++pos;
    }
}

::testing::AssertionResult CheckCatalogued(const ExpectedTagTable& expected) {
    const TagCatalogueEntry* entry = nullptr;
    int listed = 0;
    // The walk goes on after a match so that a second entry of the same name is counted too.
    for (const TagCatalogueEntry* e = FirstTagCatalogueEntry(); e != nullptr; e = e->next) {
        if (std::strcmp(e->name, expected.name) == 0) {
            entry = e;
            ++listed;
        }
    }
    if (listed != 1) {
        return ::testing::AssertionFailure() << expected.name << " is listed " << listed << " times";
    }
    // The addresses are compared: another table with equal rows does not pass.
    if (expected.table != nullptr && entry->table != &expected.table()) {
        return ::testing::AssertionFailure() << expected.name << ": the catalogue holds another table";
    }
    const std::vector<std::string> tags = ExpandCatalogueTagList(expected.tags);
    if (tags.empty()) return ::testing::AssertionFailure() << expected.name << ": malformed tag list";
    // Both counts are checked here because the loop below indexes tags and entry->tagNames with
    // the same i.
    if (tags.size() != expected.count || entry->tagCount != expected.count) {
        return ::testing::AssertionFailure()
               << expected.name << ": " << entry->tagCount << " tags catalogued, " << tags.size()
               << " listed, " << expected.count << " expected";
    }
    std::set<uint32_t> hashes;
    for (uint32_t i = 0; i < entry->tagCount; ++i) {
        if (tags[i] != entry->tagNames[i]) {
            return ::testing::AssertionFailure()
                   << expected.name << ": tag " << i << " is \"" << entry->tagNames[i] << "\", expected \""
                   << tags[i] << "\"";
        }
        // The set holds hashes, so two different names with the same hash fail as well; dispatch
        // by hash could not tell them apart.
        if (!hashes.insert(HashName(entry->tagNames[i])).second) {
            return ::testing::AssertionFailure() << expected.name << ": \"" << tags[i] << "\" twice";
        }
    }
    const TagDispatchTable& table = *entry->table;
    const uint32_t rows = CountRows(table);
    // A table.count of 0 is accepted; any other value must equal the rows counted up to the zero
    // row.
    if (rows != entry->tagCount || (table.count != 0 && table.count != rows)) {
        return ::testing::AssertionFailure()
               << expected.name << ": " << rows << " rows for " << entry->tagCount << " tags";
    }
    // table.rows can't be null here: the tag list is not empty, so a table without rows has
    // already failed the count check.
    if (table.rows[rows].reader != nullptr) {
        return ::testing::AssertionFailure() << expected.name << ": the zero row has a reader";
    }
    for (uint32_t i = 0; i < rows; ++i) {
        if (hashes.count(table.rows[i].hash) == 0 || table.rows[i].reader == nullptr) {
            return ::testing::AssertionFailure() << expected.name << ": row " << i << " ("
                                                 << Hex(table.rows[i].hash) << ") is not a catalogued tag "
                                                 << "with a reader";
        }
    }
    return ::testing::AssertionSuccess();
}

cfgw::Writer MakeEveryTagFile(const TagCatalogueEntry& entry) {
    cfgw::Writer w;
    for (uint32_t i = 0; i < entry.tagCount; ++i) {
        // The index has to be the first value of the entry, as that is the one RecordPendingTag
        // peeks at.
        w.Entry(entry.tagNames[i]).Int(static_cast<int32_t>(i)).Str("v");
    }
    return w;
}

DispatchRecord DispatchImage(TagDispatchTable& table, const void* image, uint32_t size) {
    DispatchRecord record;
    // Exact-size copy, so a read past the end of the image is caught.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    // An empty image may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size != 0) std::memcpy(copy.get(), image, size);
    auto reader = std::make_unique<CfgBinReader>();
    reader->SetTagTable(table);
    reader->SetUserData(&record);
    reader->SetDefaultReader(&RecordDefaultTag);
    reader->Open(copy.get(), size);
    // The previous record and hook are kept and put back after the walk, so the record's address
    // does not stay in the global once this function returns.
    DispatchRecord* previousRecord = g_tagCheckRecord;
    g_tagCheckRecord = &record;
    const PendingTagHook previousHook = SetPendingTagHook(&RecordPendingTag);
    // The form is taken from the opened image, so binary and text files share this one path.
    record.walked = reader->IsBinary() ? reader->Walk() : reader->ParseText();
    SetPendingTagHook(previousHook);
    g_tagCheckRecord = previousRecord;
    return record;
}

DispatchRecord DispatchBinary(TagDispatchTable& table, const cfgw::Writer& file) {
    const std::vector<uint8_t> image = file.Build();
    return DispatchImage(table, image.data(), static_cast<uint32_t>(image.size()));
}

DispatchRecord DispatchText(TagDispatchTable& table, const cfgw::Writer& file) {
    const std::optional<std::string> text = file.BuildText();
    // When the writer yields no text form, the record returned has walked false, which CheckForm
    // reports as "no walk".
    if (!text) return {};
    return DispatchImage(table, text->data(), static_cast<uint32_t>(text->size()));
}

::testing::AssertionResult CheckEveryTagReachesItsTable(const ExpectedTagTable& expected) {
    const TagCatalogueEntry* entry = FindTagCatalogueEntry(expected.name);
    if (entry == nullptr) return ::testing::AssertionFailure() << expected.name << " is not catalogued";
    std::map<std::string, std::string> shared;
    if (!ParseSharedReaders(expected.sharedReaders, &shared)) {
        return ::testing::AssertionFailure() << expected.name << ": malformed shared readers";
    }
    // The tag each entry's reader is named for, and the sharing rows' readers.
    std::vector<std::string> ownTags;
    // ownTags gets one element per entry, in binding order, because CheckForm indexes it by entry
    // number.
    for (uint32_t i = 0; i < entry->tagCount; ++i) {
        const auto alias = shared.find(entry->tagNames[i]);
        if (alias == shared.end()) {
            ownTags.push_back(entry->tagNames[i]);
            continue;
        }
        // A shared tag is proved here by comparing reader pointers: with "B=A", the rows of B and
        // A must both exist and hold the same function. The walk alone shows only which tag the
        // reader reports.
        const TagDispatchRow* row = FindRowByHash(*entry->table, HashName(entry->tagNames[i]));
        const TagDispatchRow* owner = FindRowByHash(*entry->table, HashName(alias->second.c_str()));
        if (row == nullptr || owner == nullptr || row->reader != owner->reader) {
            return ::testing::AssertionFailure()
                   << expected.name << ": \"" << alias->first << "\" does not share the reader of \""
                   << alias->second << "\"";
        }
        ownTags.push_back(alias->second);
    }
    const cfgw::Writer file = MakeEveryTagFile(*entry);
    ::testing::AssertionResult result =
        CheckForm(*entry, ownTags, DispatchBinary(*entry->table, file), "binary");
    // The text form is tried only once the binary form has passed, so a failure names the first
    // form that went wrong.
    if (!result) return result;
    return CheckForm(*entry, ownTags, DispatchText(*entry->table, file), "text");
}

// The tag is looked up by its hash. Null also comes back for a row that is there but has no
// reader.
TagReaderFn FindCataloguedReader(const char* table, const char* tag) {
    const TagCatalogueEntry* entry = FindTagCatalogueEntry(table);
    if (entry == nullptr) return nullptr;
    const TagDispatchRow* row = FindRowByHash(*entry->table, HashName(tag));
    return row ? row->reader : nullptr;
}

}  // namespace varo::test
