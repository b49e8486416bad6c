// The moving half of the arranged map: loading the blocks whose range shapes come near the
// reference point and unloading those left behind, the block and floor of a point, and the
// map actors' block, floor, floor probe and light ("CtrlOnCalcActors").
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "game/map/map_actor_controller.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/map/map_controller.h"

namespace vesk {
namespace block_streaming_detail {

// UpdateActiveRange falls back to this as the build height when neither the caller nor the
// arrangement gives a positive one, which makes the height band test pass for blocks at ordinary
// coordinates.
constexpr float kLargestFloat = 3.4028235e38f;
// Compared with the product of a floor box's three scales. A scale of 0.2 on every axis gives
// 0.008, so FindFloorOfPoint passes over that floor.
constexpr float kSmallestFloorVolume = 0.01f;

// Compares by bit pattern, not by value: 0.0 and -0.0 make different words, and a NaN equals
// itself when its bits are the same. The first float goes to the low half.
uint64_t PackWords(float a, float b) {
    uint32_t wa;
    uint32_t wb;
    std::memcpy(&wa, &a, 4);
    std::memcpy(&wb, &b, 4);
    return uint64_t{wa} | (uint64_t{wb} << 32);
}

// The horizontal squared distance from (x, z) to a rectangle (0 inside).
float RectangleDistanceSq(float x, float z, const RangeShapeBox& box) {
    const float hx = box.size[0] * 0.5f;
    const float hz = box.size[2] * 0.5f;
    // At most one of the two differences is positive, the one for the side the point lies beyond.
    // With centre 0 and size 10, x = 8 gives max(-13, 3) = 3; with a dz of 4 the result is 9 + 16
    // = 25. The value stays squared, so callers compare it with a squared radius.
    const float dx = std::fmax(std::fmax(box.centre[0] - hx - x, x - (box.centre[0] + hx)), 0.0f);
    const float dz = std::fmax(std::fmax(box.centre[2] - hz - z, z - (box.centre[2] + hz)), 0.0f);
    return dx * dx + dz * dz;
}

// `half` is half the height of the band around y, while the box stores its full height. Bands that
// only touch still overlap: a box from -2 to 2 and y = 5 with half 3 (2 to 8) gives true.
bool BandsOverlap(float y, float half, const RangeShapeBox& box) {
    const float top = box.centre[1] + box.size[1] * 0.5f;
    const float bottom = box.centre[1] - box.size[1] * 0.5f;
    return !(y - half > top) && !(bottom > y + half);
}

// A point lies inside a range shape when it is within the shape's bounding radius of its centre
// and, for a box, within the box on all three axes; for a cylinder, within its height band and
// its radius horizontally (the cylinder's first size is its radius).
bool IsPointInRangeShape(const float (&p)[3], const RangeShapeBox& box, const BlockRangeShape& shape) {
    const float d[3] = {p[0] - box.centre[0], p[1] - box.centre[1], p[2] - box.centre[2]};
    // The bounding sphere is tested for every shape type, so a shape whose radius is smaller than
    // its box loses the corners outside that sphere.
    if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > shape.radius * shape.radius) return false;
    if (shape.type == kRangeShapeCylinder) {
        // size[0] is compared unhalved here, unlike in the box test below, because a cylinder
        // stores its radius there and not its width.
        return std::fabs(d[1]) <= box.size[1] * 0.5f && d[0] * d[0] + d[2] * d[2] <= box.size[0] * box.size[0];
    }
    return std::fabs(d[0]) <= box.size[0] * 0.5f && std::fabs(d[1]) <= box.size[1] * 0.5f &&
           std::fabs(d[2]) <= box.size[2] * 0.5f;
}

}  // namespace block_streaming_detail

using namespace block_streaming_detail;

