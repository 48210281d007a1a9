// A font manager that a host creates for watermark fonts (keyed by a code and a password).
// The library only passes it along; its contents are the host's.
#pragma once
#pragma GCC visibility push(default)

class IWMFontMgr {
public:
    virtual ~IWMFontMgr() = default;
};

#pragma GCC visibility pop
