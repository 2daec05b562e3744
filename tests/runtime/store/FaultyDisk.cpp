/*
 * Makes storage fail on purpose, so that code using SQLite can be tested against a full disk, a
 * read-only folder or a held lock. The VFS registered here passes calls on to the system's default
 * one, but writes and shared-memory growth first ask SmallDisk::refuses(), which weighs the
 * folder's present size against the limit. A second route changes the real system through mounts
 * or permissions, and undoFolderFault() takes that back. LockHolder forks a process that keeps a
 * write lock until a pipe closes. The limit, the last refusal and the mount state are plain state
 * shared by the whole process.
 */
#include "FaultyDisk.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace lt::test {

namespace {

sqlite3_vfs* g_root = nullptr;
sqlite3_vfs g_vfs{};

/// One open file: ours first, the system VFS's file right behind it.
struct ShimFile {
    // Has to come first: SQLite hands back a sqlite3_file pointer and shim() casts it straight to
    // ShimFile.
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;  ///< valid until xClose (SQLite's promise for the names it opens)
};

ShimFile* shim(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }
sqlite3_file* real(sqlite3_file* f) { return shim(f)->real; }

int shimClose(sqlite3_file* f) {
    const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int shimRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return real(f)->pMethods->xRead(real(f), p, n, off); }
int shimWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    sqlite3_int64 size = 0;
    real(f)->pMethods->xFileSize(real(f), &size);
    // Only growth counts. With a file of 8192 bytes, 4096 bytes at offset 4096 overwrite and pass
    // as growth 0, while the same write at offset 8192 grows it by 4096 and may be refused.
    if (SmallDisk::get().refuses(shim(f)->name, off + n - size)) return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), p, n, off);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int shimSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int shimLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int shimUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int shimCheckReserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int shimFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int shimSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int shimDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int shimShmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** out) {
    if (extend && shim(f)->name) {
        std::error_code ec;
        const std::string shm = std::string(shim(f)->name) + "-shm";
        const auto have = fs::exists(shm, ec) ? static_cast<long long>(fs::file_size(shm, ec)) : 0LL;
        // The region number counts from 0, so region 0 of 32768 bytes needs 32768 when there is no
        // -shm file yet and 0 when that much already exists.
        const long long need = static_cast<long long>(region + 1) * regionSize - have;
        if (SmallDisk::get().refuses(shim(f)->name, need)) return SQLITE_IOERR_SHMSIZE;
    }
    return real(f)->pMethods->xShmMap(real(f), region, regionSize, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void shimShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int shimShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int shimFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) { return real(f)->pMethods->xFetch(real(f), off, n, out); }
int shimUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return real(f)->pMethods->xUnfetch(real(f), off, p); }

/// Our methods at each version the system's files may have, so SQLite calls only what exists.
sqlite3_io_methods g_methods[3];

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    ShimFile* s = shim(f);
    s->real = reinterpret_cast<sqlite3_file*>(s + 1);
    s->name = name;
    // SQLite calls xClose on a file whose pMethods is set, even if opening failed, so it stays
    // null until the open has worked.
    f->pMethods = nullptr;
    const int rc = g_root->xOpen(g_root, name, s->real, flags, outFlags);
    if (rc == SQLITE_OK && s->real->pMethods)
        f->pMethods = &g_methods[std::clamp(s->real->pMethods->iVersion, 1, 3) - 1];
    return rc;
}
int shimDelete(sqlite3_vfs*, const char* name, int sync) { return g_root->xDelete(g_root, name, sync); }
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_root->xAccess(g_root, name, flags, out); }
int shimFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return g_root->xFullPathname(g_root, name, n, out); }
void* shimDlOpen(sqlite3_vfs*, const char* name) { return g_root->xDlOpen(g_root, name); }
void shimDlError(sqlite3_vfs*, int n, char* out) { g_root->xDlError(g_root, n, out); }
void (*shimDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return g_root->xDlSym(g_root, h, sym); }
void shimDlClose(sqlite3_vfs*, void* h) { g_root->xDlClose(g_root, h); }
int shimRandomness(sqlite3_vfs*, int n, char* out) { return g_root->xRandomness(g_root, n, out); }
int shimSleep(sqlite3_vfs*, int us) { return g_root->xSleep(g_root, us); }
int shimCurrentTime(sqlite3_vfs*, double* out) { return g_root->xCurrentTime(g_root, out); }
int shimGetLastError(sqlite3_vfs*, int n, char* out) {
    // SQLite asks after an I/O error; a refusal of ours is the full disk the system would report.
    if (SmallDisk::get().m_refusedLast) return ENOSPC;
    return g_root->xGetLastError(g_root, n, out);
}
int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_root->xCurrentTimeInt64(g_root, out); }