// Build means near enough to load, keep means inside the wider destroy range, outside means
// neither. The radius and height are members set by UpdateActiveRange, so a call from
// FindFloorOfPoint is measured with the range of the last update and not with one of its own.
RangeClass CMapArrangementParam::ClassifyPoint(const float (&p)[3], const ArrangementBlock& block,
                                               const BlockRangeShape& shape) const {
    const float offset = m_radiusToDestroyOffset;
    const float r = m_currentRadius;
    const float h = m_currentHeight;
    const RangeShapeBox box = GetShapeBox(block, shape);
    const float dx = p[0] - box.centre[0];
    const float dy = p[1] - box.centre[1];
    const float dz = p[2] - box.centre[2];
    const float dxz = dx * dx + dz * dz;
    // A coarse test on the full 3D distance before the exact ones. With a build radius of 50, an
    // offset of 10 and a shape radius of 20, a point more than 80 from the centre is outside
    // whatever the shape type.
    const float reach = offset + r + shape.radius;
    if (dxz + dy * dy > reach * reach) return kRangeOutside;
    const bool build = BandsOverlap(p[1], h * 0.5f, box);
    // The offset is added to the full height and then halved, so it widens the keep band by half
    // the offset above and below. Height 20 and offset 10 give a build band of 10 each way and a
    // keep band of 15. Horizontally the offset counts in full.
    const bool keep = BandsOverlap(p[1], (offset + h) * 0.5f, box);
    if (shape.type == kRangeShapeBox) {
        // Example with a rectangle 20 wide centred at 0, radius 50 and offset 10, moving along x:
        // at 55 the edge is 45 away and the block builds; at 65 it is 55 away and the block is
        // kept; at 75 it is 65 away and the block is outside.
        const float s = RectangleDistanceSq(p[0], p[2], box);
        if (build && (s == 0.0f || s <= r * r)) return kRangeBuild;
        if (!keep) return kRangeOutside;
        return s == 0.0f || s <= (offset + r) * (offset + r) ? kRangeKeep : kRangeOutside;
    }
    if (shape.type == kRangeShapeCylinder) {
        const float radius = box.size[0];
        // Distance to the rim is tested as distance to the axis against the sum of both radii,
        // which avoids a square root.
        if (build && dxz <= (radius + r) * (radius + r)) return kRangeBuild;
        if (!keep) return kRangeOutside;
        const float outer = radius + offset + r;
        return dxz <= outer * outer ? kRangeKeep : kRangeOutside;
    }
    // A shape that is neither box nor cylinder cannot ask for a load. Within reach it just keeps a
    // block that is already there, whatever the height bands say.
    return kRangeKeep;
}

void CMapArrangementParam::ReleaseBlockMap(ArrangementBlock& block) {
    varo::IMapController* maps = varo::GetMapController();
    if (const CMapBlockParam* param = GetBlockParam(block)) {
        // The size has to be read before the map is released, since it lives in the root property
        // of that very map.
        const uint32_t size = param->GetMemSize();
        m_loadedMemory = size < m_loadedMemory ? m_loadedMemory - size : 0;  // never below 0
    }
    if (maps != nullptr) maps->ReleaseMap(block.slot);
    // The slot is cleared even without a map controller, so the block counts as unloaded from here
    // on and can be requested again.
    block.slot = varo::kInvalidMapIndex;
}

// This takes a map entry and marks it requested; the loading itself happens step by step in the
// controller's Build. The caller makes sure the block has no slot yet, because the old slot is
// overwritten here without being released.
void CMapArrangementParam::CreateBlockMap(ArrangementBlock& block, uint8_t create) {
    varo::IMapController* maps = varo::GetMapController();
    if (maps == nullptr) return;
    varo::MapCreateInfo info;
    info.name = block.name;
    info.dataId = block.id;
    // The arrangement's own entry is the parent, so the new entry's root is found by walking up
    // through it.
    info.parent = m_ownIndex;
    info.kind = kMapKindBlock;
    info.enable = create;
    info.enable2 = 1;
    uint32_t slot = varo::kInvalidMapIndex;
    // A map the controller cannot place leaves the slot -1; the next update tries again.
    maps->CreateMap(m_allocatorId, &slot, info);
    block.slot = slot;
}

