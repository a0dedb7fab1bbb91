// The analyses' formulas (colour rules, computed parameters): tokenised, converted and
// evaluated with two variables.
#include "FuzzInput.h"
#include "analyses/rules/TVrkParser.h"
#include "analyses/rules/TVrkParserException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orven::analizy::TVrkParser p;
    p.DodajZmienna(QStringLiteral("KWOTA"));
    p.DodajZmienna(QStringLiteral("NAZWA"));
    try {
        (void)p.Oblicz(orven::test::text(data, size), false);
    } catch (const std::exception&) {
        // TVrkParserException and the calculation errors: the formula's fault, reported.
    }
    return 0;
}
