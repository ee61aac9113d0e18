// The settings store: values survive reopening and killing the process; broken files are moved
// aside, never overwritten; the data directory follows the XDG rules.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/data_paths.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "scratch.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

// ---- helpers ----------------------------------------------------------------------------------

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// Compares file contents without printing kilobytes of binary on failure.
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure()
           << "bytes differ: " << actual.size() << " bytes vs the expected " << expected.size()
           << ", first difference at offset " << at;
}

std::string garbage(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

// Runs `sql` on `path` with a plain SQLite connection (the store must be closed).
void rawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << message;
}

std::string rawQueryText(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    std::string result = "<error>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

bool mayExistAt(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

std::vector<std::string> linesAt(const LogCapture& capture, LogLevel level) {
    std::vector<std::string> found;
    for (const auto& [lineLevel, text] : capture.lines)
        if (lineLevel == level) found.push_back(text);
    return found;
}

// Runs `body` in a forked child; returns what it returned ("" means success), or a description
// of how the child died.
std::string runInChild(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "pipe failed";
    fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        close(pipeFds[0]);
        std::string result = body();
        ssize_t ignored = write(pipeFds[1], result.data(), result.size());
        (void)ignored;
        _exit(0);  // no destructors, no atexit: like a process that dies
    }
    close(pipeFds[1]);
    std::string result;
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child died: status " + std::to_string(status);
    return result;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = ::testing::TempDir() + "railstop-store-" + std::to_string(getpid()) + "-" +
               info->name() + "-" + std::to_string(counter++);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = dir_ + "/settings.db";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::unique_ptr<SettingsStore> open() { return openSettingsStore(path_, log_); }
    // Read-only permissions bind root only through another user: the save and its directory go
    // to `owner`, whom a child becomes with becomeOwner.
    void handSaveTo(const passwd* owner) {
        if (getuid() != 0) return;
        ASSERT_EQ(chown(dir_.c_str(), owner->pw_uid, owner->pw_gid), 0);
        ASSERT_EQ(chown(path_.c_str(), owner->pw_uid, owner->pw_gid), 0);
    }
    static bool becomeOwner(const passwd* owner) {
        return getuid() != 0 || (setgid(owner->pw_gid) == 0 && setuid(owner->pw_uid) == 0);
    }

    // The names in the directory that start with "settings.db.broken-", sorted.
    std::vector<std::string> movedAside() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("settings.db.broken-", 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Opens a broken file at path_ and checks it was moved aside: one warning naming both paths,
    // the moved file holds `expectedBytes`, and the new store is empty and works. Returns the new
    // path.
    std::string expectMovedAside(const std::string& expectedBytes,
                                 const std::string& whySubstring = "") {
        auto before = movedAside();
        LogCapture capture(log_);
        std::string newPath;
        {
            auto store = open();
            EXPECT_EQ(store->getInt("coins"), 0);
            EXPECT_EQ(store->getString("train"), "");
            store->setInt("coins", 12);
            store->setString("train", "fresh");
        }
        auto after = movedAside();
        std::vector<std::string> added;
        for (const auto& name : after)
            if (std::find(before.begin(), before.end(), name) == before.end())
                added.push_back(name);
        // The database and maybe its side files: one new name for the database itself.
        std::vector<std::string> databases;
        for (const auto& name : added)
            if (name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos &&
                name.find("-journal") == std::string::npos)
                databases.push_back(name);
        EXPECT_EQ(databases.size(), 1u) << "moved aside: " << ::testing::PrintToString(added);
        if (databases.size() != 1) return "";
        newPath = dir_ + "/" + databases[0];
        EXPECT_TRUE(sameBytes(readFile(newPath), expectedBytes))
            << "the moved file must keep its bytes";

        auto warnings = linesAt(capture, LogLevel::Warning);
        EXPECT_EQ(warnings.size(), 1u) << ::testing::PrintToString(capture.lines);
        if (!warnings.empty()) {
            EXPECT_NE(warnings[0].find("Settings store " + path_ + " could not be read ("),
                      std::string::npos)
                << warnings[0];
            EXPECT_NE(warnings[0].find("moved it to " + newPath + " and started afresh"),
                      std::string::npos)
                << warnings[0];
            if (!whySubstring.empty()) {
                EXPECT_NE(warnings[0].find(whySubstring), std::string::npos) << warnings[0];
            }
        }
        EXPECT_TRUE(linesAt(capture, LogLevel::Error).empty())
            << ::testing::PrintToString(capture.lines);

        // The fresh store is a real file: its values survive a reopen, and it is not moved again.
        auto reopened = open();
        EXPECT_EQ(reopened->getInt("coins"), 12);
        EXPECT_EQ(reopened->getString("train"), "fresh");
        EXPECT_EQ(movedAside(), after);
        return newPath;
    }

    // A store file with some values, closed.
    void makeStore(int count = 10) {
        auto store = open();
        for (int i = 0; i < count; ++i) {
            store->setInt("int/" + std::to_string(i), i);
            store->setString("string/" + std::to_string(i), "value number " + std::to_string(i));
        }
    }

    std::string dir_;
    std::string path_;
    Log log_;
};

// ---- values -----------------------------------------------------------------------------------

TEST_F(SettingsStoreTest, ValuesSurviveReopening) {
    {
        auto store = open();
        store->setInt("coins", 1234);
        store->setInt("level", 7);
        store->setString("train", "loco,wagon,wagon");
        store->setString("name", "Ada");
    }
    {
        auto store = open();
        EXPECT_EQ(store->getInt("coins"), 1234);
        EXPECT_EQ(store->getInt("level"), 7);
        EXPECT_EQ(store->getString("train"), "loco,wagon,wagon");
        EXPECT_EQ(store->getString("name"), "Ada");
        store->setInt("coins", 99);  // overwrite
        store->setString("train", "");
    }
    auto store = open();
    EXPECT_EQ(store->getInt("coins"), 99);
    EXPECT_EQ(store->getInt("level"), 7);
    EXPECT_EQ(store->getString("train"), "");
    EXPECT_TRUE(movedAside().empty());
}

TEST_F(SettingsStoreTest, ReadsReturnTheLatestWriteBeforeAndAfterReopening) {
    {
        auto store = open();
        for (int i = 0; i < 100; ++i) {
            store->setInt("coins", i);
            EXPECT_EQ(store->getInt("coins"), i);
        }
        store->setInt("coins", 0);  // back to the value an absent key reads: still stored
    }
    auto store = open();
    EXPECT_EQ(store->getInt("coins"), 0);
}

TEST_F(SettingsStoreTest, AbsentKeysReadZeroAndEmpty) {
    {
        auto store = open();
        EXPECT_EQ(store->getInt("never"), 0);
        EXPECT_EQ(store->getString("never"), "");
        store->setInt("some", 1);
    }
    auto store = open();
    EXPECT_EQ(store->getInt("never"), 0);
    EXPECT_EQ(store->getString("never"), "");
    EXPECT_EQ(store->getInt(""), 0);
}

TEST_F(SettingsStoreTest, IntsAndStringsAreSeparateNamespaces) {
    {
        auto store = open();
        store->setInt("coins", 5);
        store->setString("train", "loco");
        EXPECT_EQ(store->getString("coins"), "");
        EXPECT_EQ(store->getInt("train"), 0);
        store->setString("42", "42");  // a numeric string is still a string
        EXPECT_EQ(store->getInt("42"), 0);
        store->setInt("both", 7);
        store->setString("both", "seven");
    }
    auto store = open();
    EXPECT_EQ(store->getString("coins"), "");
    EXPECT_EQ(store->getInt("coins"), 5);
    EXPECT_EQ(store->getInt("train"), 0);
    EXPECT_EQ(store->getString("train"), "loco");
    EXPECT_EQ(store->getInt("42"), 0);
    EXPECT_EQ(store->getString("42"), "42");
    EXPECT_EQ(store->getInt("both"), 7);
    EXPECT_EQ(store->getString("both"), "seven");
}

TEST_F(SettingsStoreTest, AwkwardKeysAndValuesRoundTrip) {
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"quote'", "it's"},
        {"double\"", "say \"hi\""},
        {"injection", "'); DROP TABLE strings; --"},
        {"'); DROP TABLE ints; --", "key injection"},
        {"unicode", "Zürich Hbf → 東京駅 🚂"},
        {"ключ", "значение"},
        {"empty", ""},
        {"", "empty key"},
        {"newlines", "line 1\nline 2\r\n\ttab"},
        {"nul", std::string("a\0b\0", 4)},
        {std::string("k\0ey", 4), "nul in key"},
        {"not utf-8", std::string("\xff\xfe\x80 bytes", 9)},
        {"percent", "%s %d %n ?1 :name @x $y"},
        {"long", std::string(1 << 20, 'x') + "end"},
    };
    const std::vector<std::pair<std::string, int>> ints = {
        {"max", INT_MAX}, {"min", INT_MIN}, {"zero", 0}, {"minus one", -1}, {"'; --", 3}, {"", 11},
    };
    {
        auto store = open();
        for (const auto& [key, value] : strings) store->setString(key, value);
        for (const auto& [key, value] : ints) store->setInt(key, value);
        store->setString("null view", std::string_view());  // data() == nullptr
        for (const auto& [key, value] : strings) EXPECT_TRUE(store->getString(key) == value) << key;
    }
    LogCapture capture(log_);
    auto store = open();
    for (const auto& [key, value] : strings) EXPECT_TRUE(store->getString(key) == value) << key;
    for (const auto& [key, value] : ints) EXPECT_EQ(store->getInt(key), value) << key;
    EXPECT_EQ(store->getString("null view"), "");
    EXPECT_EQ(store->getString(std::string_view()), "empty key");
    EXPECT_TRUE(linesAt(capture, LogLevel::Warning).empty())
        << ::testing::PrintToString(capture.lines);
    EXPECT_TRUE(linesAt(capture, LogLevel::Error).empty())
        << ::testing::PrintToString(capture.lines);
}

