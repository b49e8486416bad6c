// The selection tag of talk window texts: a tag body "SEL" + a four-digit choice text number, then
// the first and the second choice value (one digit each, after spaces, tabs or slashes). The
// choices are the texts of the hash of "sysmes_sel_%04d". Every read stays inside the body given.
#pragma once

#include <cstdint>

#include "engine/menu/menu_ref_model_text.h"

namespace varo {

struct TALK_TEXT_SELECTION {
    uint32_t choiceTextHash = 0;
    int32_t firstValue = -1;
    int32_t secondValue = -1;
    uint32_t selected = 0;  // 1 once a tag was read
};

// The tag body of `length` bytes (not terminated) into `out`; true when it is a whole selection
// tag. Anything else (no "SEL", fewer than four digits, a choice value that is not a digit, a
// body cut short) is not handled and leaves `out` unchanged.
bool ReadTalkSelectionTag(const char* body, uint32_t length, TALK_TEXT_SELECTION* out);

// The text part of talk windows: a model-placed menu text whose string record hands its "<...>"
// tags to OnTextTag while it is drawn, so a selection tag in the message names the choice list to
// offer after it. The tag's values are also the text's choice-tag fields the talk commands read.
// The handler runs where the string is drawn, on a draw worker that may still be drawing while
// the main thread goes on: it writes only the draw-side record, and the main thread takes that
// over (TakeDrawnSelection) once the kicked draws have ended. The five fields and the choice-tag
// fields are the main thread's alone.
class CMenuTalkWinText : public TAddPropertyCreator<CMenuTalkWinText, CRefModelMenuText> {
public:
    CMenuTalkWinText() = default;
    ~CMenuTalkWinText() override;

    // Removes the tag handler from the string record and clears the selection, then detaches.
    void Detach() override;
    // The menu text's own step, then the tag handler installed on a record that has none.
    void UpdatePhase02() override;
    // The string changed: the previous record loses the handler, the tag length total is the new
    // record's.
    void OnSetString() override;
    // One "<...>" tag of the drawn string; `text` is the talk text. True when handled.
    static bool OnTextTag(const char* body, uint32_t length, void* text);

    // Resets the five fields (and the text's choice-tag fields); a tag drawn before the reset is
    // not taken over after it.
    void ClearSelection();
    // Main thread: when the kicked draws have ended, the selection tag they met becomes the
    // text's fields (a later draw meets it again, so a tag not yet drawn is only a frame late).
    // Runs at the text's step; readers of the fields may run it first. False while draws run.
    bool TakeDrawnSelection();

    uint32_t m_choiceTextHash = 0;
    int32_t m_firstChoice = -1;
    int32_t m_secondChoice = -1;
    uint32_t m_selectionFlag = 0;
    uint32_t m_tagLengthTotal = 0;

private:
    void RemoveTagHandler(uint32_t handle);

    // Written by OnTextTag on the drawing thread; read and reset by the main thread only while
    // no kicked draw runs.
    TALK_TEXT_SELECTION m_drawnSelection;
    // A reset came while draws ran: what they wrote is dropped at the next take-over.
    uint8_t m_dropDrawnSelection = 0;
};

// A talk-window text on the object (its creator by name); null when it cannot be made.
CMenuTalkWinText* AddMenuTalkWinText(CObject* object);

}  // namespace varo
