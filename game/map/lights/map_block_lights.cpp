// The block map's lights and boards: the attached and named light slots, the point lights of the
// block with their fade, the map light data of the block's models, the light texture set chosen
// from the layout records, the collision boards handed to the obstruction registry, and the
// resources kept for a saved map.
#include <cmath>
#include <cstring>

#include "engine/file/obstruction_registry.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_object.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/light/point_light.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/physics/physx_manager.h"
#include "game/map/map_block_param.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/map/lights/map_light_data.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/map/lights/map_point_light_fade.h"
#include "game/world/map/map_events.h"
#include "game/world/map/map_layout_set.h"

namespace vesk {

using varo::operator""_h;

namespace block_lights_detail {

// Key of the condition that picks between the two fade rates. PointLightFadeFactor and
// CheckPointLightCondition must use the same one, or creation and later checks would disagree.
constexpr uint32_t kPointLightCondition = "pointLight"_h;
constexpr float kEulerMarker = 10.0f;

// The block's fade property, or null when the object is null or has none. Callers rely on this: a
// non-null result also proves that the object exists.
CFadeMapPointLight* FindFade(varo::CObject* object) {
    return object != nullptr ? dynamic_cast<CFadeMapPointLight*>(object->FindProperty("CFadeMapPointLight"_h)) : nullptr;
}

// The board shape from the name's prefix, with the first match winning. The number goes unchanged
// into the obstruction entry's kind, so the order has to agree with the obstruction registry.
// BuildBoards treats 4 as an unknown shape.
uint8_t BoardType(const char* name) {
    if (HasArrangementPrefix(name, kPrefixBoard)) return 0;
    if (HasArrangementPrefix(name, kPrefixIsoTriangle)) return 1;
    if (HasArrangementPrefix(name, kPrefixRightTriangle)) return 2;
    if (HasArrangementPrefix(name, kPrefixAabbBox)) return 3;
    return 4;
}

}  // namespace block_lights_detail

using namespace block_lights_detail;

// ---- light slots --------------------------------------------------------------------------------

void CMapBlockParam::ApplyLightSlotToRoot(uint16_t slot) {
    // The slot is staged on the root's map light data; a root without such data is left alone.
    if (CMapLightData* light = FindMapLightData(GetObject())) light->StageLightSlot(slot);
}

// Marks the attached slot persistent and looks for the named one. ReleaseLights takes back both
// the mark and the reference.
void CMapBlockParam::SetUpLightSlots() {
    varo::CLightManager* lights = varo::GetLightManager();
    if (lights == nullptr) return;
    lights->SetPersistent(m_setup.attachedLightSlot, true);
    LookUpNamedSlot();
}

// Can be called repeatedly until the named light has been registered. Once a slot is stored it
// returns early, so only one reference is taken, matching the single release in ReleaseLights.
void CMapBlockParam::LookUpNamedSlot() {
    varo::CLightManager* lights = varo::GetLightManager();
    if (lights == nullptr || lightName == 0 || m_namedSlot != 0xFFFF) return;
    const varo::LightIndex slot = lights->FindLightById(lightName);
    if (slot == varo::kLightIndexNone) return;
    m_namedSlot = slot;
    lights->AddLightRef(slot);
}

// ---- point lights -------------------------------------------------------------------------------

float CMapBlockParam::PointLightFadeFactor() const {
    // The share of radius and intensity the point lights start with: the fade property's on or off
    // rate, depending on the condition. Without a fade property, an object or a condition that can
    // be evaluated the factor is 1, which is full strength.
    const CFadeMapPointLight* fade = FindFade(GetObject());
    bool holds = true;
    if (fade == nullptr || GetObject() == nullptr ||
        !m_setup.validity.Evaluate(GetObject()->GetNameCrc(), kPointLightCondition, &holds))
        return 1.0f;
    return holds ? fade->m_InitAlphaRateOn : fade->m_InitAlphaRateOff;
}

// Fills the handle and description arrays from the config entry whose name hash matches the
// block's node. Register has to run first, since without its arrays nothing is created. Each light
// exists in two versions: the full values kept in m_lightDescs and the scaled ones given to the
// pool.
void CMapBlockParam::CreatePointLights() {
    const GDSMapPointlightConfig* config = m_setup.pointLights;
    varo::PointLightPool* pool = varo::GetPointLightPool();
    const MapArrangeNode* node = m_setup.data != nullptr ? m_setup.data->Node(m_setup.nodeIndex) : nullptr;
    if (config == nullptr || pool == nullptr || node == nullptr || m_lightHandles == nullptr) return;
    const MapPointLightBlock* entry = config->FindBlock(varo::CalcNameHash(node->name));
    if (entry == nullptr) return;
    const float factor = PointLightFadeFactor();
    CFadeMapPointLight::FadeLight fades[CFadeMapPointLight::kLightCapacity];
    uint32_t fadeCount = 0;
    const uint32_t count = config->GetBlockLightCount(entry);
    // The loop ends at the entry's light count, at a full array or at the first missing record.
    for (uint32_t i = 0; i < count && m_lightCount < m_lightCapacity; ++i) {
        const MapPointLightRecord* record = config->GetBlockLight(entry, i);
        if (record == nullptr) break;
        varo::POINT_LIGHT_DESC desc = DescribeMapPointLight(*record);
        // Saved before scaling. With radius 10 and factor 0.5 the pool gets 5, while 10 stays here
        // for ApplyPointLights and for the fade, which scales from the full value.
        m_lightDescs[m_lightCount] = desc;
        desc.radius *= factor;
        desc.intensity *= factor;
        const varo::POINT_LIGHT_HDL handle = pool->Alloc(desc);
        m_lightHandles[m_lightCount] = handle.value;
        // Lights past the fade's capacity are still created, but they stay out of the fade list.
        if (fadeCount < CFadeMapPointLight::kLightCapacity)
            fades[fadeCount++] = {m_lightDescs[m_lightCount].radius, m_lightDescs[m_lightCount].intensity, handle.value};
        ++m_lightCount;
    }
    // Closes the handle list after the last light.
    if (m_lightCount < m_lightCapacity) m_lightHandles[m_lightCount] = 0xFFFFFFFFu;
    if (CFadeMapPointLight* fade = FindFade(GetObject())) {
        // The fade gets its lights before the block is entered for fading, together with the
        // factor they already have.
        fade->SetLights(fades, fadeCount, factor);
        m_fadeEntry = AddPLBlock(GetObject()->GetSearchHandle());
    }
}

// Writes the stored descriptions back into the pool's lights and creates a new light by name
// wherever a handle no longer resolves.
void CMapBlockParam::ApplyPointLights() {
    varo::PointLightPool* pool = varo::GetPointLightPool();
    if (pool == nullptr) return;
    for (uint32_t i = 0; i < m_lightCount; ++i) {
        const varo::POINT_LIGHT_HDL handle{m_lightHandles[i]};
        if (varo::POINT_LIGHT_DATA* live = pool->Get(handle)) {
            // Only the description part is overwritten; what POINT_LIGHT_DATA adds to it keeps its
            // value.
            static_cast<varo::POINT_LIGHT_DESC&>(*live) = m_lightDescs[i];
        } else {
            const varo::POINT_LIGHT_HDL made = pool->AllocByName(m_lightDescs[i].nameHash);
            if (varo::POINT_LIGHT_DATA* fresh = pool->Get(made)) {
                for (int k = 0; k < 3; ++k) {
                    fresh->position[k] = m_lightDescs[i].position[k];
                    fresh->color[k] = m_lightDescs[i].color[k];
                }
                fresh->radius = m_lightDescs[i].radius;
                fresh->intensity = m_lightDescs[i].intensity;
                fresh->kindMask = m_lightDescs[i].kindMask;
            }
            // Stored even when the allocation failed. The next call looks the handle up again and
            // makes another attempt if it finds no light.
            m_lightHandles[i] = made.value;
        }
    }
    // The writes above put back full radius and intensity, so the fade is started again at its
    // current value with no duration. Without this a dimmed block would be left at full strength.
    if (const CFadeMapPointLight* fade = FindFade(GetObject()))
        StartPLBlockFade(GetObject()->GetSearchHandle(), fade->GetCurrentValue(), 0.0f);
}

// Handles that no longer resolve are skipped; the stored descriptions do not record the switch.
void CMapBlockParam::SetPointLightsEnabled(bool on) {
    varo::PointLightPool* pool = varo::GetPointLightPool();
    if (pool == nullptr) return;
    for (uint32_t i = 0; i < m_lightCount; ++i) {
        if (varo::POINT_LIGHT_DATA* live = pool->Get(varo::POINT_LIGHT_HDL{m_lightHandles[i]})) live->enabled = on ? 1 : 0;
    }
}

// Starts a fade only when the hash is this object's name, so the call can be offered to several
// blocks and false means it was not this one or the fade did not start. A negative time counts as
// 0.
bool CMapBlockParam::FadePointLights(uint32_t nameHash, float target, float time) {
    if (GetObject() == nullptr || nameHash != GetObject()->GetNameCrc()) return false;
    return StartPLBlockFade(GetObject()->GetSearchHandle(), target, time < 0.0f ? 0.0f : time);
}

// Evaluates the condition again and sets the matching rate at once, with time 0. The null test on
// the fade also covers a null object, because it is evaluated before the object is used.
void CMapBlockParam::CheckPointLightCondition() {
    const CFadeMapPointLight* fade = FindFade(GetObject());
    bool holds = true;
    if (fade == nullptr || !m_setup.validity.Evaluate(GetObject()->GetNameCrc(), kPointLightCondition, &holds)) return;
    StartPLBlockFade(GetObject()->GetSearchHandle(), holds ? fade->m_InitAlphaRateOn : fade->m_InitAlphaRateOff, 0.0f);
}

// Gives back everything the light methods took. The pool's lights are freed while the handle array
// still exists, then the arrays go; null pointers and zero counts let Register allocate again.
void CMapBlockParam::ReleaseLights() {
    if (varo::PointLightPool* pool = varo::GetPointLightPool()) {
        for (uint32_t i = 0; i < m_lightCount; ++i) pool->Free(varo::POINT_LIGHT_HDL{m_lightHandles[i]});
    }
    delete[] m_lightHandles;
    delete[] m_lightDescs;
    m_lightHandles = nullptr;
    m_lightDescs = nullptr;
    m_lightCount = m_lightCapacity = 0;
    if (GetObject() != nullptr) RemovePLBlocks(GetObject()->GetSearchHandle(), 0);
    m_fadeEntry = 0;
    if (varo::CLightManager* lights = varo::GetLightManager()) {
        // Counterparts of the reference from LookUpNamedSlot and the persistent mark from
        // SetUpLightSlots.
        lights->ReleaseLightRef(m_namedSlot);
        lights->SetPersistent(m_setup.attachedLightSlot, false);
    }
    // Back to "not found", so that LookUpNamedSlot can search again.
    m_namedSlot = 0xFFFF;
}

void CMapBlockParam::Register() {
    // One handle per pool entry, ended by -1.
    const varo::PointLightPool* pool = varo::GetPointLightPool();
    const uint32_t capacity = pool != nullptr ? pool->GetCapacity() : 0;
    // Arrays that already exist are kept, as replacing them would lose the handles of live lights.
    // An absent or empty pool allocates nothing, and CreatePointLights then returns early.
    if (m_lightHandles != nullptr || capacity == 0) return;
    // One more handle than the pool has lights, as room for the end mark: capacity 64 gives 65
    // handles and 64 descriptions.
    m_lightHandles = new uint32_t[capacity + 1];
    m_lightDescs = new varo::POINT_LIGHT_DESC[capacity];
    m_lightCapacity = capacity;
    m_lightHandles[0] = 0xFFFFFFFFu;
}

// ---- map light data of the block's models -------------------------------------------------------

void CMapBlockParam::SetUpLightData(varo::CObject* target, varo::CObject* childModel) {
    // Gives `target` map light data if it has none, then fills it with the block's effective slot,
    // the textures found for that slot and the child's model, and the cubemap box.
    CMapLightData* light = FindOrAddMapLightData(target);
    if (light == nullptr) return;
    const uint16_t slot = GetEffectiveLightSlot();
    MapLightTexSet textures{};
    FindMapLightTextures(varo::FindSlotLightData(slot), varo::GetObjectModel(childModel), cubemapTexName, &textures);
    MapCubemapBox box;
    // The box comes from the block's own parallax properties, so the root and the object linked to
    // it get the same one.
    box.scale = parallaxCubemap_scl;
    box.rotation = parallaxCubemap_rot;
    box.position = parallaxCubemap_pos;
    light->Set(slot, textures, box);
}

void CMapBlockParam::ChildSetup(uint32_t slot) {
    // The instance moves are applied on every call, before the child is looked up.
    GetMapInstanceOverrides().ApplyMoves(varo::GetPhysXScene(), 0, false);
    varo::IMapController* maps = varo::GetMapController();
    varo::CObject* child = maps != nullptr ? maps->GetMapObject(slot) : nullptr;
    // The root is set up once, by the first call, even if the slot has no child object at that
    // time. Later children do not overwrite it.
    if (!m_is_enable_map_lighting) {
        SetUpLightData(GetObject(), child);
        m_is_enable_map_lighting = true;
    }
    if (child == nullptr) return;
    // The object the root links to gets the same light data unless it has its own.
    varo::CObject* root = GetObject();
    // The home parent is preferred, with the plain parent as fallback.
    varo::CObject* linked = root == nullptr ? nullptr : root->GetHomeParent() != nullptr ? root->GetHomeParent() : root->GetParent();
    // Light data already on the linked object is left as it is, which also keeps later children
    // from replacing what the first one set.
    if (linked != nullptr && FindMapLightData(linked) == nullptr) SetUpLightData(linked, child);
    // The choice is only staged here; ApplyPendingChoice writes it to the light data.
    ChooseLightTextures();
}

// First half of a two-step change: selects the texture set for the block's name and model and
// keeps the result. Without layout records or an object no choice is pending, and the current
// textures stay.
void CMapBlockParam::ChooseLightTextures() {
    const auto* layout = static_cast<const MapLayoutSet*>(m_setup.layoutRecords);
    m_pendingChoice = false;
    if (layout == nullptr || GetObject() == nullptr) return;
    m_pendingChoice = true;
    // A search that finds nothing is a valid result too and stays pending, because applying it
    // clears the second texture set.
    m_pendingFound = SelectLightTextureSet(*layout, GetObject()->GetNameCrc(), varo::GetObjectModel(GetObject()), &m_pendingTextures);
}

// Second half of ChooseLightTextures. The choice is used up even when the root has no light data,
// so it is applied at most once.
void CMapBlockParam::ApplyPendingChoice() {
    if (!m_pendingChoice) return;
    if (CMapLightData* light = FindMapLightData(GetObject())) {
        if (m_pendingFound) {
            light->SetTexturesB(m_pendingTextures);
        } else {
            light->ClearTexturesB();
        }
    }
    m_pendingChoice = false;
}

// ---- collision boards ---------------------------------------------------------------------------

void CMapBlockParam::BuildBoards() {
    // Restarts the list at zero. Boards from an earlier build must have gone through ReleaseBoards
    // before this, as that is where their baked arrays are freed.
    m_boardCount = 0;
    const GDSMapPlacementConfig* config = m_setup.obstruction;
    const MapArrangeNode* node = m_setup.data != nullptr ? m_setup.data->Node(m_setup.nodeIndex) : nullptr;
    if (config == nullptr || node == nullptr) return;
    const MapPlacementBlock* entry = config->FindMapPlacementBlock(0, varo::CalcNameHash(node->name));
    if (entry == nullptr) return;
    // A flagged entry holds shapes relative to the root, and these are turned into world
    // placements below. Other entries are used as they are.
    const bool bake = entry->flag != 0;
    const varo::TMatrix34& world = GetObject() != nullptr ? GetObject()->GetWorldMatrix() : varo::GetIdentityMatrix34();
    const float rootYaw = GetObject() != nullptr ? varo::MatrixToEuler(GetObject()->GetLocalRot()).y : 0.0f;
    for (uint32_t g = 0; g < entry->nameCount && m_boardCount < kBoardCapacity; ++g) {
        const MapPlacementName* group = config->GetBlockName(entry, g);
        if (group == nullptr || group->name == nullptr) continue;
        // A group with an unknown shape still takes up a board. Its transforms stay null, which
        // makes RegisterBoards pass over it.
        BlockBoard& board = m_boards[m_boardCount++];
        board = BlockBoard();
        board.type = BoardType(group->name);
        if (board.type == 4) continue;  // an unknown shape keeps no transforms
        uint32_t count = 0;
        while (count < group->transformCount && config->GetNameTransform(group, count) != nullptr) ++count;
        // Without baking the board points into the config's memory and does not own it, so the
        // config has to stay loaded while the board is in use. RegisterBoards indexes from this
        // pointer, so a group's transforms must lie one after another.
        board.transforms = config->GetNameTransform(group, 0);
        board.transformCount = count;
        if (bake && count != 0) {
            // Baking works on a copy, which leaves the config's records unchanged for other users.
            board.baked = new MapPlacementTransform[count];
            for (uint32_t t = 0; t < count; ++t) {
                MapPlacementTransform shape = *config->GetNameTransform(group, t);
                // Row 2 is the position. With a root at (100, 0, 0) and no rotation or scale, (2,
                // 0, 5) becomes (102, 0, 5).
                const varo::TVector3 at = varo::TransformPointByMatrix34(
                    world, varo::TVector3(shape.rows[2][0], shape.rows[2][1], shape.rows[2][2]));
                shape.rows[2][0] = at.x;
                shape.rows[2][1] = at.y;
                shape.rows[2][2] = at.z;
                shape.rows[1][1] += rootYaw;  // the shape's yaw turns with the root
                board.baked[t] = shape;
            }
            // From here on the board reads its own array, which ReleaseBoards deletes.
            board.transforms = board.baked;
            board.flags |= kBlockChildBaked;
        }
    }
}

void CMapBlockParam::RegisterBoards() {
    // Adds one obstruction per transform of each board. The registered flag makes a repeated call
    // harmless, as a board is handed over only once.
    for (uint32_t b = 0; b < m_boardCount; ++b) {
        BlockBoard& board = m_boards[b];
        if (board.transforms == nullptr || board.registered) continue;
        for (uint32_t t = 0; t < board.transformCount; ++t) {
            const MapPlacementTransform& shape = board.transforms[t];
            const varo::TVector4 rotation(shape.rows[1][0], shape.rows[1][1], shape.rows[1][2], shape.rows[1][3]);
            varo::TMatrix34 m = varo::RotationToMatrix34(rotation);  // Euler angles when w is 10
            varo::ObstructionEntry entry;
            for (int r = 0; r < 3; ++r) {
                // Column c is multiplied by scale c, so the scale acts along the shape's own axes
                // before the rotation: scale (2, 1, 1) doubles only the first column. The position
                // goes into column 3.
                for (int c = 0; c < 3; ++c) entry.matrix.m[r][c] = m.m[r][c] * shape.rows[0][c];
                entry.matrix.m[r][3] = shape.rows[2][r];
            }
            entry.matrix.m[3][3] = 1.0f;
            // All shapes of the block share its name CRC as id, or 0 without an object.
            entry.id = GetObject() != nullptr ? GetObject()->GetNameCrc() : 0;
            entry.kind = board.type;
            varo::AddObstruction(entry, GetObject() != nullptr ? GetObject()->GetMemHandle() : m_setup.allocatorId);
        }
        board.registered = true;
    }
}

void CMapBlockParam::ReleaseBoards() {
    for (uint32_t b = 0; b < m_boardCount; ++b) {
        // Only baked arrays belong to the board. For the others `baked` is null, which delete[]
        // accepts, and the config's memory is not touched.
        delete[] m_boards[b].baked;
        m_boards[b] = BlockBoard();
    }
    m_boardCount = 0;
}

// ---- saved resources ----------------------------------------------------------------------------

bool CMapBlockParam::SaveResource(void** args, uint32_t count) {
    varo::CObject* root = GetObject();
    if (root == nullptr) return false;
    // The save key is read through the first argument; with no arguments or a null one it is 0.
    const uint32_t key = args != nullptr && count > 0 && args[0] != nullptr ? *static_cast<const uint32_t*>(args[0]) : 0;
    bool added = false;
    // `|=` keeps both additions running; the result is true when at least one of them added
    // something.
    if (auto* own = static_cast<varo::CResObject*>(root->m_pResObject)) added |= varo::CSaveRes::Add(own, key);
    // Of the block's resource list only the first entry is saved.
    if (m_resourceCount != 0 && m_resources[0].resource != nullptr)
        added |= varo::CSaveRes::Add(static_cast<varo::CResBase*>(m_resources[0].resource), key);
    return added;
}

varo::CProperty* CMapBlockParam::Create(uint8_t allocatorId, void* memory, varo::CObject* owner,
                                        varo::CResProperty* resProperty) {
    varo::CProperty* made = TAddPropertyCreator::Create(allocatorId, memory, owner, resProperty);
    // A failed creation stays null through the cast and is returned as null, without the set-up
    // below.
    if (auto* block = static_cast<CMapBlockParam*>(made)) {
        block->SetMemHandle(allocatorId);  // the area byte (low 7 bits) the block's memory comes from
        block->m_receivesMessages = 1;
    }
    return made;
}

}  // namespace vesk
