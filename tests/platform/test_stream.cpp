// The memory stream of CreateStreamOnHGlobal: what is written is read back,
// and a write whose end lies beyond any size a block can have fails without
// an exception leaving the stream.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "ole/objidl.h"

namespace {

TEST(MemoryStream, WritesAreReadBack) {
  IStream* stream = nullptr;
  ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
  ULONG n = 0;
  EXPECT_EQ(S_OK, stream->Write("abc", 3, &n));
  EXPECT_EQ(3u, n);
  LARGE_INTEGER start{};
  EXPECT_EQ(S_OK, stream->Seek(start, STREAM_SEEK_SET, nullptr));
  char read[4] = {};
  EXPECT_EQ(S_OK, stream->Read(read, 3, &n));
  EXPECT_EQ(3u, n);
  EXPECT_STREQ("abc", read);
  EXPECT_EQ(0u, stream->Release());
}

// After a seek to the largest position, a write of one byte would end past
// the largest block there can be: STG_E_INSUFFICIENTMEMORY, nothing written,
// and the stream as it was.
TEST(MemoryStream, AWriteEndingBeyondAnySizeFailsWithoutAnException) {
  IStream* stream = nullptr;
  ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
  ULONG n = 0;
  ASSERT_EQ(S_OK, stream->Write("abc", 3, &n));
  LARGE_INTEGER far{};
  far.QuadPart = std::numeric_limits<LONGLONG>::max();
  ASSERT_EQ(S_OK, stream->Seek(far, STREAM_SEEK_SET, nullptr));
  HRESULT hr = S_OK;
  n = 7;
  EXPECT_NO_THROW(hr = stream->Write("d", 1, &n));
  EXPECT_EQ(STG_E_INSUFFICIENTMEMORY, hr);
  EXPECT_EQ(7u, n);
  STATSTG stat{};
  ASSERT_EQ(S_OK, stream->Stat(&stat, 0));
  EXPECT_EQ(3u, stat.cbSize.QuadPart);
  EXPECT_EQ(0u, stream->Release());
}

}  // namespace
