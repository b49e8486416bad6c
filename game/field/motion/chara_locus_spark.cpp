// Weapon trail variations and sparks (see chara_locus_spark.h).
#include "game/field/motion/chara_locus_spark.h"

#include <cmath>
#include <cstdio>

#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/math.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/scaling_along_ground.h"
#include "game/chara/action/action_weapon.h"
#include "game/chara/chara_param.h"
#include "game/data/effects/effect_locus_config.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/effect/add_component.h"
#include "game/effect/effect_controllers.h"
#include "game/effect/locus_effect.h"
#include "game/data/battle/battle_passive_skill.h"
#include "game/field/motion/chara_mot_event_handlers.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"
#include "game/save/party/party_status.h"
#include "game/world/party/field_party_helpers.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

using varo::operator""_h;

namespace chara_locus_spark_detail {
// Answers two motion events by putting a trail, an element effect or a spark on a character's
// weapon. The three Play functions look in the character's locus monitor for one still running and
// revive it; otherwise they take an entry, an object and two nodes from SelectLocusVariation and
// build a new one. The monitor is the state they share: PlayLocusTrail adds it when it is missing,
// while the other two give up without it. The trail therefore has to run before the element
// effect, the order OnMotEventLocus keeps. A new object's search handle goes into the monitor
// last, so a failed creation leaves no entry behind.
constexpr uint8_t kSparkArea = 23;
constexpr uint32_t kSparkTag = 5;
// Counts every spark made, so two sparks of one character never share a name.
uint32_t g_sparkCounter = 0;

// The property is found by its name hash and then checked by type, so a property of another type
// under that name counts as no spark.
CSparkCreaterComponent* FindSparkComponent(varo::CObject* object) {
    return object != nullptr
               ? dynamic_cast<CSparkCreaterComponent*>(object->FindProperty("CSparkCreaterComponent"_h, false))
               : nullptr;
}

// Counts every trail made, so two trails of one frame never share a name.
uint32_t g_trailCounter = 0;
constexpr uint32_t kLocusStartWord = varo::ConstCrc32("LOCUS_START");
constexpr uint32_t kLocusLinkWord = varo::ConstCrc32("LOCUS_LINK");
// The trail's curve kind the controller is asked for.
constexpr uint16_t kTrailKind = 16;
constexpr float kFramesPerSecond = 60.0f;

// What the key's parameters ask of a trail: a start frame ("LOCUS_START", -1 none) and a link id
// ("LOCUS_LINK", -1 none), each followed by its value.
struct TrailWords {
    // Callers test for 0 or more, so a start frame of 0 is a real one and only a negative value
    // means none.
    float startFrame = -1.0f;
    int32_t linkId = -1;
};

// Steps through the parameters looking for either word. The loop ends one before the last
// parameter because a word needs a value behind it, so a word in last place is ignored.
// {LOCUS_START, 12, LOCUS_LINK, 2} gives start frame 12 and link 2; a repeated word keeps its last
// value.
TrailWords ReadTrailWords(const MotEventCall& call) {
    TrailWords words;
    for (uint32_t i = 0; i + 1 < call.paramCount; ++i) {
        const uint32_t word = call.Hash(i);
        if (word == kLocusStartWord) {
            words.startFrame = call.Float(i + 1, -1.0f);
            // Steps over the value as well, so that it is not itself compared with the two words
            // on the next turn.
            ++i;
        } else if (word == kLocusLinkWord) {
            words.linkId = call.Int(i + 1, -1);
            ++i;
        }
    }
    return words;
}

// The motion's time per frame as the key's timing gives it (its second float); a 60 Hz frame
// when it gives none.
float SecondsPerFrame(const MotEventCall& call) {
    const float step = call.unpacked.vector[2];
    // A zero, negative, infinite or NaN step falls back to 1/60 s, so one bad float in the key
    // cannot spoil the times multiplied from it.
    return call.HasTiming() && step > 0.0f && std::isfinite(step) ? step : 1.0f / kFramesPerSecond;
}

// The trail's clock from the key's timing: the current frame and the key's start and end, in
// seconds.
LOCUS_TIMING TrailTiming(const MotEventCall& call) {
    // All three times use the same step and so stay comparable: at 1/60 s per frame, current frame
    // 30 in a key from 15 to 45 gives 0.5, 0.25 and 0.75 seconds.
    const float step = SecondsPerFrame(call);
    LOCUS_TIMING timing;
    timing.currentTime = call.Current() * step;
    timing.rampStart = call.KeyStart() * step;
    timing.rampEnd = call.KeyEnd() * step;
    return timing;
}

// The character must not be null, as the fallback reads its name hash. That fallback also covers a
// parameter whose id is 0, so entries are matched and objects named by the same id in both cases.
uint32_t CharaLocusId(varo::CObject* chara) {
    const CCharaParam* param = FindCharaParam(chara);
    return param != nullptr && param->m_charaId != 0 ? param->m_charaId : chara->GetNameCrc().value;
}
}  // namespace chara_locus_spark_detail

