/*
 * Keeps an ordered list of children and the parent link in each of them, and walks that list to
 * measure, draw, hit-test and broadcast. The container shares ownership of its children, while a
 * child's link back owns nothing, so both sides must change together. Adding and removing on a
 * stage also runs listeners, which may alter the tree in the middle of the call; the order of
 * steps here allows for that.
 */
#include "platform/display/Sprite.h"

#include "platform/display/Stage.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {

void collect(const DisplayObjectPtr& object, std::string_view type,
             std::vector<DisplayObjectPtr>& out) {
    if (type.empty() || object->hasEventListener(type))
        out.push_back(object);
    // A container that does not listen is still searched, since objects inside it may.
    if (auto* sprite = dynamic_cast<Sprite*>(object.get()))
        for (const auto& child : sprite->children())
            collect(child, type, out);
}

void broadcastWith(DisplayObject& object, std::string_view type) {
    Event event{std::string(type)};
    broadcastTo(object, event);
}

} // namespace

std::vector<DisplayObjectPtr> snapshotTree(DisplayObject& root, std::string_view listeningTo) {
    std::vector<DisplayObjectPtr> all;
    collect(root.self(), listeningTo, all);
    return all;
}

void broadcastTo(DisplayObject& object, Event& event) {
    // The snapshot holds shared pointers, so an object that an earlier listener removes still
    // exists and still gets the event. dispatchEvent clears the stop flags each time, so stopping
    // propagation on one object does not end the broadcast.
    for (const auto& o : snapshotTree(object, event.type()))
        o->dispatchEvent(event);
}

// Children may outlive the container through other references, and must not point back to it.
Sprite::~Sprite() {
    for (const auto& child : children_)
        child->parent_ = nullptr;
}

void Sprite::broadcastEvent(Event& event) {
    broadcastTo(*this, event);
}

void Sprite::addChildAtImpl(const DisplayObjectPtr& child, int index) {
    if (!child)
        return;
    if (child->isSelfOrAncestorOf(this))
        throw std::invalid_argument("a display object cannot hold itself or its container");
    if (child->parent_ == this) {
        // A child already here is only reordered, with no stage events. addChild passes
        // numChildren(), one past the last valid place, hence the limit.
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return;
    }
    child->removeFromParent();
    // Clamped against the count as it stands once the child has left its old container.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    // Linked before the broadcast, so listeners find the child already in place.
    child->parent_ = this;
    if (stage())
        broadcastWith(*child, events::ADDED_TO_STAGE);
}

DisplayObjectPtr Sprite::removeChild(const DisplayObject* child) {
    return removeChildAt(childIndex(child));
}

DisplayObjectPtr Sprite::removeChildAt(int index) {
    if (index < 0 || index >= numChildren())
        return nullptr;
    DisplayObjectPtr child = children_[static_cast<size_t>(index)];
    if (stage()) {
        // Sent while the child is still attached, so listeners can still reach its parent and
        // stage.
        broadcastWith(*child, events::REMOVED_FROM_STAGE);
        // A listener may have moved the child meanwhile.
        index = childIndex(child.get());
        // A listener already took the child out, so there is nothing left to detach.
        if (index < 0)
            return child;
    }
    return detach(index);
}

DisplayObjectPtr Sprite::detach(int index) {
    DisplayObjectPtr child = children_[static_cast<size_t>(index)];
    children_.erase(children_.begin() + index);
    child->parent_ = nullptr;
    return child;
}

void Sprite::removeChildren() {
    // The count is read again on each pass, because listeners may remove children themselves.
    while (!children_.empty())
        removeChildAt(numChildren() - 1);
}

DisplayObjectPtr Sprite::childAt(int index) const {
    if (index < 0 || index >= numChildren())
        return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Sprite::childIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child)
            return static_cast<int>(i);
    return -1;
}

void Sprite::setChildIndex(const DisplayObject* child, int index) {
    const int from = childIndex(child);
    if (from < 0)
        return;
    DisplayObjectPtr keep = children_[static_cast<size_t>(from)];
    children_.erase(children_.begin() + from);
    // The index counts places after the child is taken out: moving A to 2 in A, B, C leaves B, C,
    // then gives B, C, A.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, std::move(keep));
}

DisplayObjectPtr Sprite::childByName(std::string_view name) const {
    for (const auto& child : children_)
        if (child->name() == name)
            return child;
    return nullptr;
}

Rect Sprite::contentBoundsThrough(const Matrix& toSpace) const {
    const Matrix inner = toSpace * childSpace();
    Rect all;
    bool any = false;
    for (const auto& child : children_) {
        const Rect b = child->boundsThrough(inner * child->transformationMatrix());
        // The first child's bounds are taken as they are, so the default Rect never enters the
        // union.
        all = any ? all.united(b) : b;
        any = true;
    }
    if (!any) {
        // With no children, the result is a rectangle of zero size where the container's own
        // origin lands.
        const Point origin = toSpace.apply({0, 0});
        return {origin.x, origin.y, 0, 0};
    }
    return all;
}

void Sprite::draw(Painter& painter, const Matrix& global, float alpha) const {
    const Matrix inner = global * childSpace();
    for (const auto& child : children_)
        child->drawTree(painter, inner, alpha);
}

DisplayObject* Sprite::findTargetInside(Point, Point stagePoint, const Matrix& global,
                                        const Projection& projection) {
    const Matrix inner = global * childSpace();
    // Goes from last to first because later children draw on top.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if (DisplayObject* hit = (*it)->findTarget(stagePoint, inner, projection))
            return hit;
    return nullptr;
}

} // namespace platform
