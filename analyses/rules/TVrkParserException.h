#pragma once
// What the expression parser raises: one of its numbered errors (code 1..12, with
// the offending token) or, with code -1, any other failure of an evaluation.
#include <QString>
#include <stdexcept>

namespace orven::analizy {

class TVrkParserException : public std::runtime_error {
public:
    // The numbered errors (TekstBledu gives their texts); InnyBlad for any other failure.
    enum KodBledu : int {
        InnyBlad = -1,
        BrakBledu = 0,
        IloscNawiasow = 1,
        NieobslugiwanyZnak = 2,
        NieznanaZmienna = 3,
        BladSkladni = 4,
        NazwaFunkcji = 5,
        OperatorJezeli = 6,
        TypyJezeli = 7,
        TypParametru = 8,
        OdwolanieCykliczne = 9,
        NiezgodnoscTypow = 10,
        IloscParametrow = 11,
        OdwolanieDoKomorki = 12,
    };

    TVrkParserException(int kod, const QString& tekst, const QString& symbol);

    int Kod() const { return m_kod; }
    const QString& Tekst() const { return m_tekst; } // also the message (what())
    const QString& Symbol() const { return m_symbol; }
    // The text, or when it is empty the table text of the code.
    QString Komunikat() const;

    // Table text of a code; a code outside 0..12 gives "0".
    static QString TekstBledu(int kod);

private:
    int m_kod;
    QString m_tekst;
    QString m_symbol;
};

} // namespace orven::analizy
