// GetClassFile over the file system: the root storage's class of a compound
// file. The file is opened without blocking and checked to be a regular file
// on the descriptor itself (what was checked is what is read); the reads are
// bounded: the 512-byte header and one 16-byte class field. No exception
// leaves it: a path that cannot be held is E_OUTOFMEMORY.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "ole/oleauto.h"

namespace {

constexpr unsigned char kCompoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderSize = 512;
constexpr off_t kEntryClassOffset = 0x50;  // the class field of a directory entry

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

bool ReadAt(int fd, void* buffer, std::size_t size, off_t offset) {
  auto* at = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    const ssize_t n = pread(fd, at, size, offset);
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

std::uint32_t Little32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

STDAPI GetClassFile(LPCOLESTR szFilename, CLSID* pclsid) try {
  if (!szFilename || !pclsid) return E_INVALIDARG;
  const int length = WideCharToMultiByte(CP_UTF8, 0, szFilename, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return MK_E_CANTOPENFILE;
  std::string path(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, szFilename, -1, path.data(), length, nullptr, nullptr);
  path.resize(static_cast<std::size_t>(length - 1));
  if (path.find('\0') != std::string::npos) return MK_E_CANTOPENFILE;

  // A FIFO or a device is never opened: the path must name a regular file
  // first, and the opened descriptor again.
  struct stat named {};
  if (stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return MK_E_CANTOPENFILE;
  Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return MK_E_CANTOPENFILE;
  struct stat info {};
  if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return MK_E_CANTOPENFILE;

  unsigned char header[kHeaderSize];
  if (static_cast<std::size_t>(info.st_size) < kHeaderSize || !ReadAt(file.get(), header, kHeaderSize, 0) ||
      std::memcmp(header, kCompoundSignature, sizeof kCompoundSignature) != 0)
    return MK_E_INVALIDEXTENSION;
  // Sectors of 2^shift bytes (9 or 12); the directory starts at its first
  // sector, the root storage its first entry.
  const unsigned shift = static_cast<unsigned>(header[0x1E]) | static_cast<unsigned>(header[0x1F]) << 8;
  if (shift != 9 && shift != 12) return MK_E_INVALIDEXTENSION;
  const std::uint32_t firstDirectorySector = Little32(header + 0x30);
  if (firstDirectorySector >= 0xFFFFFFFAu) return MK_E_INVALIDEXTENSION;
  const off_t root = (static_cast<off_t>(firstDirectorySector) + 1) << shift;
  unsigned char classField[16];
  if (root + kEntryClassOffset + 16 > info.st_size || !ReadAt(file.get(), classField, sizeof classField,
                                                                root + kEntryClassOffset))
    return MK_E_INVALIDEXTENSION;
  CLSID found{};
  found.Data1 = Little32(classField);
  found.Data2 = static_cast<USHORT>(classField[4] | classField[5] << 8);
  found.Data3 = static_cast<USHORT>(classField[6] | classField[7] << 8);
  std::memcpy(found.Data4, classField + 8, 8);
  *pclsid = found;
  return S_OK;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
} catch (...) {
  return E_UNEXPECTED;
}
