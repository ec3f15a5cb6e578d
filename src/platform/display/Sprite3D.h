#pragma once
// A container placed in depth: its children are drawn and hit-tested through the stage's
// perspective (a field of view of one radian over the stage width, the camera facing the stage
// centre). At a small depth and no rotation about X or Y it looks flat.

#include "platform/display/Sprite.h"

namespace platform {

class Sprite3D : public Sprite {
public:
    // Depth: positive values lie further away and draw smaller, towards the stage centre.
    float z() const { return z_; }
    void setZ(float v) { z_ = v; }
    // Radians about the X axis (top edge away from the viewer) and the Y axis.
    float rotationX() const { return rotationX_; }
    void setRotationX(float v) { rotationX_ = v; }
    float rotationY() const { return rotationY_; }
    void setRotationY(float v) { rotationY_ = v; }
    // Rotation in the stage plane: the same as rotation().
    float rotationZ() const { return rotation(); }
    void setRotationZ(float v) { setRotation(v); }

    Matrix transformationMatrix() const override;

private:
    float z_ = 0, rotationX_ = 0, rotationY_ = 0;
};

using Sprite3DPtr = std::shared_ptr<Sprite3D>;

} // namespace platform
