/*
 * Builds the print data module: the company settlement queries with their report, the document
 * print queries, and seven document templates, all created as children of the module. The
 * constructor runs three build steps in an order the later ones need. The transaction exists
 * before the print queries look for it, and the queries exist before the templates bind them. Two
 * slots keep detail queries in step. Scrolling the settlement list sets new parameters on its
 * detail query, and a change in qrep_dok sets new parameters on its positions or parcels and on
 * the balance query, then reopens them.
 */
#include "DM_Raporty.h"
#include "platform/data/Firebird.h"
#include "platform/data/Dataset.h"
#include "platform/report/Report.h"
#include "documents/rules/WydrukDokumentow.h"

// Kept outside any namespace, as Q_INIT_RESOURCE requires; it registers the compiled reports
// resource so the :/reports/ paths can load.
static void initReportResources() { Q_INIT_RESOURCE(reports); }

namespace {

// The value of a document: the amounts whose CZY_ flag is 1.
const char* kWartosc = "(IIF(D.CZY_KWOTA = 1, COALESCE(D.KWOTA, 0), 0)"
                       " + IIF(D.CZY_KOSZTY_UPOMNIENIA = 1, COALESCE(D.KOSZTY_UPOMNIENIA, 0), 0)"
                       " + IIF(D.CZY_ODSETKI = 1, COALESCE(D.ODSETKI, 0), 0))";

// Builds one row per company for the period, each column a sum over the document kinds it names.
// The total columns add all three flagged amounts of a document, while the kind 1, 2 and 0 columns
// each add only one amount. Example: a kind 1 document with KWOTA 100 and ODSETKI 5, both flagged,
// adds 105 to NALEZNOSCI_BIEZACE but only 100 to the kind 1 column, and nothing to
// ODSETKI_BIEZACE, which reads kind 2 only.
QString sqlRozlSp()
{
    const QString v = QString::fromLatin1(kWartosc);
    // Wraps a value in a sum over a comma list of kinds; a document of any other kind adds 0.
    auto sumOf = [&](const QString& kinds, const QString& value) {
        return QStringLiteral("SUM(IIF(D.ID_DOK_TYP IN (%1), %2, 0))").arg(kinds, value);
    };
    // The LEFT JOINs keep a company without a SPOLKI_OKR row or a managing commune, with those
    // columns null. The first arg call fills the nine lowest markers, %1 to %9. The second fills
    // the two left, %10 and %11, with the sums over kinds 12 and 13.
    return QStringLiteral(
               "SELECT S.ID_SPOLKI, O.ID_OKRES, S.NAZWA1, S.NAZWA2, G.GMINA AS GMINA_ZARZ, O.NAZWA AS OKRES,"
               " O.DATA_OD, O.DATA_DO, SO.KWOTA_M, SO.KWOTA_D, SO.KOSZTY_UPOMNIENIA AS SO_KOSZTY_UP,"
               " SO.ODSETKI AS SO_ODSET, SO.ZAMKNIETY,"
               " %1 AS NALEZNOSCI_BIEZACE, %2 AS SLADKI_BIEZACE, %3 AS ODSETKI_BIEZACE,"
               " %4 AS KOSZTY_UPOMNIENIA_BIEZACE, %5 AS UMORZENIA, %6 AS WPLATY_BIEZACE, %7 AS WYPLATY_BIEZACE,"
               " %8 AS NALEZNOSCI_ZALEGLE, %9 AS ZOBOWIAZANIA_ZALEGLE, %10 AS NAL_PRZEN_NA_NOWY_OKR,"
               " %11 AS ZOB_PRZEN_NA_NOWY_OKR"
               " FROM DOK D"
               " JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI"
               " JOIN DOK_OKRES O ON O.ID_OKRES = D.ID_OKRES"
               " LEFT JOIN SPOLKI_OKR SO ON SO.ID_SPOLKI = D.ID_SPOLKI AND SO.ID_OKRES = D.ID_OKRES"
               " LEFT JOIN REJ_GMIN G ON G.ID_GMINA = S.ID_GMINA_ZARZ"
               " WHERE D.ID_OKRES = :ID_OKRES"
               " GROUP BY S.ID_SPOLKI, O.ID_OKRES, S.NAZWA1, S.NAZWA2, G.GMINA, O.NAZWA, O.DATA_OD, O.DATA_DO,"
               " SO.KWOTA_M, SO.KWOTA_D, SO.KOSZTY_UPOMNIENIA, SO.ODSETKI, SO.ZAMKNIETY"
               " ORDER BY S.NAZWA1, S.ID_SPOLKI")
        .arg(sumOf("0, 1, 2", v), sumOf("1", "IIF(D.CZY_KWOTA = 1, COALESCE(D.KWOTA, 0), 0)"),
             sumOf("2", "IIF(D.CZY_ODSETKI = 1, COALESCE(D.ODSETKI, 0), 0)"),
             sumOf("0", "IIF(D.CZY_KOSZTY_UPOMNIENIA = 1, COALESCE(D.KOSZTY_UPOMNIENIA, 0), 0)"), sumOf("4", v),
             sumOf("100, 102", v), sumOf("101, 103", v), sumOf("10", v), sumOf("11", v))
        .arg(sumOf("12", v), sumOf("13", v));
}

// Lists one company's documents of the period by kind, split by the kind's CZY_NALEZNOSC flag.
// GROUP BY 1 and ORDER BY 1 refer to that computed first column, and both literals are cast to one
// type so the column has a single type. WART_DOK sums the same flagged value as the settlement
// totals; ROZL_TAK sums KWOTA_DO_ROZL with nulls as 0.
QString sqlRozlSpDok()
{
    return QStringLiteral(
               "SELECT IIF(T.CZY_NALEZNOSC = 1, CAST('Należności' AS VARCHAR(20)), CAST('Zobowiązania' AS VARCHAR(20))) AS RODZAJ,"
               " T.ID_DOK_TYP, T.KOD, T.NAZWA, SUM(%1) AS WART_DOK, SUM(COALESCE(D.KWOTA_DO_ROZL, 0)) AS ROZL_TAK"
               " FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP"
               " WHERE D.ID_SPOLKI = :ID_SPOLKI AND D.ID_OKRES = :ID_OKRES"
               " GROUP BY 1, T.ID_DOK_TYP, T.KOD, T.NAZWA"
               " ORDER BY 1, T.ID_DOK_TYP")
        .arg(QString::fromLatin1(kWartosc));
}

} // namespace

