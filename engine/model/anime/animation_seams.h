// The animation component as the receiver of the model set-up's animation entries and as the
// player view of the simple animations.
#pragma once

namespace varo {

class IModelAnimationSetup;
class ISimpleAnimationPlayer;

IModelAnimationSetup& GetAnimationComponentSetup();
ISimpleAnimationPlayer& GetAnimationComponentPlayer();
// Installs both (start-up); the teardown takes out those still installed.
void InstallAnimationComponentSeams();
void RemoveAnimationComponentSeams();

}  // namespace varo