// Sorts each block into one of three outcomes: wanted blocks are created, blocks in the keep range
// are left as they are, and the rest are released. `create` becomes the enable byte of the maps
// made in this pass.
bool CMapArrangementParam::UpdateActiveRange(const float (&point)[3], float radius, float height, uint8_t create) {
    if (!IsReady()) return false;
    // The key holds the point and the radius as passed in, before the fallback to m_radiusToBuild.
    // With an unchanged key the pass is skipped unless m_rangeDirty forces it.
    const uint64_t words[2] = {PackWords(point[0], point[1]), PackWords(point[2], radius)};
    if (!m_rangeDirty && words[0] == m_lastRange[0] && words[1] == m_lastRange[1]) return true;
    m_rangeDirty = false;
    // Zero or negative values mean "use the arrangement's own setting". These members must be set
    // before the loop, because ClassifyPoint reads them.
    m_currentRadius = radius > 0.0f ? radius : m_radiusToBuild;
    m_currentHeight = height > 0.0f ? height : m_heightToBuild;
    // Taking the offset off keeps offset + height in ClassifyPoint from overflowing to infinity.
    if (m_currentHeight <= 0.0f) m_currentHeight = kLargestFloat - m_radiusToDestroyOffset;
    const MapTables* tables = GetMapTables();
    for (uint32_t i = 0; i < m_blockCount; ++i) {
        ArrangementBlock& block = m_blocks[i];
        // A labyrinth or an always active arrangement wants all of its blocks, and the range
        // shapes are not looked at.
        bool wanted = m_labyrinth || m_isAlwaysActiveRange;
        bool mayStay = false;
        if (!wanted) {
            const BlockInfo* info = GetBlockInfo(block);
            // A block without valid info or without shapes is neither wanted nor kept, so it is
            // unloaded if it was loaded.
            if (info != nullptr && info->valid != 0 && info->shapeCount != 0) {
                for (uint32_t j = 0; j < info->shapeCount && !wanted; ++j) {
                    const BlockRangeShape* shape = GetRangeShape(block, j);
                    if (shape == nullptr) break;
                    const RangeClass c = ClassifyPoint(point, block, *shape);
                    // One shape in build range is enough and ends the loop; a keep result from an
                    // earlier shape then no longer matters.
                    wanted = c == kRangeBuild;
                    mayStay |= c == kRangeKeep;
                }
            }
        }
        // This gap between loading and unloading stops a block at the border from being loaded and
        // released over and over. A loaded block stays loaded here, and an unloaded one stays
        // unloaded.
        if (!wanted && mayStay) continue;
        const MapEntry* entry = tables != nullptr && block.slot < kMapEntryCount ? &tables->entries[block.slot] : nullptr;
        if (!wanted) {
            if (block.slot == varo::kInvalidMapIndex) continue;
            // A kept entry (made for every block at once) is not unloaded by distance.
            if (entry == nullptr || !entry->IsUsed() || entry->releaseWhenOrphaned != 0) ReleaseBlockMap(block);
            continue;
        }
        if (block.slot == varo::kInvalidMapIndex) {
            CreateBlockMap(block, create);
        } else if (entry != nullptr && entry->IsUsed() && entry->releaseWhenOrphaned == 0) {
            // A wanted block that still has a kept entry is exchanged for an ordinary one made
            // through CreateMap. From then on it can be unloaded by distance like the others.
            ReleaseBlockMap(block);
            CreateBlockMap(block, create);
        }
    }
    m_lastRange[0] = words[0];
    m_lastRange[1] = words[1];
    return true;
}

