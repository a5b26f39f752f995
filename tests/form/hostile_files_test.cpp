// List files that fight back: a line of 16 MB, every byte value, a UTF-8
// byte-order mark, a directory where the file should be, a file that goes
// away or becomes a directory while the program runs, a read-only file, a
// symbolic link, a FIFO, a socket or a device, links and read-only files
// where the copies go, a full file system. Each test says what the user
// sees and what stays on disk.
#include "links/codepage.h"
#include "links/link_line.h"
#include "tests/form/form_fixture.h"
#include "tests/form/loop_device.h"
#include "tests/form/window_driver.h"
#include "tests/support/file_permissions.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

const std::string kNoBackup = std::string("Нет копии Murvik.bak, запись не удалена!");
const std::string kChangedElsewhere = std::string("Файл изменён, нажмите «Показать Все»");

// A name in the current folder for the device at path: as root, a node of
// its own here ("device") for the same device, so that a program that
// replaced the file at the end of the link would replace that node and
// nothing under /dev; else path itself, which a user cannot replace.
std::string deviceInThisFolder(const std::string& path) {
    struct stat st {};
    if (geteuid() != 0 || stat(path.c_str(), &st) != 0 ||
        mknod("device", (st.st_mode & S_IFMT) | 0600, st.st_rdev) != 0)
        return path;
    const int fd = open("device", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) { // a folder that allows no devices
        unlink("device");
        return path;
    }
    close(fd);
    return "device";
}

} // namespace

class HostileTest : public FormTest {
protected:
    void add(const std::string& text) {
        type(text);
        press(form().get<Button3>());
    }
    void addBytes(const std::string& bytes) {
        typeBytes(bytes);
        press(form().get<Button3>());
    }
};

// A line of 16 MB: it loads, a click shows it whole, and an add and a
// delete of other lines leave its bytes as they were.
TEST_F(HostileTest, ASixteenMegabyteLineSurvivesLoadClickAddAndDelete) {
    std::string address = "http://example.org/";
    while (address.size() < (std::size_t{16} << 20))
        address += "abcdefghijklmnopqrstuvwxyz0123456789/";
    const std::string description = " \xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5"; // " Описание"
    const std::string longLine = address + description;
    writeBytes("Murvik.txt", "first\r\n" + longLine + "\r\nlast L\r\n");
    startForm();
    ASSERT_EQ(form().get<ListBox1>().Count(), 3);
    EXPECT_EQ(label2(), countText(3));
    EXPECT_TRUE(form().get<ListBox1>().Line(1) == longLine);

    clickLine(1);
    EXPECT_EQ(form().get<Edit1>().Text().size(), address.size());
    EXPECT_TRUE(edit1Bytes() == address) << "the box holds the whole address";
    EXPECT_EQ(label1(), " Описание");

    // The filter finds it by the text at its very end, 16 MB into the line,
    // and shows it whole.
    type("ОПИСАНИЕ");
    press(form().get<Button5>());
    ASSERT_EQ(form().get<ListBox1>().Count(), 1);
    EXPECT_TRUE(form().get<ListBox1>().Line(0) == longLine);
    EXPECT_EQ(label2(), countText(1));
    press(form().get<Button6>());

    add("added A");
    const std::string afterAdd = "first\r\n" + longLine + "\r\nlast L\r\nadded A\r\n";
    EXPECT_TRUE(readBytes("Murvik.txt") == afterAdd);

    clickLine(0);
    press(form().get<Button8>());
    EXPECT_TRUE(readBytes("Murvik.txt") == longLine + "\r\nlast L\r\nadded A\r\n");
    EXPECT_TRUE(readBytes("Murvik.bak") == afterAdd);
    ASSERT_EQ(form().get<ListBox1>().Count(), 3);
    EXPECT_TRUE(form().get<ListBox1>().Line(0) == longLine);
    EXPECT_EQ(label2(), countText(3));
    EXPECT_TRUE(errors().empty());
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", "Murvik.bak"));
}