// The order matters: resources come before any template loads from :/reports/, the transaction
// before the print queries read tr_rap, and the print queries before the templates bind them.
// Swapping the last two steps would bind null datasets.
TDM_Raporty::TDM_Raporty(QObject* owner, orven::Connection* polaczenie) : QObject(owner)
{
    initReportResources();
    budujRozliczenieSpolek(polaczenie);
    budujZapytaniaWydrukow();
    budujWydrukiDokumentow();
}

// The companies' settlement: its two queries, on the module's transaction when there is one.
void TDM_Raporty::budujRozliczenieSpolek(orven::Connection* polaczenie)
{
    q_rozl_sp = new orven::Dataset(this);
    q_rozl_sp->setObjectName("q_rozl_sp");
    q_rozl_sp->setSql(sqlRozlSp());
    // Parameters start as typed nulls, so the queries carry them before a caller sets a period or
    // a company.
    q_rozl_sp->params().set("ID_OKRES", orven::Value::null(orven::FieldType::Integer));
    q_rozl_sp_dok = new orven::Dataset(this);
    q_rozl_sp_dok->setObjectName("q_rozl_sp_dok");
    q_rozl_sp_dok->setSql(sqlRozlSpDok());
    q_rozl_sp_dok->params().set("ID_SPOLKI", orven::Value::null(orven::FieldType::Integer));
    q_rozl_sp_dok->params().set("ID_OKRES", orven::Value::null(orven::FieldType::Integer));
    // Each scroll of the company list runs q_rozl_spAfterScroll, which points the detail query at
    // that row.
    connect(q_rozl_sp, &orven::Dataset::afterScroll, this, &TDM_Raporty::q_rozl_spAfterScroll);
    // Without a connection, tr_rap stays empty and the queries have no session until a caller
    // gives them one.
    if (polaczenie) {
        tr_rap = std::make_unique<orven::Transaction>(*polaczenie);
        q_rozl_sp->setSession(tr_rap.get());
        q_rozl_sp_dok->setSession(tr_rap.get());
    }

    frxRep_RozlSp = new orven::wydruk::Report(this);
    frxRep_RozlSp->setObjectName("frxRep_RozlSp");
    frxRep_RozlSp->loadFromFile(":/reports/frxRep_RozlSp.orep");
    frxRep_RozlSp->bindDataset("frxDB_q_rozl_sp", q_rozl_sp);
    frxRep_RozlSp->bindDataset("frxDB_q_rozl_sp_dok", q_rozl_sp_dok);
}

