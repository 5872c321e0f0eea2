#pragma once

#include "app/production/ProductionOptions.h"

#include <QStringList>

#include <optional>

// What `quilmar` is asked on its command line, read before anything needs a display: --help and
// --version are answered, and a wrong option, value or argument is refused, on a line of its own
// with the way to help, exit code 2.
struct StartRequest {
    enum class Kind { MainWindow, Production, LinkTest, Answered, Refused };
    Kind kind = Kind::MainWindow;
    std::optional<ProductionOptions> production;
    // The main window's module type when --type names it, over the settings file's.
    std::optional<ModuleType> mainType = {};
};

// `arguments` as the program got them, the program's name first. Prints the answer or the refusal.
StartRequest readStartRequest(const QStringList& arguments);

// The arguments without the toolkit's own options (-platform, -style, -display …), which the
// application object takes for itself.
QStringList withoutToolkitOptions(const QStringList& arguments);
