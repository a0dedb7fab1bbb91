/*
 * Closes a company's period in two transactions. zamknij reads the period in a transaction that
 * writes nothing, stops when it is already closed or the company card has unsaved changes, asks
 * the user, and warns about members with open receivables or payments. wykonajKroki then opens a
 * second transaction: zajmijOkres locks the company's period row and the period row and re-reads
 * the rates, and the steps in m_kroki run in the order the constructor added them, sharing
 * Przebieg. The run commits only when GEN_BILANS_ZAMKNIECIA answers ZAMKNIETO 0; any other answer
 * or any error rolls everything back, the new period included.
 */
#include "registers/rules/ZamykanieOkresu.h"
#include "common/Odmowa.h"
#include "AdresCzlonka.h"
#include "platform/data/KodyBledow.h"
#include "platform/data/UnitOfWork.h"
#include "platform/data/Sql.h"
#include "registers/rules/SprzedazDzialek.h"

using namespace orven::wspolne;

namespace orven::rejestry {

namespace {

// A NULL rate stays NULL, typed as numeric so the procedure parameter still gets a numeric value.
Value dwaMiejsca(const Value& v)
{
    // The procedure's inputs are numeric(15,2): the rates go in rounded to cents.
    if (v.isNull())
        return Value::null(FieldType::Numeric);
    return Value(v.toMoney().roundToGrosze());
}

// Takes the company's period row and the period's own row for the transaction;
// the state of the company's row as it is now, or -1 when it is gone.
int zablokujOkres(SqlSession& s, int idSpolki, int idOkres)
{
    // COALESCE makes a NULL ZAMKNIETY read as 0, open; -1 is kept for a missing row so the caller
    // can tell the two apart.
    Query so(s,
             QStringLiteral("SELECT COALESCE(ZAMKNIETY, 0) FROM SPOLKI_OKR "
                            "WHERE ID_SPOLKI = :ID_SPOLKI AND ID_OKRES = :ID_OKRES WITH LOCK"));
    so.bind("ID_SPOLKI", Value(idSpolki)).bind("ID_OKRES", Value(idOkres));
    const Row r = so.fetchOne();
    if (r.isEmpty())
        return -1;
    // The next period is shared by the companies: one closing of a period at a time makes it.
    Query o(s, QStringLiteral("SELECT ID_OKRES FROM DOK_OKRES WHERE ID_OKRES = :ID_OKRES WITH LOCK"));
    o.bind("ID_OKRES", Value(idOkres));
    // The row read is not used: only the lock it takes matters.
    o.fetchOne();
    return r[0].toInt();
}

} // namespace

// The inner joins need the period and company rows as well; false when any is missing. The rates
// stay as Value so a NULL reaches dwaMiejsca unchanged.
bool wczytajOkresSpolki(SqlSession& s, int idSpolki, int idOkres, OkresSpolki& out)
{
    Query q(
        s,
        QStringLiteral(
            "SELECT SO.ZAMKNIETY, SO.KWOTA_M, SO.KWOTA_D, SO.KOSZTY_UPOMNIENIA, SO.ODSETKI, O.NAZWA, O.DATA_DO, S.NAZWA1 "
            "FROM SPOLKI_OKR SO JOIN DOK_OKRES O ON O.ID_OKRES = SO.ID_OKRES JOIN SPOLKI S ON S.ID_SPOLKI = SO.ID_SPOLKI "
            "WHERE SO.ID_SPOLKI = :ID_SPOLKI AND SO.ID_OKRES = :ID_OKRES"));
    q.bind("ID_SPOLKI", Value(idSpolki)).bind("ID_OKRES", Value(idOkres));
    const Row r = q.fetchOne();
    if (r.isEmpty())
        return false;
    out.idSpolki = idSpolki;
    out.idOkres = idOkres;
    // A NULL closed flag reads as 0, open.
    out.zamkniety = r[0].isNull() ? 0 : r[0].toInt();
    out.kwotaM = r[1];
    out.kwotaD = r[2];
    out.koszty = r[3];
    out.odsetki = r[4];
    out.nazwaOkresu = r[5].toString();
    out.dataDo = r[6].toDate();
    out.nazwaSpolki = r[7].toString();
    return true;
}

// A document counts as open while ROZLICZONY is below 2; KWOTA_DO_ROZL goes to SUM_NAL for
// receivable types and to SUM_SPLAT for all others. The LEFT JOIN keeps a member whose locality is
// missing.
QString sqlNierozliczone()
{
    // Receivables and payments of the period still open, summed per member; the
    // address is the locality, ", ul. " and the street when there is one, a blank
    // and the house number, "/" and the flat number when there is one.
    return QStringLiteral(
               "SELECT K.ID_KONTRAH, CAST(COALESCE(K.NAZWISKO, '') || ' ' || COALESCE(K.IMIE, '') AS VARCHAR(101)) AS NAZWISKO_IMIE, "
               "  X.SUM_NAL, X.SUM_SPLAT, "
               "  CAST(")
        + rejestry::sql("K", "M")
        + QStringLiteral(" AS VARCHAR(250)) AS ADRES "
                         "FROM (SELECT D.ID_KONTRAH, "
                         "        SUM(IIF(T.CZY_NALEZNOSC = 1, COALESCE(D.KWOTA_DO_ROZL, 0), 0)) AS SUM_NAL, "
                         "        SUM(IIF(T.CZY_NALEZNOSC = 1, 0, COALESCE(D.KWOTA_DO_ROZL, 0))) AS SUM_SPLAT "
                         "      FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
                         "      WHERE D.ID_OKRES = :ID_OKRES AND D.ID_SPOLKI = :ID_SPOLKI "
                         "        AND COALESCE(D.ROZLICZONY, 0) < 2 AND T.ROZRACHUNKI = 1 "
                         "      GROUP BY D.ID_KONTRAH) X "
                         "JOIN KONTRAH K ON K.ID_KONTRAH = X.ID_KONTRAH "
                         "LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
                         "WHERE X.SUM_NAL > 0 OR X.SUM_SPLAT > 0 "
                         "ORDER BY K.NAZWISKO, K.IMIE, K.ID_KONTRAH");
}

// Looks for one member with both sums above zero: {(100,50)} gives NaleznosciISplaty, while
// {(100,0),(0,50)} gives NaleznosciLubSplaty because no single member has both.
Nierozliczone ocenNierozliczone(const QVector<QPair<Money, Money>>& sumy)
{
    if (sumy.isEmpty())
        return Nierozliczone::Brak;
    for (const auto& s : sumy)
        if (s.first > Money() && s.second > Money())
            return Nierozliczone::NaleznosciISplaty;
    return Nierozliczone::NaleznosciLubSplaty;
}

QString pytanieNierozliczone(Nierozliczone n)
{
    switch (n) {
    case Nierozliczone::NaleznosciISplaty:
        return QStringLiteral(
            "Niektórzy kontrahenci posiadają nierozliczone należności i spłaty.\n\nCzy wyświetlić rozrachunki?");
    case Nierozliczone::NaleznosciLubSplaty:
        // Two blanks before "spłaty", as the users know the text.
        return QStringLiteral(
            "Niektórzy kontrahenci posiadają nierozliczone należności lub  spłaty.\n\nCzy wyświetlić rozrachunki?");
    case Nierozliczone::Brak: break;
    }
    // Brak has no question: the empty string.
    return {};
}

const QString& ZamykanieOkresu::tekstJuzZamkniety()
{
    static const QString t = QStringLiteral("Wybrany okres jest już zamknięty.");
    return t;
}

const QString& ZamykanieOkresu::tekstZamykanyGdzieIndziej()
{
    static const QString t = QStringLiteral(
        "Okres jest w tej chwili zmieniany lub zamykany na innym stanowisku.\n\nSpróbuj ponownie za chwilę.");
    return t;
}

const QString& ZamykanieOkresu::tekstNiezapisane()
{
    static const QString t
        = QStringLiteral("Na karcie spółki są niezapisane zmiany.\n\n"
                         "Zamknięcie okresu jest nieodwracalne i zapisuje się osobno: najpierw zapisz zmiany (Zapisz) "
                         "albo z nich zrezygnuj (Rezygnuj), a potem zamknij okres.");
    return t;
}

const QString& ZamykanieOkresu::tekstZamknieto()
{
    static const QString t = QStringLiteral("Okres został zamknięty.");
    return t;
}

const QString& ZamykanieOkresu::tekstOtwarteRaporty()
{
    static const QString t = QStringLiteral(
        "Istnieją otwarte raporty.\nPrzed zamknięciem nalezy zamknąć wszystkie raporty kasowe i bankowe.");
    return t;
}

const QString& ZamykanieOkresu::tekstKontynuowac()
{
    static const QString t = QStringLiteral("Czy kontynuować zamykanie okresu?");
    return t;
}

QString ZamykanieOkresu::pytanieZamkniecia(const OkresSpolki& o)
{
    return QStringLiteral("Czy zamknąć okres ") + o.nazwaOkresu + QStringLiteral(" dla spółki ") + o.nazwaSpolki
        + QStringLiteral("?\n\nPo potwierdzeniu program uruchomi następujące czynności:\n"
                         "1. Weryfikacja nierozliczonych razrachunków.\n"
                         "2. Utworzenie dokumentów bilansu zamknięcia.\n"
                         "3. Zamknięcie okresu.\n"
                         "4. Utworzenie kolejnego okresu (jeżeli nie istnieje).\n"
                         "5. Utworzenie dokumentów bilansu otwarcia w nowym okresie.");
}

// The order matters: GEN_OKRES_SPOLKI must run first, since its ID_OKRES output becomes
// ID_NEW_OKRES of GEN_BILANS_ZAMKNIECIA; the new period starts the day after the closed one ends.
ZamykanieOkresu::ZamykanieOkresu(Connection& c) : m_c(&c)
{
    m_kroki.push_back({QStringLiteral("GEN_OKRES_SPOLKI"), [](Transaction& tr, Przebieg& p) {
                           StoredProc gen(tr, QStringLiteral("GEN_OKRES_SPOLKI"),
                                          {"ID_SPOLKI", "DATA", "KWOTA_M", "KWOTA_D", "ODSETKI", "KOSZTY"});
                           gen.set("ID_SPOLKI", Value(p.okres.idSpolki))
                               .set("DATA", Value(p.okres.dataDo.addDays(1)))
                               .set("KWOTA_M", dwaMiejsca(p.okres.kwotaM))
                               .set("KWOTA_D", dwaMiejsca(p.okres.kwotaD))
                               .set("ODSETKI", dwaMiejsca(p.okres.odsetki))
                               .set("KOSZTY", dwaMiejsca(p.okres.koszty));
                           gen.execute();
                           p.idNowegoOkresu = gen.output("ID_OKRES").toInt();
                       }});
    // Sale lines left for the period's end are checked again before the closing carries them out:
    // any that no longer add up or are sold refuse the whole closing.
    m_kroki.push_back({QStringLiteral("DZIALKI_SPRZ"), [](Transaction& tr, Przebieg& p) {
                           // Throwing ends the loop in wykonajKroki, so the balance step does not
                           // run and the new period is rolled back with the rest.
                           const QString b = rejestry::sprawdzOczekujace(tr, p.okres.idOkres, p.okres.idSpolki);
                           if (!b.isEmpty())
                               throw Odmowa(b);
                       }});
    m_kroki.push_back(
        {QStringLiteral("GEN_BILANS_ZAMKNIECIA"), [](Transaction& tr, Przebieg& p) {
             StoredProc bz(tr, QStringLiteral("GEN_BILANS_ZAMKNIECIA"), {"ID_OKRES", "ID_SPOLKI", "ID_NEW_OKRES"});
             bz.set("ID_OKRES", Value(p.okres.idOkres))
                 .set("ID_SPOLKI", Value(p.okres.idSpolki))
                 .set("ID_NEW_OKRES", Value(p.idNowegoOkresu));
             bz.execute();
             const Value z = bz.output("ZAMKNIETO");
             // A NULL answer counts as refused: only an explicit 0 lets wykonajKroki commit.
             p.zamknieto = z.isNull() ? 1 : z.toInt();
         }});
}

ZamykanieOkresu::Wynik ZamykanieOkresu::zamknij(const Warunki& w, int idSpolki, int idOkres, RozmowaZamkniecia& rozmowa)
{
    // Each call starts from an empty run, so a period, new period id or error of an earlier call
    // does not carry over.
    m_przebieg = Przebieg {};
    m_blad.clear();
    m_szczegoly.clear();

    // The checks read committed rows only, in a transaction that writes nothing.
    Nierozliczone n = Nierozliczone::Brak;
    {
        Transaction odczyt(*m_c);
        odczyt.start();
        if (idOkres <= 0 || !wczytajOkresSpolki(odczyt, idSpolki, idOkres, m_przebieg.okres))
            return Wynik::BrakOkresu;
        if (m_przebieg.okres.zamkniety != 0) {
            rozmowa.informuj(tekstJuzZamkniety());
            return Wynik::JuzZamkniety;
        }
        if (w.niezapisaneZmiany) {
            rozmowa.informuj(tekstNiezapisane());
            return Wynik::NiezapisaneZmiany;
        }
        // The user confirms before the open items are read, so a refusal ends the call without
        // that query.
        if (!rozmowa.pytaj(pytanieZamkniecia(m_przebieg.okres)))
            return Wynik::Rezygnacja;

        Query q(odczyt, sqlNierozliczone());
        q.bind("ID_OKRES", Value(idOkres)).bind("ID_SPOLKI", Value(idSpolki));
        QVector<QPair<Money, Money>> sumy;
        q.open();
        while (q.next())
            sumy.push_back({q.value("SUM_NAL").toMoney(), q.value("SUM_SPLAT").toMoney()});
        q.close();
        // The reading transaction ends before the dialogs about open items, so it is not held
        // while the user answers them.
        odczyt.commit();
        n = ocenNierozliczone(sumy);
    }
    // Showing the settlements does not stop the closing; only a no to the continue question does.
    if (n != Nierozliczone::Brak) {
        if (rozmowa.pytaj(pytanieNierozliczone(n)))
            rozmowa.pokazNierozliczone();
        if (!rozmowa.pytaj(tekstKontynuowac()))
            return Wynik::Rezygnacja;
    }

    const Wynik wynik = wykonajKroki();
    switch (wynik) {
    case Wynik::Zamknieto: rozmowa.informuj(tekstZamknieto()); break;
    case Wynik::OtwarteRaporty: rozmowa.komunikat(tekstOtwarteRaporty()); break;
    case Wynik::JuzZamkniety:
        // Closed on another workstation since the question was asked.
        rozmowa.informuj(tekstJuzZamkniety());
        break;
    case Wynik::ZamykanyGdzieIndziej: rozmowa.informuj(tekstZamykanyGdzieIndziej()); break;
    // Blad and BrakOkresu are returned with no message here; for Blad the text is in m_blad and
    // m_szczegoly.
    default: break;
    }
    return wynik;
}

ZamykanieOkresu::Wynik ZamykanieOkresu::wykonajKroki()
{
    // Locking, every step and the commit share this one transaction, so a refusal at any point
    // leaves nothing behind.
    Transaction tr(*m_c);
    tr.start();
    try {
        if (const auto odmowa = zajmijOkres(tr)) {
            tr.rollback();
            return *odmowa;
        }
        for (const Krok& k : m_kroki)
            k.wykonaj(tr, m_przebieg);
        if (m_przebieg.zamknieto == 0) {
            tr.commit();
            return Wynik::Zamknieto;
        }
        // Refused by the procedure: the new period and anything else of the run go as well.
        tr.rollback();
        // The period this id named was rolled back, so it is cleared rather than left pointing at
        // a row that no longer exists.
        m_przebieg.idNowegoOkresu = 0;
        return Wynik::OtwarteRaporty;
    } catch (const DbError& e) {
        // A lost connection gets a message naming the period and saying whether anything may have
        // been written.
        m_blad = e.connectionLost() ? tekstUtraty(e) : e.text();
        m_szczegoly = e.detail();
    } catch (const std::exception& e) {
        m_blad = QString::fromUtf8(e.what());
    }
    // A transaction that is no longer active is not rolled back a second time.
    if (tr.active())
        tr.rollback();
    m_przebieg.idNowegoOkresu = 0;
    return Wynik::Blad;
}

// The closing named around the lost connection; one whose commit was on its way may have closed.
QString ZamykanieOkresu::tekstUtraty(const DbError& e) const
{
    // %1 is the period's name and %2 the database's text; the closing line depends on whether the
    // commit's outcome is known.
    return QStringLiteral("Błąd podczas zamykania okresu %1:\n\n%2\n\n").arg(m_przebieg.okres.nazwaOkresu, e.text())
        + (e.outcomeUnknown() ? QStringLiteral("Przed ponownym zamknięciem sprawdź na karcie spółki, czy okres "
                                               "został zamknięty.")
                              : QStringLiteral("Nic nie zostało zapisane."));
}

// std::nullopt means the rows are locked in tr and the period is open; any other value is the
// result wykonajKroki returns after rolling back.
std::optional<ZamykanieOkresu::Wynik> ZamykanieOkresu::zajmijOkres(Transaction& tr)
{
    const int idSpolki = m_przebieg.okres.idSpolki, idOkres = m_przebieg.okres.idOkres;
    // A workstation in the middle of a closing would hold this one for its whole lock
    // timeout: a NO WAIT attempt answers at once.
    try {
        // The probe runs in its own transaction on the connection; a busy row comes back as
        // ZamykanyGdzieIndziej, any other error goes up to wykonajKroki.
        probeLocks(*m_c, [&](Transaction& proba) { zablokujOkres(proba, idSpolki, idOkres); });
    } catch (const DbError& e) {
        if (KodBledu::wierszZajety(e.gdsCode()))
            return Wynik::ZamykanyGdzieIndziej;
        throw;
    }
    int stan = 0;
    try {
        // Another workstation may take the rows between the probe and this lock, so a busy row is
        // caught here as well.
        stan = zablokujOkres(tr, idSpolki, idOkres);
    } catch (const DbError& e) {
        if (KodBledu::wierszZajety(e.gdsCode()))
            return Wynik::ZamykanyGdzieIndziej;
        throw;
    }
    // -1 means the company's period row was deleted after zamknij read it.
    if (stan < 0)
        return Wynik::BrakOkresu;
    if (stan != 0)
        return Wynik::JuzZamkniety;
    // The rates carried over are the ones the period holds now.
    if (!wczytajOkresSpolki(tr, idSpolki, idOkres, m_przebieg.okres))
        return Wynik::BrakOkresu;
    return std::nullopt;
}

} // namespace orven::rejestry
