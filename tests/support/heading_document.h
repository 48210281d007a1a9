// Documents of headings and body text written by hand, one text object a line, for the
// outline generation tests and benchmark. The body is set in "SimSun" at 5 mm; headings in
// "SimHei" or "KaiTi", or larger.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/support/entry_part.h"

namespace quire_test {

struct HeadingLine {
    std::string text;
    int font = 3;      // 3 SimSun, 4 SimHei, 5 KaiTi
    float size = 5;    // millimetres
    float y = 0;       // top of the line
    bool red = false;  // filled opaque red
};

inline constexpr int kSimSun = 3, kSimHei = 4, kKaiTi = 5;

// Lines of body text from y on, each 7 mm below the last; the y after them.
inline float AddBody(std::vector<HeadingLine>& lines, float y, int count) {
    for (int i = 0; i < count; ++i, y += 7)
        lines.push_back(
            {"正文内容第" + std::to_string(i + 1) + "行，说明本节的规定和要求。", kSimSun, 5, y});
    return y;
}

inline std::string HeadingPageXml(const std::vector<HeadingLine>& lines, uint32_t& next_id) {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID=")" +
                      std::to_string(next_id++) + "\">";
    for (const HeadingLine& line : lines) {
        char box[96];
        std::snprintf(box, sizeof box, "20 %g 170 %g", line.y, line.size * 1.4);
        xml += "<ofd:TextObject ID=\"" + std::to_string(next_id++) + "\" Boundary=\"" + box +
               "\" Font=\"" + std::to_string(line.font) + "\" Size=\"" + std::to_string(line.size) +
               "\">";
        if (line.red) xml += R"(<ofd:FillColor Value="255 0 0"/>)";
        // Every character one em after the last.
        size_t chars = 0;
        for (unsigned char c : line.text)
            chars += (c & 0xC0) != 0x80;
        std::string deltas;
        if (chars > 1)
            deltas =
                " DeltaX=\"g " + std::to_string(chars - 1) + " " + std::to_string(line.size) + "\"";
        xml += "<ofd:TextCode X=\"0\" Y=\"" + std::to_string(line.size) + "\"" + deltas + ">" +
               line.text + "</ofd:TextCode></ofd:TextObject>";
    }
    return xml + "</ofd:Layer></ofd:Content></ofd:Page>";
}

// A package of one page per entry, each page's lines followed by its page number as a
// footer (so that the last area of a page is the footer) unless footers is false.
inline std::map<std::string, std::string> HeadingPackage(
    const std::vector<std::vector<HeadingLine>>& pages, bool footers = true) {
    std::map<std::string, std::string> parts;
    parts["OFD.xml"] = kEntryPart;
    parts["Doc_0/PublicRes.xml"] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res"><ofd:Fonts>
<ofd:Font ID="3" FontName="SimSun" FamilyName="SimSun"/>
<ofd:Font ID="4" FontName="SimHei" FamilyName="SimHei"/>
<ofd:Font ID="5" FontName="KaiTi" FamilyName="KaiTi"/></ofd:Fonts></ofd:Res>)";
    std::string list;
    uint32_t next_id = 10;
    for (size_t i = 0; i < pages.size(); ++i) {
        const uint32_t page_id = next_id++;
        std::vector<HeadingLine> lines = pages[i];
        if (footers) lines.push_back({"- " + std::to_string(i + 1) + " -", kSimSun, 4, 280});
        parts["Doc_0/Pages/Page_" + std::to_string(i) + "/Content.xml"] =
            HeadingPageXml(lines, next_id);
        list += "<ofd:Page ID=\"" + std::to_string(page_id) + "\" BaseLoc=\"Pages/Page_" +
                std::to_string(i) + "/Content.xml\"/>";
    }
    parts["Doc_0/Document.xml"] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016"><ofd:CommonData><ofd:MaxUnitID>)" +
                                  std::to_string(next_id) +
                                  R"(</ofd:MaxUnitID>
<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>
<ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData><ofd:Pages>)" +
                                  list + "</ofd:Pages></ofd:Document>";
    return parts;
}

}  // namespace quire_test
