#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// What became of a module of a batch, as its report line says it. Once a set frame has gone out,
// the module may carry the row's ID whatever happens next: such a row is in doubt until its module
// is seen again or an operator settles it, and its ID is never given to another module meanwhile.
enum class ModuleResult {
    Sending,  // its set frame is about to go out: this line is on the disk before the frame
    Ok,       // set and read back as set
    Failed,   // not set, or read back without the row's ID: the row is to do again
    Taken,    // its ID was given or held elsewhere: the row is settled without a module
    InDoubt,  // its set frame went out and nothing proved what the module took
    Scrapped, // settled by an operator: the module is gone, its ID is never given again
    Freed,    // settled by an operator: no module carries the ID, the row is to do again
};

// Where a plan row stands after its last line in the report.
enum class RowStatus { ToDo, Done, Settled, InDoubt };

RowStatus statusAfter(ModuleResult result);

// The result as the report writes it: "sending", "ok", "failed", "taken", "in-doubt",
// "scrapped", "freed". Never translated: a later run reads it back.
QString resultWord(ModuleResult result);
std::optional<ModuleResult> resultNamed(QStringView word);
