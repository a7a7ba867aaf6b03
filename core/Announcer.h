// An object that others subscribe to. Per event kind it keeps every subscriber's handlers in
// subscription order and calls the subscribers in ascending order of their address.
// Delivery is synchronous and re-entrant; handlers may subscribe and unsubscribe while it runs.
#pragma once
#include "core/Event.h"
#include "core/Observer.h"

#include <functional>
#include <list>
#include <map>

using EventHandler = std::function<void(Observer*, Event)>;

class Announcer {
public:
    Announcer() = default;
    // Copies share no subscriptions: a copied object starts with nobody listening.
    Announcer(const Announcer&) {}
    Announcer& operator=(const Announcer&) { return *this; }
    virtual ~Announcer() = default;

    // Appends the handler to the subscriber's list for this kind; no duplicate check.
    void subscribe(std::int32_t kind, Observer* subscriber, EventHandler handler);
    // A member function of the subscriber's class, bound to the subscriber.
    template <class T>
    void subscribe(std::int32_t kind, T* subscriber, void (T::*method)(Event)) {
        subscribe(kind, static_cast<Observer*>(subscriber),
                  [subscriber, method](Observer*, Event event) { (subscriber->*method)(event); });
    }
    // Removes every handler of the subscriber for this kind; false when it never subscribed.
    bool unsubscribe(std::int32_t kind, Observer* subscriber);
    void announce(const Event& event);

    // Live handlers of the subscriber for this kind (for tests and the debug tools).
    int handlerCount(std::int32_t kind, Observer* subscriber) const;

private:
    struct Entry {
        EventHandler handler;
        bool alive = true;  // cleared by an unsubscribe during delivery; purged afterwards
    };
    using HandlerList = std::list<Entry>;

    void purgeDead();

    // kind -> subscriber (by address) -> handlers; entries are never removed.
    std::map<std::int32_t, std::map<Observer*, HandlerList>> mTable;
    int mDeliveryDepth = 0;    // nested announce calls in progress
    bool mHasDead = false;     // some entry awaits purging
};
