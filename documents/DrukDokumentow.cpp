/*
 * Prints documents from the print queries of TDM_Raporty. It prints one document at a time, or
 * runs a series that fills up to three templates (contributions, kind 0 and kind 3) and shows each
 * once at the end. Each print puts the print queries on the register's transaction and opens
 * qrep_dok for the document, whose slot reopens its dependants. It then computes the template
 * variables and prepares the report. Documents marked DRUK_UDX go to a registered analysis
 * instead, when one exists. During a serial run, a session that reuses prepared statements stands
 * between the queries and the transaction.
 */
#include "DrukDokumentow.h"
#include "DM_Raporty.h"
#include "Fm_wydruk_dok_udx.h"
#include "platform/ui/Messages.h"
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include "platform/report/Report.h"
#include "window/RejestrOkien.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <unordered_map>
#include <vector>

using namespace orven::wspolne;

namespace orven::dokumenty {

namespace {

// Filled by the analyses when they register their services; empty: the templates print.
const auto& przezAnalize() { return okna::rejestrOkien().uslugi().drukujPrzezAnalize; }

// Follows the Enter keys while the application runs.
class StanEnter : public QObject {
public:
    // True between a press and the matching release of Return or Enter; auto-repeated presses do
    // not change it.
    bool wcisniety = false;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !k->isAutoRepeat())
                wcisniety = e->type() == QEvent::KeyPress;
        }
        // Only observes: every event still goes on to its receiver.
        return QObject::eventFilter(o, e);
    }
};

// Returns the first column of the first row, or a null Value when the document has no row.
Value scalarOf(Transaction& tr, const QString& sql, int idDok)
{
    Query q(tr, sql);
    q.bind("ID_DOK", idDok);
    const Row r = q.fetchOne();
    return r.isEmpty() ? Value() : r.value(0);
}

// A session over a transaction that keeps each select prepared once: a serial print
// opens the same print queries for every document. A statement is lent to one user
// at a time; a second user at once gets one of its own.
class SesjaPrzygotowanych : public SqlSession {
public:
    explicit SesjaPrzygotowanych(Transaction& tr) : m_tr(tr) { }

    // The first user of a text gets the cached statement, prepared once and lent through a
    // wrapper. A second user at the same time gets a fresh statement that is never cached.
    // Example: two datasets opening the same select together each get a cursor of their own.
    std::unique_ptr<PreparedStatement> prepare(const QString& sql) override
    {
        Wpis& wpis = znajdz(sql);
        if (wpis.wypozyczone)
            return m_tr.prepare(sql);
        if (!wpis.polecenie)
            wpis.polecenie = m_tr.prepare(sql);
        return std::make_unique<Wypozyczone>(wpis);
    }
    void ensureActive() override { m_tr.ensureActive(); }

private:
    struct Wpis {
        std::unique_ptr<PreparedStatement> polecenie;
        bool wypozyczone = false;
    };
    // The queries hand over the same shared text for every document: known by its
    // data before the long text is hashed.
    Wpis& znajdz(const QString& sql)
    {
        // Matches by shared buffer and length, which is cheap. A copy with the same text in
        // another buffer misses here but still finds its entry in the map below.
        for (const auto& [tekst, wpis] : m_ostatnie)
            if (tekst.constData() == sql.constData() && tekst.size() == sql.size())
                return *wpis;
        Wpis& wpis = m_zapytania[sql]; // nodes stay where they are as the map grows
        // Only the first 16 texts get the fast path; later ones are found through the hash map
        // alone.
        if (m_ostatnie.size() < 16)
            m_ostatnie.emplace_back(sql, &wpis);
        return wpis;
    }
    class Wypozyczone : public PreparedStatement {
    public:
        // Marking the entry lent makes prepare hand further users their own statement until this
        // wrapper is destroyed.
        explicit Wypozyczone(Wpis& w) : m_w(w) { m_w.wypozyczone = true; }
        // Never throws: a failing closeCursor drops the cached statement instead. The lent flag is
        // cleared either way.
        ~Wypozyczone() override
        {
            try {
                m_w.polecenie->closeCursor();
            } catch (...) {
                m_w.polecenie.reset(); // prepared afresh next time
            }
            m_w.wypozyczone = false;
        }
        const QVector<FieldDef>& outputFields() const override { return m_w.polecenie->outputFields(); }
        void execute(const QVector<Value>& p) override { m_w.polecenie->execute(p); }
        bool fetch(Row& row) override { return m_w.polecenie->fetch(row); }
        void fetchInto(RowStore& store) override { m_w.polecenie->fetchInto(store); }
        qint64 rowsAffected() const override { return m_w.polecenie->rowsAffected(); }
        void closeCursor() override { m_w.polecenie->closeCursor(); }

