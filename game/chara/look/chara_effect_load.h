// Character effect preloading. Every character kind names a character effect definition of the
// effect configuration ("EFF_CHR_DEF_PARAM"): up to three groups of effect ids that its motions may
// play, and the name its effect motion-event file is found by. CCharaEffectLoadProperty preloads
// the groups that suit the character (one effect-controller reference per effect id) and gives
// the references back when it is detached or loads again; a non-zero group mask means loaded.
// Lookups of a table that is not loaded answer null. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/property/property.h"

namespace varo {
class CObject;
}

namespace vesk {

struct EffectCharaRecord;

// The character effect definition of `id`, or null (id 0, no record, table not loaded).
const EffectCharaRecord* FindCharaEffectDef(uint32_t id);
bool HasCharaEffectDef(uint32_t id);
// The definition's name in the table's strings, or null (no definition, no name).
const char* GetCharaEffectDefName(uint32_t id);
// "<character effect base path><name>/<name>_eff.mevbin" into the buffer; false (and the buffer
// empty) when it does not fit, without a name or without the table.
bool MakeCharaEffectEventPath(char* out, uint32_t capacity, const char* name);
// Preloads (or gives back) every effect id of the definition's groups numbered `group`; false for
// a null definition.
bool PreloadEffectGroup(const EffectCharaRecord* definition, uint32_t group);
bool ReleaseEffectGroup(const EffectCharaRecord* definition, uint32_t group);
// The group mask a character of kind bits `kind` preloads: groups 0 and 1 (only 0 for the kinds
// 0x100410), and group 2 as well for the kinds 0x9800.
uint32_t GetCharaEffectGroupMask(uint32_t kind);

class CCharaEffectLoadProperty : public varo::TAddPropertyCreator<CCharaEffectLoadProperty, varo::CProperty> {
public:
    static constexpr uint32_t kGroupCount = 3;

    // Release, then the base detach.
    void Detach() override;

    // Preloads the groups of `mask` (bits 0-2) of definition `id`; a load held before is given
    // back first. A missing definition loads nothing (the id and mask are kept).
    void Load(uint32_t id, uint32_t mask);
    // Gives back what Load took; id and mask 0 afterwards.
    void Release();

    uint32_t GetGroupMask() const { return m_groupMask; }

private:
    uint32_t m_definitionId = 0;
    uint32_t m_groupMask = 0;
    friend struct CharaEffectLoadPropertyPeek;  // read accessors only tests use
};

// A new property on the object from the class registry; null when none can be made.
CCharaEffectLoadProperty* AddCharaEffectLoadProperty(varo::CObject* object);
bool CompleteCharaEffectLoadClass();

}  // namespace vesk
