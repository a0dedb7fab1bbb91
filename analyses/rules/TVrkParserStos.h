#pragma once
// Stack entry: operators while converting to postfix order, values while evaluating.
#include "analyses/rules/TVrkWartosc.h"
#include <cstdint>

namespace orven::analizy {

struct TVrkParserStos {
    TVrkWartosc Wartosc;
    char16_t Operator = 0;
    std::uint8_t Priorytet = 0; // 2 for "(", 7 or 8 for operators
};

} // namespace orven::analizy
