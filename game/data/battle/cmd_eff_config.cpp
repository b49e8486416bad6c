// The command effect file's readers and staged loader. Nested blocks (the charge items and the
// variants of the position and scale kinds) belong to their record: a list opened again, a
// record read again, a failed load and the release all give them back to the area.
#include "game/data/battle/cmd_eff_config.h"

#include <type_traits>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/battle_config.h"
#include "game/data/table_loader.h"
#include "game/data/tags/battle_cmd_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Gives back the blocks the records of the three lists own and forgets them.
void FreeCmdEffNestedBlocks(TRecordList<CmdEffChargeDef>& charges, TRecordList<CmdEffPosKindDef>& posKinds,
                            TRecordList<CmdEffSclKindDef>& scaleKinds, uint8_t areaId) {
    // The data pointer is tested on each pass because a list can carry a count while having no
    // records behind it.
    for (uint32_t i = 0; charges.Data() != nullptr && i < charges.GetCount(); ++i) {
        CmdEffChargeDef& record = charges.Data()[i];
        FreeTableBlock(record.items, areaId);
        // Forgetting the pointer and the count makes a second call harmless: it finds nothing left
        // to give back for this record.
        record.items = nullptr;
        record.itemCount = 0;
    }
    // The variants sit in a small list inside each kind, so the block is given back through its
    // record pointer and the list is then set to empty. The scale kinds below follow the same two
    // steps.
    for (uint32_t i = 0; posKinds.Data() != nullptr && i < posKinds.GetCount(); ++i) {
        FreeTableBlock(posKinds.Data()[i].items.m_pRecords, areaId);
        posKinds.Data()[i].items.Init(nullptr, 0);
    }
    for (uint32_t i = 0; scaleKinds.Data() != nullptr && i < scaleKinds.GetCount(); ++i) {
        FreeTableBlock(scaleKinds.Data()[i].items.m_pRecords, areaId);
        scaleKinds.Data()[i].items.Init(nullptr, 0);
    }
}

// Collects the whole file before the table sees any of it. The readers fill these lists, and
// MoveInto hands them over. The inherited current index counts records of whichever top-level list
// is open, while sub counts inside the last record, so nested entries must directly follow their
// parent. A new list has to be added to both ForEachList and MoveInto, and to FreeNestedBlocks too
// if its records own blocks.
struct CmdEffImage : TableImage {
    static constexpr uint32_t kImageKind = "CmdEffConfigImage"_h;
    // Shared by the phases, the kind variants and the charge items. Openings of variants and items
    // restart it, a phase entry sets it to its own number, and the phase openings leave it as it
    // is.
    int32_t sub = 0;  // the current phase or nested item
    TRecordList<CmdEffDefineInfo> effectDefines;
    TRecordList<CmdEffPosKindDef> posKinds;
    TRecordList<CmdEffSclKindDef> scaleKinds;
    TRecordList<CmdEffPosDef> posDefines;
    TRecordList<CmdEffChargeDef> chargeDefs;
    TRecordList<CmdEffBulletInfo> bullets;
    TRecordList<CmdEffScriptDef> scriptDefines;
    TRecordList<CmdEffScriptDef> bulletScriptDefines;
    TRecordList<ArmyCmdEffectDefine> armyEffectDefines;
    TRecordList<ArmyStatusEffectDefine> armyStatusDefines;
    template <class F>
    void ForEachList(F f) {
        f(effectDefines);
        f(posKinds);
        f(scaleKinds);
        f(posDefines);
        f(chargeDefs);
        f(bullets);
        f(scriptDefines);
        f(bulletScriptDefines);
        f(armyEffectDefines);
        f(armyStatusDefines);
    }
    // A failed load gives back the nested blocks too.
    void FreeNestedBlocks(uint8_t areaId) {
        FreeCmdEffNestedBlocks(chargeDefs, posKinds, scaleKinds, areaId);
    }
    // Records point into other lists of the same image, for example bullets into position kinds,
    // so a list has to move together with the lists its records refer to. The string table goes
    // along because script names are read through the image.
    void MoveInto(GDSCmdEffConfig& table) {
        MoveRecordList(table.m_effectDefines, effectDefines);
        MoveRecordList(table.m_posDefines, posDefines);
        MoveRecordList(table.m_posKinds, posKinds);
        MoveRecordList(table.m_scaleKinds, scaleKinds);
        MoveRecordList(table.m_chargeDefs, chargeDefs);
        MoveRecordList(table.m_bullets, bullets);
        MoveRecordList(table.m_scriptDefines, scriptDefines);
        MoveRecordList(table.m_bulletScriptDefines, bulletScriptDefines);
        MoveRecordList(table.m_armyEffectDefines, armyEffectDefines);
        MoveRecordList(table.m_armyStatusDefines, armyStatusDefines);
        table.m_pStringTable = strings;
    }
};

CmdEffImage* CmdEffImageOf(varo::CParamCursor& cursor) {
    return ImageOf<CmdEffImage>(cursor);
}

