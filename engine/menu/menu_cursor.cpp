// The menu cursor component: set-up, the focus cursor with its blink and flashes, the swap mark
// (see menu_cursor.h).
#include "engine/menu/menu_cursor.h"

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/res_mesh.h"
#include "engine/object/component_type.h"

namespace varo {
namespace menu_cursor_detail {

// Called through the start-up record below in the class registration step; the class is bound
// under the hash of the same name that StaticComponentType uses.
void CompleteMenuCursorClass() {
    using varo::operator""_h;
    CompleteAndBindClass<CMenuCursorCtrl>("CMenuCursorCtrl"_h);
}

VARO_STARTUP_RECORD(kMenuCursorClassRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteMenuCursorClass, nullptr, nullptr);

// The mesh node number of the name in the model's first mesh, or -1.
int32_t FindCursorNode(const gmdCObjModel& model, uint32_t nameHash) {
    // A linear search in which the first match wins. Setup uses the result as an index into the
    // mesh's primitives too, so it has to stay the position in the node name table.
    if (model.GetMeshPartCount() == 0) return -1;
    const MESH_PART_INFO* part = const_cast<gmdCObjModel&>(model).GetPart(0);
    const MESH_RES_DATA* data = part != nullptr && part->m_pMesh != nullptr ? part->m_pMesh->GetMeshData() : nullptr;
    if (data == nullptr || data->nodeNameHashes == nullptr) return -1;
    for (uint16_t i = 0; i < data->nodeCount; ++i) {
        if (data->nodeNameHashes[i] == nameHash) return i;
    }
    return -1;
}

// The first mesh part's material parameters, made now when the mesh is bound without them.
MESH_PART_INFO* CursorMaterialPart(gmdCObjModel* model) {
    // Setup calls this for each copy, so the parameter buffers are normally made there and the
    // per-frame calls through CursorMaterial just find them. A non-null result guarantees that
    // m_pMaterialParams is set.
    MESH_PART_INFO* part = model != nullptr ? model->GetPart(0) : nullptr;
    if (part == nullptr || part->m_pMesh == nullptr) return nullptr;
    if (part->m_pMaterialParams == nullptr && !model->MakeMaterialBuffers(0)) return nullptr;
    return part->m_pMaterialParams != nullptr ? part : nullptr;
}

}  // namespace menu_cursor_detail

uint8_t GetMenuLayerOpenState(const CMenuLayerObject& layer) {
    // Only the first track is read. A held track counts as open while playOut is 0; once it was
    // played out it reads as 2, the same as a track still playing out.
    switch (layer.m_tracks[0].state) {
        case MENU_LAYER_TRACK::kHeld: return layer.m_tracks[0].playOut != 0 ? 2 : 1;
        case MENU_LAYER_TRACK::kPlayingIn: return 0;
        case MENU_LAYER_TRACK::kPlayingOut: return 2;
        default: return 255;
    }
}

// clang-format off
VARO_PROPERTY_TABLE(CMenuCursorCtrl, CComponent::PropertyTable()){
    VARO_PROP(m_vColorOk),
    VARO_PROP(m_vColorSel),
    VARO_PROP(m_vColorSwap),
    VARO_PROP(m_menuObjName),
    VARO_PROP(m_layerName),
    VARO_PROP(m_refLayerName),
    VARO_PROP(m_cursorMeshName),
    VARO_PROP(m_fFadeSpeed),
    VARO_PROP(m_fFadeMinValue),
    VARO_PROP(m_fOkAnimeLoopFrame),
    VARO_PROP(m_fOkAnimeOutFrame),
    VARO_PROP(m_swapFocusIdx),
    VARO_PROP(m_matIdx),
    VARO_PROP(m_memFocusIdx),
    VARO_PROP(m_isFadeLock),
    VARO_PROP(m_isPlayCsrAnimeLock),
    VARO_PROP(m_isDrawEnable),
    VARO_PROP(m_isDrawAll),
    VARO_PROP(m_isAutoDrawVisible),
    VARO_PROP(m_isSetupEnd),
    VARO_PROP(m_isAutoColorChange),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CComponentType* CMenuCursorCtrl::StaticComponentType() {
    // Built on the first call. The phase mask holds phase 04 alone, which matches the one update
    // method the class overrides.
    static CComponentType s_type("CMenuCursorCtrl", kPhaseMask);
    return &s_type;
}

bool CMenuCursorCtrl::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash != "CMenuLayerObjectSetupDone"_h) return false;
    const auto* args = static_cast<const uint32_t*>(argument);
    // Two values are read, so a shorter message is refused before args[1] is touched; the copy
    // number that follows them is not used.
    if (args == nullptr || count < 2) return false;
    m_menuObjName = args[0];
    m_layerName = args[1];
    return true;
}

