// The native messaging host, `limvar browser-host`, as a browser runs it: the
// built program in processes of its own, framed requests on its input, what
// it answers and what lands in the list file.
#include "links/list_file_write.h"
#include "native_host.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>

namespace {

using nlohmann::json;

const std::string kList = cp1251Lines({"https://example.org Пример", "http://ya.ru/x Яндекс",
                                       "z http://a.invalid/p не адрес, а описание"});

json add(const std::string& address, const std::string& title) {
    return {{"request", "add"}, {"address", address}, {"title", title}};
}
json has(const std::string& address) {
    return {{"request", "has"}, {"address", address}};
}

class BrowserHost : public ::testing::Test {
protected:
    TempDir dir;
};

// Both adds go in before either answer is read. In the expected line, the address's space is
// stored as '*', "é" as "e", and the emoji is dropped, which leaves a trailing space. The second
// add finds the same address and writes nothing, so its title "другой заголовок" never lands; its
// answer repeats the first line.
TEST_F(BrowserHost, AddWritesTheLineAsLimvarAddAndASecondAddAddsNothing) {
    writeBytes("Murvik.txt", kList);
    NativeHost host;
    host.send(framed(add("https://пример.рф/a b?q=1", "Заголовок — «тест» café 😀")));
    host.send(framed(add("https://пример.рф/a b?q=1", "другой заголовок")));
    const json first = *host.answer();
    EXPECT_EQ(first["ok"], true);
    EXPECT_EQ(first["added"], true);
    EXPECT_EQ(first["line"], "https://пример.рф/a*b?q=1 Заголовок — «тест» cafe ");
    const json second = *host.answer();
    EXPECT_EQ(second["added"], false);
    EXPECT_EQ(second["line"], first["line"]);
    EXPECT_EQ(host.finish(), 0);
    EXPECT_EQ(readBytes("Murvik.txt"),
              kList + cp1251Lines({"https://пример.рф/a*b?q=1 Заголовок — «тест» cafe "}));
}

TEST_F(BrowserHost, AnAddressInADescriptionIsNotTheSameAddress) {
    writeBytes("Murvik.txt", kList);
    NativeHost host;
    host.send(framed(add("http://a.invalid/p", "")));
    host.send(framed(add("https://example.org", "again")));
    EXPECT_EQ((*host.answer())["added"], true);
    EXPECT_EQ((*host.answer())["added"], false);
    EXPECT_EQ(host.finish(), 0);
    EXPECT_EQ(readBytes("Murvik.txt"), kList + "http://a.invalid/p\r\n");
}

TEST_F(BrowserHost, AddCreatesAMissingList) {
    NativeHost host;
    host.send(framed(add("http://a.invalid/", "A")));
    EXPECT_EQ((*host.answer())["added"], true);
    EXPECT_EQ(host.finish(), 0);
    EXPECT_EQ(readBytes("Murvik.txt"), "http://a.invalid/ A\r\n");
}

struct HasCase {
    const char* name;
    std::string address;
    bool has;
};

class Has : public BrowserHost, public ::testing::WithParamInterface<HasCase> {};

TEST_P(Has, FindsOnlyALineWithTheSameAddress) {
    writeBytes("Murvik.txt", kList + "http://after.invalid/cut\r\n\x1Ahttp://hidden.invalid/\r\n");
    NativeHost host;
    host.send(framed(has(GetParam().address)));
    const json answer = *host.answer();
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["has"], GetParam().has);
    EXPECT_EQ(host.finish(), 0);
}

// The match is on the whole address, byte for byte: a prefix, a longer address and other letter
// case all miss.
INSTANTIATE_TEST_SUITE_P(Addresses, Has,
                         ::testing::Values(HasCase{"TheFirstLine", "https://example.org", true},
                                           HasCase{"ALineInTheMiddle", "http://ya.ru/x", true},
                                           HasCase{"TheLastReadableLine",
                                                   "http://after.invalid/cut", true},
                                           HasCase{"APrefixOfAnAddress", "http://ya.ru/", false},
                                           HasCase{"ALongerAddress", "http://ya.ru/xy", false},
                                           HasCase{"OtherLetterCase", "HTTPS://EXAMPLE.ORG", false},
                                           HasCase{"InADescription", "http://a.invalid/p", false},
                                           HasCase{"AfterCtrlZ", "http://hidden.invalid/", false}),
                         CaseByName{});

// Without a list, has answers false and creates nothing, so the temporary folder stays empty; with
// the list, the answer carries the whole line in UTF-8.
TEST_F(BrowserHost, HasGivesTheLineAndWorksWithoutAList) {
    {
        NativeHost host;
        host.send(framed(has("http://ya.ru/x")));
        EXPECT_EQ((*host.answer())["has"], false);
        EXPECT_EQ(host.finish(), 0);
    }
    EXPECT_TRUE(folderEntries().empty());
    writeBytes("Murvik.txt", kList);
    NativeHost host;
    host.send(framed(has("http://ya.ru/x")));
    EXPECT_EQ((*host.answer())["line"], "http://ya.ru/x Яндекс");
    EXPECT_EQ(host.finish(), 0);
}