TEST_F(SettingsStoreTest, ManyKeysRoundTrip) {
    {
        auto store = open();
        for (int i = 0; i < 2000; ++i) store->setInt("key " + std::to_string(i), i * 31 - 1000);
    }
    auto store = open();
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(store->getInt("key " + std::to_string(i)), i * 31 - 1000) << i;
}

TEST_F(SettingsStoreTest, CreatesMissingParentDirectories) {
    path_ = dir_ + "/a/b/c/settings.db";
    {
        auto store = open();
        store->setInt("coins", 3);
    }
    EXPECT_TRUE(fs::is_regular_file(path_));
    auto store = open();
    EXPECT_EQ(store->getInt("coins"), 3);
}

TEST_F(SettingsStoreTest, FileIsInWalModeAtSchemaVersion1) {
    makeStore();
    EXPECT_EQ(rawQueryText(path_, "PRAGMA user_version"), "1");
    EXPECT_EQ(rawQueryText(path_, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(rawQueryText(path_, "SELECT value FROM ints WHERE key = 'int/3'"), "3");
    EXPECT_EQ(rawQueryText(path_, "SELECT value FROM strings WHERE key = 'string/3'"),
              "value number 3");
}

TEST_F(SettingsStoreTest, OpeningAHealthyFileLogsNoProblemAndMovesNothing) {
    makeStore();
    LogCapture capture(log_);
    for (int i = 0; i < 3; ++i) {
        auto store = open();
        EXPECT_EQ(store->getInt("int/5"), 5);
        store->setInt("round", i);
    }
    EXPECT_TRUE(linesAt(capture, LogLevel::Warning).empty())
        << ::testing::PrintToString(capture.lines);
    EXPECT_TRUE(linesAt(capture, LogLevel::Error).empty())
        << ::testing::PrintToString(capture.lines);
    EXPECT_TRUE(movedAside().empty());
}

TEST_F(SettingsStoreTest, AnEmptyFileIsAFreshStore) {
    writeFile(path_, "");
    LogCapture capture(log_);
    {
        auto store = open();
        store->setInt("coins", 1);
    }
    EXPECT_TRUE(movedAside().empty());
    EXPECT_TRUE(linesAt(capture, LogLevel::Warning).empty());
    EXPECT_EQ(open()->getInt("coins"), 1);
}

// Reads never go back to SQLite: they still work after the file is gone from under the store.
TEST_F(SettingsStoreTest, ReadsComeFromTheCacheLoadedAtOpen) {
    makeStore();
    auto store = open();
    fs::remove(path_);
    fs::remove(path_ + "-wal");
    EXPECT_EQ(store->getInt("int/7"), 7);
    EXPECT_EQ(store->getString("string/7"), "value number 7");
    EXPECT_EQ(store->getInt("int/nope"), 0);
}

TEST_F(SettingsStoreTest, ValuesOfTheWrongTypeInAWellShapedFileAreSkipped) {
    makeStore();
    rawExec(path_,
            "INSERT INTO ints VALUES ('text', 'abc'), ('huge', 1099511627776), ('real', 1.5);"
            "INSERT INTO strings VALUES ('number', 12);");
    LogCapture capture(log_);
    auto store = open();
    EXPECT_EQ(store->getInt("text"), 0);
    EXPECT_EQ(store->getInt("huge"), 0);
    EXPECT_EQ(store->getInt("real"), 0);
    EXPECT_EQ(store->getString("number"), "12");  // TEXT affinity stored it as text
    EXPECT_EQ(store->getInt("int/4"), 4);
    EXPECT_EQ(linesAt(capture, LogLevel::Warning).size(), 1u)
        << ::testing::PrintToString(capture.lines);
    EXPECT_TRUE(movedAside().empty());
    store->setInt("huge", 5);  // and the key can be written again
    store.reset();
    EXPECT_EQ(open()->getInt("huge"), 5);
}

// ---- checkpoints ------------------------------------------------------------------------------

// Writes stay in the WAL (no automatic checkpoint even past SQLite's default 1000 pages) until
// checkpoint() folds them into the main file.
TEST_F(SettingsStoreTest, OnlyCheckpointFoldsTheJournalIntoTheMainFile) {
    auto store = open();
    for (int i = 0; i < 1500; ++i) store->setInt("key " + std::to_string(i), i + 1);
    const std::string copy = dir_ + "/copy.db";
    fs::copy_file(path_, copy, fs::copy_options::overwrite_existing);  // the main file alone
    {
        auto fromCopy = openSettingsStore(copy, log_);
        EXPECT_EQ(fromCopy->getInt("key 0"), 0) << "an automatic checkpoint ran";
        EXPECT_EQ(fromCopy->getInt("key 1499"), 0) << "an automatic checkpoint ran";
    }
    fs::remove(copy);
    fs::remove(copy + "-wal");
    EXPECT_GT(fs::file_size(path_ + "-wal"), 1000u * 4096u);

    store->checkpoint();  // in the background
    store->waitForCheckpoint();
    fs::copy_file(path_, copy, fs::copy_options::overwrite_existing);
    auto fromCopy = openSettingsStore(copy, log_);
    EXPECT_EQ(fromCopy->getInt("key 0"), 1);
    EXPECT_EQ(fromCopy->getInt("key 1499"), 1500);

    // After a checkpoint the journal starts over instead of growing.
    for (int i = 0; i < 10; ++i) store->setInt("after", i);
    store->checkpoint();
    EXPECT_EQ(store->getInt("after"), 9);
}

TEST_F(SettingsStoreTest, ClosingLeavesEveryValueInTheMainFile) {
    {
        auto store = open();
        for (int i = 0; i < 50; ++i) store->setInt("key " + std::to_string(i), i + 1);
    }
    const std::string copy = dir_ + "/copy.db";
    fs::copy_file(path_, copy);
    auto fromCopy = openSettingsStore(copy, log_);
    EXPECT_EQ(fromCopy->getInt("key 49"), 50);
}

// ---- broken files -----------------------------------------------------------------------------

TEST_F(SettingsStoreTest, GarbageIsMovedAsideAndAFreshStoreStarts) {
    const std::string bytes = garbage(10000, 1);
    writeFile(path_, bytes);
    expectMovedAside(bytes, "not a database");
}

TEST_F(SettingsStoreTest, TextThatIsNotADatabaseIsMovedAside) {
    const std::string bytes = "coins=12\nlevel=3\n";
    writeFile(path_, bytes);
    expectMovedAside(bytes);
}

TEST_F(SettingsStoreTest, ATruncatedDatabaseIsMovedAside) {
    {
        auto store = open();
        for (int i = 0; i < 2000; ++i)
            store->setString("key " + std::to_string(i),
                             std::string(200, static_cast<char>('a' + i % 26)));
    }
    std::string bytes = readFile(path_);
    ASSERT_GT(bytes.size(), 100u * 4096u);
    bytes.resize(bytes.size() * 2 / 5);
    writeFile(path_, bytes);
    expectMovedAside(bytes);
}

TEST_F(SettingsStoreTest, ADatabaseWithADamagedPageIsMovedAside) {
    {
        auto store = open();
        for (int i = 0; i < 2000; ++i)
            store->setString("key " + std::to_string(i), std::string(200, 'b'));
    }
    std::string bytes = readFile(path_);
    ASSERT_GT(bytes.size(), 10u * 4096u);
    const std::string noise = garbage(4096, 2);
    bytes.replace(5 * 4096, 4096, noise);  // a page of the strings table
    writeFile(path_, bytes);
    expectMovedAside(bytes);
}

// Damage that reading the values does not notice (a wrong free page count): only the
// quick_check at open finds it.
TEST_F(SettingsStoreTest, DamageOnlyTheIntegrityCheckFindsIsMovedAside) {
    makeStore();
    rawExec(path_,
            "CREATE TABLE junk (data BLOB); INSERT INTO junk SELECT zeroblob(3000) FROM "
            "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) SELECT "
            "i FROM n);"
            "DROP TABLE junk;");
    std::string bytes = readFile(path_);
    ASSERT_GT(static_cast<unsigned char>(bytes[36 + 3]), 0u) << "the dropped table left free pages";
    bytes[36 + 2] =
        static_cast<char>(bytes[36 + 2] + 1);  // the header's free page count, 256 too many
    writeFile(path_, bytes);
    expectMovedAside(bytes, "quick_check");
}

// Only a regular file or a missing path is opened: a directory, a device or a pipe named by
// mistake is refused as it stands, never renamed or replaced by a database.
TEST_F(SettingsStoreTest, AnythingButARegularFileIsRefusedAndLeftAlone) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* why;
    };
    const Case cases[] = {
        {"a directory with contents",
         [](const std::string& path) {
             fs::create_directories(path);
             writeFile(path + "/inside.txt", "keep me");
         },
         "it is a directory"},
        {"a device node", [](const std::string& path) { fs::create_symlink("/dev/null", path); },
         "it is a device"},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
         "it is a pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path_);
        c.make(path_);
        LogCapture capture(log_);
        OpenedStore opened = openPlayerStore(path_, log_);
        EXPECT_EQ(opened.store, nullptr);
        EXPECT_EQ(opened.refusal, StoreRefusal::NotAFile);
        EXPECT_EQ(opened.why, "the save " + path_ + " is not a regular file (" + c.why + ")");
        EXPECT_TRUE(movedAside().empty());
        EXPECT_FALSE(mayExistAt(path_ + "-wal"));
        auto errors = linesAt(capture, LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(opened.why), std::string::npos);
    }
}