void TDM_Raporty::budujZapytaniaWydrukow()
{
    // Makes one print query: named, given its SQL, each listed parameter declared as a typed null,
    // and placed on tr_rap when the module has one.
    auto query = [this](const char* name, const QString& sql, std::initializer_list<const char*> params) {
        auto* q = new orven::Dataset(this);
        q->setObjectName(QString::fromLatin1(name));
        q->setSql(sql);
        for (const char* p : params)
            q->params().set(p, orven::Value::null(orven::FieldType::Integer));
        if (tr_rap)
            q->setSession(tr_rap.get());
        return q;
    };
    qrep_dok = query("qrep_dok", orven::dokumenty::SqlQrepDok(), {"ID_DOK"});
    qrep_up_poz = query("qrep_up_poz", orven::dokumenty::SqlQrepUpPoz(), {"ID_DOK"});
    qrep_skl_poz = query("qrep_skl_poz", orven::dokumenty::SqlQrepSklPoz(), {"ID_DOK"});
    q_roz_kth = query("q_roz_kth", orven::dokumenty::SqlQRozKth(), {"ID_SPOLKI", "ID_OKRES", "ID_KONTRAH"});
    qrep_dok_spolki = query("qrep_dok_spolki", orven::dokumenty::SqlQrepDokSpolki(), {"ID_SPOLKI"});
    qrep_dok_roz = query("qrep_dok_roz", orven::dokumenty::SqlQrepDokRoz(), {"ID_KONTRAH", "ID_SPOLKI"});
    // DZIS is fixed to the construction date here; DrukDokumentow::otworz sets it again from its
    // own date before each use.
    qrep_dok_roz->params().set("DZIS", QDate::currentDate());
    q_rep_spolki_adr = query("q_rep_spolki_adr", orven::dokumenty::SqlQRepSpolkiAdr(), {"ID_SPOLKI"});
    // Every dataChanged of qrep_dok runs qrep_dokOtwarty, so opening a document reopens its
    // dependants without the caller doing it.
    connect(qrep_dok, &orven::Dataset::dataChanged, this, &TDM_Raporty::qrep_dokOtwarty);
}

void TDM_Raporty::budujWydrukiDokumentow()
{
    // Loads :/reports/<name>.orep and binds each dataset under the name its template reads. One
    // query can feed several templates, as qrep_dok feeds all five document templates.
    auto report = [this](const char* name, std::initializer_list<std::pair<const char*, orven::Dataset*>> sets) {
        auto* r = new orven::wydruk::Report(this);
        r->setObjectName(QString::fromLatin1(name));
        r->loadFromFile(QStringLiteral(":/reports/%1.orep").arg(QString::fromLatin1(name)));
        for (const auto& [n, ds] : sets)
            r->bindDataset(QString::fromLatin1(n), ds);
        return r;
    };
    frxReport_Skl = report("frxReport_Skl",
                           {{"frxDBDataset_dok", qrep_dok},
                            {"frxDB_skl_poz", qrep_skl_poz},
                            {"frxDBDataset_Spolki", qrep_dok_spolki},
                            {"frxDB_roz_kth", q_roz_kth}});
    frxReport_Skl1 = report("frxReport_Skl1",
                            {{"frxDBDataset_dok", qrep_dok},
                             {"frxDB_skl_poz", qrep_skl_poz},
                             {"frxDBDataset_Spolki", qrep_dok_spolki},
                             {"frxDB_roz_kth", q_roz_kth}});
    frxReport_UpPoz = report("frxReport_UpPoz",
                             {{"frxDBDataset_dok", qrep_dok},
                              {"frxDBDataset_poz", qrep_up_poz},
                              {"frxDBDataset_Spolki", qrep_dok_spolki},
                              {"frxDB_roz_kth", q_roz_kth}});
    frxReport_Wez = report("frxReport_Wez",
                           {{"frxDBDataset_dok", qrep_dok},
                            {"frxDBDataset_poz", qrep_up_poz},
                            {"frxDBDataset_dok_roz", qrep_dok_roz},
                            {"frxDBDataset_Spolki", qrep_dok_spolki},
                            {"frxDB_roz_kth", q_roz_kth}});
    frxReport_Um = report("frxReport_Um",
                          {{"frxDBDataset_dok", qrep_dok},
                           {"frxDBDataset_poz", qrep_up_poz},
                           {"frxDBDataset_dok_roz", qrep_dok_roz},
                           {"frxDBDataset_Spolki", qrep_dok_spolki},
                           {"frxDB_roz_kth", q_roz_kth}});
    // The list both envelope and receipt templates read is bound only at print time, as
    // Dataset_dok_adr; frxRep_PotwOdb gets nothing here.
    frxRep_koperty = report("frxRep_koperty", {{"Dataset_spolki_adr", q_rep_spolki_adr}});
    frxRep_PotwOdb = report("frxRep_PotwOdb", {});
}

