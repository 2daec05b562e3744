#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "runtime/core/Service.h"

namespace lt {

/// The game's persistent key-value store: one flat map from case-sensitive text keys to a 32-bit int,
/// a 32-bit float or a text, kept in `<dataDir>/progress.db` (SQLite, WAL, synchronous NORMAL).
///
/// Writes apply at once in memory and are visible to every later read. The file is brought up to date
/// in one transaction at the end of every frame that wrote, when a scene is unloaded and when the game
/// quits, so a crash loses at most the frame that was running; frames that only read do no I/O.
/// A key holds one type: writing it with another type replaces it, and reading it as another type gives
/// the reader's default, as does reading an absent key. Main thread only.
class Store final : public Service {
public:
    /// The file inside the data folder.
    static constexpr const char* kFileName = "progress.db";

    /// Opens `<dataDir>/progress.db`, creating the folder and the file as needed. Always returns a
    /// working store. A file that is not a readable progress database is moved aside to
    /// `progress.db.corrupt-YYYYMMDD-HHMMSS` (with its -wal and -shm files) and the store starts empty;
    /// when no file can be written at all the store keeps its values in memory only. Such problems are
    /// logged (once) by the store itself; `error` receives the same text, and is empty when all is well.
    static std::unique_ptr<Store> open(const std::string& dataDir, std::string& error);
    /// The user's data folder: $XDG_DATA_HOME/lasttrain, else ~/.local/share/lasttrain.
    static std::string defaultDataDir();

    ~Store() override;  ///< commits what is pending
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    void setInt(const std::string& key, int value);
    int getInt(const std::string& key, int def = 0) const;
    void setFloat(const std::string& key, float value);
    float getFloat(const std::string& key, float def = 0) const;
    void setString(const std::string& key, const std::string& value);
    std::string getString(const std::string& key, const std::string& def = "") const;
    /// Removes every key (a write like the others: the file follows at the next commit).
    void deleteAll();
    /// Whether the key holds a value of any type (tools and tests; the game never asks).
    bool hasKey(const std::string& key) const;

    /// Writes what changed since the last commit in one transaction; does nothing when nothing did.
    /// A failed commit is logged once and retried at the next one, nothing is dropped from memory.
    void commit();

    /// Called after each commit that wrote to the file (the browser build copies the data folder to
    /// the page's storage there). An empty function removes it.
    void setCommitHook(std::function<void()> hook) { m_commitHook = std::move(hook); }

    /// Whether a file backs the store (false: memory only, progress ends with the game).
    bool persistent() const { return m_db != nullptr; }
    /// The database file; empty when the data folder could not even be named.
    const std::string& path() const { return m_path; }

    /// Commits when this frame wrote (so frames that only read do no I/O).
    void endOfFrame() override;
    void sceneUnloaded() override { commit(); }
    void shutdown() override { commit(); }

private:
    struct Db;
    using Value = std::variant<int, float, std::string>;
    struct Entry {
        Value value;
        bool dirty = false;  ///< listed in m_dirty, not yet in the file
    };
    using Map = std::unordered_map<std::string, Entry>;

    Store();
    template <class T>
    const T* find(const std::string& key) const;
    template <class T, class V>
    void write(const std::string& key, V&& value);

    Map m_values;
    /// Entries written since the last commit. Map nodes never move, so the pointers stay valid until
    /// the entries are erased, which only deleteAll does (and it empties this list too).
    std::vector<Map::value_type*> m_dirty;
    bool m_wipePending = false;  ///< deleteAll since the last commit: the table is emptied first
    bool m_freshWrites = false;  ///< written since the last commit attempt
    bool m_strayRows = false;    ///< the file holds rows that could not be loaded (only a wipe clears them)
    std::unique_ptr<Db> m_db;    ///< null when in memory only
    std::string m_path;
    std::function<void()> m_commitHook;
};

}  // namespace lt
