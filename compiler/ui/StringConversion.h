#pragma once
// Text between the logic layer (UTF-8 std::string) and Qt.
#include <QString>
#include <string>
#include <string_view>

inline QString toQ(const std::string &text) {
    return QString::fromStdString(text);
}
inline QString toQ(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
inline QString toQ(const char *text) {
    return QString::fromUtf8(text);
}
inline std::string toStd(const QString &text) {
    return text.toStdString();
}
