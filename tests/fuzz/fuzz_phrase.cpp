// A record's detail words come back from a store any program may have written: whatever is there,
// reading them gives a phrase (or none) that words itself both ways and is kept again as it reads.
//
// Input: the text of the detail words (FuzzInput.h).

#include "FuzzInput.h"
#include "common/Phrase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Phrase phrase = Phrase::fromJson(fuzz::textOf(fuzz::bytesOf(data, size)));
    phrase.words(Wording::Shown);
    phrase.words(Wording::Recorded);
    const Phrase again = Phrase::fromJson(phrase.toJson());
    fuzz::require(again.words(Wording::Recorded) == phrase.words(Wording::Recorded),
                  "a phrase kept again reads as it did");
    fuzz::require(phrase.isEmpty() == phrase.toJson().isEmpty(), "only no phrase keeps nothing");
    return 0;
}
