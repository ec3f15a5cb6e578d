#pragma once
// The display container. Children draw in order (the last on top) and own nothing of each other.

#include "platform/display/DisplayObject.h"

#include <vector>

namespace platform {

class Sprite : public DisplayObject {
public:
    Sprite() = default;
    ~Sprite() override;

    // Puts the child on top and returns it. A child of this container moves to the top; a child
    // of another container moves here. Throws std::invalid_argument for this object or an
    // ancestor of it.
    template <class T> std::shared_ptr<T> addChild(std::shared_ptr<T> child) {
        addChildAtImpl(child, numChildren());
        return child;
    }
    // Inserts the child at `index` (clamped to 0..numChildren) and returns it.
    template <class T> std::shared_ptr<T> addChildAt(std::shared_ptr<T> child, int index) {
        addChildAtImpl(child, index);
        return child;
    }
    // Removes the child if it is one; returns it (null when it was not a child).
    DisplayObjectPtr removeChild(const DisplayObject* child);
    // Removes and returns the child at `index`, or null when out of range.
    DisplayObjectPtr removeChildAt(int index);
    // Removes every child.
    void removeChildren();
    // The child at `index`, or null when out of range.
    DisplayObjectPtr childAt(int index) const;
    int numChildren() const { return static_cast<int>(children_.size()); }
    // The index of the child, or -1.
    int childIndex(const DisplayObject* child) const;
    // Moves a child to `index` (clamped); nothing when it is not a child.
    void setChildIndex(const DisplayObject* child, int index);
    // True when `other` is this container or lies anywhere inside it.
    bool contains(const DisplayObject* other) const { return isSelfOrAncestorOf(other); }
    // The first direct child of that name, or null.
    DisplayObjectPtr childByName(std::string_view name) const;
    const std::vector<DisplayObjectPtr>& children() const { return children_; }

    // Dispatches the event on this object and every object inside it (a snapshot of the tree
    // taken first), parents before children.
    void broadcastEvent(Event& event);
    // Where the children's space lies in this container's space (scrolling containers shift it).
    virtual Matrix childSpace() const { return {}; }

protected:
    Rect contentBoundsThrough(const Matrix& toSpace) const override;
    void draw(Painter& painter, const Matrix& global, float alpha) const override;
    DisplayObject* findTargetInside(Point local, Point stagePoint, const Matrix& global,
                                    const Projection& projection) override;

private:
    void addChildAtImpl(const DisplayObjectPtr& child, int index);
    DisplayObjectPtr detach(int index);

    std::vector<DisplayObjectPtr> children_;
};

using SpritePtr = std::shared_ptr<Sprite>;

// Dispatches `event` on `object` and, when it is a container, on every object inside it that
// listens for it (the tree is read first, so listeners may change it).
void broadcastTo(DisplayObject& object, Event& event);
// `root` and everything inside it, parents first; only the objects listening for `listeningTo`
// when a type is named.
std::vector<DisplayObjectPtr> snapshotTree(DisplayObject& root, std::string_view listeningTo = {});

} // namespace platform
