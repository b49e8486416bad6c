// The field's 24 frame steps: component types without components whose type callback drives one
// field manager. They are order-0 types named "CSceneRpgNNN::Name", so the engine's type list
// runs them in the order of their numbers, interleaved by name with every other order-0 type.
// They are made once per process, at the first field start, and lie consecutively; the field
// scene switches their phases on and off. A journal the program installs records the order in
// which the steps and the field scene's own phase work ran. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CComponentType;
}

namespace vesk {

inline constexpr uint32_t kFieldStepCount = 24;

// The first of the 24 step types (step n is element n - 1), made on first use.
varo::CComponentType* GetFieldStepTypes();
// The steps a hidden field stops: 1 to 13 and 18 to 21 (numbered from 1).
bool IsFieldStepHideable(uint32_t number);
// Switches the steps on (their registered phases) or off; `hideableOnly` touches only the
// steps a hidden field stops.
void SetFieldStepsActive(bool active, bool hideableOnly);
// A field paused under a menu stops every step but the character and map builds and updates
// (14 to 17): the menu's own characters live in the field's object table and must still load
// and animate. Unpausing switches every step on again.
void SetFieldStepsPaused(bool paused);

// Marks of the field's frame work: steps 1 to 24 by number, the field scene's own phase
// operations by these values.
enum FieldFrameMark : uint8_t {
    kFieldMarkPhase1 = 101,
    kFieldMarkPhase2 = 102,
    kFieldMarkPhase4 = 104,
    kFieldMarkPhase8 = 108,
};
// The marks in the order their work ran, until the journal is full (later marks are dropped and
// counted).
struct FieldFrameJournal {
    static constexpr uint32_t kCapacity = 128;
    uint8_t marks[kCapacity] = {};
    uint32_t count = 0;
    uint32_t dropped = 0;
};
// Installs a journal (null: none) and returns the one installed before.
FieldFrameJournal* SetFieldFrameJournal(FieldFrameJournal* journal);
// Appends a mark to the installed journal (nothing without one).
void NoteFieldFrameWork(uint8_t mark);

}  // namespace vesk
