// The game data harnesses' table walks.
#include "fuzz/support/game_table_reads.h"

#include "game/data/events/behavior_trigger_config.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/record_lookups.h"
#include "game/save/game_data_container.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_layout_set.h"

namespace varo::fuzz {

using namespace vesk;

namespace {
// Walks parsed game data tables, looks records up again by their own keys, follows the ids and
// pointers between them, and folds what it reads into this one number. Each walk gathers a local
// sum and adds it here at its end. The number itself means nothing and may wrap. It is volatile so
// the final store must happen, which keeps the compiler from dropping the reads that fed the sum.
// The update is a plain read followed by a write, so walks are meant to run one at a time.
volatile uint32_t g_tableSink = 0;
}  // namespace

// A null condition counts as met and gives 1 without calling ConditionHolds; otherwise the
// condition is evaluated and gives 1 or 0. Callers can therefore add the result straight into
// their sum.
uint32_t Holds(const ConditionBuffer* condition) {
    return condition == nullptr || ConditionHolds(condition) ? 1u : 0u;
}

// Asks each startup lookup for the same five fixed ids, low ones and one far out. A null answer is
// an ordinary miss and adds nothing. For a hit, reading the first character or a field touches the
// memory behind the returned pointer, so a stale pointer shows up here rather than passing as
// merely non-null.
void ReadStartupTables() {
    uint32_t seen = 0;
    for (const uint32_t id : {0u, 1u, 2u, 100u, 0x12345678u}) {
        // The cast to uint8_t keeps bytes of 0x80 and up from being sign-extended where char is
        // signed: 0xE3 adds 227, not 4294967267. An empty string adds 0.
        if (const char* text = GetSystemTextString(id)) seen += static_cast<uint8_t>(text[0]);
        if (GetCharaParam(id) != nullptr) ++seen;
        if (GetCharaBase(id) != nullptr) ++seen;
        if (const QuestDataRecord* quest = FindQuestRecord(id)) seen += quest->kind;
        if (const char* title = GetQuestTitleText(id)) seen += static_cast<uint8_t>(title[0]);
    }
    g_tableSink = g_tableSink + seen;
}

void ReadNestedTables() {
    // The root is dereferenced at once, so it must be set up before this call. The tables in it
    // may be absent or not loaded; each is tested before its walk.
    GameDataRoot& root = *GetGameDataRoot();
    uint32_t seen = 0;
    const auto* npcs = root.GetTable<GDSNpcConfig>(GameDataSlot::NpcConfig);
    if (npcs != nullptr && npcs->IsLoaded()) {
        // At most 16 groups are walked, which bounds the nested loops below. The first null from
        // At ends the walk even if GetCount announced more.
        for (uint32_t g = 0; g < npcs->m_groups.GetCount() && g < 16; ++g) {
            const NpcGroupRecord* groupAt = npcs->m_groups.At(static_cast<int32_t>(g));
            if (groupAt == nullptr) break;
            const NpcGroupRecord& group = *groupAt;
            // The group is found again through its own id, so the search path runs as well as the
            // indexed one. With duplicate ids the search may answer another record; only a
            // non-null answer is counted.
            if (npcs->FindNpcGroup(group.groupId) != nullptr && ConditionHolds(group.condition)) ++seen;
            // The array pointer is tested in the loop condition because a record can carry a count
            // with no array behind it; the walk then runs zero times. The npcIds loop below does
            // the same.
            for (uint32_t c = 0; group.cells != nullptr && c < group.cellCount; ++c) {
                const NpcGroupCell& cell = group.cells[c];
                if (ConditionHolds(cell.condition)) ++seen;
                for (uint32_t n = 0; cell.npcIds != nullptr && n < cell.npcCount; ++n) {
                    if (npcs->FindNpcBase(cell.npcIds[n]) != nullptr) ++seen;
                    if (const NpcPresetRecord* preset = npcs->FindNpcPreset(cell.npcIds[n])) {
                        // The index equal to count is asked for too, so the accessor's own bounds
                        // answer is exercised: a count of 3 asks 0, 1, 2 and 3. The cap of 256
                        // matches the uint8_t index, since 256 would wrap round and ask for 0
                        // again.
                        for (uint32_t a = 0; a <= preset->count && a < 256; ++a) {
                            const NpcAppearRecord* appear = npcs->GetPresetAppear(preset, static_cast<uint8_t>(a));
                            if (appear != nullptr && appear->name != nullptr && ConditionHolds(appear->condition))
                                seen += static_cast<uint8_t>(appear->name[0]);
                        }
                    }
                }
            }
        }
    }
    const auto* behaviors = root.GetTable<GDSBehaviorTriggerConfig>(GameDataSlot::BehaviorTriggerConfig);
    if (behaviors != nullptr && behaviors->IsLoaded()) {
        for (uint32_t b = 0; b < behaviors->m_behaviors.GetCount() && b < 16; ++b) {
            const BehaviorRecord* behaviorAt = behaviors->m_behaviors.At(static_cast<int32_t>(b));
            if (behaviorAt == nullptr) break;
            const BehaviorRecord& behavior = *behaviorAt;
            // The lookups take the 64-bit key as two halves, low half first: 0x0000000500000007
            // gives first 7 and second 5. Swapping them would search for a different key.
            const auto first = static_cast<uint32_t>(behavior.key);
            const auto second = static_cast<uint32_t>(behavior.key >> 32);
            if (behaviors->FindBehavior(first, second) != nullptr) ++seen;
            for (uint32_t t = 0; behavior.targets != nullptr && t < behavior.count && t < 16; ++t) {
                const BehaviorTarget& target = behavior.targets[t];
                // The execution is reached by searching with the key halves and the target's kind
                // and key, not through the target in hand. The search may miss, so the event loop
                // tests hit before its event array.
                const BehaviorExecution* hit = behaviors->FindBehaviorExecution(first, second, target.kind, target.key);
                for (uint32_t e = 0; hit != nullptr && hit->events != nullptr && e < hit->eventCount; ++e)
                    seen += hit->events[e];
            }
        }
    }
    g_tableSink = g_tableSink + seen;
}

// A null or unloaded table returns early and leaves the sink untouched. Otherwise every list is
// walked in turn, and ids that point from one list into another are resolved through the table's
// own lookups.
void ReadBattleAI(const GDSBattleAI* table) {
    if (table == nullptr || !table->IsLoaded()) return;
    uint32_t seen = 0;
    EachRecord(table->m_conditions, [&](const BattleAiCondition& condition) {
        seen += Holds(condition.condition) + (table->FindAiCondition(condition.id) != nullptr ? 1u : 0u);
    });
    EachRecord(table->m_cmdSets, [&](const BattleAiCmdSet& set) {
        seen += table->FindAiCmdSet(set.id) != nullptr ? 1u : 0u;
        for (uint32_t i = 0; set.cmdIds != nullptr && i < set.cmdIdCount; ++i) {
            const BattleAiCmdId& command = set.cmdIds[i];
            // Kind 2 names a move definition and any other kind a command info, so the same id
            // goes to different lists: kind 2 with id 40 asks FindAiMoveDef(40), kind 0 with id 40
            // asks FindAiCmdInfo(40). An id with no record adds 0.
            seen += command.kind == 2 ? (table->FindAiMoveDef(command.id) != nullptr ? 1u : 0u)
                                      : (table->FindAiCmdInfo(command.id) != nullptr ? 1u : 0u);
        }
        // The index goes through the lookup as unsigned, so a value of -1 would arrive as
        // 4294967295 and has to be answered as a miss.
        seen += table->FindAiPointMove(static_cast<uint32_t>(set.pointMoveIndex)) != nullptr ? 1u : 0u;
    });
    // Command infos and move infos alike: a run of data, each with its rates and condition.
    auto readInfo = [&](const auto& info, bool found) {
        // The caller passes the lookup's result in because command infos and move infos are found
        // by different methods, while the rest of the walk fits both record types.
        seen += found ? 1u : 0u;
        for (uint32_t i = 0; info.data != nullptr && i < info.dataCount; ++i) {
            const auto& entry = info.data[i];
            for (uint32_t r = 0; entry.rates != nullptr && r < entry.rateCount; ++r)
                seen += entry.rates[r].value2 + entry.rates[r].value7;
            // Two levels are tested: the entry may have no condition record, and the record may
            // hold a null condition, which Holds counts as met.
            if (entry.condition != nullptr) seen += Holds(entry.condition->condition) + entry.condition->value16;
        }
    };
    EachRecord(table->m_cmdInfos,
               [&](const BattleAiCmdInfo& info) { readInfo(info, table->FindAiCmdInfo(info.id) != nullptr); });
    EachRecord(table->m_moveInfos,
               [&](const BattleAiMoveInfo& info) { readInfo(info, table->FindAiMoveInfo(info.id) != nullptr); });
    EachRecord(table->m_moveDefs, [&](const BattleAiMoveDef& def) {
        for (const varo::ParamValue& param : def.params) seen += param.m_count + param.m_type;
    });
    EachRecord(table->m_phases, [&](const BattleAiPhase& phase) {
        seen += table->FindAiPhase(phase.id) != nullptr ? 1u : 0u;
        for (uint32_t i = 0; phase.sets != nullptr && i < phase.setCount && i < 256; ++i)
            seen += Holds(phase.sets[i].condition) + phase.sets[i].value2;
    });
    EachRecord(table->m_pointMoves, [&](const BattleAiPointMove& move) {
        for (uint32_t i = 0; move.sets != nullptr && i < move.setCount && i < 256; ++i) {
            const BattleAiPointMoveSet& set = move.sets[i];
            // The cap keeps the index within 0 to 3 whatever paramCount says: a count of 9 still
            // reads four parameters.
            for (uint32_t p = 0; p < set.paramCount && p < 4; ++p) seen += set.params[p].m_count + set.params[p].m_type;
        }
    });
    // These positions are asked for whatever the table holds, so the lookup also runs on a table
    // with empty lists.
    for (uint32_t position = 0; position < 8; ++position) seen += table->GetBalanceTypeParam(static_cast<uint8_t>(position));
    g_tableSink = g_tableSink + seen;
}

// The caller must have finished loading the set, because the layout build near the end traps when
// it fails. The layout is filled from the tables, read, and handed back cleared, so nothing built
// here outlives the call.
void ReadMapConfigSet(const MapConfigSet& config, MapLayoutSet& layout) {
    uint32_t seen = 0;
    for (const GDSMapPlacementConfig* placements : {&config.placement, &config.obstruction}) {
        if (!placements->IsLoaded()) continue;
        // The counter starts again for each of the two tables, so the costly scan below runs at
        // most once for placement and once for obstruction.
        uint32_t walked = 0;
        EachRecord(placements->m_blocks, [&](const MapPlacementBlock& block) {
            seen += placements->FindMapPlacementBlock(block.variant, block.id) != nullptr ? 1u : 0u;
            // The largest count of an id scans every block of the list, whose length the file
            // announces: asked for the first block only, not once per block walked (a list of
            // millions of empty blocks then cost seconds an input).
            if (walked++ == 0) seen += placements->GetMaxPlacementValue(block.id);
            for (uint32_t n = 0; n <= block.nameCount && n < 64; ++n) {
                const MapPlacementName* name = placements->GetBlockName(&block, n);
                if (name == nullptr) continue;
                if (name->name != nullptr) seen += static_cast<uint8_t>(name->name[0]);
                // The two caps hold a block to 64 times 64, or 4096, transform requests. The float
                // is compared rather than converted, since converting a NaN or an out-of-range
                // value to an integer is undefined; a NaN simply adds 0.
                for (uint32_t t = 0; t <= name->transformCount && t < 64; ++t)
                    if (const MapPlacementTransform* srt = placements->GetNameTransform(name, t))
                        seen += srt->rows[1][3] > 0.0f ? 1u : 0u;
            }
        });
    }
    const GDSMapPointlightConfig& lights = config.pointlight;
    if (lights.IsLoaded()) {
        EachRecord(lights.m_blocks, [&](const MapPointLightBlock& block) {
            seen += lights.FindBlock(block.nameHash) != nullptr ? 1u : 0u;
            const uint32_t count = lights.GetBlockLightCount(&block);
            for (uint32_t i = 0; i <= count && i < 64; ++i)
                if (const MapPointLightRecord* light = lights.GetBlockLight(&block, i))
                    seen += static_cast<uint8_t>(light->name[0]) + light->kind;
        });
    }
    const GDSMapEffectObjectConfig& effects = config.effectObject;
    if (effects.IsLoaded()) {
        EachRecord(effects.m_objects, [&](const MapEffectObjectRecord& object) {
            seen += effects.FindEffectObjectGroup(static_cast<uint32_t>(object.id)) != nullptr ? 1u : 0u;
            // The count is compared as signed, so a negative entryCount walks nothing instead of
            // turning into a huge unsigned limit.
            for (int32_t e = 0; object.entries != nullptr && e < object.entryCount && e < 64; ++e) {
                const MapEffectObjectEntry& entry = object.entries[e];
                seen += Holds(entry.condition);
                seen += effects.FindEffectObject(entry.names[0], static_cast<uint32_t>(object.id)) != nullptr ? 1u : 0u;
            }
        });
    }
    const GDSMapEnvDataConfig& env = config.envData;
    if (env.IsLoaded()) {
        EachRecord(env.m_envInfos, [&](const MapEnvInfo& info) {
            seen += env.FindMapEnvInfoRecord(static_cast<uint32_t>(info.id)) != nullptr ? 1u : 0u;
            // An entryCount of 0 still asks once, for index 0, and a negative one asks for
            // nothing. Null answers are skipped, so the index past the end costs only the call.
            for (int32_t i = 0; i <= info.entryCount && i < 64; ++i) {
                const MapEnvEntry* entry = GDSMapEnvDataConfig::GetEnvEntryInOrder(&info, i);
                if (entry == nullptr) continue;
                seen += Holds(entry->condition);
                if (entry->name != nullptr) seen += static_cast<uint8_t>(entry->name[0]);
                if (entry->pointEffect != nullptr) seen += entry->pointEffect->entries.count;
                if (entry->fadeLight != nullptr) seen += entry->fadeLight->secondName;
                // The entry just fetched by position is searched for again by its order value,
                // which runs the second way into the same record.
                seen += GDSMapEnvDataConfig::FindEnvEntry(&info, static_cast<uint32_t>(entry->orderValue)) != nullptr;
            }
        });
        EachRecord(env.m_ranges, [&](const MapPointEffRange& range) {
            seen += env.FindPointEffRangeRecord(static_cast<uint32_t>(range.id)) != nullptr ? 1u : 0u;
            for (int32_t i = 0; range.points != nullptr && i < range.pointCount && i < 64; ++i)
                seen += range.points[i].values[0] > 0.0f ? 1u : 0u;
        });
        EachRecord(env.m_pointEffects, [&](const MapPointEffRecord& effect) {
            seen += env.FindPointEffRecord(static_cast<uint32_t>(effect.id)) != nullptr ? 1u : 0u;
            for (uint32_t i = 0; effect.entries.records != nullptr && i < effect.entries.count && i < 64; ++i) {
                const MapPointEffEntry& entry = effect.entries.records[i];
                if (entry.range != nullptr) seen += static_cast<uint32_t>(entry.range->pointCount);
            }
        });
        EachRecord(env.m_fadeLights, [&](const MapFadePointLight& light) {
            seen += env.FindFadePointLightRecord(light.id) != nullptr ? 1u : 0u;
        });
    }
    const GDSMapFuncPointConfig& points = config.funcPoint;
    if (points.IsLoaded()) {
        EachRecord(points.m_animes, [&](const MapFuncPointAnimeRecord& anime) {
            seen += Holds(anime.condition);
            seen += points.FindMapFpAnimeRecord(static_cast<uint32_t>(anime.id)) != nullptr ? 1u : 0u;
            seen += points.FindFuncPointAnime(static_cast<uint32_t>(anime.value2)) != nullptr ? 1u : 0u;
        });
    }
    EachRecord(config.railCam.m_rails, [&](const RailCameraRecord& rail) {
        seen += config.railCam.FindRail(rail.id) != nullptr ? 1u : 0u;
    });
    const GDSSoundObjConfig& sounds = config.soundObj;
    if (sounds.IsLoaded()) {
        EachRecord(sounds.m_objects, [&](const SoundObjRecord& object) {
            seen += sounds.FindSoundObj(object.nameHash) != nullptr ? 1u : 0u;
            for (int32_t e = 0; object.entries != nullptr && e < object.entryCount && e < 64; ++e)
                seen += Holds(object.entries[e].condition);
        });
        EachRecord(sounds.m_positions, [&](const SoundObjPosition& position) {
            seen += sounds.FindSoundObjPosition(static_cast<uint32_t>(position.value)) != nullptr ? 1u : 0u;
        });
    }
    for (const GDSLayoutConfig* layouts : {&config.soundObjLayout, &config.envSoundRangeLayout}) {
        if (!layouts->IsLoaded()) continue;
        EachRecord(layouts->m_points, [&](const LayoutPoint& point) {
            // The flag starts at 0 so it has a defined value even if the lookup leaves it alone.
            // It is added only on a hit, after the call has returned: a hit with flag 1 adds 2.
            uint8_t flag = 0;
            seen += layouts->FindLayoutOrFlag(point.id, &flag) != nullptr ? 1u + flag : 0u;
        });
        EachRecord(layouts->m_groupInfos, [&](const LayoutGroupInfo& info) {
            seen += layouts->FindLayoutDataRecord(info.id) != nullptr ? 1u : 0u;
            // Each group point carries an id that is resolved in turn to a layout record, so the
            // chain from group to point to record is followed to its end. A point whose id has no
            // record adds 0.
            for (uint32_t i = 0; i <= info.count && i < 64; ++i)
                if (const LayoutGroupPoint* point = layouts->GetGroupPoint(&info, i))
                    seen += layouts->FindLayoutRecord(point->id) != nullptr ? 1u : 0u;
        });
    }
    EachRecord(config.envSoundRange.m_ranges, [&](const EnvSoundRangeRecord& range) {
        seen += Holds(range.condition);
        seen += config.envSoundRange.FindEnvSound(range.nameHash) != nullptr ? 1u : 0u;
    });
    const GDSMapValidConfig& valid = config.valid;
    if (valid.IsLoaded()) {
        EachRecord(valid.m_texLoads, [&](const MapTexLoadValidInfo& info) {
            seen += Holds(info.condition) + (valid.FindTexLoadValid(static_cast<uint32_t>(info.id)) != nullptr ? 1u : 0u);
            if (info.name != nullptr) seen += static_cast<uint8_t>(info.name[0]);
        });
        EachRecord(valid.m_textures, [&](const MapTexValidInfo& info) {
            seen += Holds(info.condition) + (valid.FindTexValid(static_cast<uint32_t>(info.id)) != nullptr ? 1u : 0u);
        });
        EachRecord(valid.m_funcPoints, [&](const MapFpValidInfo& info) {
            seen += Holds(info.condition) +
                    (valid.FindFuncPointValid(static_cast<uint32_t>(info.id)) != nullptr ? 1u : 0u);
        });
    }
    const GDSMapMinimap& minimap = config.minimap;
    if (minimap.IsLoaded()) {
        EachRecord(minimap.m_infos, [&](const MapMinimapInfo& info) {
            seen += minimap.FindMapMinimapInfo(info.id) != nullptr ? 1u : 0u;
        });
        EachRecord(minimap.m_groups, [&](const MapMinimapOverwriteGroup& group) {
            // The value is added only when the lookup reports success. A negative one wraps in the
            // unsigned sum, which is harmless because the sum is never interpreted.
            int32_t value = 0;
            seen += minimap.FindMapMinimapOverwriteGroup(group.id) != nullptr ? 1u : 0u;
            seen += minimap.GetOverwriteValue(group.id, &value) ? static_cast<uint32_t>(value) : 0u;
        });
    }
    const GDSColMeshFlagConfig& flags = config.colMeshFlag;
    if (flags.IsLoaded()) {
        EachRecord(flags.m_bases, [&](const ColMeshFlagBase& base) {
            seen += Holds(base.condition) + (flags.FindColMeshFlag(base.names[2]) != nullptr ? 1u : 0u);
            for (uint32_t i = 0; i <= base.layoutCount && i < 64; ++i)
                if (const ColMeshFlagLayout* entry = flags.GetLayout(&base, i)) seen += entry->name;
        });
    }

    if (!BuildMapLayoutSet(layout, 1, config)) __builtin_trap();  // the set has ended its loads
    // The order matters from here on: the build fills the layout, this evaluates its conditions,
    // the lookups below read the filled slots, and the clear comes last.
    RefreshMapLayoutConditions(layout);
    // Each group has its own count, so the inner limit is read per group. FindEnvEntry answers an
    // index with a negative value for a miss, hence the comparison with 0 rather than a null test.
    for (uint32_t g = 0; g < MapLayoutSet::kEnvGroups; ++g)
        for (uint32_t i = 0; i < layout.envCount[g]; ++i) seen += FindEnvEntry(layout, layout.env[g][i].id) >= 0;
    for (uint32_t i = 0; i < layout.funcPointCount && i < 64; ++i) {
        const MapFuncPointSlot& point = layout.funcPoints[i];
        seen += FindFuncPoint(layout, point.modelId) >= 0;
        // Slot i is passed as the place to carry on from, so several slots sharing one model id
        // exercise the continued search, not just the first match.
        seen += FindNextFuncPoint(layout, point.modelId, static_cast<int32_t>(i)) >= 0;
        seen += FindFuncPointById(layout, point.pointId, point.kind) >= 0;
        // A fresh record is made from every slot walked, tying the slot's index to its point id. A
        // refused add counts 0 and the loop goes on.
        LayoutInfoBase record;
        record.funcPoint = static_cast<int32_t>(i);
        record.objectId = point.pointId;
        int32_t index = -1;
        seen += AddLayoutRecord(layout, record, &index) ? 1u : 0u;
    }
    // A slot may have no row, so the row is tested before its value is used as the search key.
    for (uint32_t i = 0; i < layout.validCount && i < 64; ++i)
        if (const MapValidTextureSlot& slot = layout.textures[i]; slot.row != nullptr)
            seen += FindValidTextureRecord(layout, slot.row->value) != nullptr ? 1u : 0u;
    // Everything read from the layout has to be read before this, since the slots and the records
    // added above belong to it.
    ClearMapLayoutSet(layout);
    g_tableSink = g_tableSink + seen;
}

}  // namespace varo::fuzz
