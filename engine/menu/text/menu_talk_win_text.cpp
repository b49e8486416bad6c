// The talk text's selection tag (see menu_talk_win_text.h).
#include "engine/menu/text/menu_talk_win_text.h"

#include <cstdio>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/system_font.h"
#include "engine/render/device/device_unit.h"

namespace varo {

namespace talk_win_text_detail {

bool IsTalkTagSeparator(char c) {
    return c == ' ' || c == '\t' || c == '/';
}

bool IsTalkTagDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace talk_win_text_detail

bool ReadTalkSelectionTag(const char* body, uint32_t length, TALK_TEXT_SELECTION* out) {
    using namespace talk_win_text_detail;
    if (body == nullptr || out == nullptr || length < 4 || body[0] != 'S' || body[1] != 'E' || body[2] != 'L')
        return false;
    uint32_t at = 3;
    int32_t number = 0;
    for (int i = 0; i < 4; ++i, ++at) {
        if (at >= length || !IsTalkTagDigit(body[at])) return false;
        number = number * 10 + (body[at] - '0');
    }
    int32_t values[2] = {-1, -1};
    for (int32_t& value : values) {
        while (at < length && IsTalkTagSeparator(body[at])) ++at;
        if (at >= length || !IsTalkTagDigit(body[at])) return false;
        value = body[at++] - '0';
    }
    char name[24];
    std::snprintf(name, sizeof name, "sysmes_sel_%04d", static_cast<int>(number));
    out->choiceTextHash = CalcNameHash(name);
    out->firstValue = values[0];
    out->secondValue = values[1];
    out->selected = 1;
    return true;
}

CMenuTalkWinText::~CMenuTalkWinText() {
    RemoveTagHandler(m_stringHandle);
}

void CMenuTalkWinText::RemoveTagHandler(uint32_t handle) {
    CSystemFont::DATA* record = FindFontString(handle);
    if (record != nullptr && record->tagUser == this) {
        record->tagCallback = nullptr;
        record->tagUser = nullptr;
    }
}

void CMenuTalkWinText::ClearSelection() {
    m_choiceTextHash = 0;
    m_firstChoice = -1;
    m_secondChoice = -1;
    m_selectionFlag = 0;
    ClearChoiceTag();
    if (AreKickedDrawsFinished()) {
        m_drawnSelection = TALK_TEXT_SELECTION{};
        m_dropDrawnSelection = 0;
    } else {
        m_dropDrawnSelection = 1;
    }
}

bool CMenuTalkWinText::TakeDrawnSelection() {
    if (!AreKickedDrawsFinished()) return false;
    const TALK_TEXT_SELECTION drawn = m_drawnSelection;
    m_drawnSelection = TALK_TEXT_SELECTION{};
    if (m_dropDrawnSelection != 0) {
        m_dropDrawnSelection = 0;
        return true;
    }
    if (drawn.selected == 0) return true;
    m_choiceTextHash = drawn.choiceTextHash;
    m_firstChoice = drawn.firstValue;
    m_secondChoice = drawn.secondValue;
    m_selectionFlag = 1;
    // The choice-tag fields the talk commands read.
    m_choiceTextId = drawn.choiceTextHash;
    std::memcpy(m_choiceTagData, &drawn.firstValue, 4);
    std::memcpy(m_choiceTagData + 4, &drawn.secondValue, 4);
    m_hasChoiceTag = 1;
    return true;
}

void CMenuTalkWinText::Detach() {
    RemoveTagHandler(m_stringHandle);
    ClearSelection();
    m_tagLengthTotal = 0;
    CRefModelMenuText::Detach();
}

void CMenuTalkWinText::UpdatePhase02() {
    // The frame's updates begin once the last frame's draws have ended: what they met is taken.
    TakeDrawnSelection();
    // The talk text shows its characters one by one.
    StepShowString();
    CSystemFont::DATA* record = m_font != nullptr ? FindFontString(m_stringHandle) : nullptr;
    if (record == nullptr || record->owner != m_font) return;
    if (record->tagCallback != nullptr) return;
    if (!m_font->SetStringTagCallback(m_stringHandle, &CMenuTalkWinText::OnTextTag, this)) ClearSelection();
}

void CMenuTalkWinText::OnSetString() {
    // A new string has its own tag, or none: the one read from the last string (a question whose
    // choices were shown) must not make the next line ask it again.
    ClearSelection();
    if (m_stringHandle == 0 || m_font == nullptr) return;
    if (m_releasedHandle != 0 && m_releasedHandle != m_stringHandle) {
        RemoveTagHandler(m_releasedHandle);
        m_tagLengthTotal = 0;
    }
    m_tagLengthTotal = m_font->GetStringTagLength(m_stringHandle);
}

CMenuTalkWinText* AddMenuTalkWinText(CObject* object) {
    // Made by name on the object, outside the program's class table.
    return AddUnlistedProperty<CMenuTalkWinText>(object, "CMenuTalkWinText");
}

bool CMenuTalkWinText::OnTextTag(const char* body, uint32_t length, void* text) {
    auto* self = static_cast<CMenuTalkWinText*>(text);
    if (self == nullptr || length == 0) return false;
    TALK_TEXT_SELECTION tag;
    if (!ReadTalkSelectionTag(body, length, &tag)) return false;
    // Draw side only: the main thread takes it over once the draw has ended.
    self->m_drawnSelection = tag;
    return true;
}

}  // namespace varo
