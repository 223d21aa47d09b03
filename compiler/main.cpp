// QCompiler: the authoring tool. Creates its windows in start-up order, opens
// the project named on the command line, and runs until the main window closes.
#include <QApplication>
#include <cstdio>

#include "Dialogs.h"
#include "TForm1.h"
#include "TForm2.h"
#include "THelpWindow.h"
#include "TcompilerSplashForm.h"
#include "WindowFont.h"
#include "command_line.h"
#include "compiler/core/program_ini.h"
#include "platform/user_store.h"
#include "ui-shared/TBB2.h"
#include "ui-shared/Translation.h"

int main(int argc, char *argv[]) {
    // Answered before any window, so it works without a display.
    if (const auto status = ebook::compiler::AnswerOnTerminal(argc, argv, stdout, stderr))
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quirvo eBook Compiler"));
    QApplication::setFont(CompilerWindowFont());
    ebook::InstallTranslation(app, QStringLiteral("qcompiler"));

    QtDialogs dialogs;
    // The recent list and links live in the user's configuration folder.
    const QString programFolder = QApplication::applicationDirPath();
    const std::filesystem::path settings = ebook::compiler::ProgramSettingsFile(
        programFolder.toStdString(), ebook::platform::UserConfigFolder());
    TForm1 form(&dialogs, programFolder, QString::fromStdString(settings.string()));
    TForm2 preview;
    TcompilerSplashForm splash;
    ebook::TBB2 about(&form);
    THelpWindow help;
    form.attachWindows(&preview, &splash, &about, &help);

    form.show();
    const QStringList arguments = QApplication::arguments();
    form.openFromCommandLine(arguments.size() > 1 ? arguments.at(1) : QString());
    return QApplication::exec();
}
