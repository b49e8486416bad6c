// CMapLightData (staged values, commit, draw binding, material classes) and
// CMapRsCtrlFromMaterial (alpha-dither technique pairs).
#include "game/map/lights/map_light_data.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/render/device/device_unit.h"
#include "engine/foundation/math.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/res_texture.h"
#include "engine/render/shader_library.h"
#include "game/world/map/map_events.h"
#include "game/world/map/map_layout_set.h"

namespace vesk {

using varo::operator""_h;

namespace map_light_detail {

// One row of the shader table. A linear search matches the hash, and Bind later uses the value as
// an index into a primitive's textures array.
struct MaterialClass {
    uint32_t hash;
    uint8_t value;
};

// Rows that share a texture layout share a value. Map_GrT1 and its Cutout and P forms take part
// texture 3 and the L forms take 2, while the T2 family takes 6, or 4 for its L forms.
constexpr MaterialClass kMaterialClasses[] = {
    {"Map_GrT1"_h, 3},          {"Map_GrT1Cutout"_h, 3},     {"Map_GrT1P"_h, 3},         {"Map_GrT1L"_h, 2},
    {"Map_GrT1LCutout"_h, 2},   {"Map_GrT2"_h, 6},           {"Map_GrT2Cutout"_h, 6},    {"Map_GrT2P"_h, 6},
    {"Map_GrT2L"_h, 4},         {"Map_GrT2LCutout"_h, 4},    {"Map_GrTree"_h, 3},        {"Map_GrTreeL"_h, 2},
    {"Map_GrGrass"_h, 3},       {"Map_GrGrassL"_h, 2},       {"Map_GrFlower"_h, 3},      {"Map_GrNsT1"_h, 3},
    {"Map_GrNsT1Cutout"_h, 3},  {"Map_GrNsT1L"_h, 2},        {"Map_GrNsT1LCutout"_h, 2}, {"Map_GrNsT2"_h, 6},
    {"Map_GrNsT2L"_h, 4},       {"Map_GrNsTree"_h, 3},       {"Map_GrNsTreeL"_h, 2},     {"Map_GrNsGrass"_h, 3},
    {"Map_GrNsGrassL"_h, 2},    {"Map_Water"_h, 3},          {"Map_GrRiver"_h, 3},       {"Map_GrRiverDynamicWave"_h, 3},
    {"Map_Sea"_h, 3},
};
// Adding or removing a row stops the build here until the count is changed as well.
static_assert(sizeof kMaterialClasses / sizeof kMaterialClasses[0] == 29);

constexpr float kTinyScale = 1.1920929e-7f;  // 2^-23
// Model alpha below this turns dithering on: 0.99 dithers, 0.998 and 1.0 do not.
constexpr float kAlphaDitherBelow = 0.998f;

// Stage and slot of the five light texture positions (position 5 first, as bound).
struct TextureTarget {
    // Index into a MapLightTexSet, so position 4 is the one names[4] fills with the cubemap.
    uint32_t position;  // 0-based
    uint32_t stage;
    uint32_t slot;
};
// The order matters. Bind walks all five rows for set A but only the first four for set B, so the
// last row (position 3, pixel slot 12) is bound from set A alone.
constexpr TextureTarget kTargets[kMapLightTextureCount] = {
    {4, varo::CDrawContext::kStagePixel, 9},  {0, varo::CDrawContext::kStagePixel, 10},
    {1, varo::CDrawContext::kStagePixel, 11}, {2, varo::CDrawContext::kStageVertex, 11},
    {3, varo::CDrawContext::kStagePixel, 12},
};

// An empty reference leaves the slot as it was. Bind relies on this to lay set B over set A: only
// the positions B fills replace A's textures.
void BindTexture(varo::CDrawContext& context, uint32_t stage, uint32_t slot, const MapLightTexRef& ref) {
    if (ref.pack == nullptr) return;
    context.SetTexture(stage, slot, ref.pack->GetTexture(ref.index), nullptr);
}

// Compares with the context's state first, so a run of draws with the same modes sets each sampler
// once.
void SetSamplerOnce(varo::CDrawContext& context, uint32_t slot, uint8_t mode) {
    if (context.GetSamplerState(slot, 0) != mode) context.SetSamplerState(slot, 0, mode);
}

// Builds the box-to-world matrix that Bind inverts.
varo::TMatrix34 BoxMatrix(const MapCubemapBox& box) {
    varo::TMatrix34 m;
    varo::QuatToMatrix34(m, box.rotation);
    const float s[3] = {box.scale.x, box.scale.y, box.scale.z};
    for (int r = 0; r < 3; ++r) {
        // Each column is multiplied by its own axis scale, so scaling happens along the box's axes
        // before rotation. With scale.x = 4, the box-space point (1, 0, 0) lands 4 units along the
        // rotated x axis.
        for (int c = 0; c < 3; ++c) m.m[r][c] *= s[c];
    }
    m.m[0][3] = box.position.x;
    m.m[1][3] = box.position.y;
    m.m[2][3] = box.position.z;
    return m;
}

// The material name of a primitive (its material-table entry of kind 0), else 0.
uint32_t PrimitiveShaderHash(const varo::MESH_GEOMETRY& geometry, uint32_t primitive) {
    const uint16_t index = geometry.primitives[primitive].materialIndex;
    // A result of 0 matches no table row, so such a primitive ends up with kNoClass.
    if (geometry.materialTable == nullptr || index >= geometry.materialTableCount) return 0;
    return geometry.materialTable[index].nameHash;
}

// A technique and the variant that replaces it while dithering.
struct DitherPair {
    uint32_t base;
    uint32_t dither;
};
// The first index is the pass code (0 to 2) and the second runs over the plain, instanced and
// indirect forms. No dither name appears in the base column, so a technique that is already
// switched finds no pair and is left alone.
constexpr DitherPair kPairs[3][3] = {
    {{"main"_h, "AlphaDither"_h},
     {"InstanceDraw"_h, "InstanceDrawAlphaDither"_h},
     {"InstanceDrawIndirect"_h, "InstanceDrawAlphaDitherIndirect"_h}},
    {{"Depth"_h, "DepthAlphaDither"_h},
     {"InstanceDepth"_h, "InstanceDepthAlphaDither"_h},
     {"InstanceDepthIndirect"_h, "InstanceDepthAlphaDitherIndirect"_h}},
    {{"PreDraw"_h, "PreDrawAlphaDither"_h},
     {"InstancePreDraw"_h, "InstancePreDrawAlphaDither"_h},
     {"InstancePreDrawIndirect"_h, "InstancePreDrawAlphaDitherIndirect"_h}},
};

}  // namespace map_light_detail

using namespace map_light_detail;

// Linear search over the table. BuildMaterialClasses runs it once per run of equal hashes and
// stores the answers, so draws don't repeat it.
uint8_t FindMapMaterialClass(uint32_t shaderNameHash) {
    for (const MaterialClass& c : kMaterialClasses) {
        if (c.hash == shaderNameHash) return c.value;
    }
    return CMapLightData::kNoClass;
}

// Walks the object's property chain and tests the run-time type, so a class derived from
// CMapLightData is found too. A null object gives null.
CMapLightData* FindMapLightData(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* light = dynamic_cast<CMapLightData*>(link)) return light;
    }
    return nullptr;
}

