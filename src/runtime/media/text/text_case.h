#pragma once
// Case and length of UTF-8 text, by characters (code points), for any script.

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// The text with its first character in title case ("émile" -> "Émile", "łucja" ->
// "Łucja"); the rest unchanged. Text that does not start with a valid character is returned
// as it is.
std::string titleCaseFirst(std::string_view utf8);

// The number of characters; bytes that are not valid UTF-8 count one each.
std::size_t characterCount(std::string_view utf8);

// The byte length of the first n characters (the whole text when it has fewer).
std::size_t bytesOfCharacters(std::string_view utf8, std::size_t n);

}  // namespace rt
