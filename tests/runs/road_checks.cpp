// The road tests' shared checks (see road_checks.h). A save file is a row of framed blocks: magic
// 0xFFEE, the version (high 4 bits) and type word, the payload's length, the payload, then the
// trailer 0xEFFF with a copy of the version and type word. A payload is a list of items, each a
// name hash and a word of kind (high byte) and value (low 24 bits): a field (value: its length,
// its bytes follow), a record's begin and end, an array's begin (value: its count) and an
// element's end.
#include "tests/runs/road_checks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/foundation/hash.h"

namespace varo::test {
namespace {

// Compares the saves two runs left behind, and reads heap figures and battle events out of log
// lines. SaveFoldersMatch compares raw bytes and has DescribeSaveOffset walk the blocks, then the
// items of one block, to say where the first difference lies. SaveFieldsMatch works on parsed
// fields instead: ReadSaveFieldItems flattens each file into a list of fields with their name
// paths, and the two lists are compared in step, apart from listed exceptions such as
// SaveClockFields. The byte readers check no range themselves; the walkers do so before calling
// them.
constexpr uint32_t kRoadBlockHeader = 8;
// The header's 8 bytes (magic 2, version and type 2, length 4) plus the trailer's 4, so a block
// with an empty payload takes 12.
constexpr uint32_t kRoadBlockOverhead = 12;
constexpr uint32_t kRoadItemHeader = 8;

// Little-endian: the bytes EE FF read as 0xFFEE. The cast to uint8_t comes first because a signed
// char would spread its sign over the upper bits. The caller makes sure that at + 1 is inside the
// file.
uint32_t RoadU16(const std::vector<char>& file, size_t at) {
    return static_cast<uint8_t>(file[at]) | static_cast<uint32_t>(static_cast<uint8_t>(file[at + 1])) << 8;
}

uint32_t RoadU32(const std::vector<char>& file, size_t at) {
    return RoadU16(file, at) | RoadU16(file, at + 2) << 16;
}

// The play-data parts by their block type, and the system save data's.
const char* RoadBlockName(uint32_t type) {
    switch (type) {
        case 1: return "play data";
        case 2: return "flag status";
        case 3: return "phase status";
        case 4: return "inventory status";
        case 5: return "character status";
        case 6: return "party status";
        case 7: return "quest status";
        case 8: return "kingdom status";
        case 9: return "map menu hide mask";
        case 10: return "army mission flag status";
        case 11: return "leaf book flag status";
        case 240: return "system save data";
        // An unlisted type still gets a name, so the walks go on over such a block.
        default: return "unknown part";
    }
}

// The items of the payload [begin, end) around `offset`: the hashes of the records and arrays it
// lies in and of the field holding it, then where in that field; empty when it lies in no field.
std::string DescribeRoadItems(const std::vector<char>& file, size_t begin, size_t end, size_t offset) {
    std::vector<uint32_t> open;  // the records and arrays entered, by name hash
    size_t at = begin;
    // Items are passed in file order and the walk returns at the first one that ends beyond
    // `offset`, so the tests below need only an upper bound.
    while (at + kRoadItemHeader <= end) {
        const uint32_t name = RoadU32(file, at);
        const uint32_t word = RoadU32(file, at + 4);
        // A word of 0x03000002 splits into kind 3 and value 2: the begin of an array of two.
        const uint32_t kind = word >> 24;
        const uint32_t value = word & 0xFFFFFFu;
        if (offset < at + kRoadItemHeader) {
            char text[64];
            std::snprintf(text, sizeof text, "the header of item 0x%08X", name);
            return text;
        }
        at += kRoadItemHeader;
        if (kind == 0) {
            // `at` now stands on the field's first byte, so offset - at below counts from 0 within
            // its value.
            if (offset < at + value) {
                std::string path;
                for (uint32_t outer : open) {
                    char part[16];
                    std::snprintf(part, sizeof part, "0x%08X > ", outer);
                    path += part;
                }
                char text[96];
                std::snprintf(text, sizeof text, "item %s0x%08X at byte %zu of its %u", path.c_str(), name, offset - at, value);
                return text;
            }
            at += value;
        } else if (kind == 1 || kind == 3) {
            open.push_back(name);
        } else if (kind == 2 && !open.empty()) {
            // Closes whatever was opened last, record or array; the format's end item does not say
            // which.
            open.pop_back();
        } else if (kind != 4) {
            // Reached by an unknown kind and by an end with nothing open. The caller then tells
            // only the position in the block.
            return "";
        }
    }
    return "";
}

// Shows at most 16 bytes: 01 FF gives "01FF", and 17 bytes give 32 digits followed by "...".
std::string RoadHex(const std::vector<char>& bytes) {
    std::string text;
    char byte[4];
    for (size_t i = 0; i < bytes.size() && i < 16; ++i) {
        std::snprintf(byte, sizeof byte, "%02X", static_cast<uint8_t>(bytes[i]));
        text += byte;
    }
    return bytes.size() > 16 ? text + "..." : text;
}

// A file that cannot be opened reads as empty.
std::vector<char> ReadRoadCheckFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Paths are kept relative to `folder`, so the sets of two folders can be compared directly.
// Because of the error code, a missing folder gives an empty set instead of an exception.
std::set<std::string> RoadFolderFiles(const std::string& folder) {
    std::set<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file()) files.insert(std::filesystem::relative(entry.path(), folder).string());
    }
    return files;
}

}  // namespace

