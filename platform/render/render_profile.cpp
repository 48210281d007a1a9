// Colour profiles through Little CMS: a colour space's ICC profile turns its values into
// sRGB. The transform keeps no cache, so threads drawing at once can share it.
#include <lcms2.h>

#include "platform/base/ca_log.h"
#include "platform/render/render_resources.h"

// Null tells the caller to do without a profile. Otherwise the last owner of the shared pointer
// deletes the transform, through the deleter given here.
std::shared_ptr<void> CA_MakeProfileTransform(const std::string& icc, CA_ColorSpaceType type) {
    cmsHPROFILE in = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
    if (!in) {
        CA_LogWarning("render: a colour profile cannot be read; the plain formula is used");
        return nullptr;
    }
    const cmsColorSpaceSignature want = type == CA_ColorSpaceType::kGray   ? cmsSigGrayData
                                        : type == CA_ColorSpaceType::kCMYK ? cmsSigCmykData
                                                                           : cmsSigRgbData;
    cmsHTRANSFORM t = nullptr;
    // The profile's own channel count has to match the pixel format chosen below: a grey profile
    // under a CMYK space would not fit values read four at a time.
    if (cmsGetColorSpace(in) != want) {
        CA_LogWarning("render: a colour profile is not for its colour space; ignored");
    } else {
        const cmsUInt32Number format = type == CA_ColorSpaceType::kGray   ? TYPE_GRAY_DBL
                                       : type == CA_ColorSpaceType::kCMYK ? TYPE_CMYK_DBL
                                                                          : TYPE_RGB_DBL;
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        t = cmsCreateTransform(in, format, srgb, TYPE_RGB_DBL, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
        cmsCloseProfile(srgb);
        if (!t) CA_LogWarning("render: no transform from a colour profile; ignored");
    }
    // Both branches meet here, so the profile is closed once on either; a finished transform no
    // longer needs it.
    cmsCloseProfile(in);
    if (!t) return nullptr;
    return std::shared_ptr<void>(t, [](void* p) { cmsDeleteTransform(p); });
}

// `unit` must point to four values even for grey or RGB, as all four are copied. A CMYK value of
// 0.25 goes in as 25, and results outside 0..1 are clamped.
void CA_ApplyProfile(const void* transform, CA_ColorSpaceType type, const double* unit,
                     double rgb[3]) {
    // Little CMS takes CMYK in percent and grey and RGB in 0..1.
    double in[4] = {unit[0], unit[1], unit[2], unit[3]};
    if (type == CA_ColorSpaceType::kCMYK)
        for (double& v : in)
            v *= 100.0;
    cmsDoTransform(const_cast<void*>(transform), in, rgb, 1);
    for (int i = 0; i < 3; ++i)
        rgb[i] = rgb[i] < 0 ? 0 : rgb[i] > 1 ? 1 : rgb[i];
}