// The list is walked in order and the first entry that passes wins, so the order of the table is
// its priority: a default entry placed ahead of the weapon's entry hides it. The two outputs are
// written only when an entry is found, which is why the callers zero them beforehand.
const LocusDefineRecord* SelectLocusVariation(uint32_t* outHandle, uint32_t* outNodes, varo::CObject* chara) {
    if (chara == nullptr) return nullptr;
    const auto* config = LoadedGameTable<GDSEffectLocusConfig>(GameDataSlot::EffectLocusConfig);
    if (config == nullptr) return nullptr;
    const uint32_t id = chara_locus_spark_detail::CharaLocusId(chara);
    // A party member's first weapon draws the trail its item names, on the weapon's own object.
    uint32_t weaponObject = 0;
    const ItemEquipmentRecord* weapon = GetKind30RecordOfHandle(ItemHandle{FindCharaLocusWeaponItem(chara, &weaponObject)});
    // The trail id counts only when the weapon also has an object. Otherwise a weapon match would
    // hand out handle 0 and the trail would have nothing to hang on.
    const uint32_t trailId = weapon != nullptr && weaponObject != 0 ? weapon->locusId : 0;
    const auto& list = config->m_loci;
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        const LocusDefineRecord& entry = list.Data()[i];
        // Value 1 is the weapon trail id, value 2 the character parameter, value 3 a specific use
        // (0: the default entry).
        const bool ofWeapon = trailId != 0 && static_cast<uint32_t>(entry.id) == trailId;
        // An entry is passed over only when all three tests fail: not the weapon's trail, not this
        // character's id, and value 3 not 0. An entry naming the character is therefore taken
        // whatever its value 3 is.
        if (!ofWeapon && static_cast<uint32_t>(entry.values2to3[0]) != id && entry.values2to3[1] != 0) continue;
        if (outHandle != nullptr) *outHandle = ofWeapon ? weaponObject : chara->GetSearchHandle();
        if (outNodes != nullptr) {
            outNodes[0] = kLocusNodeFrom;
            outNodes[1] = kLocusNodeTo;
        }
        return &entry;
    }
    return nullptr;
}

// Restarts the monitor's spark if its handle still resolves and the object still has its spark
// component. A stale handle or a lost component falls through to a new spark, whose handle then
// replaces the old one.
varo::CObject* PlayLocusSpark(varo::CObject* chara) {
    using namespace chara_locus_spark_detail;
    auto* monitor = chara != nullptr
                        ? dynamic_cast<CLocusMonitorComponent*>(chara->FindProperty("CLocusMonitorComponent"_h, false))
                        : nullptr;
    if (monitor == nullptr) return nullptr;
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
    // The name takes 21 characters and its terminator ("spk_", eight hex digits, an underscore,
    // eight more), so the 32-byte buffer cannot cut it short. The counter moves on even when the
    // object is not created, which costs nothing but a number.
    std::snprintf(name, sizeof name, "spk_%08x_%08x", CharaLocusId(chara), g_sparkCounter++);
    varo::CObject* object = varo::CreatePooledObject(kSparkArea, name, nullptr, 0);
    if (object == nullptr) return nullptr;
    object->SetTag(kSparkTag);
    auto* spark = dynamic_cast<CSparkCreaterComponent*>(
        varo::CreateRegisteredObject(object, kSparkArea, "CSparkCreaterComponent"_h));
    if (spark == nullptr) {
        // Without its component the new object would stay in the area with no handle kept to it,
        // so it is deleted before giving up.
        varo::CObject::Delete(object);
        return nullptr;
    }
    // Value 6 of the entry is the spark effect.
    const uint32_t sparkValue = static_cast<uint32_t>(variation->values6to7[0]);
    spark->Setup(SPARK_CREATE_INFO{handle, nodes[0], nodes[1], sparkValue}, sparkValue);
    monitor->m_sparkHandle = object->GetSearchHandle();
    return object;
}

