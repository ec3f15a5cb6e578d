/*
 * Does the rectangle, matrix and camera arithmetic that carries a local point of a nested object
 * to the stage and back. Matrices are chained with operator*, the outer placement on the left, and
 * the product is what the projection takes as `global`. Projecting applies that matrix and then
 * scales about the stage centre by depth; unprojecting solves the same geometry for the local
 * point. Nothing is kept between calls, so the only order that matters is that of the matrix
 * factors.
 */
#include "platform/geometry/Geometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

Rect Rect::intersection(const Rect& other) const {
    const float left = std::max(x, other.x), top = std::max(y, other.y);
    const float r = std::min(right(), other.right()), b = std::min(bottom(), other.bottom());
    // Rectangles that merely touch do not meet: spans 0..10 and 10..20 give left = 10 and r = 10,
    // hence a zero size. Without this test, rectangles further apart would yield a negative width
    // or height.
    if (r <= left || b <= top)
        return {left, top, 0, 0};
    return {left, top, r - left, b - top};
}

Rect Rect::united(const Rect& other) const {
    // Empty rectangles must drop out before the minimum is taken, as their position would still
    // count: an empty one at x = 0 joined with 100..110 would give a width of 110 instead of 10.
    if (other.empty())
        return *this;
    if (empty())
        return other;
    const float left = std::min(x, other.x), top = std::min(y, other.y);
    return {left, top, std::max(right(), other.right()) - left,
            std::max(bottom(), other.bottom()) - top};
}

Matrix Matrix::place2D(float x, float y, float pivotX, float pivotY, float scaleX, float scaleY,
                       float rotation) {
    float cos = 1, sin = 0;
    if (rotation != 0) {
        cos = std::cos(rotation);
        sin = std::sin(rotation);
    }
    Matrix r;
    // (a, b) is where one unit of local x goes and (c, d) one unit of local y, scaled first and
    // turned afterwards.
    const float a = cos * scaleX, b = sin * scaleX, c = -sin * scaleY, d = cos * scaleY;
    r.m[0][0] = a;
    r.m[0][1] = c;
    // Chosen so that the pivot lands exactly on (x, y). With x = 100, pivotX = 10, scaleX = 2 and
    // no rotation this is 80, and local 10 maps to 80 + 20 = 100.
    r.m[0][3] = x - (pivotX * a + pivotY * c);
    r.m[1][0] = b;
    r.m[1][1] = d;
    r.m[1][3] = y - (pivotX * b + pivotY * d);
    return r;
}

Matrix Matrix::translation(float x, float y, float z) {
    Matrix r;
    r.m[0][3] = x;
    r.m[1][3] = y;
    r.m[2][3] = z;
    return r;
}

Matrix Matrix::rotationX(float angle) {
    Matrix r;
    const float c = std::cos(angle), s = std::sin(angle);
    r.m[1][1] = c;
    r.m[1][2] = -s;
    r.m[2][1] = s;
    r.m[2][2] = c;
    return r;
}

Matrix Matrix::rotationY(float angle) {
    Matrix r;
    const float c = std::cos(angle), s = std::sin(angle);
    r.m[0][0] = c;
    r.m[0][2] = s;
    r.m[2][0] = -s;
    r.m[2][2] = c;
    return r;
}

Matrix Matrix::rotationZ(float angle) {
    return place2D(0, 0, 0, 0, 1, 1, angle);
}

Matrix Matrix::scaling(float sx, float sy, float sz) {
    Matrix r;
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
}

Matrix Matrix::operator*(const Matrix& inner) const {
    Matrix r;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // The unstored fourth row is (0, 0, 0, 1), so only the last column adds the outer
            // translation. scaling(2, 2) * translation(5, 0) moves by 10, the reverse order by 5.
            float sum = col == 3 ? m[row][3] : 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += m[row][k] * inner.m[k][col];
            r.m[row][col] = sum;
        }
    }
    return r;
}