    private:
        Wpis& m_w;
    };

    Transaction& m_tr;
    std::unordered_map<QString, Wpis> m_zapytania;
    std::vector<std::pair<QString, Wpis*>> m_ostatnie;
};

// A null field reads as an empty Money rather than failing the conversion.
Money kwotaZPola(const Dataset& d, const char* f)
{
    const Value v = d.value(QString::fromLatin1(f));
    return v.isNull() ? Money() : v.toMoney();
}

} // namespace

// Installs the filter once, lazily, when an application exists; before that it returns false.
// processEvents lets pending key events reach the filter before the state is read.
bool KlawiszEnterWcisniety()
{
    static StanEnter* stan = nullptr;
    if (!stan && QCoreApplication::instance()) {
        stan = new StanEnter;
        stan->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(stan);
    }
    QCoreApplication::processEvents();
    return stan && stan->wcisniety;
}

// dzis is taken once, so every document of one printer object gets the same DZIS, even when a run
// passes midnight.
DrukDokumentow::DrukDokumentow(Kontekst& k, TDM_Raporty& dm, Transaction& tr, QWidget* parent)
    : wersja(k.ustawienia.wersjaProgramu), uzytkownik(k.uzytkownik.nazwa), dzis(QDate::currentDate()), m_k(k), m_dm(dm),
      m_tr(tr), m_parent(parent)
{
}

// Returns false when the document has no row. The company query reopens only when it is closed or
// the company differs from the last one. Example: companies 7, 7, 9 open it on the first and third
// documents. Only kinds 3 and 4 open qrep_dok_roz.
bool DrukDokumentow::otworz(int idDok)
{
    m_dm.qrep_dok->params().set("ID_DOK", idDok);
    m_dm.qrep_dok->open(); // reopens its positions, parcels and balance
    if (m_dm.qrep_dok->isEmpty())
        return false;
    const Value sp = m_dm.qrep_dok->value("ID_SPOLKI");
    if (!m_dm.qrep_dok_spolki->isActive() || sp.toInt() != m_spolkaKont) {
        m_dm.qrep_dok_spolki->params().set("ID_SPOLKI", sp);
        m_dm.qrep_dok_spolki->open();
        m_spolkaKont = sp.toInt();
    }
    const int rodzaj = m_dm.qrep_dok->value("ID_DOK_TYP").toInt();
    if (rodzaj == 3 || rodzaj == 4) {
        m_dm.qrep_dok_roz->params().set("ID_KONTRAH", m_dm.qrep_dok->value("ID_KONTRAH"));
        m_dm.qrep_dok_roz->params().set("ID_SPOLKI", sp);
        m_dm.qrep_dok_roz->params().set("DZIS", dzis);
        m_dm.qrep_dok_roz->open();
    }
    return true;
}

// Brak and any unlisted value give nullptr, which callers treat as nothing to print.
wydruk::Report* DrukDokumentow::szablon(SzablonDokumentu s) const
{
    switch (s) {
    case SzablonDokumentu::Skl: return m_dm.frxReport_Skl;
    case SzablonDokumentu::Skl1: return m_dm.frxReport_Skl1;
    case SzablonDokumentu::UpPoz: return m_dm.frxReport_UpPoz;
    case SzablonDokumentu::Wez: return m_dm.frxReport_Wez;
    case SzablonDokumentu::Um: return m_dm.frxReport_Um;
    case SzablonDokumentu::Brak: break;
    }
    return nullptr;
}