TEST_F(BrowserHost, FindGivesWhatTheWindowsFilterShows) {
    writeBytes("Murvik.txt",
               kList + cp1251Lines({"C:\\Мои*файлы\\пример.txt файл", "http://b.invalid/"}));
    NativeHost host;
    // "ПРИМЕР" matches "Пример" and "пример.txt" regardless of letter case. The "id" is echoed
    // back, and the path line's address shows its '*' as a space, though "line" keeps the bytes as
    // stored.
    host.send(framed(json{{"request", "find"}, {"text", "ПРИМЕР"}, {"id", 7}}));
    host.send(framed(json{{"request", "find"}, {"text", "ПРИМЕР"}, {"limit", 1}}));
    host.send(framed(json{{"request", "find"}, {"text", "нет такого"}}));
    const json all = *host.answer();
    EXPECT_EQ(all["id"], 7);
    EXPECT_EQ(all["matches"], 2);
    EXPECT_EQ(all["more"], false);
    EXPECT_EQ(all["lines"], json::parse(R"([
        {"line": "https://example.org Пример", "address": "https://example.org",
         "description": "Пример"},
        {"line": "C:\\Мои*файлы\\пример.txt файл", "address": "C:\\Мои файлы\\пример.txt",
         "description": "файл"}])"));
    const json one = *host.answer();
    EXPECT_EQ(one["lines"].size(), 1u);
    EXPECT_EQ(one["more"], true);
    const json none = *host.answer();
    EXPECT_EQ(none["ok"], true);
    EXPECT_EQ(none["lines"], json::array());
    EXPECT_EQ(host.finish(), 0);
}

// There are 2000 lines of about 1020 bytes each, and each entry in the answer carries the
// 1000-character text twice (in "line" and "description"). Only part of them fits under 1,000,000
// bytes, so "matches" still counts 2000 while "more" is true. The lower bound of 900,000 checks
// that the answer is filled close to the bound rather than cut early.
TEST_F(BrowserHost, AFindAnswerStaysWithinTheBrowsersBound) {
    std::string many;
    for (int i = 0; i < 2000; ++i)
        many += "http://x.invalid/" + std::to_string(i) + " " + std::string(1000, 'x') + "\r\n";
    writeBytes("Murvik.txt", many);
    NativeHost host;
    host.send(framed(json{{"request", "find"}, {"text", "X"}, {"limit", 2000}}));
    const json answer = *host.answer();
    EXPECT_LE(host.lastSize(), 1000u * 1000u);
    EXPECT_EQ(answer["matches"], 2000);
    EXPECT_EQ(answer["more"], true);
    EXPECT_GT(host.lastSize(), 900u * 1000u);
    EXPECT_EQ(host.finish(), 0);
}

struct BadCase {
    const char* name;
    std::string message; // as framed, or the bytes of a frame
    std::string error;
};

std::string oversized() {
    // A valid add, but one byte over the bound.
    json request = add("http://big.invalid/", "");
    // "bare" is the dump with an empty title; each 't' adds exactly one byte, since it needs no
    // escaping. So the dump becomes 1024*1024 + 1 bytes: with a bare size of 60 the title would be
    // 1,048,517 characters.
    const std::size_t bare = request.dump().size();
    request["title"] = std::string(1024 * 1024 + 1 - bare, 't');
    return framed(request);
}

class BadMessage : public BrowserHost, public ::testing::WithParamInterface<BadCase> {};

