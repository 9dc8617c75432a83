// SPDX-License-Identifier: MIT
#include "App.h"
#include "E2EPaths.h"
#include "Subprocess.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QImage>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Checks the built Debian package from the outside, by running dpkg, readelf, gzip and similar
// tools on it and comparing their output and the files they leave. The package is looked up afresh
// whenever it is needed, and that lookup insists on exactly one match. Some tests only read
// control fields, others work on a tree unpacked into a temporary folder, and one installs and
// purges the package under a root with its own dpkg database. The program is also started from
// both trees, in an X session of its own. The last test covers how the harness picks its program
// and puts the environment back afterwards.
const std::string kAppId = ZORVI1_APP_ID;
constexpr auto kCommandTimeout = 60s;

// The path of the one zorvi1 package that the fixture step made, beside its
// debug symbols' package.
fs::path DebFile()
{
    // Collects all matches instead of stopping at the first, so that a leftover package of another
    // version is noticed rather than tested by chance.
    std::vector<fs::path> debs;
    for (const auto& entry : fs::directory_iterator(ZORVI1_DEB_DIR)) {
        const std::string name = entry.path().filename().string();
        // The underscore ends the package name in a Debian file name, so zorvi1_ leaves out a file
        // such as zorvi1-dbgsym_1.0-1_amd64.deb.
        if (name.starts_with("zorvi1_") && entry.path().extension() == ".deb")
            debs.push_back(entry.path());
    }
    if (debs.size() != 1)
        throw std::runtime_error(std::to_string(debs.size()) + " zorvi1 packages in " ZORVI1_DEB_DIR);
    return debs.front();
}

// A nonzero status is handed back with the output rather than turned into an exception, so a test
// can show the tool's own words in its failure message.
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
    // Tools end their output with a newline, which would make "education\n" differ from
    // "education". The test for empty comes first because back() on an empty string is undefined.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string ControlField(const std::string& field)
{
    // Throws when the tool fails. GoogleTest reports the exception as a failure of the running
    // test, so its error text is never mistaken for a field's value.
    const auto result = RunTool({"dpkg-deb", "--field", DebFile().string(), field});
    if (result.status != 0)
        throw std::runtime_error("dpkg-deb --field failed: " + result.output);
    return Trimmed(result.output);
}

// A temporary folder of the test's own, removed again with the fixture.
class TemporaryRootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/zorvi1-deb-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }

    void TearDown() override
    {
        // The overload with an error code does not throw, so a file that cannot be removed does
        // not fail a test whose checks have passed.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path root_;
};

// The package unpacked with dpkg -x.
class ExtractedDebTest : public TemporaryRootTest {
protected:
    void SetUp() override
    {
        // The override hides the base version, which has to run first because it creates the
        // folder that the package is unpacked into.
        TemporaryRootTest::SetUp();
        const auto result = RunTool({"dpkg-deb", "--extract", DebFile().string(), root_.string()});
        ASSERT_EQ(result.status, 0) << result.output;
    }
};

// Everything but the folders of an unpacked tree, relative to its root.
std::set<std::string> RegularFiles(const fs::path& root)
{
    // Directory iteration has no fixed order. A set makes the result comparable with a list
    // written in any order.
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), root).string());
    return files;
}

// These paths have no leading slash on purpose: joining root_ with an absolute path would drop
// root_ and point at the running system's files.
const std::string kProgram = "usr/bin/zorvi1";
// Built from kAppId, which must stay defined above it, since constants in one source file are
// initialised from top to bottom.
const std::string kDesktopEntry = "usr/share/applications/" + kAppId + ".desktop";
const std::string kMetainfo = "usr/share/metainfo/" + kAppId + ".metainfo.xml";
const std::string kScalableIcon = "usr/share/icons/hicolor/scalable/apps/" + kAppId + ".svg";
const std::string kCopyright = "usr/share/doc/zorvi1/copyright";
const std::string kChangelog = "usr/share/doc/zorvi1/changelog.Debian.gz";
const std::string kManualPage = "usr/share/man/man1/zorvi1.1.gz";
const std::string kLintianOverrides = "usr/share/lintian/overrides/zorvi1";
// The sizes of the PNG icons. They feed both the list of expected files and the pixel checks, so a
// new size here needs a file in the package.
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// For 48 this gives usr/share/icons/hicolor/48x48/apps/ followed by the application id and .png.
std::string IconPath(int size)
{
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    return "usr/share/icons/hicolor/" + folder + "/apps/" + kAppId + ".png";
}

// One common format is needed because QImage counts images of different formats as unequal. A file
// that cannot be read gives a null image of size 0 x 0, which the callers' size checks catch.
QImage LoadImage(const fs::path& path)
{
    return QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_ARGB32);
}