// Runs in three stages: make sure of a monitor, feed a trail already running for this motion and
// link, or gather the entry, definition and animation for a new one. Everything that can be
// missing is checked before the request is filled, so a refusal there creates no trail object.
varo::CObject* PlayLocusTrail(varo::CObject* chara, const varo::ParamValue* args, uint32_t count) {
    using namespace chara_locus_spark_detail;
    if (chara == nullptr) return nullptr;
    auto* monitor = dynamic_cast<CLocusMonitorComponent*>(chara->FindProperty("CLocusMonitorComponent"_h, false));
    if (monitor == nullptr) {
        monitor = dynamic_cast<CLocusMonitorComponent*>(
            varo::CreateRegisteredObject(chara, 0, "CLocusMonitorComponent"_h));
        if (monitor == nullptr || !monitor->Init()) return nullptr;
    }
    const MotEventCall call = MakeMotEventCall(chara, args, count);
    const TrailWords words = ReadTrailWords(call);
    // The motion's hash is half of the monitor key; with fewer than two arguments it is 0, and
    // such calls share one key per link id.
    const uint32_t motionHash = call.argCount >= 2 ? static_cast<uint32_t>(call.unpacked.integerA) : 0;
    const bool startAhead = words.startFrame >= 0.0f && call.Current() < words.startFrame;
    // The frames still to go, turned into seconds: start frame 12 seen at frame 10 with 1/60 s per
    // frame gives 2/60, about 0.033 s. The trail is made or resumed now and told to wait that
    // long.
    const float delay = startAhead ? (words.startFrame - call.Current()) * SecondsPerFrame(call) : 0.0f;
    // A trail of this motion and link already running is fed on.
    CLocusMonitorComponent::Query query;
    query.key = motionHash;
    query.id = words.linkId;
    monitor->Find(query);
    // A handle that no longer resolves, or an object that has lost its trail component, falls
    // through to a new trail.
    if (varo::CObject* running = varo::FindObjectBySearchHandle(query.locusHandle)) {
        if (auto* locus = FindOrAddComponent<CLocusEffectComponent>(running, false)) {
            locus->Resume(TrailTiming(call));
            if (startAhead) locus->SetRestartTime(delay);
            return running;
        }
    }
    uint32_t handle = 0;
    uint32_t nodes[2] = {};
    const LocusDefineRecord* variation = SelectLocusVariation(&handle, nodes, chara);
    // The has-trail flag is tested only here. An entry with the flag at 0 gives no trail, yet it
    // can still supply a spark or an element effect.
    if (variation == nullptr || variation->flag4 == 0 || handle == 0 || nodes[0] == 0 || nodes[1] == 0) return nullptr;
    // The variation's trail id names its trail definition among the system loci.
    const auto* config = LoadedGameTable<GDSEffectLocusConfig>(GameDataSlot::EffectLocusConfig);
    const SystemLocusDefine* definition =
        config != nullptr ? config->FindSystemLocus(static_cast<uint32_t>(variation->id)) : nullptr;
    const varo::gmdCAnimation* animation = varo::FindAnimation(chara);
    if (definition == nullptr || animation == nullptr) return nullptr;
    // Life in frames: the definition's, the key's span and the motion's blend on both sides.
    const varo::gmdCObjPlayAnime* player = animation->GetPlayer();
    // Seconds past what a trail's 65,535 points can hold count as that many.
    constexpr float kLongest = 65535.0f / kFramesPerSecond;
    // fmax with 0 turns a negative or NaN fade length into 0, and fmin caps a huge one. Both
    // happen before the conversion to an integer, which is undefined for a float out of range; the
    // definition's life gets the same treatment.
    const float blend = player != nullptr ? std::fmin(std::fmax(player->m_fadeLength, 0.0f), kLongest) : 0.0f;
    const float lifeTime = std::fmin(std::fmax(definition->values15to17[0], 0.0f), kLongest);
    int64_t life = static_cast<int64_t>(std::floor(lifeTime * kFramesPerSecond));
    if (call.argCount >= 4 && call.unpacked.integerB >= 0 && call.KeyEnd() >= call.KeyStart()) {
        const float span = (call.KeyEnd() - call.KeyStart()) * SecondsPerFrame(call) * kFramesPerSecond;
        // The 1 counts both end frames: a key from 10 to 20 covers 11. With a life of 0.5 s (30
        // frames), that key at 1/60 s per frame and a blend of 0.25 s (15 frames on each side),
        // the total is 30 + 11 + 30 + 3 = 74 points.
        life += static_cast<int64_t>(std::floor(std::fmin(span, 65535.0f))) + 1;
    }
    life += 2 * static_cast<int64_t>(std::floor(blend * kFramesPerSecond)) + 3;
    // The parts are capped one by one, but their sum can still reach 262,144, so the total needs
    // its own limit.
    if (life > 0xFFFF) life = 0xFFFF;
    char name[32];
    std::snprintf(name, sizeof name, "lcs_%08x_%08x", CharaLocusId(chara), g_trailCounter++);
    varo::LOCUS_OBJECT_REQUEST request;
    request.name = name;
    request.pointCount = static_cast<uint32_t>(life);
    request.subdivisions = kTrailKind;
    // Both edges of the trail follow the same object; only the node differs between them.
    request.objectA = request.objectB = handle;
    request.boneA = nodes[0];
    request.boneB = nodes[1];
    request.info.colorBright = varo::TVector3(definition->colors[0][0], definition->colors[0][1], definition->colors[0][2]);
    request.info.colorMiddle = varo::TVector3(definition->colors[1][0], definition->colors[1][1], definition->colors[1][2]);
    request.info.colorDark = varo::TVector3(definition->colors[2][0], definition->colors[2][1], definition->colors[2][2]);
    request.info.max_len = definition->values4to5[0];
    request.info.min_len = definition->values4to5[1];
    request.info.vanishTime = definition->values15to17[2];
    request.info.textureHash1 = definition->name[0] != '\0' ? varo::CalcNameHash(definition->name) : 0;
    request.info.extra1 = CharaLocusId(chara);
    for (uint32_t i = 0; i < 4; ++i) request.info.edgeRatios[i] = definition->values19to22[i];
    request.timing = TrailTiming(call);
    // These two words have to be set after the line above, which assigns the whole timing and
    // would overwrite them.
    request.timing.words[0] = static_cast<uint32_t>(definition->values2to3[0]);
    request.timing.words[1] = static_cast<uint32_t>(definition->values2to3[1]);
    // Made through the engine's locus controller slot, which start-up points at the game's.
    varo::CObject* trail = varo::FindObjectBySearchHandle(varo::CreateLocusEffect(&request));
    if (trail == nullptr) return nullptr;
    if (startAhead) {
        if (auto* locus = FindOrAddComponent<CLocusEffectComponent>(trail, false)) locus->SetRestartTime(delay);
    }
    // Filed under the same motion hash and link id the query used, so the next call of this key
    // finds the trail and resumes it.
    monitor->Register(trail->GetSearchHandle(), 0, motionHash, words.linkId);
    return trail;
}

