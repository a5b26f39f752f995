#include "platform/file_access.h"

namespace limvar {

std::string SharedReadFile::readAll() {
    // One byte more than the file holds, so that a file that grew meanwhile
    // is noticed and read to its end.
    std::string data(static_cast<std::size_t>(size()) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        std::size_t got = read(data.data() + used, data.size() - used);
        if (got == 0)
            break;
        used += got;
    }
    data.resize(used);
    return data;
}

std::string readWholeFile(const std::string& name) {
    return SharedReadFile(name).readAll();
}

} // namespace limvar
