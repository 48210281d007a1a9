/*
 * Finds the OCR module beside the running program, opens it on the first request and makes each
 * recognizer through the one entry point it looked up then.
 */
#include "host/ocr/ocr_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

namespace quire_host {

std::string OcrModulePath(std::string& why) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    // readlink cuts a long path without saying so and adds no terminator; a result that fills the
    // buffer is therefore taken as cut, and the string below is built from the length.
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof self - 1)) {
        why = "the OCR module cannot be found: the program's own file is not known";
        return {};
    }
    const std::filesystem::path program(std::string(self, static_cast<size_t>(n)));
    return (program.parent_path() / QUIRE_OCR_MODULE).lexically_normal().string();
}

std::unique_ptr<TextRecognizer> LoadTextRecognizer(std::string& why) {
    // Opened once: Tesseract keeps process-wide state, so the module is never unloaded.
    static std::once_flag once;
    static CreateTextRecognizerFn create = nullptr;
    static std::string failure;
    // A failed attempt is remembered as well: later calls do not try again but get the same
    // failure text.
    std::call_once(once, [] {
        const std::string path = OcrModulePath(failure);
        if (path.empty()) return;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = dlerror();
            failure = "the OCR module cannot be loaded: " + std::string(error ? error : path);
            return;
        }
        create = reinterpret_cast<CreateTextRecognizerFn>(dlsym(handle, QUIRE_OCR_ENTRY));
        if (!create) failure = "the OCR module " + path + " lacks " + QUIRE_OCR_ENTRY;
    });
    // A null create means that loading failed, with the reason in failure; a null from create()
    // itself is reported as lack of memory.
    std::unique_ptr<TextRecognizer> recognizer(create ? create() : nullptr);
    if (!recognizer) why = create ? "out of memory for the recognizer" : failure;
    return recognizer;
}

}  // namespace quire_host
