/*
 * Runs one analysis from one request to its answer. Uruchom copies the request into the engine's
 * fields, reads the header through the definition reader and gathers parameter values according to
 * the run mode. It then has the run object prepare and execute the queries, presents or hands over
 * the main result and writes a log row. A failure becomes a message line, the run's transactions
 * are rolled back and false is returned. Parametry is given to the run object at construction and
 * to the parameter window through doOknaParametrow, so values set by WczytajParametry and
 * UstawParametr reach the run.
 */
#include "analyses/rules/Dm_analizy.h"
#include "common/Odmowa.h"
#include "analyses/rules/PakietXml.h"
#include "analyses/rules/ParametryObliczane.h"
#include "platform/data/DbError.h"
#include "schema/SchemaUpgrade.h"

using namespace orven::schemat;
using namespace orven::wspolne;

namespace orven::analizy {

// The lease is initialised before m_conAn, the reader and the log, all of which refer to the
// connection it holds; the member order in the header is what makes this order hold.
TDM_An::TDM_An(const Kontekst& k, const PolaczeniaAnalizy& bazy, QObject* owner)
    : QObject(owner), m_polaczenieSys(ConnectionPool::take(k.polaczeniaAnaliz, bazy.sys)), m_conAn(*m_polaczenieSys),
      m_przebieg(Parametry, bazy.wyn, k.polaczeniaAnaliz)
{
    // For example, program version 5.0 and engine number 12 give "5.0(12)", which is the text a
    // template's Wersja variable receives.
    OpisWersji = k.ustawienia.wersjaProgramu + QLatin1Char('(') + QString::number(kWersjaUdx) + QLatin1Char(')');
    NumerProgramu = 4;
    m_conAn.open();
}

// The run's transactions end first; UDX_SYS is closed with the lease, or kept by the pool.
TDM_An::~TDM_An()
{
    // Rolling back before the queries are cleared ends the transactions while the query records
    // that used them still exist.
    m_przebieg.wycofaj();
    m_przebieg.Zapytania.clear();
}

void TDM_An::dodajKomunikat(const QString& linia)
{
    const QString l = m_przebieg.bezHasel(linia);
    // Lines are joined with newlines and the first gets no leading one, so "A" then "B" gives
    // "A\nB".
    Komunikat = Komunikat.isEmpty() ? l : Komunikat + QLatin1Char('\n') + l;
}

void TDM_An::zapiszLog(const QString* blad)
{
    // The mode is logged as its integer value, and the error stays unset for a successful run; an
    // error text passes through the same filter as the messages.
    WpisDziennika w {IdAnalizy, IdRaportu, IdUzytkownika, static_cast<int>(Tryb), NumerProgramu, std::nullopt};
    if (blad)
        w.blad = m_przebieg.bezHasel(*blad);
    m_dziennik.zapisz(w);
}

bool TDM_An::Uruchom(const ZlecenieUruchomienia& zlecenie)
{
    const int ID_AN = zlecenie.idAnalizy;
    const bool zwolnij = zlecenie.zwolnij;
    IdAnalizy = ID_AN;
    IdRaportu = zlecenie.idRaportu;
    Tryb = zlecenie.tryb;
    IdUzytkownika = zlecenie.idUzytkownika;
    CzyTest = zlecenie.czyTest ? 1 : 0;
    PakietXml = zlecenie.pakietXml;
    NumerWierszaPakietu = zlecenie.numerWierszaPakietu;
    WartosciDomyslne = zlecenie.wartosciDomyslne;
    IdKth = zlecenie.idKth;
    PokazWynik = zlecenie.pokazWynik;
    DrukujBezPodgladu = zlecenie.drukujBezPodgladu;
    Drukarka = zlecenie.drukarka;
    // The log flag stays cleared until the header is read, so a failure while reading the header
    // writes no log row.
    m_logOtwarty = false;
    bool wynik = false;
    try {
        const QVector<NaglowekAnalizy> an = m_czytnik.naglowki(ID_AN, CzyTest);
        if (!an.isEmpty()) {
            TypAnalizy = rodzajAnalizy(an.first().ID_AN_TYP);
            NazwaAnalizy = an.first().NAZWA;
        }
        // Zero rows, or more than one, counts as no analysis; the type and name are still taken
        // from the first row when there is one.
        if (an.size() != 1) {
            dodajKomunikat(QStringLiteral("Brak analizy o podanym ID: %1.").arg(ID_AN));
        } else {
            wczytajNaglowek(an.first());
            const bool parametryOk = przygotujParametry(Tryb);
            // With wykonaj false only the parameters are prepared, and success means they were
            // collected.
            if (parametryOk && zlecenie.wykonaj)
                wynik = wykonajIZapiszLog(zwolnij);
            else if (parametryOk)
                wynik = true;
        }
    } catch (const std::exception& e) {
        // Exceptions from the header, the parameters or PrzygotujAnalize land here, while
        // WykonajAnalize catches its own.
        zglosBladUruchomienia(e, zwolnij);
        wynik = false;
    }
    return wynik;
}

void TDM_An::wczytajNaglowek(const NaglowekAnalizy& n)
{
    m_naglowek = n;
    OpisAnalizy = n.OPIS;
    // Any LOG_OFF other than 1, including 0, keeps logging on.
    m_logOtwarty = n.LOG_OFF != 1;
}

bool TDM_An::przygotujParametry(TrybUruchomienia tryb)
{
    const std::vector<ParametrWejsciowy> definicje = m_czytnik.parametry(IdAnalizy);
    // Without defined parameters, the list and its count are left as they are.
    if (definicje.empty())
        return true;
    LiczbaParametrow = int(definicje.size());
    if (!pobierzParametry(definicje, tryb))
        return false;
    obliczParametryWyliczane();
    return true;
}

// The values by the run's mode: defaults, the window, the web service's or the server's packet.
bool TDM_An::pobierzParametry(const std::vector<ParametrWejsciowy>& definicje, TrybUruchomienia tryb)
{
    // Default values take precedence over the mode. ZProgramu has no branch, so the values set by
    // WczytajParametry and UstawParametr are kept, and every mode not named falls through to the
    // server packet.
    if (WartosciDomyslne) {
        budujParametry(definicje, true);
        if (!m_parametry)
            throw DbError(QStringLiteral("Wartości domyślne parametrów nie są dostępne."));
        ParametryAnalizy p = doOknaParametrow();
        m_parametry->wczytajDomyslne(p);
    } else if (tryb == TrybUruchomienia::OknoParametrow) {
        budujParametry(definicje, true);
        if (!m_parametry)
            throw DbError(QStringLiteral("Okno parametrów wejściowych nie jest dostępne."));
        ParametryAnalizy p = doOknaParametrow();
        if (!m_parametry->pobierzWartosci(p)) {
            dodajKomunikat(QStringLiteral("Przerwano wprowadzanie parametrów wejściowych."));
            return false;
        }
        // The flag is a copy inside the struct while the parameters are a reference, so it must be
        // copied back; the parameter values need no such step.
        RaportJakoTabela = p.raportJakoTabela;
    } else if (tryb == TrybUruchomienia::WebService) {
        if (PakietXml.isEmpty()) {
            dodajKomunikat(QStringLiteral("Brak wartości parametrów otrzymanych z WebService."));
            return false;
        }
        budujParametry(definicje, true);
        wczytajPakietWS();
    } else if (tryb != TrybUruchomienia::ZProgramu) {
        if (PakietXml.isEmpty()) {
            dodajKomunikat(QStringLiteral("Brak wartości parametrów otrzymanych z UDX Serwer."));
            return false;
        }
        budujParametry(definicje, true);
        wczytajPakietSerwera();
    }
    return true;
}

void TDM_An::obliczParametryWyliczane()
{
    bool wzory = false;
    for (const auto& p : Parametry)
        wzory = wzory || p.CzyWzor;
    // With a handler, the computation is always delegated, even when there are no formulas;
    // without one, only a parameter with CzyWzor makes it an error.
    if (m_parametry) {
        ParametryAnalizy p = doOknaParametrow();
        m_parametry->obliczParametry(p);
    } else if (wzory)
        throw DbError(QStringLiteral("Parametry wyliczane nie mogą być obliczone: brak obsługi parametrów."));
}

bool TDM_An::wykonajIZapiszLog(bool zwolnij)
{
    PrzygotujAnalize();
    const bool ok = WykonajAnalize(true);
    // A failed execution logs Komunikat, which already holds the execution's error line; the
    // release comes after the log.
    if (m_logOtwarty)
        zapiszLog(ok ? nullptr : &Komunikat);
    if (zwolnij)
        Zwolnij();
    return ok;
}

void TDM_An::zglosBladUruchomienia(const std::exception& e, bool zwolnij)
{
    const QString t = errorText(e);
    dodajKomunikat(t);
    m_przebieg.wycofaj();
    if (m_logOtwarty) {
        // The log write may itself fail; its error is added as a further line, so the first error
        // is kept and nothing escapes Uruchom.
        try {
            zapiszLog(&t);
        } catch (const std::exception& e2) {
            dodajKomunikat(QStringLiteral("Błąd zapisu dziennika uruchomień: ") + errorText(e2));
        }
    }
    if (zwolnij)
        Zwolnij();
}

// A list that exists keeps its values; the definition gives everything else.
void TDM_An::budujParametry(const std::vector<ParametrWejsciowy>& definicje, bool zachowajWartosci)
{
    // Values are matched by position, not by name. With an old list of three and a definition of
    // two, both entries keep the values of the first two old entries; entries beyond the old list
    // take a default entry's values.
    if (Parametry.empty() || !zachowajWartosci) {
        Parametry = definicje;
    } else {
        Parametry.resize(definicje.size());
        for (size_t i = 0; i < definicje.size(); ++i) {
            ParametrWejsciowy p = definicje[i];
            p.Wartosc = Parametry[i].Wartosc;
            p.TekstWyswietlany = Parametry[i].TekstWyswietlany;
            Parametry[i] = p;
        }
    }
    LiczbaParametrow = int(Parametry.size());
}

QStringList TDM_An::WczytajParametry(int ID_AN)
{
    budujParametry(m_czytnik.parametry(ID_AN), true);
    QStringList nazwy;
    for (const auto& p : Parametry)
        nazwy << p.Nazwa;
    return nazwy;
}

void TDM_An::UstawParametr(const QString& nazwa, bool wymagany, const Value& wartosc)
{
    for (auto& p : Parametry) {
        // Names compare in upper case and the first match wins; an unknown name is ignored unless
        // it is required.
        if (p.Nazwa.toUpper() == nazwa.toUpper()) {
            p.Wartosc = wartosc;
            return;
        }
    }
    if (wymagany)
        throw Odmowa(QStringLiteral("Błąd ustawienia wartości dla parametru wymaganego: ") + nazwa);
}

void TDM_An::wczytajPakietWS()
{
    const ResultSet pakiet = wczytajPakietXml(PakietXml);
    const int id = pakiet.fieldIndex(QStringLiteral("ID_AN_PARAM"));
    const int wartosc = pakiet.fieldIndex(QStringLiteral("WARTOSC"));
    // Without both columns the packet is ignored and the parameters keep their values.
    if (id < 0 || wartosc < 0)
        return;
    // Rows are the outer loop, so a later row with the same ID_AN_PARAM overwrites an earlier one.
    // A null value clears the parameter; any other text is converted through wartoscParametru with
    // that parameter.
    for (const Row& r : pakiet.rows)
        for (auto& p : Parametry)
            if (p.IdParametru == r.value(id).toInt())
                p.Wartosc = r.value(wartosc).isNull() ? Value() : wartoscParametru(p, r.value(wartosc).toString());
}

void TDM_An::wczytajPakietSerwera()
{
    const ResultSet pakiet = wczytajPakietXml(PakietXml);
    // NumerWierszaPakietu counts from 1: a value of 1 reads row 0, while 0 or a number past the
    // last row leaves every value as it was.
    const int w = NumerWierszaPakietu - 1;
    if (w < 0 || w >= pakiet.rows.size())
        return;
    const Row& r = pakiet.rows[w];
    for (auto& p : Parametry) {
        // Columns are found by the parameter's name; a parameter without a column keeps its value.
        const int i = pakiet.fieldIndex(p.Nazwa);
        if (i >= 0)
            p.Wartosc = r.value(i).isNull() ? Value() : wartoscParametru(p, r.value(i).toString());
    }
}

void TDM_An::PrzygotujAnalize()
{
    // The mode and IdKth are set first so that the preparation sees them.
    m_przebieg.ustawTryb(Tryb, IdKth);
    m_przebieg.przygotuj(m_czytnik, IdAnalizy);
}

// JezykSkryptu is the template language's index in wczytajSzablon's list, so 0 (PascalScript)
// quotes with ' and the other three with ".
QString TDM_An::ZnakCytatu() const { return JezykSkryptu == 0 ? QStringLiteral("'") : QStringLiteral("\""); }

bool TDM_An::WykonajAnalize(bool /*wykonaj*/)
{
    try {
        // Without a main result the queries still run (their procedures may be the point); nothing is shown.
        const int glowny = indeksWynikowego();
        // The template is loaded before any database is opened, so a missing or unavailable
        // template fails the run before any query runs.
        if (TypAnalizy == RodzajAnalizy::Graficzna)
            wczytajSzablon();
        m_przebieg.ustalZrodlaPoziomow();
        m_przebieg.otworzBazy();
        // Auxiliary queries run before the template's variables are set, and result queries run
        // after; the data sets are attached only then.
        m_przebieg.wykonajZapytaniaPomocnicze(SzablonWczytany);
        if (SzablonWczytany)
            ustawZmienneSzablonu();
        m_przebieg.wykonajZapytaniaWynikowe(SzablonWczytany);
        if (SzablonWczytany)
            podlaczZbioryRaportu();
        if (m_naglowek.DO_TABELI == 1)
            m_przebieg.zapiszDoTabeli(IdAnalizy, glowny, m_naglowek.ID_ZAPYTANIA_WYN);

        // Presentation comes before the commit, so an exception while presenting rolls the whole
        // run back.
        prezentuj(glowny);

        m_przebieg.zatwierdz();
        return true;
    } catch (const std::exception& e) {
        dodajKomunikat(errorText(e));
        m_przebieg.wycofaj();
        return false;
    }
}

void TDM_An::wczytajSzablon()
{
    const std::optional<QString> szablon = m_czytnik.szablon(IdRaportu);
    if (!szablon) {
        // With BezRaportu set, a missing template is not an error and the run continues without
        // one.
        if (!BezRaportu)
            throw DbError(
                QStringLiteral(
                    "Dla analizy graficznej brakuje raportu o podanym ID: %1 lub raport ma ustawioną flagę Aktywny na NIE.")
                    .arg(IdRaportu));
    } else {
        if (!m_raport)
            throw DbError(QStringLiteral("Wydruk analizy graficznej nie jest dostępny."));
        // The template is data: loaded and laid out, no script it carries is run.
        m_raport->wczytaj(*szablon);
        SzablonWczytany = true;
        const QString jezyk = m_raport->jezykSkryptu();
        const QStringList jezyki {QStringLiteral("PascalScript"), QStringLiteral("C++Script"),
                                  QStringLiteral("BasicScript"), QStringLiteral("JScript")};
        // The position in this list becomes JezykSkryptu; an unknown language keeps the previous
        // value.
        if (jezyki.contains(jezyk))
            JezykSkryptu = int(jezyki.indexOf(jezyk));
    }
}

void TDM_An::ustawZmienneSzablonu()
{
    const QString q = ZnakCytatu();
    for (const QString& v : m_raport->zmienne()) {
        // The quote mark from ZnakCytatu wraps each value so the script reads it as a string
        // literal.
        if (v == QLatin1String("Wersja"))
            m_raport->ustawZmienna(v, q + OpisWersji + q);
        for (const auto& p : Parametry) {
            // Numbers and dates as the program shows them: decimal comma, its date format.
            if (v.toUpper() == p.Nazwa.toUpper())
                m_raport->ustawZmienna(v, q + (p.Wartosc.isNull() ? QString() : tekstDoWzoru(p.Wartosc)) + q);
            // Each parameter fills two variables, matched without regard to case: for DATA, the
            // variable DATA gets its value and S_DATA gets the text shown in the window.
            if (v.toUpper() == QStringLiteral("S_") + p.Nazwa.toUpper())
                m_raport->ustawZmienna(v, q + p.TekstWyswietlany + q);
        }
    }
}

void TDM_An::podlaczZbioryRaportu()
{
    // A query is attached under "_" plus its name, so KLIENCI becomes _KLIENCI, and only when it
    // is marked for the report and the template declares that data set.
    for (auto& z : m_przebieg.Zapytania)
        if (z->daneRaportu && m_raport->maZbior(QLatin1Char('_') + z->NAZWA_Q))
            m_raport->podlaczZbior(QLatin1Char('_') + z->NAZWA_Q, z->dane.get());
}

void TDM_An::prezentuj(int glowny)
{
    // Without a main result nothing is shown and Wynik keeps its previous value.
    if (glowny < 0)
        return;
    RodzajAnalizy rodzaj = TypAnalizy;
    if (RaportJakoTabela && rodzaj == RodzajAnalizy::Graficzna)
        rodzaj = RodzajAnalizy::Tabelaryczna;
    ZapytanieAnalizy& g = *m_przebieg.Zapytania[size_t(glowny)];
    // A window is shown only in the parameter-window and program modes with PokazWynik set; every
    // other case hands the result over through Wynik.
    if ((Tryb == TrybUruchomienia::OknoParametrow || Tryb == TrybUruchomienia::ZProgramu) && PokazWynik) {
        if (rodzaj == RodzajAnalizy::Graficzna) {
            // An interactive graphic analysis without a loaded template shows nothing.
            if (!SzablonWczytany)
                return;
            if (DrukujBezPodgladu)
                m_raport->drukuj(Drukarka);
            else
                m_raport->pokaz();
            return;
        }
        int raporty = 0;
        for (auto& z : m_przebieg.Zapytania)
            raporty += z->RAPORT ? 1 : 0;
        QVector<int> strony;
        // Pages are added only when at least two queries are marked RAPORT, and the main one is
        // left out. Marks on 0, 2 and 3 with main 2 give pages 0 and 3; a single mark gives none.
        if (raporty >= 2)
            for (size_t i = 0; i < m_przebieg.Zapytania.size(); ++i)
                if (m_przebieg.Zapytania[i]->RAPORT && int(i) != glowny)
                    strony << int(i);
        if (!m_przegladarka)
            throw DbError(QStringLiteral("Przeglądarka wyników analizy nie jest dostępna."));
        int zakladka = glowny;
        const WynikDoPokazania wynik {m_przebieg.Zapytania, glowny, strony, [this] { Odswiez(); }};
        // Only a close with OK sets Wybrano and the chosen page; a cancel leaves both as they
        // were.
        if (m_przegladarka->pokaz(wynik, zakladka)) {
            Wybrano = true;
            WybranaZakladka = zakladka;
        }
        return;
    }
    if (rodzaj != RodzajAnalizy::Graficzna)
        Wynik = zapiszPakietXml(g.dane->fields(), g.dane->allRows());
    else if (SzablonWczytany) {
        Wynik = QString::fromLatin1(m_raport->pdf().toBase64());
    }
}

} // namespace orven::analizy
