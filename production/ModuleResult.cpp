/*
 * Maps a module's result to the status its plan row is left with, and to its report word and back.
 * Both word functions search one table, so what one writes the other can read.
 */
#include "production/ModuleResult.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<ModuleResult, QStringView>, 7> kWords{{
    {ModuleResult::Sending, u"sending"},
    {ModuleResult::Ok, u"ok"},
    {ModuleResult::Failed, u"failed"},
    {ModuleResult::Taken, u"taken"},
    {ModuleResult::InDoubt, u"in-doubt"},
    {ModuleResult::Scrapped, u"scrapped"},
    {ModuleResult::Freed, u"freed"},
}};

} // namespace

RowStatus statusAfter(ModuleResult result)
{
    switch (result) {
    case ModuleResult::Ok:
        return RowStatus::Done;
    case ModuleResult::Taken:
    case ModuleResult::Scrapped:
        return RowStatus::Settled;
    case ModuleResult::Sending:
    case ModuleResult::InDoubt:
        return RowStatus::InDoubt;
    case ModuleResult::Failed:
    case ModuleResult::Freed:
        break;
    }
    return RowStatus::ToDo;
}

QString resultWord(ModuleResult result)
{
    for (const auto& [known, word] : kWords)
        if (known == result)
            return word.toString();
    return {};
}

// The match is exact, case included: "ok" gives Ok, "OK" gives nothing.
std::optional<ModuleResult> resultNamed(QStringView word)
{
    for (const auto& [result, known] : kWords)
        if (known == word)
            return result;
    return std::nullopt;
}
