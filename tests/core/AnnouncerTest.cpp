/*
 * Checks in what order an Announcer delivers events and what happens when handlers change the
 * subscriptions during a delivery. Listeners and lambdas append a line to one shared list, and
 * each test compares that list with the expected sequence. Subscriptions are kept by event kind
 * and subscriber: subscribers are visited in ascending address order, and the handlers of one
 * subscriber in the order they were added. The list is cleared before each test, because it is
 * global and would otherwise carry over.
 */
#include "core/Announcer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A global, so that member handlers and lambdas write to the same list and their relative order
// can be seen.
std::vector<std::string> gCalls;

// Records its name and which of its two handlers ran, for example "a.first". The event itself is
// ignored, since these tests are about who is called and when.
struct Listener : Observer {
    std::string name;
    explicit Listener(std::string n) : name(std::move(n)) {}
    void first(Event) { gCalls.push_back(name + ".first"); }
    void second(Event) { gCalls.push_back(name + ".second"); }
};

class AnnouncerTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    Announcer announcer;
    // One array, so listener addresses ascend with the index.
    Listener listeners[3] = {Listener("a"), Listener("b"), Listener("c")};
};

// The subscriptions are made out of address order on purpose. c subscribes first and is still
// called last, while a's second runs before its first because it was added earlier.
TEST_F(AnnouncerTest, ObserversByAddressHandlersInSubscriptionOrder) {
    announcer.subscribe(EventFrame, &listeners[2], &Listener::first);
    announcer.subscribe(EventFrame, &listeners[0], &Listener::second);
    announcer.subscribe(EventFrame, &listeners[0], &Listener::first);
    announcer.subscribe(EventFrame, &listeners[1], &Listener::first);
    announcer.announce(Event(EventFrame));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.second", "a.first", "b.first", "c.first"}));
}

TEST_F(AnnouncerTest, KindNobodySubscribedToDoesNothing) {
    announcer.subscribe(EventFrame, &listeners[0], &Listener::first);
    announcer.announce(Event(EventKey));
    EXPECT_TRUE(gCalls.empty());
}

// Handlers are not compared, so the same one added twice runs twice. Unsubscribing names just a
// kind and a subscriber and so removes both; the count stays at 2 after the second announcement.
TEST_F(AnnouncerTest, DuplicateSubscriptionDeliversTwiceAndOneUnsubscribeRemovesBoth) {
    announcer.subscribe(EventUndo, &listeners[0], &Listener::first);
    announcer.subscribe(EventUndo, &listeners[0], &Listener::first);
    announcer.announce(Event(EventUndo));
    EXPECT_EQ(gCalls.size(), 2u);
    EXPECT_TRUE(announcer.unsubscribe(EventUndo, &listeners[0]));
    announcer.announce(Event(EventUndo));
    EXPECT_EQ(gCalls.size(), 2u);
}

// The result tells whether an entry for this kind and subscriber exists, not whether a handler was
// removed. That is why the second unsubscribe in a row still returns true.
TEST_F(AnnouncerTest, UnsubscribeResults) {
    EXPECT_FALSE(announcer.unsubscribe(EventUndo, &listeners[0]));  // no such kind
    announcer.subscribe(EventUndo, &listeners[0], &Listener::first);
    EXPECT_FALSE(announcer.unsubscribe(EventUndo, &listeners[1]));  // never subscribed
    EXPECT_TRUE(announcer.unsubscribe(EventUndo, &listeners[0]));
    EXPECT_TRUE(announcer.unsubscribe(EventUndo, &listeners[0]));   // the emptied entry stays
    // Other kinds of the same subscriber stay.
    announcer.subscribe(EventFrame, &listeners[0], &Listener::second);
    announcer.unsubscribe(EventUndo, &listeners[0]);
    announcer.announce(Event(EventFrame));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.second"}));
    // Subscribing again after an unsubscribe works normally.
    announcer.subscribe(EventUndo, &listeners[0], &Listener::first);
    announcer.announce(Event(EventUndo));
    EXPECT_EQ(gCalls.back(), "a.first");
}

