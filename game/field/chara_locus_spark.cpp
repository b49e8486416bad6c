// Weapon trail variations and sparks (see chara_locus_spark.h).
#include "game/field/chara_locus_spark.h"

#include <cstdio>

#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/scaling_along_ground.h"
#include "game/chara/chara_param.h"
#include "game/data/effect_locus_config.h"
#include "game/data/loaded_table.h"
#include "game/effect/locus_effect.h"

namespace vesk {

using varo::operator""_h;

namespace chara_locus_spark_detail {
constexpr uint8_t kSparkArea = 23;
constexpr uint32_t kSparkTag = 5;
// Counts every spark made, so two sparks of one character never share a name.
uint32_t g_sparkCounter = 0;

// Gives null for a null object, for one without the property and for a property of another class,
// so callers need a single test.
CSparkCreaterComponent* FindSparkComponent(varo::CObject* object) {
    return object != nullptr
               ? dynamic_cast<CSparkCreaterComponent*>(object->FindProperty("CSparkCreaterComponent"_h, false))
               : nullptr;
}

// The parameter id wins when it is not 0; otherwise the CRC of the object's name stands in.
// `chara` must not be null, since the fallback reads it directly; both callers test it first.
uint32_t CharaLocusId(varo::CObject* chara) {
    const CCharaParam* param = FindCharaParam(chara);
    return param != nullptr && param->m_charaId != 0 ? param->m_charaId : chara->GetNameCrc().value;
}
}  // namespace chara_locus_spark_detail

// The outputs are written only when an entry is returned; on null they keep what the caller put
// there.
const LocusDefineRecord* SelectLocusVariation(uint32_t* outHandle, uint32_t* outNodes, varo::CObject* chara) {
    if (chara == nullptr) return nullptr;
    const auto* config = LoadedGameTable<GDSEffectLocusConfig>(GameDataSlot::EffectLocusConfig);
    if (config == nullptr) return nullptr;
    const uint32_t id = chara_locus_spark_detail::CharaLocusId(chara);
    const auto& list = config->m_loci;
    // The first entry that passes wins, so the list's order matters. For id 7 and entries with
    // values 2 and 3 of {9, 1}, {3, 0}, {7, 1}, the first is skipped, and the second is returned
    // because its value 3 is 0, although the third names the character.
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        const LocusDefineRecord& entry = list.Data()[i];
        // Value 2 names the character parameter, value 3 a specific use (0: the default entry).
        if (static_cast<uint32_t>(entry.values2to3[0]) != id && entry.values2to3[1] != 0) continue;
        if (outHandle != nullptr) *outHandle = chara->GetSearchHandle();
        if (outNodes != nullptr) {
            outNodes[0] = kLocusNodeFrom;
            outNodes[1] = kLocusNodeTo;
        }
        return &entry;
    }
    return nullptr;
}

varo::CObject* PlayLocusSpark(varo::CObject* chara) {
    using namespace chara_locus_spark_detail;
    auto* monitor = chara != nullptr
                        ? dynamic_cast<CLocusMonitorComponent*>(chara->FindProperty("CLocusMonitorComponent"_h, false))
                        : nullptr;
    if (monitor == nullptr) return nullptr;
    // The monitor keeps a search handle, not a pointer, so a spark object that has since gone is
    // simply not found and a new one is made below. The same happens when the object is there but
    // has no spark component.
    if (varo::CObject* running = varo::FindObjectBySearchHandle(monitor->m_sparkHandle)) {
        if (CSparkCreaterComponent* spark = FindSparkComponent(running)) {
            spark->Restart();
            return running;
        }
    }
    uint32_t handle = 0;
    uint32_t nodes[2] = {};
    const LocusDefineRecord* variation = SelectLocusVariation(&handle, nodes, chara);
    if (variation == nullptr) return nullptr;
    char name[32];
    // The longest name is 4 + 8 + 1 + 8 = 21 characters plus the terminator, which fits the 32
    // bytes. Id 0x1f with counter 2 gives "spk_0000001f_00000002".
    std::snprintf(name, sizeof name, "spk_%08x_%08x", CharaLocusId(chara), g_sparkCounter++);
    varo::CObject* object = varo::CreatePooledObject(kSparkArea, name, nullptr, 0);
    if (object == nullptr) return nullptr;
    object->SetTag(kSparkTag);
    auto* spark = dynamic_cast<CSparkCreaterComponent*>(
        varo::CreateRegisteredObject(object, kSparkArea, "CSparkCreaterComponent"_h));
    // The object exists only to carry the component, so it is deleted here; the monitor's handle
    // has not been changed yet.
    if (spark == nullptr) {
        varo::CObject::Delete(object);
        return nullptr;
    }
    // Value 6 of the entry is the spark effect.
    const uint32_t sparkValue = static_cast<uint32_t>(variation->values6to7[0]);
    spark->Setup(SPARK_CREATE_INFO{handle, nodes[0], nodes[1], sparkValue}, sparkValue);
    // Stored last, once the spark is set up, so that the next call finds this object and restarts
    // it instead of making another.
    monitor->m_sparkHandle = object->GetSearchHandle();
    return object;
}

varo::CObject* PlayLocusTrail(varo::CObject* chara, const varo::ParamValue*, uint32_t) {
    if (chara == nullptr) return nullptr;
    auto* monitor = dynamic_cast<CLocusMonitorComponent*>(chara->FindProperty("CLocusMonitorComponent"_h, false));
    // Init runs only on a monitor made here, never on one already present. PlayLocusSpark looks
    // for this same component but does not add it.
    if (monitor == nullptr) {
        monitor = dynamic_cast<CLocusMonitorComponent*>(
            varo::CreateRegisteredObject(chara, 0, "CLocusMonitorComponent"_h));
        if (monitor != nullptr) monitor->Init();
    }
    return nullptr;
}

bool OnMotEventLocus(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    return PlayLocusTrail(owner, args, count) != nullptr;
}

// True when a spark was restarted or made; the event's arguments play no part.
bool OnMotEventLocusSpark(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    return PlayLocusSpark(owner) != nullptr;
}

}  // namespace vesk
