#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// Python's struct module as the oracle of a record's layout: the record's bytes go to a file, `expression` is
// printed with `d` bound to them and `struct` imported. What Python printed, without its line end, or a text
// that starts "python3 failed" when it could not run the expression.
std::string decodeRecord(const void* record, size_t size, const std::string& expression);

} // namespace testsupport
