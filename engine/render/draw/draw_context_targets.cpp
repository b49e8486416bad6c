// Render targets of the draw context: the four-level target stack with its embedded records for
// ad-hoc target sets, the target apply at commit (a texture that becomes a target is first
// unbound from shader inputs), the clear, the viewport and scissor and the screen-layout forms.
// Targets are sent only when a view differs from the last bound list.
#include <cmath>
#include <cstring>

#include "engine/render/draw/draw_context.h"
#include "engine/render/screen_layout.h"
#include "platform/gfx/gfx.h"

namespace varo {

namespace {
// A value no view has: the last-bound list holds it so that the next apply always sends.
const uint8_t g_targetsNeverBound = 0;
const void* const kTargetsNeverBound = &g_targetsNeverBound;

// The size a target is laid out at: the swap chain's with selection 0, else its own.
void TargetsLayoutSize(const RenderTarget* target, uint16_t selection, int32_t* width, int32_t* height) {
    // Tests the whole selection word, depth bit included. Selection 0x8000 (depth without colours)
    // therefore takes the target's own size even when it has a swap chain, which matches
    // FlushRenderTargets binding the back buffer for selection 0 alone.
    if (selection == 0 && target->swap != nullptr) {
        *width = target->swap->width;
        *height = target->swap->height;
    } else {
        *width = target->width;
        *height = target->height;
    }
}

int32_t TargetsRound(float value) {
    return static_cast<int32_t>(value + 0.5f);
}
}  // namespace

// Reduces a target to the plain values the layout functions work on. A null target yields a
// default-constructed layout, so the overloads below accept null and leave that case to the layout
// form. The size is the target's own, never the swap chain's.
ScreenLayoutTarget GetScreenLayoutTarget(const RenderTarget* target) {
    ScreenLayoutTarget t;
    if (target == nullptr) return t;
    t.width = target->width;
    t.height = target->height;
    t.referenceWidth = target->referenceWidth;
    t.referenceHeight = target->referenceHeight;
    t.scaleMode = target->scaleMode;
    return t;
}

// The argument type picks the overload that takes a ScreenLayoutTarget, so this forwards and does
// not call itself. The other overloads below work the same way.
float CalcScreenAspect(const RenderTarget* target) {
    return CalcScreenAspect(GetScreenLayoutTarget(target));
}

ScreenFit CalcScreenFit(const RenderTarget* target, uint8_t alignment, uint8_t mode) {
    return CalcScreenFit(GetScreenLayoutTarget(target), alignment, mode);
}

void ScreenFitPosition(const RenderTarget* target, int32_t* outX, int32_t* outY, int32_t inX, int32_t inY,
                       uint8_t alignment, uint8_t mode) {
    ScreenFitPosition(GetScreenLayoutTarget(target), outX, outY, inX, inY, alignment, mode);
}

void CalcAlignOffset(const RenderTarget* target, float* outX, float* outY, float scale, uint8_t alignment,
                     float factorX, float factorY) {
    CalcAlignOffset(GetScreenLayoutTarget(target), outX, outY, scale, alignment, factorX, factorY);
}

void FitViewportToAspect(TMatrix44* projection, uint8_t alignment, uint8_t mode, const RenderTarget* target) {
    FitViewportToAspect(projection, alignment, mode, GetScreenLayoutTarget(target));
}

void AdjustLayoutTransform(TMatrix24* transform, uint8_t alignment, uint8_t mode,
                           const RenderTarget* target) {
    AdjustLayoutTransform(transform, alignment, mode, GetScreenLayoutTarget(target));
}

// ---- the stack -----------------------------------------------------------------------------------

RenderTarget* CDrawContext::GetRenderTarget() const {
    // The depth counts used levels, so the top sits at depth - 1. Null means either an empty stack
    // or a level that was pushed with a null target.
    return m_targetDepth > 0 ? m_targetStack[m_targetDepth - 1].target : nullptr;
}

uint16_t CDrawContext::GetRenderTargetSelection() const {
    return m_targetDepth > 0 ? m_targetStack[m_targetDepth - 1].selection : 0;
}

RenderTarget* CDrawContext::GetCustomRenderTarget() const {
    // With an empty stack this falls back to the record of level 0, the one the first pushed level
    // will use. Each level has its own record, so the pointer returned here differs from one depth
    // to the next.
    const uint32_t level = m_targetDepth > 0 ? m_targetDepth - 1u : 0u;
    return const_cast<RenderTarget*>(&m_customTargets[level]);
}

// Runs whenever the top of the stack changes to a different target or selection. Besides marking
// the targets for the next flush it resets viewport and scissor to the full layout size and turns
// the scissor test off, so a caller's own viewport or scissor must be set after the target, not
// before. With a null target the viewport and scissor stay as they were.
void CDrawContext::ApplyRenderTarget() {
    m_dirtyGroups |= kDirtyTargets;
    RenderTarget* target = GetRenderTarget();
    if (target == nullptr) return;
    int32_t width = 0;
    int32_t height = 0;
    TargetsLayoutSize(target, GetRenderTargetSelection(), &width, &height);
    m_viewport = {0, 0, width, height};
    m_scissor = {0, 0, width, height};
    m_dirtyGroups |= kDirtyViewport | kDirtyScissor;
    SetRenderState(render_state::kScissorEnable, 0);
}

// Adds a level and returns false, changing nothing, when the stack is full. A caller must not pop
// for a push that failed, or it would remove someone else's level.
bool CDrawContext::PushRenderTarget(RenderTarget* target, uint16_t colorSelection, bool depth) {
    if (m_targetDepth >= kTargetStackLevels) return false;
    // Packs the choice into one word: bits 0-14 pick colours, bit 15 asks for depth. Colour 0 with
    // depth gives 0x8001, no colour with depth gives 0x8000, and 0 means the swap chain's back
    // buffer if the target has one.
    const uint16_t selection = static_cast<uint16_t>((colorSelection & 0x7FFFu) | (depth ? 0x8000u : 0u));
    // Must be worked out before the level is written, because both getters read the current top.
    // Pushing what is already on top skips the apply, so the viewport and scissor set by the
    // caller survive.
    const bool differs =
        m_targetDepth == 0 || GetRenderTarget() != target || GetRenderTargetSelection() != selection;
    m_targetStack[m_targetDepth++] = {target, selection};
    if (differs) ApplyRenderTarget();
    return true;
}

// Replaces the top level in place, so the depth stays the same and no extra pop is needed. On an
// empty stack it pushes the first level instead, and that level does need a pop. Setting the same
// target and selection again does nothing.
void CDrawContext::SetRenderTarget(RenderTarget* target, uint16_t colorSelection, bool depth) {
    if (m_targetDepth == 0) {
        PushRenderTarget(target, colorSelection, depth);
        return;
    }
    const uint16_t selection = static_cast<uint16_t>((colorSelection & 0x7FFFu) | (depth ? 0x8000u : 0u));
    TargetLevel& top = m_targetStack[m_targetDepth - 1];
    if (top.target == target && top.selection == selection) return;
    top = {target, selection};
    ApplyRenderTarget();
}

// Removes the top level and returns its target, or null on an empty stack. Viewport and scissor
// are not part of a level: if the level below differs they are reset to that target's full size,
// not to the values in force before the push. Popping the last level applies nothing.
RenderTarget* CDrawContext::PopRenderTarget() {
    if (m_targetDepth == 0) return nullptr;
    // Copied by value because the slot is cleared on the next line, while the target and selection
    // are still needed for the comparisons and the return value.
    const TargetLevel popped = m_targetStack[--m_targetDepth];
    m_targetStack[m_targetDepth] = TargetLevel{};
    RenderTarget& record = m_customTargets[m_targetDepth];
    // The embedded record belongs to the level and not to the caller, so it is emptied when its
    // level goes away. The views it held must not show up again when the level is reused, and a
    // caller that receives this pointer gets a record without colours or size.
    if (popped.target == &record) {
        std::memset(m_customEntries[m_targetDepth], 0, sizeof m_customEntries[m_targetDepth]);
        record.colorCount = 0;
        record.sharedColorMask = 0;
        record.width = 0;
        record.height = 0;
    }
    if (m_targetDepth > 0) {
        const TargetLevel& below = m_targetStack[m_targetDepth - 1];
        if (below.target != popped.target || below.selection != popped.selection) ApplyRenderTarget();
    }
    return popped.target;
}

// Turns the top level into its embedded record, either empty or filled from the target that was
// there. An empty record has size 0 x 0, and the apply at the end sets the viewport to that, so a
// caller that then adds targets has to set the viewport again.
void CDrawContext::MakeCustomRenderTarget(bool copy) {
    if (m_targetDepth == 0) return;
    const uint32_t level = m_targetDepth - 1u;
    RenderTarget& record = m_customTargets[level];
    TARGET_ENTRY* entries = m_customEntries[level];
    // Read before the level is overwritten at the end, since it is the source of the copy.
    RenderTarget* current = m_targetStack[level].target;
    std::memset(entries, 0, sizeof m_customEntries[level]);
    record.colorCount = 0;
    record.sharedColorMask = 0;
    record.width = 0;
    record.height = 0;
    record.referenceWidth = 0;
    record.referenceHeight = 0;
    record.scaleMode = 0;
    // If the level already uses its own record, the source is the record that was just cleared and
    // there is nothing left to copy. Calling this twice on one level with copy set therefore
    // leaves it empty.
    if (copy && current != nullptr && current != &record) {
        const uint32_t count = current->colorCount < kMaxColorViews ? current->colorCount : kMaxColorViews;
        for (uint32_t j = 0; j < count; ++j) {
            entries[j] = current->colors[j];
            // The entry is a copy of the original's values, and source keeps the address of the
            // original entry. A later change to the original's view does not reach the copy.
            entries[j].source = &current->colors[j];
            // FlushRenderTargets and Clear use a colour of an embedded record only if its bit is
            // set here, so each copied colour needs its bit. Three colours give mask 0x7.
            record.sharedColorMask = static_cast<uint16_t>(record.sharedColorMask | (1u << j));
        }
        record.colorCount = static_cast<uint8_t>(count);
        if (current->depth != nullptr) {
            entries[kMaxColorViews] = *current->depth;
            entries[kMaxColorViews].source = current->depth;
        }
        record.width = current->width;
        record.height = current->height;
        record.referenceWidth = current->referenceWidth;
        record.referenceHeight = current->referenceHeight;
        record.scaleMode = current->scaleMode;
    }
    // All fifteen colour bits plus depth are selected. The record's colour count and mask then
    // decide which colours take part, so the selection need not change as colours are added or
    // removed.
    m_targetStack[level] = {&record, 0xFFFF};
    ApplyRenderTarget();
}

bool CDrawContext::PushCustomRenderTarget(bool copy) {
    if (m_targetDepth >= kTargetStackLevels) return false;
    // Duplicates the current top first, because MakeCustomRenderTarget looks for its copy source
    // in the top level. The new level has another record than the one below, so an ad-hoc set can
    // be copied and changed without touching the lower one.
    m_targetStack[m_targetDepth] = m_targetDepth > 0 ? m_targetStack[m_targetDepth - 1] : TargetLevel{};
    ++m_targetDepth;
    MakeCustomRenderTarget(copy);
    return true;
}

// Edits the embedded record of the top level, which has an effect on drawing when that level was
// made custom. A null target or a colour index past the target's count empties the slot.
void CDrawContext::SetCustomColorTarget(uint32_t index, RenderTarget* target, uint32_t colorIndex) {
    if (index >= kMaxColorViews || m_targetDepth == 0) return;
    const uint32_t level = m_targetDepth - 1u;
    RenderTarget& record = m_customTargets[level];
    TARGET_ENTRY& entry = m_customEntries[level][index];
    if (target == nullptr || colorIndex >= target->colorCount) {
        entry = TARGET_ENTRY{};
        // The colour count is not lowered, so the slots after this one keep their positions: with
        // colours 0, 1 and 2 set, removing 1 leaves a null view in slot 1 and colour 2 still in
        // slot 2.
        record.sharedColorMask = static_cast<uint16_t>(record.sharedColorMask & ~(1u << index));
    } else {
        entry = target->colors[colorIndex];
        entry.source = &target->colors[colorIndex];
        record.sharedColorMask = static_cast<uint16_t>(record.sharedColorMask | (1u << index));
        // The count is the highest used index plus one. Setting index 2 in an empty record gives
        // 3, and slots 0 and 1 are bound as null because their mask bits are clear.
        if (record.colorCount <= index) record.colorCount = static_cast<uint8_t>(index + 1);
        // The record takes the size of whichever colour or depth target was set last. The current
        // viewport does not follow; ResetViewport picks up the new size.
        record.width = target->width;
        record.height = target->height;
    }
    m_dirtyGroups |= kDirtyTargets;
}

void CDrawContext::SetCustomDepthTarget(RenderTarget* target) {
    if (m_targetDepth == 0) return;
    const uint32_t level = m_targetDepth - 1u;
    RenderTarget& record = m_customTargets[level];
    // Depth lives in the entry right after the colour entries of the level, at index
    // kMaxColorViews.
    TARGET_ENTRY& entry = m_customEntries[level][kMaxColorViews];
    if (target == nullptr || target->depth == nullptr || target->depth->view == nullptr) {
        entry = TARGET_ENTRY{};
    } else {
        entry = *target->depth;
        entry.source = target->depth;
        record.width = target->width;
        record.height = target->height;
    }
    m_dirtyGroups |= kDirtyTargets;
}

// Makes the next flush send the targets whatever they are. Null would not work as the marker,
// because an unused slot is remembered as null and would compare equal. The applied viewport and
// scissor are not touched.
void CDrawContext::InvalidateTargets() {
    for (const void*& view : m_lastColorViews) view = kTargetsNeverBound;
    m_lastDepthView = kTargetsNeverBound;
    m_dirtyGroups |= kDirtyTargets;
}

// ---- commit steps 1-3 ----------------------------------------------------------------------------

void CDrawContext::FlushRenderTargets() {
    m_dirtyGroups &= static_cast<uint16_t>(~kDirtyTargets);
    RenderTarget* target = GetRenderTarget();
    if (target == nullptr || m_pDeferred == nullptr) return;
    const uint16_t selection = GetRenderTargetSelection();
    // The address tells whether the target is one of this context's embedded records. Only for
    // those does the shared colour mask decide which colours may be bound.
    const bool restricted = target >= &m_customTargets[0] && target < &m_customTargets[kCustomTargetCount];
    plat::gfx::RenderTargetView* views[kMaxColorViews] = {};
    uint32_t count = 0;
    if ((selection & 0x7FFFu) != 0) {
        // Stops at 15 because bit 15 of the selection is the depth flag, not a colour.
        for (uint32_t j = 0; j < target->colorCount && j < 15 && count < kMaxColorViews; ++j) {
            if ((selection & (1u << j)) == 0) continue;
            const TARGET_ENTRY& entry = target->colors[j];
            const bool allowed = !restricted || (target->sharedColorMask & (1u << j)) != 0;
            RemoveTextureFromResources(entry.texture);
            // Selected colours are packed without gaps: selection bits 0 and 2 fill slots 0 and 1.
            // A colour the mask does not allow still takes a slot, as null, so the colours after
            // it do not move.
            views[count++] = allowed ? static_cast<plat::gfx::RenderTargetView*>(entry.view) : nullptr;
        }
    } else if (selection == 0 && target->swap != nullptr) {
        views[count++] = target->swap->backBufferView;
    }
    plat::gfx::DepthStencilView* depth = nullptr;
    if ((selection & 0x8000u) != 0 && target->depth != nullptr && target->depth->view != nullptr) {
        RemoveTextureFromResources(target->depth->texture);
        depth = static_cast<plat::gfx::DepthStencilView*>(target->depth->view);
    }
    bool same = depth == m_lastDepthView;
    for (uint32_t i = 0; i < kMaxColorViews && same; ++i) {
        // Slots past the count compare as null, so going from two colours to one is seen as a
        // change even though the first view is the same.
        same = (i < count ? static_cast<const void*>(views[i]) : nullptr) == m_lastColorViews[i];
    }
    if (same) return;
    m_pDeferred->SetRenderTargets(count, views, depth);
    for (uint32_t i = 0; i < kMaxColorViews; ++i) m_lastColorViews[i] = i < count ? views[i] : nullptr;
    m_lastDepthView = depth;
}

void CDrawContext::FlushViewport() {
    m_dirtyGroups &= static_cast<uint16_t>(~kDirtyViewport);
    // Compares with what was last sent, so setting a viewport and then restoring it before the
    // commit costs no call.
    if (m_viewport == m_viewportApplied || m_pDeferred == nullptr) return;
    const plat::gfx::Viewport viewport{static_cast<float>(m_viewport.x),
                                       static_cast<float>(m_viewport.y),
                                       static_cast<float>(m_viewport.width),
                                       static_cast<float>(m_viewport.height),
                                       0.0f,
                                       1.0f};
    m_pDeferred->SetViewports(1, &viewport);
    m_viewportApplied = m_viewport;
}

void CDrawContext::FlushScissor() {
    m_dirtyGroups &= static_cast<uint16_t>(~kDirtyScissor);
    if (m_scissor == m_scissorApplied || m_pDeferred == nullptr) return;
    // The rectangle takes edges, not a size: x 10, y 20, width 100, height 50 becomes 10, 20, 110,
    // 70.
    const plat::gfx::Rect rect{m_scissor.x, m_scissor.y, m_scissor.x + m_scissor.width,
                               m_scissor.y + m_scissor.height};
    m_pDeferred->SetScissorRects(1, &rect);
    m_scissorApplied = m_scissor;
}

// ---- viewport and scissor ----------------------------------------------------------------------

void CDrawContext::ResetViewport() {
    RenderTarget* target = GetRenderTarget();
    int32_t width = 0;
    int32_t height = 0;
    if (target != nullptr) TargetsLayoutSize(target, GetRenderTargetSelection(), &width, &height);
    m_viewport = {0, 0, width, height};
    m_dirtyGroups |= kDirtyViewport;
}

void CDrawContext::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    m_viewport = {x, y, width < 0 ? 0 : width, height < 0 ? 0 : height};
    m_dirtyGroups |= kDirtyViewport;
}