// The handler empties the list that is being walked. The rest of that subscriber's handlers are
// skipped, and the delivery goes on with the next subscriber.
TEST_F(AnnouncerTest, HandlerUnsubscribingItsOwnSubscriberStopsItsRemainingHandlers) {
    Listener* a = &listeners[0];
    announcer.subscribe(EventKey, a, [&](Observer*, Event) {
        gCalls.push_back("a.unsubscribes");
        announcer.unsubscribe(EventKey, a);
    });
    announcer.subscribe(EventKey, a, &Listener::second);
    announcer.subscribe(EventKey, &listeners[1], &Listener::first);
    announcer.announce(Event(EventKey));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.unsubscribes", "b.first"}));
    gCalls.clear();
    announcer.announce(Event(EventKey));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"b.first"}));
}

TEST_F(AnnouncerTest, SubscriptionsMadeDuringDelivery) {
    // A subscriber with a higher address than the current one hears the same event; one with
    // a lower address does not.
    announcer.subscribe(EventKey, &listeners[1], [&](Observer*, Event) {
        gCalls.push_back("b.adds");
        // The list has one line at this point, so both subscriptions are made. The limit keeps the
        // handler from adding more once three lines are recorded.
        if (gCalls.size() < 3) {
            announcer.subscribe(EventKey, &listeners[0], &Listener::first);
            announcer.subscribe(EventKey, &listeners[2], &Listener::first);
        }
    });
    announcer.announce(Event(EventKey));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"b.adds", "c.first"}));
}

// Whether an appended handler runs in the same delivery depends on the appender's place in the
// list. If it was the last one, the walk ends after it; if another handler follows, the walk goes
// on and reaches the new one too.
TEST_F(AnnouncerTest, HandlerAppendedToTheWalkedListRunsOnlyIfTheAppenderWasNotLast) {
    Listener* a = &listeners[0];
    // Appended by the last handler: not called in this delivery.
    announcer.subscribe(EventFrame, a, [&](Observer*, Event) {
        gCalls.push_back("last");
        announcer.subscribe(EventFrame, a, &Listener::second);
    });
    announcer.announce(Event(EventFrame));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"last"}));

    // Appended by a handler that has one after it: called in the same delivery.
    Announcer other;
    gCalls.clear();
    other.subscribe(EventFrame, a, [&](Observer*, Event) {
        gCalls.push_back("appender");
        // The count is 2 while just this handler and a.first are there, and 3 after the append, so
        // a repeated announcement would not add another.
        if (other.handlerCount(EventFrame, a) == 2)
            other.subscribe(EventFrame, a, &Listener::second);
    });
    other.subscribe(EventFrame, a, &Listener::first);
    other.announce(Event(EventFrame));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"appender", "a.first", "a.second"}));
}

// The inner event is delivered in full inside the outer handler. Its handler removes b from the
// outer event before the walk gets there, so b.second is missing from the result.
TEST_F(AnnouncerTest, NestedDeliveryCompletesBeforeTheOuterGoesOn) {
    announcer.subscribe(EventFrame, &listeners[0], [&](Observer*, Event) {
        gCalls.push_back("outer");
        announcer.announce(Event(EventUndo));
    });
    announcer.subscribe(EventFrame, &listeners[1], &Listener::second);
    announcer.subscribe(EventUndo, &listeners[2], [&](Observer*, Event) {
        gCalls.push_back("inner");
        announcer.unsubscribe(EventFrame, &listeners[1]);
    });
    announcer.announce(Event(EventFrame));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"outer", "inner"}));
}

// Events are passed to handlers by value. The fixed size means that a field which makes the struct
// larger fails here.
TEST(EventTest, IsA32ByteValueWithTheKindFirst) {
    Event event = Event::makeKey(65, KeyPressed);
    EXPECT_EQ(sizeof(Event), 32u);
    EXPECT_EQ(event.kind, EventKey);
    EXPECT_EQ(event.key.code, 65);
    EXPECT_EQ(event.key.status, KeyPressed);
}

} // namespace
