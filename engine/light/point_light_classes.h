// Start-up of the point-light classes: their class registrations are completed before the main
// code runs, and the application gives the root object one block property of each kind so that
// every drawn mesh (whose render event also reaches the root) gets its point-light block.
#pragma once

namespace varo {

class CObject;

// Creates a CPointLightSetUBProperty and a CPointLightNearSearch on `root` by class name; true
// when both were made.
bool AttachRootPointLightProperties(CObject* root);

}  // namespace varo
