// A build never costs the author the previous eBook, and reads only what the
// project may read: failures, full disks and cancels leave the old file as it
// was with no part file beside it; files outside the project folder, devices
// and FIFOs are refused before anything is written.
#include "platform/part_file.h"
#include "tests/compiler/core/build_fixture.h"

#include <csignal>
#include <random>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ebook::compiler {
namespace {

using test::FolderNames;

// Every safety test first writes these bytes as the old eBook and then compares the output against
// them.
const Bytes kPrevious = "the previous eBook, which must survive";

// The generator has a fixed seed of 7, so every run gets the same bytes. Each char takes the low
// byte of one 32-bit draw.
Bytes Noise(std::size_t size) {
    std::mt19937 random(7);
    Bytes bytes(size, '\0');
    for (char &c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// A fixture on top of Build that sets answer to true, so every run here goes ahead as if the old
// eBook may be replaced. Any fault must then come from the build itself.
class SafeBuild : public Build {
  protected:
    void SetUp() override {
        Build::SetUp();
        answer = true; // replace the previous eBook
    }
    // The site gets a file the compression cannot shrink, so that the eBook
    // outgrows a small limit.
    void AddLargeFile(std::size_t size) {
        // AddLargeFile rescans the folder so that large.bin enters the file list. The home file is
        // set only after the rescan, because ChooseProjectFolder clears vproject_homefile.
        WriteFile(site() / "large.bin", Noise(size));
        project.files.ChooseProjectFolder(project.record, site().string());
        project.record.vproject_homefile = "index.htm";
    }
    // A file-list entry with any path, as a project file may hold.
    void AddEntry(const std::string &fullPath) {
        auto node = std::make_unique<TreeNode>();
        node->data.Name = fs::path(fullPath).filename().string();
        node->data.FullPath = fullPath;
        node->data.SizeText = "1 KB";
        node->data.FileIndex = 99;
        node->checkType = CheckType::TriStateCheckBox;
        node->checkState = CheckState::Checked;
        project.files.tree().roots().front()->AddChild(std::move(node));
    }
    // Passes only if the old bytes are still in "book" and the folder holds nothing else. Any
    // leftover part file would appear as a second name.
    void ExpectPreviousEbookAlone(const fs::path &out) {
        EXPECT_EQ(ReadFile(out / "book"), kPrevious);
        EXPECT_EQ(FolderNames(out), std::vector<std::string>{"book"}) << "no part file";
    }
};

// The site needs about 64 KiB, but the file size limit stops writes at 16 KiB, so the write fails
// part way through the output.
TEST_F(SafeBuild, AFailedWriteKeepsThePreviousEbookAndGivesTheReason) {
    WriteFile(output(), kPrevious);
    AddLargeFile(64 * 1024);
    // A file size limit makes the write fail half way (EFBIG).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 16 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const BuildResult result = Run();
    // The old limit comes back before any check, so later file writes in this process are not
    // capped at 16 KiB.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(result.outcome, BuildOutcome::Failed);
    EXPECT_EQ(result.error, "cannot write file " + output().string() + ": File too large");
    // The failed build must leave the status as not done.
    EXPECT_EQ(result.status, kStatusNotDone);
    ExpectPreviousEbookAlone(temp / "out");
}

TEST_F(SafeBuild, AFullDiskKeepsThePreviousEbook) {
    const fs::path small = temp / "small";
    fs::create_directories(small);
    // Mounting needs privileges the test may lack. In that case the test is skipped rather than
    // failed.
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=96k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    // Unmount runs when the test ends, however it ends. MNT_DETACH lets the unmount go through
    // even while something still holds the mount.
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{small};
    WriteFile(small / "book", kPrevious);
    // 160 KiB of noise cannot fit in a 96 KiB tmpfs that already holds the old eBook. The write
    // fails with ENOSPC.
    AddLargeFile(160 * 1024);
    // vSave_dir ends in "/" and the output name stays "book", so the build writes small/book, the
    // path named in the expected error.
    project.record.vSave_dir = small.string() + "/";

    const BuildResult result = Run();
    EXPECT_EQ(result.outcome, BuildOutcome::Failed);
    EXPECT_EQ(result.error,
              "cannot write file " + (small / "book").string() + ": No space left on device");
    ExpectPreviousEbookAlone(small);
}

TEST_F(SafeBuild, StalePartFilesOfKilledBuildsGoAndRunningOnesStay) {
    WriteFile(output(), kPrevious);
    // A part file's name is this prefix followed by "<pid>-<n>". The build uses the pid to tell a
    // stale part file from a live one.
    const std::string prefix = platform::PartFilePrefix(output());
    EXPECT_EQ(prefix, ".book.part-");
    // No process has this number (above the kernel's limit of 2^22).
    WriteFile(temp / "out" / (prefix + "999999999-1"), "half an eBook");
    // The test's parent process is alive for as long as the test runs. A part file carrying its
    // pid must therefore be kept.
    const std::string running = prefix + std::to_string(::getppid()) + "-2";
    WriteFile(temp / "out" / running, "a build still at work");
    // This part file belongs to a different output name, so the build leaves it alone even though
    // its pid is dead.
    WriteFile(temp / "out" / ".other.exe.part-999999999-1", "not ours to judge");

    ASSERT_EQ(Run().outcome, BuildOutcome::Built);
    EXPECT_EQ(FolderNames(temp / "out"),
              (std::vector<std::string>{".book.part-" + std::to_string(::getppid()) + "-2",
                                        ".other.exe.part-999999999-1", "book"}));
    // The new eBook starts with the reader's bytes and has the owner's execute bit set.
    EXPECT_EQ(ReadFile(output()).substr(0, reader.size()), reader);
    EXPECT_NE(fs::status(output()).permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(SafeBuild, ABadIconStopsTheBuildBeforeAnythingIsWritten) {
    WriteFile(output(), kPrevious);
    WriteFile(temp / "bad.ico", "not an icon");
    ASSERT_EQ(::mkfifo((temp / "fifo.ico").c_str(), 0600), 0);
    // Each icon is tried on its own. statuses is cleared first, so a kStatusDone left over from an
    // earlier run cannot hide the check.
    for (const fs::path &icon : {temp / "bad.ico", temp / "fifo.ico"}) {
        statuses.clear();
        project.record.eBookIcon = icon.string();
        const BuildResult result = Run();
        EXPECT_EQ(result.outcome, BuildOutcome::Failed) << icon;
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), kStatusDone), 0);
        ExpectPreviousEbookAlone(temp / "out");
    }
    // eBookIcon still names the FIFO from the last loop pass. The build refuses it by file type
    // instead of opening it, since opening a FIFO for reading with no writer would block.
    EXPECT_EQ(Run().error,
              "cannot read file " + (temp / "fifo.ico").string() + ": a FIFO, not a regular file");
}

TEST_F(SafeBuild, FilesOutsideTheProjectFolderGoInOnlyWhenAllowed) {
    WriteFile(output(), kPrevious);
    WriteFile(temp / "outside.txt", "private");
    AddEntry("/etc/hostname");
    AddEntry(site().string() + "/../outside.txt");

    // This first run has no allowOutsideFiles hook. It stops with OutsideFiles before any status
    // is sent.
    BuildResult result = Run();
    const std::vector<std::string> outside = {"/etc/hostname", site().string() + "/../outside.txt"};
    EXPECT_EQ(result.outcome, BuildOutcome::OutsideFiles);
    EXPECT_EQ(result.outsideFiles, outside);
    EXPECT_EQ(result.error, OutsideFilesMessage(outside));
    EXPECT_NE(result.error.find("\n/etc/hostname"), std::string::npos);
    EXPECT_TRUE(statuses.empty()) << "refused before the build runs";
    ExpectPreviousEbookAlone(temp / "out");

    std::vector<std::string> asked;
    // The hook receives the same list the refused run reported. Returning true lets the build go
    // on.
    hooks.allowOutsideFiles = [&](const std::vector<std::string> &files) {
        asked = files;
        return true;
    };
    result = Run();
    EXPECT_EQ(asked, outside);
    ASSERT_EQ(result.outcome, BuildOutcome::Built);
    // The outside file is stored under its path relative to the site, "../outside.txt".
    EXPECT_EQ(BlockBuffer(ReadFile(output())).GetBlock("../outside.txt"), "private");
}

TEST_F(SafeBuild, LinksLeavingTheSiteAreBuiltAndListed) {
    WriteFile(temp / "private.txt", "linked from the site");
    fs::create_symlink(temp / "private.txt", site() / "leak.txt");
    // alias.htm points at a.htm inside the site, so it is built but not listed. Only leak.txt,
    // whose target is outside, appears in linksLeavingSite.
    fs::create_symlink("a.htm", site() / "alias.htm");
    project.files.ChooseProjectFolder(project.record, site().string());
    project.record.vproject_homefile = "index.htm";

    const BuildResult result = Run();
    ASSERT_EQ(result.outcome, BuildOutcome::Built);
    EXPECT_EQ(result.linksLeavingSite, std::vector<std::string>{(site() / "leak.txt").string()});
    BlockBuffer book(ReadFile(output()));
    EXPECT_EQ(book.GetBlock("leak.txt"), "linked from the site");
    EXPECT_EQ(book.GetBlock("alias.htm"), "<title>A</title>page a");
}

// A linked folder is listed by the paths of the files reached through the link, not by the link
// itself.
TEST_F(SafeBuild, LinkedFoldersLeavingTheSiteAreBuiltAndListed) {
    WriteFile(temp / "fonts" / "a.woff", "font");
    fs::create_symlink(temp / "fonts", site() / "fonts");
    project.files.ChooseProjectFolder(project.record, site().string());
    project.record.vproject_homefile = "index.htm";

    const BuildResult result = Run();
    ASSERT_EQ(result.outcome, BuildOutcome::Built);
    EXPECT_EQ(result.linksLeavingSite,
              std::vector<std::string>{(site() / "fonts" / "a.woff").string()});
    EXPECT_EQ(BlockBuffer(ReadFile(output())).GetBlock("fonts/a.woff"), "font");
}

// A project file may name any file as a picture: one that is not a BMP
// picture stops the build before anything is written, naming the field and
// the file, and its bytes go nowhere.
struct PictureRow {
    // name becomes the test's name suffix, key is the project field under test, content is what
    // the file holds, and problem is the reason the error must give.
    const char *name;
    const char *key;
    Bytes content;
    const char *problem;
};

class PictureFields : public SafeBuild, public ::testing::WithParamInterface<PictureRow> {};

TEST_P(PictureFields, OnlyBmpPicturesAreRead) {
    const PictureRow &row = GetParam();
    WriteFile(output(), kPrevious);
    const fs::path picture = temp / "secret";
    WriteFile(picture, row.content);
    ProjectRecord &r = project.record;
    const std::string key = row.key;
    if (key == "splashfile") {
        r.vSplashS = true;
        r.splashlogo_filename = picture.string();
    } else if (key == "logofile") {
        r.logoSource.Check(LogoSource::Cus_logo);
        r.logo_filename = picture.string();
    } else {
        // Button keys are "Blogo" followed by a number, so substr(5) keeps the digits. For
        // example, "Blogo10" selects ButtonImage(10).
        r.ButtonImage(std::stoi(key.substr(5))) = picture.string();
    }
    const BuildResult result = Run();
    EXPECT_EQ(result.outcome, BuildOutcome::Failed);
    EXPECT_EQ(result.error, "the picture " + key + " of the project, " + picture.string() +
                                ", is not a BMP picture (" + row.problem + ")");
    ExpectPreviousEbookAlone(temp / "out");
}

INSTANTIATE_TEST_SUITE_P(
    Build, PictureFields,
    ::testing::Values(
        PictureRow{
            "PasswordFileAsSplash", "splashfile",
            "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n",
            "no BMP signature"},
        PictureRow{"EmptyLogo", "logofile", "", "too short for a BMP file"},
        PictureRow{"TruncatedButtonPicture", "Blogo3", test::BmpFile(64, 64).substr(0, 200),
                   "pixel data past the end of the file"},
        PictureRow{"HugeButtonPicture", "Blogo10",
                   [] {
                       Bytes bmp = test::BmpFile(1, 1);
                       // In a BMP info header the width sits at byte offset 18, stored
                       // little-endian. Writing 0xFF and 0x7F makes it 0x7FFF, which is 32767, the
                       // width the expected error reports.
                       bmp[18] = '\xFF';
                       bmp[19] = '\x7F';
                       return bmp;
                   }(),
                   "picture size 32767 x 1 out of range"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SafeBuild, PicturesFromOutsideTheFolderAreListed) {
    // logo.bmp lies outside the site, but the button picture lies inside it. Only the logo is
    // listed, with its field name in front of the path.
    WriteFile(temp / "logo.bmp", test::BmpFile(20, 10));
    WriteFile(site() / "pics" / "b1.bmp", test::BmpFile(16, 16));
    project.record.logoSource.Check(LogoSource::Cus_logo);
    project.record.logo_filename = (temp / "logo.bmp").string();
    project.record.Blogo1 = (site() / "pics" / "b1.bmp").string();
    const BuildResult result = Run();
    ASSERT_EQ(result.outcome, BuildOutcome::Built) << result.error;
    EXPECT_EQ(result.picturesOutside,
              std::vector<std::string>{"logofile: " + (temp / "logo.bmp").string()});
}

TEST_F(SafeBuild, ADeviceOrFifoInTheListFailsClearlyWithoutWaiting) {
    WriteFile(output(), kPrevious);
    fs::remove(site() / "a.htm");
    // a.htm is still in the fixture's file list but has become a FIFO. The read must be refused
    // instead of waiting for a writer.
    ASSERT_EQ(::mkfifo((site() / "a.htm").c_str(), 0600), 0);
    BuildResult result = Run();
    EXPECT_EQ(result.outcome, BuildOutcome::Failed);
    EXPECT_EQ(result.error,
              "cannot read file " + (site() / "a.htm").string() + ": a FIFO, not a regular file");
    ExpectPreviousEbookAlone(temp / "out");

    fs::remove(site() / "a.htm");
    // Reading /dev/urandom through the link would never reach an end. The build has to refuse the
    // character device before it reads.
    fs::create_symlink("/dev/urandom", site() / "a.htm");
    result = Run();
    EXPECT_EQ(result.error, "cannot read file " + (site() / "a.htm").string() +
                                ": a character device, not a regular file");
    ExpectPreviousEbookAlone(temp / "out");
}

} // namespace
} // namespace ebook::compiler