// Goes from the engine object back to the party slot: each filled slot's map object is looked up
// and its model object compared with the character. The output is cleared first, so that every
// early return leaves it at 0.
uint32_t FindCharaLocusWeaponItem(varo::CObject* chara, uint32_t* outObject) {
    if (outObject != nullptr) *outObject = 0;
    CScnGameWorld* world = GetScnGameWorld();
    CGDDPartyStatus* party = field_party_detail::Party();
    if (chara == nullptr || world == nullptr || party == nullptr) return 0;
    CMapObjectManager& objects = world->GetMapObjects();
    if (!objects.IsCreated()) return 0;
    for (const PartyMemberWork& work : party->work.members) {
        if (!work.handle) continue;
        const MapObject* body = objects.FindMapObjectByHandle(work.words[kMemberObjectHandle]);
        if (body == nullptr || GetModelObject(body->model) != chara) continue;
        const CharaListEntry* entry = GetCharaStatus(work.handle);
        const ItemHandle weapon = entry != nullptr && entry->status != nullptr ? entry->status->equip_hadle[0] : ItemHandle{};
        // The slot is already found here, so an empty hand or a handle the inventory no longer
        // knows ends the search rather than trying the next member.
        if (weapon.value == 0 || GetEquipmentRecordOfHandle(weapon) == nullptr) return 0;
        // The object may be 0 while the item is still returned; SelectLocusVariation then ignores
        // the weapon's trail id.
        if (outObject != nullptr) *outObject = GetPartyWeaponObject(body->nameHash, true);
        return weapon.value;
    }
    return 0;
}

