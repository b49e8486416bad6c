// The fixture of the field characters' program-level tests, on a field resting in free movement.
#pragma once

#include "tests/support/program_fixture.h"

namespace varo::test {

class CharaFrames : public ProgramFrames {
protected:
    CharaFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

}  // namespace varo::test
