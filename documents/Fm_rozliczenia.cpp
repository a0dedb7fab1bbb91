/*
 * Lists the documents a source document can be settled against and runs one settle step for the
 * row the user picks. The caller gives a transaction with ustawTransakcje, then sets the source
 * with OtworzDokument (read from the database) or UstawZrodlo (handed in), then calls
 * OtworzPozycje and Pokaz. Picking a row by button, double-click or Enter runs DBGrid1DblClick. It
 * loads the chosen document into a Tform_rozlicz_dok, locks both documents through BlokadyPary,
 * reads them again to prepare a RozliczeniePary, shows the proposal and settles the pair if the
 * user accepts. The window then closes, as accepted only when a settlement went through; after a
 * database error it stays open.
 */
#include "Fm_rozliczenia.h"
#include "window/CzesciWyboru.h"
#include "Fm_rozlicz_dokument.h"
#include "documents/PoleDaty.h"
#include "platform/data/DisplayText.h"
#include "platform/data/DbError.h"
#include "platform/ui/Messages.h"
#include "window/KontekstOkien.h"
#include "common/RecordLock.h"
#include "window/UslugiOkien.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::wspolne;

namespace {

// The record locks of the two documents of a pair, taken in the caller's transaction:
// the row written there stays locked against other workstations until the caller
// commits or rolls back, so a second workstation cannot settle it meanwhile from
// amounts it read before. Each lock taken here is given back (in the same
// transaction) when the step ends.
class BlokadyPary {
public:
    BlokadyPary(Transaction& trs, int uzytkownik) : m_trs(trs), m_uzytkownik(uzytkownik) { }
    ~BlokadyPary()
    {
        // Only locks this object took are given back, each one in its own try, so one failure does
        // not keep the rest held.
        for (int id : m_wziete) {
            try {
                RecordLock(m_trs, QStringLiteral("DOK"), QStringLiteral("ID_DOK")).zwolnij(Value(id), m_uzytkownik);
            } catch (const DbError&) {
                // the transaction is the caller's: its end clears the lock anyway
            }
        }
    }
    // `trzymanaPrzezWolajacego`: a lock this user already holds on the row is the
    // calling window's (the cash document it edits), and a row not yet in the
    // database is the caller's unsaved document.
    bool zaloz(int idDok, bool trzymanaPrzezWolajacego)
    {
        RecordLock lock(m_trs, QStringLiteral("DOK"), QStringLiteral("ID_DOK"));
        // A new lock is recorded for release. A missing row is accepted only as the caller's
        // unsaved document, and a lock already on the row goes on to the holder check.
        switch (lock.zaloz(Value(idDok), m_uzytkownik)) {
        case RecordLock::Wynik::Zalozona: m_wziete.push_back(idDok); return true;
        case RecordLock::Wynik::BrakRekordu: return trzymanaPrzezWolajacego;
        case RecordLock::Wynik::Zablokowana: break;
        }
        // A row locked by anyone is refused when it is not the caller's own document.
        if (!trzymanaPrzezWolajacego)
            return false;
        Query q(m_trs, QStringLiteral("SELECT BLOKADA FROM DOK WHERE ID_DOK = :ID"));
        q.bind(QStringLiteral("ID"), idDok);
        // The caller's row is accepted only when its BLOKADA column names this user; if another
        // workstation holds it, the step is refused.
        return q.fetchOne().value(0).toInt() == m_uzytkownik;
    }

private:
    Transaction& m_trs;
    int m_uzytkownik;
    QVector<int> m_wziete;
};

} // namespace