// Stores the names and nothing else; the copy count and the material index that belong to them are
// worked out by Setup.
void CMenuCursorCtrl::SetNames(uint32_t menuId, uint32_t layer, uint32_t refLayer, uint32_t cursorMesh) {
    m_menuObjName = menuId;
    m_layerName = layer;
    m_refLayerName = refLayer;
    m_cursorMeshName = cursorMesh;
}

bool CMenuCursorCtrl::SetTarget(uint32_t refLayer, uint32_t cursorMesh, uint16_t focusOffset) {
    m_refLayerName = refLayer;
    m_cursorMeshName = cursorMesh;
    m_focusOffset = focusOffset;
    // A false result is not final: m_isSetupEnd stays false and UpdatePhase04 tries again on the
    // next frame.
    return Setup();
}

void CMenuCursorCtrl::PlayOkAnime(uint8_t mode) {
    // The lock stops new flashes; one already running plays on. Without it all the flash state is
    // reset, so a call in the middle of a flash starts over from step 1.
    if (m_isPlayCsrAnimeLock) return;
    m_flashMode = mode;
    m_blinkPhase = 0.0f;
    m_flashPeak = 0.0f;
    m_flashTimer = 0.0f;
    m_flashStep = 1;
}

bool CMenuCursorCtrl::Setup() {
    using namespace menu_cursor_detail;
    // Cleared first so that each early return below leaves the cursor marked as not ready, and
    // UpdatePhase04 repeats the whole set-up until it succeeds.
    m_isSetupEnd = false;
    if (m_menuObjName == 0 || m_cursorMeshName == 0) return false;
    // Without a reference layer the watched layer carries its own cursor. The choice is stored, so
    // a later change of m_layerName does not move the cursor to the new layer's copies.
    if (m_refLayerName == 0) m_refLayerName = m_layerName;
    CMenuObject* menu = GetMenuObject(m_menuObjName);
    CMenuLayerObject* first = menu != nullptr ? menu->FindLayerObject(m_refLayerName, 0) : nullptr;
    if (first == nullptr || menu->GetMenuData() == nullptr) return false;
    m_menu = menu;
    m_copyCount = static_cast<uint16_t>(menu->GetLayerInstanceCount(m_refLayerName));
    gmdCObjModel* model = first->m_pModel;
    // A layer still loading is no error; its mesh data may only be read once slot 0 is ready, so
    // this frame gives up and a later one tries again.
    if (model == nullptr || first->IsLoading() || !model->IsSlotMeshReady(0)) return false;
    const int32_t node = FindCursorNode(*model, m_cursorMeshName);
    if (node < 0) return false;
    const MESH_RES_DATA* data = model->GetPart(0)->m_pMesh->GetMeshData();
    // The node number doubles as the primitive index, so it has to be checked before
    // primitives[node] is read.
    if (static_cast<uint32_t>(node) >= data->geometry.primitiveCount) return false;
    // A node's material is the one whose parameter blocks it draws with (32-byte blocks, four per
    // material of eight vectors).
    constexpr uint32_t kBlocksPerMaterial = kMaterialParamVectors * sizeof(TVector4) / 32u;
    // With four blocks per material, a node whose first block is 12 draws with material 12 / 4 =
    // 3.
    m_matIdx = static_cast<uint16_t>(data->geometry.primitives[node].firstParamBlock / kBlocksPerMaterial);
    // The index comes from the first copy but is used on all of them, so each copy must have that
    // material. One copy that is not ready fails the whole set-up.
    for (uint16_t i = 0; i < m_copyCount; ++i) {
        CMenuLayerObject* copy = menu->FindLayerObject(m_refLayerName, i);
        MESH_PART_INFO* part = copy != nullptr ? CursorMaterialPart(copy->m_pModel) : nullptr;
        if (part == nullptr || m_matIdx >= part->m_materialCount) return false;
    }
    m_isSetupEnd = true;
    return true;
}

