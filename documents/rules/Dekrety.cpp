/*
 * Builds account postings for documents from posting templates. In each template position,
 * bracketed variables in the description and account texts are replaced with the document's
 * values, the results are checked against the DOK_DEKRETY column widths, and the rows are queued
 * in a batch writer. GeneratorDekretow caches positions per template and keeps its prepared
 * queries for its lifetime. generuj rebuilds one stored document's postings by deleting, adding
 * and sending them, while generujNowy only queues rows for a later wyslij. The free functions
 * create a template with its positions, clear other defaults of a kind, and list a kind's
 * templates with the default first.
 */
#include "Dekrety.h"
#include "PaczkaWierszy.h"

namespace orven::dokumenty {

namespace {

constexpr int kOpisMax = 120;
constexpr int kKontoMax = 60;

// Replaces every case-sensitive occurrence of kod, working from left to right.
void zamien(QString& s, const QString& kod, const QString& wartosc)
{
    qsizetype od = 0;
    while ((od = s.indexOf(kod, od, Qt::CaseSensitive)) >= 0) {
        // Without skipping the inserted text, a value that contains its own code, such as [DOK_NR]
        // replaced by text holding [DOK_NR], would loop forever.
        s.replace(od, kod.size(), wartosc);
        od += wartosc.size(); // what was inserted is not searched again
    }
}

// A text wider than its posting column would fail the whole caller's run with
// the engine's bare truncation error: say which template position it is.
QString wPole(const QString& tekst, int max, const char* pole, int idDekretPoz)
{
    // The check runs after substitution, so a short template can still overflow once a long value
    // is put in; e.g. a 121-character description exceeds kOpisMax.
    if (tekst.size() > max)
        throw DbError(QStringLiteral("Pozycja dekretu %1: %2 po podstawieniu zmiennych ma %3 znaków, "
                                     "a mieści się %4.\n\n%5")
                          .arg(idDekretPoz)
                          .arg(QString::fromLatin1(pole))
                          .arg(tekst.size())
                          .arg(max)
                          .arg(tekst));
    return tekst;
}

} // namespace

QString PodstawZmienneDekretu(const QString& wzor, const ZmienneDekretu& z)
{
    if (!wzor.contains(u'['))
        return wzor; // no variable in it: a run's plain account numbers cost no search
    QString s = wzor;
    // The codes never overlap because each includes its closing bracket, so [DOK_NR] leaves
    // [DOK_NR_PELNY] alone; [KTH_NR] takes the member id as decimal text.
    zamien(s, QStringLiteral("[KTH_NR]"), QString::number(z.kthNr));
    zamien(s, QStringLiteral("[DOK_TYP]"), z.dokTyp);
    zamien(s, QStringLiteral("[DOK_NR]"), z.dokNr);
    // The full number is the kind code and number joined with no separator, e.g. KP and 12 give
    // KP12.
    zamien(s, QStringLiteral("[DOK_NR_PELNY]"), z.dokTyp + z.dokNr);
    zamien(s, QStringLiteral("[RACH_KOD]"), z.rachKod);
    zamien(s, QStringLiteral("[RACH_NR]"), z.rachNr);
    // Both report-number codes receive raportNr, whatever register the document belongs to.
    zamien(s, QStringLiteral("[BANK_RAP_NR]"), z.raportNr);
    zamien(s, QStringLiteral("[KASA_RAP_NR]"), z.raportNr);
    return s;
}

const QStringList& RodzajeKwotDekretu()
{
    // Built once on the first call and returned by reference from then on.
    static const QStringList r = {QStringLiteral("Suma kwot"), QStringLiteral("Kwota"), QStringLiteral("Odsetki"),
                                  QStringLiteral("Koszty upomnienia"), QStringLiteral("Kwota do rozliczenia")};
    return r;
}

GeneratorDekretow::GeneratorDekretow(Transaction& trs) : m_tr(trs) { }
GeneratorDekretow::~GeneratorDekretow() = default;

const QVector<PozycjaDekretu>& GeneratorDekretow::pozycje(int idDekret)
{
    // Each template is read from the database once per generator; later calls, including for a
    // template with no positions, return the cached list.
    auto it = m_szablony.find(idDekret);
    if (it != m_szablony.end())
        return *it;
    // The query is prepared on first use and then rebound for each template id.
    if (!m_pozycje)
        m_pozycje = std::make_unique<Query>(
            m_tr,
            QStringLiteral(
                "SELECT ID_DEKRET_POZ, OPIS, KONTO_WN, KONTO_MA, KWOTA_STR FROM DEKRETY_POZ WHERE ID_DEKRET = :ID_DEKRET"));
    m_pozycje->bind("ID_DEKRET", idDekret);
    QVector<PozycjaDekretu> lista;
    Query& q = *m_pozycje;
    q.open();
    auto v = [&q](const char* pole) { return q.value(QString::fromLatin1(pole)); };
    while (q.next())
        lista.append({v("ID_DEKRET_POZ").toInt(), v("OPIS").toString(), v("KONTO_WN").toString(),
                      v("KONTO_MA").toString(), v("KWOTA_STR").toString()});
    q.close();
    return *m_szablony.insert(idDekret, lista);
}

namespace {

// Postings a statement run writes at most.
constexpr qsizetype kPaczka = 32;

} // namespace

void GeneratorDekretow::dodaj(int idDok, int idDekret, const ZmienneDekretu& z, const Value& kwota)
{
    // The batch writer is created on the first posting, with kPaczka as its size.
    if (!m_wstaw)
        m_wstaw = std::make_unique<PaczkaWierszy>(
            m_tr, QStringLiteral("DOK_DEKRETY"),
            QStringList {QStringLiteral("ID_DOK"), QStringLiteral("ID_DEKRET_POZ"), QStringLiteral("OPIS"),
                         QStringLiteral("KONTO_WN"), QStringLiteral("KONTO_MA"), QStringLiteral("KWOTA")},
            kPaczka);
    // Each template position gives one row. The amount is set only where KWOTA_STR equals
    // kKwotaDokumentu, and the other rows get a numeric null. A text that is too long throws
    // before its own row is queued, while the earlier positions of the same call stay queued.
    for (const PozycjaDekretu& p : pozycje(idDekret))
        m_wstaw->dodaj({Value(idDok), Value(p.idDekretPoz),
                        Value(wPole(PodstawZmienneDekretu(p.opis, z), kOpisMax, "opis", p.idDekretPoz)),
                        Value(wPole(PodstawZmienneDekretu(p.kontoWn, z), kKontoMax, "konto WN", p.idDekretPoz)),
                        Value(wPole(PodstawZmienneDekretu(p.kontoMa, z), kKontoMax, "konto MA", p.idDekretPoz)),
                        p.kwotaStr == QLatin1String(kKwotaDokumentu) ? kwota : Value::null(FieldType::Numeric)});
}

void GeneratorDekretow::wyslij()
{
    // Does nothing until the first posting has been queued.
    if (m_wstaw)
        m_wstaw->wyslij();
}

bool GeneratorDekretow::generuj(int idDok)
{
    m_tr.ensureActive();
    wyslij(); // what is gathered lands before the document's postings are rebuilt
    if (!m_zrodlo)
        m_zrodlo = std::make_unique<Query>(
            m_tr,
            QStringLiteral("SELECT D.ID_DEKRET, K.ID_KONTRAH AS KTH_NR, T.KOD AS DOK_TYP, D.NR_DOK, D.KWOTA, "
                           "R.NR_STR AS RAP_NR, RA.KOD AS RACH_KOD, RA.ID_RACHUNEK AS RACH_NR "
                           "FROM DOK D "
                           "JOIN KONTRAH K ON K.ID_KONTRAH = D.ID_KONTRAH "
                           "JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI "
                           "JOIN DOK_OKRES O ON O.ID_OKRES = D.ID_OKRES "
                           "JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
                           "LEFT JOIN RAPORTY R ON R.ID_RAPORT = D.ID_RAPORT "
                           "LEFT JOIN RACHUNKI RA ON RA.ID_RACHUNEK = R.ID_RACHUNEK "
                           "WHERE D.ID_DOK = :ID_DOK"));
    m_zrodlo->bind("ID_DOK", idDok);
    const Row r = m_zrodlo->fetchOne();
    m_zrodlo->close();
    // A document that no longer exists, or that lacks its member, company, period or type row
    // under the inner joins, returns true with nothing deleted or written.
    if (r.isEmpty())
        return true;
    auto v = [&](const char* pole) { return r.value(m_zrodlo->indexOf(QString::fromLatin1(pole))); };
    const int idDekret = v("ID_DEKRET").toInt();
    // ID_DEKRET 0 returns false before the delete, so the document's existing postings stay as
    // they are.
    if (idDekret == 0)
        return false;
    ZmienneDekretu z;
    z.kthNr = v("KTH_NR").toInt();
    z.dokTyp = v("DOK_TYP").toString();
    z.dokNr = v("NR_DOK").toString();
    z.raportNr = v("RAP_NR").toString();
    z.rachKod = v("RACH_KOD").toString();
    // RACH_NR is empty when the document has no report or the report has no account; otherwise it
    // is the account id as decimal text.
    z.rachNr = v("RACH_NR").isNull() ? QString() : QString::number(v("RACH_NR").toInt64());
    if (!m_usun)
        m_usun = std::make_unique<Query>(m_tr, QStringLiteral("EXECUTE PROCEDURE DEL_DEKRET_DOK_POZ :ID_DOK"));
    // The old postings are removed before the new ones are queued, and the following wyslij sends
    // the new ones before this call returns.
    m_usun->bind("ID_DOK", idDok).exec();
    dodaj(idDok, idDekret, z, v("KWOTA"));
    wyslij();
    return true;
}

void GeneratorDekretow::generujNowy(int idDok, int idDekret, const ZmienneDekretu& z, const Value& kwota)
{
    // Without a template nothing is added; unlike generuj, nothing is deleted or sent here, and
    // the rows wait in the batch until wyslij or generuj runs.
    if (idDekret == 0)
        return;
    m_tr.ensureActive();
    dodaj(idDok, idDekret, z, kwota);
}

void GenerujDekrety(int idDok, Transaction& trs, bool zatwierdz)
{
    GeneratorDekretow g(trs);
    // The commit happens only when the caller asked for it and generuj returned true, so a
    // document without a template is never committed here, while a missing document still is.
    const bool zatwierdzic = g.generuj(idDok) && zatwierdz;
    if (zatwierdzic)
        trs.commit();
}

int DodajDekret(Transaction& tr, const QString& nazwa, int idDokTyp, bool domyslny,
                const QVector<PozycjaDekretu>& pozycje)
{
    tr.ensureActive();
    // The ids come from generator selects run in tr, so the header and its positions go into the
    // same transaction, and nothing is committed here.
    Query id(tr, QStringLiteral("SELECT ID FROM SP_GEN_DEKRETY_ID"));
    id.fetchOne();
    const int idDekret = id.value(QStringLiteral("ID")).toInt();
    Query d(tr,
            QStringLiteral("INSERT INTO DEKRETY (ID_DEKRET, NAZWA, ID_DOK_TYP, DOMYSLNY, BLOKADA) "
                           "VALUES (:ID, :NAZWA, :TYP, :DOMYSLNY, 0)"));
    d.bind("ID", idDekret).bind("NAZWA", nazwa).bind("TYP", idDokTyp).bind("DOMYSLNY", domyslny ? 1 : 0).exec();
    Query pid(tr, QStringLiteral("SELECT ID FROM SP_GEN_DEKRETY_POZ_ID"));
    Query p(tr,
            QStringLiteral("INSERT INTO DEKRETY_POZ (ID_DEKRET_POZ, ID_DEKRET, OPIS, KONTO_WN, KONTO_MA, "
                           "CZY_KONTO_WN, CZY_KONTO_MA, KWOTA_STR) "
                           "VALUES (:ID, :ID_DEKRET, :OPIS, :WN, :MA, :CZY_WN, :CZY_MA, :KWOTA_STR)"));
    for (const PozycjaDekretu& poz : pozycje) {
        pid.fetchOne();
        const int idPoz = pid.value(QStringLiteral("ID")).toInt();
        // Closing after each fetch lets the next fetchOne run the select again and draw a new id
        // for every position.
        pid.close();
        p.bind("ID", idPoz)
            .bind("ID_DEKRET", idDekret)
            .bind("OPIS", poz.opis)
            .bind("WN", poz.kontoWn)
            .bind("MA", poz.kontoMa)
            .bind("CZY_WN", poz.kontoWn.isEmpty() ? 0 : 1)
            .bind("CZY_MA", poz.kontoMa.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"))
            .bind("KWOTA_STR", poz.kwotaStr);
        p.exec();
    }
    return idDekret;
}

void ZdejmijInneDomyslne(UnitOfWork& u, int idDekret, int idDokTyp)
{
    // Clears only the templates of the same kind that are currently marked default, leaves
    // idDekret itself unchanged, and runs uncommitted in the caller's unit.
    Query q(u.transaction(),
            QStringLiteral("UPDATE DEKRETY SET DOMYSLNY = 0 "
                           "WHERE ID_DOK_TYP = :TYP AND ID_DEKRET <> :ID AND DOMYSLNY <> 0"));
    q.bind("TYP", idDokTyp).bind("ID", idDekret).exec();
}

SzablonyDekretow szablonyDekretow(Connection& c, int idDokTyp)
{
    // Reads in its own transaction on c, started and committed here, apart from any transaction
    // the caller holds.
    Transaction tr(c);
    tr.start();
    Query q(tr,
            QStringLiteral("SELECT ID_DEKRET, NAZWA FROM DEKRETY WHERE ID_DOK_TYP = :ID_DOK_TYP "
                           "ORDER BY DOMYSLNY DESC, NAZWA"));
    q.bind("ID_DOK_TYP", idDokTyp);
    SzablonyDekretow s;
    q.open();
    while (q.next()) {
        s.id.append(q.value(QStringLiteral("ID_DEKRET")).toInt());
        s.nazwy.append(q.value(QStringLiteral("NAZWA")).toString());
    }
    q.close();
    tr.commit();
    return s;
}

} // namespace orven::dokumenty
