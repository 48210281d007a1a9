// Archives that tests build with libzip itself, in memory, to write what our writer refuses.
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <vector>

namespace quire_test {

// An archive libzip writes into a buffer source kept past its close; its bytes are taken by
// TakeBufferBytes(buffer, &err).
inline zip_t* StartBufferArchive(zip_source_t*& buffer, zip_error_t* err) {
    zip_error_init(err);
    buffer = zip_source_buffer_create(nullptr, 0, 0, err);
    zip_source_keep(buffer);
    zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, err);
    EXPECT_TRUE(za);
    return za;
}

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
