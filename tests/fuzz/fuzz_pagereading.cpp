// Server HTML on any bytes: the rewritten page loses no text a browser without scripts shows in it, but where
// it shows that it cut the page (StandardReading.h: the page read with gumbo, as the HTML standard reads it).

#include "FuzzSupport.h"

#include "support/StandardReading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray page = fuzz::bytes(data, size);
    const testsupport::ReadingCheck check = testsupport::checkReading(page);
    fuzz::check(check.passed, "no text lost", [&] { return check.message; });
    return 0;
}
