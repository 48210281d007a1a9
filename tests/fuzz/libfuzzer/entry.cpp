// The libFuzzer entry point of one target; QUIRE_FUZZ_TARGET names its function and
// QUIRE_FUZZ_MUTATOR, when set, its own mutation.
#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quire_fuzz::SetHostLimits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return quire_fuzz::QUIRE_FUZZ_TARGET(data, size);
}

#ifdef QUIRE_FUZZ_MUTATOR
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int seed) {
    return quire_fuzz::QUIRE_FUZZ_MUTATOR(data, size, max_size, seed, LLVMFuzzerMutate);
}
#endif
