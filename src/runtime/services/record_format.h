#pragma once
// The file format of a key-value record. Text framed so that any damage shows:
//
//   storybook-record 1
//   M2{
//    S3:obj M1{
//     S8:UserName S5:Maria
//    }
//    S6:volume D0.75;
//   }
//   end <byte count> <CRC-32 in hex>
//
// The body is one map. Tokens: N null, T / F bool, D<number>; I<integer>; U<unsigned>;
// S<length>:<bytes> text, M<count>{ key value ... } map, where each key is a text token.
// Text is length-prefixed, so it may hold any bytes (line breaks, NUL, XML documents).
// Whitespace between tokens is ignored. The last line gives the byte count and the CRC-32
// of everything before it; a file cut short, padded or altered fails the check.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/base/result.h"
#include "runtime/services/value.h"

namespace rt::record_format {

std::string encode(const Value::Map& entries);
// The entries, or a text saying what is wrong with the file.
Result<Value::Map> decode(std::string_view file);

std::uint32_t crc32(std::string_view bytes);

}  // namespace rt::record_format
