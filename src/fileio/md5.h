#pragma once
// MD5 digest, for the "#CD=" check line of newer Icom clone files.

#include <string>
#include <string_view>

namespace zyr::fileio {

/// MD5 of the bytes as 32 upper-case hexadecimal digits.
std::string md5Hex(std::string_view bytes);

} // namespace zyr::fileio