// Links resolve against the list as read so far (bisection once it was sorted, a scan before).
template <class T>
const T* CmdEffLink(const TRecordList<T>& list, int32_t id) {
    // The signed id is looked up as unsigned, so -1 is searched for as 4294967295.
    return FindRecordById(list, static_cast<uint32_t>(id));
}

// A parameter typed by the value's own type code: floats stay floats, everything else is read as
// an integer.
varo::ParamValue ReadCmdEffParam(varo::CParamCursor& cursor) {
    // The type is only peeked at, so the value is still there for the read that follows. Type 2 is
    // the float code.
    if (cursor.PeekNumericType() == 2) return varo::ParamValue::Float(cursor.GetFloat());
    return varo::ParamValue::Int(cursor.GetInt());
}

uint8_t ReadCmdEffFlag(varo::CParamCursor& cursor) {
    return cursor.GetInt() != 0 ? 1 : 0;
}

// Used for openings and closings that have nothing to prepare or finish; they succeed whenever the
// cursor carries a command effect image.
int32_t AcceptCmdEffEntry(varo::CParamCursor& cursor) {
    return CmdEffImageOf(cursor) != nullptr ? 1 : 0;
}

// A phase of the last army command or army status effect read (value 1 the phase number).
template <class Record>
int32_t ReadArmyEffectPhase(CmdEffImage& image, varo::CParamCursor& cursor, Record* record) {
    // The parent has to exist before the phase number counts for anything. Both army record types
    // pass through here and have three phases, numbered 0 to 2.
    if (record == nullptr) return 0;
    if (!cursor.HasValue()) return 1;
    const int32_t p = cursor.GetInt();
    // Stored before the range test, so sub also holds a number that is refused just below.
    image.sub = p;
    if (p < 0 || p >= 3) return 0;  // refused rather than written past the phases
    if (!cursor.HasValue()) return 1;
    record->phases[p].value = cursor.GetInt();
    // The position is searched for among those read so far, so the position definitions must
    // precede the army phases that use them.
    if (cursor.HasValue()) record->phases[p].pos = CmdEffLink(image.posDefines, cursor.GetInt());
    return 1;
}

// Opens a list kept in file order behind an index block (values: count, columns); a count below
// 1 leaves the list as it was.
template <class T>
int32_t OpenCmdEffIndexedList(varo::CParamCursor& cursor, TRecordList<T> CmdEffImage::*member) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    const int32_t opened = OpenList(*image, cursor, image->*member, kOpenKeptList);
    // The index block is opened only for a list that really has records. A refused opening or a
    // list without storage returns the opening's own result and leaves the remaining values alone.
    if (opened == 0 || (image->*member).Data() == nullptr) return opened;
    return OpenIndexBlock(*image, cursor, image->*member, false, kIndexBytesWhenPlaced);
}

int32_t ReadCmdEffScriptDef(varo::CParamCursor& cursor, TRecordList<CmdEffScriptDef> CmdEffImage::*member) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    // An empty entry is accepted before a record is taken, so it leaves no gap in the list.
    if (!cursor.HasValue()) return 1;
    CmdEffScriptDef* record = NextRecord(image->current, image->*member);
    if (record == nullptr) return 0;
    record->id = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    // The name is read through the image, whose string storage later passes to the table in
    // MoveInto.
    record->name = ReadCopiedString(*image, cursor);
    if (cursor.HasValue()) {
        // A hash given in the file wins over one computed from the name. Without a third value the
        // hash comes from the name, and a missing or empty name gets 0.
        record->nameHash = static_cast<uint32_t>(cursor.GetInt());
    } else {
        record->nameHash =
            record->name != nullptr && record->name[0] != '\0' ? varo::CalcNameHash(record->name) : 0;
    }
    return 1;
}

// Gives back what the records of a list about to be replaced own.
void ReturnChargeItems(CmdEffImage& image) {
    // Does the work of the charge loop in FreeCmdEffNestedBlocks during a load, where blocks go
    // back through the image. It must run before the list is opened again, since these records
    // hold the only pointers to their items.
    for (uint32_t i = 0; image.chargeDefs.Data() != nullptr && i < image.chargeDefs.GetCount(); ++i) {
        ReturnTableBlock(image, image.chargeDefs.Data()[i].items);
        image.chargeDefs.Data()[i].items = nullptr;
        image.chargeDefs.Data()[i].itemCount = 0;
    }
}
template <class Kind>
void ReturnKindVariants(CmdEffImage& image, TRecordList<Kind>& kinds) {
    // The same step for the position and scale kinds. The variant lists are emptied as well, so no
    // record keeps a pointer to a block that was given back.
    for (uint32_t i = 0; kinds.Data() != nullptr && i < kinds.GetCount(); ++i) {
        ReturnTableBlock(image, kinds.Data()[i].items.m_pRecords);
        kinds.Data()[i].items.Init(nullptr, 0);
    }
}