// The type search comes first, and FindProperty is reached only when it finds nothing. The cast
// turns a property of any other type into null, so callers must still test the result.
CMapLightData* FindOrAddMapLightData(varo::CObject* object) {
    if (CMapLightData* light = FindMapLightData(object)) return light;
    return object != nullptr ? dynamic_cast<CMapLightData*>(object->FindProperty("CMapLightData"_h, true)) : nullptr;
}

bool FindMapLightTextures(const varo::CLightData* light, varo::gmdCObjModel* model, uint32_t cubemap,
                          MapLightTexSet* out) {
    // The output is cleared before any early return, so a caller never sees references left from
    // an earlier call.
    for (uint32_t i = 0; i < kMapLightTextureCount; ++i) (*out)[i] = MapLightTexRef();
    varo::CResTexture* pack = model != nullptr ? model->GetTexture() : nullptr;
    if (pack == nullptr) return false;
    uint32_t names[kMapLightTextureCount] = {};
    if (light != nullptr) {
        const varo::LIGHT_PARAMS& p = light->m_params;
        names[0] = p.mapGradationTexNameCRC;
        names[1] = p.mapCloudTexNameCRC;
        names[2] = p.mapWindTexNameCRC;
        names[3] = p.mapLightTexNameCRC;
        names[4] = p.mapCubemapTexNameCRC;
    }
    // Applied after the light's own names and even without a light. It fills only the fifth name,
    // so with no light the other four stay 0 and the fallback below is used.
    if (cubemap != 0) names[4] = cubemap;
    bool named = true;
    // One missing name is enough to drop all five: with four names set and names[2] at 0, every
    // position gets texture 0 of the model's pack.
    for (uint32_t name : names) named &= name != 0;
    for (uint32_t i = 0; i < kMapLightTextureCount; ++i) {
        if (!named) {
            (*out)[i] = {pack, 0};
            continue;
        }
        uint32_t index = 0;
        // A name that isn't in the chain leaves its position empty and the result is still true.
        // Bind then treats the set as incomplete unless set B fills that position.
        if (varo::CResTexture* found = varo::CResTexture::FindInChain(pack, names[i], &index))
            (*out)[i] = {found, static_cast<uint16_t>(index)};
    }
    return true;
}

