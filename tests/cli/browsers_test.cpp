// `limvar browsers --register` and `--unregister`, the built program in a
// process of its own on a home folder of the test's: the manifests and
// launchers it writes where each browser looks, read back, and the launcher
// run as a browser runs it.
#include "native_host.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

using nlohmann::json;

// Result of one run of the built program: the exit status, or -1 when it did not exit normally (a
// signal, for one), and everything it wrote to standard output and standard error, in the order
// the two arrived.
struct ProgramRun {
    int status = -1;
    std::string out;
};

// The program with args, its output read whole.
ProgramRun runProgram(std::vector<std::string> args) {
    // argv[0] must be the program's path, since posix_spawn takes the file to run from it and does
    // no PATH search.
    args.insert(args.begin(), LIMVAR_PROGRAM);
    int out[2];
    // O_CLOEXEC keeps both ends out of the child; only the duplicates made as its descriptors 1
    // and 2 survive the exec, so the child holds no extra write end that would keep the pipe open.
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before the read loop: as long as it is open, read never
    // sees end of file and the loop would wait forever once the child exits.
    close(out[1]);
    ProgramRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        run.out.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    // Checked only after the pipe is drained and closed, so a failed start still frees both
    // descriptors before throwing; no child exists then to wait for.
    if (failed != 0)
        throw std::runtime_error("the program could not be started");
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// One browser's Linux folder for manifests; firefox picks which key the manifest must carry,
// allowed_extensions or allowed_origins.
struct Place {
    const char* browser;
    const char* folder; // below the home folder
    bool firefox;
};

const Place kPlaces[] = {
    {"firefox", ".mozilla/native-messaging-hosts", true},
    {"chromium", ".config/chromium/NativeMessagingHosts", false},
    {"chrome", ".config/google-chrome/NativeMessagingHosts", false},
    {"edge", ".config/microsoft-edge/NativeMessagingHosts", false},
    {"yandex", ".config/yandex-browser/NativeMessagingHosts", false},
    {"opera", ".config/opera/NativeMessagingHosts", false},
    {"vivaldi", ".config/vivaldi/NativeMessagingHosts", false},
};

class Browsers : public ::testing::Test {
protected:
    // dir is declared before home, so it is built first, which this initializer needs since home
    // is made below dir.path(); HOME points the program at that folder, and XDG_CONFIG_HOME is
    // cleared so no outside setting moves the .config folders away from it.
    Browsers() : home(dir.path() / "home") {
        std::filesystem::create_directory(home);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    // Both the manifest and the launcher sit in the browser's own folder under home; they differ
    // only in the .json ending.
    std::string manifest(const Place& place) const {
        return (home / place.folder / "limvar.browser_host.json").string();
    }
    std::string launcher(const Place& place) const {
        return (home / place.folder / "limvar.browser_host").string();
    }
    TempDir dir;
    std::filesystem::path home;
};

class EachBrowser : public Browsers, public ::testing::WithParamInterface<Place> {};

TEST_P(EachBrowser, RegisterWritesTheManifestWhereTheBrowserLooksAndUnregisterTakesItBack) {
    const Place& place = GetParam();
    // The browser is there: the folder above its manifests' folder.
    std::filesystem::create_directories((home / place.folder).parent_path());
    const ProgramRun registered = runProgram({"browsers", "--register"});
    EXPECT_EQ(registered.status, 0) << registered.out;
    // The register output names the full manifest path it wrote.
    EXPECT_NE(registered.out.find(manifest(place)), std::string::npos) << registered.out;
    const json written = json::parse(readBytes(manifest(place)));
    EXPECT_EQ(written["name"], "limvar.browser_host");
    EXPECT_EQ(written["type"], "stdio");
    EXPECT_EQ(written["path"], launcher(place));
    if (place.firefox) {
        EXPECT_EQ(written["allowed_extensions"], json::array({"limvar@limvar.invalid"}));
        EXPECT_FALSE(written.contains("allowed_origins"));
    } else {
        EXPECT_EQ(written["allowed_origins"],
                  json::array({"chrome-extension://caplhgkfmjgjllmghkibfnjmconolgaa/"}));
        EXPECT_FALSE(written.contains("allowed_extensions"));
    }
    // The launcher must be executable by its owner and start as a sh script, since the browser
    // runs the file named in path directly.
    struct stat st {};
    ASSERT_EQ(stat(launcher(place).c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_EQ(readBytes(launcher(place)).find("#!/bin/sh\n"), 0u);
    // No other browser got anything.
    for (const Place& other : kPlaces) {
        if (std::string(other.browser) != place.browser) {
            EXPECT_FALSE(std::filesystem::exists(home / other.folder)) << other.browser;
        }
    }
    // Plain browsers, with no option, lists the registered manifest too.
    EXPECT_NE(runProgram({"browsers"}).out.find(manifest(place)), std::string::npos);

    const ProgramRun removed = runProgram({"browsers", "--unregister"});
    EXPECT_EQ(removed.status, 0) << removed.out;
    EXPECT_FALSE(std::filesystem::exists(manifest(place)));
    EXPECT_FALSE(std::filesystem::exists(launcher(place)));
    // Unregister removes the two files but keeps the folder it made; a second unregister finds
    // nothing and exits 1.
    EXPECT_TRUE(std::filesystem::is_directory(home / place.folder));
    EXPECT_EQ(runProgram({"browsers", "--unregister"}).status, 1);
}

// The name generator gives each instance its browser's name, for example
// EachBrowser.Register…/firefox.
INSTANTIATE_TEST_SUITE_P(Linux, EachBrowser, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.browser); });

TEST_F(Browsers, TheLauncherStartsTheHostOnTheFolderChosen) {
    std::filesystem::create_directories(home / ".config/chromium");
    // A list folder whose name holds an apostrophe, double quotes and $HOME, which the sh launcher
    // has to pass on unchanged and unexpanded.
    const std::filesystem::path list = dir.path() / "it's a \"list\" $HOME";
    std::filesystem::create_directory(list);
    const ProgramRun registered = runProgram({"browsers", "--register", "--folder", list.string()});
    ASSERT_EQ(registered.status, 0) << registered.out;
    // As Chromium starts it: the launcher, with the extension's origin.
    const Place& chromium = kPlaces[1];
    const std::string origin = "chrome-extension://caplhgkfmjgjllmghkibfnjmconolgaa/";
    int in[2];
    int out[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string path = launcher(chromium);
    std::string arg = origin;
    char* argv[] = {path.data(), arg.data(), nullptr};
    pid_t pid = -1;
    // The launcher is started the way Chromium starts it, with the extension's origin as its only
    // argument and the message on standard input.
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    const std::string request =
        framed(json{{"request", "add"}, {"address", "http://a.invalid/"}, {"title", "A"}});
    ASSERT_EQ(write(in[1], request.data(), request.size()), static_cast<ssize_t>(request.size()));
    // Closing the write end after the one request gives the host end of file, so it answers and
    // exits and the read loop below ends.
    close(in[1]);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_GT(answer.size(), 4u);
    // The first four bytes of the answer are its length prefix; the JSON follows.
    EXPECT_EQ(json::parse(answer.substr(4))["added"], true);
    // The request's address and title land as one line of the list in the chosen folder, separated
    // by a space and ending in CR LF.
    EXPECT_EQ(readBytes((list / "Murvik.txt").string()), "http://a.invalid/ A\r\n");
}

// Register must replace a symlink standing at the manifest's name, leaving the file it points to
// unchanged.
TEST_F(Browsers, ALinkAtTheManifestsNameIsReplacedNotFollowed) {
    const Place& firefox = kPlaces[0];
    std::filesystem::create_directories(home / firefox.folder);
    writeBytes("elsewhere.json", "keep");
    std::filesystem::create_symlink(dir.path() / "elsewhere.json", manifest(firefox));
    ASSERT_EQ(runProgram({"browsers", "--register"}).status, 0);
    EXPECT_EQ(readBytes("elsewhere.json"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(manifest(firefox)));
    EXPECT_EQ(json::parse(readBytes(manifest(firefox)))["name"], "limvar.browser_host");
}

// With no browser folder under home, register exits 1, names --browser in its output and creates
// nothing; naming vivaldi registers it even though its folder is missing, and an unknown name
// exits 2.
TEST_F(Browsers, BrowserNamesOneThatSeemsMissingAndNoBrowserIsNothingToDo) {
    const ProgramRun none = runProgram({"browsers", "--register"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.out.find("--browser"), std::string::npos) << none.out;
    EXPECT_TRUE(std::filesystem::is_empty(home));
    ASSERT_EQ(runProgram({"browsers", "--register", "--browser", "vivaldi"}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(manifest(kPlaces[6])));
    EXPECT_FALSE(std::filesystem::exists(home / ".mozilla"));
    const ProgramRun unknown = runProgram({"browsers", "--register", "--browser", "netscape"});
    EXPECT_EQ(unknown.status, 2);
}

} // namespace