float* CMenuCursorCtrl::CursorMaterial(CMenuLayerObject& copy) const {
    MESH_PART_INFO* part = menu_cursor_detail::CursorMaterialPart(copy.m_pModel);
    if (part == nullptr || m_matIdx >= part->m_materialCount) return nullptr;
    // Points at the material's first vector, used by the callers as four floats, red to alpha.
    // With eight vectors per material, material 3 starts at vector 24.
    return &part->m_pMaterialParams[size_t{m_matIdx} * kMaterialParamVectors].x;
}

void CMenuCursorCtrl::SetCursorVisible(CMenuLayerObject& copy, bool visible) const {
    if (copy.m_pModel != nullptr) copy.m_pModel->SetMeshVisible(m_cursorMeshName, visible);
}

void CMenuCursorCtrl::UpdatePhase04() {
    if (!m_isSetupEnd && !Setup()) return;
    CursorStep();
    // The swap mark has to come second: when it sits on the cursor's own copy its colour and alpha
    // replace the ones CursorStep wrote, and it shows a mesh that CursorStep may just have hidden.
    SwapStep();
}

// Writes one copy's colour for the running flash and falls back to kFlashNone at its end, after
// which CursorStep returns to the blink. With m_isAutoColorChange off only the alpha changes.
void CMenuCursorCtrl::FlashStep(float* rgba, bool first) {
    const float dt = GetDeltaTime();
    const bool colour = m_isAutoColorChange;
    const auto setColour = [rgba, colour](const TVector3& c) {
        if (colour) rgba[0] = c.x, rgba[1] = c.y, rgba[2] = c.z;
    };
    if (m_flashMode == kFlashFadeIn) {
        rgba[3] = m_blinkPhase;
        // A fixed step per frame, not scaled by the delta time: the alpha goes 0, 0.08, 0.16 and
        // so on, and the thirteenth frame passes 1 (13 x 0.08 = 1.04) and ends the fade.
        if (first) m_blinkPhase += 0.08f;
        if (m_blinkPhase > 1.0f) {
            m_blinkPhase = RestartPhase();
            rgba[3] = 1.0f;
            m_flashMode = kFlashNone;
        }
        return;
    }
    // PlayOkAnime stores whatever mode it is given; one that is neither flash is dropped here with
    // the colour left alone for this frame.
    if (m_flashMode != kFlashOk) {
        m_flashMode = kFlashNone;
        return;
    }
    switch (m_flashStep) {
        // The OK flash starts with one frame at alpha 0, so the jump to the peak in the next step
        // reads as a flash.
        case 1:
            setColour(m_vColorOk);
            rgba[3] = 0.0f;
            if (first) m_flashStep = 2;
            break;
        case 2:
            setColour(m_vColorOk);
            // The peak lies above full alpha and is kept, because steps 3 and 4 both start from
            // it.
            m_flashPeak = 1.3f;
            rgba[3] = m_flashPeak;
            if (first) m_flashStep = 3;
            break;
        case 3:
            setColour(m_vColorOk);
            rgba[3] = m_flashPeak;
            if (first) {
                m_flashTimer += dt;
                // The limit is compared with summed delta time, not with a number of frames: at
                // 0.05 and a delta of 0.02 the sums are 0.02, 0.04 and 0.06, so the third frame
                // ends the hold. The timer is cleared for the way out.
                if (m_flashTimer >= m_fOkAnimeLoopFrame) {
                    m_flashStep = 4;
                    m_flashTimer = 0.0f;
                }
            }
            break;
        default: {
            if (first) m_flashTimer += dt;
            // Tested before the blend, so an out time of 0 ends the flash on the first frame of
            // this step with the selection colour at full alpha.
            if (m_flashTimer >= m_fOkAnimeOutFrame) {
                setColour(m_vColorSel);
                rgba[3] = 1.0f;
                m_blinkPhase = RestartPhase();
                m_flashMode = kFlashNone;
                break;
            }
            const float t = m_fOkAnimeOutFrame > 0.0f ? m_flashTimer / m_fOkAnimeOutFrame : 1.0f;
            // Alpha and colour move in a straight line from the flash to the normal look: half way
            // from a peak of 1.3 the alpha is 1.3 - 0.3 x 0.5 = 1.15.
            rgba[3] = m_flashPeak + (1.0f - m_flashPeak) * t;
            setColour({m_vColorOk.x + (m_vColorSel.x - m_vColorOk.x) * t, m_vColorOk.y + (m_vColorSel.y - m_vColorOk.y) * t,
                       m_vColorOk.z + (m_vColorSel.z - m_vColorOk.z) * t});
            break;
        }
    }
}

