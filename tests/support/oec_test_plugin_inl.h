// The template part of oec_test_plugin.h.
#pragma once

#include <gtest/gtest.h>

#include "platform/ofd/ofd_oec_plugin.h"

namespace quire_test {

// Runs a two-call fetch through OFD_FetchTwoCall and notes the length after each call that
// succeeds. When the fetch succeeds with exactly two such calls, their lengths must agree; the
// result code is passed on unchanged.
template <class Call>
int TwoCall(Call call, std::vector<uint8_t>& out) {
    std::vector<uint32_t> lengths;
    const int r = OFD_FetchTwoCall(
        [&](uint8_t* buffer, uint32_t* length) {
            const int result = call(buffer, length);
            if (result == 0) lengths.push_back(*length);
            return result;
        },
        out);
    if (r == 0 && lengths.size() == 2) {
        EXPECT_EQ(lengths[1], lengths[0]) << "the two calls disagree on the length";
    }
    return r;
}

}  // namespace quire_test
