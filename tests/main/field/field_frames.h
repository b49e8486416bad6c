// The fixture of the field scene's program-level tests, on a field resting in free movement.
#pragma once

#include "tests/support/program_fixture.h"

namespace varo::test {

class FieldFrames : public ProgramFrames {
protected:
    FieldFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

}  // namespace varo::test
