#pragma once
// What the document printouts read and compute, without the report engine: the
// print queries' SQL, the amount due and the balances, days overdue, the legal
// texts with their placeholders, the transfer form by the company's setting, the
// area columns by land type, the template of each kind and the serial print order.
#include "platform/data/Money.h"
#include "platform/data/Value.h"
#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace orven::dokumenty {

// The print queries of the print data module (parameters in the comments).
QString SqlQrepDok(); // :ID_DOK
QString SqlQrepUpPoz(); // :ID_DOK
QString SqlQrepDokSpolki(); // :ID_SPOLKI
QString SqlQrepDokRoz(); // :ID_KONTRAH, :ID_SPOLKI, :DZIS (today, for the days overdue)
QString SqlQrepSklPoz(); // :ID_DOK
QString SqlQRozKth(); // :ID_SPOLKI, :ID_OKRES, :ID_KONTRAH
QString SqlQRepSpolkiAdr(); // :ID_SPOLKI

// A member's balance in the company and period (q_roz_kth).
struct SaldoKontrahenta {
    Money nalBiezace, wplatyBiezace, nalZalegle, wplatyZalegle;
};
// NAL_BIEZACE + NAL_ZALEGLE - WPATY_BIEZACE - WPLATY_ZALEGLE, as it stands.
Money Saldo(const SaldoKontrahenta& s);
// "Do zapłaty:": the balance, 0 when negative.
Money DoZaplaty(const SaldoKontrahenta& s);

// Days from the due date to today minus 1, never below 0; none without a due date.
std::optional<int> DniPoTerminie(const QDate& termin, const QDate& dzis);

// The values put into a company's legal-basis text.
struct DanePodstawyPrawnej {
    QString spolkaNazwa, spolkaAdres, spolkaKodPocztowy;
    QDate dataDok;
    Value kosztyUpomnienia; // INFO_KOSZTY_UPOMNIENIA, may be null
};
// The first occurrence of each placeholder is replaced, in the fixed order; a
// second occurrence stays as written. The costs go in unformatted in the first
// block and as "## ##0.00" in the second. The inserted values are text.
QString PodstawPrawna(const QString& tekst, const DanePodstawyPrawnej& d, bool drugiBlok);

enum class SzablonDokumentu { Brak, Skl, Skl1, UpPoz, Wez, Um };
// The built-in template of a kind: contributions by DOMYSLNY_RAPORT_SKL (101 the
// second template, anything else the first), reminders, demand letters, write-offs;
// Brak for every other kind.
SzablonDokumentu SzablonDlaRodzaju(int rodzaj, const Value& domyslnyRaportSkl);

// The bank transfer form of a template.
struct FormularzPrzelewu {
    bool widoczny = false;
    bool kwotaPusta = false; // the form with empty amounts
    Money kwota;
    QString tytul;
};
// Contributions by DRUKUJ_PRZELEW (0 none, 1 the document's amount, 2 the amount due
// with the longer title, 3 empty amounts); demand letters only when
// DRUKUJ_PRZELEW_WEZW is 1, with the amount due; no other template has one.
FormularzPrzelewu Przelew(SzablonDokumentu s, const Value& drukujPrzelew, const Value& drukujPrzelewWezw,
                          const Money& kwotaDokumentu, const Money& doZaplaty, const QString& nrPelny,
                          const QDate& dataDok);

// Area columns of the contribution by TYP_GRUNTU: drained for 0 and 2, meliorated
// for 0 and 1 (null counts as 0, the column's value after the upgrade).
struct KolumnyPowierzchni {
    bool drenowane = true, meliorowane = true;
};
KolumnyPowierzchni KolumnyWgTypuGruntu(const Value& typGruntu);

// One listed document of a serial print.
struct DokumentDoDruku {
    int idDok = 0;
    int rodzaj = 0;
    bool drukUdx = false; // the company prints this kind through analyses
};
struct WynikSerii {
    int przejrzane = 0; // documents handled before the loop ended
    bool przerwane = false; // stopped by the stop key
};
// Walks the list in order; the stop probe is asked before each document. The
// action gets the document and whether it is the first of its kind in the run.
WynikSerii PrzejdzSeryjnie(const QVector<DokumentDoDruku>& lista, const std::function<bool()>& przerwij,
                           const std::function<void(const DokumentDoDruku&, bool pierwszyTegoRodzaju)>& drukuj);

} // namespace orven::dokumenty

namespace orven::dokumenty {

// The analysis print definitions offered for a document: its company's RPT_UDX rows
// whose source equals its kind's source, by OPIS (OPIS, ID_AN, ID_AN_RAPORT).
QString SqlDefinicjeWydrukuDokumentu(); // :ID_DOK
// The error when a company has no definition for the document's source.
QString KomunikatBrakuDefinicji(const QString& nazwaSpolki);

} // namespace orven::dokumenty
