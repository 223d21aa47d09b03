#include "container/data_flags.h"

namespace ebook {

char DataFlag(const std::string &data, std::size_t pos, char def) {
    return pos < data.size() ? data[pos] : def;
}

bool DataFlagIs(const std::string &data, std::size_t pos, char value) {
    return pos < data.size() && data[pos] == value;
}

} // namespace ebook