// Of all shapes that hold the point, the one with the smallest volume decides, so a room inside a
// large hall wins over the hall. On equal volumes the earlier block stays. Blocks without an
// active record are skipped, so CalcActors has to list the records first.
ArrangementBlock* CMapArrangementParam::FindBlockOfPoint(const float (&p)[3], bool readyOnly, bool* inReady) const {
    ArrangementBlock* best = nullptr;
    float bestVolume = 0.0f;
    bool ready = false;
    for (uint32_t i = 0; i < m_blockCount; ++i) {
        ArrangementBlock& block = m_blocks[i];
        const BlockInfo* info = GetBlockInfo(block);
        const varo::ActiveMapRecord* record = GetActiveRecord(block);
        if (info == nullptr || info->valid == 0 || info->shapeCount == 0 || record == nullptr) continue;
        if (readyOnly && record->ready == 0) continue;
        for (uint32_t j = 0; j < info->shapeCount; ++j) {
            const BlockRangeShape* shape = GetRangeShape(block, j);
            if (shape == nullptr) break;
            if (!IsPointInRangeShape(p, GetShapeBox(block, *shape), *shape)) continue;
            // `ready` tells whether any counted ready block holds the point, which need not be the
            // block returned. With two or more blocks the first one does not count: a point inside
            // ready block 0 alone returns that block with inReady false.
            if (record->ready != 0 && (m_blockCount < 2 || i != 0)) ready = true;
            if (best == nullptr || shape->volume < bestVolume) {
                best = &block;
                bestVolume = shape->volume;
            }
        }
    }
    if (inReady != nullptr) *inReady = ready;
    return best;
}

// Works in two stages: a block first qualifies by being ready or by having the point in range,
// then its floor box must hold the point. The smallest floor box wins, and 1 is the answer when
// there is none.
int32_t CMapArrangementParam::FindFloorOfPoint(const float (&p)[3], bool mode) const {
    // Where all blocks are active anyway, the distance range means nothing, so the mode falls back
    // to the plain inside test.
    const bool modeCounts = mode && !m_labyrinth && !m_isAlwaysActiveRange;
    const ArrangementBlock* best = nullptr;
    float bestVolume = 0.0f;
    for (uint32_t i = 0; i < m_blockCount; ++i) {
        const ArrangementBlock& block = m_blocks[i];
        const BlockInfo* info = GetBlockInfo(block);
        if (info == nullptr || info->valid == 0 || info->shapeCount == 0) continue;
        const varo::ActiveMapRecord* record = GetActiveRecord(block);
        // A ready block skips the shape test, so its floor box can answer even for a point outside
        // its range shapes.
        bool candidate = record != nullptr && record->ready != 0;
        for (uint32_t j = 0; j < info->shapeCount && !candidate; ++j) {
            const BlockRangeShape* shape = GetRangeShape(block, j);
            if (shape == nullptr) break;
            if (modeCounts) {
                candidate = ClassifyPoint(p, block, *shape) != kRangeOutside;
            } else {
                // The same inside test as the block of a point: a cylinder by its radius.
                candidate = IsPointInRangeShape(p, GetShapeBox(block, *shape), *shape);
            }
        }
        if (!candidate) continue;
        varo::TMatrix34 inverse;
        float volume;
        // A loaded block answers from its live root property, which carries the inverse ready
        // made; an unloaded one answers from the arrangement's data, and its inverse is computed
        // here.
        if (const CMapBlockParam* param = GetBlockParam(block)) {
            inverse = param->GetFloorRangeInverse();
            volume = param->floorRange_scl.x * param->floorRange_scl.y * param->floorRange_scl.z;
        } else {
            volume = block.floorScale[0] * block.floorScale[1] * block.floorScale[2];
            // A floor too small to count needs no inverse.
            if (volume <= kSmallestFloorVolume) continue;
            inverse = varo::InverseMatrix34(MakeBlockMatrix(block.floorScale, block.floorRotation, block.floorPosition));
        }
        if (volume <= kSmallestFloorVolume) continue;
        const varo::TVector3 local = varo::TransformPointByMatrix34(inverse, varo::TVector3(p[0], p[1], p[2]));
        // The box reaches from -1 to 1 on each axis, so the scales are half extents: a scale of 10
        // covers 10 to either side. The volume is therefore a comparison value, an eighth of the
        // real one.
        if (std::fabs(local.x) > 1.0f || std::fabs(local.y) > 1.0f || std::fabs(local.z) > 1.0f) continue;
        if (best == nullptr || volume < bestVolume) {
            best = &block;
            bestVolume = volume;
        }
    }
    if (best == nullptr) return 1;
    const CMapBlockParam* param = GetBlockParam(*best);
    return param != nullptr ? param->GetFloorNumber() : best->floor;
}

