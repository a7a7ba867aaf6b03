// The libFuzzer entry of one target; FERNWICK_FUZZ_HARNESS names its harness (fuzz/CMakeLists).
#include "harness/Targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::FERNWICK_FUZZ_HARNESS(data, size);
}