// Fits a rectangle with the virtual aspect inside the target and places it by alignment: bits 0-1
// horizontal, bits 2-3 vertical, each 1, 2 or 3 for near edge, centre or far edge. Alignment 0
// takes the screen default.
void CDrawContext::SetViewportAspectFit(int32_t virtualWidth, int32_t virtualHeight, uint8_t alignment) {
    RenderTarget* target = GetRenderTarget();
    if (target == nullptr || virtualWidth <= 0 || virtualHeight <= 0) return;
    int32_t width = 0;
    int32_t height = 0;
    TargetsLayoutSize(target, GetRenderTargetSelection(), &width, &height);
    const int32_t a = alignment != 0 ? alignment : GetDefaultScreenAlignment();
    // The height the virtual picture needs at full target width, in 64 bits so that the product
    // cannot overflow. 1920 x 1080 on a 1280 x 1024 target gives 720, which leaves 304 rows over.
    const int64_t fitted = int64_t{virtualHeight} * width / virtualWidth;
    if (fitted == height) return;
    if (fitted < height) {
        // The spare rows are multiplied by 0, 1 or 2 and halved: with 304 spare, y is 0, 152 or
        // 304.
        const int64_t y = ((height - fitted) * (((a >> 2) & 3) - 1)) >> 1;
        m_viewport = {0, static_cast<int32_t>(y), width, static_cast<int32_t>(fitted)};
    } else {
        // The full width would need too much height, so the height is kept and the width reduced.
        // 1920 x 1080 on 2560 x 1080 gives w 1920, and x is 0, 320 or 640.
        const int64_t w = int64_t{virtualWidth} * height / virtualHeight;
        const int64_t x = (((a & 3) - 1) * (width - w)) >> 1;
        m_viewport = {static_cast<int32_t>(x), 0, static_cast<int32_t>(w), height};
    }
    m_dirtyGroups |= kDirtyViewport;
}

