#include "reader/core/about_lines.h"

namespace ebook::reader {

std::vector<std::string> AboutLines(const AboutInfo &info) {
    std::vector<std::string> lines{std::string()};
    for (const std::string *value :
         {&info.title, &info.enumber, &info.author, &info.web, &info.email, &info.about}) {
        if (value->empty())
            continue;
        lines.push_back(*value);
        lines.emplace_back();
    }
    return lines;
}

} // namespace ebook::reader
