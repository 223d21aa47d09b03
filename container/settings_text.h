#pragma once
// The INI text of an eBook's settings block and of a project's settings
// document. Writing: sections in order of their first key, keys in write
// order, CR LF after every line, one empty line after each section.
// Parsing: trim, ";" comments, first "=" splits, names compared without
// regard to ASCII case, first section and first key of a name win.
#include "container/bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ebook {

class SettingsText {
  public:
    SettingsText() = default;
    // Parses a text; never fails (unreadable lines are kept but never found).
    static SettingsText Parse(BytesView text);

    // Writers. A value is written as given up to its first line break (one
    // line per key; see WriteMultiline for texts that may hold line breaks).
    void WriteString(const std::string &section, const std::string &key, const std::string &value);
    void WriteInteger(const std::string &section, const std::string &key, long long value);
    void WriteBool(const std::string &section, const std::string &key, bool value);
    // A text with line breaks: the first line as key=..., every further line
    // as key.2=..., key.3=... Older readers see the first line only; no line
    // of the text can become a key of its own.
    void WriteMultiline(const std::string &section, const std::string &key,
                        const std::string &text);
    // The text form, CR LF everywhere.
    Bytes Text() const;

    bool HasSection(const std::string &section) const;
    bool HasKey(const std::string &section, const std::string &key) const;
    std::string ReadString(const std::string &section, const std::string &key,
                           const std::string &def) const;
    // Decimal, or hexadecimal after "$", "0x" or "0X"; default when not a number.
    long long ReadInteger(const std::string &section, const std::string &key, long long def) const;
    // An integer; true when not 0.
    bool ReadBool(const std::string &section, const std::string &key, bool def) const;
    // key, then key.2, key.3 ... joined with CR LF until one is missing.
    std::string ReadMultiline(const std::string &section, const std::string &key,
                              const std::string &def) const;

    // Integer parsing rule shared with other readers; false when not a number.
    static bool ParseInteger(const std::string &text, long long &value);

  private:
    static constexpr const char *kLineEnd = "\r\n";
    // Lines end at CR LF; a lone LF or CR (a text typed on this platform)
    // ends a line as well, so a value never carries a line break.
    static std::vector<BytesView> SplitLines(BytesView text);

    struct Line {
        bool isKey = false; // false for a line without "="
        std::string key;
        std::string value;
        std::string raw;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };
    const Line *Find(const std::string &section, const std::string &key) const;
    Section &SectionForWrite(const std::string &section);
    void EraseKey(const std::string &section, const std::string &key);
    std::vector<Section> sections_;
};

} // namespace ebook
