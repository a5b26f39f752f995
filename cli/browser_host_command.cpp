// `limvar browser-host`: the native messaging host of the browser extension
// (browser/). The browser starts it and talks to it over its standard input
// and output, a framed JSON message each way (cli/native_messages.h); the
// requests and their answers are in cli/browser_requests.h.
#include "cli/browser_extension.h"
#include "cli/browser_places.h"
#include "cli/browser_requests.h"
#include "cli/browser_start.h"
#include "cli/native_messages.h"
#include "cli/subcommand.h"
#include "platform/files/file_access.h"
#include "platform/system/binary_stdio.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace limvar {

namespace {

// The browser's own arguments: the extension's origin (Chromium browsers),
// the manifest's path and the add-on's id (Firefox), the window's handle
// (Chromium browsers on Windows). None of them names a list; an origin that
// is not the extension's is refused, as the manifest already refuses it.
void checkBrowserArguments(const std::vector<std::string>& arguments) {
    const std::string ours = std::string("chrome-extension://") + kChromiumExtensionId + "/";
    for (const std::string& argument : arguments)
        if (argument.starts_with("chrome-extension://") && argument != ours)
            throw std::runtime_error("Чужое расширение: " + argument);
}

bool writeAnswer(const std::string& answer) {
    const std::string framed = framedMessage(answer);
    return std::fwrite(framed.data(), 1, framed.size(), stdout) == framed.size() &&
           std::fflush(stdout) == 0;
}

} // namespace

std::optional<std::vector<std::string>> browserStartWords(const std::vector<std::string>& words) {
    const bool chromium = !words.empty() && words[0].starts_with("chrome-extension://");
    const bool firefox = words.size() >= 2 && words[1] == kFirefoxExtensionId;
    if (!chromium && !firefox)
        return std::nullopt;
    std::vector<std::string> host{"browser-host"};
    const std::string file = chosenFolderFile();
    if (!file.empty() && entryKind(file) == EntryKind::File) {
        host.push_back("--folder");
        host.push_back(readWholeFile(file));
    } else {
        host.push_back("--data-folder");
    }
    host.insert(host.end(), words.begin(), words.end());
    return host;
}

SubcommandRun setUpBrowserHost(CLI::App& app) {
    app.description("The native messaging host of Лимварь's browser extension: a browser "
                    "starts it (`limvar browsers --register` tells the browsers how) and asks "
                    "it, over standard input and output, to add a page to Murvik.txt, whether "
                    "a page is there, and which lines hold a text. Ends when the browser closes "
                    "its input.");
    auto folder = std::make_shared<std::string>();
    app.add_option("--folder", *folder, "work on the list in this folder")
        ->transform(absoluteName());
    app.allow_extras();
    CLI::App* self = &app;
    return [folder, self](Console&) {
        checkBrowserArguments(self->remaining());
        if (!folder->empty()) {
            requireFolder(*folder);
            std::filesystem::current_path(
                std::filesystem::path(std::u8string(folder->begin(), folder->end())));
        }
        useBinaryStandardStreams();
        const ReadInput read = [](char* buffer, std::size_t n) {
            return std::fread(buffer, 1, n, stdin);
        };
        for (;;) {
            const NativeMessage message = readNativeMessage(read);
            if (message.kind == NativeMessage::Kind::End)
                return kExitDone;
            const std::string answer = message.kind == NativeMessage::Kind::TooLarge
                                           ? tooLargeAnswer(message.length)
                                           : answerBrowserRequest(message.bytes);
            if (!writeAnswer(answer))
                return kExitError;
        }
    };
}

} // namespace limvar
