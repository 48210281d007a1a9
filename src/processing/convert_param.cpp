#include "src/processing/convert_param.h"

#include <algorithm>
#include <cmath>

#include "platform/base/ca_log.h"

namespace quire {
namespace {

bool IsZero(float v) {
    return std::fabs(v) < 0.0001f;
}

bool Quarter(int rotate) {
    return rotate == 90 || rotate == 270;
}

}  // namespace

void calculateConvertParam(float* pageWidth, float* pageHeight, float* scale, int* rotate,
                           float width, float height, float imagePixelWidth, float imagePixelHeight,
                           int dpi, const CCA_String& autoAdapt, bool noZoomIn) {
    const float mmW = imagePixelWidth / static_cast<float>(dpi) * 25.4f;
    const float mmH = imagePixelHeight / static_cast<float>(dpi) * 25.4f;
    if (IsZero(width) && IsZero(height)) {
        *pageWidth = mmW * *scale;
        *pageHeight = mmH * *scale;
        if (Quarter(*rotate)) std::swap(*pageWidth, *pageHeight);
    } else if (IsZero(height)) {
        *pageWidth = width;
        if (Quarter(*rotate)) {
            *scale = width / mmH;
            *pageHeight = mmW * *scale;
        } else {
            *scale = width / mmW;
            *pageHeight = mmH * *scale;
        }
    } else if (IsZero(width)) {
        *pageHeight = height;
        if (Quarter(*rotate)) {
            *scale = height / mmW;
            *pageWidth = mmH * *scale;
        } else {
            *scale = height / mmH;
            *pageWidth = mmW * *scale;
        }
    } else {
        *pageWidth = width;
        *pageHeight = height;
        const bool pagePortrait = height - width > 0.0001f;
        const bool imagePortrait = imagePixelHeight - imagePixelWidth > 0;
        if (autoAdapt == "RotateByPage") {
            if (pagePortrait == imagePortrait) {
                *rotate = 0;
                *scale = std::min(width / mmW, height / mmH);
            } else {
                *rotate = 90;
                *scale = std::min(width / mmH, height / mmW);
            }
        } else if (autoAdapt == "RotateByImage") {
            if (pagePortrait != imagePortrait) std::swap(*pageWidth, *pageHeight);
            *rotate = 0;
            *scale = std::min(*pageHeight / mmH, *pageWidth / mmW);
        } else if (Quarter(*rotate)) {
            *scale = std::min(width / mmH, height / mmW);
        } else {
            *scale = std::min(height / mmH, width / mmW);
        }
    }
    if (noZoomIn && *scale > 1.0f) *scale = 1.0f;
    CA_LogTrace("---****--calculateConvertParam.scale=%f,width=%f,height=%f", *scale, *pageWidth,
                *pageHeight);
}

}  // namespace quire
