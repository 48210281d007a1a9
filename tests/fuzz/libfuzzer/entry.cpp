// The libFuzzer entry point of one target; QUIRE_FUZZ_TARGET names its function.
#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quire_fuzz::SetHostLimits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return quire_fuzz::QUIRE_FUZZ_TARGET(data, size);
}
