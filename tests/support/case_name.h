// Names for the cases of a parameterised test, so that a failure reads
// Suite.Test/crlf_inside_line rather than a dump of the case's bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// A name as GoogleTest takes it: letters, digits and '_', each other byte
// of `text` a '_'.
inline std::string caseName(std::string_view text) {
    std::string name;
    for (const char c : text) {
        const bool word =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        name += word ? c : '_';
    }
    return name.empty() ? "_" : name;
}

// The name generator of cases that carry their name in a `name` field.
struct CaseByName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return caseName(info.param.name);
    }
};
