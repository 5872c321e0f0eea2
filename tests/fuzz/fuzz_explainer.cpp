// The explainer shows any text of the send or receive field, typed or received, for every module
// type, the "-" of no type chosen included.
//
// Input: read as text as FuzzInput.h says.

#include "FuzzInput.h"
#include "protocol/FrameExplanation.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static constexpr std::array<QStringView, 4> types{u"NV_80A", u"ARV_A", u"ARV_B", u"-"};

    const QString text = fuzz::textOf(fuzz::bytesOf(data, size));
    for (const QStringView type : types) {
        const FrameExplanation shown = explainFrame(text, ModuleType(type.toString()));
        fuzz::require(!shown.results[0].isEmpty(), "the first result always says something");
    }
    return 0;
}
