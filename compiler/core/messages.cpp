/*
 * Builds the window's message table once, from the named text constants declared in the included
 * headers.
 */
#include "compiler/core/messages.h"

#include "compiler/core/build_pipeline.h"
#include "compiler/core/output_name.h"
#include "compiler/core/project_file.h"
#include "compiler/core/project_record.h"

namespace ebook::compiler {

const Messages &setmessages() {
    // The function-local static is built on the first call only, and C++ makes that initialization
    // thread-safe; later calls return the same table, and all sixteen fields are set.
    static const Messages table = [] {
        Messages m{};
        m.noFolder = kNoFolderMessage;
        m.noHomePage = kNoHomePageMessage;
        m.checking = kStatusChecking;
        m.working = kStatusWorking;
        m.cancelled = kStatusCancelled;
        m.chooseFolder = kChooseFolderTitle;
        m.exeFilter = kOutputFilter;
        m.projectFilter = kProjectFilter;
        m.saveChanges = kSaveChangesQuestion;
        m.defaultMessage = kDefaultMessage;
        m.notCompatibleFile = kNotCompatibleFile;
        m.incompatible = kOldProjectFile;
        m.digitsOnly = kDigitsOnly;
        m.confirmExit = kConfirmExit;
        m.buildDone = kStatusDone;
        m.buildFailed = kStatusNotDone;
        return m;
    }();
    return table;
}

} // namespace ebook::compiler
