/*
 * Maps a charset label onto the names iconv and Windows use for it. The label is reduced to lower
 * case without spaces, tabs or quotes, then looked up in a fixed table of known spellings.
 */
#include "platform/system/charset.h"

#include "platform/system/ascii_case.h"

namespace limvar {

std::optional<Charset> charsetNamed(std::string_view label) {
    // Spaces are dropped anywhere in the label, not only around it: " \"UTF 8\" " becomes "utf8",
    // which the table knows. Hyphens are kept, so "utf-8" and "utf8" need entries of their own.
    std::string name;
    for (char c : label)
        if (c != ' ' && c != '"' && c != '\'' && c != '\t')
            name += asciiLower(c);
    struct Known {
        const char* label;
        Charset charset;
    };
    // Several labels share one Charset, so each alias gives identical names; a label missing here
    // yields nothing even when the converter would know it.
    static const Known known[] = {
        {"utf-8", {"UTF-8", 65001}},
        {"utf8", {"UTF-8", 65001}},
        {"windows-1251", {"CP1251", 1251}},
        {"cp1251", {"CP1251", 1251}},
        {"x-cp1251", {"CP1251", 1251}},
        {"koi8-r", {"KOI8-R", 20866}},
        {"koi8", {"KOI8-R", 20866}},
        {"koi8-u", {"KOI8-U", 21866}},
        {"ibm866", {"CP866", 866}},
        {"cp866", {"CP866", 866}},
        {"windows-1250", {"CP1250", 1250}},
        {"windows-1252", {"CP1252", 1252}},
        {"windows-1253", {"CP1253", 1253}},
        {"windows-1254", {"CP1254", 1254}},
        {"windows-1257", {"CP1257", 1257}},
        {"iso-8859-1", {"CP1252", 1252}},
        {"latin1", {"CP1252", 1252}},
        {"us-ascii", {"CP1252", 1252}},
        {"ascii", {"CP1252", 1252}},
        {"iso-8859-2", {"ISO-8859-2", 28592}},
        {"iso-8859-3", {"ISO-8859-3", 28593}},
        {"iso-8859-4", {"ISO-8859-4", 28594}},
        {"iso-8859-5", {"ISO-8859-5", 28595}},
        {"iso-8859-6", {"ISO-8859-6", 28596}},
        {"iso-8859-7", {"ISO-8859-7", 28597}},
        {"iso-8859-8", {"ISO-8859-8", 28598}},
        {"iso-8859-9", {"ISO-8859-9", 28599}},
        {"iso-8859-10", {"ISO-8859-10", 28600}},
        {"iso-8859-11", {"ISO-8859-11", 874}},
        {"iso-8859-13", {"ISO-8859-13", 28603}},
        {"iso-8859-14", {"ISO-8859-14", 28604}},
        {"iso-8859-15", {"ISO-8859-15", 28605}},
        {"iso-8859-16", {"ISO-8859-16", 28606}},
    };
    // Linear search of the table; the first exact match wins, e.g. "latin1" gives {"CP1252",
    // 1252}.
    for (const Known& k : known)
        if (name == k.label)
            return k.charset;
    return std::nullopt;
}

} // namespace limvar