void registerVfs() {
    g_root = sqlite3_vfs_find(nullptr);
    if (!g_root) throw std::runtime_error("SQLite has no default VFS");
    // SQLite looks at iVersion before it uses the shared-memory methods (from 2) or xFetch and
    // xUnfetch (from 3), so one full table serves at each version.
    for (int v = 1; v <= 3; ++v) {
        sqlite3_io_methods& m = g_methods[v - 1];
        m = {v,           shimClose,      shimRead,         shimWrite,         shimTruncate,      shimSync,
             shimFileSize, shimLock,      shimUnlock,       shimCheckReserved, shimFileControl,   shimSectorSize,
             shimDeviceCharacteristics,   shimShmMap,       shimShmLock,       shimShmBarrier,    shimShmUnmap,
             shimFetch,    shimUnfetch};
    }
    g_vfs.iVersion = 2;
    g_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_root->szOsFile;
    g_vfs.mxPathname = g_root->mxPathname;
    g_vfs.zName = SmallDisk::kVfsName;
    g_vfs.xOpen = shimOpen;
    g_vfs.xDelete = shimDelete;
    g_vfs.xAccess = shimAccess;
    g_vfs.xFullPathname = shimFullPathname;
    g_vfs.xDlOpen = shimDlOpen;
    g_vfs.xDlError = shimDlError;
    g_vfs.xDlSym = shimDlSym;
    g_vfs.xDlClose = shimDlClose;
    g_vfs.xRandomness = shimRandomness;
    g_vfs.xSleep = shimSleep;
    g_vfs.xCurrentTime = shimCurrentTime;
    g_vfs.xGetLastError = shimGetLastError;
    g_vfs.xCurrentTimeInt64 = shimCurrentTimeInt64;
    // The 0 keeps the system's VFS the default, so only connections that ask for kVfsName get the
    // limit.
    if (sqlite3_vfs_register(&g_vfs, 0) != SQLITE_OK) throw std::runtime_error("cannot register the test VFS");
}

bool inFolder(const char* file, const std::string& folder) {
    if (!file || folder.empty()) return false;
    const std::string f = fs::weakly_canonical(file).string();
    // The slash check keeps neighbours apart: with folder /tmp/a, /tmp/a/x is inside but /tmp/ab/x
    // is not.
    return f.size() > folder.size() && f.compare(0, folder.size(), folder) == 0 && f[folder.size()] == '/';
}

/// A private copy of the mount table for this process, so that mounts made here vanish with it.
bool ownMountNamespace() {
    static int state = 0;  // 0 not tried, 1 done, -1 impossible
    if (state == 0) {
        state = -1;
        // unshare must come first; making the tree private then stops later mounts from spreading
        // to the namespace this process came from.
        if (geteuid() == 0 && unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
            state = 1;
    }
    return state == 1;
}

}  // namespace

SmallDisk& SmallDisk::get() {
    static SmallDisk disk = [] {
        registerVfs();
        return SmallDisk();
    }();
    return disk;
}

void SmallDisk::limit(const std::string& folder, long long capacityBytes) {
    m_folder = fs::weakly_canonical(folder).string();
    m_capacity = capacityBytes;
    m_refusals = 0;
    m_refusedLast = false;
}

void SmallDisk::unlimited() {
    // Negative means no limit, whereas 0 would be a disk with no room at all.
    m_capacity = -1;
    m_refusedLast = false;
}

long long SmallDisk::used(const std::string& folder) {
    long long total = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file(ec)) total += static_cast<long long>(e.file_size(ec));
    return total;
}

