#pragma once
// Evaluator of the small formulas of the analyses (colour rules of result grids,
// computed input parameters): numbers with a decimal comma, texts in double
// quotes, variables, + - * / with brackets, and a fixed set of functions with
// arguments separated by ";". Comparisons exist only inside JEŻELI/IF.
#include "analyses/rules/TVrkParserException.h"
#include "analyses/rules/TVrkParserKolejka.h"
#include "analyses/rules/TVrkParserStos.h"
#include "analyses/rules/TVrkWartosc.h"
#include "analyses/rules/TVrkZmienne.h"

#include <QString>
#include <QVarLengthArray>
#include <functional>
#include <vector>

namespace orven::analizy {

// A..Z, a..z, "[", "]" and the Polish letters: the characters that start a name.
bool ZnakNazwy(QChar c);
// Upper case of a..z and the Polish letters only (the function names).
QString NaWielkieLitery(const QString& tekst);

class TVrkParser {
public:
    using ListaSymboli = std::vector<TVrkParserKolejka>;

    TVrkParser();
    // Child parser over an already split token list, sharing the caller's variables
    // (which it never frees).
    TVrkParser(ListaSymboli symbole, TVrkListaZmiennych* zmienne);
    virtual ~TVrkParser();
    TVrkParser(const TVrkParser&) = delete;
    TVrkParser& operator=(const TVrkParser&) = delete;

    // Declares a variable (empty value) unless one of exactly that name exists.
    void DodajZmienna(const QString& nazwa);
    // The declared variables in declaration order; callers set the values here.
    TVrkListaZmiennych& Zmienne() { return *m_zmienne; }

    // Tokenises (unless the token list exists already), converts and evaluates.
    // Raises TVrkParserException: the table's code with "text" + "\"token\"", or
    // code -1 with the failure's message + "\nWyrażenie: " + the expression.
    TVrkWartosc Oblicz(const QString& wyrazenie, bool saSymbole);
    // The tokeniser alone; its errors come as "text" + " " + "\"token\"".
    void Rozbierz(const QString& wyrazenie);
    // Conversion and evaluation of the token list (tokenising first when needed).
    TVrkWartosc ObliczSymbole();

    const ListaSymboli& Symbole() const { return m_symbole; }

    // Number of arguments of a function (0: no such function) and, for JEŻELI/IF,
    // the position of its condition (else -1).
    static int LiczbaParametrow(const QString& nazwa, int* pozycjaWarunku = nullptr);
    // One call of a function (not JEŻELI/IF) on its evaluated arguments.
    TVrkWartosc WykonajFunkcje(const QString& nazwa, const std::vector<TVrkWartosc>& argumenty);
    // Reads a bar-code text "VRK_" + 2 digits + 2 digits + one character + digits.
    static bool RozbierzKod(const QString& kod, int& pierwsza, int& druga, int& trzecia);

    int KodBledu() const { return m_kodBledu; }
    const QString& TekstBledu() const { return m_tekstBledu; }
    const QString& SymbolBledu() const { return m_symbolBledu; }

    virtual void NaZmiennej(const QString& nazwa);
    virtual TVrkWartosc ObliczPodwyrazenie(ListaSymboli symbole, TVrkListaZmiennych* zmienne);
    virtual TVrkWartosc WartoscZmiennej(const QString& nazwa);
    // Hands the text, in upper case, to the window that set where messages go; returns 0.
    virtual int PokazKomunikat(const QString& tekst);
    using Komunikaty = std::function<void(const QString&)>;
    void UstawKomunikaty(Komunikaty komunikaty) { m_komunikaty = std::move(komunikaty); }

private:
    using Postfiks = QVarLengthArray<TVrkParserStos, 8>;
    struct Nawiasy {
        int otwarte = 0, zamkniete = 0;
        bool zlaKolejnosc = false; // a ")" before its "("
    };
    void Tokenizuj(const QString& wyrazenie);
    TVrkParserKolejka* dodajSymbol(QString tekst, std::uint8_t rodzaj, TVrkWartosc wartosc = TVrkWartosc());
    qsizetype czytajLiczbe(const QString& w, qsizetype i, bool ujemna);
    qsizetype czytajZnak(const QString& w, qsizetype i, Nawiasy& nawiasy);
    qsizetype czytajNazwe(const QString& w, qsizetype i);
    TVrkWartosc ObliczZakres(int od, int doo, int poziom);
    void naPostfiks(int od, int doo, int poziom, Postfiks& postfiks);
    TVrkWartosc wartoscSymbolu(const QString& nazwa);
    TVrkWartosc obliczPostfiks(Postfiks& postfiks);
    TVrkWartosc WywolajFunkcje(int& i, int doo, int poziom);
    bool Warunek(int od, int doo, int poziom);
    TVrkWartosc WykonajFunkcje(int nrFunkcji, const QString& nazwa, const TVrkWartosc* argumenty, int ile);
    [[noreturn]] void Blad(int kod, const QString& symbol);

    int m_kodBledu = TVrkParserException::BrakBledu;
    TVrkListaZmiennych m_wlasneZmienne;
    TVrkListaZmiennych* m_zmienne;
    QString m_tekstBledu;
    QString m_symbolBledu;
    ListaSymboli m_symbole;
    bool m_saSymbole = false;
    QString m_wyrazenie;
    Komunikaty m_komunikaty;
};

} // namespace orven::analizy