void CDrawContext::ResetScissor() {
    RenderTarget* target = GetRenderTarget();
    int32_t width = 0;
    int32_t height = 0;
    if (target != nullptr) TargetsLayoutSize(target, GetRenderTargetSelection(), &width, &height);
    m_scissor = {0, 0, width, height};
    m_dirtyGroups |= kDirtyScissor;
    // The rectangle covers the whole target, so the test can be off. SetScissor and
    // SetScissorVirtual turn it on again.
    SetRenderState(render_state::kScissorEnable, 0);
}

void CDrawContext::SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    m_scissor = {x, y, width, height};
    m_dirtyGroups |= kDirtyScissor;
    SetRenderState(render_state::kScissorEnable, 1);
}

// Maps a rectangle from reference units to target pixels: the fit offset is added, position and
// size are corrected for the aspect factor k, and the result is scaled and rounded. Without a
// target, or with one that has no size, the old scissor stays.
void CDrawContext::SetScissorVirtual(float x, float y, float width, float height, uint8_t alignment,
                                     uint8_t mode) {
    RenderTarget* target = GetRenderTarget();
    if (target == nullptr) return;
    const ScreenLayoutTarget layout = GetScreenLayoutTarget(target);
    if (layout.width <= 0 || layout.height <= 0) return;
    const uint8_t a = alignment != 0 ? alignment : GetDefaultScreenAlignment();
    const uint8_t m = mode != 0 ? mode : GetDefaultScreenFitMode();
    const ScreenFit fit = CalcScreenFit(layout, a, m);
    // A target without a reference size is its own reference, which makes the scale below 1.
    const float rw = static_cast<float>(layout.referenceWidth != 0 ? layout.referenceWidth : layout.width);
    const float rh = static_cast<float>(layout.referenceHeight != 0 ? layout.referenceHeight : layout.height);
    const float k = CalcScreenAspect(layout);
    float x1 = x + fit.offsetX;
    float y1 = y + fit.offsetY;
    float w1 = width;
    float h1 = height;
    if (GetScreenFitSwitch()) {
        y1 /= k;
        h1 /= k;
    } else if (m == 1) {
        if (k > 1.0f) {
            // Moves edge-aligned rectangles by half the extra reference width. With k 1.25 and rw
            // 1000, d is 0.25 * 1000 * 0.5 * -0.2 = -25, so near alignment adds 25 and far
            // alignment subtracts 25, before the division by k. Centred ones need no shift.
            const float d = (k - 1.0f) * rw * 0.5f * (1.0f / k - 1.0f);
            if ((a & 3) == 1) x1 -= d;
            if ((a & 3) == 3) x1 += d;
            x1 /= k;
            w1 /= k;
            y1 /= k;
            h1 /= k;
        } else if (k < 1.0f) {
            const float d = (1.0f / k - 1.0f) * rh * 0.5f * (k - 1.0f);
            if (((a >> 2) & 3) == 1) y1 -= d;
            if (((a >> 2) & 3) == 3) y1 += d;
        }
    } else if (m == 4 && k < 1.0f) {
        x1 /= k;
        w1 /= k;
        y1 /= k;
        h1 /= k;
    }
    // One factor, taken from the widths, serves both axes: a target 1920 wide with reference width
    // 1280 gives 1.5.
    const float e = static_cast<float>(layout.width) / rw;
    float sx = e * x1;
    float sy = e * y1;
    float sw = e * w1;
    float sh = e * h1;
    if (layout.scaleMode == 1) {
        sy *= 2.0f;
        sh *= 2.0f;
    } else if (layout.scaleMode == 2) {
        sx *= 2.0f;
        sy *= 2.0f;
        sw *= 2.0f;
        sh *= 2.0f;
    }
    m_scissor = {TargetsRound(sx), TargetsRound(sy), TargetsRound(sw), TargetsRound(sh)};
    m_dirtyGroups |= kDirtyScissor;
    SetRenderState(render_state::kScissorEnable, 1);
}

