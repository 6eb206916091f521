/*
 * Forwards each call to the system call of the same kind, and chooses between the real calls and
 * ones a test installs through one pointer held in this file.
 */
#include "common/FileCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace Tarvo {

int FileCalls::createNew(const char* path, mode_t mode) {
    // O_EXCL makes a taken name fail with EEXIST, a link at the name is never followed, and
    // O_CLOEXEC keeps the descriptor out of any program started later.
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
}

ssize_t FileCalls::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

int FileCalls::fsync(int fd) { return ::fsync(fd); }

int FileCalls::close(int fd) { return ::close(fd); }

int FileCalls::rename(const char* from, const char* to, unsigned flags) {
    return flags ? ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags) : std::rename(from, to);
}

int FileCalls::link(const char* from, const char* to) { return ::link(from, to); }

int FileCalls::unlink(const char* path) { return ::unlink(path); }

int FileCalls::lock(int fd, int operation) { return ::flock(fd, operation); }

int FileCalls::syncFolder(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int synced = ::fsync(fd);
    // errno is saved across the close so that the caller sees the fsync's reason, not the close's.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return synced;
}

namespace {

FileCalls realCalls;
FileCalls* installed = nullptr;

} // namespace

FileCalls& fileCalls() { return installed ? *installed : realCalls; }

FileCalls* installFileCalls(FileCalls* calls) { return std::exchange(installed, calls); }

} // namespace Tarvo
