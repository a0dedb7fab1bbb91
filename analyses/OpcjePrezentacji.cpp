/*
 * Upper-cases TrybEkranu before comparing, so KOLEKTOR matches in any letter case.
 */
#include "analyses/OpcjePrezentacji.h"

namespace orven::analizy {

bool OpcjePrezentacji::kolektor() const { return TrybEkranu.toUpper() == QLatin1String("KOLEKTOR"); }

} // namespace orven::analizy