// With a 20-byte payload in the first block, offset 3 lies in its header, 8 is byte 0 of its
// payload, 28 lies in its trailer, and 32 belongs to the next block.
std::string DescribeSaveOffset(const std::vector<char>& file, size_t offset) {
    size_t at = 0;
    for (uint32_t block = 0; at + kRoadBlockOverhead <= file.size(); ++block) {
        if (RoadU16(file, at) != 0xFFEEu) break;
        const uint32_t versionAndType = RoadU16(file, at + 2);
        const uint32_t length = RoadU32(file, at + 4);
        // Includes the trailer, unlike `end` in ReadSaveFieldItems.
        const size_t end = at + kRoadBlockOverhead + length;
        if (end > file.size()) break;
        if (offset < end) {
            // The low 12 bits are the type: 0x20F0 is version 2 of type 240, the system save data.
            const uint32_t type = versionAndType & 0xFFFu;
            char text[128];
            const size_t payload = at + kRoadBlockHeader;
            if (offset < payload) {
                std::snprintf(text, sizeof text, "block %u (%s, type %u) in its header", block, RoadBlockName(type), type);
                return text;
            }
            if (offset >= payload + length) {
                std::snprintf(text, sizeof text, "block %u (%s, type %u) in its trailer", block, RoadBlockName(type), type);
                return text;
            }
            std::snprintf(text, sizeof text, "block %u (%s, type %u) at byte %zu of its payload", block,
                          RoadBlockName(type), type, offset - payload);
            const std::string item = DescribeRoadItems(file, payload, payload + length, offset);
            return item.empty() ? std::string(text) : std::string(text) + ", in " + item;
        }
        at = end;
    }
    return at == file.size() || offset >= at ? "past the last whole block" : "where the blocks cannot be walked";
}