bool SelectLightTextureSet(const MapLayoutSet& set, uint32_t ownerNameHash, varo::gmdCObjModel* model,
                           MapLightTexSet* out) {
    for (uint32_t i = 0; i < kMapLightTextureCount; ++i) (*out)[i] = MapLightTexRef();
    varo::CResTexture* pack = model != nullptr ? model->GetTexture() : nullptr;
    // The null test on flags sits in the loop condition, so a set without records falls through to
    // false.
    for (uint32_t i = 0; i < set.validCount && set.flags != nullptr; ++i) {
        const MapValidFlagSlot& flag = set.flags[i];
        if (flag.row == nullptr || flag.enabled == 0 || static_cast<uint32_t>(flag.row->id) != ownerNameHash) continue;
        // Maps the record's four values to 0-based positions: values[0] goes to position 4 and
        // values[1] to 0. Position 3 has no value and stays empty.
        static constexpr uint32_t kPositions[4] = {4, 0, 1, 2};
        for (uint32_t k = 0; k < 4 && pack != nullptr; ++k) {
            uint32_t index = 0;
            if (varo::CResTexture* found =
                    varo::CResTexture::FindInChain(pack, static_cast<uint32_t>(flag.row->values[k]), &index))
                (*out)[kPositions[k]] = {found, static_cast<uint16_t>(index)};
        }
        // The first matching record ends the search, even if some of its textures were not found
        // or the model has no pack.
        return true;
    }
    return false;
}

// ---- CMapLightData ------------------------------------------------------------------------------

CMapLightData::CMapLightData() {
    // Both the draw binding and the commit arrive through OnMessage, so the property has to take
    // messages.
    m_receivesMessages = 1;
}

CMapLightData::~CMapLightData() {
    delete[] m_classes;
}

// Clears the pointer as well as freeing it. The destructor can then delete it again without harm,
// and a later Set sees null and builds the table anew.
void CMapLightData::Detach() {
    delete[] m_classes;
    m_classes = nullptr;
    m_classCount = 0;
    CProperty::Detach();
}

// Null while the property is not attached to an object, which the callers test for.
varo::gmdCObjModel* CMapLightData::OwnModel() const {
    return GetObject() != nullptr ? varo::GetObjectModel(GetObject()) : nullptr;
}

