// The libcurl functions the program calls, each forwarding to libcurl opened on first use
// (curl_library.h). The declarations are curl's own headers, so a signature that drifts from
// them fails to build; a function used for the first time is added here with one line.
//
// When libcurl cannot be opened each function fails the way curl reports failure (no handle,
// CURLE_FAILED_INIT, a bad handle), and the error texts say why, so a transfer fails with
// the reason instead of the program not starting.

// The type-checking macros of curl.h would replace the definitions of curl_easy_setopt and
// curl_easy_getinfo below.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>
#include <string>

#include "runtime/curl/curl_library.h"

namespace rt {

LazyLibrary& curlLibrary() {
    static LazyLibrary library(STORYBOOK_CURL_SONAME, "downloading updates and checking the connection");
    return library;
}

}  // namespace rt

namespace {

template <class Function>
Function resolve(const char* name) {
    return reinterpret_cast<Function>(rt::curlLibrary().symbol(name));
}

const char* whyNotLoaded() {
    thread_local std::string why;
    why = rt::curlLibrary().problem();
    return why.c_str();
}

}  // namespace

// R name params: the function as curl declares it; args: its parameters passed on; failed:
// what it returns when libcurl is not there (nothing for void).
#define SB_CURL(R, name, params, args, failed)                \
    extern "C" R name params {                                \
        static const auto real = resolve<R(*) params>(#name); \
        if (!real) return failed;                             \
        return real args;                                     \
    }

SB_CURL(CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT)
SB_CURL(void, curl_free, (void* p), (p), )

SB_CURL(CURL*, curl_easy_init, (void), (), nullptr)
SB_CURL(void, curl_easy_cleanup, (CURL * curl), (curl), )
SB_CURL(const char*, curl_easy_strerror, (CURLcode code), (code), whyNotLoaded())

// curl declares its two variadic functions with an enumeration as the last named parameter;
// both are the size of an int, which promotion leaves as it is, so va_start is sound here
// (curl's own definitions do the same).
static_assert(sizeof(CURLoption) == sizeof(int) && sizeof(CURLINFO) == sizeof(int));
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// Variadic in curl: the option's number says the type of the one value after it.
extern "C" CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    using Real = CURLcode (*)(CURL*, CURLoption, ...);
    static const auto real = resolve<Real>("curl_easy_setopt");
    if (!real) return CURLE_FAILED_INIT;
    va_list values;
    va_start(values, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        code = real(curl, option, va_arg(values, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        code = real(curl, option, va_arg(values, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        code = real(curl, option, va_arg(values, void (*)()));
    } else if (option < CURLOPTTYPE_BLOB) {
        code = real(curl, option, va_arg(values, curl_off_t));
    } else {
        code = real(curl, option, va_arg(values, void*));
    }
    va_end(values);
    return code;
}

// Variadic in curl: every item is read into the place the one pointer after it gives.
extern "C" CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    using Real = CURLcode (*)(CURL*, CURLINFO, ...);
    static const auto real = resolve<Real>("curl_easy_getinfo");
    if (!real) return CURLE_FAILED_INIT;
    va_list values;
    va_start(values, info);
    void* into = va_arg(values, void*);
    va_end(values);
    return real(curl, info, into);
}

SB_CURL(CURLM*, curl_multi_init, (void), (), nullptr)
SB_CURL(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi), CURLM_BAD_HANDLE)
SB_CURL(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* easy), (multi, easy), CURLM_BAD_HANDLE)
SB_CURL(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* easy), (multi, easy), CURLM_BAD_HANDLE)
SB_CURL(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running), CURLM_BAD_HANDLE)
SB_CURL(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* left), (multi, left), nullptr)
SB_CURL(CURLMcode, curl_multi_poll,
        (CURLM * multi, struct curl_waitfd extra_fds[], unsigned int extra_nfds, int timeout_ms, int* ret),
        (multi, extra_fds, extra_nfds, timeout_ms, ret), CURLM_BAD_HANDLE)
SB_CURL(CURLMcode, curl_multi_wakeup, (CURLM * multi), (multi), CURLM_BAD_HANDLE)

SB_CURL(CURLU*, curl_url, (void), (), nullptr)
SB_CURL(void, curl_url_cleanup, (CURLU * url), (url), )
SB_CURL(CURLUcode, curl_url_get, (CURLU * url, CURLUPart what, char** part, unsigned int flags),
        (url, what, part, flags), CURLUE_BAD_HANDLE)
SB_CURL(CURLUcode, curl_url_set, (CURLU * url, CURLUPart what, const char* part, unsigned int flags),
        (url, what, part, flags), CURLUE_BAD_HANDLE)
SB_CURL(const char*, curl_url_strerror, (CURLUcode code), (code), whyNotLoaded())
