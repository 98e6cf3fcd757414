#pragma once
// Draws one symbol of a library into a PNG file, or writes it as SVG when the output ends in
// ".svg" (svg_writer.h).

#include <string>

#include "picture_request.h"

namespace render_picture {

// Returns an error text naming what is wrong, empty on success. Nothing is written on
// failure; a picture that was there stays as it was.
std::string renderPicture(const PictureRequest& request);

}  // namespace render_picture
