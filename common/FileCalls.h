#pragma once
// The system calls the text-file writer makes, behind one interface so that a test can make any of them
// fail as a full or failing disk does (a short write, ENOSPC, EIO on fsync, a refused rename or link).
// Each returns what the system call returns and sets errno the same way; the base class makes the real calls.

#include <cstddef>
#include <sys/types.h>

namespace Tarvo {

class FileCalls {
public:
    virtual ~FileCalls() = default;
    // Creates a new file for writing; fails with EEXIST when the name is taken.
    // A link at the name is never followed.
    virtual int createNew(const char* path, mode_t mode);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    // flags as renameat2's (RENAME_NOREPLACE, RENAME_EXCHANGE); 0 is rename's.
    virtual int rename(const char* from, const char* to, unsigned flags = 0);
    virtual int link(const char* from, const char* to);
    virtual int unlink(const char* path);
    // Makes a rename in the folder durable (opens it, fsyncs it, closes it).
    virtual int syncFolder(const char* path);
    // The system's flock.
    virtual int lock(int fd, int operation);
};

// The calls in use: the real ones unless a test installed others.
FileCalls& fileCalls();
// Installs calls (nullptr: the real ones again) and gives the ones before.
FileCalls* installFileCalls(FileCalls* calls);

} // namespace Tarvo
