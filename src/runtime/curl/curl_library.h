#pragma once
// libcurl, opened when the program first makes a transfer or reads an address, not at start
// (it brings its TLS and authentication libraries, some thirty in all). The program links no
// libcurl: curl_functions.cpp defines each curl function it uses as a forwarder to it.

#include "runtime/base/lazy_library.h"

namespace rt {

LazyLibrary& curlLibrary();

}  // namespace rt