TEST_F(SettingsStoreTest, AFileFromANewerGameIsMovedAsideUnchanged) {
    makeStore();
    rawExec(path_, "PRAGMA user_version = 2");
    const std::string bytes = readFile(path_);
    expectMovedAside(bytes, "schema version 2 is newer");
}

// The values of a file left by a killed process are in its -wal: moving the file aside must not
// fold the journal into it or delete it.
TEST_F(SettingsStoreTest, AFileFromANewerGameKeepsItsJournalWhenMovedAside) {
    makeStore();
    ASSERT_EQ(runInChild([&]() -> std::string {
                  Log log;
                  auto* store = openSettingsStore(path_, log).release();  // never closed
                  for (int i = 0; i < 20; ++i) store->setInt("late " + std::to_string(i), i);
                  return "";
              }),
              "");
    const std::string walBytes = readFile(path_ + "-wal");
    ASSERT_GT(walBytes.size(), 4096u);
    std::string mainBytes = readFile(path_);
    mainBytes[60 + 3] =
        2;  // the header's user_version (big-endian at offset 60): as a newer game wrote it
    writeFile(path_, mainBytes);
    const std::string newPath = expectMovedAside(mainBytes, "schema version 2 is newer");
    ASSERT_FALSE(newPath.empty());
    EXPECT_TRUE(sameBytes(readFile(newPath + "-wal"), walBytes));
    // Together they are still the whole database: SQLite reads the late values from the journal.
    EXPECT_EQ(rawQueryText(newPath, "SELECT value FROM ints WHERE key = 'late 19'"), "19");
}

TEST_F(SettingsStoreTest, ATableOfTheWrongShapeIsMovedAside) {
    rawExec(path_,
            "CREATE TABLE ints (key TEXT PRIMARY KEY, value TEXT, extra INTEGER);"
            "CREATE TABLE strings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
            "PRAGMA user_version = 1;");
    expectMovedAside(readFile(path_), "table ints has the wrong shape");
}

TEST_F(SettingsStoreTest, AMissingTableIsMovedAside) {
    rawExec(path_,
            "CREATE TABLE ints (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
            "PRAGMA user_version = 1;");
    expectMovedAside(readFile(path_), "table strings is missing");
}

TEST_F(SettingsStoreTest, ATableWithoutItsPrimaryKeyIsMovedAside) {
    rawExec(path_,
            "CREATE TABLE ints (key TEXT, value INTEGER);"
            "CREATE TABLE strings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
            "PRAGMA user_version = 1;");
    expectMovedAside(readFile(path_), "wrong shape");
}

TEST_F(SettingsStoreTest, SomeOtherDatabaseIsMovedAside) {
    rawExec(path_,
            "CREATE TABLE photos (id INTEGER PRIMARY KEY, data BLOB); INSERT INTO photos VALUES "
            "(1, x'00');");
    expectMovedAside(readFile(path_), "not a settings store");
}

TEST_F(SettingsStoreTest, ASecondCorruptionDoesNotOverwriteTheFirstMovedFile) {
    const std::string first = garbage(5000, 3);
    writeFile(path_, first);
    const std::string firstMoved = expectMovedAside(first);
    const std::string second = garbage(7000, 4);
    writeFile(path_, second);  // within the same second, so the timestamp alone is taken
    const std::string secondMoved = expectMovedAside(second);
    ASSERT_FALSE(firstMoved.empty());
    ASSERT_FALSE(secondMoved.empty());
    EXPECT_NE(firstMoved, secondMoved);
    EXPECT_TRUE(sameBytes(readFile(firstMoved), first));
    EXPECT_TRUE(sameBytes(readFile(secondMoved), second));
    EXPECT_EQ(movedAside().size(), 2u);
}