// The bad message comes first and a valid add right after it, both sent before any answer is read.
// The host must answer the error, then still add the second line, and the file gains only that
// line.
TEST_P(BadMessage, IsAnErrorAnswerNothingWrittenAndTheHostGoesOn) {
    writeBytes("Murvik.txt", kList);
    NativeHost host;
    host.send(GetParam().message);
    host.send(framed(add("http://after.invalid/", "после")));
    const json error = *host.answer();
    EXPECT_EQ(error["ok"], false);
    EXPECT_EQ(error["error"], GetParam().error);
    EXPECT_FALSE(error["message"].get<std::string>().empty());
    EXPECT_EQ((*host.answer())["added"], true);
    EXPECT_EQ(host.finish(), 0);
    EXPECT_EQ(readBytes("Murvik.txt"), kList + cp1251Lines({"http://after.invalid/ после"}));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, BadMessage,
    ::testing::Values(
        BadCase{"OverTheBound", oversized(), "too-large"},
        BadCase{"ZeroLength", framed(std::string()), "bad-json"},
        BadCase{"BrokenJson", framed(std::string(R"({"request": "add", "address": )")), "bad-json"},
        BadCase{"BrokenUtf8", framed(std::string("{\"request\":\"add\",\"address\":\"\xFF\"}")),
                "bad-json"},
        BadCase{"NotAnObject", framed(std::string("[1, 2]")), "bad-request"},
        BadCase{"NoAddress", framed(json{{"request", "add"}}), "bad-request"},
        BadCase{"AnAddressThatIsNoString", framed(json{{"request", "add"}, {"address", 5}}),
                "bad-request"},
        BadCase{"UnknownRequest", framed(json{{"request", "delete"}}), "unknown-request"},
        BadCase{"EmptyAddress", framed(add("", "пусто")), "bad-address"},
        BadCase{"ANewLineInTheAddress", framed(add("http://a.invalid/\r\nhttp://b.invalid/", "")),
                "bad-address"},
        BadCase{"ANulInTheAddress", framed(add(std::string("http://a.invalid/\0x", 19), "")),
                "bad-address"},
        BadCase{"DelInTheAddress", framed(add("http://a.invalid/\x7F", "")), "bad-address"}),
    CaseByName{});

TEST_F(BrowserHost, TheBoundItselfIsTaken) {
    json request = add("http://big.invalid/", "");
    // This is the same construction as oversized() without the extra byte: a dump of exactly
    // 1024*1024 bytes is accepted, so the bound includes its own value.
    request["title"] = std::string(1024 * 1024 - request.dump().size(), 't');
    ASSERT_EQ(request.dump().size(), 1024u * 1024u);
    NativeHost host;
    host.send(framed(request));
    EXPECT_EQ((*host.answer())["added"], true);
    EXPECT_EQ(host.finish(), 0);
}

TEST_F(BrowserHost, AMessageSplitAcrossReadsIsOneMessage) {
    const std::string message = framed(add("http://split.invalid/", "по частям"));
    NativeHost host;
    // Each piece is read before the next is written: the length in two
    // pieces, then the bytes in two.
    for (const std::size_t cut : {std::size_t{2}, std::size_t{4}, std::size_t{20}}) {
        // The cuts 2, 4 and 20 give the pieces [0,2), [2,4) and [4,20); the rest from 20 is sent
        // after the loop.
        const std::size_t from = cut == 2 ? 0 : cut == 4 ? 2 : 4;
        host.send(message.substr(from, cut - from));
        // Waiting for each piece to be read keeps the pieces from merging into one read, which
        // would leave the joining path untested.
        host.waitUntilRead();
    }
    host.send(message.substr(20));
    EXPECT_EQ((*host.answer())["added"], true);
    EXPECT_EQ(host.finish(), 0);
    EXPECT_EQ(readBytes("Murvik.txt"), cp1251Lines({"http://split.invalid/ по частям"}));
}

TEST_F(BrowserHost, InputEndingInsideAMessageIsStatus2AndWritesNothing) {
    // One cut of 2 bytes ends inside the length and one of 10 bytes inside the JSON. Both must end
    // the host with status 2, put "оборвано" in the error output it writes to err.txt, and leave
    // no list file.
    for (const std::string& cut : {framed(add("http://cut.invalid/", "")).substr(0, 2),
                                   framed(add("http://cut.invalid/", "")).substr(0, 10)}) {
        NativeHost host({}, "err.txt");
        host.send(cut);
        EXPECT_EQ(host.finish(), 2);
        EXPECT_NE(readBytes("err.txt").find("оборвано"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists("Murvik.txt"));
    }
}

TEST_F(BrowserHost, AnotherExtensionsOriginIsRefused) {
    writeBytes("Murvik.txt", kList);
    // An extension origin other than ours makes the host exit with status 2 without adding
    // anything; the list keeps its bytes.
    NativeHost other({"chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/"});
    other.send(framed(add("http://other.invalid/", "")));
    EXPECT_EQ(other.finish(), 2);
    EXPECT_EQ(readBytes("Murvik.txt"), kList);
    // Ours, and Firefox's two arguments (the manifest's path, the add-on's id).
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"chrome-extension://caplhgkfmjgjllmghkibfnjmconolgaa/"},
             {"/home/u/.mozilla/native-messaging-hosts/limvar.browser_host.json",
              "limvar@limvar.invalid"}}) {
        NativeHost ours(args);
        ours.send(framed(has("https://example.org")));
        EXPECT_EQ((*ours.answer())["has"], true);
        EXPECT_EQ(ours.finish(), 0);
    }
}

