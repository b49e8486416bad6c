// The always-on effect file's readers, its staged loader and the table's queries. Entries end at
// their first missing value; the entry blocks belong to their definition and go back to the area
// when a list or a definition is read again, when a load fails and at the release.
#include "game/data/effects/eff_chr_always_config.h"

#include <cstdio>

#include "engine/config/param_cursor.h"
#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/battle_config.h"
#include "game/data/game_data_root.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/game_effect_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Gives back every definition's entry block and forgets it.
void FreeEntryBlocks(TRecordList<EffChrAlwaysDefine>& defines, uint8_t areaId) {
    for (uint32_t i = 0; defines.Data() != nullptr && i < defines.GetCount(); ++i) {
        FreeTableBlock(defines.Data()[i].entries.m_pRecords, areaId);
        // Emptied at once, so that no definition keeps a pointer to a block already given back and
        // a second pass cannot free it again.
        defines.Data()[i].entries.Init(nullptr, 0);
    }
}

// The state the readers share during one load. The inherited current tracks the place among the
// definitions and sub the place among the last definition's entries, so a definition has to be
// read before its entries.
struct AlwaysImage : TableImage {
    static constexpr uint32_t kImageKind = "EffChrAlwaysImage"_h;
    int32_t sub = 0;  // the next entry of the last definition read
    TRecordList<EffChrAlwaysDefine> defines;
    template <class F>
    void ForEachList(F f) {
        f(defines);
    }
    void FreeNestedBlocks(uint8_t areaId) { FreeEntryBlocks(defines, areaId); }
    void MoveInto(GDSEffChrAlways& table) { table.AdoptLoadedLists(defines); }
};

AlwaysImage* AlwaysImageOf(varo::CParamCursor& cursor) {
    return ImageOf<AlwaysImage>(cursor);
}

// The command effect table of the game-data root when it is loaded, else null (links then stay
// null and the ids resolve them later).
const GDSCmdEffConfig* LoadedCmdEffConfig() {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSCmdEffConfig* effects =
        root != nullptr ? root->GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig) : nullptr;
    // A table that exists but is not loaded counts as absent, so callers need to test only for
    // null.
    return effects != nullptr && effects->IsLoaded() ? effects : nullptr;
}

// Only the low byte decides: 0 stays 0, 1 becomes 16 and the rest become 2. So 257, with low byte
// 1, gives 16, and -1, with low byte 255, gives 2.
uint8_t AlwaysMode(int32_t value) {
    switch (static_cast<uint8_t>(value)) {
        case 0:
            return 0;
        case 1:
            return 16;
        default:
            return 2;
    }
}

// The CRC-32 of the name with the suffix appended (cut to 127 bytes).
uint32_t SuffixedNameHash(const char* name, const char* suffix) {
    char text[128];
    std::snprintf(text, sizeof(text), "%s%s", name, suffix);
    return varo::CalcNameHash(text);
}

bool LoadAlwaysCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    // The cast relies on this callback being paired with a GDSEffChrAlways; that class's
    // GetLoadCallback hands it out.
    return LoadEffChrAlways(static_cast<GDSEffChrAlways*>(table), areaId, data, size);
}

}  // namespace

// ---- Readers ------------------------------------------------------------------------------------

