#pragma once

#include <QProcessEnvironment>

class QCoreApplication;

// The language the programs speak: their own, Chinese, or English for every other.
enum class UiLanguage { Chinese, English };

// Chosen from the environment as gettext programs choose: the messages' locale is LC_ALL, else
// LC_MESSAGES, else LANG (the first of them set and not empty). Under none, "C" or "POSIX" the
// programs speak their own language, whatever LANGUAGE says; otherwise the first language of
// LANGUAGE (a list in order of preference) that is Chinese or English decides, and without one
// the locale does. Chinese when the language chosen is Chinese, English for any other.
UiLanguage uiLanguageOf(const QProcessEnvironment& environment);

// Installs the translations of the language into the application, from the catalogues compiled
// into the program; Chinese needs none. False when there is none, or one could not be loaded.
bool installUiLanguage(QCoreApplication& application, UiLanguage language);
