/*
 * Keeps a parcel's rules apart from any window: which area fields a land type shows, the checks
 * and derived values of a save, the delete checks and the delete itself, and the user texts.
 * sprawdzZapis works only on a StanZapisu snapshot. The delete path reads DZIALKI, DOK_POZ and
 * DZIALKI_SPRZ, and usunDzialke repeats the whole check before it deletes.
 */
#include "registers/rules/Dzialki.h"

namespace orven::rejestry {

WidocznePowierzchnie widocznePowierzchnie(const Value& typGruntu)
{
    // A NULL land type counts as 0, so it shows both areas, as does any value other than 1 or 2.
    const int t = typGruntu.isNull() ? 0 : typGruntu.toInt();
    if (t == 1)
        return {true, false};
    if (t == 2)
        return {false, true};
    return {true, true};
}

WynikZapisu sprawdzZapis(const StanZapisu& s)
{
    WynikZapisu w;
    // POW is computed before the checks, so even a refused result carries it.
    w.pow = s.powD + s.powM;
    // A NULL earlier value, as for a new row, never counts as a change. Example: POW_D read as
    // 1.50 and now 2.00 sets the flag.
    auto zmieniona = [](const Value& przed, Money teraz) { return !przed.isNull() && przed.toMoney() != teraz; };
    w.zmianaPowierzchni
        = zmieniona(s.powDPrzed, s.powD) || zmieniona(s.powMPrzed, s.powM) || zmieniona(s.powPrzed, w.pow);
    // The change flag is set even when the save is then refused. Negative areas are checked before
    // the lessee, so that refusal wins when both fail.
    if (s.powD < Money {} || s.powM < Money {}) {
        w.odmowa = QStringLiteral("Powierzchnia działki nie może być ujemna.");
        return w;
    }
    if (s.dzierzawa == 1 && s.idDzierzawcy == 0) {
        w.odmowa = tekstBrakDzierzawcy();
        return w;
    }
    // Without a lease, payer and lessee are posted as 0 whatever the window held. Example:
    // dzierzawa 0 with lessee 7 posts 0.
    w.platnik = s.dzierzawa == 1 ? s.platnik : 0;
    w.idDzierzawcy = s.dzierzawa == 1 ? s.idDzierzawcy : 0;
    w.zapisz = true;
    return w;
}

const QString& tekstZmianaPowierzchni()
{
    static const QString t = QStringLiteral("Zamiana powierzchni działki");
    return t;
}
const QString& tekstBrakDzierzawcy()
{
    static const QString t = QStringLiteral("Należy wprowadzić dane dzierżawcy.");
    return t;
}
const QString& tekstTylkoModyfikacja()
{
    static const QString t = QStringLiteral("Opcja dostępna w trybie pracy Modyfikacja.");
    return t;
}
const QString& tekstNieaktywnaLubSprzedana()
{
    static const QString t = QStringLiteral("Działka jest nieaktywna lub sprzedana.\nOperacja zablokowana.");
    return t;
}
const QString& tekstSprzedanaWModule()
{
    static const QString t = QStringLiteral("Sprzedaży działki dokonuje się w module Działki");
    return t;
}

QString tekstDokumentSkladkowy(bool usuwanie, const QString& nrDok)
{
    return QStringLiteral("Dla wybranej działki został już wystawiony dokument składkowy.\n\n")
        + (usuwanie ? QStringLiteral("Usuwanie zablokowane.\n\nJeżeli chcesz usunąć działkę należy z dokumentu\n")
                    : QStringLiteral("Modyfikacja zablokowana.\n\nJeżeli chcesz poprawić działkę należy z dokumentu\n"))
        + nrDok + QStringLiteral(" usunąć pozycję z tą działką.");
}

namespace {
int policz(SqlSession& s, const QString& sql, int id)
{
    Query q(s, sql);
    q.bind("ID", Value(id));
    const Row r = q.fetchOne();
    // Returns the first column of the first row, or 0 when there is no row.
    return r.isEmpty() ? 0 : r[0].toInt();
}
} // namespace

UsuwanieDzialki sprawdzUsuniecieDzialki(SqlSession& s, int idDzialki, QString* nrDzialki)
{
    Query q(s, QStringLiteral("SELECT NR_DZIALKI, UZYTA FROM DZIALKI WHERE ID_DZIALKI = :ID"));
    q.bind("ID", Value(idDzialki));
    const Row r = q.fetchOne();
    if (r.isEmpty())
        return UsuwanieDzialki::BrakDzialki;
    // The number is filled for any parcel that is found, also when the delete is then refused.
    if (nrDzialki)
        *nrDzialki = r[0].toString();
    // The first check that matches decides, in this order: the UZYTA flag, then document lines,
    // then sale or division lines.
    if (!r[1].isNull() && r[1].toInt() == 1)
        return UsuwanieDzialki::Uzyta;
    // The usage flag is kept by the database side and can lag; the rows themselves decide.
    if (policz(s, QStringLiteral("SELECT COUNT(*) FROM DOK_POZ WHERE ID_DZIALKI = :ID"), idDzialki) > 0)
        return UsuwanieDzialki::NaDokumentach;
    // A parcel counts on either side of a sale or division line.
    if (policz(s,
               QStringLiteral("SELECT COUNT(*) FROM DZIALKI_SPRZ WHERE ID_DZIALKI_OLD = :ID OR ID_DZIALKI_NEW = :ID"),
               idDzialki)
        > 0)
        return UsuwanieDzialki::WSprzedazy;
    return UsuwanieDzialki::Mozliwe;
}

QString tekstOdmowyUsuniecia(UsuwanieDzialki u)
{
    switch (u) {
    case UsuwanieDzialki::Uzyta:
        return QStringLiteral("Działka została użyta w rozrachunkach.\nUsuwanie zablokowane.\n\n"
                              "Aby działka nie była brana w rozrachunkach należy ustawić ją jako NIEAKTYWNĄ.");
    case UsuwanieDzialki::NaDokumentach:
        return QStringLiteral("Działka występuje w pozycjach dokumentów.\nUsuwanie zablokowane.\n\n"
                              "Aby działka nie była brana w rozrachunkach należy ustawić ją jako NIEAKTYWNĄ.");
    case UsuwanieDzialki::WSprzedazy:
        return QStringLiteral("Działka występuje w sprzedaży lub podziale działek.\nUsuwanie zablokowane.");
    // BrakDzialki and Mozliwe have no refusal text.
    default: return {};
    }
}

QString pytanieUsuniecia(const QString& nrDzialki)
{
    return QStringLiteral("Czy usunąć działkę o numerze: ") + nrDzialki + QStringLiteral("?");
}

UsuwanieDzialki usunDzialke(SqlSession& s, int idDzialki)
{
    const UsuwanieDzialki u = sprawdzUsuniecieDzialki(s, idDzialki);
    if (u != UsuwanieDzialki::Mozliwe)
        return u;
    // The UZYTA condition is repeated, so the row stays if the flag was set after the check.
    Query d(s, QStringLiteral("DELETE FROM DZIALKI WHERE ID_DZIALKI = :ID AND COALESCE(UZYTA, 0) = 0"));
    d.bind("ID", Value(idDzialki));
    d.exec();
    return u;
}

bool tylkoDoPokazu(SqlSession& s, int idDzialki)
{
    // True when the parcel is marked sold, or is the old parcel of a sale line with WYKONANO set.
    // A missing parcel gives false.
    return policz(s,
                  QStringLiteral(
                      "SELECT COUNT(*) FROM DZIALKI D WHERE D.ID_DZIALKI = :ID AND (COALESCE(D.SPRZEDANA, 0) <> 0 "
                      "OR EXISTS (SELECT 1 FROM DZIALKI_SPRZ S WHERE S.ID_DZIALKI_OLD = D.ID_DZIALKI "
                      "AND COALESCE(S.WYKONANO, 0) <> 0))"),
                  idDzialki)
        > 0;
}

} // namespace orven::rejestry
