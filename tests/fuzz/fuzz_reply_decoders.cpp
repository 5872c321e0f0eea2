// A module's reply, or whatever else arrives on the port, is decoded for the read-back labels and
// the version; nothing a port can deliver may break the decoders. A reply that is not a version
// is reported by AppError, as the program means it to.
//
// Input: read as text as FuzzInput.h says.

#include "FuzzInput.h"
#include "common/AppError.h"
#include "protocol/CommandFrame.h"
#include "protocol/ModuleType.h"
#include "protocol/ReplyDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::textOf(fuzz::bytesOf(data, size));
    for (const QString& type : ModuleType::identifiers())
        decodeSettingsReply(text, ModuleType(type));
    try {
        decodeVersionReply(text);
    } catch (const AppError&) {
    }
    // BCD read-back takes two characters in the decoders; a caller may hand it any text.
    const std::optional<int> value = decimalValueOf(text);
    fuzz::require(!value || *value >= 0, "a decimal value is never negative");
    return 0;
}
