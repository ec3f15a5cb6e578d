#pragma once
// The base of the retained display list. Every display object is held by std::shared_ptr and
// owned by its container; the parent link is a plain back pointer. Events bubble to the parent.

#include "platform/events/EventDispatcher.h"
#include "platform/geometry/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class Painter;
class Sprite;
class Stage;

// The per-frame event: how much virtual time the frame moved on.
class EnterFrameEvent : public Event {
public:
    explicit EnterFrameEvent(double passedTime)
        : Event(std::string(events::ENTER_FRAME)), passedTime_(passedTime) {}
    // Seconds since the previous frame.
    double passedTime() const { return passedTime_; }

private:
    double passedTime_;
};

class DisplayObject : public EventDispatcher {
public:
    DisplayObject() = default;
    ~DisplayObject() override = default;

    float x() const { return x_; }
    float y() const { return y_; }
    void setX(float v) { x_ = v; }
    void setY(float v) { y_ = v; }
    void setPosition(float x, float y) { x_ = x, y_ = y; }
    // The point of the object's own space that its position places (and about which it turns).
    float pivotX() const { return pivotX_; }
    float pivotY() const { return pivotY_; }
    void setPivotX(float v) { pivotX_ = v; }
    void setPivotY(float v) { pivotY_ = v; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScaleX(float v) { scaleX_ = v; }
    void setScaleY(float v) { scaleY_ = v; }
    // Sets both scale factors.
    void setScale(float v) { scaleX_ = scaleY_ = v; }
    // Radians, clockwise on screen.
    float rotation() const { return rotation_; }
    void setRotation(float v) { rotation_ = v; }
    // Opacity 0..1, multiplied down the tree. A transparent object still takes touches.
    float alpha() const { return alpha_; }
    void setAlpha(float v);
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // A non-touchable object (and everything inside it) is passed over by touches.
    bool touchable() const { return touchable_; }
    void setTouchable(bool v) { touchable_ = v; }
    const std::string& name() const { return name_; }
    void setName(std::string v) { name_ = std::move(v); }

    // Width and height of the bounds in the parent's space. Setting them changes the scale
    // (text fields, buttons and scroll containers resize their box instead).
    float width() const { return bounds().width; }
    float height() const { return bounds().height; }
    virtual void setWidth(float v);
    virtual void setHeight(float v);

    // The container holding this object, or null.
    Sprite* parent() const { return parent_; }
    // The stage at the root of this object's tree, or null when not on a stage.
    Stage* stage() const;
    // The root of this object's tree (itself when it has no parent).
    DisplayObject* root() const;
    // Removes the object from its container, if any.
    void removeFromParent();
    // True when `other` is this object or lies inside it.
    bool isSelfOrAncestorOf(const DisplayObject* other) const;
    // True when a frame could show the object: on a stage, shown and not fully transparent
    // (and so are its containers), and its box reaching into the stage's area. Masks are not
    // looked at.
    bool showsOnStage() const;

    // The axis-aligned box around the object in its parent's space, clipped by its mask.
    Rect bounds() const { return boundsThrough(transformationMatrix()); }
    // The same box in the space of `space` (an ancestor, or null for the stage's space).
    Rect boundsIn(const DisplayObject* space) const;

    // Placement in the parent: position, pivot, scale and rotation (and depth for 3D sprites).
    virtual Matrix transformationMatrix() const;
    // Placement in the stage's space, before the perspective of 3D sprites is applied.
    Matrix globalMatrix() const;
    // Converts between this object's space and stage coordinates (perspective included).
    Point localToGlobal(Point local) const;
    Point globalToLocal(Point global) const;

    // The object (this one or one inside it) that a touch at this local point reaches: shown
    // and touchable, inside the mask, topmost first. Null when none.
    DisplayObject* hitTest(Point local);

    // A clip rectangle in local coordinates: what lies outside it is neither drawn nor touched.
    void setMask(std::optional<Rect> mask) { mask_ = mask; }
    const std::optional<Rect>& mask() const { return mask_; }

    // Shared ownership of this object (it must have been made with std::make_shared).
    std::shared_ptr<DisplayObject> self() {
        return std::static_pointer_cast<DisplayObject>(shared_from_this());
    }

    // --- for the layer itself ---
    // Draws the object and what it holds, if shown, with the placement of its parent.
    void drawTree(Painter& painter, const Matrix& parentGlobal, float parentAlpha) const;
    // The hit object under a stage point, given the parent's placement; see hitTest.
    DisplayObject* findTarget(Point stagePoint, const Matrix& parentGlobal,
                              const Projection& projection);
    // The perspective of this object's stage (a stage of 1366 x 930 when off stage).
    Projection projection() const;
    // The box around the object through `toSpace` (its own space mapped into another), masked.
    Rect boundsThrough(const Matrix& toSpace) const;

protected:
    EventDispatcher* bubbleParent() const override;
    // The rectangle of the object's own content in its own space (leaves); containers unite
    // their children instead, see Sprite.
    virtual Rect naturalRect() const { return {}; }
    // The unmasked bounds through `toSpace`; containers override it.
    virtual Rect contentBoundsThrough(const Matrix& toSpace) const;
    // Draws the object's own content at its global placement with its effective opacity.
    virtual void draw(Painter& painter, const Matrix& global, float alpha) const;
    // The hit object given a point already in local space; leaves test their natural rect.
    virtual DisplayObject* findTargetInside(Point local, Point stagePoint, const Matrix& global,
                                            const Projection& projection);

private:
    friend class Sprite;
    float x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    float alpha_ = 1;
    bool visible_ = true, touchable_ = true;
    std::string name_;
    std::optional<Rect> mask_;
    Sprite* parent_ = nullptr;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

} // namespace platform