// Every byte value in one line. A CR (0x0D) can only end a line and a
// Ctrl-Z (0x1A) only end what is readable, so the line holds the other 254
// and starts with an LF, which the file allows at its start; the line ends
// in a bare CR, the next one too, and after the Ctrl-Z the file holds all
// 256 values once more. The line is clicked, added back as typed, and
// another line is deleted: every byte stays where it was.
TEST_F(HostileTest, EveryByteValueSurvivesClickAddAndDelete) {
    std::string line = "\n";
    for (int b = 0; b < 256; ++b)
        if (b != '\n' && b != '\r' && b != 0x1A)
            line += static_cast<char>(b);
    std::string hidden;
    for (int b = 0; b < 256; ++b)
        hidden += static_cast<char>(b);
    hidden += "\r\nnot a line\r\n";
    const std::string before = line + "\rb\r" + "\x1A" + hidden;
    writeBytes("Murvik.txt", before);
    startForm();
    ASSERT_THAT(listLines(), ElementsAre(line, "b"));

    clickLine(0);
    const limvar::ShownLink shown = limvar::splitLinkLine(line);
    EXPECT_EQ(edit1Bytes(), shown.address);
    EXPECT_EQ(edit1Bytes().size(), 30u) << "LF, NUL and the other control bytes before the space";
    EXPECT_EQ(limvar::utf16ToCp1251(form().get<Label1>().caption), shown.description);

    // The filter finds the line by its NUL and control bytes, and shows it
    // as stored; the bytes after the Ctrl-Z are no line and match nothing.
    typeBytes(std::string("\0\x01\x02\x03", 4));
    press(form().get<Button5>());
    EXPECT_THAT(listLines(), ElementsAre(line));
    type("NOT A LINE");
    press(form().get<Button5>());
    EXPECT_EQ(form().get<ListBox1>().Count(), 0);
    EXPECT_EQ(label2(), countText(0));
    press(form().get<Button6>());

    // Typed (or pasted) whole, the line is added again. The file ends in a
    // bare CR, and the text starts with an LF: the CR gets an LF of its own
    // so that the text keeps its first byte.
    addBytes(line);
    const std::string afterAdd = line + "\rb\r\n" + line + "\r\n" + "\x1A" + hidden;
    EXPECT_EQ(readBytes("Murvik.txt"), afterAdd);
    EXPECT_THAT(listLines(), ElementsAre(line, "b", line));
    press(form().get<Button6>());
    EXPECT_THAT(listLines(), ElementsAre(line, "b", line));

    // Deleting "b" joins a bare CR and a line that starts with an LF: the
    // CR gets its LF, and that line keeps its own.
    clickLine(1);
    press(form().get<Button8>());
    EXPECT_EQ(readBytes("Murvik.txt"), line + "\r\n" + line + "\r\n" + "\x1A" + hidden);
    EXPECT_EQ(readBytes("Murvik.bak"), afterAdd);
    EXPECT_THAT(listLines(), ElementsAre(line, line));
    EXPECT_TRUE(errors().empty());
}

// A text pasted with a line break or a Ctrl-Z in it is not added: the CR
// would end the line inside the text, the Ctrl-Z would hide it and every
// line added after it. An LF alone is an ordinary byte of a line.
class PastedText : public HostileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PastedText, WithALineBreakOrCtrlZIsNotAdded) {
    writeBytes("Murvik.txt", "a A\r\n");
    startForm();
    form().clipboard.text = limvar::utf8ToUtf16(GetParam());
    press(form().get<Button1>());
    ASSERT_EQ(edit1(), std::string(GetParam())) << "the box holds what was pasted";
    press(form().get<Button3>());
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(label1(), std::string("Эти символы нельзя сохранить в файле!"));
    EXPECT_EQ(readBytes("Murvik.txt"), "a A\r\n");
    EXPECT_THAT(listLines(), ElementsAre("a A"));
    EXPECT_TRUE(errors().empty());
}

// The cases' names, in the order of the values below.
const char* const kPastedNames[] = {"CrLfBetweenTwoLinks", "BareCr", "CtrlZ", "OnlyACr"};

