// Ending the process at once, without running static destructors.
#pragma once

namespace platform {
[[noreturn]] void exitProcessNow(int code);
}