TEST_F(SettingsStoreTest, TheNewNameHasTheTimestampForm) {
    writeFile(path_, garbage(3000, 5));
    { auto store = open(); }
    auto moved = movedAside();
    ASSERT_EQ(moved.size(), 1u);
    // settings.db.broken-YYYYMMDD-HHMMSS
    const std::string& name = moved[0];
    const std::string prefix = "settings.db.broken-";
    ASSERT_EQ(name.size(), prefix.size() + 15) << name;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (i == prefix.size() + 8)
            EXPECT_EQ(name[i], '-') << name;
        else
            EXPECT_TRUE(isdigit(static_cast<unsigned char>(name[i]))) << name;
    }
}

TEST_F(SettingsStoreTest, TheJournalFilesMoveWithTheDatabase) {
    const std::string mainBytes = garbage(4096, 6);
    const std::string walBytes = garbage(9000, 7);
    writeFile(path_, mainBytes);
    writeFile(path_ + "-wal", walBytes);
    const std::string newPath = expectMovedAside(mainBytes);
    ASSERT_FALSE(newPath.empty());
    EXPECT_TRUE(sameBytes(readFile(newPath + "-wal"), walBytes));
}

// A -wal file with no database beside it (a move aside that half failed): SQLite would apply it
// to the new file or delete it; the store moves it aside too.
TEST_F(SettingsStoreTest, AnOrphanedJournalIsMovedAsideNotApplied) {
    const std::string walBytes = garbage(9000, 8);
    writeFile(path_ + "-wal", walBytes);
    LogCapture capture(log_);
    {
        auto store = open();
        EXPECT_EQ(store->getInt("coins"), 0);
        store->setInt("coins", 1);
    }
    auto moved = movedAside();
    ASSERT_EQ(moved.size(), 1u) << ::testing::PrintToString(moved);
    EXPECT_TRUE(sameBytes(readFile(dir_ + "/" + moved[0]), walBytes));
    EXPECT_EQ(moved[0].substr(moved[0].size() - 4), "-wal");
    EXPECT_EQ(linesAt(capture, LogLevel::Warning).size(), 1u);
    EXPECT_EQ(open()->getInt("coins"), 1);
}

// ---- when nothing can be saved ----------------------------------------------------------------

// A second copy of the game on the same save would play as a new player and lose what it earns:
// it is refused, in this process as in another, and the first copy carries on unharmed.
TEST_F(SettingsStoreTest, ASecondCopyOfTheGameOnTheSameSaveIsRefusedAsAlreadyRunning) {
    auto first = open();
    first->setInt("coins", 10);
    LogCapture capture(log_);
    OpenedStore second = openPlayerStore(path_, log_);
    EXPECT_EQ(second.store, nullptr);
    EXPECT_EQ(second.refusal, StoreRefusal::AlreadyRunning);
    EXPECT_EQ(second.why,
              "the game is already running: its save " + path_ + " is in use by another copy");
    EXPECT_EQ(runInChild([&]() -> std::string {
                  Log log;
                  OpenedStore other = openPlayerStore(path_, log);
                  return other.refusal == StoreRefusal::AlreadyRunning ? "" : "not refused";
              }),
              "");
    EXPECT_TRUE(movedAside().empty());
    first->setInt("coins", 11);
    first.reset();
    auto reopened = open();  // the lock went with the first copy
    EXPECT_EQ(reopened->getInt("coins"), 11);
}

// Busy, out of descriptors, a full disk: the file may be fine, so it stays where it is; the game
// plays on from memory and, once the file opens, the save is whole again: its own values win
// over a session that started blank, and a session on a new save is written into it.
struct UnavailableCase {
    const char* name;
    bool saveHasValues;
    // Runs in a child: makes the file unopenable, opens, plays, lifts the cause. "" on success.
    std::function<std::string(const std::string& path, Log& log,
                              const std::function<std::string(SettingsStore&)>& play)>
        run;
};

class UnavailableStoreTest : public SettingsStoreTest,
                             public ::testing::WithParamInterface<UnavailableCase> {};

std::string playBlank(SettingsStore& store) {
    if (store.getInt("coins") != 0) return "the session did not start blank; ";
    store.setInt("coins", 200);
    store.setInt("new key", 5);
    return "";
}

const UnavailableCase kUnavailableCases[] = {
    {"Busy", true,
     [](const std::string& path, Log& log, const auto& play) -> std::string {
         sqlite3* other = nullptr;
         sqlite3_open(path.c_str(), &other);
         sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr,
                      nullptr);
         auto store = openSettingsStore(path, log);
         std::string problems = play(*store);
         sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
         sqlite3_close(other);
         store->betweenFrames(1.0);
         return problems;
     }},
    {"OutOfDescriptors", true,
     [](const std::string& path, Log& log, const auto& play) -> std::string {
         std::vector<int> held;
         for (int fd; (fd = dup(0)) >= 0;) held.push_back(fd);
         auto store = openSettingsStore(path, log);
         for (int i = 0; i < 8 && !held.empty(); ++i) {  // a few for logging and checks
             close(held.back());
             held.pop_back();
         }
         std::string problems = play(*store);
         for (int fd : held) close(fd);
         store->betweenFrames(1.0);
         return problems;
     }},
    {"DiskFullAtFirstLaunch", false,
     [](const std::string& path, Log& log, const auto& play) -> std::string {
         signal(SIGXFSZ, SIG_IGN);
         rlimit original{};
         getrlimit(RLIMIT_FSIZE, &original);
         rlimit none = original;
         none.rlim_cur = 0;
         setrlimit(RLIMIT_FSIZE, &none);
         auto store = openSettingsStore(path, log);
         std::string problems = play(*store);
         setrlimit(RLIMIT_FSIZE, &original);
         store->betweenFrames(0.5);  // not yet
         if (fs::file_size(path) != 0) problems += "retried before its time; ";
         store->betweenFrames(0.5);
         return problems;
     }},
};

