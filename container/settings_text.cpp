#include "container/settings_text.h"

#include "platform/ascii.h"

#include <cerrno>
#include <cstdlib>

namespace ebook {

namespace {

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string Trim(BytesView text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

} // namespace

std::vector<BytesView> SettingsText::SplitLines(BytesView text) {
    std::vector<BytesView> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

SettingsText SettingsText::Parse(BytesView text) {
    SettingsText doc;
    const std::string whole = Trim(text);
    if (whole.empty())
        return doc;
    for (BytesView rawLine : SplitLines(whole)) {
        const std::string line = Trim(rawLine);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            doc.sections_.push_back({Trim(BytesView(line).substr(1, line.size() - 2)), {}});
            continue;
        }
        if (doc.sections_.empty())
            continue;
        Line entry;
        entry.raw = line;
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            entry.isKey = true;
            entry.key = Trim(BytesView(line).substr(0, equals));
            entry.value = Trim(BytesView(line).substr(equals + 1));
        }
        doc.sections_.back().lines.push_back(std::move(entry));
    }
    return doc;
}

bool SettingsText::HasSection(const std::string &section) const {
    for (const Section &s : sections_) {
        if (platform::EqualsIgnoringCase(s.name, section))
            return true;
    }
    return false;
}

const SettingsText::Line *SettingsText::Find(const std::string &section,
                                             const std::string &key) const {
    for (const Section &s : sections_) {
        if (!platform::EqualsIgnoringCase(s.name, section))
            continue;
        for (const Line &line : s.lines) {
            if (line.isKey && platform::EqualsIgnoringCase(line.key, key))
                return &line;
        }
        return nullptr; // a later section of the same name is never searched
    }
    return nullptr;
}

bool SettingsText::HasKey(const std::string &section, const std::string &key) const {
    return Find(section, key) != nullptr;
}

std::string SettingsText::ReadString(const std::string &section, const std::string &key,
                                     const std::string &def) const {
    const Line *line = Find(section, key);
    return line ? line->value : def;
}

bool SettingsText::ParseInteger(const std::string &text, long long &value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return false;
    unsigned long long magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        if (magnitude > (~0ULL - static_cast<unsigned>(digit)) / static_cast<unsigned>(base))
            return false;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    const unsigned long long limit = negative ? (1ULL << 63) : (1ULL << 63) - 1;
    if (magnitude > limit)
        return false;
    value = negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
    return true;
}

long long SettingsText::ReadInteger(const std::string &section, const std::string &key,
                                    long long def) const {
    const Line *line = Find(section, key);
    long long value = 0;
    if (line && ParseInteger(line->value, value))
        return value;
    return def;
}

bool SettingsText::ReadBool(const std::string &section, const std::string &key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::string SettingsText::ReadMultiline(const std::string &section, const std::string &key,
                                        const std::string &def) const {
    const Line *first = Find(section, key);
    if (!first)
        return def;
    std::string text = first->value;
    for (int n = 2;; ++n) {
        const Line *next = Find(section, key + "." + std::to_string(n));
        if (!next)
            break;
        text.append(kLineEnd).append(next->value);
    }
    return text;
}

} // namespace ebook
