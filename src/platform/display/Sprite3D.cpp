/*
 * Builds the matrix that places a container in depth; the pivot shift applies first, then scale,
 * turns about X, Y and Z, and finally the translation.
 */
#include "platform/display/Sprite3D.h"

namespace platform {

Matrix Sprite3D::transformationMatrix() const {
    Matrix m = Matrix::translation(-pivotX(), -pivotY());
    m = Matrix::scaling(scaleX(), scaleY()) * m;
    if (rotationX_ != 0)
        m = Matrix::rotationX(rotationX_) * m;
    if (rotationY_ != 0)
        m = Matrix::rotationY(rotationY_) * m;
    if (rotation() != 0)
        m = Matrix::rotationZ(rotation()) * m;
    return Matrix::translation(x(), y(), z_) * m;
}

} // namespace platform
