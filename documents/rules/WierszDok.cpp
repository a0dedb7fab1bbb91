/*
 * Maps a DOK row to and from WierszDok through one table, kKolumny, indexed by KolDok, which pairs
 * each column name with a function reading its value. CzytajWierszDok reads every column of a
 * single row. ZapisDok writes through the Transaction it was given. It builds each statement's
 * text on first use and keeps the Query in m_zapytania, keyed by statement kind and column mask,
 * so later writes of the same shape reuse it. A KolumnyDok mask picks the columns an insert or
 * update touches.
 */
#include "WierszDok.h"
#include <QStringList>
#include <array>

namespace orven::dokumenty {

namespace {

// Gives a typed integer null when the optional is empty.
Value nullGdyBrak(const std::optional<int>& v) { return v ? Value(*v) : Value::null(FieldType::Integer); }

// Holds a column name and a value reader; the table's captureless lambdas convert to this plain
// function pointer.
struct Kolumna {
    const char* nazwa;
    Value (*wartosc)(const WierszDok& w);
};

// In the order of KolDok.
const std::array<Kolumna, int(KolDok::Liczba)> kKolumny {{
    {"ID_DOK", [](const WierszDok& w) { return Value(w.idDok); }},
    {"ID_DOK_TYP", [](const WierszDok& w) { return Value(w.idDokTyp); }},
    {"ID_OKRES", [](const WierszDok& w) { return Value(w.idOkres); }},
    {"ID_KONTRAH", [](const WierszDok& w) { return Value(w.idKontrah); }},
    {"ID_SPOLKI", [](const WierszDok& w) { return Value(w.idSpolki); }},
    {"ID_RAPORT", [](const WierszDok& w) { return Value(w.idRaport); }},
    {"NR_DOK", [](const WierszDok& w) { return Value(w.nrDok); }},
    {"NR_DOK_L", [](const WierszDok& w) { return Value(w.nrDokL); }},
    {"NR_DOK_PELNY", [](const WierszDok& w) { return Value(w.nrDokPelny); }},
    {"DATA_DOK", [](const WierszDok& w) { return Value(w.dataDok); }},
    {"DATA_WPR", [](const WierszDok& w) { return Value(w.dataWpr); }},
    {"DATA_PLATNOSCI", [](const WierszDok& w) { return Value(w.dataPlatnosci); }},
    {"DATA_ODSETEK", [](const WierszDok& w) { return Value(w.dataOdsetek); }},
    {"TERMIN_PLATNOSCI",
     [](const WierszDok& w) {
         // The column is written as null only when the term is 0 and bezTerminu is set, which
         // CzytajWierszDok sets for a null read. A stored null therefore reads back as null, while
         // a real 0 stays 0.
         return w.terminPlatnosci == 0 && w.bezTerminu ? Value::null(FieldType::Integer) : Value(w.terminPlatnosci);
     }},
    {"KWOTA", [](const WierszDok& w) { return Value(w.kwota); }},
    {"KOSZTY_UPOMNIENIA", [](const WierszDok& w) { return Value(w.kosztyUpomnienia); }},
    {"ODSETKI", [](const WierszDok& w) { return Value(w.odsetki); }},
    {"KWOTA_DO_ROZL", [](const WierszDok& w) { return Value(w.kwotaDoRozl); }},
    {"CZY_KWOTA", [](const WierszDok& w) { return Value(int(w.czyKwota)); }},
    {"CZY_KOSZTY_UPOMNIENIA", [](const WierszDok& w) { return Value(int(w.czyKosztyUpomnienia)); }},
    {"CZY_ODSETKI", [](const WierszDok& w) { return Value(int(w.czyOdsetki)); }},
    {"ROZLICZONY", [](const WierszDok& w) { return Value(w.rozliczony); }},
    {"NAL", [](const WierszDok& w) { return Value(w.nal); }},
    {"OPIS", [](const WierszDok& w) { return w.opis.isNull() ? Value::null(FieldType::String) : Value(w.opis); }},
    {"ID_DEKRET",
     [](const WierszDok& w) {
         // The same null round trip as TERMIN_PLATNOSCI, using bezDekretu.
         return w.idDekret == 0 && w.bezDekretu ? Value::null(FieldType::Integer) : Value(w.idDekret);
     }},
    {"BLOKADA", [](const WierszDok& w) { return Value(w.blokada); }},
    {"LP", [](const WierszDok& w) { return Value(w.lp); }},
    {"BO", [](const WierszDok& w) { return Value(w.bo); }},
    {"AUTO_ODSETKI", [](const WierszDok& w) { return Value(w.autoOdsetki); }},
    {"BO_ID_ORYG", [](const WierszDok& w) { return nullGdyBrak(w.boIdOryg); }},
    {"ODS_ID_DOK", [](const WierszDok& w) { return nullGdyBrak(w.odsIdDok); }},
    {"ODS_ID_DOK_ORYG", [](const WierszDok& w) { return nullGdyBrak(w.odsIdDokOryg); }},
    {"ODS_KWOTA_DO_ROZL",
     [](const WierszDok& w) { return w.odsKwotaDoRozl ? Value(*w.odsKwotaDoRozl) : Value::null(FieldType::Numeric); }},
}};

// Returns the names in KolDok order, limited to the mask. Column lists, parameter lists and
// wstaw's value vector all follow this one order.
QStringList nazwy(const KolumnyDok& k)
{
    QStringList n;
    for (int i = 0; i < int(KolDok::Liczba); ++i)
        if (k.ma(KolDok(i)))
            n << QString::fromLatin1(kKolumny[i].nazwa);
    return n;
}

QString parametry(const QStringList& n)
{
    QStringList p;
    for (const QString& c : n)
        p << QLatin1Char(':') + c;
    return p.join(QStringLiteral(", "));
}

// With lubPopraw the text becomes UPDATE OR INSERT ... MATCHING (ID_DOK): a row whose ID_DOK
// exists is updated, and any other row is inserted.
QString sqlWstawienia(const KolumnyDok& k, bool lubPopraw)
{
    const QStringList n = nazwy(k);
    return QStringLiteral("%1INSERT INTO DOK (%2) VALUES (%3)%4")
        .arg(lubPopraw ? QStringLiteral("UPDATE OR ") : QString(), n.join(QStringLiteral(", ")), parametry(n),
             lubPopraw ? QStringLiteral(" MATCHING (ID_DOK)") : QString());
}

// Together with the mask bits, these values form the cache key in m_zapytania.
enum Rodzaj { Wstaw, Popraw, WstawLubPopraw, Otwarta, Oddaj, Podstawa };

std::optional<int> intLubBrak(const Value& v) { return v.isNull() ? std::nullopt : std::optional<int>(v.toInt()); }

} // namespace

// Returns nullopt when no row has the id. All columns are read whatever mask later writes use, and
// the null state of TERMIN_PLATNOSCI and ID_DEKRET is kept in bezTerminu and bezDekretu so a write
// can restore it.
std::optional<WierszDok> CzytajWierszDok(SqlSession& s, int idDok)
{
    s.ensureActive();
    QStringList n;
    for (const Kolumna& k : kKolumny)
        n << QString::fromLatin1(k.nazwa);
    Query q(s, QStringLiteral("SELECT %1 FROM DOK WHERE ID_DOK = :ID").arg(n.join(QStringLiteral(", "))));
    q.bind(QStringLiteral("ID"), idDok);
    q.open();
    if (!q.next()) {
        q.close();
        return std::nullopt;
    }
    auto v = [&q](const char* kolumna) { return q.value(QString::fromLatin1(kolumna)); };
    WierszDok w;
    w.idDok = v("ID_DOK").toInt();
    w.idDokTyp = v("ID_DOK_TYP").toInt();
    w.idOkres = v("ID_OKRES").toInt();
    w.idKontrah = v("ID_KONTRAH").toInt();
    w.idSpolki = v("ID_SPOLKI").toInt();
    w.idRaport = v("ID_RAPORT").toInt();
    w.nrDok = v("NR_DOK").toString();
    w.nrDokL = v("NR_DOK_L").toInt();
    w.nrDokPelny = v("NR_DOK_PELNY").toInt();
    w.dataDok = v("DATA_DOK").toDate();
    w.dataWpr = v("DATA_WPR").toDate();
    w.dataPlatnosci = v("DATA_PLATNOSCI").toDate();
    w.dataOdsetek = v("DATA_ODSETEK").toDate();
    w.terminPlatnosci = v("TERMIN_PLATNOSCI").toInt();
    w.bezTerminu = v("TERMIN_PLATNOSCI").isNull();
    w.kwota = v("KWOTA").toMoney();
    w.kosztyUpomnienia = v("KOSZTY_UPOMNIENIA").toMoney();
    w.odsetki = v("ODSETKI").toMoney();
    w.kwotaDoRozl = v("KWOTA_DO_ROZL").toMoney();
    w.czyKwota = v("CZY_KWOTA").toInt() == 1;
    w.czyKosztyUpomnienia = v("CZY_KOSZTY_UPOMNIENIA").toInt() == 1;
    w.czyOdsetki = v("CZY_ODSETKI").toInt() == 1;
    w.rozliczony = v("ROZLICZONY").toInt();
    w.nal = v("NAL").toInt();
    w.opis = v("OPIS").toString();
    w.idDekret = v("ID_DEKRET").toInt();
    w.bezDekretu = v("ID_DEKRET").isNull();
    w.blokada = v("BLOKADA").toInt();
    w.lp = v("LP").toInt();
    w.bo = v("BO").toInt();
    w.autoOdsetki = v("AUTO_ODSETKI").toInt();
    w.boIdOryg = intLubBrak(v("BO_ID_ORYG"));
    w.odsIdDok = intLubBrak(v("ODS_ID_DOK"));
    w.odsIdDokOryg = intLubBrak(v("ODS_ID_DOK_ORYG"));
    const Value ods = v("ODS_KWOTA_DO_ROZL");
    if (!ods.isNull())
        w.odsKwotaDoRozl = ods.toMoney();
    q.close();
    return w;
}

ZapisDok::ZapisDok(Transaction& tr) : m_tr(tr) { }

ZapisDok::~ZapisDok() = default;

// The callback runs only the first time a (rodzaj, klucz) pair is requested, so it must give the
// same text for the same key. The Query lives on the heap behind a shared pointer that is never
// removed, so the returned reference stays valid while this object lives.
Query& ZapisDok::zapytanie(int rodzaj, quint64 klucz, const std::function<QString()>& sql)
{
    auto& q = m_zapytania[qMakePair(rodzaj, klucz)];
    if (!q)
        q = std::make_shared<Query>(m_tr, sql());
    return *q;
}

void ZapisDok::zwiaz(Query& q, const WierszDok& w, const KolumnyDok& k)
{
    for (int i = 0; i < int(KolDok::Liczba); ++i)
        if (k.ma(KolDok(i)))
            q.bind(QString::fromLatin1(kKolumny[i].nazwa), kKolumny[i].wartosc(w));
}

void ZapisDok::wstaw(const WierszDok& w, const KolumnyDok& k)
{
    Query& q = zapytanie(Wstaw, k.bity(), [&k] { return sqlWstawienia(k, false); });
    // The values in the order the text names the columns: a run's thousands of rows
    // look no name up.
    QVector<Value> v;
    v.reserve(int(KolDok::Liczba));
    for (int i = 0; i < int(KolDok::Liczba); ++i)
        if (k.ma(KolDok(i)))
            v.append(kKolumny[i].wartosc(w));
    // This is a positional exec: the values follow nazwy's order because both loops walk KolDok
    // indexes through the same mask.
    q.exec(v);
}

qint64 ZapisDok::popraw(const WierszDok& w, const KolumnyDok& k)
{
    // ID_DOK is kept out of SET and bound below, so the mask may include it or not.
    Query& q = zapytanie(Popraw, k.bity(), [&k] {
        QStringList s;
        for (const QString& c : nazwy(k))
            if (c != QLatin1String("ID_DOK"))
                s << c + QStringLiteral(" = :") + c;
        return QStringLiteral("UPDATE DOK SET %1 WHERE ID_DOK = :ID_DOK").arg(s.join(QStringLiteral(", ")));
    });
    zwiaz(q, w, k);
    // This is bound after zwiaz, so the WHERE key is set even when the mask lacks ID_DOK.
    q.bind(QStringLiteral("ID_DOK"), w.idDok);
    return q.exec();
}

void ZapisDok::wstawLubPopraw(const WierszDok& w, const KolumnyDok& k)
{
    Query& q = zapytanie(WstawLubPopraw, k.bity(), [&k] { return sqlWstawienia(k, true); });
    zwiaz(q, w, k);
    q.exec();
}

void ZapisDok::ustawOtwarta(int idDok, Money kwotaDoRozl, int rozliczony)
{
    // The key is 0 because the text does not depend on any mask.
    Query& q = zapytanie(Otwarta, 0, [] {
        return QStringLiteral("UPDATE DOK SET KWOTA_DO_ROZL = :KWOTA, ROZLICZONY = :ROZLICZONY WHERE ID_DOK = :ID");
    });
    q.bind(QStringLiteral("KWOTA"), kwotaDoRozl).bind(QStringLiteral("ROZLICZONY"), rozliczony);
    q.bind(QStringLiteral("ID"), idDok);
    q.exec();
}

void ZapisDok::oddajRozliczone(int idDok, Money kwota)
{
    Query& q = zapytanie(Oddaj, 0, [] {
        // Adds kwota back to KWOTA_DO_ROZL and derives ROZLICZONY from the new remainder. It
        // becomes 0 when the remainder equals the sum of the parts whose CZY_ flag is 1, 2 when
        // the remainder is zero, and 1 otherwise. With KWOTA 100 and only CZY_KWOTA set: 40 + 60
        // gives 0, -30 + 30 gives 2, and 40 + 20 gives 1. When the flagged parts sum to 0 and the
        // remainder becomes 0, the first branch wins and the result is 0.
        return QStringLiteral(
            "UPDATE DOK SET ROZLICZONY = CASE "
            "WHEN COALESCE(KWOTA_DO_ROZL, 0) + CAST(:K AS NUMERIC(15,2)) = CASE WHEN CZY_KWOTA = 1 THEN "
            "COALESCE(KWOTA, 0) ELSE 0 END "
            "+ CASE WHEN CZY_ODSETKI = 1 THEN COALESCE(ODSETKI, 0) ELSE 0 END "
            "+ CASE WHEN CZY_KOSZTY_UPOMNIENIA = 1 THEN COALESCE(KOSZTY_UPOMNIENIA, 0) ELSE 0 END THEN 0 "
            "WHEN COALESCE(KWOTA_DO_ROZL, 0) + CAST(:K AS NUMERIC(15,2)) = 0 THEN 2 ELSE 1 END, "
            "KWOTA_DO_ROZL = COALESCE(KWOTA_DO_ROZL, 0) + CAST(:K AS NUMERIC(15,2)) WHERE ID_DOK = :ID");
    });
    q.bind(QStringLiteral("K"), kwota).bind(QStringLiteral("ID"), idDok);
    q.exec();
}

void ZapisDok::podniesPodstaweOdsetek(int idDok, Money kwota)
{
    Query& q = zapytanie(Podstawa, 0, [] {
        // A null ODS_KWOTA_DO_ROZL counts as 0, so the first call on a null column sets it to
        // kwota.
        return QStringLiteral(
            "UPDATE DOK SET ODS_KWOTA_DO_ROZL = COALESCE(ODS_KWOTA_DO_ROZL, 0) + :KWOTA WHERE ID_DOK = :ID");
    });
    q.bind(QStringLiteral("KWOTA"), kwota).bind(QStringLiteral("ID"), idDok);
    q.exec();
}

} // namespace orven::dokumenty