namespace {
// A box whose volume squared is below 1e-4 takes the scale 2^-23 on every axis.
MapCubemapBox FixMapCubemapBox(const MapCubemapBox& box, float tiny) {
    MapCubemapBox fixed = box;
    const float volume = box.scale.x * box.scale.y * box.scale.z;
    // Squaring makes the test ignore the sign of the scale: it catches volumes between -0.01 and
    // 0.01. A scale of 0.2 on each axis gives 0.008, squared 0.000064, and is replaced. The small
    // non-zero scale keeps a flat box from giving Bind a matrix with a zero axis to invert.
    // Rotation and position are kept.
    if (volume * volume < 1e-4f) fixed.scale = varo::TVector3(tiny, tiny, tiny);
    return fixed;
}
}  // namespace

void CMapLightData::StageCubemapBox(const MapCubemapBox& box) {
    m_stagedBox = FixMapCubemapBox(box, kTinyScale);
}

// Writes the current copies directly instead of waiting for Commit. As draw threads read those
// copies, a change made while draws may still be running needs WaitForMapLightReaders first.
void CMapLightData::Set(uint16_t slot, const MapLightTexSet& textures, const MapCubemapBox& box) {
    m_stagedSlot = m_currentSlot = slot;
    for (uint32_t i = 0; i < kMapLightTextureCount; ++i) m_stagedA[i] = m_currentA[i] = textures[i];
    m_stagedBox = m_currentBox = FixMapCubemapBox(box, kTinyScale);
    m_enabled = 1;
    // The table depends only on the model's parts, so later calls keep it. If the model had no
    // parts yet, the pointer is still null and the next Set tries again.
    if (m_classes == nullptr) BuildMaterialClasses();
}

// Returns at once when there is no device unit.
void WaitForMapLightReaders() {
    if (varo::CDeviceUnit* unit = varo::GetDeviceUnitInstance()) unit->WaitFrame();
}

// Both copies are written because Commit copies all of staged B. If only the current copy changed,
// the next commit would bring the old textures back.
void CMapLightData::SetTexturesB(const MapLightTexSet& textures) {
    for (uint32_t i = 0; i < kMapLightTextureCount; ++i) m_stagedB[i] = m_currentB[i] = textures[i];
}

void CMapLightData::ClearTexturesB() {
    for (uint32_t i = 0; i < kMapLightTextureCount; ++i) m_stagedB[i] = m_currentB[i] = MapLightTexRef();
}

// Looks up the current slot and not the staged one, so a newly staged slot has no effect on draws
// before the commit.
varo::CLightData* CMapLightData::GetOwnLight() const {
    return varo::FindSlotLightData(m_currentSlot);
}

// Copies every staged value together, so slot, textures and box change in the same step. The
// staged values remain, so a commit with nothing newly staged changes nothing.
void CMapLightData::Commit() {
    m_currentSlot = m_stagedSlot;
    for (uint32_t i = 0; i < kMapLightTextureCount; ++i) {
        m_currentA[i] = m_stagedA[i];
        m_currentB[i] = m_stagedB[i];
    }
    m_currentBox = m_stagedBox;
}