// Opens the variant list of the last kind read: value 1 is the count; the sub-index restarts.
// A second opening for the same kind gives the first block back.
template <class Kind>
int32_t OpenKindVariants(varo::CParamCursor& cursor, TRecordList<Kind> CmdEffImage::*member,
                         bool acceptEmpty) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    // The parent is the last kind read, so the opening has to come after its kind entry and before
    // the next one.
    Kind* parent = LastRecord(image->current, image->*member);
    if (parent == nullptr) return 0;
    // Position kinds pass true, so an opening without values succeeds and leaves the variants and
    // the sub-index untouched. Scale kinds pass false and go on to the count check.
    if (acceptEmpty && !cursor.HasValue()) return 1;
    using Item = std::remove_pointer_t<decltype(parent->items.m_pRecords)>;
    image->sub = 0;
    const int32_t count = cursor.GetInt();
    // The old block goes back before the new count is judged. A refused count therefore leaves the
    // kind with no variants, and the variant entries that follow are refused because no position
    // lies inside an empty list.
    ReturnTableBlock(*image, parent->items.m_pRecords);
    parent->items.Init(nullptr, 0);
    if (!ListCountFits(count, sizeof(Item))) {
        varo::ReportBadEntry(cursor, "%s: variant count %d refused", image->name, count);
        return 0;
    }
    // The count is widened before the multiplication, so the byte size is computed in 64 bits.
    auto* block = static_cast<Item*>(TakeTableBlock(*image, static_cast<uint64_t>(count) * sizeof(Item)));
    // Without a block the list gets count 0 to match, so the variant entries are refused one by
    // one while the opening itself still returns 1.
    parent->items.Init(block, block != nullptr ? static_cast<uint32_t>(count) : 0);
    return 1;
}

// Sorts the variant list of the last kind read once; 0 without such a kind.
template <class Kind>
int32_t CloseKindVariants(varo::CParamCursor& cursor, TRecordList<Kind> CmdEffImage::*member) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    Kind* parent = LastRecord(image->current, image->*member);
    if (parent == nullptr) return 0;
    // Sorting waits for the closing because the entries are placed by position: sorting between
    // two of them would move variants already stored and let later entries overwrite the wrong
    // ones.
    parent->items.SortOnce();
    return 1;
}

// The variant at the sub-index of the last kind read (the sub-index advances), or null when
// there is no such kind or the index lies outside its variants.
template <class Kind>
auto NextKindVariant(CmdEffImage& image, TRecordList<Kind>& kinds) {
    Kind* parent = LastRecord(image.current, kinds);
    // Advances even when the parent is missing or the position is refused, so an entry that does
    // not fit still uses up its position and the later ones keep theirs.
    const int32_t index = image.sub++;
    return parent != nullptr ? parent->items.At(index) : nullptr;
}

// A named callback's id and up to four parameters; `typed` false reads every parameter as an
// integer whatever its type code. False when the entry ran out of values.
bool ReadCmdEffCallback(varo::CParamCursor& cursor, CmdEffCallback& callback, bool typed) {
    // Reads up to five values, the id and then the parameters. On an early end the parameters
    // already read stay set, and the callers treat false as a shorter entry, not as an error.
    callback.id = static_cast<uint32_t>(cursor.GetInt());
    callback.callback = nullptr;  // no callback is registered under a name
    for (varo::ParamValue& param : callback.params) {
        if (!cursor.HasValue()) return false;
        // The untyped form is used for the bullet's third callback only.
        param = typed ? ReadCmdEffParam(cursor) : varo::ParamValue::Int(cursor.GetInt());
    }
    return true;
}

bool LoadCmdEffCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCmdEffConfig(static_cast<GDSCmdEffConfig*>(table), areaId, data, size);
}

}  // namespace

// ---- Command effect definitions -----------------------------------------------------------------

