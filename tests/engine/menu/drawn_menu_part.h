// A menu part that writes its letter into a log each time the menu render list draws it (its
// phase 0x80 operation), so a test reads the drawing order as a string.
#pragma once

#include <string>

#include "engine/object/component.h"

namespace varo::test {

class DrawnMenuPart : public CComponent {
public:
    DrawnMenuPart(std::string* log, char name) : m_log(log), m_name(name) {}
    void UpdatePhase80() override { m_log->push_back(m_name); }
    CComponentType* GetComponentType() override { return nullptr; }

private:
    std::string* m_log;
    char m_name;
};

}  // namespace varo::test