INSTANTIATE_TEST_SUITE_P(Texts, PastedText,
                         ::testing::Values("http://x.ru X\r\nhttp://y.ru Y", "http://x.ru\rY",
                                           "http://x.ru \x1A", "\r"),
                         [](const auto& info) { return std::string(kPastedNames[info.index]); });

TEST_F(HostileTest, APastedLfIsKeptInTheLine) {
    writeBytes("Murvik.txt", "a A\r\n");
    startForm();
    form().clipboard.text = u"http://x.ru X\nY";
    press(form().get<Button1>());
    press(form().get<Button3>());
    EXPECT_EQ(readBytes("Murvik.txt"), "a A\r\nhttp://x.ru X\nY\r\n");
    EXPECT_THAT(listLines(), ElementsAre("a A", "http://x.ru X\nY"));
    press(form().get<Button6>());
    EXPECT_THAT(listLines(), ElementsAre("a A", "http://x.ru X\nY"));
}

// A file saved as UTF-8 with a byte-order mark: the mark is part of the
// first line's bytes, shown as Windows-1251 shows them, and kept.
TEST_F(HostileTest, AUtf8ByteOrderMarkBelongsToTheFirstLineAndStays) {
    const std::string first = "\xEF\xBB\xBFhttps://пример.рф Пример";
    const std::string before = first + "\r\nhttp://b.ru Б\r\n";
    writeBytes("Murvik.txt", before);
    startForm();
    ASSERT_THAT(listLines(), ElementsAre(first, "http://b.ru Б"));
    EXPECT_TRUE(limvar::cp1251ToUtf8(form().get<ListBox1>().Line(0)).starts_with("п»їhttps://"));
    clickLine(0);
    EXPECT_EQ(edit1Bytes(), "\xEF\xBB\xBFhttps://пример.рф");

    add("c d");
    clickLine(1);
    press(form().get<Button8>());
    EXPECT_EQ(readBytes("Murvik.txt"), first + "\r\nc d\r\n");
    EXPECT_THAT(listLines(), ElementsAre(first, "c d"));
    press(form().get<Button9>());
    EXPECT_EQ(readBytes("41200.txt"), first + "\r\nc d\r\n") << "the dated copy, byte for byte";
    EXPECT_TRUE(errors().empty());
}

// A directory named "Murvik.txt": no command writes into it, beside it or
// over it; each says so.
TEST_F(HostileTest, ADirectoryAsTheListFileIsReportedByEveryCommand) {
    std::filesystem::create_directory("Murvik.txt");
    startForm();
    EXPECT_THAT(errors(), ElementsAre("File access denied."));
    form().window.errors.clear();
    add("a b");
    EXPECT_THAT(errors(), ElementsAre("File access denied."));
    EXPECT_EQ(form().get<ListBox1>().Count(), 0);
    EXPECT_EQ(edit1(), "a b");
    press(form().get<Button8>());
    EXPECT_EQ(label1(), kNoBackup);
    press(form().get<Button9>());
    EXPECT_EQ(label1(), std::string("Не удалось сохранить в 41200.txt"));
    press(form().get<Button6>());
    // A directory is no list file: the filter finds nothing, and says nothing.
    type("a");
    press(form().get<Button5>());
    EXPECT_EQ(form().get<ListBox1>().Count(), 0);
    EXPECT_EQ(label1(), "");
    EXPECT_EQ(label2(), "");
    EXPECT_THAT(errors(), ElementsAre("File access denied.", "File access denied."));
    EXPECT_EQ(beeps(), 2) << "no backup, no copy";
    EXPECT_TRUE(std::filesystem::is_directory("Murvik.txt"));
    EXPECT_TRUE(std::filesystem::is_empty("Murvik.txt"));
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt"));
}