int32_t ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    // Effect definitions link to bullets, charges and positions by searching what has been read so
    // far, so those three lists have to come first in the file.
    CmdEffImage* image = CmdEffImageOf(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->effectDefines, kOpenUntestedCount) : 0;
}
// An entry may stop after any value: each test accepts the record as far as it got, and the fields
// beyond keep what the opening left in them. The values must be taken strictly in order, even
// those that are dropped, or every later field would receive its neighbour's value.
int32_t ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    if (!cursor.HasValue()) return 1;
    CmdEffDefineInfo* record = NextRecord(image->current, image->effectDefines);
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    const int32_t bullet = cursor.GetInt();
    // Id 0 means no bullet and is never searched for. The charge and position below treat 0 the
    // same way but leave the field alone instead of writing null.
    record->bullet = bullet != 0 ? CmdEffLink(image->bullets, bullet) : nullptr;
    if (!cursor.HasValue()) return 1;
    record->flag3 = ReadCmdEffFlag(cursor);
    if (!cursor.HasValue()) return 1;
    record->value4 = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    cursor.GetInt();  // value 5 is not kept
    if (!cursor.HasValue()) return 1;
    record->flag6 = ReadCmdEffFlag(cursor);
    if (!cursor.HasValue()) return 1;
    record->flag7 = ReadCmdEffFlag(cursor);
    if (!cursor.HasValue()) return 1;
    const int32_t charge = cursor.GetInt();
    if (charge != 0) record->charge = CmdEffLink(image->chargeDefs, charge);
    if (!cursor.HasValue()) return 1;
    record->value9 = cursor.GetFloat();
    if (!cursor.HasValue()) return 1;
    record->flag10 = ReadCmdEffFlag(cursor);
    if (!cursor.HasValue()) return 1;
    const int32_t pos = cursor.GetInt();
    if (pos != 0) record->pos = CmdEffLink(image->posDefines, pos);
    if (!cursor.HasValue()) return 1;
    record->callbackId = static_cast<uint32_t>(cursor.GetInt());
    record->callback = nullptr;  // no battle command callback is registered under a name yet
    // Value 12 is the callback id, so the parameters are values 13 to 16 and the flag after them
    // is value 17.
    for (varo::ParamValue& param : record->callbackParams) {
        if (!cursor.HasValue()) return 1;
        param = ReadCmdEffParam(cursor);
    }
    if (cursor.HasValue()) record->flag17 = ReadCmdEffFlag(cursor);
    return 1;
}
int32_t ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_LIST_END(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    return image != nullptr ? CloseUnguarded(image->effectDefines) : 0;
}
// The phases sit in a fixed array inside the definition, so there is nothing to allocate here. The
// sub-index is not restarted either, because each phase entry names its own number.
int32_t ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_BEG(varo::CParamCursor& cursor) {
    return AcceptCmdEffEntry(cursor);
}
int32_t ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_END(varo::CParamCursor& cursor) {
    return AcceptCmdEffEntry(cursor);
}
int32_t ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_PHASE(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    CmdEffDefineInfo* record = LastRecord(image->current, image->effectDefines);
    if (record == nullptr) return 0;
    if (!cursor.HasValue()) return 1;
    const int32_t p = cursor.GetInt();
    // Set before the range test so that a script entry after a refused phase is refused too. A
    // phase numbered 8 leaves 8 here, and the script reader then returns 0 instead of writing into
    // the phase before it.
    image->sub = p;
    // A phase number outside the record is refused rather than written past its phases.
    if (p < 0 || p >= 8) return 0;
    CmdEffPhase& phase = record->phases[p];
    if (!cursor.HasValue()) return 1;
    phase.value2 = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    // Unlike the position of the definition itself, id 0 is not set apart here: the phase stores
    // whatever the search gives.
    phase.pos = CmdEffLink(image->posDefines, cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    phase.flag4 = ReadCmdEffFlag(cursor);
    if (!cursor.HasValue()) return 1;
    phase.value5 = cursor.GetFloat();
    if (!cursor.HasValue()) return 1;
    phase.flag6 = ReadCmdEffFlag(cursor);
    if (cursor.HasValue()) phase.value7 = cursor.GetFloat();
    return 1;
}
int32_t ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_PHASE_SCRIPT(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    CmdEffDefineInfo* record = LastRecord(image->current, image->effectDefines);
    if (record == nullptr) return 0;
    if (!cursor.HasValue()) return 1;
    // The phase comes from the sub-index left by the last phase entry, so a script entry has to
    // follow its phase. The range is tested again because a refused number is kept in the
    // sub-index.
    if (image->sub < 0 || image->sub >= 8) return 0;
    CmdEffPhase& phase = record->phases[image->sub];
    phase.scriptId = cursor.GetInt();
    for (varo::ParamValue& param : phase.scriptParams) {
        if (!cursor.HasValue()) return 1;
        param = ReadCmdEffParam(cursor);
    }
    return 1;
}

// ---- Position definitions -----------------------------------------------------------------------

int32_t ReadCmdEffConfig_CMD_EFF_POS_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->posDefines, kOpenUntestedCount) : 0;
}
int32_t ReadCmdEffConfig_CMD_EFF_POS_DEF_INFO(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    const uint32_t count = cursor.GetCount();
    // Tested before a record is taken, so an empty entry uses no position in the list.
    if (count == 0) return 1;
    CmdEffPosDef* record = NextRecord(image->current, image->posDefines);
    if (record == nullptr) return 0;
    *record = CmdEffPosDef{};
    record->id = static_cast<uint32_t>(cursor.GetInt());
    // The string has to be consumed although it is dropped; otherwise the position kind would be
    // read from the name.
    if (count > 1) cursor.GetString();  // the position's name is not kept
    // Both kinds are searched for at once, so the kind lists have to be read before the positions
    // that name them.
    if (count > 2) record->posKind = CmdEffLink(image->posKinds, cursor.GetInt());
    if (count > 3) record->sclKind = CmdEffLink(image->scaleKinds, cursor.GetInt());
    for (uint32_t n = 0; n < 4; ++n) {
        // Narrowed to eight bits before the tests below, which therefore see the stored value: 259
        // would count as 3.
        if (count > 4 + n) record->values5to8[n] = static_cast<uint8_t>(cursor.GetInt());
    }
    // The flags need value 8, so a shorter entry has none, whatever its other values say.
    if (count > 7) {
        // v[0] to v[3] are values 5 to 8. With 1, 0, 3, 1 the last value sets bit 0 and the 3 sets
        // bit 4, giving 17. With 4 in place of the leading 1, bit 4 stays clear and the result is
        // 1.
        const uint8_t* v = record->values5to8;
        if (v[3] != 0) record->flags |= 1u << 0;
        if (v[2] == 3 && v[0] != 4) record->flags |= 1u << 4;
        if (v[2] == 5) record->flags |= 1u << 1;
    }
    return 1;
}
int32_t ReadCmdEffConfig_CMD_EFF_POS_DEF_INFO_LIST_END(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    return image != nullptr ? CloseUnguarded(image->posDefines) : 0;
}