// The values the template shows that are computed here; texts are handed over as
// text (a template without one of them simply lacks it).
void DrukDokumentow::ustawZmienne(wydruk::Report* r, SzablonDokumentu s)
{
    const Dataset& d = *m_dm.qrep_dok;
    const Dataset& k = *m_dm.q_roz_kth;
    // With no balance row, all four amounts stay empty Money.
    const bool jestSaldo = k.isActive() && !k.isEmpty();
    SaldoKontrahenta saldo;
    if (jestSaldo)
        saldo = {kwotaZPola(k, "NAL_BIEZACE"), kwotaZPola(k, "WPATY_BIEZACE"), kwotaZPola(k, "NAL_ZALEGLE"),
                 kwotaZPola(k, "WPLATY_ZALEGLE")};
    const Money doZaplaty = DoZaplaty(saldo);
    // Cleared first, so no value from the previous document or template stays set.
    r->clearVariables();
    // Quoted variables get the text wrapped in single quotes, so the template reads it as a
    // string.
    r->setQuotedVariable("Wersja", QLatin1Char('\'') + wersja + QLatin1Char('\''));
    r->setQuotedVariable("UZYTKOWNIK", QLatin1Char('\'') + uzytkownik + QLatin1Char('\''));
    r->setVariable("DO_ZAPLATY", Value(doZaplaty.toDisplay(2)));
    r->setVariable("SALDO", Value(Saldo(saldo).toDisplay(2)));
    Money poz; // "Kwota dokumentu:" of the letters: the positions' open amounts
    const Dataset& p = *m_dm.qrep_up_poz;
    // Adds only non-null open amounts, and only when the positions query is open.
    for (int i = 0; p.isActive() && i < p.rowCount(); ++i) {
        const Value v = p.valueAt(i, p.fieldIndex("KWOTA_DO_ROZL"));
        if (!v.isNull())
            poz += v.toMoney();
    }
    r->setVariable("KWOTA_POZ", Value(poz.toDisplay(2)));

    const DanePodstawyPrawnej dp {d.value("SPOLKA_NAZWA").toString(), d.value("SPOLKA_ADRES").toString(),
                                  d.value("SPOLKA_KOD_POCZTOWY").toString(), d.value("DATA_DOK").toDate(),
                                  d.value("INFO_KOSZTY_UPOMNIENIA")};
    r->setVariable("PODSTAWA_PRAWNA_1", Value(PodstawPrawna(d.value("PODSTAWA_PRAWNA_1").toString(), dp, false)));
    r->setVariable("PODSTAWA_PRAWNA_2", Value(PodstawPrawna(d.value("PODSTAWA_PRAWNA_2").toString(), dp, true)));

    const FormularzPrzelewu f
        = Przelew(s, d.value("DRUKUJ_PRZELEW"), d.value("DRUKUJ_PRZELEW_WEZW"), kwotaZPola(d, "KWOTA"), doZaplaty,
                  d.value("NR_PELNY").toString(), d.value("DATA_DOK").toDate());
    r->setVariable("PRZELEW", Value(f.widoczny ? 1 : 0));
    r->setVariable("PRZELEW_KWOTA", Value(f.kwotaPusta ? QString() : f.kwota.toDisplay(2)));
    r->setVariable("PRZELEW_TYTUL", Value(f.tytul));
    const KolumnyPowierzchni kol = KolumnyWgTypuGruntu(d.value("TYP_GRUNTU"));
    r->setVariable("POW_D", Value(kol.drenowane ? 1 : 0));
    r->setVariable("POW_M", Value(kol.meliorowane ? 1 : 0));
}

// Returns 0 without showing when podglad is off, leaving the prepared report unshown.
int DrukDokumentow::pokaz(wydruk::Report* r) { return podglad ? r->showPrepared(m_parent) : 0; }

