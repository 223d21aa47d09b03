#include "compiler/core/project_defaults.h"

#include "compiler/core/guid_text.h"
#include "compiler/core/project.h"

#include <array>
#include <stdexcept>

namespace ebook::compiler {

const std::string &DefaultButtonLabel(int n) {
    static const std::array<std::string, kToolbarButtons> labels = {
        kLabelBack,   kLabelForward, kLabelRefresh, kLabelHome, kLabelStop,
        kLabelSearch, kLabelPrint,   kLabelAbout,   kLabelExit, kLabelContents};
    if (n < 1 || n > kToolbarButtons)
        throw std::out_of_range("toolbar button " + std::to_string(n) + " does not exist");
    return labels[static_cast<std::size_t>(n - 1)];
}

void ApplyDefaults(ProjectRecord &record) {
    record = ProjectRecord{};
    record.vEnumber = NewGuidText();
    record.logo_url = kDefaultLogoUrl;
    for (int n = 1; n <= kToolbarButtons; ++n)
        record.ButtonLabel(n) = DefaultButtonLabel(n);
    record.SyncWindowSize();
}

void ApplyInterfaceDefaults(ProjectRecord &record,
                            const std::function<std::string(const std::string &)> &translate) {
    for (int n = 1; n <= kToolbarButtons; ++n)
        if (record.ButtonLabel(n) == DefaultButtonLabel(n))
            record.ButtonLabel(n) = translate(DefaultButtonLabel(n));
    for (std::string *message : {&record.vOnStart, &record.vOnClose})
        if (*message == kDefaultMessage)
            *message = translate(kDefaultMessage);
}

void ApplyDefaults(Project &project) {
    ApplyDefaults(project.record);
    project.files.Clear();
    project.toc.RemoveAll();
    project.caption = kCompilerCaption;
}

} // namespace ebook::compiler