// ---- Position and scale kinds -------------------------------------------------------------------

int32_t ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF_LIST_BEG(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    // Comes before the opening because that may replace the records, and with them the only
    // pointers to the variant blocks.
    ReturnKindVariants(*image, image->posKinds);
    return OpenList(*image, cursor, image->posKinds, kOpenUntestedCount);
}
int32_t ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    if (!cursor.HasValue()) return 1;
    CmdEffPosKindDef* record = NextRecord(image->current, image->posKinds);
    if (record == nullptr) return 0;
    // Has to precede the reset on the next line, which wipes the pointer and would leave the block
    // without an owner.
    ReturnTableBlock(*image, record->items.m_pRecords);  // a record read again
    *record = CmdEffPosKindDef{};
    record->id = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF_LIST_END(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    return image != nullptr ? CloseUnguarded(image->posKinds) : 0;
}
int32_t ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenKindVariants(cursor, &CmdEffImage::posKinds, true);
}
// Reads one variant. Values 4 and 6 to 8 compete for the anchor kind, values 9 to 12 give the
// height factor and the offset, and values 13 and 14 can replace the anchor kind afterwards. The
// choice is made only once value 8 has been read, so an entry ending earlier keeps the default
// kind.
int32_t ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF_INFO(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    if (!cursor.HasValue()) return 1;
    // Moves the sub-index on, so it is called once per entry and after the test for an empty one;
    // an entry without values takes no variant.
    CmdEffPosKindItem* item = NextKindVariant(*image, image->posKinds);
    if (item == nullptr) return 0;
    *item = CmdEffPosKindItem{};
    item->variantId = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    item->variant2 = static_cast<uint8_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    item->variant3 = static_cast<uint8_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    const int32_t a = cursor.GetInt();
    if (!cursor.HasValue()) return 1;  // anchor kind 0
    cursor.GetString();  // the anchor's name is not kept
    const float x = cursor.GetFloat();
    if (!cursor.HasValue()) return 1;
    const int32_t b = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    const int32_t c = cursor.GetInt();
    // The first candidate that is set wins, in the order value 4, 6, 7, 8. With 7 and 1.5 in
    // values 4 and 6 the anchor is kind 1 with 7, and the 1.5 is dropped.
    if (a != 0) {
        item->anchorKind = 1;
        item->anchorInt = a;
    } else if (x > 0.0f) {
        item->anchorKind = 2;
        item->anchorFloat = x;
    } else if (b != 0) {
        item->anchorKind = 3;
    } else if (c != 0) {
        item->anchorKind = 6;
    } else {
        item->anchorKind = 2;
        item->anchorFloat = 0.0f;
    }
    if (!cursor.HasValue()) return 1;
    item->heightFactor = cursor.GetFloat();
    for (uint32_t n = 0; n < 3; ++n) {
        if (!cursor.HasValue()) return 1;
        item->offset[n] = cursor.GetFloat();
    }
    if (!cursor.HasValue()) return 1;
    // Values 13 and 14 replace the kind chosen above but leave anchorInt and anchorFloat as they
    // are. The order matters when both are set: the later one wins and the kind is 5.
    if (cursor.GetInt() != 0) item->anchorKind = 4;
    if (!cursor.HasValue()) return 1;
    if (cursor.GetInt() != 0) item->anchorKind = 5;
    return 1;
}
int32_t ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CloseKindVariants(cursor, &CmdEffImage::posKinds);
}

