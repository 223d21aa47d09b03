#include "platform/fresh_number.h"

#include <random>

namespace ebook::platform {

unsigned FreshNumber() {
    std::random_device device;
    return device();
}

} // namespace ebook::platform
