// The memory stream of CreateStreamOnHGlobal: what is written is read back,
// a write whose end lies beyond any size a block can have fails without an
// exception leaving the stream, and a seek past the largest position fails.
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

// A seek whose target lies past the largest position, from the current
// position or the end: STG_E_INVALIDFUNCTION, the position as it was.
TEST(MemoryStream, ASeekPastTheLargestPositionFails) {
  IStream* stream = nullptr;
  ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
  ULONG n = 0;
  ASSERT_EQ(S_OK, stream->Write("abc", 3, &n));
  LARGE_INTEGER one{};
  one.QuadPart = 1;
  ASSERT_EQ(S_OK, stream->Seek(one, STREAM_SEEK_SET, nullptr));
  LARGE_INTEGER far{};
  far.QuadPart = std::numeric_limits<LONGLONG>::max();
  for (const DWORD origin : {DWORD{STREAM_SEEK_CUR}, DWORD{STREAM_SEEK_END}}) {
    SCOPED_TRACE(origin);
    ULARGE_INTEGER position{};
    position.QuadPart = 99;
    EXPECT_EQ(static_cast<HRESULT>(0x80030001u), stream->Seek(far, origin, &position));  // STG_E_INVALIDFUNCTION
    EXPECT_EQ(99u, position.QuadPart);
  }
  LARGE_INTEGER none{};
  ULARGE_INTEGER position{};
  ASSERT_EQ(S_OK, stream->Seek(none, STREAM_SEEK_CUR, &position));
  EXPECT_EQ(1u, position.QuadPart);
  // The largest position itself is still one a seek may reach.
  far.QuadPart -= 3;
  EXPECT_EQ(S_OK, stream->Seek(far, STREAM_SEEK_END, &position));
  EXPECT_EQ(static_cast<ULONGLONG>(std::numeric_limits<LONGLONG>::max()), position.QuadPart);
  EXPECT_EQ(0u, stream->Release());
}

}  // namespace
