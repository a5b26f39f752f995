// The window in a process of its own, on the in-memory face, worked by a
// script from the command line as a user would work it: tests start one or
// two of these in one folder to see what copies of the program do to each
// other's list file. Beeps and error boxes are lines on stdout.
//
// Steps, one per argument:
//   add:TEXT        types TEXT (UTF-8) into the address box, presses "Добавить"
//   adds:PREFIX:N   adds PREFIX1 .. PREFIXN, one press each
//   addsfrom:F:N    the same with the bytes of the file F (UTF-8) as PREFIX
//   click:I         clicks line I of the list
//   delete:I:N      N times: clicks line I, presses "Удалить запись"
//   filter:TEXT     types TEXT, presses "Фильтр"
//   show            presses "Показать Все"
//   bak             presses "Сделать BAK"
//   lock / unlock   takes and lets go the list file's writer lock, as a copy
//                   of the program holds it while it writes
//   touch:F         creates the empty file F; wait:F waits (30 s at most) for F
//   rm:F            removes the file F
//   dump:F          prints "file F HEX" with F's bytes, or "nofile F"
//   ls              prints "entries" and the current folder's names, sorted
//   print           prints the list and the captions
// Output lines: "beep", "error TEXT" (as the box shows it), "step N" before
// step N, and for print: "list N", then "line HEX" per line, "label1 TEXT",
// "label2 TEXT", "edit1 TEXT", "end". SIGTERM, SIGHUP and SIGINT end the
// driver as they end the program, between two presses; it then says
// "ended" and exits with 0.
#include "links/codepage.h"
#include "links/list_file.h"
#include "platform/files/file_access.h"
#include "platform/system/end_signals.h"
#include "tests/form/memory_form.h"
#include "tests/support/design_names.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace {

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

void press(TButton& button) {
    button.Click();
}

void type(MemoryForm& form, const std::string& utf8) {
    form.get<Edit1>().SetText(limvar::utf8ToUtf16(utf8));
}

void clickLine(MemoryForm& form, int index) {
    form.get<ListBox1>().SetItemIndex(index);
    form.get<ListBox1>().Click();
}

void print(MemoryForm& form) {
    say("list " + std::to_string(form.get<ListBox1>().Count()));
    for (int i = 0; i < form.get<ListBox1>().Count(); ++i)
        say("line " + hex(form.get<ListBox1>().Line(i)));
    say("label1 " + limvar::utf16ToUtf8(form.get<Label1>().caption));
    say("label2 " + limvar::utf16ToUtf8(form.get<Label2>().caption));
    say("edit1 " + limvar::utf16ToUtf8(form.get<Edit1>().Text()));
    say("end");
}

std::string fileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The window's beeps and error boxes, said as they come.
class SayingWindow : public MemoryWindow {
public:
    void Beep() override { say("beep"); }
    void ShowErrorBox(std::u16string_view text) override {
        say("error " + limvar::utf16ToUtf8(text));
    }
};

bool waitFor(const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(name)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The text after "name:" when step is that step.
bool stepIs(const std::string& step, const char* name, std::string* argument = nullptr) {
    const std::string prefix = std::string(name) + ":";
    if (step == name)
        return !argument;
    if (!argument || step.rfind(prefix, 0) != 0)
        return false;
    *argument = step.substr(prefix.size());
    return true;
}

// "A:B" split at its last colon.
std::pair<std::string, int> withCount(const std::string& argument) {
    const std::size_t colon = argument.rfind(':');
    if (colon == std::string::npos)
        return {argument, 1};
    return {argument.substr(0, colon), std::stoi(argument.substr(colon + 1))};
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGXFSZ, SIG_IGN);
    limvar::catchEndSignals();
    SayingWindow window;
    MemoryForm form(window);
    std::unique_ptr<limvar::ExclusiveFile> lock;
    for (int i = 1; i < argc; ++i) {
        if (limvar::endSignalCame())
            break;
        const std::string step = argv[i];
        std::string arg;
        say("step " + std::to_string(i));
        if (stepIs(step, "add", &arg)) {
            type(form, arg);
            press(form.get<Button3>());
        } else if (stepIs(step, "adds", &arg) || stepIs(step, "addsfrom", &arg)) {
            auto [prefix, n] = withCount(arg);
            if (step.starts_with("addsfrom:"))
                prefix = fileBytes(prefix);
            for (int k = 1; k <= n && !limvar::endSignalCame(); ++k) {
                type(form, prefix + std::to_string(k));
                press(form.get<Button3>());
            }
        } else if (stepIs(step, "click", &arg)) {
            clickLine(form, std::stoi(arg));
        } else if (stepIs(step, "delete", &arg)) {
            auto [index, n] = withCount(arg);
            for (int k = 0; k < n && !limvar::endSignalCame(); ++k) {
                clickLine(form, std::stoi(index));
                press(form.get<Button8>());
            }
        } else if (stepIs(step, "filter", &arg)) {
            type(form, arg);
            press(form.get<Button5>());
        } else if (stepIs(step, "show")) {
            press(form.get<Button6>());
        } else if (stepIs(step, "bak")) {
            press(form.get<Button9>());
        } else if (stepIs(step, "lock")) {
            lock = std::make_unique<limvar::ExclusiveFile>(limvar::listFilePath(),
                                                           limvar::ExclusiveFile::IfMissing::Fail);
        } else if (stepIs(step, "unlock")) {
            lock.reset();
        } else if (stepIs(step, "touch", &arg)) {
            std::ofstream{arg};
        } else if (stepIs(step, "wait", &arg)) {
            if (!waitFor(arg)) {
                say("timeout " + arg);
                return 3;
            }
        } else if (stepIs(step, "rm", &arg)) {
            std::filesystem::remove(arg);
        } else if (stepIs(step, "dump", &arg)) {
            if (std::filesystem::is_regular_file(arg)) {
                say("file " + arg + " " + hex(fileBytes(arg)));
            } else {
                say("nofile " + arg);
            }
        } else if (stepIs(step, "ls")) {
            std::set<std::string> names;
            for (auto& e : std::filesystem::directory_iterator("."))
                names.insert(e.path().filename().string());
            std::string line = "entries";
            for (const std::string& n : names)
                line += " " + n;
            say(line);
        } else if (stepIs(step, "print")) {
            print(form);
        } else {
            say("unknown step " + step);
            return 2;
        }
    }
    if (limvar::endSignalCame())
        say("ended");
    return 0;
}
