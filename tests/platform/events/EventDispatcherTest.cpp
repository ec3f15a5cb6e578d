/*
 * Checks registration, removal, bubbling and nesting of listeners on the event dispatcher.
 * Listeners append to a shared log or raise a counter, so the order and number of calls can be
 * compared after each dispatch. Node adds a parent pointer and returns it from bubbleParent(),
 * which is the link that a bubbling event follows upwards.
 */
#include "platform/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Event;
using platform::EventDispatcher;

struct Node : EventDispatcher {
    Node* parent = nullptr;
    std::vector<std::string>* log = nullptr;
    std::string name;
    // The log pointer is not checked, so a test must set it before it dispatches. The log and the
    // parent are borrowed, not owned, and must outlive the node's use.
    void onPing(Event&) { log->push_back(name); }
    void onPingNoArg() { log->push_back(name + "!"); }
    EventDispatcher* bubbleParent() const override { return parent; }
};

TEST(EventDispatcher, SameMemberListenerRegistersOnce) {
    std::vector<std::string> log;
    Node n;
    n.log = &log;
    n.name = "n";
    n.addEventListener("ping", &n, &Node::onPing);
    n.addEventListener("ping", &n, &Node::onPing);
    // A member listener is identified by event name, object and method together. The repeated
    // onPing is therefore dropped, while onPingNoArg on the same object counts as another
    // listener.
    n.addEventListener("ping", &n, &Node::onPingNoArg);
    n.dispatchEventWith("ping");
    EXPECT_EQ(log, (std::vector<std::string>{"n", "n!"}));
    n.removeEventListener("ping", &n, &Node::onPing);
    EXPECT_FALSE(n.hasEventListener("ping", &n, &Node::onPing));
    EXPECT_TRUE(n.hasEventListener("ping", &n, &Node::onPingNoArg));
}

TEST(EventDispatcher, ListenerAddedDuringDispatchWaitsForTheNextOne) {
    EventDispatcher d;
    int first = 0, late = 0;
    d.addEventListener("e", [&](Event&) {
        ++first;
        d.addEventListener("e", [&](Event&) { ++late; });
    });
    d.dispatchEventWith("e");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 0);
    // This dispatch runs the one late listener added by the first dispatch and adds another, which
    // again has to wait, so late is 1 and not 2.
    d.dispatchEventWith("e");
    EXPECT_EQ(late, 1);
}

TEST(EventDispatcher, RemovingDuringDispatchIsSafe) {
    EventDispatcher d;
    int calls = 0;
    platform::ListenerKey second;
    auto first = d.addEventListener("e", [&](Event&) {
        ++calls;
        // The call also removes the listener that is running, so its closure has to stay alive
        // until it returns.
        d.removeEventListeners("e");
    });
    second = d.addEventListener("e", [&](Event&) { ++calls; });
    d.dispatchEventWith("e");
    EXPECT_EQ(calls, 2); // the snapshot still runs the second listener this once
    d.dispatchEventWith("e");
    EXPECT_EQ(calls, 2);
    (void)first;
}

TEST(EventDispatcher, BubblingReachesParentsInOrderAndCanBeStopped) {
    std::vector<std::string> log;
    Node root, mid, leaf;
    for (auto* n : {&root, &mid, &leaf})
        n->log = &log;
    root.name = "root";
    mid.name = "mid";
    leaf.name = "leaf";
    leaf.parent = &mid;
    mid.parent = &root;
    for (auto* n : {&root, &mid, &leaf})
        n->addEventListener("ping", n, &Node::onPing);

    // The second argument makes the event bubble. With false, as in the next dispatch, only the
    // leaf's own listeners run.
    Event bubbling{"ping", true};
    leaf.dispatchEvent(bubbling);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf", "mid", "root"}));
    // The target stays the object that the event started from, even after it has passed through
    // the parents.
    EXPECT_EQ(bubbling.target(), &leaf);

    log.clear();
    leaf.dispatchEventWith("ping", false);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf"}));

    log.clear();
    // The logging listener was registered on mid first, so "mid" still appears; the stop keeps the
    // event from going on to root.
    mid.addEventListener("ping", [](Event& e) { e.stopPropagation(); });
    Event stopped{"ping", true};
    leaf.dispatchEvent(stopped);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf", "mid"}));
}

TEST(EventDispatcher, DispatchesNest) {
    EventDispatcher d;
    std::vector<std::string> log;
    d.addEventListener("outer", [&](Event&) {
        log.push_back("outer-begin");
        // The inner dispatch runs to its end before the outer listener continues, so its entry
        // falls between the two outer ones.
        d.dispatchEventWith("inner");
        log.push_back("outer-end");
    });
    d.addEventListener("inner", [&](Event&) { log.push_back("inner"); });
    d.dispatchEventWith("outer");
    EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "inner", "outer-end"}));
}

} // namespace
