// CRefModelMenuText: a menu text that follows a text part of its layout model. Before every draw it
// places itself from the model: from the layout's text-part table (the part's box and position
// through the model's world matrix and its text node's move from its layout place, so an animated
// node carries its text), or, for a layout without one, from the four corners of its
// text mesh (projected through a camera record when there is one, else taken in world space). It
// takes the model's screen alignment and fit and, when asked, outlines its draw area. A text
// whose model is not drawn, pending deletion, inactive or not loaded is skipped and keeps its last
// placement. It does not run the show animation. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/menu/text/menu_text_component.h"

namespace varo {

class CObject;

// One text part of a layout: its box, its position in model space and its node.
struct MENU_LAYOUT_TEXT_PART {
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    float position[3] = {0.0f, 0.0f, 0.0f};
    uint16_t node = 0xFFFF;
};

// What placement reads of the layout model: the model object is drawn, active and loaded, its
// world matrix and scale, its text parts, its screen alignment and fit. The layout skeleton gives
// the parts: a "_text_" node's bind translation is the part's position, its bind scale the box.
struct MENU_LAYOUT_MODEL_VIEW {
    const TMatrix34* world = nullptr;
    float scale[3] = {1.0f, 1.0f, 1.0f};
    uint8_t screenAlign = 0;
    SCREEN_STRETCH screenStretch = kScreenStretchNone;
    uint16_t partCount = 0;
};

class CRefModelMenuText : public TAddPropertyCreator<CRefModelMenuText, CMenuText> {
public:
    CRefModelMenuText() = default;
    ~CRefModelMenuText() override = default;

    void UpdatePhase02() override {}
    void UpdatePhase08() override { RegisterModelDraw(); }
    void UpdatePhase80() override { DrawPlaced(); }
    void OnSetString() override {}

    // Recomputes the placement from the model; true when placed.
    bool UpdatePlacement();
    // Enters the render list with the text's sort value and pass (with depth for a world font).
    void RegisterModelDraw();
    // Places, then draws (nothing while the model is not drawn or not placed).
    void DrawPlaced();
    // Sort value 10, the alpha node, the attach hash reduced to its bit 31, scale 1.
    bool ResetPlacement(uint16_t alphaNode);
    // The text part's box, truncated; out pointers may be null; unchanged without a part.
    void GetModelBoxSize(uint16_t* width, uint16_t* height);
    // Takes the text quad's corners from a vertex stream (positions of `format` at `stride`
    // bytes apart): the first four distinct positions. False without positions; a stream shorter
    // than count x stride is not read past its size.
    bool CollectCorners(const uint8_t* vertices, uint32_t size, uint32_t count, uint32_t stride, uint32_t format,
                        uint16_t alphaNode);

    // The layout model the text follows: the owner object when it is a model, else its parent.
    CObject* GetLayoutObject() const;

    float m_corners[4][3] = {};
    float m_extraOffset[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_sortValue = 0;
    int32_t m_renderPass = 2;
    uint16_t m_textPartIndex = 0;
    uint16_t m_alphaNodeIndex = 0;
    uint32_t m_attachHash = 0;
    uint32_t m_cameraRecordId = 0;
    uint8_t m_keepBox = 1;
    uint8_t m_cornerCount = 0;

private:
    bool PlaceFromPart(const MENU_LAYOUT_MODEL_VIEW& view, const MENU_LAYOUT_TEXT_PART& part, float* m, float* l);
    bool PlaceFromCorners(const MENU_LAYOUT_MODEL_VIEW& view, float* m, float* l);
};

// The model's layout view and its text part `index`; false when the object is no loaded layout
// model or the index lies outside its parts.
bool GetMenuLayoutModelView(CObject* model, MENU_LAYOUT_MODEL_VIEW* out);
bool GetMenuLayoutTextPart(CObject* model, uint16_t index, MENU_LAYOUT_TEXT_PART* out);

// The four corners (world space) through a menu camera record onto a display of w x h: look-at
// from the record's eye to its target point of the table with its roll, its projection for the
// display, the viewport rows (w/2, 0, 0, w/2), (0, -h/2, 0, h/2), then divided by w (when not 0).
// Pixels, y down. The text takes the display's corners when its camera id names a record.
struct CAMERA_SETTING;
class CResMenuCameraData;
void ProjectMenuTextCorners(const CResMenuCameraData& table, const CAMERA_SETTING& camera, uint16_t w, uint16_t h,
                            float corners[4][3]);

// Outlines a rectangle with four opaque white bars 2 pixels thick in the 2D rectangle list
// (nothing while the list does not exist).
void DrawAreaFrame(float x, float y, float width, float height, uint8_t screenAlign, SCREEN_STRETCH screenStretch);

}  // namespace varo
