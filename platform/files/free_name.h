// Giving a finished copy the first free name of several (inside the platform
// files only).
#pragma once

#include <functional>
#include <string>

namespace limvar {

// Offers names(1), names(2), ... in turn to place, which takes the name when
// nothing stands at it (true) and else leaves it (false), until one is
// taken; gives back that name. A name that an entry takes in another letter
// case is passed over unasked. Error 80 after many names taken.
std::string placeAtFreeName(const std::function<std::string(int)>& names,
                            const std::function<bool(const std::string&)>& place);

} // namespace limvar
