#include "App.h"
#include "Subprocess.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kAppId = ZORVI1_APP_ID;
const fs::path kInstalledProgram = "/usr/bin/zorvi1";
constexpr auto kCommandTimeout = 60s;
// Another dpkg or apt may hold the lock for a while; wait that long for it.
constexpr auto kDpkgLockWait = 60s;

// The path of the one .deb that the fixture step made.
fs::path DebFile()
{
    std::vector<fs::path> debs;
    for (const auto& entry : fs::directory_iterator(ZORVI1_DEB_DIR))
        if (entry.path().extension() == ".deb")
            debs.push_back(entry.path());
    if (debs.size() != 1)
        throw std::runtime_error(std::to_string(debs.size()) + " packages in " ZORVI1_DEB_DIR);
    return debs.front();
}

struct CommandResult {
    int status;
    std::string output;
};

CommandResult RunTool(const std::vector<std::string>& argv)
{
    CommandResult result;
    result.status = RunCommand(argv, CurrentEnvironment(), kCommandTimeout, &result.output);
    return result;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string ControlField(const std::string& field)
{
    const auto result = RunTool({"dpkg-deb", "--field", DebFile().string(), field});
    if (result.status != 0)
        throw std::runtime_error("dpkg-deb --field failed: " + result.output);
    return Trimmed(result.output);
}

// The package unpacked with dpkg -x into a folder of its own, removed again
// with the fixture.
class ExtractedDebTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorvi1-deb-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        const auto result = RunTool({"dpkg-deb", "--extract", DebFile().string(), root_.string()});
        ASSERT_EQ(result.status, 0) << result.output;
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path root_;
};

// Everything but the folders of an unpacked tree, relative to its root.
std::set<std::string> RegularFiles(const fs::path& root)
{
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), root).string());
    return files;
}

const std::string kDesktopEntry = "usr/share/applications/" + kAppId + ".desktop";
const std::string kIcon32 = "usr/share/icons/hicolor/32x32/apps/" + kAppId + ".png";
const std::string kIcon48 = "usr/share/icons/hicolor/48x48/apps/" + kAppId + ".png";
const std::string kMetainfo = "usr/share/metainfo/" + kAppId + ".metainfo.xml";

TEST(DebPackageControl, FieldsNameAnEducationPackageForThisMachine)
{
    const std::string architecture = Trimmed(RunTool({"dpkg", "--print-architecture"}).output);
    const struct {
        const char* field;
        std::string expected;
    } rows[] = {
        {"Package", "zorvi1"},
        {"Version", ZORVI1_VERSION},
        {"Section", "education"},
        {"Architecture", architecture},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(ControlField(row.field), row.expected);
    }
    EXPECT_NE(ControlField("Maintainer").find('@'), std::string::npos)
        << "a maintainer with an address";
}

TEST(DebPackageControl, DependsOnTheLibrariesAndTheWindowsFont)
{
    const std::string depends = ControlField("Depends");
    for (const char* package : {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6",
                                "fonts-liberation2"}) {
        SCOPED_TRACE(package);
        EXPECT_NE(depends.find(package), std::string::npos) << depends;
    }
}

TEST_F(ExtractedDebTest, HoldsTheProgramAndItsDesktopFilesOnly)
{
    const std::set<std::string> expected{"usr/bin/zorvi1", kDesktopEntry, kIcon32, kIcon48,
                                         kMetainfo};
    EXPECT_EQ(RegularFiles(root_), expected);
    const auto permissions = fs::status(root_ / "usr/bin/zorvi1").permissions();
    EXPECT_NE(permissions & fs::perms::others_exec, fs::perms::none);
}

// validate-tree also checks that the metadata's launchable sits beside it.
TEST_F(ExtractedDebTest, InstalledMetadataValidatesWithItsDesktopEntry)
{
    const auto result = RunTool({"appstreamcli", "validate-tree", "--no-net", root_.string()});
    EXPECT_EQ(result.status, 0) << result.output;
}

