#pragma once
// Plain value types of the display list: points, rectangles and the affine 3D matrix that places
// an object in its parent, plus the perspective through which the stage sees depth.

#include <optional>

namespace platform {

struct Point {
    float x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    // True when the point lies inside; the left and top edges count, the right and bottom not.
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < right() && p.y < bottom(); }
    // The overlap of both rectangles; empty (zero size) when they do not meet.
    Rect intersection(const Rect& other) const;
    // The smallest rectangle holding both; an empty rectangle adds nothing.
    Rect united(const Rect& other) const;
};

// Maps (x, y, z) to (X, Y, Z): m[row][column], the fourth column being the translation.
// Plain 2D placement leaves the Z row at (0, 0, 1, 0).
struct Matrix {
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    // Translation, scale and rotation about the pivot, in that reading order of a 2D object.
    static Matrix place2D(float x, float y, float pivotX, float pivotY, float scaleX, float scaleY,
                          float rotation);
    static Matrix translation(float x, float y, float z = 0);
    // Rotations in radians about the X, Y and Z axes.
    static Matrix rotationX(float angle);
    static Matrix rotationY(float angle);
    static Matrix rotationZ(float angle);
    static Matrix scaling(float sx, float sy, float sz = 1);

    // This after `inner`: (a * b)(p) == a(b(p)).
    Matrix operator*(const Matrix& inner) const;
    // Where the point (x, y, 0) lands, its depth in `depth` when asked.
    Point apply(Point p, float* depth = nullptr) const;
    // The inverse mapping, or nothing when the matrix squashes space flat.
    std::optional<Matrix> inverted() const;
    // True when no point of the z = 0 plane leaves it: no depth, no perspective needed.
    bool flat() const { return m[2][0] == 0 && m[2][1] == 0 && m[2][3] == 0; }
};

// The stage's camera: it looks along +Z from `focal` in front of the stage centre, so a point at
// depth 0 is seen where it lies and deeper points draw towards the centre.
struct Projection {
    float centreX = 683, centreY = 465, focal = 1250;

    // The camera of a stage of this size with a field of view of one radian over its width.
    static Projection forStage(float stageWidth, float stageHeight);
    // Where the camera sees the local point of an object placed by `global`.
    Point project(const Matrix& global, Point local) const;
    // The local point of the object placed by `global` that the camera sees at `stagePoint`, or
    // nothing when the object's plane is seen edge on or lies behind the camera there.
    std::optional<Point> unproject(const Matrix& global, Point stagePoint) const;
    // The axis-aligned stage box around the four projected corners of a local rectangle.
    Rect box(const Matrix& global, const Rect& local) const;
};

// The axis-aligned box around the four corners of `local` mapped by `m` (depth dropped).
Rect transformedBox(const Matrix& m, const Rect& local);

} // namespace platform