// The list file becomes a directory while the program shows its lines: the
// lines stay on the screen until "Показать Все", every write is refused, and
// once the file is back everything works again.
TEST_F(HostileTest, AFileReplacedByADirectoryWhileTheProgramRuns) {
    writeBytes("Murvik.txt", "a A\r\nb B\r\nc C\r\n");
    startForm();
    std::filesystem::rename("Murvik.txt", "saved.txt");
    std::filesystem::create_directory("Murvik.txt");

    clickLine(1);
    EXPECT_EQ(edit1(), "b");
    add("new N");
    EXPECT_THAT(errors(), ElementsAre("File access denied."));
    press(form().get<Button8>());
    EXPECT_EQ(label1(), kNoBackup);
    EXPECT_THAT(listLines(), ElementsAre("a A", "b B", "c C"));
    // "Показать Все" empties the list before it reads the file.
    press(form().get<Button6>());
    EXPECT_THAT(errors(), ElementsAre("File access denied.", "File access denied."));
    EXPECT_EQ(form().get<ListBox1>().Count(), 0);
    EXPECT_TRUE(std::filesystem::is_empty("Murvik.txt"));
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", "saved.txt"));

    std::filesystem::remove("Murvik.txt");
    std::filesystem::rename("saved.txt", "Murvik.txt");
    press(form().get<Button6>());
    clickLine(1);
    press(form().get<Button8>());
    EXPECT_EQ(readBytes("Murvik.txt"), "a A\r\nc C\r\n");
    EXPECT_THAT(listLines(), ElementsAre("a A", "c C"));
    EXPECT_EQ(errors().size(), 2);
}

// The list file is deleted while the program shows its lines. "Удалить
// запись" then deletes nothing (there is nothing to back up); "Добавить"
// starts a new file with the new line; a delete of a line that only the
// screen still shows asks for "Показать Все".
TEST_F(HostileTest, AListFileDeletedWhileTheProgramRuns) {
    writeBytes("Murvik.txt", "a A\r\nb B\r\nc C\r\n");
    startForm();
    std::filesystem::remove("Murvik.txt");

    clickLine(1);
    press(form().get<Button8>());
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(label1(), kNoBackup);
    EXPECT_THAT(listLines(), ElementsAre("a A", "b B", "c C"));
    EXPECT_TRUE(folderEntries().empty()) << "nothing created";

    add("new N");
    EXPECT_EQ(readBytes("Murvik.txt"), "new N\r\n");
    EXPECT_THAT(listLines(), ElementsAre("a A", "b B", "c C", "new N"));
    EXPECT_EQ(label2(), countText(4));

    clickLine(1);
    press(form().get<Button8>());
    EXPECT_EQ(label1(), kChangedElsewhere);
    EXPECT_EQ(readBytes("Murvik.txt"), "new N\r\n");

    press(form().get<Button6>());
    EXPECT_THAT(listLines(), ElementsAre("new N"));
    clickLine(0);
    press(form().get<Button8>());
    EXPECT_EQ(readBytes("Murvik.txt"), "");
    EXPECT_EQ(readBytes("Murvik.bak"), "new N\r\n");
    EXPECT_EQ(form().get<ListBox1>().Count(), 0);
    EXPECT_TRUE(errors().empty());
}

// A list file the user may read but not write: it loads, a click shows a
// line, and "Сделать BAK" copies it (adding and deleting are refused, see
// EditTest.AddToAReadOnlyListFileIsRefused and
// EditTest.DeleteFromAReadOnlyListFileIsReportedAndLosesNothing).
TEST_F(HostileTest, AReadOnlyListFileIsReadAndCopied) {
    writeBytes("Murvik.txt", "a A\r\nb B\r\n");
    ObeyFilePermissions asAUser;
    chmod("Murvik.txt", 0444);
    startForm();
    EXPECT_THAT(listLines(), ElementsAre("a A", "b B"));
    clickLine(1);
    EXPECT_EQ(edit1(), "b");
    type("B");
    press(form().get<Button5>());
    EXPECT_THAT(listLines(), ElementsAre("b B"));
    press(form().get<Button9>());
    EXPECT_EQ(label1(), std::string("Сохранено в 41200.txt"));
    EXPECT_EQ(readBytes("41200.txt"), "a A\r\nb B\r\n");
    // Another copy within the same second replaces the read-only copy.
    press(form().get<Button9>());
    EXPECT_EQ(label1(), std::string("Сохранено в 41200.txt"));
    EXPECT_EQ(readBytes("Murvik.txt"), "a A\r\nb B\r\n");
    EXPECT_TRUE(errors().empty());
}

