// How a document asks to be shown when it opens: the VPreferences element of
// "Document.xml". Every item is optional; -1 (or no value) means the file does not say.
#pragma once

#include <pugixml.hpp>

#include <optional>
#include <string>

#include "platform/ofd/ofd_xml.h"

// Zoom modes: the schema's four names, and a zoom factor given by Zoom.
enum OFD_ZoomMode : int {
    OFD_ZOOM_DEFAULT = 0,
    OFD_ZOOM_FITHEIGHT = 1,
    OFD_ZOOM_FITWIDTH = 2,
    OFD_ZOOM_FITRECT = 3,
    OFD_ZOOM_FACTOR = 4,
};

class COFD_VPreferences {
public:
    // 0 None, 1 FullScreen, 2 UseOutlines, 3 UseThumbs, 4 UseCustomTags, 5 UseLayers,
    // 6 UseAttatchs, 7 UseBookmarks.
    int GetPageMode() const { return page_mode_; }
    // 0 OnePage, 1 OneColumn, 2 TwoPageL, 3 TwoColumnL, 4 TwoPageR, 5 TwoColumnR.
    int GetPageLayout() const { return page_layout_; }
    // 0 DocTitle, 1 FileName.
    int GetTabDisplay() const { return tab_display_; }
    // OFD_ZoomMode; OFD_ZOOM_FACTOR when the file gives a Zoom.
    int GetZoomMode() const { return zoom_mode_; }
    double GetZoom() const { return zoom_; }
    // 1 hidden, 0 shown (also when the file does not say).
    int GetHideToolbar() const { return hide_toolbar_.value_or(false) ? 1 : 0; }
    int GetHideMenubar() const { return hide_menubar_.value_or(false) ? 1 : 0; }
    int GetHideWindowUI() const { return hide_window_ui_.value_or(false) ? 1 : 0; }

    // A value outside the item's range is refused (false).
    bool SetPageMode(int mode);
    bool SetPageLayout(int layout);
    bool SetTabDisplay(int display);
    bool SetZoomMode(int mode);
    // Keeps the factor; it is written while the zoom mode is OFD_ZOOM_FACTOR or not given.
    void SetZoom(double zoom);
    void SetHideToolbar(bool hide) { hide_toolbar_ = hide; }
    void SetHideMenubar(bool hide) { hide_menubar_ = hide; }
    void SetHideWindowUI(bool hide) { hide_window_ui_ = hide; }

    void Read(const pugi::xml_node& node, std::string& problems);
    // Appends "VPreferences" in schema order, with ZoomMode or Zoom (the schema allows one).
    void Write(pugi::xml_node parent) const;

private:
    int page_mode_ = -1;
    int page_layout_ = -1;
    int tab_display_ = -1;
    int zoom_mode_ = -1;
    double zoom_ = 0.0;
    bool has_zoom_ = false;
    std::optional<bool> hide_toolbar_, hide_menubar_, hide_window_ui_;
    COFD_KeptNodes kept_;
};
