#pragma once
// The checks a downloaded body passes before it may replace its cache file. They run off the
// main thread (they decode or parse the whole body).

#include <string_view>

#include "runtime/base/result.h"

// A PNG or JPEG picture that decodes whole within the picture budget.
rt::Status isPicture(std::string_view body);
// A well-formed XML document.
rt::Status isXmlDocument(std::string_view body);
