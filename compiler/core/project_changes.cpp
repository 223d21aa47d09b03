#include "compiler/core/project_changes.h"

#include "compiler/core/project.h"
#include "compiler/core/project_file.h"

#include <string>

namespace ebook::compiler {

namespace {

// FNV-1a, 64 bits: enough to tell an edit from none, and cheap on a list of
// many thousand files.
class Fingerprint {
  public:
    void Add(const std::string &text) {
        for (const char c : text)
            Byte(static_cast<unsigned char>(c));
        Byte(0); // "ab","c" differs from "a","bc"
    }
    void Add(std::uint64_t number) {
        for (int i = 0; i < 8; ++i)
            Byte(static_cast<unsigned char>(number >> (8 * i)));
    }
    std::uint64_t value() const { return hash_; }

  private:
    void Byte(unsigned char b) {
        hash_ ^= b;
        hash_ *= 0x100000001b3ULL;
    }
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

void AddTree(Fingerprint &print, const Tree &tree) {
    print.Add(static_cast<std::uint64_t>(tree.Count()));
    tree.ForEach([&](const TreeNode &node) {
        print.Add(static_cast<std::uint64_t>(node.Level()));
        print.Add(static_cast<std::uint64_t>(node.checkState));
        print.Add(node.data.Name);
        print.Add(node.data.FullPath);
        print.Add(node.data.SizeText);
    });
}

} // namespace

std::uint64_t ProjectFingerprint(const Project &project) {
    Fingerprint print;
    print.Add(ProjectSettingsText(project));
    AddTree(print, project.files.tree());
    AddTree(print, project.toc.tree());
    return print.value();
}

} // namespace ebook::compiler
