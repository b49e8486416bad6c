// The fixture of the maps' program-level tests, on a field resting in free movement.
#pragma once

#include "tests/support/program_fixture.h"

namespace varo::test {

class MapFrames : public ProgramFrames {
protected:
    MapFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

}  // namespace varo::test