// "Murvik.txt" is a symbolic link to a file in another folder: it stays a
// link, the file it points to is what changes, and the copies are files.
TEST_F(HostileTest, AListFileThatIsASymbolicLinkStaysALink) {
    std::filesystem::create_directory("store");
    writeBytes("store/links.txt", "a A\r\nb B\r\n");
    std::filesystem::create_symlink("store/links.txt", "Murvik.txt");
    startForm();
    EXPECT_THAT(listLines(), ElementsAre("a A", "b B"));

    add("c C");
    EXPECT_TRUE(std::filesystem::is_symlink("Murvik.txt"));
    EXPECT_EQ(readBytes("store/links.txt"), "a A\r\nb B\r\nc C\r\n");

    clickLine(0);
    press(form().get<Button8>());
    EXPECT_TRUE(std::filesystem::is_symlink("Murvik.txt"));
    EXPECT_EQ(std::filesystem::read_symlink("Murvik.txt"), "store/links.txt");
    EXPECT_EQ(readBytes("store/links.txt"), "b B\r\nc C\r\n");
    EXPECT_THAT(listLines(), ElementsAre("b B", "c C"));
    type("c");
    press(form().get<Button5>());
    EXPECT_THAT(listLines(), ElementsAre("c C"));
    EXPECT_FALSE(std::filesystem::is_symlink("Murvik.bak"));
    EXPECT_EQ(readBytes("Murvik.bak"), "a A\r\nb B\r\nc C\r\n");

    press(form().get<Button9>());
    EXPECT_FALSE(std::filesystem::is_symlink("41200.txt"));
    EXPECT_EQ(readBytes("41200.txt"), "b B\r\nc C\r\n");
    EXPECT_TRUE(errors().empty());
    EXPECT_THAT(folderEntries(),
                UnorderedElementsAre("Murvik.txt", "Murvik.bak", "41200.txt", "store"));
    EXPECT_THAT(entriesOf("store"), ElementsAre("links.txt")) << "no temporary file left";
}

// A link that points to nothing: the program does not create a file where
// it points (a drive that is not mounted would get a list of its own), and
// says so.
TEST_F(HostileTest, ASymbolicLinkToNothingIsReportedAndNothingIsCreated) {
    std::filesystem::create_symlink("gone/links.txt", "Murvik.txt");
    startForm();
    EXPECT_THAT(errors(), ElementsAre("File not found."));
    EXPECT_EQ(form().get<ListBox1>().Count(), 0);
    add("a b");
    EXPECT_THAT(errors(), ElementsAre("File not found.", "File not found."));
    EXPECT_TRUE(std::filesystem::is_symlink("Murvik.txt"));
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt"));
}

// A symbolic link where a copy goes ("Murvik.bak" before a delete, the
// dated copy of "Сделать BAK"), in any case of the name: the copy takes the
// link's place as a plain file, and what the link points to is neither
// written, nor created, nor removed.
// Whether a copy's name is that of the backup, in any case.
bool endsWithBak(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.ends_with(".bak");
}

enum class LinkTo { AFile, Nothing, AFolder };

class CopyAtALink : public HostileTest,
                    public ::testing::WithParamInterface<std::tuple<LinkTo, const char*>> {};