Tform_pozycje_roz::Tform_pozycje_roz(Kontekst& k, QWidget* owner) : QDialog(owner), m_k(k)
{
    setObjectName(QStringLiteral("form_pozycje_roz"));
    setWindowTitle(QStringLiteral("Rozliczanie dokumentu"));
    // The user id is taken at construction and used for every lock of every step.
    IdUzytkownika = k.uzytkownik.id;

    q_dok = new Dataset(this);
    q_dok->setObjectName(QStringLiteral("q_dok"));
    q_pozycje_roz = new Dataset(this);
    q_pozycje_roz->setObjectName(QStringLiteral("q_pozycje_roz"));
    q_pozycje_roz->setSql(SqlPozycjiRozliczenia());
    q_pozycje_roz->setDisplayFormat(
        {"KWOTA", "KOSZTY_UPOMNIENIA", "ODSETKI", "KWOTA_DO_ROZL", "KWOTA_ROZLICZONA", "POZOSTAO"}, kMoneyMask);

    auto* uklad = new QVBoxLayout(this);
    auto* naglowek = new QFormLayout;
    E_Typ = orven::okna::poleDoPokazu(this, QStringLiteral("E_Typ"));
    E_Numer = orven::okna::poleDoPokazu(this, QStringLiteral("E_Numer"));
    E_DataDok = orven::okna::poleDoPokazu(this, QStringLiteral("E_DataDok"));
    E_DataPlatnosci = orven::okna::poleDoPokazu(this, QStringLiteral("E_DataPlatnosci"));
    E_Pozostalo = orven::okna::poleDoPokazu(this, QStringLiteral("E_Pozostalo"));
    QFont pogrubiona = E_Pozostalo->font();
    pogrubiona.setBold(true);
    E_Pozostalo->setFont(pogrubiona);
    E_Pozostalo->setAlignment(Qt::AlignRight);
    naglowek->addRow(QStringLiteral("Typ dok."), E_Typ);
    naglowek->addRow(QStringLiteral("Numer dokumentu"), E_Numer);
    naglowek->addRow(QStringLiteral("Data dokumentu"), E_DataDok);
    naglowek->addRow(QStringLiteral("Data płatności"), E_DataPlatnosci);
    auto* etykietaPozostalo = new QLabel(QStringLiteral("Pozostało do rozliczenia"), this);
    etykietaPozostalo->setFont(pogrubiona);
    naglowek->addRow(etykietaPozostalo, E_Pozostalo);
    uklad->addLayout(naglowek);
    uklad->addWidget(new QLabel(QStringLiteral("Dokumenty podlegające rozliczeniu"), this));

    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(q_pozycje_roz);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setColumns({{"KOD_SP", QStringLiteral("Spółka"), 60, false},
                         {"NR_PELNY", QStringLiteral("Nr dokumentu"), 120, false},
                         {"DATA_DOK", QStringLiteral("Data dokumentu"), 90, false},
                         {"DATA_PLATNOSCI", QStringLiteral("Data płatności"), 90, false},
                         {"KWOTA", QStringLiteral("Kwota"), 90, false},
                         {"KOSZTY_UPOMNIENIA", QStringLiteral("Koszty upomnienia"), 90, false},
                         {"ODSETKI", QStringLiteral("Odsetki"), 80, false},
                         {"KWOTA_DO_ROZL", QStringLiteral("Kwota do rozliczeń"), 100, false},
                         {"KWOTA_ROZLICZONA", QStringLiteral("Kwota rozliczona"), 100, false},
                         {"POZOSTAO", QStringLiteral("Pozostało do rozliczenia"), 120, true}});
    okna::KolorujTypDokumentu(DBGrid1);
    uklad->addWidget(DBGrid1, 1);

    auto* przyciski = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Rozlicz wybrany dokument"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("Rezygnuj"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    przyciski->addWidget(BitBtn1);
    przyciski->addStretch(1);
    przyciski->addWidget(BitBtn2);
    uklad->addLayout(przyciski);
    resize(900, 420);

    connect(BitBtn1, &QPushButton::clicked, this, &Tform_pozycje_roz::DBGrid1DblClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &Tform_pozycje_roz::DBGrid1DblClick);
    // Enter on the grid is handled in eventFilter and starts a settle step, like a double-click.
    DBGrid1->installEventFilter(this);
}

Tform_pozycje_roz::~Tform_pozycje_roz()
{
    DBGrid1->removeEventFilter(this);
    // The layout is saved only if it was loaded, which happens in the first OtworzPozycje. A
    // failure to save is swallowed.
    if (m_ukladWczytany) {
        try {
            okna::zapiszUkladSiatek(m_k, this);
        } catch (const std::exception&) {
            // a layout that cannot be stored is not worth an error at closing
        }
    }
    q_pozycje_roz->close();
    q_dok->close();
}

void Tform_pozycje_roz::ustawTransakcje(Transaction* trs)
{
    // Both datasets and every later step use this transaction. While it is null, OtworzPozycje and
    // OtworzDokument throw and DBGrid1DblClick does nothing.
    m_trs = trs;
    q_dok->setSession(trs);
    q_pozycje_roz->setSession(trs);
}

