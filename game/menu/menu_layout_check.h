// Layers that went on without the layout their menu data names. The menu engine sets a layer up
// without a model when its layout file is not there or cannot be read, so that no screen waits
// for ever on it; a screen whose work needs the layout (a caption that waits for its open
// motion, a list that fills its rows) asks here, names the file and ends its work.
#pragma once

#include <cstdint>

namespace varo {
class CMenuObject;
}

namespace vesk {

// True when copy `instance` of the layer `layerHash` of `screen` has been set up without the
// layout its menu data names; the layout's path in the data folder is then in `out`. False for a
// layer still setting up, one with its model, one whose menu data names no layout, or a screen
// without menu data.
bool FindUnreadLayout(const varo::CMenuObject& screen, uint32_t layerHash, uint32_t instance, char* out,
                      uint32_t capacity);

}  // namespace vesk