void CMenuCursorCtrl::CursorStep() {
    CMenuObject* menu = GetMenuObject(m_menuObjName);
    CMenuLayerObject* watched = menu != nullptr ? menu->FindLayerObject(m_layerName, 0) : nullptr;
    if (watched == nullptr) return;
    // The focus position, and the copy that carries the cursor: on a list layer the list's item
    // under its cursor (none in an empty list) and its slot on the page; otherwise the layer's
    // focus past the focus offset.
    int32_t p = static_cast<int32_t>(watched->m_cursor);
    int32_t c = 0;
    if (const CMenuListView* list = watched->m_listView) {
        const MENU_LIST_SCROLL& scroll = list->GetScroll();
        // The page as laid out: the scroll's own count and cursor.
        p = scroll.itemCount > 0 ? ListCursorIndex(scroll) : -1;
        if (m_copyCount >= 2 && p >= 0) {
            // Items map to copies by their place on the page: item 12 with 5 slots is slot 2. A
            // slot without a copy ends the step and leaves all copies as they were.
            c = scroll.locatorNum > 0 ? p % scroll.locatorNum : 0;
            if (c >= static_cast<int32_t>(m_copyCount)) return;
        }
    } else if (m_copyCount >= 2) {
        // With an offset of 4, focus 6 lands on copy 2; a focus below the offset falls back to
        // copy 0.
        c = p >= static_cast<int32_t>(m_focusOffset) ? p - static_cast<int32_t>(m_focusOffset) : 0;
        // Past the last copy there is nothing to carry the cursor.
        if (c >= static_cast<int32_t>(m_copyCount)) return;
    }
    // An empty list arrives here with p at -1 and ends the step, as does a layer the menu has no
    // control entry for.
    if (p < 0 || menu->FindCtrlEntry(m_layerName) == nullptr) return;
    CMenuLayerObject* cursorCopy = menu->FindLayerObject(m_refLayerName, static_cast<uint32_t>(c));
    if (cursorCopy == nullptr) return;

    if (m_isAutoDrawVisible) {
        bool visible = m_isDrawEnable;
        const uint8_t state = GetMenuLayerOpenState(*cursorCopy);
        // A closing or closed copy hides the cursor. An opening one hides it while a flash runs;
        // with no flash it starts the fade-in, unless the lock is set.
        if (state != 1) {
            if (m_flashMode != kFlashNone || state != 0) {
                visible = false;
            } else if (!m_isPlayCsrAnimeLock) {
                m_flashMode = kFlashFadeIn;
                m_blinkPhase = 0.0f;
                m_flashStep = 1;
            }
        }
        if (m_copyCount < 2) {
            if (CMenuLayerObject* only = menu->FindLayerObject(m_refLayerName, 0)) SetCursorVisible(*only, visible);
        } else {
            // All copies are visited, not just the new one, so that the copy the focus has left
            // loses its cursor mesh.
            for (uint16_t i = 0; i < m_copyCount; ++i) {
                CMenuLayerObject* copy = menu->FindLayerObject(m_refLayerName, i);
                if (copy != nullptr) SetCursorVisible(*copy, (visible && i == c) || m_isDrawAll);
            }
        }
    }

    // A half-open range: the one copy under the focus, or all of them with m_isDrawAll, where a
    // change of focus does not count as a move.
    const uint16_t from = m_isDrawAll ? 0 : static_cast<uint16_t>(c);
    const uint16_t to = m_isDrawAll ? m_copyCount : static_cast<uint16_t>(c + 1);
    const bool moved = p != m_memFocusIdx && !m_isDrawAll;
    const bool waiting = !menu->CanAcceptFocus() || !menu->IsCtrlTakingInput(m_layerName);
    for (uint16_t i = from; i < to; ++i) {
        CMenuLayerObject* copy = menu->FindLayerObject(m_refLayerName, i);
        float* rgba = copy != nullptr ? CursorMaterial(*copy) : nullptr;
        // Ends the loop instead of skipping the copy; if this is the first one, no timer moves
        // this frame.
        if (rgba == nullptr) return;
        const bool first = i == from;
        if (m_isAutoColorChange) rgba[0] = m_vColorSel.x, rgba[1] = m_vColorSel.y, rgba[2] = m_vColorSel.z;
        // A running flash goes before the blink and leaves m_memFocusIdx alone, so a focus move
        // made during it is still noticed when it ends.
        if (m_flashMode != kFlashNone) {
            FlashStep(rgba, first);
        } else if (moved || waiting || m_isFadeLock) {
            m_memFocusIdx = static_cast<int16_t>(p);
            m_blinkPhase = RestartPhase();
            rgba[3] = 1.0f;
        } else {
            if (first) m_blinkPhase += GetDeltaTime();
            // Maps the sine from -1..1 to m_fFadeMinValue..1: with a minimum of 0.5 a sine of -1
            // gives 0.5, 0 gives 0.75 and 1 gives 1.
            rgba[3] = (std::sin(m_blinkPhase * m_fFadeSpeed) + 1.0f) * 0.5f * (1.0f - m_fFadeMinValue) + m_fFadeMinValue;
        }
        if (gmdCObjModelComponent* component = FindModelComponent(copy->GetModelObject())) component->m_changed = 1;
    }
}

void CMenuCursorCtrl::SwapStep() {
    // A negative index means no swap mark. Otherwise it is the copy number itself, without the
    // focus offset or the list page applied.
    if (m_swapFocusIdx < 0) return;
    CMenuObject* menu = GetMenuObject(m_menuObjName);
    CMenuLayerObject* copy = menu != nullptr ? menu->FindLayerObject(m_refLayerName, static_cast<uint32_t>(m_swapFocusIdx)) : nullptr;
    if (copy == nullptr) return;
    if (m_isAutoDrawVisible) SetCursorVisible(*copy, true);
    if (!m_isAutoColorChange) return;
    if (float* rgba = CursorMaterial(*copy)) {
        rgba[0] = m_vColorSwap.x, rgba[1] = m_vColorSwap.y, rgba[2] = m_vColorSwap.z, rgba[3] = 1.0f;
    }
}

}  // namespace varo
