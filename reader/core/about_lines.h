#pragma once
// The lines the about box shows.
#include <string>
#include <vector>

namespace ebook::reader {

// The eBook's information in the order the box lists it.
struct AboutInfo {
    std::string title, enumber, author, web, email, about;
};

// One empty line, then each value that is not empty followed by an empty
// line; empty values leave no trace.
std::vector<std::string> AboutLines(const AboutInfo &info);

} // namespace ebook::reader
