#pragma once
// What render_picture is asked to draw, read from its command line.

#include <optional>
#include <string>
#include <vector>

namespace render_picture {

struct PictureRequest {
    std::string library;  // the .lib file
    std::string symbol;   // the symbol drawn
    std::string output;   // the PNG written
    std::string fonts;    // the folder of fonts the text is set in
    double scale = 1;     // picture pixels per design unit
    // The area drawn, in the symbol's own units from (0, 0); unset: the symbol's bounds.
    std::optional<double> width, height;
};

struct ParsedRequest {
    PictureRequest request;
    std::string error;  // empty when the command line is good
};

ParsedRequest parseRequest(const std::vector<std::string>& args);

std::string usage();

}  // namespace render_picture