std::optional<Matrix> Matrix::inverted() const {
    const double a = m[0][0], b = m[0][1], c = m[0][2];
    const double d = m[1][0], e = m[1][1], f = m[1][2];
    const double g = m[2][0], h = m[2][1], i = m[2][2];
    const double co0 = e * i - f * h, co1 = f * g - d * i, co2 = d * h - e * g;
    const double det = a * co0 + b * co1 + c * co2;
    // The limit is absolute, so extreme shrinking counts as flat too: a scale of 1e-7 in both X
    // and Y gives a determinant of 1e-14.
    if (std::abs(det) < 1e-12)
        return std::nullopt;
    const double inv[3][3] = {{co0 / det, (c * h - b * i) / det, (b * f - c * e) / det},
                              {co1 / det, (a * i - c * g) / det, (c * d - a * f) / det},
                              {co2 / det, (b * g - a * h) / det, (a * e - b * d) / det}};
    Matrix r;
    for (int row = 0; row < 3; ++row) {
        double t = 0;
        for (int k = 0; k < 3; ++k) {
            r.m[row][k] = static_cast<float>(inv[row][k]);
            // The inverse translation is the original one sent through the inverted 3x3 part and
            // negated. For scale 2 and translation 10 it is -5, so 20 maps back to 10 - 5 = 5.
            t -= inv[row][k] * m[k][3];
        }
        r.m[row][3] = static_cast<float>(t);
    }
    return r;
}

Point Matrix::apply(Point p, float* depth) const {
    if (depth)
        *depth = m[2][0] * p.x + m[2][1] * p.y + m[2][3];
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][3], m[1][0] * p.x + m[1][1] * p.y + m[1][3]};
}

Projection Projection::forStage(float stageWidth, float stageHeight) {
    const float fieldOfView = 1.0f;
    // Half the width over the tangent of half the angle makes the width at depth 0 fill the view:
    // 1366 gives about 1250.
    return {stageWidth / 2, stageHeight / 2, stageWidth / (2 * std::tan(fieldOfView / 2))};
}

Point Projection::project(const Matrix& global, Point local) const {
    float z = 0;
    const Point p = global.apply(local, &z);
    // At or behind the camera the division below would hit zero or mirror the point, so it is
    // returned without perspective.
    if (z == 0 || focal + z <= 0)
        return p;
    // With focal = 1250 and z = 1250, k is 0.5: a point 200 right of the centre is seen 100 right
    // of it.
    const float k = focal / (focal + z);
    return {centreX + (p.x - centreX) * k, centreY + (p.y - centreY) * k};
}

std::optional<Point> Projection::unproject(const Matrix& global, Point stagePoint) const {
    const auto& m = global.m;
    // Solve origin + x * colX + y * colY = camera + t * (stagePoint - camera) for x, y and t,
    // with the camera at (centreX, centreY, -focal).
    const double ax = m[0][0], ay = m[1][0], az = m[2][0];
    const double bx = m[0][1], by = m[1][1], bz = m[2][1];
    const double dx = -(stagePoint.x - centreX), dy = -(stagePoint.y - centreY), dz = -focal;
    const double rx = centreX - m[0][3], ry = centreY - m[1][3], rz = -focal - m[2][3];
    auto det3 = [](double a1, double a2, double a3, double b1, double b2, double b3, double c1,
                   double c2, double c3) {
        return a1 * (b2 * c3 - b3 * c2) - b1 * (a2 * c3 - a3 * c2) + c1 * (a2 * b3 - a3 * b2);
    };
    // Cramer's rule on the three column vectors, with the ray negated to bring t to the left side.
    // The determinant vanishes when the ray runs parallel to the object's plane.
    const double det = det3(ax, ay, az, bx, by, bz, dx, dy, dz);
    if (std::abs(det) < 1e-9)
        return std::nullopt;
    const double t = det3(ax, ay, az, bx, by, bz, rx, ry, rz) / det;
    // t is 0 at the camera and 1 on the stage plane, so zero or less means the plane is not met in
    // front of the camera.
    if (t <= 0)
        return std::nullopt;
    const double x = det3(rx, ry, rz, bx, by, bz, dx, dy, dz) / det;
    const double y = det3(ax, ay, az, rx, ry, rz, dx, dy, dz) / det;
    return Point{static_cast<float>(x), static_cast<float>(y)};
}

namespace {
template <class Map> Rect boxOfCorners(const Rect& local, Map map) {
    const Point corners[4] = {{local.x, local.y},
                              {local.right(), local.y},
                              {local.right(), local.bottom()},
                              {local.x, local.bottom()}};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const Point p = map(corners[i]);
        // The first corner seeds the limits; starting from zero would stretch every box to the
        // origin.
        minX = i ? std::min(minX, p.x) : p.x;
        minY = i ? std::min(minY, p.y) : p.y;
        maxX = i ? std::max(maxX, p.x) : p.x;
        maxY = i ? std::max(maxY, p.y) : p.y;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}
} // namespace

Rect Projection::box(const Matrix& global, const Rect& local) const {
    return boxOfCorners(local, [&](Point p) { return project(global, p); });
}

Rect transformedBox(const Matrix& m, const Rect& local) {
    return boxOfCorners(local, [&](Point p) { return m.apply(p); });
}

} // namespace platform
