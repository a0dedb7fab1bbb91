/*
 * Maps a document kind number to its DOK_TYPY short code, or to an empty string for any number the
 * switch does not list.
 */
#include "documents/rules/DokTypy.h"

namespace orven::dokumenty {

QString skrotTypu(int typ)
{
    switch (typ) {
    case Upomnienie: return QStringLiteral("UP");
    case Skladka: return QStringLiteral("SKL");
    case Odsetki: return QStringLiteral("ODS");
    case Wezwanie: return QStringLiteral("WEZW");
    case Umorzenie: return QStringLiteral("UM");
    case BoNaleznosc: return QStringLiteral("BO_N");
    case BoSplata: return QStringLiteral("BO_S");
    case BzNaleznosc: return QStringLiteral("BZ_N");
    case BzSplata: return QStringLiteral("BZ_S");
    // Kinds 100 to 103 have no enum names; each is at least PierwszyKasowy, so typKasowy counts it
    // as a cash or bank kind.
    case 100: return QStringLiteral("BP");
    case 101: return QStringLiteral("BW");
    case 102: return QStringLiteral("KP");
    case 103: return QStringLiteral("KW");
    default: return {};
    }
}

} // namespace orven::dokumenty