// ---- actors -------------------------------------------------------------------------------------

void CMapArrangementParam::ProcessActor(MapTables& tables, MapActorEntry& actor, ArrangementBlock* forced,
                                        bool forceSelf) {
    // The request is used up at once, so an actor is worked out once per request however often
    // this is called.
    if (actor.needsUpdate == 0) return;
    actor.needsUpdate = 0;
    ArrangementBlock* block = forced;
    // The search runs just for actors that use its result. With a forced block or forceSelf it is
    // skipped, and inReadyBlock keeps its earlier value.
    if (!forced && !forceSelf && (actor.flags & (kActorMembership | kActorFloorProbe | kActorLight)) != 0) {
        bool inReady = false;
        block = FindBlockOfPoint(actor.position, (actor.flags & kActorReadyBlocksOnly) != 0, &inReady);
        actor.inReadyBlock = inReady ? 1 : 0;
    }
    const varo::ActiveMapRecord* record = block != nullptr ? GetActiveRecord(*block) : nullptr;
    // A block that has no record in the active list is treated as no block, and the actor then
    // belongs to the arrangement itself.
    if (block != nullptr && record == nullptr) block = nullptr;
    if (block == nullptr) {
        // The arrangement itself: its own record of this frame.
        for (uint32_t i = 0; i < tables.activeMapCount; ++i) {
            if (tables.activeMaps[i].owner == m_owner && tables.activeMaps[i].blockId == m_mapId) record = &tables.activeMaps[i];
        }
    }
    bool changed = false;
    if ((actor.flags & kActorMembership) != 0) {
        actor.result.floor = FindFloorOfPoint(actor.position, (actor.flags & kActorFloorMode) != 0);
        const uint32_t id = block != nullptr ? block->id : m_mapId;
        // Entering another block counts as a move even if the actor stood still, so that the floor
        // probe below runs again.
        if (id != actor.result.mapId) {
            actor.positionChanged = 1;
            changed = true;
        }
        actor.result.blockEntry = block;
        actor.result.mapId = id;
        actor.result.activeMap = record;
        actor.result.mapName = m_owner != nullptr ? m_owner->GetName() : nullptr;
        const uint32_t seen = record != nullptr ? record->mapId : m_mapId;
        // Records made by CalcActors carry the arrangement's map id for all of its blocks, so
        // walking between blocks does not get here; arriving from another arrangement does. An id
        // of 0 means nothing was seen before and there is nothing to drop.
        if (actor.activeMapId != 0 && actor.activeMapId != seen) {
            actor.lookupNeeded = 1;
            actor.layoutIndex = -1;
            for (uint32_t& w : actor.floorAttributes) w = 0;
            actor.floorValues[0] = actor.floorValues[1] = 0;
            actor.areaId = 0;
            actor.result.floorAttributes = nullptr;
            actor.result.blockEntry = nullptr;
            actor.probeValue = 0;
        }
        actor.activeMapId = seen;
    }
    if ((actor.flags & kActorFloorProbe) != 0) {
        if (changed || actor.positionChanged != 0) {
            const float up = actor.probeUp;
            const float length = actor.rayLength;
            // An actor without a floor result yet probes with the larger first-probe lengths. They
            // are swapped in for this one call and put back right after it.
            if (actor.probeValue == 0) {
                actor.probeUp = std::fmax(actor.probeUp, actor.firstProbeUp);
                actor.rayLength = std::fmax(actor.rayLength, actor.firstRayLength);
            }
            const uint32_t probe = ProbeActorFloor(actor);
            actor.probeUp = up;
            actor.rayLength = length;
            // A failed probe keeps the previous value. Large results are capped, since a plain
            // cast to a byte would turn 300 into 44 and 256 into 0, which reads as no floor.
            if (probe != 0) actor.probeValue = static_cast<uint8_t>(probe > 0xFF ? 0xFF : probe);
        }
    } else {
        // Actors that do not probe get a nonzero value, so they do not look like actors still
        // waiting for a floor.
        actor.probeValue = 1;
    }
    if ((actor.flags & kActorLight) != 0) {
        // The lookup stays pending while there is no layout, and it comes before ChooseActorLight
        // so that the new index is already in place there.
        if (actor.lookupNeeded != 0 && m_layout != nullptr) {
            actor.layoutIndex = FindEnvEntry(*m_layout, actor.areaId);
            actor.lookupNeeded = 0;
        }
        ChooseActorLight(actor, block);
    }
    // Comes last because it replaces the slot chosen above. In a full pass actors run in table
    // order, so a leader later in the table still supplies its previous slot.
    if ((actor.flags & kActorFollowLeaderLight) != 0) {
        const int32_t member = GetControlledMemberActor();
        if (member >= 0 && static_cast<uint32_t>(member) < kMapActorCount && tables.actors[member].IsUsed())
            actor.result.lightSlot = tables.actors[member].result.lightSlot;
    }
}

