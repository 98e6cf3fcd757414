#pragma once
// Paths that content and code give relative to a folder (a bitmap's file, a package in the
// install folder). Some come from downloaded files, so none may leave its folder.

#include <string>
#include <string_view>

namespace rt::content {

// Empty when the path is relative and stays inside its folder; otherwise why not.
std::string checkRelativePath(std::string_view path);

}  // namespace rt::content