// Works in two passes over the mesh slots: the first counts primitives and notes where each slot
// starts, the second fills one class byte per primitive in the same order.
void CMapLightData::BuildMaterialClasses() {
    varo::gmdCObjModel* model = OwnModel();
    if (model == nullptr) return;
    uint32_t total = 0;
    for (uint8_t slot = 0; slot < model->GetSlotCount() && slot < 8; ++slot) {
        const varo::MESH_GEOMETRY* geometry = model->GetPartGeometry(slot);
        // Recorded even for a slot without geometry. Slots with 3, none and 2 primitives start at
        // 0, 3 and 3, for a total of 5.
        m_classFirst[slot] = static_cast<uint16_t>(total);
        if (geometry != nullptr) total += geometry->primitiveCount;
    }
    // The start offsets are 16-bit, so a model with more than 65535 primitives gets no table and
    // Bind skips the part texture.
    if (total == 0 || total > 0xFFFF) return;
    m_classes = new uint8_t[total];
    m_classCount = total;
    uint32_t at = 0;
    uint32_t previousHash = 0;
    uint8_t previous = kNoClass;
    // Keeps the starting previousHash of 0 from passing for a real earlier primitive.
    bool first = true;
    for (uint8_t slot = 0; slot < model->GetSlotCount() && slot < 8; ++slot) {
        const varo::MESH_GEOMETRY* geometry = model->GetPartGeometry(slot);
        if (geometry == nullptr) continue;
        for (uint32_t p = 0; p < geometry->primitiveCount; ++p) {
            const uint32_t hash = PrimitiveShaderHash(*geometry, p);
            // Consecutive parts of one shader take the previous answer.
            if (first || hash != previousHash) previous = FindMapMaterialClass(hash);
            first = false;
            previousHash = hash;
            m_classes[at++] = previous;
        }
    }
}

// Runs on draw threads, so it reads only current values and changes nothing in the property. Later
// steps overwrite earlier ones: pixel slot 9 may take set A's texture, then set B's, then the
// part's own.
void CMapLightData::Bind(varo::MODEL_RENDER_EVENT& event) const {
    if (event.context == nullptr) return;
    varo::CDrawContext& context = *event.context;
    if (const varo::CLightData* light = GetOwnLight()) {
        if (const varo::CUniformBlock* block = light->m_mapLightBlocks.current) {
            context.SetUniformBlock(varo::CDrawContext::kStageVertex, 6, block);
            context.SetUniformBlock(varo::CDrawContext::kStagePixel, 6, block);
        }
    }
    // The inverse takes a world position into the box's own space. It goes to the shader in a
    // block allocated for this draw, and a failed allocation leaves pixel block 12 as it was.
    const varo::TMatrix34 inverse = varo::InverseMatrix34(BoxMatrix(m_currentBox));
    if (varo::CUniformBlock* box = context.AllocUniformBlock(sizeof inverse, &inverse, 0))
        context.SetUniformBlock(varo::CDrawContext::kStagePixel, 12, box);
    for (uint32_t i = 0; i < kMapLightTextureCount; ++i) {
        // A position counts as filled if either set has it, so set B can complete a set A with
        // gaps.
        if (m_currentA[i].pack == nullptr && m_currentB[i].pack == nullptr) {
            event.mapLit = 0;  // the texture set is incomplete: not lit by the map
            return;
        }
    }
    for (const TextureTarget& target : kTargets) BindTexture(context, target.stage, target.slot, m_currentA[target.position]);
    for (uint32_t slot = 9; slot < 12; ++slot) SetSamplerOnce(context, slot, 1);
    for (uint32_t slot = 12; slot < 15; ++slot) SetSamplerOnce(context, slot, 4);
    // Comes after set A so that B wins where both have a texture.
    for (uint32_t t = 0; t < 4; ++t) BindTexture(context, kTargets[t].stage, kTargets[t].slot, m_currentB[kTargets[t].position]);
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    if (varo::CTextureView* shared = pipeline.GetPackTexture(varo::CRenderPipeline::kPackEnv, varo::CRenderPipeline::kTexEnv0))
        context.SetTexture(varo::CDrawContext::kStageVertex, 12, shared, nullptr);
    // The class of the drawn part selects one of the part's own textures.
    varo::gmdCObjModel* model = OwnModel();
    // The class table describes only the owner's model. When this data lights a draw of another
    // model, the shared textures stay bound and the part texture is skipped.
    if (m_classes == nullptr || model == nullptr || event.model != model || event.meshIndex >= 8) return;
    // With starts {0, 3}, mesh 1 and primitive 1 read class byte 4.
    const uint32_t at = uint32_t{m_classFirst[event.meshIndex]} + event.subIndex;
    const varo::MESH_GEOMETRY* geometry = model->GetPartGeometry(static_cast<uint8_t>(event.meshIndex));
    // The subIndex test is needed besides the table test: with starts {0, 3}, mesh 0 and subIndex
    // 3 would still be inside the table but would read mesh 1's class.
    if (at >= m_classCount || geometry == nullptr || event.subIndex >= geometry->primitiveCount) return;
    const uint8_t cls = m_classes[at];
    const varo::MESH_PRIMITIVE& primitive = geometry->primitives[event.subIndex];
    // There is no separate test for kNoClass. Its value of 255 is turned away here as long as
    // either limit is 255 or less.
    if (cls >= primitive.textureCount || cls >= varo::kPrimitiveTextureSlots) return;
    const uint16_t entry = primitive.textures[cls];
    if (entry >= geometry->materialTableCount || geometry->materialTable == nullptr) return;
    // The cast checks nothing, so the pointer must not be used before the entry's kind is known to
    // be a texture.
    auto* texture = static_cast<varo::CResTexture*>(geometry->materialTable[entry].resource);
    if (texture != nullptr && geometry->materialTable[entry].kind == varo::kMaterialEntryTexture)
        context.SetTexture(varo::CDrawContext::kStagePixel, 9, texture->GetTexture(0), nullptr);
}

