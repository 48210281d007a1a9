// The progress monitor a caller may hand a text page for its layout analysis.
#pragma once

class IG_TPTaskMonitor {
public:
    virtual ~IG_TPTaskMonitor() = default;
    // Once per analysis, with the range the positions of Step fall in.
    virtual void Start(const char* module, const char* step, int minimum, int maximum) = 0;
    virtual void Step(int position, const char* step, int reserved) = 0;
    // When the analysis is over; what it returns is what Parse returns.
    virtual bool End() = 0;
    // Polled between the line passes; true stops the analysis, which then yields nothing.
    virtual bool IsCanceled() = 0;
};
