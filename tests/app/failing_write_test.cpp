// Writes on a full and on a read-only file system: each fails with a German message, and the old
// content stays whole. A small tmpfs stands in for the user's disk; the test mounts it in a mount
// namespace of its own and skips where the machine does not allow that (no root, no namespaces).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "backtest/report.h"
#include "base/textfile.h"
#include "draws/history_file.h"
#include "support/draw_fixtures.h"
#include "support/test_support.h"
#include "syndicate/accounts.h"
#include "syndicate/books.h"
#include "tiplist/tip_file.h"

namespace quintor {
namespace {

// Gives `count` copies of one line, so the size of a content follows from the count alone: 3000
// copies of a 24-character tip are over 70 KB, against about 2.4 KB for 100.
std::vector<std::string> lines(const std::string& text, int count) {
    return std::vector<std::string>(static_cast<size_t>(count), text);
}

// A tmpfs of 256 KiB at `folder`, seen only by this process.
class SmallFileSystem {
public:
    // Each failed step stores its reason in why_ and returns with mounted_ still false, so the
    // caller can skip the test with that text and the destructor unmounts nothing.
    explicit SmallFileSystem(const std::string& folder) : folder_(folder) {
        if (::geteuid() != 0) {
            why_ = "mounting needs root";
            return;
        }
        // The order matters: unshare first gives the process its own mount namespace, and only
        // then is the whole tree set to private. Without MS_PRIVATE, a root that is mounted as
        // shared would pass the tmpfs on to the machine's other namespaces.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            why_ = std::string("no mount namespace: ") + std::strerror(errno);
            return;
        }
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0) {
            why_ = std::string("no tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    // MNT_DETACH takes the file system out of the tree at once, even if a file on it is still
    // open; a plain unmount would fail with EBUSY then.
    ~SmallFileSystem() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

    // Fills the rest of the file system with one file.
    void fill() {
        // ASSERT_GE leaves only this function when it fails, not the test that called it.
        const int fd = ::open((folder_ + "/Füllung").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // Whole blocks use up the space quickly. A short write counts as progress, so the loop
        // ends only when write returns 0 or an error.
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        // Single bytes then take what is left in a partly filled page, so that not even a one-byte
        // append finds room.
        const std::string byte(1, 'f');
        while (::write(fd, byte.data(), 1) > 0) {
        }
        ::close(fd);
    }
    // The filler has to go first, because nothing can be removed once the file system is
    // read-only. The remount itself fails with EBUSY while a file on it is open for writing.
    void makeReadOnly() {
        std::filesystem::remove(folder_ + "/Füllung");
        ASSERT_EQ(::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    }

private:
    std::string folder_;
    std::string why_;
    bool mounted_ = false;
};

// One kind of file to write. `file` is the bare name, used to read the content back and to look
// for it in the message; `write` gets the folder with its trailing slash, and `second` picks the
// new content instead of the old one.
struct WriteCase {
    const char* what;
    std::string file;
    std::function<bool(const std::string& folder, bool second, std::string* error)> write;
};

TEST(FailingWrite, AFullOrReadOnlyFileSystemGivesAGermanMessageAndKeepsTheOldContent) {
    test::TempDir dir;
    const std::string folder = dir.path() + "klein";
    std::filesystem::create_directory(folder);
    // Declared after `dir`, so it is destroyed first: the tmpfs is unmounted before the folder it
    // sits on is cleaned up.
    SmallFileSystem fs(folder);
    if (!fs.mounted()) GTEST_SKIP() << fs.why();
    const std::string home = folder + "/";

    // The second content differs from the first in its text and its length, for example 3000 tip
    // lines after 100, so a partly written file can't pass for the old one.
    const std::vector<WriteCase> cases = {
        {"history", "Zahlen08.dat",
         [](const std::string& f, bool second, std::string* error) {
             return writeHistory(historyFilePath(f), test::consecutiveDraws(second ? 7 : 1, second ? 2000 : 500), error);
         }},
        {"tip list", "tipps.txt",
         [](const std::string& f, bool second, std::string* error) {
             return writeTextLinesAtomic(f + "tipps.txt", lines(second ? "07,08,09,10,11,12:Normal" : "01,02,03,04,05,06:Normal",
                                                                second ? 3000 : 100), error);
         }},
        {"tip file", "tipps.hlt",
         [](const std::string& f, bool second, std::string* error) {
             return saveTipFile(f + "tipps.hlt", lines(second ? "13,14,15,16,17,18:Normal" : "01,02,03,04,05,06:Normal",
                                                      second ? 3000 : 100), error);
         }},
        {"report", "Test.txt",
         [](const std::string& f, bool second, std::string* error) {
             return writeReport(f, lines(second ? "zweiter Bericht" : "erster Bericht", second ? 5000 : 100), error);
         }},
    };
    // The old contents are written and read back while there is still space; each later comparison
    // is against these bytes.
    std::map<std::string, std::string> old;
    for (const auto& c : cases) {
        std::string error;
        ASSERT_TRUE(c.write(home, false, &error)) << c.what << ": " << error;
        old[c.file] = test::readFile(home + c.file);
    }
    {
        // The players must be stored before the disk is filled. The inner scope ends this Database
        // before the failing writes begin.
        Database db;
        db.open(databasePath(home));
        for (const char* name : {"Anna", "Bernd", "Carla"}) {
            PlayerRecord p;
            p.Name = name;
            savePlayer(db, p);
        }
    }
    // Opens the file through a Database of its own, so the balances come from what is stored and
    // not from the object whose booking has just failed.
    const auto playersUnchanged = [&](const char* when) {
        Database db;
        db.open(databasePath(home));
        for (const auto& p : listPlayers(db)) EXPECT_EQ(p.Guthaben, 0) << when << ": " << p.Name;
    };

    // "full" has to come first: makeReadOnly removes the filler that fill created.
    for (const char* when : {"full", "read-only"}) {
        SCOPED_TRACE(when);
        if (std::string(when) == "full") fs.fill();
        else fs.makeReadOnly();
        for (const auto& c : cases) {
            std::string error;
            EXPECT_FALSE(c.write(home, true, &error)) << c.what;
            EXPECT_NE(error.find(c.file), std::string::npos) << c.what << ": the message does not name the file: " << error;
            EXPECT_TRUE(error.find("Datei") != std::string::npos || error.find("Schreibfehler") != std::string::npos)
                << c.what << ": " << error;
            EXPECT_EQ(test::readFile(home + c.file), old[c.file]) << c.what << ": the old content is damaged";
        }
        // Two outcomes are accepted: open or distributeAmount throws a DatabaseError with a text,
        // or the call returns a result that is not booked.
        Database db;
        try {
            db.open(databasePath(home));
            const auto r = distributeAmount(db, home + kProtocolFileName, Distribution::Stake, 30, currentMoment());
            EXPECT_FALSE(r.booked()) << "a distribution on a " << when << " disk was reported as booked";
        } catch (const DatabaseError& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
        }
        // Closed before playersUnchanged opens the same database again, and before the next pass
        // remounts the file system.
        db.close();
        playersUnchanged(when);
        // A failed write has to clear up after itself too: no name in the folder may contain
        // ".tmp-".
        for (const auto& e : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

}  // namespace
}  // namespace quintor
