#pragma once
// Disks that misbehave, for the store's fault tests.
//
// SmallDisk is an SQLite VFS over the system's that makes one folder act like a disk with little room:
// all files in the folder together may hold `capacity` bytes, and a write that would grow a file past
// that, or a -shm region that would need more, fails the way a full disk makes SQLite fail
// (SQLITE_FULL for a write, SQLITE_IOERR_SHMSIZE for the shared-memory file, errno ENOSPC). Files
// the store writes without SQLite (renames, syncs) are counted but never refused.
//
// The real thing is used too where the machine allows it: a size-limited tmpfs or a read-only bind
// mount in a private mount namespace of the test process (needs root with CAP_SYS_ADMIN), else
// read-only permissions (which only bind a user that is not root: root that may not mount becomes the
// user nobody in a child process for them).
#include <string>

namespace lt::test {

class SmallDisk {
public:
    static constexpr const char* kVfsName = "lt-small-disk";
    /// Registers the VFS (once per process). Until limit() it passes everything through.
    static SmallDisk& get();

    /// From now on `folder` holds at most `capacityBytes` in all.
    void limit(const std::string& folder, long long capacityBytes);
    /// Leaves `bytes` free in the folder as it is now.
    void leaveFree(const std::string& folder, long long bytes) { limit(folder, used(folder) + bytes); }
    /// No limit any more (space freed).
    void unlimited();
    /// Bytes in the regular files of `folder`.
    static long long used(const std::string& folder);
    /// Writes refused since the last limit().
    int refusals() const { return m_refusals; }

    // For the VFS (FaultyDisk.cpp).
    bool refuses(const char* file, long long growth);
    bool m_refusedLast = false;

private:
    std::string m_folder;
    long long m_capacity = -1;
    int m_refusals = 0;
};

/// Where a real fault can be made on this machine, and how: "" when it cannot.
/// A tmpfs of `bytes` mounted on `dir` (root only, in a mount namespace of this process).
std::string mountSmallDisk(const std::string& dir, long long bytes);
/// `dir` made read-only for this process: its permissions for a user that is not root, else a
/// read-only bind mount of it (root, in a mount namespace of this process).
std::string makeReadOnly(const std::string& dir);
/// Undoes mountSmallDisk or makeReadOnly (unmounts, gives write permission back).
void undoFolderFault(const std::string& dir);
/// Gives `dir` (and all in it) to the user nobody and becomes that user, so that permissions bind this
/// process (for root that may not mount: run it in a child process). False when that is refused.
bool becomeNobody(const std::string& dir);

/// A separate process that holds the write lock of an SQLite file until release() (or destruction),
/// as another program inspecting the save would.
class LockHolder {
public:
    explicit LockHolder(const std::string& path);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    /// Whether the other process has the lock.
    bool holding() const { return m_holding; }
    /// Lets go of the lock and waits for the process to end.
    void release();

private:
    int m_pid = -1;
    int m_toChild = -1;
    bool m_holding = false;
};

}  // namespace lt::test