// The argument count selects the form: 0 lists the records and works out all used actors, 1 takes
// an actor index, 2 takes an actor entry, and 3 or more take an entry with a map or block id in
// args[2]. The forms with arguments add no records and rely on those already listed.
bool CMapArrangementParam::CalcActors(void** args, uint32_t count) {
    MapTables* tables = GetMapTables();
    if (tables == nullptr) return false;
    if (count == 0) {
        // The arrangement lists itself under its own id as both map and block id; ProcessActor
        // finds it by that pair when an actor is in no block.
        varo::ActiveMapRecord own;
        own.owner = m_owner;
        own.mapId = m_mapId;
        own.blockId = m_mapId;
        own.present = 0;
        own.objectPresent = m_owner != nullptr ? 1 : 0;
        own.ready = IsReady() ? 1 : 0;
        tables->AddActiveMap(own);
        varo::IMapController* maps = varo::GetMapController();
        for (uint32_t i = 0; i < m_blockCount; ++i) {
            ArrangementBlock& block = m_blocks[i];
            varo::ActiveMapRecord record;
            record.owner = maps != nullptr && block.slot != varo::kInvalidMapIndex ? maps->GetMapObject(block.slot) : nullptr;
            record.mapId = m_mapId;
            record.blockId = block.id;
            record.present = 1;
            record.objectPresent = record.owner != nullptr ? 1 : 0;
            if (const CMapBlockParam* param = GetBlockParam(block)) {
                // With child maps a block is ready once none of them is loading; without children
                // its own ready state decides.
                record.ready = (param->GetChildCount() != 0 ? param->AreChildrenLoaded() : param->IsReady()) ? 1 : 0;
            }
            block.record = tables->AddActiveMap(record);  // null once 64 are listed
        }
        // Actors come after the loop over the blocks, because finding an actor's block needs the
        // records of all of them.
        for (MapActorEntry& actor : tables->actors) {
            if (actor.IsUsed()) ProcessActor(*tables, actor, nullptr, false);
        }
        return true;
    }
    if (args == nullptr || args[0] == nullptr) return false;
    if (count == 1) {
        const int32_t index = *static_cast<const int32_t*>(args[0]);
        if (index >= 0 && static_cast<uint32_t>(index) < kMapActorCount && tables->actors[index].IsUsed())
            ProcessActor(*tables, tables->actors[index], nullptr, false);
        return true;
    }
    auto* actor = static_cast<MapActorEntry*>(args[0]);
    if (count == 2) {
        ProcessActor(*tables, *actor, nullptr, false);
        return true;
    }
    const auto* id = static_cast<const uint32_t*>(args[2]);
    if (id == nullptr) return false;
    // The arrangement's own id means "in no block", so the search is switched off and the actor is
    // tied to the arrangement.
    if (*id == m_mapId) {
        ProcessActor(*tables, *actor, nullptr, true);
    } else if (ArrangementBlock* block = FindBlock(*id)) {
        ProcessActor(*tables, *actor, block, false);
    } else {
        // An id that is neither the arrangement nor one of its blocks leaves the entry reset, and
        // the call still returns true.
        actor->Reset();
    }
    return true;
}

}  // namespace vesk