void Tform_pozycje_roz::OtworzPozycje(int idDok, int idKontrah, int idSpolki, int czyNaleznosc)
{
    if (!m_trs)
        throw DbError(QStringLiteral("Okno rozliczeń nie ma transakcji."));
    // The transaction is made active before any dataset opens on it.
    m_trs->ensureActive();
    // The dataset is closed so the new parameters apply when it opens again.
    q_pozycje_roz->close();
    q_pozycje_roz->params()
        .set(QStringLiteral("ID_DOK"), idDok)
        .set(QStringLiteral("ID_KONTRAH"), idKontrah)
        .set(QStringLiteral("ID_SPOLKI"), idSpolki)
        .set(QStringLiteral("CZY_NALEZNOSC"), czyNaleznosc);
    q_pozycje_roz->open();
    // The stored layout once the grid's fields are known.
    if (!m_ukladWczytany) {
        m_ukladWczytany = true;
        okna::wczytajUkladSiatek(m_k, this);
    }
    // The grid is refreshed from the reopened dataset.
    DBGrid1->syncFromDataset();
}

void Tform_pozycje_roz::OtworzDokument(int idDok)
{
    if (!m_trs)
        throw DbError(QStringLiteral("Okno rozliczeń nie ma transakcji."));
    m_trs->ensureActive();
    // With ZRaportu false, zrodlo() reads the source from the database again each time it is
    // called.
    m_idZrodla = idDok;
    ZRaportu = false;
    q_dok->close();
    q_dok->setSql(
        QStringLiteral("SELECT d.ID_DOK, t.KOD, d.NR_DOK, d.DATA_DOK, d.DATA_PLATNOSCI, d.KWOTA_DO_ROZL, d.ID_OKRES "
                       "FROM DOK d LEFT JOIN DOK_TYPY t ON t.ID_DOK_TYP = d.ID_DOK_TYP WHERE d.ID_DOK = :ID_DOK"));
    q_dok->params().set(QStringLiteral("ID_DOK"), idDok);
    q_dok->open();
    // The header is filled only when the document is found; otherwise the fields keep their
    // earlier text.
    if (const auto d = WczytajDokumentRozliczany(*m_trs, idDok))
        pokazNaglowek(*d);
}

void Tform_pozycje_roz::UstawZrodlo(const DokumentRozliczany& zrodlo)
{
    m_zrodlo = zrodlo;
    m_idZrodla = zrodlo.idDok;
    // zrodlo() returns this copy instead of reading the database.
    ZRaportu = true;
    pokazNaglowek(zrodlo);
}

void Tform_pozycje_roz::pokazNaglowek(const DokumentRozliczany& d)
{
    E_Typ->setText(d.kod);
    E_Numer->setText(d.nrDok);
    E_DataDok->setText(tekstDaty(d.dataDok));
    E_DataPlatnosci->setText(tekstDaty(d.dataPlatnosci));
    E_Pozostalo->setText(d.kwotaDoRozl.toDisplay() + QStringLiteral(" zł"));
}

std::optional<DokumentRozliczany> Tform_pozycje_roz::zrodlo()
{
    if (ZRaportu)
        return m_zrodlo;
    return WczytajDokumentRozliczany(*m_trs, m_idZrodla);
}

void Tform_pozycje_roz::Pokaz()
{
    // When nothing is left to settle (zero or less), only a message is shown and the window does
    // not open.
    if (KwotaDoRozliczenia <= Money()) {
        ui::ShowMessage(QString::fromUtf8(komunikatRozliczenia::kKwotaZero));
        return;
    }
    // The form is styled read-only: the grid only lets the user pick a row.
    okna::ustawFormatke(m_k, this, true);
    DBGrid1->setFocus();
    ui::execModal(this);
}

void Tform_pozycje_roz::DBGrid1DblClick()
{
    // Any second trigger while a step is running is ignored. Koniec clears m_wKroku on every way
    // out, including the early returns and exceptions.
    if (m_wKroku || !m_trs)
        return;
    m_wKroku = true;
    struct Koniec {
        bool& flaga;
        ~Koniec() { flaga = false; }
    } koniec {m_wKroku};
    // One attempt a showing: the window closes after it, whatever came of it.
    bool zamknij = true;
    try {
        // An empty or closed list ends the showing as rejected.
        if (!q_pozycje_roz->isActive() || q_pozycje_roz->isEmpty()) {
            done(QDialog::Rejected);
            return;
        }
        const int idWybranego = q_pozycje_roz->value(QStringLiteral("ID_DOK")).toInt();
        Tform_rozlicz_dok dialog(m_k, this);
        dialog.setWindowTitle(QStringLiteral("Nr dok.: ")
                              + q_pozycje_roz->value(QStringLiteral("NR_PELNY")).toString());
        // If the chosen row no longer exists, the showing also ends as rejected.
        if (!dialog.otworzDokument(*m_trs, idWybranego)) {
            done(QDialog::Rejected);
            return;
        }

        // Locks are taken in the caller's transaction: first the chosen document, which must be
        // free, then the source, which may be held by this user. The destructor of `blokady`
        // releases both when the try block ends, after the amounts dialog.
        BlokadyPary blokady(*m_trs, IdUzytkownika);
        if (!blokady.zaloz(idWybranego, false) || !blokady.zaloz(m_idZrodla, true)) {
            ui::ShowMessage(QString::fromUtf8(komunikatRozliczenia::kZablokowany));
            done(QDialog::Rejected);
            return;
        }
        // The pair works on the same transaction as the locks and the reads.
        RozliczeniePary para(*m_trs);
        if (!przygotujPare(para, dialog, idWybranego)) {
            done(QDialog::Rejected);
            return;
        }
        pokazPropozycje(dialog, para);
        ui::execModal(&dialog);

        // Only an accepted amounts dialog settles; if the user cancels, nothing is written in this
        // step.
        if (dialog.Rozliczono)
            rozliczPare(para, dialog);
    } catch (const DbError& e) {
        // Nothing of the step stays (it wrote under a savepoint); the window stays open.
        okna::pokazBladBazy(e, okna::przetlumaczony(e, q_pozycje_roz).text());
        zamknij = false;
    }
    // The window closes as accepted only if rozliczPare succeeded.
    if (zamknij)
        done(m_rozliczono ? QDialog::Accepted : QDialog::Rejected);
}