// ---- clear ---------------------------------------------------------------------------------------

void CDrawContext::Clear(RenderTarget* target, const float color[4], uint32_t flags) {
    if (target == nullptr || m_pDeferred == nullptr) return;
    const bool restricted = target >= &m_customTargets[0] && target < &m_customTargets[kCustomTargetCount];
    if ((flags & 1u) != 0 && color != nullptr) {
        uint32_t selected = (flags >> 8) & 0xFFFFu;
        if (selected == 0) selected = 0xFFFFu;
        const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        bool first = true;
        for (uint32_t j = 0; j < target->colorCount && j < 16; ++j) {
            if ((selected & (1u << j)) == 0) continue;
            if (restricted && (target->sharedColorMask & (1u << j)) == 0) continue;
            auto* view = static_cast<plat::gfx::RenderTargetView*>(target->colors[j].view);
            if (view == nullptr) continue;
            // The caller's colour goes to the first view actually cleared, and later ones get
            // zero. Flags 0x601 select colours 1 and 2: colour 1 gets the given colour, colour 2
            // gets zero. Skipped colours do not use up the first place.
            m_pDeferred->ClearRenderTarget(view, first ? color : zero);
            first = false;
        }
    }
    if ((flags & 6u) != 0 && target->depth != nullptr && target->depth->view != nullptr) {
        const uint32_t clearFlags = ((flags & 2u) != 0 ? plat::gfx::clear_flags::kDepth : 0u) |
                                    ((flags & 4u) != 0 ? plat::gfx::clear_flags::kStencil : 0u);
        m_pDeferred->ClearDepthStencil(static_cast<plat::gfx::DepthStencilView*>(target->depth->view),
                                       clearFlags, 1.0f, 0);
    }
}

}  // namespace varo