int32_t ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF_LIST_BEG(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    // As with the position kinds, the variant blocks go back while their records can still be
    // reached.
    ReturnKindVariants(*image, image->scaleKinds);
    return OpenList(*image, cursor, image->scaleKinds, kOpenUntestedCount);
}
int32_t ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    // There is no test for an empty entry here, unlike the position kinds, so even an entry
    // without values takes a record.
    CmdEffSclKindDef* record = NextRecord(image->current, image->scaleKinds);
    if (record == nullptr) return 0;
    ReturnTableBlock(*image, record->items.m_pRecords);  // a record read again
    *record = CmdEffSclKindDef{};
    record->id = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF_LIST_END(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    return image != nullptr ? CloseUnguarded(image->scaleKinds) : 0;
}
int32_t ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenKindVariants(cursor, &CmdEffImage::scaleKinds, false);
}
int32_t ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF_INFO(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    CmdEffSclKindItem* item = NextKindVariant(*image, image->scaleKinds);
    if (item == nullptr) return 0;
    *item = CmdEffSclKindItem{};
    // Set before the values are read, so an entry that stops ahead of value 6 leaves the size
    // unchanged instead of keeping the default of the reset.
    item->scale = 1.0f;
    item->variantId = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    item->variant2 = static_cast<uint8_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    item->variant3 = static_cast<uint8_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    const int32_t a = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    const int32_t b = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    item->scale = cursor.GetFloat();
    // The two values exclude each other and the first one wins: 1 and 1 give flags 1, while 0 and
    // 1 give flags 2. Since the test follows the read of the scale, a shorter entry has no flags.
    if (a != 0) {
        item->flags = 1u << 0;
    } else if (b != 0) {
        item->flags = 1u << 1;
    }
    return 1;
}
int32_t ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CloseKindVariants(cursor, &CmdEffImage::scaleKinds);
}

// ---- Charge definitions -------------------------------------------------------------------------

int32_t ReadCmdEffConfig_CMD_EFF_CHARGE_DEF_LIST_BEG(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    // The charge records own their items, so these go back before the opening touches the list.
    ReturnChargeItems(*image);
    return OpenList(*image, cursor, image->chargeDefs, kOpenUntestedCount);
}
int32_t ReadCmdEffConfig_CMD_EFF_CHARGE_DEF(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    if (!cursor.HasValue()) return 1;
    // The record is not reset as the kinds are, so fields the entry does not reach keep what they
    // held, the item pointer and count among them.
    CmdEffChargeDef* record = NextRecord(image->current, image->chargeDefs);
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    cursor.GetString();  // the name is not kept
    record->slots[0].value = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    // Slot positions are searched for in the positions read so far; the position list has to come
    // before the charges.
    record->slots[0].pos = CmdEffLink(image->posDefines, cursor.GetInt());
    for (int32_t n = 0; n < 2; ++n) {  // values 5 and 6
        if (!cursor.HasValue()) return 1;
        record->floats[n] = cursor.GetFloat();
    }
    if (!cursor.HasValue()) return 1;
    // The values alternate between slots and floats, so the array order is not the file order:
    // slot 1 takes values 7 and 8, slot 2 takes values 10 and 11, and the third float is value 12.
    record->slots[1].value = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    record->slots[1].pos = CmdEffLink(image->posDefines, cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    record->flag9 = ReadCmdEffFlag(cursor);
    if (!cursor.HasValue()) return 1;
    record->slots[2].value = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    record->slots[2].pos = CmdEffLink(image->posDefines, cursor.GetInt());
    if (cursor.HasValue()) record->floats[2] = cursor.GetFloat();
    return 1;
}
int32_t ReadCmdEffConfig_CMD_EFF_CHARGE_DEF_LIST_END(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    return image != nullptr ? CloseUnguarded(image->chargeDefs) : 0;
}
int32_t ReadCmdEffConfig_CMD_EFF_CHARGE_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    // The items belong to the last charge read, so their opening has to stand between that charge
    // and the next.
    CmdEffChargeDef* parent = LastRecord(image->current, image->chargeDefs);
    if (parent == nullptr) return 0;
    // Restarted before the count is judged, so the items are numbered from 0 after any opening
    // that has a parent.
    image->sub = 0;
    const int32_t count = cursor.GetInt();
    // The count is checked like a list's: a count too large for a block gets none.
    if (!ListCountFits(count, sizeof(CmdEffChargeItem))) return 0;
    // Reached only with an accepted count: a refused one returns earlier and leaves the items of a
    // previous opening in place, unlike the variants of the kinds.
    ReturnTableBlock(*image, parent->items);  // a second opening replaces the first block
    parent->items = static_cast<CmdEffChargeItem*>(
        TakeTableBlock(*image, static_cast<uint64_t>(count) * sizeof(CmdEffChargeItem)));
    // The count is 0 when no block was given, so the range test in the item reader refuses every
    // item that follows.
    parent->itemCount = parent->items != nullptr ? count : 0;
    return 1;
}
int32_t ReadCmdEffConfig_CMD_EFF_CHARGE_DEF_INFO(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    CmdEffChargeDef* parent = LastRecord(image->current, image->chargeDefs);
    // Advances ahead of the tests, so a refused item still uses up its position.
    const int32_t index = image->sub++;
    if (parent == nullptr || parent->items == nullptr || index < 0 || index >= parent->itemCount) return 0;
    CmdEffChargeItem& item = parent->items[index];
    // Cleared before the test for values, so an empty entry leaves a default item and not the raw
    // contents of the block.
    item = CmdEffChargeItem{};
    if (!cursor.HasValue()) return 1;
    // The first value goes to index 3 and the others fill the gaps around it: 9, 1, 2, 3, 4 is
    // stored as 1, 2, 3, 9, 4.
    item.values[3] = cursor.GetInt();  // value 1
    for (int32_t n : {0, 1, 2, 4}) {  // values 2 to 5
        if (!cursor.HasValue()) return 1;
        item.values[n] = cursor.GetInt();
    }
    if (cursor.HasValue()) item.posKind = CmdEffLink(image->posKinds, cursor.GetInt());
    return 1;
}
int32_t ReadCmdEffConfig_CMD_EFF_CHARGE_DEF_INFO_LIST_END(varo::CParamCursor& cursor) {
    return AcceptCmdEffEntry(cursor);
}

