// `limvar add TEXT...`: a new last line, as the window's "Добавить" adds the
// address box's text.
#include "cli/subcommand.h"
#include "edits/list_change.h"
#include "links/codepage.h"
#include "links/list_file_write.h"
#include "links/list_texts.h"

#include <memory>
#include <vector>

namespace limvar {

// Sets up the TEXT option and returns the run, which is called after parsing. The words live in a
// shared_ptr, so the vector CLI11 fills outlives this call for the closure to read.
SubcommandRun setUpAdd(CLI::App& app) {
    app.description("Adds TEXT (its words joined by single spaces) as the last line of "
                    "Murvik.txt, creating the file when it is missing, as the window's "
                    "\"Добавить\" does: the address, then a space and the description, \"*\" "
                    "for a space inside the address. Text that Windows-1251 cannot hold, a CR "
                    "or a Ctrl-Z is refused (exit status 2); an empty text adds nothing "
                    "(exit status 1).");
    auto words = std::make_shared<std::vector<std::string>>();
    app.add_option("TEXT", *words, "the line to add")->required();
    return [words](Console& console) {
        std::string joined;
        for (const std::string& word : *words)
            joined += (&word == &words->front() ? "" : " ") + word;
        // An empty optional means some character has no Windows-1251 byte.
        const std::optional<std::string> line = utf8ToCp1251(joined);
        if (!line || line->find_first_of("\r\x1A") != std::string::npos) {
            console.err << "limvar add: " << utf16ToUtf8(kCannotStoreText) << '\n';
            return kExitError;
        }
        // A single empty argument ("") reaches this point and adds nothing.
        if (line->empty()) {
            console.err << "limvar add: nothing to add\n";
            return kExitNothing;
        }
        const long long index = appendListLine(*line);
        console.out << "Added line " << index + 1 << " to " << listFileName() << '\n';
        return kExitDone;
    };
}

} // namespace limvar