TEST_P(CopyAtALink, ReplacesTheLinkAndLeavesWhatItPointsTo) {
    const auto [to, copyName] = GetParam();
    std::filesystem::create_directory("elsewhere");
    const std::string profile = "export PATH=/usr/bin\n";
    const char* target = to == LinkTo::AFile     ? "elsewhere/.profile"
                         : to == LinkTo::Nothing ? "elsewhere/new.txt"
                                                 : "elsewhere/folder";
    if (to == LinkTo::AFile)
        writeBytes(target, profile);
    if (to == LinkTo::AFolder)
        std::filesystem::create_directory(target);
    std::filesystem::create_symlink(target, copyName);
    const std::string before = "a A\r\nb B\r\n";
    writeBytes("Murvik.txt", before);
    startForm();

    const bool backup = endsWithBak(copyName);
    if (backup) {
        clickLine(0);
        press(form().get<Button8>());
        EXPECT_EQ(readBytes("Murvik.txt"), "b B\r\n");
        EXPECT_THAT(listLines(), ElementsAre("b B"));
    } else {
        press(form().get<Button9>());
        EXPECT_EQ(label1(), "Сохранено в 41200.txt");
        EXPECT_EQ(readBytes("Murvik.txt"), before);
    }
    EXPECT_FALSE(std::filesystem::is_symlink(copyName));
    EXPECT_TRUE(std::filesystem::is_regular_file(copyName));
    EXPECT_EQ(readBytes(copyName), before);
    switch (to) {
    case LinkTo::AFile:
        EXPECT_EQ(readBytes(target), profile);
        EXPECT_THAT(entriesOf("elsewhere"), ElementsAre(".profile"));
        break;
    case LinkTo::Nothing:
        EXPECT_TRUE(entriesOf("elsewhere").empty()) << "nothing created where the link pointed";
        break;
    case LinkTo::AFolder:
        EXPECT_TRUE(std::filesystem::is_empty(target));
        EXPECT_THAT(entriesOf("elsewhere"), ElementsAre("folder"));
        break;
    }
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", copyName, "elsewhere"));
    EXPECT_EQ(beeps(), 0);
    EXPECT_TRUE(errors().empty());
}