// ---- Bullet infos -------------------------------------------------------------------------------

int32_t ReadCmdEffConfig_CMD_EFF_BULLET_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->bullets, kOpenUntestedCount) : 0;
}
// Reads up to 57 values in file order; an entry may stop at any test and is still accepted. Scale
// and position kinds are searched for as they come, so both kind lists have to be read before the
// bullets. The ints array is filled out of order: values 6, 25, 36 and 52 go to indices 1, 3, 2
// and 0.
int32_t ReadCmdEffConfig_CMD_EFF_BULLET_INFO(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    if (!cursor.HasValue()) return 1;
    CmdEffBulletInfo* record = NextRecord(image->current, image->bullets);
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    cursor.GetString();  // the name is not kept
    if (!cursor.HasValue()) return 1;
    record->value3 = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    // Dropped values are still consumed, since everything after them is found by its place in the
    // entry.
    cursor.GetInt();  // values 4 and 5 are not kept
    cursor.GetInt();
    record->ints[1] = cursor.GetInt();  // value 6
    if (!cursor.HasValue()) return 1;
    cursor.GetInt();  // value 7 is not kept
    if (!cursor.HasValue()) return 1;
    record->value8 = cursor.GetInt();
    for (float& f : record->floats9to16) {
        if (!cursor.HasValue()) return 1;
        f = cursor.GetFloat();
    }
    if (!cursor.HasValue()) return 1;
    // The callback takes values 17 to 21. A false result only means that the entry ended among the
    // parameters, so the bullet is kept as read so far.
    if (!ReadCmdEffCallback(cursor, record->callback1, true)) return 1;
    if (!cursor.HasValue()) return 1;
    record->sclKinds[0] = CmdEffLink(image->scaleKinds, cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    // The flag bits are only ever added, never cleared. Values 23 and 24 give bits 0 and 1, values
    // 56 and 57 give bits 2 and 3; with only 23 and 57 set the result is 9.
    if (cursor.GetInt() != 0) record->flagBits |= 1u << 0;
    if (!cursor.HasValue()) return 1;
    if (cursor.GetInt() != 0) record->flagBits |= 1u << 1;
    if (!cursor.HasValue()) return 1;
    record->ints[3] = cursor.GetInt();  // value 25
    for (float& f : record->floats26to29) {
        if (!cursor.HasValue()) return 1;
        f = cursor.GetFloat();
    }
    if (!cursor.HasValue()) return 1;
    record->sclKinds[1] = CmdEffLink(image->scaleKinds, cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    record->value31 = static_cast<uint8_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    record->startPosKind = CmdEffLink(image->posKinds, cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    record->value33 = static_cast<uint8_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    record->value34 = static_cast<uint8_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    record->secondPosKind = CmdEffLink(image->posKinds, cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    record->ints[2] = cursor.GetInt();  // value 36
    if (!cursor.HasValue()) return 1;
    if (!ReadCmdEffCallback(cursor, record->hitCallback, true)) return 1;  // no hit callback is named yet
    if (!cursor.HasValue()) return 1;
    if (!ReadCmdEffCallback(cursor, record->callback2, true)) return 1;
    if (!cursor.HasValue()) return 1;
    // Takes values 47 to 51 and reads the parameters as integers even where the file gives a
    // float, unlike the three callbacks before it.
    if (!ReadCmdEffCallback(cursor, record->callback3, false)) return 1;
    if (!cursor.HasValue()) return 1;
    record->ints[0] = cursor.GetInt();  // value 52
    if (!cursor.HasValue()) return 1;
    record->flag53 = ReadCmdEffFlag(cursor);
    if (!cursor.HasValue()) return 1;
    record->flag54 = ReadCmdEffFlag(cursor);
    if (!cursor.HasValue()) return 1;
    record->endPosKind = CmdEffLink(image->posKinds, cursor.GetInt());
    // The end fields take over values 31 and 33 only when value 55 names a position kind that was
    // found. Otherwise they stay as they were, so they say nothing without endPosKind.
    if (record->endPosKind != nullptr) {
        record->end31 = record->value31;
        record->end33 = record->value33;
    }
    if (!cursor.HasValue()) return 1;
    if (cursor.GetInt() != 0) record->flagBits |= 1u << 2;
    if (!cursor.HasValue()) return 1;
    if (cursor.GetInt() != 0) record->flagBits |= 1u << 3;
    return 1;
}
int32_t ReadCmdEffConfig_CMD_EFF_BULLET_INFO_LIST_END(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    return image != nullptr ? CloseUnguarded(image->bullets) : 0;
}

// ---- Script definitions -------------------------------------------------------------------------

int32_t ReadCmdEffConfig_CMD_EFF_SCRIPT_DEF_LIST_BEG(varo::CParamCursor& cursor) {
    // The two script lists share their opening and record readers and differ only in the member
    // they fill, so a change to those readers affects both.
    return OpenCmdEffIndexedList(cursor, &CmdEffImage::scriptDefines);
}
int32_t ReadCmdEffConfig_CMD_EFF_SCRIPT_DEF(varo::CParamCursor& cursor) {
    return ReadCmdEffScriptDef(cursor, &CmdEffImage::scriptDefines);
}
int32_t ReadCmdEffConfig_CMD_EFF_SCRIPT_DEF_LIST_END(varo::CParamCursor& cursor) {
    // Nothing to sort at the closing: the list keeps its file order and is reached through the
    // index block made at the opening.
    return AcceptCmdEffEntry(cursor);
}
int32_t ReadCmdEffConfig_CMD_EFF_BULLET_SCRIPT_DEF_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenCmdEffIndexedList(cursor, &CmdEffImage::bulletScriptDefines);
}
int32_t ReadCmdEffConfig_CMD_EFF_BULLET_SCRIPT_DEF(varo::CParamCursor& cursor) {
    return ReadCmdEffScriptDef(cursor, &CmdEffImage::bulletScriptDefines);
}
int32_t ReadCmdEffConfig_CMD_EFF_BULLET_SCRIPT_DEF_LIST_END(varo::CParamCursor& cursor) {
    return AcceptCmdEffEntry(cursor);
}

// ---- Army command effects -----------------------------------------------------------------------

int32_t ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    // This list gets an index block like the scripts, whereas the army status list below is opened
    // without one.
    return OpenCmdEffIndexedList(cursor, &CmdEffImage::armyEffectDefines);
}
int32_t ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    if (!cursor.HasValue()) return 1;
    ArmyCmdEffectDefine* record = NextRecord(image->current, image->armyEffectDefines);
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    // The bullet stays a plain id here and is not turned into a link, so this list does not depend
    // on the bullets having been read.
    record->bulletId = cursor.GetInt();  // 0 when the entry stops here
    return 1;
}
int32_t ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return AcceptCmdEffEntry(cursor);
}
int32_t ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_BEG(varo::CParamCursor& cursor) {
    return AcceptCmdEffEntry(cursor);
}
int32_t ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_END(varo::CParamCursor& cursor) {
    return AcceptCmdEffEntry(cursor);
}
int32_t ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO_PHASE(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    // The phase goes to the last army command read. That reader accepts three phases, not the
    // eight of a command effect.
    return ReadArmyEffectPhase(*image, cursor, LastRecord(image->current, image->armyEffectDefines));
}

