/*
 * Hands out one fixed list of country codes, built on the first call and shared by every caller.
 */
#include "screens/CountryCodes.h"

// The reference stays valid until the program's static objects are destroyed. The list is const,
// so a caller that wants to change it needs its own copy, as the options screen makes.
const std::vector<std::string>& countryCodeList() {
    // The spelling of an entry matters in two places: the options screen stores the chosen code
    // itself and also builds the flag's file name from it, so "fr" needs "fr.png". The order only
    // decides where an entry appears, since no index is stored. Not all entries have two letters,
    // and "us" must stay, being the choice made when none is stored.
    static const std::vector<std::string> codes = {
        "ad",        "ae", "af", "ag", "ai", "al", "am", "an", "ao",    "ar", "as",       "at",
        "au",        "aw", "ax", "az", "ba", "bb", "bd", "be", "bf",    "bg", "bh",       "bi",
        "bj",        "bm", "bn", "bo", "br", "bs", "bt", "bv", "bw",    "by", "bz",       "ca",
        "catalonia", "cc", "cd", "cf", "cg", "ch", "ci", "ck", "cl",    "cm", "cn",       "co",
        "cr",        "cs", "cu", "cv", "cx", "cy", "cz", "de", "dj",    "dk", "dm",       "do",
        "dz",        "ec", "ee", "eg", "eh", "er", "es", "et", "fam",   "fi", "fj",       "fk",
        "fm",        "fo", "fr", "ga", "gb", "gd", "ge", "gf", "gh",    "gi", "gl",       "gm",
        "gn",        "gp", "gq", "gr", "gs", "gt", "gu", "gw", "gy",    "hk", "hn",       "hr",
        "ht",        "hu", "id", "ie", "il", "in", "io", "iq", "ir",    "is", "it",       "jm",
        "jo",        "jp", "ke", "kg", "kh", "ki", "km", "kn", "kp",    "kr", "kw",       "ky",
        "kz",        "la", "lb", "lc", "li", "lk", "lr", "ls", "lt",    "lu", "lv",       "ly",
        "ma",        "mc", "md", "me", "mg", "mh", "mk", "ml", "mm",    "mn", "mo",       "mp",
        "mq",        "mr", "ms", "mt", "mu", "mv", "mw", "mx", "my",    "mz", "na",       "nc",
        "ne",        "nf", "ng", "ni", "nl", "no", "np", "nr", "nu",    "nz", "om",       "pa",
        "pe",        "pf", "pg", "ph", "pk", "pl", "pm", "pn", "pr",    "ps", "pt",       "pw",
        "py",        "qa", "re", "ro", "rs", "ru", "rw", "sa", "sb",    "sc", "scotland", "sd",
        "se",        "sg", "sh", "si", "sj", "sk", "sl", "sm", "sn",    "so", "sr",       "st",
        "sv",        "sy", "sz", "tc", "td", "tf", "tg", "th", "tj",    "tk", "tl",       "tm",
        "tn",        "to", "tr", "tt", "tv", "tw", "tz", "ua", "ug",    "um", "us",       "uy",
        "uz",        "va", "vc", "ve", "vg", "vi", "vn", "vu", "wales", "wf", "ws",       "ye",
        "yt",        "za", "zm", "zw",
    };
    return codes;
}
