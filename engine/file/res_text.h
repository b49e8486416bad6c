// CResText: a text table. Plain texts ("TEXT_INFO") are found by the key (text id hash << 32) |
// variant, noun entries ("NOUN_INFO") by (text id hash << 32) | (variant << 24); each kind sits
// in its own record list, sorted by its own key form. Every text is a pointer into the table's
// copy of its file's string table, so a loaded table holds three blocks (two lists and the
// strings) from the memory area its load was given. A table that is not loaded answers nothing.
// Main thread only (loads complete on the main thread).
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"

namespace varo {

inline constexpr uint64_t MakePlainTextKey(uint32_t idHash, uint32_t variant) {
    return (uint64_t{idHash} << 32) | variant;
}
inline constexpr uint64_t MakeNounTextKey(uint32_t idHash, uint8_t variant) {
    return (uint64_t{idHash} << 32) | (uint64_t{variant} << 24);
}

// One "TEXT_INFO" record.
struct TextInfoRecord {
    const char* text;
    uint32_t variant;
    uint32_t idHash;
    static uint64_t GetKey(const TextInfoRecord& r) { return MakePlainTextKey(r.idHash, r.variant); }
};

// One "NOUN_INFO" record: forms 0-7 from the file, 8-19 taken out of form 0 when the table is
// finished (form 0 "<RUSN>a<RUSG>b..." gives form 0 and 8 "a", form 9 "b"; forms 0 and 1 become
// the "RUSN" and "RUPN" forms); the derived flags are bit 0 for "<RUBA>", bit 1 for "<RUAN>".
// The grammar flags pack the numbers e (bits 0-1), f (2), g (3) and the optional l (4).
struct NounInfoRecord {
    static constexpr uint32_t kFormCount = 20;
    static constexpr uint32_t kFileFormCount = 8;
    const char* forms[kFormCount];
    uint32_t idHash;
    uint8_t variant;
    uint8_t grammarFlags;
    uint16_t number;
    uint8_t derivedFlags;
    static uint64_t GetKey(const NounInfoRecord& r) { return MakeNounTextKey(r.idHash, r.variant); }
};

// The entry of exactly that key, or null (no entries, or no match): a sorted table is bisected
// with the middle rounded up, an unsorted one scanned from its first entry. No allocation.
const TextInfoRecord* FindTextEntry(const TextInfoRecord* entries, uint32_t count, uint64_t key, bool sorted);
const NounInfoRecord* FindWordEntry(const NounInfoRecord* entries, uint32_t count, uint64_t key, bool sorted);

class CResText : public CResData {
public:
    CResText() = default;
    ~CResText() override;

    // The text of (id, variant): a reference to the record's text pointer, or null (id 0, not
    // loaded, or not held).
    const char* const* Find(uint32_t idHash, uint32_t variant) const;
    // The text itself, or null.
    const char* FindText(uint32_t idHash, uint32_t variant) const {
        const char* const* text = Find(idHash, variant);
        return text != nullptr ? *text : nullptr;
    }
    // The word entry of (id, variant), or null (id 0, not loaded, or not held).
    const NounInfoRecord* FindWord(uint32_t idHash, uint8_t variant) const;

    // Forgets both lists (freeing what they own) and the string block.
    void ClearLists() override;

    // The load callback of every text table.
    static ResDataLoadFn GetLoadCallback();

    TRecordList<TextInfoRecord> m_texts;
    TRecordList<NounInfoRecord> m_nouns;
    char* m_pStrings = nullptr;
    uint32_t m_stringBytes = 0;  // size of the string block
};

// Fills `resource` from a binary text-table image with memory from `areaId`; the load callback
// of text tables. False (nothing changed) for a null resource, area id 0, no image or a text-form
// image; the lists taken by a failed load are given back.
bool LoadTextTable(CResData* resource, uint8_t areaId, const void* image, uint32_t size);
// The release callback: gives the two lists and the strings back (unless bit 7), clears the
// loaded state and the contents.
void ReleaseTextTable(uint8_t areaId, CResData* resource);
// Prepares the word entries once after loading (the loader calls it): a record whose form 0 is the same string as an
// earlier record's takes that record's twenty forms and derived flags (the string is split once,
// since splitting edits it); every other record's form 0 is split into its case forms.
void PrepareWordTable(CResText& table);
// Clears forms 8-19 and the derived flags, then splits form 0 in place (tags cut out by
// terminators). `writable`..`writable + size` is the memory the split may edit: a form 0 outside
// it is kept whole as form 8.
void SplitWordForms(NounInfoRecord& record, char* writable, uint32_t size);

}  // namespace varo
