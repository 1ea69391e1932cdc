/*
 * Turns an SVG text into a small record that tests can compare, by streaming it through expat. The
 * callbacks share one state object, passed as user data, which tracks whether the parser is inside
 * a series group or a text element; marks and labels are filed under that state. The record is
 * returned even when parsing fails, holding what was read up to the error, so callers check
 * wellFormed before they trust the rest.
 */
#pragma once

// Reads an SVG document with a real XML parser: whether it is well-formed, and its series.
#include <expat.h>

#include <map>
#include <string>
#include <vector>

namespace balance_test {

struct SvgFacts {
    bool wellFormed = false;
    std::string error;
    std::string root;
    std::vector<std::string> series;   // data-name of each <g class="series">, in order
    std::map<std::string, int> marks;  // series name -> <path>, <circle> and <rect> in it
    std::vector<std::string> texts;    // the contents of every <text>
};

inline SvgFacts readSvg(const std::string& svg) {
    struct State {
        SvgFacts facts;
        std::string current;  // the series being read
        int depthInSeries = 0;
        bool inText = false;
    } state;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attrs) {
            auto& s = *static_cast<State*>(data);
            std::string element = name;
            if (s.facts.root.empty()) s.facts.root = element;
            std::map<std::string, std::string> a;
            for (int i = 0; attrs[i]; i += 2) a[attrs[i]] = attrs[i + 1];
            // The depth is 1 directly inside the series group and grows with each nested element,
            // so a circle takes it to 2 and back to 1, and the group's own end tag brings it to 0.
            // Without the count, the first closing child would end the series.
            if (s.depthInSeries > 0) {
                ++s.depthInSeries;
                if (element == "path" || element == "circle" || element == "rect")
                    ++s.facts.marks[s.current];
            } else if (element == "g" && a["class"] == "series") {
                s.current = a["data-name"];
                s.facts.series.push_back(s.current);
                s.depthInSeries = 1;
            }
            if (element == "text") {
                s.inText = true;
                // The entry is made at the start tag, so an empty text element still appears, as
                // an empty string.
                s.facts.texts.emplace_back();
            }
        },
        [](void* data, const XML_Char* name) {
            auto& s = *static_cast<State*>(data);
            if (s.depthInSeries > 0) --s.depthInSeries;
            if (std::string(name) == "text") s.inText = false;
        });
    // Expat may deliver one text in several calls, for example around an entity, so each piece is
    // appended to the last entry.
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
        auto& s = *static_cast<State*>(data);
        if (s.inText) s.facts.texts.back().append(text, size_t(length));
    });
    // The final 1 says that no more input follows, which makes a document cut off before its root
    // closes an error.
    bool ok = XML_Parse(parser, svg.data(), int(svg.size()), 1) == XML_STATUS_OK;
    state.facts.wellFormed = ok;
    // The code is read from the parser, so this has to come before the parser is freed.
    if (!ok) state.facts.error = XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    return state.facts;
}

}  // namespace balance_test