// "Murvik_bakToAFile", ...
std::string copyCaseName(const ::testing::TestParamInfo<std::tuple<LinkTo, const char*>>& info) {
    static const char* const kTo[] = {"ToAFile", "ToNothing", "ToAFolder"};
    std::string name = std::get<1>(info.param);
    std::replace(name.begin(), name.end(), '.', '_');
    return name + kTo[static_cast<int>(std::get<0>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Links, CopyAtALink,
    ::testing::Combine(::testing::Values(LinkTo::AFile, LinkTo::Nothing, LinkTo::AFolder),
                       ::testing::Values("Murvik.bak", "mURVIK.BAK", "41200.txt", "41200.TXT")),
    copyCaseName);

// A copy its owner made read-only (mode 0444; as root too, who could write
// it all the same) is not replaced: "Удалить запись" then deletes nothing,
// as without any backup, and "Сделать BAK" says the copy failed.
class ReadOnlyCopy : public HostileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReadOnlyCopy, IsKeptAndTheCommandSaysSo) {
    const std::string copyName = GetParam();
    const std::string before = "a A\r\nb B\r\n";
    writeBytes("Murvik.txt", before);
    writeBytes(copyName, "kept\r\n");
    chmod(copyName.c_str(), 0444);
    startForm();
    if (endsWithBak(copyName)) {
        clickLine(0);
        press(form().get<Button8>());
        EXPECT_EQ(label1(), kNoBackup);
        EXPECT_THAT(listLines(), ElementsAre("a A", "b B"));
    } else {
        press(form().get<Button9>());
        EXPECT_EQ(label1(), "Не удалось сохранить в 41200.txt");
    }
    EXPECT_EQ(beeps(), 1);
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(readBytes("Murvik.txt"), before);
    EXPECT_EQ(readBytes(copyName), "kept\r\n");
    struct stat st {};
    stat(copyName.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_THAT(folderEntries(), UnorderedElementsAre("Murvik.txt", copyName));
}

INSTANTIATE_TEST_SUITE_P(Copies, ReadOnlyCopy,
                         ::testing::Values("Murvik.bak", "murvik.BAK", "41200.txt"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// Something that is no regular file at "Murvik.txt", itself or at the end
// of a link: a FIFO, a socket, a character device, a block device. Every
// command refuses it as it refuses a folder, and none reads, writes or
// waits on it. The program runs in a process of its own, so that a command
// that never finished would show as a process that never ends.
class OddListFile : public ::testing::TestWithParam<const char*> {
protected:
    TempDir dir;
};

TEST_P(OddListFile, IsRefusedByEveryCommandAndNothingIsWritten) {
    const std::string kind = GetParam();
    int watch = -1; // the FIFO's reading end, the socket that listens
    std::unique_ptr<LoopDevice> loop;
    std::string disk;
    std::set<std::string> entries{"Murvik.txt"};
    if (kind == "fifo") {
        ASSERT_EQ(mkfifo("Murvik.txt", 0644), 0);
        watch = open("Murvik.txt", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } else if (kind == "socket") {
        watch = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un at{};
        at.sun_family = AF_UNIX;
        std::strcpy(at.sun_path, "Murvik.txt");
        ASSERT_EQ(bind(watch, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        ASSERT_EQ(listen(watch, 4), 0);
    } else if (kind == "loop") {
        for (int i = 0; disk.size() < (std::size_t{1} << 20); ++i)
            disk += "block " + std::to_string(i) + " of a disk\n";
        disk.resize(std::size_t{1} << 20);
        writeBytes("disk.img", disk);
        entries.insert("disk.img");
        loop = std::make_unique<LoopDevice>("disk.img");
        if (!loop->ready())
            GTEST_SKIP() << "no loop device here: " << loop->why();
    }
    std::string device;
    if (kind != "fifo" && kind != "socket") {
        device = deviceInThisFolder(kind == "loop" ? loop->path() : kind);
        if (device == "device")
            entries.insert(device);
        std::filesystem::create_symlink(device, "Murvik.txt");
    }
    ASSERT_TRUE(kind == "/dev/zero" || kind == "/dev/null" || kind == "loop" || watch >= 0);

    Driver program({"print", "add:a b", "print", "delete:0", "print", "bak", "print", "filter:a",
                    "print", "show", "print", "ls"});
    // Only a guard against a command that waits for good.
    const DriverReport r = program.finish(std::chrono::seconds(60));
    ASSERT_EQ(r.exitCode, 0) << "a command did not finish\n" << r.output;
    ASSERT_EQ(r.views.size(), 6u);
    EXPECT_EQ(r.errors, (std::vector<std::string>{"File access denied.", "File access denied.",
                                                  "File access denied."}))
        << "at start, on the add and on \"Показать Все\"";
    for (const DriverView& v : r.views)
        EXPECT_TRUE(v.lines.empty());
    EXPECT_EQ(r.views[2].label1, kNoBackup);
    EXPECT_TRUE(r.views[3].label1.starts_with("Не удалось сохранить в ")) << r.views[3].label1;
    EXPECT_EQ(r.views[4].label1, "") << "the filter finds nothing and says nothing";
    EXPECT_EQ(r.views[4].label2, "");
    ASSERT_EQ(r.listings.size(), 1u);
    EXPECT_EQ(r.listings[0], entries) << "no copy, no temporary file";

    if (kind == "fifo") {
        char byte;
        EXPECT_LE(read(watch, &byte, 1), 0) << "nothing was written into the FIFO";
    } else if (kind == "socket") {
        EXPECT_LT(accept(watch, nullptr, nullptr), 0) << "nobody connected";
        EXPECT_EQ(errno, EAGAIN);
    } else if (kind == "loop") {
        std::string onDevice(disk.size(), '\0');
        const int device = open(loop->path().c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(device, 0);
        EXPECT_EQ(pread(device, onDevice.data(), onDevice.size(), 0),
                  static_cast<ssize_t>(onDevice.size()));
        close(device);
        EXPECT_TRUE(onDevice == disk) << "the device holds what it held";
        EXPECT_TRUE(readBytes("disk.img") == disk);
    }
    if (kind != "fifo" && kind != "socket") {
        EXPECT_EQ(std::filesystem::read_symlink("Murvik.txt"), device);
    }
    if (watch >= 0)
        close(watch);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OddListFile,
                         ::testing::Values("fifo", "socket", "/dev/zero", "/dev/null", "loop"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '/');
                             return name;
                         });

// A file system that is really full: a small tmpfs in a mount namespace of
// the driver's own, so that a real copy of the program meets it. Skipped
// where this machine does not let us mount one.
TEST(FullFileSystem, EveryWriteSaysSoAndNothingIsLost) {
    TempDir dir;
    std::filesystem::create_directory("small");
    // 512 lines of 16 bytes fill two pages exactly, so any growth needs a
    // page the full file system does not have.
    std::vector<std::string> lines;
    std::string list;
    for (int i = 0; i < 512; ++i) {
        char line[16];
        snprintf(line, sizeof line, "site%010d", i);
        lines.emplace_back(line, 14);
        list += lines.back() + "\r\n";
    }
    const std::string room(8192, 'r'); // two pages each, given back one by one
    const std::string block(4096, 'f');
    auto fill = [&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
            return false;
        if (mount("tmpfs", "small", "tmpfs", 0, "size=64k") != 0 || chdir("small") != 0)
            return false;
        const std::pair<const char*, const std::string*> files[] = {
            {"Murvik.txt", &list}, {"room1", &room}, {"room2", &room}};
        for (auto [name, bytes] : files) {
            int fd = open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0 ||
                write(fd, bytes->data(), bytes->size()) != static_cast<ssize_t>(bytes->size()))
                return false;
            close(fd);
        }
        int filler = open("filler", O_WRONLY | O_CREAT, 0644);
        while (write(filler, block.data(), block.size()) > 0) {
        }
        close(filler);
        return true;
    };
    Driver program({"print",
                    "add:one*more more",
                    "print",
                    "dump:Murvik.txt",
                    "filter:SITE000000051",
                    "print",
                    "show",
                    "click:0",
                    "delete:0",
                    "bak",
                    "print",
                    "ls",
                    "rm:room1",
                    "delete:0",
                    "print",
                    "dump:Murvik.txt",
                    "dump:Murvik.bak",
                    "ls",
                    "rm:room2",
                    "delete:0",
                    "print",
                    "dump:Murvik.txt",
                    "ls"},
                   fill);
    const DriverReport r = program.finish();
    if (r.exitCode == 77)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.views.size(), 6u);
    ASSERT_EQ(r.dumps.size(), 4u);
    ASSERT_EQ(r.listings.size(), 3u);
    const DriverView &loaded = r.views[0], &afterAdd = r.views[1], &filtered = r.views[2],
                     &noBackup = r.views[3], &oneRoom = r.views[4], &deleted = r.views[5];

    // Loading needs no room, nor does the filter.
    EXPECT_EQ(loaded.lines, lines);
    EXPECT_EQ(filtered.lines, (std::vector<std::string>{"site0000000510", "site0000000511"}));
    EXPECT_EQ(filtered.label2, "Ссылок: 2");
    // No room for the new line: the error, and the file and list as they were.
    EXPECT_EQ(afterAdd.lines, lines);
    EXPECT_EQ(afterAdd.edit1, "one*more more");
    EXPECT_EQ(r.dumps[0], list);
    // No room for the new list nor for the backup: nothing is deleted; no
    // room for the dated copy.
    EXPECT_EQ(noBackup.lines, lines);
    EXPECT_TRUE(noBackup.label1.starts_with("Не удалось сохранить в ")) << noBackup.label1;
    EXPECT_EQ(r.listings[0], (std::set<std::string>{"Murvik.txt", "filler", "room1", "room2"}));
    // Room for the new list alone is enough: the old file itself becomes the
    // backup, whole.
    EXPECT_EQ(oneRoom.lines, std::vector<std::string>(lines.begin() + 1, lines.end()));
    EXPECT_EQ(r.dumps[1], list.substr(16));
    EXPECT_EQ(r.dumps[2], list);
    EXPECT_EQ(r.listings[1],
              (std::set<std::string>{"Murvik.txt", "Murvik.bak", "filler", "room2"}));
    // And again, the backup replaced.
    EXPECT_EQ(deleted.lines, std::vector<std::string>(lines.begin() + 2, lines.end()));
    EXPECT_EQ(r.dumps[3], list.substr(32));
    EXPECT_EQ(r.listings[2], (std::set<std::string>{"Murvik.txt", "Murvik.bak", "filler"}));

    EXPECT_EQ(r.errors, (std::vector<std::string>{"I/O error 112."}));
    EXPECT_EQ(r.beeps, 3) << "the long text added, no backup, no dated copy";
}
