#pragma once
// The compiler windows' texts through Qt's translator, in one context
// ("QCompiler"). Chinese is the source text and the default; the English
// translation is compiler/ui/translations/qcompiler_en.ts, kept up to date
// by scripts/update-translations, compiled by lrelease at build time.
// Texts the author sets for the eBook (captions, messages, defaults that
// end up in the eBook) never pass through here.
#include <QCoreApplication>
#include <QString>
#include <string>

inline QString uiText(const char *source, const char *disambiguation = nullptr) {
    return QCoreApplication::translate("QCompiler", source, disambiguation);
}

// A message the logic layer made (status, question, refusal, error): its
// translation when it is one of the logic layer's known texts, or matches
// one of its known patterns (a file name or count inside); else as it is.
QString logicText(const std::string &message);