TEST_F(ExtractedDebTest, IconsShowTheWindowIconsPicture)
{
    const QImage window = QImage(ZORVI1_XPM).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(window.size(), QSize(32, 32));
    const QImage icon32 =
        QImage(QString::fromStdString((root_ / kIcon32).string())).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(icon32, window) << "the 32 x 32 icon is the window icon, pixel for pixel";

    // Drawn afresh in the same greens, not scaled up with blended colours.
    const QImage icon48 =
        QImage(QString::fromStdString((root_ / kIcon48).string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(icon48.size(), QSize(48, 48));
    QSet<QRgb> palette;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
            palette.insert(window.pixel(x, y));
    int fern = 0;
    int foreign = 0;
    QPoint firstForeign;
    for (int y = 0; y < icon48.height(); ++y)
        for (int x = 0; x < icon48.width(); ++x) {
            const QRgb pixel = icon48.pixel(x, y);
            if (!palette.contains(pixel) && foreign++ == 0)
                firstForeign = {x, y};
            fern += pixel != qRgb(0, 0, 0);
        }
    EXPECT_EQ(foreign, 0) << "pixels in colours the window icon lacks, the first at ("
                          << firstForeign.x() << ", " << firstForeign.y() << ")";
    EXPECT_GT(fern, 48 * 48 / 5) << "the fern fills a fair part of the icon";
}

// Starts `program` in a fresh X server, waits for its window and closes it as
// a window manager's close button does.
void ExpectOpensAndClosesCleanly(const fs::path& program)
{
    XSession session;
    LaunchOptions options;
    options.program = program.string();
    options.environment = {{"LANG", "C.UTF-8"}};
    App app(session, options);
    EXPECT_EQ(session.title(app.window()), "Zorvi1");
    app.close();
    const auto status = app.waitForExit();
    ASSERT_TRUE(status.has_value()) << "the program still runs after WM_DELETE_WINDOW";
    EXPECT_EQ(*status, 0) << app.errorOutput();
}

TEST_F(ExtractedDebTest, ProgramOpensItsWindowAndClosesWithExitCodeZero)
{
    ExpectOpensAndClosesCleanly(root_ / "usr/bin/zorvi1");
}

// dpkg's status of the zorvi1 package ("install ok installed"), or empty
// when dpkg knows no such package.
std::string PackageStatus()
{
    const auto result = RunTool({"dpkg-query", "--show", "--showformat=${Status}", "zorvi1"});
    return result.status == 0 ? Trimmed(result.output) : std::string();
}

bool PackageAbsent()
{
    const std::string status = PackageStatus();
    return status.empty() || status.ends_with("not-installed");
}

// Runs a dpkg command, waiting while another package manager holds its lock.
CommandResult RunDpkg(const std::vector<std::string>& argv)
{
    const auto deadline = std::chrono::steady_clock::now() + kDpkgLockWait;
    for (;;) {
        auto result = RunTool(argv);
        const bool locked = result.status != 0 && result.output.find("lock") != std::string::npos;
        if (!locked || std::chrono::steady_clock::now() >= deadline)
            return result;
        std::this_thread::sleep_for(1s);
    }
}

// Purges the package when the test ends, however it ends.
struct PurgeOnExit {
    ~PurgeOnExit() { RunDpkg({"dpkg", "--purge", "zorvi1"}); }
};

// Changes the system, so only where the tests run as root (as CI does) and
// only where no zorvi1 package is installed already, which it would replace.
TEST(DebPackageInstall, InstallsRunsAndPurgesWithDpkg)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "dpkg -i needs root";
    if (!PackageAbsent() || fs::exists(kInstalledProgram))
        GTEST_SKIP() << "zorvi1 is installed on this system already; left alone";

    {
        PurgeOnExit purge;
        const auto install = RunDpkg({"dpkg", "--install", DebFile().string()});
        ASSERT_EQ(install.status, 0) << "dpkg -i failed (missing dependencies?):\n"
                                     << install.output;
        ASSERT_EQ(PackageStatus(), "install ok installed");
        const auto listed = RunTool({"dpkg", "--listfiles", "zorvi1"}).output;
        for (const std::string& path : {kInstalledProgram.string(), "/" + kDesktopEntry,
                                        "/" + kIcon32, "/" + kIcon48, "/" + kMetainfo}) {
            SCOPED_TRACE(path);
            EXPECT_NE(listed.find(path + "\n"), std::string::npos);
            EXPECT_TRUE(fs::exists(path));
        }
        ExpectOpensAndClosesCleanly(kInstalledProgram);
    }

    EXPECT_TRUE(PackageAbsent()) << "dpkg --purge left " << PackageStatus();
    EXPECT_FALSE(fs::exists(kInstalledProgram));
    EXPECT_FALSE(fs::exists("/" + kDesktopEntry));
}

}  // namespace
}  // namespace e2e
