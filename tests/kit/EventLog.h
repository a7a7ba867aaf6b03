// Every event of one kind announced on one announcer, kept in order for a test to read.
#pragma once
#include "core/Announcer.h"
#include "core/Event.h"
#include "core/Observer.h"

#include <cstdint>
#include <vector>

namespace testkit {

class EventLog : public Observer {
public:
    EventLog(Announcer& announcer, std::int32_t kind) : mAnnouncer(announcer), mKind(kind) {
        mAnnouncer.subscribe(kind, this, &EventLog::onEvent);
    }
    ~EventLog() override { mAnnouncer.unsubscribe(mKind, this); }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    std::vector<Event> events;

private:
    void onEvent(Event event) { events.push_back(event); }
    Announcer& mAnnouncer;
    std::int32_t mKind;
};

} // namespace testkit
