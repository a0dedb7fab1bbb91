/*
 * Builds the parser's exception. The std::runtime_error message is the given text converted to a
 * standard string, while the code, text and token are kept apart. Komunikat falls back to the
 * fixed table of TekstBledu when the text is empty.
 */
#include "analyses/rules/TVrkParserException.h"

namespace orven::analizy {

TVrkParserException::TVrkParserException(int kod, const QString& tekst, const QString& symbol)
    : std::runtime_error(tekst.toStdString()), m_kod(kod), m_tekst(tekst), m_symbol(symbol)
{
}

QString TVrkParserException::Komunikat() const { return m_tekst.isEmpty() ? TekstBledu(m_kod) : m_tekst; }

QString TVrkParserException::TekstBledu(int kod)
{
    // The users know these texts; trailing spaces are part of them.
    switch (kod) {
    case BrakBledu: return QStringLiteral("Brak błędu");
    case IloscNawiasow: return QStringLiteral("Błędna ilość nawiasów");
    case NieobslugiwanyZnak: return QStringLiteral("Nieobsługiwany znak w wyrażeniu arytmetycznym.");
    case NieznanaZmienna: return QStringLiteral("Nieznana zmienna.");
    case BladSkladni: return QStringLiteral("Błąd składni wyrażenia algebraicznego.");
    case NazwaFunkcji: return QStringLiteral("Błędna nazwa funkcji: ");
    case OperatorJezeli: return QStringLiteral("Błędny operator porównania w funkcji JEŻELI. ");
    case TypyJezeli: return QStringLiteral("Niezgodność typów w parametrze porównania funkcji JEŻELI.");
    case TypParametru: return QStringLiteral("Błędny typ parametru funkcji: ");
    case OdwolanieCykliczne:
        return QStringLiteral("Błąd odwołania cyklicznego - komórka odwołuje się do własnej wartości.");
    case NiezgodnoscTypow: return QStringLiteral("Niezgodność typów w wyrażeniu.");
    case IloscParametrow: return QStringLiteral("Błędna ilość parametrów funkcji. ");
    case OdwolanieDoKomorki: return QStringLiteral("Błędna odwołanie do komórki arkusza: ");
    // InnyBlad (-1) also lands here, so a code -1 exception with an empty text reports "0" through
    // Komunikat.
    default: return QStringLiteral("0");
    }
}

} // namespace orven::analizy