// The manifest may name the program itself (as on Windows): a browser's own
// arguments start the host on the data folder.
TEST_F(BrowserHost, ABrowsersStartOfTheProgramItselfIsTheHostOnTheDataFolder) {
    const std::string data = fsName(dir.path() / "data");
    // With XDG_DATA_HOME pointing inside the temporary folder, the host started as the program
    // itself writes to "data/limvar/Murvik.txt", never to the current folder.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"chrome-extension://caplhgkfmjgjllmghkibfnjmconolgaa/", "--parent-window=0"},
             {"/home/u/.mozilla/native-messaging-hosts/limvar.browser_host.json",
              "limvar@limvar.invalid"}}) {
        NativeHost host(args, "/dev/null", true);
        host.send(framed(add("http://started.invalid/", "")));
        EXPECT_TRUE((*host.answer())["ok"]) << args[0];
        EXPECT_EQ(host.finish(), 0);
    }
    // The variable is removed before the checks, so it does not leak into the tests that follow in
    // this process.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(readBytes("data/limvar/Murvik.txt"), "http://started.invalid/\r\n");
    EXPECT_FALSE(std::filesystem::exists("Murvik.txt"));
    // Started this way too, a foreign origin is refused with status 2.
    NativeHost other({"chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/"}, "/dev/null", true);
    other.send(framed(add("http://other.invalid/", "")));
    EXPECT_EQ(other.finish(), 2);
}

TEST_F(BrowserHost, FolderChoosesTheListOfAnotherFolder) {
    std::filesystem::create_directory("other");
    const std::string other = fsName(dir.path() / "other");
    // With "--folder", the list is taken from that folder instead of the current one.
    NativeHost host({"--folder", other});
    host.send(framed(add("http://folder.invalid/", "")));
    EXPECT_EQ((*host.answer())["added"], true);
    EXPECT_EQ(host.finish(), 0);
    EXPECT_EQ(readBytes("other/Murvik.txt"), "http://folder.invalid/\r\n");
    EXPECT_FALSE(std::filesystem::exists("Murvik.txt"));
}

// Five hosts at once, as five browser windows, each adding twenty pages, each
// page asked for by two of them, while the list is rewritten over and over
// under the window's lock: every page lands once, and every other line stays.
TEST_F(BrowserHost, FiftyAddsFromFiveHostsWhileTheListIsRewrittenLandEachOnce) {
    writeBytes("Murvik.txt", kList);
    std::atomic<bool> done{false};
    std::atomic<int> rewrites{0};
    std::thread rewriter([&] {
        while (!done) {
            const int n = rewrites++;
            limvar::changeListLines([&](std::string_view, long long index) {
                if (index != 1)
                    return limvar::LineChange{};
                return limvar::LineChange{limvar::LineChange::Kind::Replace,
                                          "http://ya.ru/x " + std::to_string(n)};
            });
        }
    });
    const auto page = [](int i) { return "http://page.invalid/" + std::to_string(i); };
    std::vector<std::unique_ptr<NativeHost>> hosts;
    for (int h = 0; h < 5; ++h) {
        hosts.push_back(std::make_unique<NativeHost>());
        std::string requests;
        for (int k = 0; k < 20; ++k)
            requests += framed(add(page((h * 10 + k) % 50), "страница"));
        // All twenty requests of a host go in as one write, before any answer is read.
        hosts.back()->send(requests);
    }
    int added = 0;
    int already = 0;
    for (auto& host : hosts) {
        for (int k = 0; k < 20; ++k) {
            const json answer = *host->answer();
            ASSERT_EQ(answer["ok"], true) << answer.dump();
            (answer["added"] == true ? added : already)++;
        }
        EXPECT_EQ(host->finish(), 0);
    }
    done = true;
    rewriter.join();
    EXPECT_EQ(added, 50);
    EXPECT_EQ(already, 50);
    // More than one rewrite shows that the rewriter really ran while the adds went on.
    EXPECT_GT(rewrites.load(), 1);
    const std::string after = readBytes("Murvik.txt");
    for (int i = 0; i < 50; ++i) {
        // Searching with "\r\n" on both sides matches only a whole line. Without it, page 1 would
        // also match inside page 10; the second find checks that the line occurs only once.
        const std::string line = "\r\n" + page(i) + " страница\r\n";
        const std::string bytes = *limvar::utf8ToCp1251(line);
        const std::size_t at = after.find(bytes);
        EXPECT_NE(at, std::string::npos) << page(i);
        EXPECT_EQ(after.find(bytes, at + 1), std::string::npos) << page(i);
    }
    // The first line is unchanged, the second still begins with its address after the rewrites,
    // and the third keeps its description.
    EXPECT_TRUE(after.starts_with(cp1251Lines({"https://example.org Пример"}) + "http://ya.ru/x "));
    EXPECT_NE(after.find(cp1251Lines({"z http://a.invalid/p не адрес, а описание"})),
              std::string::npos);
    // There are 53 line ends: the three lines of kList plus the 50 pages, so nothing was doubled
    // or lost.
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 53);
}

} // namespace
