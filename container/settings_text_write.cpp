// Writing a settings text: the compiler writes the eBook's settings, the
// Linux user store its keys; a reader only reads.
#include "container/settings_text.h"

#include "platform/ascii.h"

#include <cerrno>
#include <cstdlib>

namespace ebook {

SettingsText::Section &SettingsText::SectionForWrite(const std::string &section) {
    for (Section &s : sections_) {
        if (platform::EqualsIgnoringCase(s.name, section))
            return s;
    }
    sections_.push_back({section, {}});
    return sections_.back();
}

void SettingsText::WriteString(const std::string &section, const std::string &key,
                               const std::string &valueText) {
    // A parser keeps only the first line of a value; the lines behind it would
    // become keys or sections of their own, so they are not written.
    const std::string value = valueText.substr(0, valueText.find_first_of("\r\n"));
    Section &s = SectionForWrite(section);
    for (Line &line : s.lines) {
        if (line.isKey && platform::EqualsIgnoringCase(line.key, key)) {
            line.value = value;
            line.raw = line.key + "=" + value;
            return;
        }
    }
    s.lines.push_back({true, key, value, key + "=" + value});
}

void SettingsText::WriteInteger(const std::string &section, const std::string &key,
                                long long value) {
    WriteString(section, key, std::to_string(value));
}

void SettingsText::WriteBool(const std::string &section, const std::string &key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void SettingsText::EraseKey(const std::string &section, const std::string &key) {
    for (Section &s : sections_) {
        if (!platform::EqualsIgnoringCase(s.name, section))
            continue;
        for (auto it = s.lines.begin(); it != s.lines.end();) {
            if (it->isKey && platform::EqualsIgnoringCase(it->key, key))
                it = s.lines.erase(it);
            else
                ++it;
        }
    }
}

void SettingsText::WriteMultiline(const std::string &section, const std::string &key,
                                  const std::string &text) {
    const std::vector<BytesView> lines = SplitLines(text);
    WriteString(section, key, std::string(lines.front()));
    std::size_t n = 2;
    for (; n <= lines.size(); ++n)
        WriteString(section, key + "." + std::to_string(n), std::string(lines[n - 1]));
    // Continuation lines of an earlier, longer text must not survive.
    while (HasKey(section, key + "." + std::to_string(n))) {
        EraseKey(section, key + "." + std::to_string(n));
        ++n;
    }
}

Bytes SettingsText::Text() const {
    Bytes text;
    for (const Section &s : sections_) {
        text.append("[").append(s.name).append("]").append(kLineEnd);
        for (const Line &line : s.lines)
            text.append(line.raw).append(kLineEnd);
        text.append(kLineEnd);
    }
    return text;
}

} // namespace ebook