::testing::AssertionResult SaveFoldersMatch(const std::string& first, const std::string& second) {
    const std::set<std::string> firstFiles = RoadFolderFiles(first);
    const std::set<std::string> secondFiles = RoadFolderFiles(second);
    // Without this, two runs that saved nothing would count as a match.
    if (firstFiles.empty()) return ::testing::AssertionFailure() << first << " holds no file";
    for (const std::string& file : firstFiles) {
        if (secondFiles.count(file) == 0) return ::testing::AssertionFailure() << file << " is only in " << first;
    }
    // Both directions are checked so that the message can name the folder with the extra file.
    // After this loop the two sets are equal, and walking one of them is enough.
    for (const std::string& file : secondFiles) {
        if (firstFiles.count(file) == 0) return ::testing::AssertionFailure() << file << " is only in " << second;
    }
    for (const std::string& file : firstFiles) {
        const std::vector<char> a = ReadRoadCheckFile(std::filesystem::path(first) / file);
        const std::vector<char> b = ReadRoadCheckFile(std::filesystem::path(second) / file);
        const size_t common = std::min(a.size(), b.size());
        // Contents come before sizes: a difference in the shared part is told by its place, and
        // the lengths matter only when that part is the same.
        for (size_t i = 0; i < common; ++i) {
            if (a[i] == b[i]) continue;
            char bytes[32];
            std::snprintf(bytes, sizeof bytes, "0x%02X and 0x%02X", static_cast<uint8_t>(a[i]), static_cast<uint8_t>(b[i]));
            return ::testing::AssertionFailure()
                   << file << " differs first at byte " << i << " (" << bytes << "), " << DescribeSaveOffset(a, i);
        }
        if (a.size() != b.size()) {
            // The longer file is the one described, because the offset `common` exists only there:
            // with 100 and 120 bytes, byte 100 is the first extra one.
            return ::testing::AssertionFailure() << file << " has " << a.size() << " and " << b.size()
                                                 << " bytes (the same up to the shorter's end, "
                                                 << DescribeSaveOffset(a.size() > b.size() ? a : b, common) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Stricter than DescribeSaveOffset: a wrong magic, a length that runs out of its range or an
// unknown item kind discards everything read so far. An empty list is how callers learn of it.
std::vector<SaveFieldItem> ReadSaveFieldItems(const std::vector<char>& file) {
    std::vector<SaveFieldItem> items;
    size_t at = 0;
    while (at + kRoadBlockOverhead <= file.size()) {
        if (RoadU16(file, at) != 0xFFEEu) return {};
        const uint32_t type = RoadU16(file, at + 2) & 0xFFFu;
        // The payload's end, without the trailer; the next line checks that the trailer's 4 bytes
        // fit as well.
        const size_t end = at + kRoadBlockHeader + RoadU32(file, at + 4);
        if (end + 4 > file.size()) return {};
        // The records and arrays entered: name and, for an array, the element being read.
        struct Open {
            uint32_t name;
            bool array;
            // Counts from 0 and is printed only for arrays.
            uint32_t element;
        };
        // Begins empty for each block, so a record left open in one block does not appear in the
        // paths of the next.
        std::vector<Open> open;
        size_t item = at + kRoadBlockHeader;
        while (item + kRoadItemHeader <= end) {
            const uint32_t name = RoadU32(file, item);
            const uint32_t word = RoadU32(file, item + 4);
            const uint32_t value = word & 0xFFFFFFu;
            item += kRoadItemHeader;
            switch (word >> 24) {
                case 0: {
                    // `item` never exceeds `end` here, so the subtraction cannot wrap.
                    if (value > end - item) return {};
                    SaveFieldItem field;
                    field.blockType = type;
                    field.where = RoadBlockName(type);
                    for (const Open& outer : open) {
                        // The hashes carry no element index while `where` does. An exception,
                        // matched by `names`, therefore covers the field in every element of an
                        // array, yet a message still tells which element it was.
                        field.names.push_back(outer.name);
                        char part[32];
                        // The third element of an array in block type 2 reads like "flag status >
                        // 0x0000000A[2] > 0x0000000B".
                        if (outer.array) std::snprintf(part, sizeof part, " > 0x%08X[%u]", outer.name, outer.element);
                        else std::snprintf(part, sizeof part, " > 0x%08X", outer.name);
                        field.where += part;
                    }
                    field.names.push_back(name);
                    char part[16];
                    std::snprintf(part, sizeof part, " > 0x%08X", name);
                    field.where += part;
                    // The place of the value's first byte in the file, past the item's header.
                    field.offset = item;
                    field.value.assign(file.begin() + static_cast<std::ptrdiff_t>(item),
                                       file.begin() + static_cast<std::ptrdiff_t>(item + value));
                    items.push_back(std::move(field));
                    item += value;
                    break;
                }
                case 1: open.push_back({name, false, 0}); break;
                // The count held in `value` is not kept; elements are numbered by their end items
                // alone.
                case 3: open.push_back({name, true, 0}); break;
                case 2:
                    if (!open.empty()) open.pop_back();
                    break;
                case 4:
                    // Advances the innermost open entry, so the records inside an element have to
                    // be closed before its end item for the array's own index to move.
                    if (!open.empty()) ++open.back().element;
                    break;
                // Nothing tells whether bytes follow an unknown kind, so the walk cannot step over
                // it.
                default: return {};
            }
        }
        at = end + 4;
    }
    return items;
}

::testing::AssertionResult SaveFieldsMatch(const std::vector<char>& first, const std::vector<char>& second,
                                           const std::vector<SaveFieldException>& exceptions) {
    const std::vector<SaveFieldItem> a = ReadSaveFieldItems(first);
    const std::vector<SaveFieldItem> b = ReadSaveFieldItems(second);
    // A file that parses but holds no field ends here too, so two empty lists never count as a
    // match.
    if (a.empty()) return ::testing::AssertionFailure() << "the first file's blocks cannot be walked";
    if (b.empty()) return ::testing::AssertionFailure() << "the second file's blocks cannot be walked";
    // The block type and the whole path must be equal: naming a record does not excuse the fields
    // inside it. The first fitting entry counts.
    auto exception = [&exceptions](const SaveFieldItem& item) -> const SaveFieldException* {
        for (const SaveFieldException& e : exceptions) {
            if (e.blockType == item.blockType && e.names == item.names) return &e;
        }
        return nullptr;
    };
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    uint32_t told = 0;
    // The first call turns the success into a failure, and only the first 10 differences are
    // written out. `told` goes on counting, so 13 differences end with "(3 more)".
    const auto tell = [&](const std::string& what) {
        if (told == 0) result = ::testing::AssertionFailure();
        if (told++ < 10) result << "\n  " << what;
    };
    // Different counts do not stop the comparison; the loop then shows where the lists part.
    if (a.size() != b.size()) tell("the files hold " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " fields");
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i].where != b[i].where) {
            tell("field " + std::to_string(i) + " is " + a[i].where + " and " + b[i].where);
            break;  // the rest no longer lines up
        }
        const bool same = a[i].value == b[i].value;
        // Looking up the first file's field is enough, as both were just found to have the same
        // path.
        const SaveFieldException* let = exception(a[i]);
        // A listed field may hold anything, unless it must differ and does not. An unlisted field
        // must be equal in both files.
        if (let != nullptr && let->mustDiffer && same)
            tell(a[i].where + " must differ but holds " + RoadHex(a[i].value) + " in both");
        if (let == nullptr && !same) tell(a[i].where + " holds " + RoadHex(a[i].value) + " and " + RoadHex(b[i].value));
    }
    if (told > 10) result << "\n  (" << told - 10 << " more)";
    return result;
}

