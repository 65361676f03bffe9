// The printing system's client library, loaded when the print dialog first asks for it.
//
// The portable reader carries Qt inside it, and Qt's printing support calls the CUPS client
// library directly. Linking that library would make it a requirement for opening any book, so
// the portable reader defines the functions Qt calls here instead. Each one forwards to
// libcups.so.2 when the desktop has it; without it, each answers as a system with no printers
// would, so the print dialog still offers printing to a PDF file.
//
// The declarations come from the CUPS headers, so every signature here is checked against them.
#include <cups/cups.h>
#include <cups/ppd.h>
#include <dlfcn.h>
#include <unistd.h>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// The soname of Debian's libcups2; loaded once, kept for the life of the process.
void* CupsLibrary() {
    static void* const library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    return library;
}

// Calls the library's own `name` when it is there, else `fallback`.
template <typename Function, typename Fallback, typename... Args>
auto Forward(const char* name, Fallback fallback, Args... args) {
    void* library = CupsLibrary();
    auto* real = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    return real ? real(args...) : fallback();
}

}  // namespace

extern "C" {

int cupsGetDests(cups_dest_t** dests) {
    return Forward<decltype(&cupsGetDests)>(
        "cupsGetDests", [&] { return *dests = nullptr, 0; }, dests);
}

void cupsFreeDests(int num_dests, cups_dest_t* dests) {
    Forward<decltype(&cupsFreeDests)>(
        "cupsFreeDests", [] {}, num_dests, dests);
}

cups_dest_t* cupsGetNamedDest(http_t* http, const char* name, const char* instance) {
    return Forward<decltype(&cupsGetNamedDest)>(
        "cupsGetNamedDest", [] { return static_cast<cups_dest_t*>(nullptr); }, http, name,
        instance);
}

const char* cupsGetOption(const char* name, int num_options, cups_option_t* options) {
    return Forward<decltype(&cupsGetOption)>(
        "cupsGetOption", [] { return static_cast<const char*>(nullptr); }, name, num_options,
        options);
}

int cupsPrintFile(const char* name, const char* filename, const char* title, int num_options,
                  cups_option_t* options) {
    // 0 is the library's "no job was created".
    return Forward<decltype(&cupsPrintFile)>(
        "cupsPrintFile", [] { return 0; }, name, filename, title, num_options, options);
}

int cupsTempFd(char* filename, int len) {
    return Forward<decltype(&cupsTempFd)>(
        "cupsTempFd", [] { return -1; }, filename, len);
}

void cupsSetUser(const char* user) {
    Forward<decltype(&cupsSetUser)>(
        "cupsSetUser", [] {}, user);
}

const char* cupsUser() {
    return Forward<decltype(&cupsUser)>("cupsUser", [] { return ""; });
}

void cupsSetPasswordCB2(cups_password_cb2_t cb, void* user_data) {
    Forward<decltype(&cupsSetPasswordCB2)>(
        "cupsSetPasswordCB2", [] {}, cb, user_data);
}

const char* httpGetHostname(http_t* http, char* s, int slen) {
    return Forward<decltype(&httpGetHostname)>(
        "httpGetHostname",
        [&]() -> const char* {
            if (s == nullptr || slen <= 0 || gethostname(s, static_cast<size_t>(slen)) != 0)
                return nullptr;
            s[slen - 1] = '\0';
            return s;
        },
        http, s, slen);
}

const char* cupsGetPPD(const char* name) {
    return Forward<decltype(&cupsGetPPD)>(
        "cupsGetPPD", [] { return static_cast<const char*>(nullptr); }, name);
}

int cupsMarkOptions(ppd_file_t* ppd, int num_options, cups_option_t* options) {
    return Forward<decltype(&cupsMarkOptions)>(
        "cupsMarkOptions", [] { return 0; }, ppd, num_options, options);
}

ppd_file_t* ppdOpenFile(const char* filename) {
    return Forward<decltype(&ppdOpenFile)>(
        "ppdOpenFile", [] { return static_cast<ppd_file_t*>(nullptr); }, filename);
}

void ppdClose(ppd_file_t* ppd) {
    Forward<decltype(&ppdClose)>(
        "ppdClose", [] {}, ppd);
}

void ppdMarkDefaults(ppd_file_t* ppd) {
    Forward<decltype(&ppdMarkDefaults)>(
        "ppdMarkDefaults", [] {}, ppd);
}

int ppdMarkOption(ppd_file_t* ppd, const char* keyword, const char* option) {
    return Forward<decltype(&ppdMarkOption)>(
        "ppdMarkOption", [] { return 0; }, ppd, keyword, option);
}

ppd_option_t* ppdFindOption(ppd_file_t* ppd, const char* keyword) {
    return Forward<decltype(&ppdFindOption)>(
        "ppdFindOption", [] { return static_cast<ppd_option_t*>(nullptr); }, ppd, keyword);
}

ppd_choice_t* ppdFindMarkedChoice(ppd_file_t* ppd, const char* keyword) {
    return Forward<decltype(&ppdFindMarkedChoice)>(
        "ppdFindMarkedChoice", [] { return static_cast<ppd_choice_t*>(nullptr); }, ppd, keyword);
}

int ppdInstallableConflict(ppd_file_t* ppd, const char* option, const char* choice) {
    return Forward<decltype(&ppdInstallableConflict)>(
        "ppdInstallableConflict", [] { return 0; }, ppd, option, choice);
}

int ppdLocalize(ppd_file_t* ppd) {
    return Forward<decltype(&ppdLocalize)>(
        "ppdLocalize", [] { return -1; }, ppd);
}

ppd_size_t* ppdPageSize(ppd_file_t* ppd, const char* name) {
    return Forward<decltype(&ppdPageSize)>(
        "ppdPageSize", [] { return static_cast<ppd_size_t*>(nullptr); }, ppd, name);
}

}  // extern "C"