// Adds up the folder afresh on each call that could be refused, so files written without SQLite
// use up room too. With a capacity of 10000 and 8192 in use, growth of 1808 still fits and 1809 is
// refused. Both paths set m_refusedLast, which shimGetLastError() reads afterwards.
bool SmallDisk::refuses(const char* file, long long growth) {
    if (m_capacity < 0 || growth <= 0 || !inFolder(file, m_folder)) {
        m_refusedLast = false;
        return false;
    }
    m_refusedLast = used(m_folder) + growth > m_capacity;
    if (m_refusedLast) ++m_refusals;
    return m_refusedLast;
}

std::string mountSmallDisk(const std::string& dir, long long bytes) {
    if (!ownMountNamespace()) return {};
    const std::string options = "size=" + std::to_string(bytes);
    if (mount("lt-small-disk", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) return {};
    return "a tmpfs of " + std::to_string(bytes) + " bytes";
}

std::string makeReadOnly(const std::string& dir) {
    if (geteuid() != 0) {
        // The folder and every file in it, as a copy from read-only media or a locked-down sandbox has.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) chmod(e.path().c_str(), 0444);
        chmod(dir.c_str(), 0555);
        // Only a refusal by the system proves that the permissions bind; otherwise the modes are
        // put back and the caller gets the empty string.
        if (access(dir.c_str(), W_OK) != 0) return "read-only permissions";
        undoFolderFault(dir);
        return {};
    }
    if (!ownMountNamespace()) return {};
    // Two steps, because the kernel ignores the read-only flag on the first bind mount and takes
    // it only on a remount.
    if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) return {};
    if (mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        umount2(dir.c_str(), MNT_DETACH);
        return {};
    }
    return "a read-only bind mount";
}

void undoFolderFault(const std::string& dir) {
    if (geteuid() == 0) {
        // Mounts can be stacked on one folder, so it unmounts until the call fails; only then do
        // the chmod calls below reach the folder underneath.
        while (umount2(dir.c_str(), MNT_DETACH) == 0) {
        }
    }
    chmod(dir.c_str(), 0755);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) chmod(e.path().c_str(), 0644);
}

bool becomeNobody(const std::string& dir) {
    constexpr uid_t kNobody = 65534;
    std::error_code ec;
    if (chown(dir.c_str(), kNobody, kNobody) != 0) return false;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
        if (lchown(e.path().c_str(), kNobody, kNobody) != 0) return false;
    // The order matters: groups and group go first, because after setuid() the process no longer
    // has the right to change them. There is no way back for the process.
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
}

LockHolder::LockHolder(const std::string& path) {
    // Nothing is ever sent on toChild: closing its write end is the signal. Each process therefore
    // closes the ends it does not use, or the child would hold the write end open itself and never
    // read end of file.
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe");
    m_pid = fork();
    if (m_pid < 0) throw std::runtime_error("fork");
    if (m_pid == 0) {
        // The other program: takes the write lock, says so, and keeps it until told (or orphaned).
        close(toChild[1]);
        close(fromChild[0]);
        sqlite3* db = nullptr;
        char ok = 0;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
            ok = 1;
        // Answers even when the lock was not taken, with ok as 0, so the parent is not left
        // waiting.
        if (write(fromChild[1], &ok, 1) != 1) _exit(2);
        char c;
        while (read(toChild[0], &c, 1) < 0 && errno == EINTR) {
        }
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // _exit skips the exit handlers and the unflushed output buffers copied from the parent.
        _exit(0);
    }
    close(toChild[0]);
    // With this copy closed, a child that dies before answering gives end of file, so the read
    // below returns 0 and holding() is false.
    close(fromChild[1]);
    m_toChild = toChild[1];
    char ok = 0;
    m_holding = read(fromChild[0], &ok, 1) == 1 && ok == 1;
    close(fromChild[0]);
}

LockHolder::~LockHolder() { release(); }

void LockHolder::release() {
    if (m_pid <= 0) return;
    close(m_toChild);  // end of file tells the child to let go
    int status = 0;
    // Returns only once the child has ended, so the lock is free afterwards. Setting m_pid to -1
    // makes a second call, as from the destructor, do nothing.
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    m_holding = false;
}

}  // namespace lt::test