// Each path runs from the outermost record to the field, in the order ReadSaveFieldItems collects
// names. The strings are hashed as spelled, so "m_Parmanent" and "m_Permanent" are different
// records, and respelling one would leave its exception matching nothing. Minutes and seconds may
// happen to agree; the two entries marked true must not.
std::vector<SaveFieldException> SaveClockFields() {
    const uint32_t permanent = CalcNameHash("m_Permanent");
    return {
        {1, {permanent, CalcNameHash("m_save_minute")}},
        {1, {permanent, CalcNameHash("m_save_second")}},
        {1, {permanent, CalcNameHash("m_play_time")}, true},
        {3, {CalcNameHash("m_Parmanent"), CalcNameHash("m_EnvInfo"), CalcNameHash("m_game_time")}, true},
    };
}

// Uses the first line that holds the label: with "heap: ", the line "heap: 5120 bytes" gives 5120.
// A label with no digits after it gives 0 and a label not found gives -1; HeapStaysFlat rejects
// both.
long long NumberAfterLabel(const std::vector<std::string>& lines, const std::string& label) {
    for (const std::string& line : lines) {
        const size_t at = line.find(label);
        if (at != std::string::npos) return std::atoll(line.c_str() + at + label.size());
    }
    return -1;
}

::testing::AssertionResult HeapStaysFlat(const std::vector<std::string>& lines, const std::string& earlyLabel,
                                         const std::string& lateLabel, long long slack) {
    // With a slack of 64 and 1000 at first, 1064 still passes and 1065 fails. A heap that shrank
    // passes.
    const long long early = NumberAfterLabel(lines, earlyLabel);
    const long long late = NumberAfterLabel(lines, lateLabel);
    if (early <= 0) return ::testing::AssertionFailure() << "no heap line \"" << earlyLabel << "\"";
    if (late <= 0) return ::testing::AssertionFailure() << "no heap line \"" << lateLabel << "\"";
    // Allocator slack only: a leak of a few bytes a frame would show over the frames between.
    if (late > early + slack) return ::testing::AssertionFailure() << "the heap grew from " << early << " to " << late;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult HeapFlatOverTheLast600Frames(const std::vector<std::string>& lines) {
    // Both labels repeat the program's log text up to the number. If the wording changed there,
    // the check would fail for want of a heap line instead of passing.
    return HeapStaysFlat(lines, "quorvel2: heap in use 600 frames before the end: ", "quorvel2: heap in use at the end: ");
}

std::vector<BattleBlow> BattleBlows(const std::vector<std::string>& lines) {
    std::vector<BattleBlow> blows;
    for (const std::string& line : lines) {
        // Room for the 7 characters that %7s allows and the closing zero; a longer width below
        // needs larger arrays.
        char by[8] = {}, side[8] = {};
        BattleBlow b;
        // "battle: enemy 0x10 hits ally 0x2 with 0x5: hp 100 to 80 of 120" gives before 100, after
        // 80 and most 120. Only a line that fills all 8 values is kept, so other battle lines drop
        // out here. Each conversion must suit its member's type: `before` is read as a signed long
        // long, `after` and `most` as unsigned.
        if (std::sscanf(line.c_str(), "battle: %7s 0x%X hits %7s 0x%X with 0x%X: hp %lld to %u of %u", by, &b.attacker,
                        side, &b.target, &b.command, &b.before, &b.after, &b.most) != 8)
            continue;
        b.by = by;
        b.side = side;
        blows.push_back(b);
    }
    return blows;
}

std::vector<EnemyMove> EnemyMoves(const std::vector<std::string>& lines) {
    std::vector<EnemyMove> moves;
    for (const std::string& line : lines) {
        EnemyMove m;
        // "at (1.5, -2.0), 3.25 from its target" gives x 1.5, z -2 and distance 3.25. The sixth
        // value is that distance, so the words behind it do not affect the count. %f stores a
        // float, so the three members must stay floats.
        if (std::sscanf(line.c_str(), "battle: 0x%X starts move 0x%X (type %u) at (%f, %f), %f from its target", &m.chara,
                        &m.move, &m.type, &m.x, &m.z, &m.distance) == 6)
            moves.push_back(m);
    }
    return moves;
}

}  // namespace varo::test
