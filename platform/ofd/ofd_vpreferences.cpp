#include "platform/ofd/ofd_vpreferences.h"

#include <array>
#include <cmath>

#include "platform/ofd/ofd_number.h"

namespace {
constexpr std::array<std::string_view, 8> kPageModes = {
    "None",          "FullScreen", "UseOutlines", "UseThumbs",
    "UseCustomTags", "UseLayers",  "UseAttatchs", "UseBookmarks"};
constexpr std::array<std::string_view, 6> kPageLayouts = {"OnePage",    "OneColumn", "TwoPageL",
                                                          "TwoColumnL", "TwoPageR",  "TwoColumnR"};
constexpr std::array<std::string_view, 2> kTabDisplays = {"DocTitle", "FileName"};
constexpr std::array<std::string_view, 4> kZoomModes = {"Default", "FitHeight", "FitWidth",
                                                        "FitRect"};

template <size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view text) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == text) return static_cast<int>(i);
    return -1;
}

}  // namespace

bool COFD_VPreferences::SetPageMode(int mode) {
    if (mode < 0 || mode >= static_cast<int>(kPageModes.size())) return false;
    page_mode_ = mode;
    return true;
}

bool COFD_VPreferences::SetPageLayout(int layout) {
    if (layout < 0 || layout >= static_cast<int>(kPageLayouts.size())) return false;
    page_layout_ = layout;
    return true;
}

bool COFD_VPreferences::SetTabDisplay(int display) {
    if (display < 0 || display >= static_cast<int>(kTabDisplays.size())) return false;
    tab_display_ = display;
    return true;
}

bool COFD_VPreferences::SetZoomMode(int mode) {
    if (mode < OFD_ZOOM_DEFAULT || mode > OFD_ZOOM_FACTOR) return false;
    zoom_mode_ = mode;
    return true;
}

void COFD_VPreferences::SetZoom(double zoom) {
    if (!std::isfinite(zoom)) return;
    zoom_ = zoom;
    has_zoom_ = true;
}

void COFD_VPreferences::Read(const pugi::xml_node& node, std::string& problems) {
    *this = COFD_VPreferences();
    for (const pugi::xml_attribute& a : node.attributes())
        kept_.KeepAttribute(a, node);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        const std::string text = OFD_Text(c);
        auto named = [&](auto& names, int& slot, std::string_view what) {
            const int i = IndexOf(names, text);
            if (i >= 0)
                slot = i;
            else
                OFD_NoteRefused(problems, "VPreferences", what, text);
        };
        auto flag = [&](std::optional<bool>& slot, std::string_view what) {
            bool v = false;
            if (OFD_ParseBool(text, v))
                slot = v;
            else
                OFD_NoteRefused(problems, "VPreferences", what, text);
        };
        if (OFD_NameIs(c, "PageMode")) {
            named(kPageModes, page_mode_, "PageMode");
        } else if (OFD_NameIs(c, "PageLayout")) {
            named(kPageLayouts, page_layout_, "PageLayout");
        } else if (OFD_NameIs(c, "TabDisplay")) {
            named(kTabDisplays, tab_display_, "TabDisplay");
        } else if (OFD_NameIs(c, "ZoomMode")) {
            named(kZoomModes, zoom_mode_, "ZoomMode");
        } else if (OFD_NameIs(c, "Zoom")) {
            double z = 0;
            if (OFD_ParseDouble(text, z)) {
                SetZoom(z);
                if (zoom_mode_ < 0) zoom_mode_ = OFD_ZOOM_FACTOR;
            } else {
                OFD_NoteRefused(problems, "VPreferences", "Zoom", text);
            }
        } else if (OFD_NameIs(c, "HideToolbar")) {
            flag(hide_toolbar_, "HideToolbar");
        } else if (OFD_NameIs(c, "HideMenubar")) {
            flag(hide_menubar_, "HideMenubar");
        } else if (OFD_NameIs(c, "HideWindowUI")) {
            flag(hide_window_ui_, "HideWindowUI");
        } else {
            kept_.KeepChild(c);
        }
    }
}

void COFD_VPreferences::Write(pugi::xml_node parent) const {
    pugi::xml_node e = OFD_AppendElement(parent, "VPreferences");
    kept_.WriteAttributes(e);
    if (page_mode_ >= 0) OFD_AppendTextElement(e, "PageMode", kPageModes[page_mode_]);
    if (page_layout_ >= 0) OFD_AppendTextElement(e, "PageLayout", kPageLayouts[page_layout_]);
    if (tab_display_ >= 0) OFD_AppendTextElement(e, "TabDisplay", kTabDisplays[tab_display_]);
    auto flag = [&](const std::optional<bool>& v, std::string_view name) {
        if (v) OFD_AppendTextElement(e, name, *v ? "true" : "false");
    };
    flag(hide_toolbar_, "HideToolbar");
    flag(hide_menubar_, "HideMenubar");
    flag(hide_window_ui_, "HideWindowUI");
    if (zoom_mode_ >= OFD_ZOOM_DEFAULT && zoom_mode_ < OFD_ZOOM_FACTOR)
        OFD_AppendTextElement(e, "ZoomMode", kZoomModes[zoom_mode_]);
    else if (has_zoom_)
        OFD_AppendTextElement(e, "Zoom", OFD_FormatNumber(zoom_));
    kept_.WriteAllChildren(e);
}
