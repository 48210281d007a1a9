// Archives that tests build with libzip itself, in memory, to write what our writer refuses.
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <vector>

namespace quire_test {

// The bytes written to a buffer source kept past its archive's close; frees the source and
// the error it was made with.
inline std::vector<uint8_t> TakeBufferBytes(zip_source_t* buffer, zip_error_t* err) {
    zip_stat_t st;
    zip_source_stat(buffer, &st);
    std::vector<uint8_t> out(st.size);
    zip_source_open(buffer);
    EXPECT_EQ(zip_source_read(buffer, out.data(), st.size), static_cast<zip_int64_t>(st.size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(err);
    return out;
}

}  // namespace quire_test
