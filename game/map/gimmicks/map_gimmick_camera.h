// What the map's gimmicks ask of the game's cameras, which sit above the map: when a map is left,
// a shake a gimmick started on the main camera stops with it, and a gimmick camera hands the
// camera back. The cameras answer through a seam
// (game/system/seam.h); without an answer nothing is stopped.
#pragma once

namespace vesk {

class IGimmickCameraLink {
public:
    // The main camera's shake stopped when it is shaking.
    virtual void StopMainCameraShake() const = 0;
    // The gimmick camera switched off with its steering; the chase camera takes over again when
    // the gimmick camera ran, easing the field of view back when the gimmick changed it.
    virtual void EndGimmickCamera() const = 0;

protected:
    ~IGimmickCameraLink() = default;
};

}  // namespace vesk