// ---- Army status effects ------------------------------------------------------------------------

int32_t ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    // A count below 1 leaves the list as it was, as with the indexed lists above, but no column
    // count or index block is read.
    return image != nullptr ? OpenList(*image, cursor, image->armyStatusDefines, kOpenKeptList) : 0;
}
int32_t ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    if (!cursor.HasValue()) return 1;
    ArmyStatusEffectDefine* record = NextRecord(image->current, image->armyStatusDefines);
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    // The second value is optional and narrowed to eight bits; without it the field keeps what the
    // opening left there.
    if (cursor.HasValue()) record->value2 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return AcceptCmdEffEntry(cursor);
}
int32_t ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE_LIST_BEG(varo::CParamCursor& cursor) {
    return AcceptCmdEffEntry(cursor);
}
int32_t ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE_LIST_END(varo::CParamCursor& cursor) {
    return AcceptCmdEffEntry(cursor);
}
int32_t ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE(varo::CParamCursor& cursor) {
    CmdEffImage* image = CmdEffImageOf(cursor);
    if (image == nullptr) return 0;
    return ReadArmyEffectPhase(*image, cursor, LastRecord(image->current, image->armyStatusDefines));
}

// ---- Loader -------------------------------------------------------------------------------------

bool LoadCmdEffConfig(GDSCmdEffConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The readers write into a CmdEffImage and the table receives the lists through MoveInto, so
    // no reader touches the table itself.
    return LoadStagedTable<CmdEffImage>(table, areaId, data, size, GetCmdEffConfigTagTable(), true,
                                        &ReleaseStagedTable<GDSCmdEffConfig>);
}

varo::ResDataLoadFn GDSCmdEffConfig::GetLoadCallback() {
    return &LoadCmdEffCallback;
}

void GDSCmdEffConfig::FreeNestedBlocks(uint8_t areaId) {
    // Uses the same routine as a failed load, on the table's own lists. It has to run while the
    // records still exist, because they hold the only pointers to the nested blocks, and with the
    // area those blocks were taken from.
    FreeCmdEffNestedBlocks(m_chargeDefs, m_posKinds, m_scaleKinds, areaId);
}

}  // namespace vesk
