/*
 * An exception carrying a numeric code, an optional text and a symbol. Komunikat prefers the text
 * and falls back to a fixed message for the code.
 */
#include "analyses/TVrkParserException.h"

namespace orven {

// what() returns the given text converted to UTF-8, so with an empty text it stays empty even
// though Komunikat still has a message.
TVrkParserException::TVrkParserException(int kod, const QString& tekst, const QString& symbol)
    : std::runtime_error(tekst.toStdString()), m_kod(kod), m_tekst(tekst), m_symbol(symbol)
{
}

QString TVrkParserException::Komunikat() const
{
    // Example: code 3 with an empty text yields "Nieznana zmienna."
    return m_tekst.isEmpty() ? TekstBledu(m_kod) : m_tekst;
}

QString TVrkParserException::TekstBledu(int kod)
{
    // The users know these texts; trailing spaces are part of them.
    switch (kod) {
    case 0: return QStringLiteral("Brak błędu");
    case 1: return QStringLiteral("Błędna ilość nawiasów");
    case 2: return QStringLiteral("Nieobsługiwany znak w wyrażeniu arytmetycznym.");
    case 3: return QStringLiteral("Nieznana zmienna.");
    case 4: return QStringLiteral("Błąd składni wyrażenia algebraicznego.");
    case 5: return QStringLiteral("Błędna nazwa funkcji: ");
    case 6: return QStringLiteral("Błędny operator porównania w funkcji JEŻELI. ");
    case 7: return QStringLiteral("Niezgodność typów w parametrze porównania funkcji JEŻELI.");
    case 8: return QStringLiteral("Błędny typ parametru funkcji: ");
    case 9: return QStringLiteral("Błąd odwołania cyklicznego - komórka odwołuje się do własnej wartości.");
    case 10: return QStringLiteral("Niezgodność typów w wyrażeniu.");
    case 11: return QStringLiteral("Błędna ilość parametrów funkcji. ");
    case 12: return QStringLiteral("Błędna odwołanie do komórki arkusza: ");
    // Any code outside 0 to 12 gives the text "0".
    default: return QStringLiteral("0");
    }
}

} // namespace orven
