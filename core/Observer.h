// An object whose member functions are bound as event handlers. Its destruction removes
// nothing: it unsubscribes from every announcer before it goes away.
#pragma once

class Observer {
public:
    virtual ~Observer() = default;
};