std::vector<orven::Dataset*> TDM_Raporty::zapytaniaWydrukow() const
{
    // ustawSesjeWydrukow, the destructor and the serial print's closing step all walk this list,
    // so a print query left out would not follow a session change.
    return {q_rep_spolki_adr, q_roz_kth, qrep_dok, qrep_dok_roz, qrep_dok_spolki, qrep_skl_poz, qrep_up_poz};
}

void TDM_Raporty::ustawSesjeWydrukow(orven::SqlSession* s)
{
    for (orven::Dataset* q : zapytaniaWydrukow()) {
        // Closed first, so no open cursor stays on the session being left.
        q->close();
        q->setSession(s);
    }
}

// The document's positions, parcels and balance follow the document row.
void TDM_Raporty::qrep_dokOtwarty()
{
    // There is no row when qrep_dok is closed or empty; the dependants then get null parameters.
    const bool row = qrep_dok->isActive() && qrep_dok->recNo() >= 0;
    auto v = [&](const char* f) { return row ? qrep_dok->value(f) : orven::Value::null(orven::FieldType::Integer); };
    for (orven::Dataset* q : {qrep_up_poz, qrep_skl_poz}) {
        q->close();
        q->params().set("ID_DOK", v("ID_DOK"));
    }
    q_roz_kth->close();
    q_roz_kth->params().set("ID_SPOLKI", v("ID_SPOLKI"));
    q_roz_kth->params().set("ID_OKRES", v("ID_OKRES"));
    q_roz_kth->params().set("ID_KONTRAH", v("ID_KONTRAH"));
    // Parameters are set even when nothing opens, so a later open already has this document's
    // values.
    if (!qrep_dok->isActive() || !qrep_dok->session())
        return;
    // A contribution prints its parcels, every other kind its positions: the query
    // its template does not read is left closed (a serial print opens these for
    // every document).
    const bool skladka = row && qrep_dok->value("ID_DOK_TYP").toInt() == 1;
    (skladka ? qrep_skl_poz : qrep_up_poz)->open();
    q_roz_kth->open();
}

TDM_Raporty::~TDM_Raporty()
{
    // The queries go before the transaction they may stand on.
    delete q_rozl_sp_dok;
    delete q_rozl_sp;
    // Disconnected before the loop: q_roz_kth is deleted before qrep_dok, so a dataChanged from
    // qrep_dok while it goes would run qrep_dokOtwarty on a deleted query.
    disconnect(qrep_dok, nullptr, this, nullptr);
    for (orven::Dataset* q : zapytaniaWydrukow())
        delete q;
}

// The detail query follows the company row: new parameters, and reopened when open.
void TDM_Raporty::q_rozl_spAfterScroll()
{
    // Without a current row, both detail parameters become null.
    const bool row = q_rozl_sp->isActive() && q_rozl_sp->recNo() >= 0;
    q_rozl_sp_dok->params().set("ID_SPOLKI",
                                row ? q_rozl_sp->value("ID_SPOLKI") : orven::Value::null(orven::FieldType::Integer));
    q_rozl_sp_dok->params().set("ID_OKRES",
                                row ? q_rozl_sp->value("ID_OKRES") : orven::Value::null(orven::FieldType::Integer));
    // Reopened only when it is already open on a session: before the caller's first open,
    // scrolling just stores the parameters.
    if (q_rozl_sp_dok->isActive() && q_rozl_sp_dok->session())
        q_rozl_sp_dok->open();
}
