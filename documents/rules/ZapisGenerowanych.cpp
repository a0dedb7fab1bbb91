/*
 * Writes what a generation run produces, all in the run's transaction. The run first locks with
 * ZablokujGenerowanie, which creates the DOK_NUMERACJA row for the kind, company and period when
 * it is missing and then updates it, so a second run at the same time gets GenerowanieZajete.
 * ZapisGenerowanych then draws ids and numbers through one EXECUTE BLOCK prepared on first use. It
 * writes DOK rows with dokument() and hands positions to its DOK_POZ writer until wyslij().
 * ZatwierdzGenerowanie commits, and a commit failure comes back as BladGenerowania, whose text
 * says either that nothing was written or that the register must be checked.
 */
#include "ZapisGenerowanych.h"
#include "DokTypy.h"
#include "platform/data/KodyBledow.h"
#include "platform/data/UnitOfWork.h"

namespace orven::dokumenty {

// Reads in a transaction of its own, committed before the row is used. Because the joins are
// inner, a period with no SPOLKI_OKR row for the company comes back with znaleziono false and
// every other field at its default.
OkresGenerowania WczytajOkresGenerowania(Connection& c, int idSpolki, int idOkres)
{
    Transaction tr(c);
    tr.start();
    Query q(
        tr,
        QStringLiteral("SELECT S.NAZWA1, O.NAZWA AS OKRES, O.DATA_OD, O.DATA_DO, SO.ZAMKNIETY, SO.KOSZTY_UPOMNIENIA "
                       "FROM SPOLKI S JOIN SPOLKI_OKR SO ON SO.ID_SPOLKI = S.ID_SPOLKI "
                       "JOIN DOK_OKRES O ON O.ID_OKRES = SO.ID_OKRES "
                       "WHERE S.ID_SPOLKI = :ID_SPOLKI AND O.ID_OKRES = :ID_OKRES"));
    const Row r = q.bind("ID_SPOLKI", idSpolki).bind("ID_OKRES", idOkres).fetchOne();
    q.close();
    tr.commit();
    OkresGenerowania o;
    if (r.isEmpty())
        return o;
    auto v = [&](const char* pole) { return r.value(q.indexOf(QString::fromLatin1(pole))); };
    o.znaleziono = true;
    o.spolka = v("NAZWA1").toString();
    o.okres = v("OKRES").toString();
    o.dataOd = v("DATA_OD").toDate();
    o.dataDo = v("DATA_DO").toDate();
    o.zamkniety = v("ZAMKNIETY").toInt() != 0;
    o.kosztyUpomnienia = v("KOSZTY_UPOMNIENIA").toMoney();
    return o;
}

namespace {

// Sorts a failed lock into busy or not. The row-held codes and both key errors mean another run is
// at work, so ZablokujGenerowanie reports them as busy and rethrows any other error.
bool zajete(const DbError& e)
{
    // A missing numbering row made by two runs at once ends in a key violation for the second.
    const long kod = e.gdsCode();
    return KodBledu::wierszZajety(kod) || kod == KodBledu::DuplikatKlucza || kod == KodBledu::NaruszonyKlucz;
}

// The row must exist to be locked: NR 0 numbers exactly as a missing row, and a run
// rolled back takes the row it made with it.
const char kZaloz[] = "INSERT INTO DOK_NUMERACJA (ID_DOK_TYP, ID_SPOLKI, ID_OKRES, ID_RAPORT, NR) "
                      "SELECT :TYP, :ID_SPOLKI, :ID_OKRES, 0, 0 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM "
                      "DOK_NUMERACJA WHERE ID_DOK_TYP = :TYP AND ID_SPOLKI = :ID_SPOLKI AND ID_OKRES = :ID_OKRES "
                      "AND ID_RAPORT = 0)";
// SET NR = NR leaves the counter unchanged but takes the row's write lock. Its affected count is 1
// only once the row exists.
const char kZablokuj[] = "UPDATE DOK_NUMERACJA SET NR = NR WHERE ID_DOK_TYP = :TYP AND ID_SPOLKI = :ID_SPOLKI "
                         "AND ID_OKRES = :ID_OKRES AND ID_RAPORT = 0";

// Runs the insert and then the locking update in `tr`. The returned count is the update's, since n
// is overwritten on each pass.
qint64 zablokuj(Transaction& tr, int idDokTyp, int idOkres, int idSpolki)
{
    qint64 n = 0;
    for (const char* sql : {kZaloz, kZablokuj}) {
        Query q(tr, QLatin1String(sql));
        q.bind("TYP", idDokTyp).bind("ID_SPOLKI", idSpolki).bind("ID_OKRES", idOkres);
        n = q.exec();
    }
    return n;
}

// A run whose commit was on its way when the connection went may have been written.
QString tekstBledu(const QString& slowo, const QString& przyczyna, bool wynikNieznany)
{
    // The text has two endings. When the cause's outcome is unknown, the user is sent to the
    // register before running again; otherwise the text says nothing was written.
    return QStringLiteral("Błąd podczas generowania %1:\n\n%2\n\n").arg(slowo, przyczyna)
        + (wynikNieznany ? QStringLiteral("Przed ponownym uruchomieniem generowania sprawdź w rejestrze dokumentów, "
                                          "czy dokumenty zostały zapisane.")
                         : QStringLiteral("Nic nie zostało zapisane."));
}

} // namespace

// Keeps the cause's gds and sql codes, its detail and its outcome-unknown mark, so code that
// inspects the error sees the engine's values while text() carries the run's sentence.
BladGenerowania::BladGenerowania(const QString& slowo, const DbError& przyczyna)
    : DbError(tekstBledu(slowo, przyczyna.text(), przyczyna.outcomeUnknown()), przyczyna.gdsCode(),
              przyczyna.sqlCode()),
      m_slowo(slowo), m_przyczyna(przyczyna)
{
    withDetail(przyczyna.detail());
    if (przyczyna.outcomeUnknown())
        markOutcomeUnknown();
}

// Builds the same sentence and ending as the constructor, with the caller's wording of the cause
// in place of the engine's text.
QString BladGenerowania::tekstZ(const QString& opisPrzyczyny) const
{
    return tekstBledu(m_slowo, opisPrzyczyny, m_przyczyna.outcomeUnknown());
}

QString KomunikatPrzerwania(const QString& slowo)
{
    return QStringLiteral("Generowanie dokumenów %1 przerwane.").arg(slowo);
}

QString OdmowaPrzerwania(const QString& powod, const QString& slowo)
{
    return powod + QStringLiteral("\n\n") + KomunikatPrzerwania(slowo);
}

// Only DbError is wrapped. The cause's outcome-unknown mark carries over and chooses the message's
// ending.
void ZatwierdzGenerowanie(UnitOfWork& u, const QString& slowo)
{
    try {
        u.commit();
    } catch (const DbError& e) {
        throw BladGenerowania(slowo, e);
    }
}

void ZablokujGenerowanie(Transaction& tr, int idDokTyp, int idOkres, int idSpolki, const QString& slowo)
{
    const GenerowanieZajete zajeteGenerowanie(
        QStringLiteral("Generowanie dokumentów %1 tej spółki i okresu jest właśnie wykonywane na innym stanowisku."
                       "\n\nNic nie zostało zapisane. Spróbuj ponownie po jego zakończeniu.")
            .arg(slowo));
    try {
        // The run's transaction would wait on a held row for the whole lock timeout:
        // a NO WAIT attempt first tells the second workstation at once.
        probeLocks(tr.connection(), [&](Transaction& proba) { zablokuj(proba, idDokTyp, idOkres, idSpolki); });
        // Free a moment ago: taken for real in the run's transaction, held until its end.
        if (zablokuj(tr, idDokTyp, idOkres, idSpolki) == 1)
            return;
    } catch (const DbError& e) {
        // Conflict codes from either the probe or the real lock become the busy refusal; any other
        // database error goes on unchanged.
        if (zajete(e))
            throw zajeteGenerowanie;
        throw;
    }
    // A count other than 1 means this transaction locked no row, and that is reported as busy too.
    throw zajeteGenerowanie;
}

// All three writers use the same transaction. m_nowy stays empty until the first call of nowe().
ZapisGenerowanych::ZapisGenerowanych(Transaction& tr) : m_tr(tr), m_dok(tr), m_poz(tr) { }

ZapisGenerowanych::~ZapisGenerowanych() = default;

ZapisGenerowanych::Nowy ZapisGenerowanych::nowy(int idDokTyp, int idOkres, int idSpolki)
{
    // nowe() returns exactly one entry here or throws, so front() is this document's id and
    // number.
    return nowe(idDokTyp, idOkres, idSpolki, 1).front();
}

QVector<ZapisGenerowanych::Nowy> ZapisGenerowanych::nowe(int idDokTyp, int idOkres, int idSpolki, int ile)
{
    // Prepared once with positional markers: the block's own variables are not parameters.
    if (!m_nowy)
        m_nowy = m_tr.prepare(QStringLiteral(
            "EXECUTE BLOCK (TYP INTEGER = ?, ID_OKRES INTEGER = ?, ID_SPOLKI INTEGER = ?, ILE INTEGER = ?) "
            "RETURNS (ID INTEGER, NR INTEGER, NR_PELNY INTEGER, NR_DOK VARCHAR(20)) AS "
            "DECLARE I INTEGER = 0; BEGIN WHILE (I < ILE) DO BEGIN "
            "EXECUTE PROCEDURE SP_GEN_DOK_ID RETURNING_VALUES :ID; "
            "EXECUTE PROCEDURE GEN_NR_DOK (:TYP, :ID_OKRES, :ID_SPOLKI) RETURNING_VALUES :NR, :NR_PELNY, :NR_DOK; "
            "SUSPEND; I = I + 1; END END"));
    // Values go in the marker order TYP, ID_OKRES, ID_SPOLKI, ILE. For example, ILE 3 makes the
    // block loop three times, and each SUSPEND yields one row of ID, NR, NR_PELNY, NR_DOK.
    m_nowy->execute({Value(idDokTyp), Value(idOkres), Value(idSpolki), Value(ile)});
    QVector<Nowy> wynik;
    wynik.reserve(ile);
    Row r;
    while (m_nowy->fetch(r))
        wynik.append({r.value(0).toInt(), {r.value(1).toInt(), r.value(2).toInt(), r.value(3).toString()}});
    // Closing the cursor lets the same prepared statement run again on the next call.
    m_nowy->closeCursor();
    // With fewer rows than asked for, for example 2 of 3, nothing is returned and the error stays
    // in the caller's transaction. ile 0 gives an empty list.
    if (wynik.size() != ile)
        throw DbError(QStringLiteral("Nie wylosowano numeru dokumentu."));
    return wynik;
}

void ZapisGenerowanych::dokument(int idDok, const NumerDokumentu& nr, const DokumentGenerowany& d)
{
    // Starts from the generated row and overrides the fields fixed for every generated kind and
    // the drawn number.
    WierszDok w = d;
    w.idDok = idDok;
    w.idRaport = w.lp = w.rozliczony = 0;
    w.nal = 1;
    // Counts whole days between the two dates as a positive number: a payment date 14 days after
    // the document date gives 14, and 14 days before it gives 14 as well.
    w.terminPlatnosci = int(qAbs(d.dataDok.daysTo(d.dataPlatnosci)));
    w.nrDok = nr.nrDok;
    w.nrDokL = nr.nr;
    w.nrDokPelny = nr.nrPelny;
    using K = KolDok;
    m_dok.wstaw(w,
                {K::IdDok,
                 K::IdDokTyp,
                 K::IdKontrah,
                 K::IdOkres,
                 K::IdSpolki,
                 K::IdRaport,
                 K::CzyKwota,
                 K::CzyOdsetki,
                 K::CzyKosztyUpomnienia,
                 K::Nal,
                 K::Lp,
                 K::Rozliczony,
                 K::DataWpr,
                 K::DataDok,
                 K::DataPlatnosci,
                 K::DataOdsetek,
                 K::TerminPlatnosci,
                 K::NrDok,
                 K::NrDokL,
                 K::NrDokPelny,
                 K::Opis,
                 K::Odsetki,
                 K::KosztyUpomnienia,
                 K::Kwota,
                 K::KwotaDoRozl,
                 K::IdDekret,
                 K::OdsIdDok,
                 K::OdsIdDokOryg,
                 K::OdsKwotaDoRozl});
}

void ZapisGenerowanych::pozycja(int idDok, const DokumentGenerowany& d, const PozycjaGenerowana& p)
{
    // The kind, period and company come from the document, so every position of one document
    // carries the same ones. The three amounts stay optional as given.
    m_poz.dodaj({idDok, p.idDzialki, d.idDokTyp, p.idDokTypPoz, p.kwota, p.koszty, p.ods, d.idOkres, d.idSpolki});
}

void ZapisGenerowanych::wyslij() { m_poz.wyslij(); }

QString ZapisGenerowanych::kodTypu(int idDokTyp)
{
    Query q(m_tr, QStringLiteral("SELECT KOD FROM DOK_TYPY WHERE ID_DOK_TYP = :T"));
    const Row r = q.bind("T", idDokTyp).fetchOne();
    q.close();
    // When DOK_TYPY has no row for the id, the code comes from skrotTypu instead of the table.
    return r.isEmpty() ? skrotTypu(idDokTyp) : r.value(q.indexOf(QStringLiteral("KOD"))).toString();
}

} // namespace orven::dokumenty