bool Tform_pozycje_roz::przygotujPare(RozliczeniePary& para, Tform_rozlicz_dok& dialog, int idWybranego)
{
    // Read again under the locks: the list may be older than the documents.
    const auto wybrany = WczytajDokumentRozliczany(*m_trs, idWybranego);
    const auto zr = zrodlo();
    if (!wybrany || !zr) {
        ui::ShowMessage(QString::fromUtf8(komunikatRozliczenia::kBrakDokumentu));
        return false;
    }
    // Loaded again so the dialog shows the values read under the locks.
    dialog.otworzDokument(*m_trs, idWybranego);

    // IdOkres is handed in and replaced by the period the pair chose. The dates and amounts are
    // copied for the proposal and for the next Pokaz.
    para.przygotuj(*zr, *wybrany, IdOkres);
    IdOkres = para.idOkres();
    DataRozliczenia = para.dataRozliczenia();
    DataOdsetekOd = para.dataOdsetekOd();
    PodstawaOdsetek = para.podstawaOdsetek();
    KwotaNaleznosci = para.kwotaNaleznosci();
    // Pokaz checks this amount and refuses to open when it is zero or less.
    KwotaDoRozliczenia = para.kwotaDoRozliczenia();
    return true;
}

void Tform_pozycje_roz::pokazPropozycje(Tform_rozlicz_dok& dialog, const RozliczeniePary& para)
{
    const PropozycjaRozliczenia p = para.propozycja();
    // The proposal as a plain number ("700", "12,34"); the dialog writes what it
    // shows later with two decimals.
    auto pokazana = [this](Money m) { return TekstKwoty(m.isZero() ? m : ZPoprawka(m, PoprawkaZaokraglenia)); };
    dialog.e_kwota_sp->setText(pokazana(p.kwotaSplaty));
    dialog.e_odsetki->setText(pokazana(p.odsetki));
    dialog.e_suma_splaty->setText(pokazana(p.suma));
    dialog.e_data_sp->setText(tekstDaty(DataRozliczenia));
    // The dialog checks the user's amounts against the source's amount to settle and against the
    // receivable amount.
    dialog.KwotaDokSplaty = KwotaDoRozliczenia;
    dialog.KwotaDokNaleznosci = KwotaNaleznosci;
    // FormShow runs last because it reads the interest just written into OdsetkiWyliczone.
    dialog.FormShow();
}

void Tform_pozycje_roz::rozliczPare(RozliczeniePary& para, const Tform_rozlicz_dok& dialog)
{
    try {
        // The pair is settled with the amounts the dialog accepted. The result gives the new
        // amount left to settle and the id of the interest document.
        const RozliczeniePary::Wynik w = para.rozlicz(dialog.KwotaSplaty, dialog.Odsetki);
        KwotaDoRozliczenia = w.kwotaDoRozliczenia;
        m_idDokOdsetek = w.idDokOdsetek;
        m_rozliczono = true;
    } catch (const OdmowaRozliczenia& e) {
        // A refusal only shows its text; m_rozliczono keeps its earlier value, so this step does
        // not make the window close as accepted.
        ui::ShowMessage(e.tekst());
    }
}

bool Tform_pozycje_roz::eventFilter(QObject* o, QEvent* e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Return or Enter in the grid starts the step and is consumed, so the key goes no further.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            DBGrid1DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
