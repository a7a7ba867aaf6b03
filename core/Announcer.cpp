#include "core/Announcer.h"

#include <iterator>

void Announcer::subscribe(std::int32_t kind, Observer* subscriber, EventHandler handler) {
    mTable[kind][subscriber].push_back(Entry{std::move(handler), true});
}

bool Announcer::unsubscribe(std::int32_t kind, Observer* subscriber) {
    auto kindEntry = mTable.find(kind);
    if (kindEntry == mTable.end())
        return false;
    auto subscriberEntry = kindEntry->second.find(subscriber);
    if (subscriberEntry == kindEntry->second.end())
        return false;
    HandlerList& handlers = subscriberEntry->second;
    if (mDeliveryDepth == 0) {
        handlers.clear();
    } else {
        // A walk may stand on one of these nodes: mark them, free them when delivery ends.
        for (Entry& entry : handlers)
            entry.alive = false;
        mHasDead = true;
    }
    return true;
}

void Announcer::announce(const Event& event) {
    auto kindEntry = mTable.find(event.kind);
    if (kindEntry == mTable.end())
        return;
    ++mDeliveryDepth;
    // Map and list nodes stay where they are while handlers add or remove others, so both
    // walks can go on from the remembered position.
    auto& subscribers = kindEntry->second;
    for (auto current = subscribers.begin(); current != subscribers.end(); ++current) {
        HandlerList& handlers = current->second;
        for (auto node = handlers.begin(); node != handlers.end();) {
            auto next = std::next(node);
            // An unsubscribe during delivery only marks nodes, so this one outlives its call.
            if (node->alive)
                node->handler(current->first, event);
            node = next;
        }
    }
    if (--mDeliveryDepth == 0 && mHasDead)
        purgeDead();
}

void Announcer::purgeDead() {
    for (auto& [kind, subscribers] : mTable)
        for (auto& [subscriber, handlers] : subscribers)
            handlers.remove_if([](const Entry& entry) { return !entry.alive; });
    mHasDead = false;
}

int Announcer::handlerCount(std::int32_t kind, Observer* subscriber) const {
    auto kindEntry = mTable.find(kind);
    if (kindEntry == mTable.end())
        return 0;
    auto subscriberEntry = kindEntry->second.find(subscriber);
    if (subscriberEntry == kindEntry->second.end())
        return 0;
    int count = 0;
    for (const Entry& entry : subscriberEntry->second)
        count += entry.alive ? 1 : 0;
    return count;
}