// An enchant overrides the weapon's own element, so the passives are looked at only when all six
// enchant entries are 0. Both sources index the same five names, so the order of the table matters
// to both.
uint32_t GetLocusElementEffect(uint32_t weaponItem, varo::CObject* chara) {
    static constexpr uint32_t kElementEffects[5] = {varo::ConstCrc32("ew01100"), varo::ConstCrc32("ew01200"),
                                                    varo::ConstCrc32("ew01300"), varo::ConstCrc32("ew01400"),
                                                    varo::ConstCrc32("ew01500")};
    if (GetBattleManager() == nullptr || FindMotEventFieldObject(chara) == nullptr) return 0;
    const BtlCharaWork* battle = FindMotEventBattleChara(chara);
    if (battle == nullptr) return 0;
    // The first element enchant set: 1 to 5 name the five effects, 0 none.
    for (uint32_t k = 0; k < 6; ++k) {
        // The lowest set entry decides. Entry 3 gives kElementEffects[2], "ew01300"; entry 0 gives
        // no effect at all and also keeps the weapon's own element from showing.
        if (battle->enchant[k] != 0) return k == 0 ? 0 : kElementEffects[k - 1];
    }
    // Else the weapon's own element: its first element passive.
    const VS_INVINFO_EQUIPMENT_P* piece = weaponItem != 0 ? GetEquipmentRecordOfHandle(ItemHandle{weaponItem}) : nullptr;
    const auto* passives = piece != nullptr ? LoadedGameTable<GDSBattlePassiveSkill>(GameDataSlot::BattlePassiveSkill)
                                            : nullptr;
    if (passives == nullptr) return 0;
    uint32_t skills[3] = {};
    const uint32_t count = GetItemActivePassives(piece->status, skills);
    for (uint32_t s = 0; s < count; ++s) {
        const PassiveSkillRecord* skill = passives->FindBattlePassiveSkillRecord(skills[s]);
        const uint32_t effects = skill != nullptr ? passive_fields::EffectCount(*skill) : 0;
        for (uint32_t i = 0; i < effects; ++i) {
            const uint32_t id = passive_fields::EffectId(*skill, i);
            const PassiveEffectRecord* effect = id != 0 ? passives->FindPassiveEffect(id) : nullptr;
            const uint32_t type = effect != nullptr ? passive_fields::EffectType(*effect) : 0;
            // Type 43 gives index 2, "ew01300", the same effect as enchant 3. The first match in
            // skill and then effect order ends the search.
            if (type >= 41 && type <= 45) return kElementEffects[type - 41];
        }
    }
    return 0;
}

