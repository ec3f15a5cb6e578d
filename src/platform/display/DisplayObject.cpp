/*
 * Places, measures, draws and hit-tests one node of the display tree. Placement is a chain of
 * matrices from the object up to its root, and a Projection then maps between that space and stage
 * coordinates. drawTree and findTarget work downwards instead, taking the parent's placement and
 * applying visibility and mask before they call the virtual draw and findTargetInside. Bounds
 * follow the same split, with contentBoundsThrough giving the box and boundsThrough clipping it by
 * the mask.
 */
#include "platform/display/DisplayObject.h"

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/render/Painter.h"

#include <algorithm>

namespace platform {

void DisplayObject::setAlpha(float v) {
    alpha_ = std::clamp(v, 0.0f, 1.0f);
}

// Measures the width at scale 1 and scales from there: a natural width of 50 set to 100 gives
// scaleX 2. An object without width keeps its old scale, as no factor could stretch it.
void DisplayObject::setWidth(float v) {
    const float old = scaleX_;
    scaleX_ = 1;
    const float natural = width();
    scaleX_ = natural > 0 ? v / natural : old;
}

void DisplayObject::setHeight(float v) {
    const float old = scaleY_;
    scaleY_ = 1;
    const float natural = height();
    scaleY_ = natural > 0 ? v / natural : old;
}

DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return const_cast<DisplayObject*>(o);
}

Stage* DisplayObject::stage() const {
    return dynamic_cast<Stage*>(root());
}

void DisplayObject::removeFromParent() {
    if (parent_)
        parent_->removeChild(this);
}

bool DisplayObject::isSelfOrAncestorOf(const DisplayObject* other) const {
    for (const DisplayObject* o = other; o; o = o->parent_)
        if (o == this)
            return true;
    return false;
}

// Walks up to the root first, since one hidden or fully transparent container hides everything
// below it.
bool DisplayObject::showsOnStage() const {
    const DisplayObject* root = this;
    // root trails o by one step, so it holds the last object when o runs off the top.
    for (const DisplayObject* o = this; o; root = o, o = o->parent_)
        if (!o->visible_ || o->alpha_ <= 0)
            return false;
    const auto* s = dynamic_cast<const Stage*>(root);
    if (!s)
        return false;
    const Rect area{0, 0, static_cast<float>(s->stageWidth()),
                    static_cast<float>(s->stageHeight())};
    // The object's own mask already narrows this box through boundsThrough; masks of its
    // containers are not applied.
    const Rect box =
        Projection::forStage(area.width, area.height).box(globalMatrix(), boundsThrough(Matrix{}));
    return !box.intersection(area).empty();
}

// Goes from this object to the stage's space and back down into `space`. If that placement cannot
// be inverted, for example at scale 0, the result is an empty box. No perspective is applied.
Rect DisplayObject::boundsIn(const DisplayObject* space) const {
    Matrix toSpace = globalMatrix();
    if (space) {
        const auto fromStage = space->globalMatrix().inverted();
        if (!fromStage)
            return {};
        toSpace = *fromStage * toSpace;
    }
    return boundsThrough(toSpace);
}

Matrix DisplayObject::transformationMatrix() const {
    return Matrix::place2D(x_, y_, pivotX_, pivotY_, scaleX_, scaleY_, rotation_);
}

// Each container is multiplied on the left, so the innermost placement acts on a point first. A
// container's childSpace() comes between its own placement and that of its child.
Matrix DisplayObject::globalMatrix() const {
    Matrix m = transformationMatrix();
    for (const Sprite* p = parent_; p; p = p->parent_)
        m = p->transformationMatrix() * p->childSpace() * m;
    return m;
}

Projection DisplayObject::projection() const {
    if (const Stage* s = stage())
        return Projection::forStage(static_cast<float>(s->stageWidth()),
                                    static_cast<float>(s->stageHeight()));
    return Projection::forStage(1366, 930);
}

Point DisplayObject::localToGlobal(Point local) const {
    return projection().project(globalMatrix(), local);
}

// When the point cannot be mapped back, both coordinates are NaN, which fails every ordered
// comparison.
Point DisplayObject::globalToLocal(Point global) const {
    return projection().unproject(globalMatrix(), global).value_or(Point{NAN, NAN});
}

// Converts the point to stage coordinates because findTarget expects them, and passes the parent's
// placement because findTarget adds this object's own. Hidden or masked containers above this
// object are not considered.
DisplayObject* DisplayObject::hitTest(Point local) {
    const Projection proj = projection();
    Matrix parentGlobal;
    if (parent_)
        parentGlobal = parent_->globalMatrix() * parent_->childSpace();
    return findTarget(proj.project(globalMatrix(), local), parentGlobal, proj);
}

// Opacity multiplies on the way down: 0.5 inside 0.5 draws at 0.25. The clip stays pushed during
// draw(), so it covers whatever that draws, and each push needs its pop.
void DisplayObject::drawTree(Painter& painter, const Matrix& parentGlobal,
                             float parentAlpha) const {
    if (!visible_ || alpha_ <= 0)
        return;
    const Matrix global = parentGlobal * transformationMatrix();
    if (mask_)
        painter.pushClip(global, *mask_);
    draw(painter, global, parentAlpha * alpha_);
    if (mask_)
        painter.popClip();
}

// Alpha is deliberately absent from the test, so transparent objects still take touches. The mask
// is in local coordinates and can be checked only after unprojecting; a point that has no local
// counterpart hits nothing.
DisplayObject* DisplayObject::findTarget(Point stagePoint, const Matrix& parentGlobal,
                                         const Projection& projection) {
    if (!visible_ || !touchable_)
        return nullptr;
    const Matrix global = parentGlobal * transformationMatrix();
    const auto local = projection.unproject(global, stagePoint);
    if (!local || (mask_ && !mask_->contains(*local)))
        return nullptr;
    return findTargetInside(*local, stagePoint, global, projection);
}

// The mask is mapped through the same matrix before intersecting, so both boxes are in the target
// space.
Rect DisplayObject::boundsThrough(const Matrix& toSpace) const {
    const Rect content = contentBoundsThrough(toSpace);
    if (!mask_)
        return content;
    return content.intersection(transformedBox(toSpace, *mask_));
}

EventDispatcher* DisplayObject::bubbleParent() const {
    return parent_;
}

Rect DisplayObject::contentBoundsThrough(const Matrix& toSpace) const {
    return transformedBox(toSpace, naturalRect());
}

void DisplayObject::draw(Painter&, const Matrix&, float) const {}

// Only the local point matters to a leaf; the other arguments serve overrides that pass the search
// on.
DisplayObject* DisplayObject::findTargetInside(Point local, Point, const Matrix&,
                                               const Projection&) {
    return naturalRect().contains(local) ? this : nullptr;
}

} // namespace platform
