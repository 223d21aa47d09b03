#pragma once
// What the live preview shows: the project record and the pictures the
// window holds for it. The preview reads nothing else.
#include <QPixmap>
#include <array>

namespace ebook::compiler {
struct ProjectRecord;
}

struct PreviewDescription {
    const ebook::compiler::ProjectRecord *record = nullptr;
    std::array<QPixmap, 10> buttonPictures; // index 0 = button 1
    QPixmap logo;
};