varo::CObject* PlayLocusElementEffect(varo::CObject* chara, const varo::ParamValue* args, uint32_t count) {
    using namespace chara_locus_spark_detail;
    if (chara == nullptr) return nullptr;
    const MotEventCall call = MakeMotEventCall(chara, args, count);
    const TrailWords words = ReadTrailWords(call);
    // Unlike the trail, the element effect is not created early with a delay: the call does
    // nothing until the current frame reaches the start frame, and a later call of the key has to
    // start it.
    if (words.startFrame >= 0.0f && call.Current() < words.startFrame) return nullptr;
    auto* monitor = dynamic_cast<CLocusMonitorComponent*>(chara->FindProperty("CLocusMonitorComponent"_h, false));
    if (monitor == nullptr) return nullptr;
    // The element effect still running is shown again from its start.
    CLocusMonitorComponent::Query query;
    query.key = 0;
    query.id = -1;
    monitor->Find(query);
    if (varo::CObject* running = varo::FindObjectBySearchHandle(query.locusHandle)) {
        running->SetFlag(varo::kObjectDisplay, true);
        if (auto* effect = varo::FindComponent<varo::CEffectObjComponent>(running)) effect->RestartAtStage(0);
        return running;
    }
    uint32_t handle = 0;
    uint32_t nodes[2] = {};
    const LocusDefineRecord* variation = SelectLocusVariation(&handle, nodes, chara);
    const uint32_t effectId = variation != nullptr ? GetLocusElementEffect(FindCharaLocusWeaponItem(chara), chara) : 0;
    varo::CObject* holder = varo::FindObjectBySearchHandle(handle);
    // An effect id other than 0 also proves that the variation is not null, so the code below
    // reads the variation without testing it again.
    if (effectId == 0 || holder == nullptr) return nullptr;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.attachTarget = holder->GetNameCrc();
    request.attachBone = kLocusNodeTo;
    // A scale of 0 or less, or one that is not finite, is replaced by 1, so such an entry still
    // shows the effect at its normal size.
    const float scale = variation->value8 > 0.0f && std::isfinite(variation->value8) ? variation->value8 : 1.0f;
    request.scale = varo::TVector3(scale, scale, scale);
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    varo::CObject* effect = component != nullptr ? component->GetObject() : nullptr;
    if (effect == nullptr) return nullptr;
    // Along the blade: the distance between the two nodes times the two offset factors.
    const auto* config = LoadedGameTable<GDSEffectLocusConfig>(GameDataSlot::EffectLocusConfig);
    const SystemLocusDefine* definition =
        config != nullptr ? config->FindSystemLocus(static_cast<uint32_t>(variation->id)) : nullptr;
    uint32_t cell = 0;
    // The lookups are chained, so a missing definition or node skips only the offset; the effect
    // then stays at the node it is attached to.
    const varo::TMatrix34* from = definition != nullptr ? holder->GetNodeWorldMatrix(&cell, nodes[0]) : nullptr;
    const varo::TMatrix34* to = from != nullptr ? holder->GetNodeWorldMatrix(&cell, nodes[1]) : nullptr;
    if (from != nullptr && to != nullptr) {
        const varo::TVector3 a(from->m[0][3], from->m[1][3], from->m[2][3]);
        const varo::TVector3 b(to->m[0][3], to->m[1][3], to->m[2][3]);
        // The positions come from the fourth column of the node matrices. Nodes 1.2 apart with
        // factors 0.5 and 0.25 give 1.2 * 0.75 = 0.9, applied along the effect's local z axis.
        const float along = varo::LengthVec3(varo::SubVec3(b, a)) * (definition->values15to17[1] + variation->value10);
        if (std::isfinite(along)) effect->SetLocalPosOffset(varo::TVector3(0.0f, 0.0f, along));
    }
    effect->SetFlag(varo::kObjectDisplay, true);
    // The key is the same for every motion, so a character keeps one element effect, and the query
    // above finds it whichever motion calls next.
    monitor->Register(effect->GetSearchHandle(), 0, 0, -1);
    return effect;
}

// Each result is stored before the two are joined. Writing both calls into one || would skip the
// element effect whenever the trail plays.
bool OnMotEventLocus(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const bool trail = PlayLocusTrail(owner, args, count) != nullptr;
    const bool element = PlayLocusElementEffect(owner, args, count) != nullptr;
    return trail || element;
}

// The key's arguments are not used. On a character that has no locus monitor yet this returns
// false, since the spark does not add one.
bool OnMotEventLocusSpark(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    return PlayLocusSpark(owner) != nullptr;
}

}  // namespace vesk
