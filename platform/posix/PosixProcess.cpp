/*
 * Ends the process at once, skipping exit handlers, static destructors and stdio flushing.
 */
#include "platform/Process.h"

#include <unistd.h>

namespace platform {

void exitProcessNow(int code) {
    _exit(code);
}

} // namespace platform
