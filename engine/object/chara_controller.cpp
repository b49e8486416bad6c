// The installed field-character controller (see chara_controller.h).
#include "engine/object/chara_controller.h"

namespace varo {
namespace chara_controller_detail {
// Not owned: nothing here deletes the controller, and callers must check for null.
ICharaController* g_charaController = nullptr;
}  // namespace chara_controller_detail

ICharaController* GetCharaController() {
    return chara_controller_detail::g_charaController;
}

// The old pointer is read before the overwrite, so a caller can reinstall it later.
ICharaController* SetCharaController(ICharaController* controller) {
    ICharaController* const previous = chara_controller_detail::g_charaController;
    chara_controller_detail::g_charaController = controller;
    return previous;
}

}  // namespace varo
