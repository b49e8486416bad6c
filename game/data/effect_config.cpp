// Effect and sound table queries.
#include "game/data/effect_config.h"

#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "game/data/table_query.h"

namespace vesk {

// ---- Effect definitions -------------------------------------------------------------------------

void GDSEffectConfig::ClearLists() {
    // m_generation is not reset here: counting from 0 again could make a position cache of an
    // earlier load match a later one.
    m_files.Clear();
    m_defines.Clear();
    m_pEffectPath = nullptr;
    m_pSecondText = nullptr;
    m_secondTextSize = 0;
    m_pEventEffectPath = nullptr;
    m_groups.Clear();
    m_charas.Clear();
    m_groundAttributes.Clear();
    m_textures.Clear();
    m_colorAnims.Clear();
}

void GDSEffectConfig::AdoptLoadedLists(Lists& lists, const char* effectPath, const char* secondText,
                                       uint32_t secondTextSize, const char* eventEffectPath) {
    MoveRecordList(m_files, lists.files);
    MoveRecordList(m_defines, lists.defines);
    m_pEffectPath = effectPath;
    m_pSecondText = secondText;
    m_secondTextSize = secondTextSize;
    m_pEventEffectPath = eventEffectPath;
    MoveRecordList(m_groups, lists.groups);
    MoveRecordList(m_charas, lists.charas);
    MoveRecordList(m_groundAttributes, lists.groundAttributes);
    MoveRecordList(m_textures, lists.textures);
    MoveRecordList(m_colorAnims, lists.colorAnims);
    // A cache resolved under generation 3 no longer matches once this makes it 4, so
    // FindCachedEffect searches by key again.
    ++m_generation;
}

const EffectDefineRecord* GDSEffectConfig::FindEffectDefine(uint32_t key) const {
    return IsLoaded() ? FindIndexedOrListed(m_defines, key) : nullptr;
}

const EffectDefineRecord* GDSEffectConfig::FindCachedEffect(EffectPositionCache* cache) const {
    if (cache == nullptr || !IsLoaded()) return nullptr;
    if (cache->resolved == 0 || cache->generation != m_generation) {
        const EffectDefineRecord* record = FindIndexedOrListed(m_defines, cache->key);
        // A failed search leaves the cache as it was, so the next call searches again.
        if (record == nullptr) return nullptr;
        // The pointer difference counts records, not bytes: a record 24 bytes past the start, at 8
        // bytes each, is position 3. Keeping a position instead of a pointer means the cache never
        // refers to storage that a reload replaced.
        cache->position = static_cast<uint16_t>(record - m_defines.Data());
        cache->resolved = 1;
        cache->generation = m_generation;
        return record;
    }
    return cache->position < m_defines.GetCount() ? m_defines.Data() + cache->position : nullptr;
}

bool GDSEffectConfig::BuildEffectFilePath(char* out, uint32_t capacity, const uint32_t& effectId) const {
    // FindEffectFile gives null while the table is not loaded, so that case ends as false here
    // too.
    const EffectFileRecord* record = FindEffectFile(effectId);
    return record != nullptr && BuildTablePath(out, capacity, m_pEffectPath, record->fileName);
}

bool GDSEffectConfig::BuildEffectPath(char* out, uint32_t capacity, const char* name) const {
    return BuildTablePath(out, capacity, m_pEffectPath, name);
}

bool GDSEffectConfig::BuildEventEffectPath(char* out, uint32_t capacity, const char* name) const {
    // At least one byte is needed, since the failure path below writes a terminator.
    if (out == nullptr || capacity == 0) return false;
    const char* prefix = m_pEventEffectPath != nullptr ? m_pEventEffectPath : "";
    const char* n = name != nullptr ? name : "";
    // The name is used as folder and as file stem: prefix "eff/" with name "ev01" gives
    // "eff/ev01/ev01_eff.mevbin". The prefix has to bring its own closing slash.
    const int written = std::snprintf(out, capacity, "%s%s/%s%s", prefix, n, n, "_eff.mevbin");
    // snprintf returns the full length without the terminator, so a result equal to capacity is
    // already cut. The example above has 24 characters and needs a capacity of 25.
    if (written < 0 || static_cast<uint32_t>(written) >= capacity) {
        out[0] = '\0';
        return false;
    }
    return true;
}

const char* GDSEffectConfig::GetTextAt(const int32_t* offset) const {
    if (offset == nullptr || *offset < 0 || m_pSecondText == nullptr) return nullptr;
    // A size of 0 turns the upper bound off. With a size of 100, offset 99 is the last one
    // accepted.
    if (m_secondTextSize != 0 && static_cast<uint32_t>(*offset) >= m_secondTextSize) return nullptr;
    return m_pSecondText + *offset;
}

// ---- Sound tables -------------------------------------------------------------------------------

bool GDSMotionSoundConfig::BuildRecordPath(const MotionSoundModel* record, char* out, uint32_t capacity) {
    // The base path comes from the record itself, so no table instance is needed.
    return record != nullptr && BuildTablePath(out, capacity, record->basePath, record->name);
}

}  // namespace vesk