TEST_P(UnavailableStoreTest, TheFileIsLeftInPlaceAndTheSaveIsWholeOnceItOpens) {
    const UnavailableCase& c = GetParam();
    if (c.saveHasValues) {
        auto store = open();
        store->setInt("coins", 4321);
        store->setString("train", "mine");
    }
    std::string outcome = runInChild([&]() -> std::string {
        Log log;
        LogCapture capture(log);
        std::string problems;
        std::string notice;
        auto play = [&](SettingsStore& store) {
            notice = store.takePlayerNotice();
            std::string p = playBlank(store);
            if (!store.takePlayerNotice().empty()) p += "the notice was given twice; ";
            return p;
        };
        problems += c.run(path_, log, play);
        auto errors = linesAt(capture, LogLevel::Error);
        if (errors.empty() ||
            errors[0].find("Settings store " + path_ + " could not be opened (") != 0 ||
            errors[0].find("keeps trying to open it") == std::string::npos)
            problems += "no error saying the game plays from memory and retries: " +
                        ::testing::PrintToString(capture.lines) + "; ";
        if (notice.find("Your save could not be opened") != 0 ||
            notice.find(path_) == std::string::npos)
            problems += "no notice for the player: '" + notice + "'; ";
        return problems;
    });
    EXPECT_EQ(outcome, "");
    EXPECT_TRUE(movedAside().empty());
    auto store = open();
    if (c.saveHasValues) {
        EXPECT_EQ(store->getInt("coins"), 4321);
        EXPECT_EQ(store->getString("train"), "mine");
        EXPECT_EQ(store->getInt("new key"), 0) << "a blank session was written over the save";
    } else {
        EXPECT_EQ(store->getInt("coins"), 200);
        EXPECT_EQ(store->getInt("new key"), 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Causes, UnavailableStoreTest, ::testing::ValuesIn(kUnavailableCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The retry comes one second of play after the failure whatever the frame rate, and never in a
// frame before that.
class RetryTimingTest : public SettingsStoreTest, public ::testing::WithParamInterface<int> {};

TEST_P(RetryTimingTest, TheFirstRetryComesAfterOneSecondAtAnyFrameRate) {
    const int fps = GetParam();
    makeStore();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    auto store = open();
    store->takePlayerNotice();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    int frames = 0;
    while (store->takePlayerNotice().empty() && frames < 10 * fps) {
        store->betweenFrames(1.0 / fps);
        ++frames;
    }
    EXPECT_GE(frames * 1000, fps * 1000 - 1) << "retried before a second had passed";
    EXPECT_LE(frames, fps + 1);
    EXPECT_EQ(store->getInt("int/3"), 3);  // the save is back
}

INSTANTIATE_TEST_SUITE_P(FrameRates, RetryTimingTest, ::testing::Values(30, 60, 144));

// A launch killed while creating the store leaves an empty database and the journal of its first
// transaction: the next launch is a first launch, not a broken save.
TEST_F(SettingsStoreTest, AnEmptyDatabaseWithTheJournalOfItsFirstTransactionIsAFirstLaunch) {
    writeFile(path_, "");
    std::string journal(512, '\0');
    const unsigned char header[28] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7, 0, 0,
                                      0,    0,    0x12, 0x34, 0x56, 0x78, 0,    0,    0, 0,
                                      0,    0,    2,    0,    0,    0,    0x10, 0};
    journal.replace(0, sizeof header, reinterpret_cast<const char*>(header), sizeof header);
    writeFile(path_ + "-journal", journal);
    LogCapture capture(log_);
    {
        auto store = open();
        EXPECT_EQ(store->takePlayerNotice(), "");
        store->setInt("coins", 200);
    }
    EXPECT_TRUE(movedAside().empty());
    EXPECT_TRUE(capture.lines.empty()) << ::testing::PrintToString(capture.lines);
    EXPECT_EQ(open()->getInt("coins"), 200);
}

// A launch killed between moving a broken database aside and moving its -wal: the -wal joins
// the database under its name instead of getting a name of its own.
TEST_F(SettingsStoreTest, AJournalLeftBehindByACutShortMoveJoinsItsDatabase) {
    const std::string moved = path_ + ".broken-20260101-101010";
    writeFile(moved, garbage(4096, 11));
    writeFile(moved + "-2", garbage(4096, 12));  // newer, but it has its -wal already
    writeFile(moved + "-2-wal", garbage(4096, 15));
    writeFile(path_ + ".broken-20251231-235959", garbage(4096, 13));  // older
    const std::string walBytes = garbage(9000, 14);
    writeFile(path_ + "-wal", walBytes);
    {
        auto store = open();
        store->setInt("coins", 1);
    }
    EXPECT_TRUE(sameBytes(readFile(moved + "-wal"), walBytes));
    EXPECT_FALSE(mayExistAt(path_ + ".broken-20251231-235959-wal"));
    auto names = movedAside();
    EXPECT_EQ(names.size(), 5u) << ::testing::PrintToString(names);
    EXPECT_EQ(open()->getInt("coins"), 1);
}

// A long run without a scene change writes thousands of values: checkpoints asked for between
// frames (and run on the store's thread) keep the journal from growing past a few megabytes.
TEST_F(SettingsStoreTest, CheckpointsBetweenFramesKeepTheJournalSmall) {
    auto store = open();
    std::uintmax_t largest = 0;
    for (int i = 0; i < 6000; ++i) {
        store->setInt("coins", i);
        store->setString("stop", std::to_string(i));
        store->betweenFrames(1.0 / 60);
        // Stops come seconds apart: a checkpoint asked for is done before the next.
        store->waitForCheckpoint();
        if (i % 250 == 0) largest = std::max(largest, fs::file_size(path_ + "-wal"));
    }
    EXPECT_LT(largest, 5u * 1024 * 1024);
    store.reset();
    auto reopened = open();
    EXPECT_EQ(reopened->getInt("coins"), 5999);
    EXPECT_EQ(reopened->getString("stop"), "5999");
}

TEST_F(SettingsStoreTest, AnUncreatableDirectoryGivesAMemoryStoreAndAnError) {
    writeFile(dir_ + "/file", "a file, not a directory");
    path_ = dir_ + "/file/sub/settings.db";
    LogCapture capture(log_);
    auto store = open();
    ASSERT_NE(store, nullptr);
    store->setInt("coins", 3);
    store->setString("train", "loco");
    EXPECT_EQ(store->getInt("coins"), 3);
    EXPECT_EQ(store->getString("train"), "loco");
    auto errors = linesAt(capture, LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(capture.lines);
    EXPECT_NE(errors[0].find(dir_ + "/file/sub"), std::string::npos) << errors[0];
    EXPECT_EQ(readFile(dir_ + "/file"), "a file, not a directory");
}

TEST_F(SettingsStoreTest, AnEmptyPathGivesAMemoryStoreAndAnError) {
    path_ = "";
    LogCapture capture(log_);
    auto store = open();
    store->setInt("coins", 3);
    EXPECT_EQ(store->getInt("coins"), 3);
    EXPECT_EQ(linesAt(capture, LogLevel::Error).size(), 1u);
}

// A write that fails (here: the file size limit, as a full disk would) logs an error and keeps
// the value in the cache; checkpoint() saves it once writing works again.
TEST_F(SettingsStoreTest, AFailedWriteIsLoggedKeptInMemoryAndSavedLater) {
    makeStore();
    const std::string big(256 * 1024, 'z');
    std::string outcome = runInChild([&]() -> std::string {
        Log log;
        LogCapture capture(log);
        SettingsStore* store =
            openSettingsStore(path_, log).release();  // never closed: the child dies
        store->setInt("before", 1);
        signal(SIGXFSZ, SIG_IGN);
        rlimit original{};
        getrlimit(RLIMIT_FSIZE, &original);
        rlimit limited = original;
        limited.rlim_cur =
            static_cast<rlim_t>(fs::file_size(path_ + "-wal"));  // the journal cannot grow
        if (setrlimit(RLIMIT_FSIZE, &limited) != 0) return "setrlimit failed";
        store->setString("big", big);
        store->setInt("coins", 5);
        store->setInt("coins", 5);  // the same value again: still unsaved, so tried again
        std::string problems;
        if (store->getString("big") != big) problems += "big not kept in memory; ";
        if (store->getInt("coins") != 5) problems += "coins not kept in memory; ";
        // Said once, however many writes fail after it.
        auto errors = linesAt(capture, LogLevel::Error);
        if (errors.size() != 1)
            problems += "expected 1 error, got " + std::to_string(errors.size()) + "; ";
        for (const auto& error : errors)
            if (error.find(path_) == std::string::npos)
                problems += "error without the path: " + error + "; ";
        if (errors.empty() || errors[0].find("'big'") == std::string::npos)
            problems += "error without the key; ";
        if (errors.empty() ||
            errors[0].find("the values are kept in memory and saving them is tried again") ==
                std::string::npos)
            problems += "the error does not say the value is retried; ";
        std::string notice = store->takePlayerNotice();
        if (notice.find("Your progress is not being saved right now") != 0)
            problems += "no notice for the player: '" + notice + "'; ";
        if (setrlimit(RLIMIT_FSIZE, &original) != 0) return "setrlimit restore failed";
        store->setInt("after", 3);
        store->checkpoint();  // retries the failed writes
        if (linesAt(capture, LogLevel::Error).size() != 1)
            problems += "writes still fail after the limit went; ";
        bool toldWorking = false;
        for (const auto& line : linesAt(capture, LogLevel::Info))
            toldWorking = toldWorking || line.find("saving works again") != std::string::npos;
        if (!toldWorking) problems += "the log does not say that saving works again; ";
        return problems;
    });
    EXPECT_EQ(outcome, "");
    auto store = open();
    EXPECT_EQ(store->getInt("before"), 1);
    EXPECT_TRUE(store->getString("big") == big);
    EXPECT_EQ(store->getInt("coins"), 5);
    EXPECT_EQ(store->getInt("after"), 3);
    EXPECT_EQ(store->getInt("int/9"), 9);
    EXPECT_TRUE(movedAside().empty());
}

// ---- durability -------------------------------------------------------------------------------

// Every write is committed when it returns: a process that exits without closing the store loses
// nothing.
TEST_F(SettingsStoreTest, ValuesSurviveExitingWithoutClosing) {
    constexpr int kCount = 500;
    std::string outcome = runInChild([&]() -> std::string {
        Log log;
        auto* store = openSettingsStore(path_, log).release();  // never closed
        for (int i = 0; i < kCount; ++i) {
            store->setInt("n/" + std::to_string(i), i * 7 + 1);
            store->setString("s/" + std::to_string(i), "value " + std::to_string(i));
        }
        return "";
    });
    ASSERT_EQ(outcome, "");
    LogCapture capture(log_);
    auto store = open();
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(store->getInt("n/" + std::to_string(i)), i * 7 + 1) << i;
        ASSERT_EQ(store->getString("s/" + std::to_string(i)), "value " + std::to_string(i)) << i;
    }
    EXPECT_TRUE(capture.lines.empty() || linesAt(capture, LogLevel::Warning).empty());
    EXPECT_TRUE(movedAside().empty());
}

// A child writes as fast as it can and reports each write that returned; the parent SIGKILLs it
// at some point in the middle of a write, then finds every reported value. Several rounds on the
// same file, each recovering the journal the last one left.
TEST_F(SettingsStoreTest, ValuesWrittenBeforeASigkillSurvive) {
    std::mt19937 random(1234);
    int nextRoundStart = 0;
    std::map<int, int> expected;  // index -> value, every acknowledged write of every round
    for (int round = 0; round < 5; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const int start = nextRoundStart;
        fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            Log log;
            auto store = openSettingsStore(path_, log);
            for (int i = start; i < start + 1000000; ++i) {
                store->setInt("n/" + std::to_string(i), i * 3 + round);
                store->setString("s/" + std::to_string(i), "round " + std::to_string(round));
                if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
            _exit(2);
        }
        close(pipeFds[1]);
        const int acknowledgements = 100 + static_cast<int>(random() % 400);
        int last = -1, got = 0;
        for (int n = 0; n < acknowledgements; ++n) {
            int index = 0;
            if (read(pipeFds[0], &index, sizeof index) != sizeof index) break;
            last = index;
            ++got;
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child status " << status;
        ASSERT_EQ(got, acknowledgements);
        for (int i = start; i <= last; ++i) expected[i] = i * 3 + round;

        LogCapture capture(log_);
        auto store = open();
        EXPECT_TRUE(capture.lines.empty()) << ::testing::PrintToString(capture.lines);
        for (const auto& [index, value] : expected) {
            ASSERT_EQ(store->getInt("n/" + std::to_string(index)), value)
                << "round " << round << " index " << index;
            ASSERT_NE(store->getString("s/" + std::to_string(index)), "")
                << "round " << round << " index " << index;
        }
        // A write that returned after the last report may be there too, but nothing half-written.
        int value = store->getInt("n/" + std::to_string(last + 1));
        EXPECT_TRUE(value == 0 || value == (last + 1) * 3 + round);
        nextRoundStart = last + 100;  // the next round writes new keys past any unreported write
    }
    EXPECT_TRUE(movedAside().empty());
}

// ---- player actions ---------------------------------------------------------------------------

// An action's writes reach the file together: a game that dies before the action ends leaves the
// save as it was before it, one that dies after leaves all of it. Reads inside see the writes.
struct ActionKillCase {
    const char* name;
    int actionsEnded;  // of the two nested scopes: 0 none, 1 the inner one, 2 both
    bool expectAfter;
};

class ActionKillTest : public SettingsStoreTest,
                       public ::testing::WithParamInterface<ActionKillCase> {};

TEST_P(ActionKillTest, TheSaveIsTheStateBeforeOrAfterTheAction) {
    const ActionKillCase& c = GetParam();
    {
        auto store = open();
        store->setInt("money_all", 600);
        store->setInt("number_locomotives_wagons", 3);
    }
    std::string outcome = runInChild([&]() -> std::string {
        Log log;
        SettingsStore* store = openSettingsStore(path_, log).release();  // the child dies
        // Scopes that are never destroyed stand for an action the kill cut short.
        auto* outer = new StoreAction(*store);
        auto* inner = new StoreAction(*store);
        store->setInt("money_all", 350);
        store->setInt("number_locomotives_wagons", 4);
        store->setInt("WB1", 1);
        std::string problems;
        if (store->getInt("money_all") != 350 || store->getInt("WB1") != 1)
            problems += "the action does not read its own writes; ";
        if (c.actionsEnded >= 1) delete inner;
        if (c.actionsEnded >= 2) delete outer;
        return problems;
    });
    EXPECT_EQ(outcome, "");
    auto store = open();
    EXPECT_EQ(store->getInt("money_all"), c.expectAfter ? 350 : 600);
    EXPECT_EQ(store->getInt("number_locomotives_wagons"), c.expectAfter ? 4 : 3);
    EXPECT_EQ(store->getInt("WB1"), c.expectAfter ? 1 : 0);
}

const ActionKillCase kActionKillCases[] = {
    {"KilledInsideTheAction", 0, false},
    {"KilledAfterTheInnerOfTwoNestedScopes", 1, false},
    {"KilledAfterTheActionEnded", 2, true},
};
INSTANTIATE_TEST_SUITE_P(Kills, ActionKillTest, ::testing::ValuesIn(kActionKillCases),
                         [](const auto& param) { return std::string(param.param.name); });

// On a full disk an action's commit fails whole; what the game writes after it waits behind it,
// so the file never holds a later write without the earlier action. Once writes work again, the
// next commit brings in everything.
TEST_F(SettingsStoreTest, AFailedActionIsWrittenWholeLaterAndNothingOvertakesIt) {
    { open()->setInt("money_all", 600); }
    const std::string big(256 * 1024, 'q');
    std::string outcome = runInChild([&]() -> std::string {
        Log log;
        SettingsStore* store = openSettingsStore(path_, log).release();
        signal(SIGXFSZ, SIG_IGN);
        rlimit original{};
        getrlimit(RLIMIT_FSIZE, &original);
        rlimit limited = original;
        limited.rlim_cur = static_cast<rlim_t>(fs::file_size(path_ + "-wal")) + 64 * 1024;
        if (setrlimit(RLIMIT_FSIZE, &limited) != 0) return "setrlimit failed";
        {
            StoreAction purchase(*store);
            store->setInt("money_all", 350);
            store->setString("receipt", big);  // too big for the room left
        }
        store->setInt("level_player", 1);  // fits, but must not land ahead of the purchase
        return "";
    });
    EXPECT_EQ(outcome, "");
    {
        auto store = open();
        EXPECT_EQ(store->getInt("money_all"), 600) << "half of a failed action landed";
        EXPECT_EQ(store->getInt("level_player"), 0) << "a later write overtook a failed action";
    }
    outcome = runInChild([&]() -> std::string {
        Log log;
        SettingsStore* store = openSettingsStore(path_, log).release();
        signal(SIGXFSZ, SIG_IGN);
        rlimit original{};
        getrlimit(RLIMIT_FSIZE, &original);
        rlimit limited = original;
        limited.rlim_cur = static_cast<rlim_t>(fs::file_size(path_ + "-wal")) + 64 * 1024;
        if (setrlimit(RLIMIT_FSIZE, &limited) != 0) return "setrlimit failed";
        {
            StoreAction purchase(*store);
            store->setInt("money_all", 350);
            store->setString("receipt", big);
        }
        store->setInt("level_player", 1);
        if (setrlimit(RLIMIT_FSIZE, &original) != 0) return "setrlimit restore failed";
        store->setInt("experience", 7);  // the next commit carries the rest in with it
        return "";
    });
    EXPECT_EQ(outcome, "");
    auto store = open();
    EXPECT_EQ(store->getInt("money_all"), 350);
    EXPECT_TRUE(store->getString("receipt") == big);
    EXPECT_EQ(store->getInt("level_player"), 1);
    EXPECT_EQ(store->getInt("experience"), 7);
}

// Each commit, one write or one whole action, is reported once to the listener.
TEST_F(SettingsStoreTest, TheCommitListenerHearsOfEachCommitOnce) {
    auto store = open();
    int commits = 0;
    store->setCommitListener([&] { ++commits; });
    store->setInt("money_all", 5);
    EXPECT_EQ(commits, 1);
    {
        StoreAction action(*store);
        store->setInt("money_all", 6);
        store->setInt("level_player", 1);
        EXPECT_EQ(commits, 1) << "nothing is committed before the action ends";
    }
    EXPECT_EQ(commits, 2);
    { StoreAction nothing(*store); }
    EXPECT_EQ(commits, 2) << "an action that writes nothing commits nothing";
}

// Whatever the umask, the save, its journal and the directories made for it are the player's
// alone; a directory that was already there keeps its mode.
TEST_F(SettingsStoreTest, ASaveAndItsDirectoriesAreThePlayersAloneUnderAnyUmask) {
    testing::ScopedUmask open(0);
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    path_ = dir_ + "/made/railstop/settings.db";
    auto store = openSettingsStore(path_, log_);
    store->setInt("money_all", 5);
    EXPECT_EQ(testing::permissionsOf(dir_ + "/made"), 0700u);
    EXPECT_EQ(testing::permissionsOf(dir_ + "/made/railstop"), 0700u);
    EXPECT_EQ(testing::permissionsOf(path_), 0600u);
    EXPECT_EQ(testing::permissionsOf(path_ + "-wal"), 0600u);
    EXPECT_EQ(testing::permissionsOf(dir_), 0755u);
}

// ---- the save's place going wrong while the game runs, or at exit -----------------------------

// The save's directory removed under a running game: it says so, keeps everything, and writes the
// whole state back once the directory can be made again.
TEST_F(SettingsStoreTest, ASaveRemovedWhileTheGameRunsIsWrittenBackWhole) {
    auto store = open();
    store->setInt("money_all", 900);
    store->setString("Locomotive", "LF0B");
    fs::remove_all(dir_);
    store->setInt("level_player", 2);  // goes into the removed file
    store->betweenFrames(1.0);
    EXPECT_NE(store->takePlayerNotice().find("Your save was removed while you played"),
              std::string::npos);
    store->betweenFrames(1.0 / 60);
    store->setInt("experience", 5);
    store.reset();
    ASSERT_TRUE(fs::exists(path_)) << "the save was not made again";
    auto back = open();
    EXPECT_EQ(back->getInt("money_all"), 900);
    EXPECT_EQ(back->getString("Locomotive"), "LF0B");
    EXPECT_EQ(back->getInt("level_player"), 2);
    EXPECT_EQ(back->getInt("experience"), 5);
}

// A save the game can read but not write where it lies (a read-only file, a read-only directory
// or mount, journals that are links SQLite will not write through) is still the player's: the
// game plays on its values, not a blank start, and writes the session back once it can.
struct UnwritableCase {
    const char* name;
    bool asAnotherUser;  // read-only permissions bind root only through another user
    void (*refuse)(const std::string& dir, const std::string& path);
    void (*allow)(const std::string& dir, const std::string& path);
};

class UnwritableSaveTest : public SettingsStoreTest,
                           public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableSaveTest, IsPlayedFromAndWrittenBackOnceItCanBe) {
    const UnwritableCase& c = GetParam();
    {
        auto store = open();
        store->setInt("coins", 700);
        store->setString("train", "LF0B");
    }
    passwd* nobody = getpwnam("nobody");
    if (c.asAnotherUser && getuid() == 0 && nobody == nullptr)
        GTEST_SKIP() << "no unprivileged user to be";
    if (c.asAnotherUser) {
        ASSERT_NO_FATAL_FAILURE(handSaveTo(nobody));
    }
    c.refuse(dir_, path_);
    std::string outcome = runInChild([&]() -> std::string {
        if (c.asAnotherUser && !becomeOwner(nobody)) return "could not become nobody";
        Log log;
        LogCapture capture(log);
        auto store = openSettingsStore(path_, log);
        std::string problems;
        if (store->getInt("coins") != 700)
            problems +=
                "the save's coins are not shown: " + ::testing::PrintToString(capture.lines) + "; ";
        std::string notice = store->takePlayerNotice();
        if (notice.find("Your save cannot be written") != 0)
            problems += "notice: '" + notice + "'; ";
        store->setInt("coins", 750);
        store->betweenFrames(1.0);  // still unwritable: nothing changes
        if (store->getInt("coins") != 750) problems += "the session's coins were lost; ";
        c.allow(dir_, path_);
        store->betweenFrames(2.0);
        if (store->takePlayerNotice() != "Your progress is being saved again.")
            problems +=
                "not told that saving works again: " + ::testing::PrintToString(capture.lines) +
                "; ";
        return problems;
    });
    c.allow(dir_, path_);
    EXPECT_EQ(outcome, "");
    EXPECT_TRUE(movedAside().empty());
    auto store = open();
    EXPECT_EQ(store->getInt("coins"), 750);
    EXPECT_EQ(store->getString("train"), "LF0B");
}

const UnwritableCase kUnwritableCases[] = {
    {"AReadOnlyFile", true,
     [](const std::string&, const std::string& path) { chmod(path.c_str(), 0444); },
     [](const std::string&, const std::string& path) { chmod(path.c_str(), 0644); }},
    {"AReadOnlyDirectory", true,
     [](const std::string& dir, const std::string&) { chmod(dir.c_str(), 0555); },
     [](const std::string& dir, const std::string&) { chmod(dir.c_str(), 0755); }},
    {"JournalsThatAreLinks", false,
     [](const std::string& dir, const std::string& path) {
         std::ofstream(dir + "/elsewhere");
         fs::create_symlink(dir + "/elsewhere", path + "-journal");
         fs::create_symlink(dir + "/elsewhere", path + "-wal");
     },
     [](const std::string&, const std::string& path) {
         std::error_code ignored;
         fs::remove(path + "-journal", ignored);
         fs::remove(path + "-wal", ignored);
     }},
};
INSTANTIATE_TEST_SUITE_P(Places, UnwritableSaveTest, ::testing::ValuesIn(kUnwritableCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Quitting on a full disk: the writes that failed go in after the exit's checkpoint has given
// the journal's room back.
TEST_F(SettingsStoreTest, QuittingOnAFullDiskSavesWhatFailedOnceTheJournalIsFolded) {
    const std::string chunk(4096, 'c');
    std::string outcome = runInChild([&]() -> std::string {
        Log log;
        auto store = openSettingsStore(path_, log);
        for (int i = 0; i < 100; ++i) store->setString("chunk/" + std::to_string(i), chunk);
        signal(SIGXFSZ, SIG_IGN);
        rlimit limited{};
        getrlimit(RLIMIT_FSIZE, &limited);
        limited.rlim_cur = static_cast<rlim_t>(fs::file_size(path_ + "-wal"));  // the disk is full
        if (setrlimit(RLIMIT_FSIZE, &limited) != 0) return "setrlimit failed";
        store->setInt("money_all", 1011);
        store->setString("last", chunk);
        if (store->takePlayerNotice().find("not being saved") == std::string::npos)
            return "the writes did not fail";
        store.reset();  // the game quits, the disk still full
        return "";
    });
    EXPECT_EQ(outcome, "");
    auto store = open();
    EXPECT_EQ(store->getInt("money_all"), 1011);
    EXPECT_EQ(store->getString("last"), chunk);
    EXPECT_EQ(store->getString("chunk/99"), chunk);
}

// A save that is a link to a damaged file: the file is moved aside where it lies, the link stays.
TEST_F(SettingsStoreTest, ADamagedSaveBehindALinkIsMovedAsideAndTheLinkKept) {
    const std::string real = dir_ + "/real";
    fs::create_directories(real);
    const std::string target = real + "/save.db";
    writeFile(target, std::string("SQLite format 3\0", 16) + garbage(4080, 3));
    fs::create_symlink(target, path_);
    {
        auto store = open();
        store->setInt("money_all", 5);
    }
    EXPECT_TRUE(fs::is_symlink(path_)) << "the link was replaced";
    bool movedBesideTarget = false;
    for (const auto& entry : fs::directory_iterator(real))
        movedBesideTarget =
            movedBesideTarget || entry.path().filename().string().rfind("save.db.broken-", 0) == 0;
    EXPECT_TRUE(movedBesideTarget);
    EXPECT_EQ(open()->getInt("money_all"), 5);
}

// Another program's lock on the save is no second copy of the game: the refusal says who.
TEST_F(SettingsStoreTest, ASaveLockedByAnotherProgramIsRefusedAsInUse) {
    { open()->setInt("money_all", 5); }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    fflush(nullptr);
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        prctl(PR_SET_NAME, "backup-tool");
        int fd = ::open(path_.c_str(), O_RDONLY);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
        if (write(ready[1], "x", 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    OpenedStore opened = openPlayerStore(path_, log_);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(opened.store, nullptr);
    EXPECT_EQ(opened.refusal, StoreRefusal::InUse);
    EXPECT_NE(opened.why.find("backup-tool"), std::string::npos) << opened.why;
}

// ---- MemoryStore ------------------------------------------------------------------------------

TEST(MemoryStoreTest, KeepsValuesAndKindsApart) {
    MemoryStore store;
    EXPECT_EQ(store.getInt("coins"), 0);
    EXPECT_EQ(store.getString("coins"), "");
    store.setInt("coins", INT_MIN);
    store.setString("train", "loco");
    EXPECT_EQ(store.getInt("coins"), INT_MIN);
    EXPECT_EQ(store.getString("coins"), "");
    EXPECT_EQ(store.getInt("train"), 0);
    EXPECT_EQ(store.getString("train"), "loco");
    store.checkpoint();
    EXPECT_EQ(store.getString("train"), "loco");
}

// ---- data paths -------------------------------------------------------------------------------

struct PathCase {
    const char* name;
    std::map<std::string, std::string> environment;  // absent: unset
    std::string passwdHome;
    std::string data;
    std::string config;
};

const PathCase kPathCases[] = {
    {"xdg set",
     {{"XDG_DATA_HOME", "/xdg/data"}, {"XDG_CONFIG_HOME", "/xdg/config"}, {"HOME", "/home/ada"}},
     "/pw",
     "/xdg/data/railstop",
     "/xdg/config/railstop"},
    {"xdg trailing slash",
     {{"XDG_DATA_HOME", "/xdg/data/"}, {"XDG_CONFIG_HOME", "/xdg/config//"}},
     "/pw",
     "/xdg/data/railstop",
     "/xdg/config/railstop"},
    {"xdg root",
     {{"XDG_DATA_HOME", "/"}, {"XDG_CONFIG_HOME", "/"}},
     "/pw",
     "/railstop",
     "/railstop"},
    {"xdg unset",
     {{"HOME", "/home/ada"}},
     "/pw",
     "/home/ada/.local/share/railstop",
     "/home/ada/.config/railstop"},
    {"xdg empty",
     {{"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"HOME", "/home/ada"}},
     "/pw",
     "/home/ada/.local/share/railstop",
     "/home/ada/.config/railstop"},
    {"xdg relative",
     {{"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "./config"}, {"HOME", "/home/ada"}},
     "/pw",
     "/home/ada/.local/share/railstop",
     "/home/ada/.config/railstop"},
    {"only data set",
     {{"XDG_DATA_HOME", "/xdg/data"}, {"HOME", "/home/ada"}},
     "/pw",
     "/xdg/data/railstop",
     "/home/ada/.config/railstop"},
    {"home trailing slash",
     {{"HOME", "/home/ada/"}},
     "/pw",
     "/home/ada/.local/share/railstop",
     "/home/ada/.config/railstop"},
    {"home is root", {{"HOME", "/"}}, "/pw", "/.local/share/railstop", "/.config/railstop"},
    {"home unset",
     {},
     "/var/lib/ada",
     "/var/lib/ada/.local/share/railstop",
     "/var/lib/ada/.config/railstop"},
    {"home empty",
     {{"HOME", ""}},
     "/var/lib/ada",
     "/var/lib/ada/.local/share/railstop",
     "/var/lib/ada/.config/railstop"},
    {"home relative",
     {{"HOME", "ada"}},
     "/var/lib/ada",
     "/var/lib/ada/.local/share/railstop",
     "/var/lib/ada/.config/railstop"},
    {"xdg set, no home at all",
     {{"XDG_DATA_HOME", "/xdg/data"}, {"XDG_CONFIG_HOME", "/xdg/config"}},
     "",
     "/xdg/data/railstop",
     "/xdg/config/railstop"},
    {"no home anywhere", {}, "", "", ""},
    {"passwd home relative", {}, "relative", "", ""},
};

class DataPathsTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(DataPathsTest, FollowsTheXdgRules) {
    const PathCase& c = GetParam();
    EnvLookup env = [&](const char* name) -> const char* {
        auto it = c.environment.find(name);
        return it == c.environment.end() ? nullptr : it->second.c_str();
    };
    HomeLookup passwd = [&] { return c.passwdHome; };
    EXPECT_EQ(dataDirectory(env, passwd), c.data);
    EXPECT_EQ(configDirectory(env, passwd), c.config);
    EXPECT_EQ(defaultStorePath(env, passwd), c.data.empty() ? "" : c.data + "/settings.db");
}

INSTANTIATE_TEST_SUITE_P(Cases, DataPathsTest, ::testing::ValuesIn(kPathCases),
                         [](const ::testing::TestParamInfo<PathCase>& param) {
                             std::string name;
                             for (const char* p = param.param.name; *p; ++p)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(DataPathsRealTest, PasswdHasAnAbsoluteHomeForThisUser) {
    std::string home = passwdHomeDirectory();
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home[0], '/');
}

TEST(DataPathsRealTest, TheRealEnvironmentGivesAnAbsolutePathIndependentOfTheWorkingDirectory) {
    std::string path = defaultStorePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], '/');
    EXPECT_EQ(path, dataDirectory() + "/settings.db");
    EXPECT_EQ(path, defaultStorePath(systemGetenv));
    EXPECT_EQ(configDirectory(), configDirectory(systemGetenv));
    fs::path before = fs::current_path();
    fs::current_path(::testing::TempDir());
    EXPECT_EQ(defaultStorePath(), path);
    fs::current_path(before);
}

}  // namespace
}  // namespace rs