int32_t ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF_LIST_BEG(varo::CParamCursor& cursor) {
    AlwaysImage* image = AlwaysImageOf(cursor);
    if (image == nullptr) return 0;
    image->current = 0;
    // The count is only peeked at, so the cursor still stands on it when OpenList is called. Below
    // 1 it is consumed here instead.
    if (cursor.PeekInt() < 1) {  // the list stays as it was
        cursor.GetInt();
        return 1;
    }
    // The list is replaced: the entry blocks of its definitions go back first.
    for (uint32_t i = 0; image->defines.Data() != nullptr && i < image->defines.GetCount(); ++i) {
        // These records hold the pointers to the blocks, so the blocks must be returned before
        // OpenList replaces the list.
        ReturnTableBlock(*image, image->defines.Data()[i].entries.m_pRecords);
        image->defines.Data()[i].entries.Init(nullptr, 0);
    }
    const int32_t opened = OpenList(*image, cursor, image->defines, kOpenKeptList);
    // Without records there is nothing to index, so the result of OpenList is passed on unchanged.
    if (opened == 0 || image->defines.Data() == nullptr) return opened;
    return OpenIndexBlock(*image, cursor, image->defines, false, kIndexBytesWhenPlaced);
}
int32_t ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF(varo::CParamCursor& cursor) {
    AlwaysImage* image = AlwaysImageOf(cursor);
    if (image == nullptr) return 0;
    EffChrAlwaysDefine* record = NextRecord(image->current, image->defines);
    if (record == nullptr) return 0;
    // This has to come before the reset below, which wipes the pointer. The reset also clears
    // slotMask, so slots of the earlier reading do not linger.
    ReturnTableBlock(*image, record->entries.m_pRecords);  // a definition read again
    *record = EffChrAlwaysDefine{};
    record->nameHash = static_cast<uint32_t>(cursor.PeekInt());
    return 1;
}
int32_t ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF_LIST_END(varo::CParamCursor& cursor) {
    return AlwaysImageOf(cursor) != nullptr ? 1 : 0;
}
int32_t ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    AlwaysImage* image = AlwaysImageOf(cursor);
    if (image == nullptr) return 0;
    EffChrAlwaysDefine* parent = LastRecord(image->current, image->defines);
    if (parent == nullptr) return 0;
    // Reset before the count is looked at, so even a list with a count below 1 starts its entries
    // from the first again.
    image->sub = 0;
    const int32_t count = cursor.GetInt();
    if (count < 1) return 1;  // the entries stay as they were
    ReturnTableBlock(*image, parent->entries.m_pRecords);
    parent->entries.Init(nullptr, 0);
    // Checked before any memory is taken. The parent was emptied above, so a refusal leaves it
    // with no entries rather than with the returned block.
    if (!ListCountFits(count, sizeof(EffChrAlwaysEntry))) {
        varo::ReportBadEntry(cursor, "%s: entry count %d refused", image->name, count);
        return 0;
    }
    auto* block = static_cast<EffChrAlwaysEntry*>(
        TakeTableBlock(*image, static_cast<uint64_t>(count) * sizeof(EffChrAlwaysEntry)));
    // If no block was obtained the count becomes 0, so the list never claims entries without
    // storage.
    parent->entries.Init(block, block != nullptr ? static_cast<uint32_t>(count) : 0);
    return 1;
}
int32_t ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO(varo::CParamCursor& cursor) {
    AlwaysImage* image = AlwaysImageOf(cursor);
    if (image == nullptr) return 0;
    EffChrAlwaysDefine* parent = LastRecord(image->current, image->defines);
    // The position moves on for each entry tag, even when no entry is found for it and the reader
    // then returns 0.
    const int32_t index = image->sub++;
    EffChrAlwaysEntry* entry = parent != nullptr ? parent->entries.At(index) : nullptr;
    if (entry == nullptr) return 0;
    *entry = EffChrAlwaysEntry{};
    // The defaults go in first because a missing value ends the entry early and still counts as
    // success. A line that stops after the effect id keeps mode 2, value10 -1 and value17 -1.0.
    entry->slot = -1;
    entry->value10 = -1;
    entry->mode = 2;
    entry->value17 = -1.0f;
    entry->slot = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    entry->effectId = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    entry->value3 = cursor.GetInt();
    for (int32_t& v : entry->values4to6) {
        if (!cursor.HasValue()) return 1;
        v = cursor.GetInt();
    }
    const GDSCmdEffConfig* effects = LoadedCmdEffConfig();
    if (!cursor.HasValue()) return 1;
    entry->posKindId = cursor.GetInt();
    // The id is stored whether or not the link is found, which lets GetPosKindDef try again later.
    entry->posKind =
        effects != nullptr ? effects->FindPosKind(static_cast<uint32_t>(entry->posKindId)) : nullptr;
    if (!cursor.HasValue()) return 1;
    entry->sclKindId = cursor.GetInt();
    entry->sclKind =
        effects != nullptr ? effects->FindScaleKind(static_cast<uint32_t>(entry->sclKindId)) : nullptr;
    if (!cursor.HasValue()) return 1;
    entry->mode = AlwaysMode(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    entry->value10 = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    entry->value11 = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    // A missing or empty name gives three zero hashes.
    const char* name = cursor.GetString();
    if (name != nullptr && name[0] != '\0') {
        entry->enterHash = SuffixedNameHash(name, "_Enter");
        entry->exitHash = SuffixedNameHash(name, "_Exit");
        entry->nameHash = varo::CalcNameHash(name);
    }
    for (varo::ParamValue& param : entry->params) {
        if (!cursor.HasValue()) return 1;
        param = varo::ParamValue::Float(cursor.GetFloat());
    }
    if (!cursor.HasValue()) return 1;
    entry->value17 = cursor.GetFloat();
    if (!cursor.HasValue()) return 1;
    entry->flag18 = cursor.GetInt() != 0 ? 1 : 0;
    return 1;
}
int32_t ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_END(varo::CParamCursor& cursor) {
    AlwaysImage* image = AlwaysImageOf(cursor);
    if (image == nullptr) return 0;
    EffChrAlwaysDefine* parent = LastRecord(image->current, image->defines);
    if (parent == nullptr) return 0;
    // The mask is built at the list end, once the entries have their slots.
    for (uint32_t i = 0; parent->entries.Data() != nullptr && i < parent->entries.GetCount(); ++i) {
        // Slot 70 sets bit 6 of the second word, as 70 >> 6 is 1 and 70 & 63 is 6. The default
        // slot -1 masks to 127, the top bit of the second word. Keeping 7 bits holds the word
        // index at 0 or 1.
        const uint32_t bit = static_cast<uint32_t>(parent->entries.Data()[i].slot) & 0x7F;
        parent->slotMask[bit >> 6] |= uint64_t{1} << (bit & 63);
    }
    return 1;
}

// ---- Loader and queries -------------------------------------------------------------------------

bool LoadEffChrAlways(GDSEffChrAlways* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<AlwaysImage>(table, areaId, data, size, GetEffChrAlwaysTagTable(), false,
                                        &ReleaseStagedTable<GDSEffChrAlways>);
}

varo::ResDataLoadFn GDSEffChrAlways::GetLoadCallback() {
    return &LoadAlwaysCallback;
}

void GDSEffChrAlways::FreeNestedBlocks(uint8_t areaId) {
    FreeEntryBlocks(m_defines, areaId);
    // m_pDefault points into m_defines, so it is dropped together with the blocks its definition
    // owned.
    m_pDefault = nullptr;
}

void GDSEffChrAlways::AdoptLoadedLists(TRecordList<EffChrAlwaysDefine>& defines) {
    MoveRecordList(m_defines, defines);
    // Searched after the move, because the pointer kept below must refer to a record of this
    // table's own list and not of the list handed in.
    EffChrAlwaysDefine* found = FindIndexedOrListed(m_defines, varo::ConstCrc32("Default"));
    m_pDefault = found;
    if (found == nullptr || found->entries.Data() == nullptr) return;
    // The mark is added, not set as a bit: 5 becomes 133, and 130 becomes 258. It must therefore
    // run once per set of entries read, since a second pass would add another 128.
    for (uint32_t i = 0; i < found->entries.GetCount(); ++i) found->entries.Data()[i].value3 += kDefaultMark;
}

const EffChrAlwaysDefine* GDSEffChrAlways::FindEffChrAlwaysRecord(uint32_t nameHash) const {
    // A cleared definition holds 0 in nameHash, so 0 is refused rather than matched to such a
    // record.
    return IsLoaded() && nameHash != 0 ? FindIndexedOrListed(m_defines, nameHash) : nullptr;
}

void GDSEffChrAlways::RequestDefineEffects(const EffChrAlwaysDefine* define) {
    if (define == nullptr || define->entries.Data() == nullptr) return;
    // ReleaseDefineEffects masks the count in the same way, so both walk the same entries and the
    // references balance. A change to one needs the same change in the other.
    const uint32_t count = define->entries.GetCount() & 0xFFFF;
    for (uint32_t i = 0; i < count; ++i) {
        // Repeated ids are not merged: an effect named by two entries is requested twice here and
        // released twice later.
        varo::LoadEffectResource(static_cast<uint32_t>(define->entries.Data()[i].effectId));
    }
}

void GDSEffChrAlways::ReleaseDefineEffects(const EffChrAlwaysDefine* define) {
    if (define == nullptr || define->entries.Data() == nullptr) return;
    const uint32_t count = define->entries.GetCount() & 0xFFFF;
    for (uint32_t i = 0; i < count; ++i) {
        // The release call takes the id by address, so the signed field is first copied into an
        // unsigned local.
        const uint32_t effectId = static_cast<uint32_t>(define->entries.Data()[i].effectId);
        varo::ReleaseEffectResource(&effectId);
    }
}

const CmdEffPosKindDef* GDSEffChrAlways::GetPosKindDef(EffChrAlwaysEntry* entry,
                                                       const GDSCmdEffConfig* effects) {
    if (entry == nullptr) return nullptr;
    // A link found here is stored in the entry, which is why the entry is not const, and later
    // calls skip the search. Id 0, the default, is never looked up. A failed search leaves null,
    // so the next call tries again.
    if (entry->posKind == nullptr && entry->posKindId != 0 && effects != nullptr) {
        entry->posKind = effects->FindPosKind(static_cast<uint32_t>(entry->posKindId));
    }
    return entry->posKind;
}

const CmdEffSclKindDef* GDSEffChrAlways::GetSclKindDef(EffChrAlwaysEntry* entry,
                                                       const GDSCmdEffConfig* effects) {
    if (entry == nullptr) return nullptr;
    // Works as GetPosKindDef does: with sclKindId 5 and null effects the answer is null, and the
    // first call that brings the table looks up 5 and keeps the result. A link already held is
    // returned even when effects is null.
    if (entry->sclKind == nullptr && entry->sclKindId != 0 && effects != nullptr) {
        entry->sclKind = effects->FindScaleKind(static_cast<uint32_t>(entry->sclKindId));
    }
    return entry->sclKind;
}

}  // namespace vesk