// m_spolkaKont is reset to -1, so the company query reopens for this document. A DRUK_UDX document
// goes to the analysis with a preview when one is registered; otherwise a kind with no template
// returns false.
bool DrukDokumentow::drukujDokument(int idDok)
{
    m_dm.ustawSesjeWydrukow(&m_tr);
    m_spolkaKont = -1;
    if (!otworz(idDok))
        return false;
    if (m_dm.qrep_dok->value("DRUK_UDX").toInt() == 1 && przezAnalize()) {
        drukujPrzezAnalize(idDok, m_dm.qrep_dok->value("SPOLKA_NAZWA").toString(), false);
        return true;
    }
    const SzablonDokumentu s
        = SzablonDlaRodzaju(m_dm.qrep_dok->value("ID_DOK_TYP").toInt(), m_dm.qrep_dok->value("DOMYSLNY_RAPORT_SKL"));
    wydruk::Report* r = szablon(s);
    if (!r)
        return false;
    ustawZmienne(r, s);
    r->prepare(true); // a single print never shows an earlier document again
    pokaz(r);
    return true;
}

// With no definition the clerk sees an error and gets nothing. Exactly one definition is taken
// without asking. Several open the picker, and cancelling it gives nothing. The result is q_an's
// current row: analysis id and report id.
std::optional<std::pair<int, int>> DrukDokumentow::wybierzDefinicje(int idDok, const QString& nazwaSpolki)
{
    Tform_wydruk_dok_udx picker(m_k, m_parent, idDok, &m_tr);
    if (picker.q_an->isEmpty()) {
        ui::MessageDlg(KomunikatBrakuDefinicji(nazwaSpolki), ui::DlgType::Error, {ui::Ok});
        return std::nullopt;
    }
    if (picker.q_an->rowCount() > 1) {
        ui::execModal(&picker);
        if (!picker.Wybrano)
            return std::nullopt;
    }
    return std::make_pair(picker.q_an->value("ID_AN").toInt(), picker.q_an->value("ID_AN_RAPORT").toInt());
}

void DrukDokumentow::drukujPrzezAnalize(int idDok, const QString& nazwaSpolki, bool bezPodgladu)
{
    const auto def = wybierzDefinicje(idDok, nazwaSpolki);
    // A definition with a zero id prints nothing and shows nothing.
    if (def && def->first != 0 && def->second != 0)
        przezAnalize()(m_parent, m_k, m_tr, idDok, def->first, def->second, bezPodgladu);
}

// Fetches each document's kind, plus the flag that the kind's ID_RPT_ZRODLO selects from the
// company. The flag counts only when it is non-null and equal to 1.
WynikSerii DrukDokumentow::drukujDokumenty(const QVector<int>& idDok)
{
    m_dm.ustawSesjeWydrukow(&m_tr);
    Query q(m_tr,
            QStringLiteral("SELECT D.ID_DOK_TYP, CASE T.ID_RPT_ZRODLO WHEN 1 THEN S.CZY_RPT_ZRODLO_SKL "
                           "WHEN 2 THEN S.CZY_RPT_ZRODLO_WEZW WHEN 3 THEN S.CZY_RPT_ZRODLO_UP ELSE 0 END "
                           "FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
                           "LEFT JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI WHERE D.ID_DOK = :ID_DOK"));
    QVector<DokumentDoDruku> lista;
    lista.reserve(idDok.size());
    for (int id : idDok) {
        q.bind("ID_DOK", id);
        const Row r = q.fetchOne();
        // Closed, so the same statement can run again with the next id.
        q.close();
        if (r.isEmpty())
            lista.push_back({id, -1, false}); // gone meanwhile: skipped like a kind without a template
        else
            lista.push_back({id, r.value(0).toInt(), !r.value(1).isNull() && r.value(1).toInt() == 1});
    }
    return drukujDokumenty(lista);
}