// A known message counts as handled even when its argument is null; others return false.
bool CMapLightData::OnMessage(uint32_t hash, void* argument, int32_t, const void*) {
    if (hash == map_event::kGmdCObjectOnRender) {
        if (argument != nullptr) Bind(*static_cast<varo::MODEL_RENDER_EVENT*>(argument));
        return true;
    }
    if (hash == map_event::kUniBlockPropUpdate) {
        Commit();
        return true;
    }
    return false;
}

// ---- CMapRsCtrlFromMaterial ----------------------------------------------------------------------

void CMapRsCtrlFromMaterial::SwitchTechnique(varo::MODEL_RENDER_EVENT& event) {
    // m_base and kPairs hold three passes, so a higher pass code must stop here.
    if (m_ditherOn == 0 || event.context == nullptr || event.passCode > 2) return;
    varo::CDrawContext& context = *event.context;
    const uint32_t pass = event.passCode;
    // The presence of "AlphaDither" stands for the whole family: the depth, pre-draw and instanced
    // variants are not looked up one by one.
    const bool hasDither =
        varo::CShaderLibrary::FindTechnique(context.GetEffect(), "AlphaDither"_h, 0) != 0xFFFF;
    if (!hasDither || event.dither == 0) {
        // Puts back the technique remembered for this pass. 0 means no switch was made since the
        // last update, so the context's technique stands.
        if (m_base[pass] != 0) context.SetTechnique(m_base[pass], 0);
        return;
    }
    const uint32_t current = context.GetTechniqueHash();
    for (const DitherPair& pair : kPairs[pass]) {
        if (pair.base != current) continue;
        // Remembered before the switch, because afterwards the context reports the dither variant.
        m_base[pass] = current;
        context.SetTechnique(pair.dither, 0);  // a new technique resets the context's cache
        return;
    }
}

bool CMapRsCtrlFromMaterial::OnMessage(uint32_t hash, void* argument, int32_t, const void*) {
    if (hash == map_event::kGmdCObjectOnRender) {
        if (argument != nullptr) SwitchTechnique(*static_cast<varo::MODEL_RENDER_EVENT*>(argument));
        return true;
    }
    if (hash == map_event::kUniBlockPropUpdate) {
        const varo::gmdCObjModel* model = GetObject() != nullptr ? varo::GetObjectModel(GetObject()) : nullptr;
        // Without a model the alpha counts as 1, which turns dithering off.
        const float alpha = model != nullptr ? model->m_alpha : 1.0f;
        m_ditherOn = alpha < kAlphaDitherBelow ? 1 : 0;
        // Forgets the remembered techniques, so a draw can only go back to one seen since this
        // update.
        m_base[0] = m_base[1] = m_base[2] = 0;
        return true;
    }
    return false;
}

}  // namespace vesk