TEST(DebPackageControl, FieldsNameAnEducationPackageForThisMachine)
{
    // Asked of dpkg at run time, so the same test holds on amd64, arm64 or another machine that
    // built the package for itself.
    const std::string architecture = Trimmed(RunTool({"dpkg", "--print-architecture"}).output);
    const struct {
        const char* field;
        std::string expected;
    } rows[] = {
        {"Package", "zorvi1"},
        {"Section", "education"},
        {"Architecture", architecture},
        {"Recommends", "qt6-wayland"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(ControlField(row.field), row.expected);
    }
    EXPECT_NE(ControlField("Maintainer").find('@'), std::string::npos)
        << "a maintainer with an address";
    // The hyphen closes the version: for 1.2 the prefix is "1.2-", which 1.2-1 meets and 1.20-1
    // does not.
    EXPECT_TRUE(ControlField("Version").starts_with(ZORVI1_VERSION "-"))
        << "the upstream version with a Debian revision: " << ControlField("Version");
}

TEST(DebPackageControl, DependsOnTheLibrariesAndTheWindowsFontOnly)
{
    // Searched by substring because the field also carries version conditions. A name with a
    // suffix, such as libqt6core6t64, matches too.
    const std::string depends = ControlField("Depends");
    for (const char* package : {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6",
                                "fonts-liberation2"}) {
        SCOPED_TRACE(package);
        EXPECT_NE(depends.find(package), std::string::npos) << depends;
    }
    // The package is an optimised build, not the test build.
    for (const char* package : {"libasan", "libubsan", "libmpfr"}) {
        // The names leave out the library's number, so libasan also finds libasan8.
        SCOPED_TRACE(package);
        EXPECT_EQ(depends.find(package), std::string::npos) << depends;
    }
}

TEST_F(ExtractedDebTest, HoldsTheProgramItsDesktopFilesAndItsDocumentation)
{
    std::set<std::string> expected{kProgram,   kDesktopEntry, kMetainfo,  kScalableIcon,
                                   kCopyright, kChangelog,    kManualPage, kLintianOverrides};
    for (int size : kIconSizes)
        expected.insert(IconPath(size));
    // Equality works both ways: a missing file fails and so does an extra one. With eight single
    // files and six icon sizes, the package holds fourteen.
    EXPECT_EQ(RegularFiles(root_), expected);
    // The installed program belongs to root, so the permission for others is the one that lets an
    // ordinary user start it.
    const auto permissions = fs::status(root_ / kProgram).permissions();
    EXPECT_NE(permissions & fs::perms::others_exec, fs::perms::none);
}

// validate-tree also checks that the metadata's launchable sits beside it.
TEST_F(ExtractedDebTest, InstalledMetadataValidatesWithItsDesktopEntry)
{
    // --no-net keeps the result dependent on the tree alone, not on whether the metadata's web
    // addresses can be reached during the test.
    const auto result = RunTool({"appstreamcli", "validate-tree", "--no-net", root_.string()});
    EXPECT_EQ(result.status, 0) << result.output;
}

TEST_F(ExtractedDebTest, IconsComeInEverySizeAndTheSmallOneIsTheWindowIcon)
{
    for (int size : kIconSizes) {
        SCOPED_TRACE(size);
        const QImage icon = LoadImage(root_ / IconPath(size));
        // Fatal, because the loops below read pixels up to this size and must not run on a smaller
        // or null image.
        ASSERT_EQ(icon.size(), QSize(size, size));
        int fern = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                fern += icon.pixel(x, y) != qRgb(0, 0, 0);
        // Integer division rounds the bound down: at 16 x 16 it is 256 / 5 = 51, so at least 52
        // pixels must differ from black.
        EXPECT_GT(fern, size * size / 5) << "the fern fills a fair part of the icon";
    }
    const QImage window = LoadImage(ZORVI1_WINDOW_ICON);
    // Stops on an unreadable reference picture, so that the comparison below always has real
    // pixels on both sides.
    ASSERT_EQ(window.size(), QSize(32, 32));
    EXPECT_EQ(LoadImage(root_ / IconPath(32)), window)
        << "the 32 x 32 icon is the window icon, pixel for pixel";
}

// An installed program finds the system's libraries where the system keeps
// them; a RUNPATH (or the older RPATH) would send the loader elsewhere first.
TEST_F(ExtractedDebTest, ProgramCarriesNoRunpath)
{
    const auto result = RunTool({"readelf", "--dynamic", (root_ / kProgram).string()});
    ASSERT_EQ(result.status, 0) << result.output;
    // The two checks below look for something absent and would pass on output that lists nothing.
    // Finding a NEEDED entry first shows that readelf did print the dynamic section.
    ASSERT_NE(result.output.find("(NEEDED)"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("(RUNPATH)"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("(RPATH)"), std::string::npos) << result.output;
}

// The licence the metadata file's header gives it and the one its
// metadata_license names are the same.
TEST_F(ExtractedDebTest, MetadataNamesOneLicenceForItself)
{
    std::ifstream file(root_ / kMetainfo);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::set<std::string> licences;
    // Gathers the text between each `before` and the next `after`. The search resumes one
    // character past the last match, so repeated markers are all found.
    const auto collect = [&](const std::string& before, const std::string& after) {
        for (auto at = text.find(before); at != std::string::npos; at = text.find(before, at + 1)) {
            const auto start = at + before.size();
            licences.insert(text.substr(start, text.find(after, start) - start));
        }
    };
    collect("SPDX-License-Identifier: ", " ");
    collect("<metadata_license>", "<");
    // Equal names fold into one entry. A differing name adds a second one and a text without
    // markers leaves the set empty, and both fail.
    EXPECT_EQ(licences, std::set<std::string>{"MIT"});
}

// The first line of a gzipped text file.
std::string FirstLineOfGzipped(const fs::path& path)
{
    const auto result = RunTool({"gzip", "-dc", path.string()});
    if (result.status != 0)
        throw std::runtime_error("gzip -dc " + path.string() + " failed: " + result.output);
    // Without a newline find gives npos, and substr then returns the whole text.
    return result.output.substr(0, result.output.find('\n'));
}

TEST_F(ExtractedDebTest, DocumentsNameThisVersionAndTheLicence)
{
    const std::string heading = FirstLineOfGzipped(root_ / kChangelog);
    // Together with the next check this expects a changelog heading of the form zorvi1 (1.2-1)
    // unstable; urgency=medium, leaving only the Debian revision open.
    EXPECT_TRUE(heading.starts_with("zorvi1 (" ZORVI1_VERSION "-")) << heading;
    EXPECT_TRUE(heading.ends_with(") unstable; urgency=medium")) << heading;
    const auto manual = RunTool({"gzip", "-dc", (root_ / kManualPage).string()});
    ASSERT_EQ(manual.status, 0) << manual.output;
    // The leading newline makes .TH start a line, where troff looks for requests, rather than
    // appear somewhere within the text.
    EXPECT_NE(manual.output.find("\n.TH ZORVI1 1 "), std::string::npos) << manual.output;
    EXPECT_NE(manual.output.find("\"zorvi1 " ZORVI1_VERSION "\""), std::string::npos)
        << "the manual page's title line names the version";
    std::ifstream copyright(root_ / kCopyright);
    std::string line;
    int licences = 0;
    while (std::getline(copyright, line))
        licences += line == "License: Expat";
    EXPECT_EQ(licences, 2) << "the files' licence and its text";
}

// Starts `program` in a fresh X server, waits for its window and closes it as
// a window manager's close button does.
void ExpectOpensAndClosesCleanly(const fs::path& program)
{
    // Declared before the App so that it is destroyed after it: the program's X server outlives
    // the program.
    XSession session;
    LaunchOptions options;
    options.program = program.string();
    options.environment = {{"LANG", "C.UTF-8"}};
    App app(session, options);
    EXPECT_EQ(session.title(app.window()), "Zorvi1");
    app.close();
    const auto status = app.waitForExit();
    // Fatal, since the next line reads the status and an empty optional has none.
    ASSERT_TRUE(status.has_value()) << "the program still runs after WM_DELETE_WINDOW";
    EXPECT_EQ(*status, 0) << app.errorOutput();
}

TEST_F(ExtractedDebTest, ProgramOpensItsWindowAndClosesWithExitCodeZero)
{
    ExpectOpensAndClosesCleanly(root_ / kProgram);
}

// A temporary folder that stands for the root of a system, with an empty
// dpkg database of its own: dpkg --root installs there and leaves the
// system that runs the test alone.
class ThrowawayRootTest : public TemporaryRootTest {
protected:
    void SetUp() override
    {
        TemporaryRootTest::SetUp();
        // With --root, dpkg keeps its database under var/lib/dpkg of that root, so these files are
        // the ones that the later commands use.
        const fs::path admin = root_ / "var/lib/dpkg";
        for (const char* folder : {"info", "updates", "triggers"})
            fs::create_directories(admin / folder);
        // Opening each stream creates an empty file. An empty status file is a database in which
        // no package is installed.
        for (const char* file : {"status", "available"})
            std::ofstream(admin / file).flush();
    }

    // Runs dpkg on the throwaway root, logging there too rather than in the
    // system's log. Its database knows none of the libraries the package
    // depends on, so their absence is allowed. dpkg looks for ldconfig and
    // start-stop-daemon on PATH before it does anything, and an ordinary
    // user's PATH (Debian's /etc/profile) has no sbin folders.
    CommandResult dpkg(const std::vector<std::string>& arguments)
    {
        // --force-not-root lets an ordinary user install here, and --force-script-chrootless runs
        // maintainer scripts without chroot, which would need root rights.
        std::vector<std::string> argv{"dpkg", "--root=" + root_.string(),
                                      "--log=" + (root_ / "dpkg.log").string(), "--force-depends",
                                      "--force-not-root", "--force-script-chrootless"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        Environment environment = CurrentEnvironment();
        // A reference, so the folders appended below reach the environment that is passed to the
        // command.
        std::string& path = environment["PATH"];
        for (const char* folder : {"/usr/local/sbin", "/usr/sbin", "/sbin"}) {
            // The colons on both sides make whole entries match: in ":/usr/sbin:/bin:" the search
            // finds ":/usr/sbin:" but not ":/sbin:", so /sbin is still added. New folders go last,
            // and the caller's own keep precedence.
            if ((":" + path + ":").find(std::string(":") + folder + ":") == std::string::npos)
                path += (path.empty() ? "" : ":") + std::string(folder);
        }
        CommandResult result;
        result.status = RunCommand(argv, environment, kCommandTimeout, &result.output);
        return result;
    }

    std::string packageStatus()
    {
        // dpkg-query fails for a package its database does not know, which is reported as an empty
        // status.
        const auto result = RunTool({"dpkg-query", "--admindir=" + (root_ / "var/lib/dpkg").string(),
                                     "--show", "--showformat=${Status}", "zorvi1"});
        return result.status == 0 ? Trimmed(result.output) : std::string();
    }
};

TEST_F(ThrowawayRootTest, InstallsRunsAndPurgesWithDpkg)
{
    const auto install = dpkg({"--install", DebFile().string()});
    ASSERT_EQ(install.status, 0) << install.output;
    // Fatal like the check before it, since everything below relies on an installed and configured
    // package.
    ASSERT_EQ(packageStatus(), "install ok installed");
    EXPECT_TRUE(fs::exists(root_ / "dpkg.log")) << "dpkg logs into the throwaway root";
    const auto listed = dpkg({"--listfiles", "zorvi1"}).output;
    for (const std::string& path : {kProgram, kDesktopEntry, IconPath(64), kMetainfo, kCopyright}) {
        SCOPED_TRACE(path);
        // The newline ends the path, so a longer path that merely begins with this one does not
        // count.
        EXPECT_NE(listed.find("/" + path + "\n"), std::string::npos) << listed;
        EXPECT_TRUE(fs::exists(root_ / path));
    }
    // A fatal failure inside this function returns only from the function itself, so the purge
    // below is checked either way.
    ExpectOpensAndClosesCleanly(root_ / kProgram);

    // Purging also removes configuration files and the package's record, where --remove may keep
    // both.
    const auto purge = dpkg({"--purge", "zorvi1"});
    EXPECT_EQ(purge.status, 0) << purge.output;
    const std::string status = packageStatus();
    // After a purge dpkg may drop the entry or keep it as "unknown ok not-installed". Both count
    // as gone.
    EXPECT_TRUE(status.empty() || status.ends_with("not-installed")) << "dpkg --purge left " << status;
    EXPECT_FALSE(fs::exists(root_ / kProgram));
    EXPECT_FALSE(fs::exists(root_ / kDesktopEntry));
}

// The end-to-end harness runs the program that ZORVI1_BINARY names, which is
// how the tests reach a packaged one.
TEST(ProgramUnderTest, IsTheOneTheEnvironmentNamesOrElseTheBuildTreesOne)
{
    const char* const before = getenv("ZORVI1_BINARY");
    // A copy, because setenv and unsetenv may invalidate the string that getenv returned.
    // Afterwards `before` serves only to tell an unset variable from an empty one.
    const std::string saved = before != nullptr ? before : "";
    const struct {
        const char* name;
        const char* value;  // nullptr: unset
        std::string expected;
    } rows[] = {
        {"unset", nullptr, ZORVI1_BINARY},
        {"empty", "", ZORVI1_BINARY},
        {"an installed program", "/usr/bin/zorvi1", "/usr/bin/zorvi1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.value == nullptr)
            unsetenv("ZORVI1_BINARY");
        else
            setenv("ZORVI1_BINARY", row.value, 1);
        // The rows change the variable within one process, so a path remembered from the first
        // call would fail the last row. The check is not fatal, which lets the restoring code
        // below run after a mismatch.
        EXPECT_EQ(ProgramUnderTest(), row.expected);
    }
    if (before != nullptr)
        setenv("ZORVI1_BINARY", saved.c_str(), 1);
    else
        unsetenv("ZORVI1_BINARY");
}

}  // namespace
}  // namespace e2e