// naKoniec is declared after sesja, so it is destroyed first. The queries are back on m_tr before
// the session they stood on goes, on return and on an exception alike.
WynikSerii DrukDokumentow::drukujDokumenty(const QVector<DokumentDoDruku>& lista)
{
    m_spolkaKont = -1;
    // The print queries stay prepared for the whole run, not once per document.
    SesjaPrzygotowanych sesja(m_tr);
    m_dm.ustawSesjeWydrukow(&sesja);
    struct NaKoniec { // the queries keep their rows, back on the register's transaction
        TDM_Raporty& dm;
        Transaction& tr;
        ~NaKoniec()
        {
            for (Dataset* q : dm.zapytaniaWydrukow())
                q->setSession(&tr);
        }
    } naKoniec {m_dm, m_tr};
    wydruk::Report* skl = nullptr;
    bool up = false, wez = false;
    int zrobione = 0;
    // Each document's prepare gets the run's first-document flag, so only the first starts with
    // prepare(true).
    const WynikSerii w = PrzejdzSeryjnie(lista, przerwij, [&](const DokumentDoDruku& d, bool pierwszy) {
        if (postep)
            postep(++zrobione);
        // A DRUK_UDX document is printed by its analysis without a preview, named by its company
        // fetched separately.
        if (d.drukUdx && przezAnalize()) {
            const Value n
                = scalarOf(m_tr,
                           QStringLiteral("SELECT S.NAZWA1 FROM DOK D JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI "
                                          "WHERE D.ID_DOK = :ID_DOK"),
                           d.idDok);
            drukujPrzezAnalize(d.idDok, n.toString(), true);
            return;
        }
        if (d.rodzaj != 0 && d.rodzaj != 1 && d.rodzaj != 3)
            return; // write-offs and the other kinds are not part of the serial print
        if (!otworz(d.idDok))
            return;
        SzablonDokumentu s;
        if (d.rodzaj == 1) {
            // The contribution template is chosen once, on the run's first contribution.
            if (!skl)
                skl = szablon(SzablonDlaRodzaju(1, m_dm.qrep_dok->value("DOMYSLNY_RAPORT_SKL")));
            // Example: if the first contribution's DOMYSLNY_RAPORT_SKL selects Skl1, every
            // contribution of the run uses Skl1.
            s = skl == m_dm.frxReport_Skl1 ? SzablonDokumentu::Skl1 : SzablonDokumentu::Skl;
        } else {
            s = d.rodzaj == 0 ? SzablonDokumentu::UpPoz : SzablonDokumentu::Wez;
            (d.rodzaj == 0 ? up : wez) = true;
        }
        wydruk::Report* r = szablon(s);
        ustawZmienne(r, s);
        r->prepare(pierwszy);
    });
    // Each filled template is shown once, after all documents, in this order: contributions, kind
    // 0, kind 3.
    if (skl)
        pokaz(skl);
    if (up)
        pokaz(m_dm.frxReport_UpPoz);
    if (wez)
        pokaz(m_dm.frxReport_Wez);
    return w;
}

// The company address query is moved to m_tr on its own before it opens. The caller's list is
// bound anew on each call.
void DrukDokumentow::drukujKoperty(Dataset& lista, int idSpolki)
{
    m_dm.q_rep_spolki_adr->close();
    m_dm.q_rep_spolki_adr->setSession(&m_tr);
    m_dm.q_rep_spolki_adr->params().set("ID_SPOLKI", idSpolki);
    m_dm.q_rep_spolki_adr->open();
    m_dm.frxRep_koperty->bindDataset("Dataset_dok_adr", &lista);
    m_dm.frxRep_koperty->prepare(true);
    pokaz(m_dm.frxRep_koperty);
}

// Binds the caller's list under the same name as the envelopes and shows it with no company query.
void DrukDokumentow::drukujPotwierdzeniaOdbioru(Dataset& lista)
{
    m_dm.frxRep_PotwOdb->bindDataset("Dataset_dok_adr", &lista);
    m_dm.frxRep_PotwOdb->prepare(true);
    pokaz(m_dm.frxRep_PotwOdb);
}

} // namespace orven::dokumenty
