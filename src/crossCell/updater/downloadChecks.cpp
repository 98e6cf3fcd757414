/*
 * Runs the real decoder or XML parser over a body and discards what it produces, keeping just
 * success or the error text as the verdict.
 */
#include "crossCell/updater/downloadChecks.h"

#include <cstdint>

#include "runtime/media/image/image_file.h"
#include "runtime/services/xml.h"

rt::Status isPicture(std::string_view body) {
    auto picture = rt::decodeImage(reinterpret_cast<const std::uint8_t*>(body.data()), body.size(), "download");
    return picture ? rt::Status::success() : rt::Status::failure(picture.error());
}

rt::Status isXmlDocument(std::string_view body) {
    auto document = rt::XmlDocument::parse(body);
    return document ? rt::Status::success() : rt::Status::failure(document.error());
}
