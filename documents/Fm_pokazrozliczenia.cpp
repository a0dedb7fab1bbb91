/*
 * Shows one document's header fields above a grid of the documents it was settled with. Both are
 * read-only and read in a transaction the dialog creates and owns. q_dok holds the header; each
 * time its current row or data changes, otworzPozycje binds q_poz to that document's id and
 * receivable flag and reopens it, so the grid follows the header. Pokaz is the entry point: it
 * builds the dialog, binds and opens q_dok, and runs it modally. The destructor saves the grid
 * layout, closes both datasets and rolls the transaction back.
 */
#include "Fm_pokazrozliczenia.h"
#include "documents/rules/Rozrachunki.h"
#include "platform/data/DisplayText.h"
#include "platform/data/DbError.h"
#include "platform/ui/Messages.h"
#include "window/DbControls.h"
#include "window/KontekstOkien.h"
#include "window/UslugiOkien.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

Tform_pokaz_roz::Tform_pokaz_roz(Kontekst& k, QWidget* owner) : QDialog(owner), m_k(k)
{
    setObjectName(QStringLiteral("form_pokaz_roz"));
    setWindowTitle(QStringLiteral("Rozliczenia"));
    // The transaction is on the context's connection and held by unique_ptr, so it lives exactly
    // as long as the dialog and the destructor can end it.
    trs = std::make_unique<Transaction>(m_k.polaczenie());

    q_dok = new Dataset(this);
    q_dok->setObjectName(QStringLiteral("q_dok"));
    q_dok->setSession(trs.get());
    q_dok->setSql(dokumenty::SqlPokazRozDokument());
    q_poz = new Dataset(this);
    q_poz->setObjectName(QStringLiteral("q_poz"));
    q_poz->setSession(trs.get());
    q_poz->setSql(dokumenty::SqlPokazRozPozycje());
    q_poz->setDisplayFormat({"KWOTA_DOK", "KWOTA_ROZ"}, kMoneyMask);
    // Both signals reopen q_poz, so the settled documents always belong to the header row
    // currently shown.
    connect(q_dok, &Dataset::dataChanged, this, &Tform_pokaz_roz::otworzPozycje);
    connect(q_dok, &Dataset::afterScroll, this, &Tform_pokaz_roz::otworzPozycje);

    auto* grupa = new QGroupBox(QStringLiteral("Dokument"), this);
    auto* f = new QFormLayout(grupa);
    // Adds one read-only field bound to q_dok's column `nazwa`, named "dbe_" plus the column in
    // lower case, bold when `gruba` is set.
    auto pole = [&](const char* nazwa, const QString& etykieta, bool gruba) {
        auto* e = new DbEdit(q_dok, QString::fromLatin1(nazwa), grupa);
        e->setObjectName(QStringLiteral("dbe_") + QString::fromLatin1(nazwa).toLower());
        e->setReadOnly(true);
        if (gruba) {
            QFont fn = e->font();
            fn.setBold(true);
            e->setFont(fn);
        }
        f->addRow(etykieta, e);
    };
    pole("NR_DOK_STR", QStringLiteral("Numer"), false);
    pole("DATA_DOK", QStringLiteral("Data wystawienia"), false);
    pole("KONTRAHENT", QStringLiteral("Kontrahent"), false);
    pole("KWOTA_DOK", QStringLiteral("Kwota"), false);
    // Only the amount still left to settle is bold.
    pole("KWOTA_DO_ROZL", QStringLiteral("Pozostało do rozliczenia"), true);
    pole("SPOLKA", QStringLiteral("Spółka"), false);
    pole("OKRES", QStringLiteral("Okres"), false);

    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(q_poz);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setColumns({{"KOD", QStringLiteral("Typ dok."), 60, false},
                         {"NR_DOK", QStringLiteral("Nr dokumentu"), 90, false},
                         {"DATA_DOK", QStringLiteral("Data dokumentu"), 90, false},
                         {"KWOTA_DOK", QStringLiteral("Kwota dokumentu"), 100, false},
                         {"KWOTA_ROZ", QStringLiteral("Kwota rozliczona"), 100, true},
                         {"DATA_ROZ", QStringLiteral("Data rozliczenia"), 90, true}});
    okna::KolorujTypDokumentu(DBGrid1);

    BitBtn1 = new QPushButton(QStringLiteral("Zamknij"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(grupa);
    lay->addWidget(new QLabel(QStringLiteral("Rozliczono z"), this));
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(BitBtn1, 0, Qt::AlignRight);
    resize(720, 480);
    okna::wczytajUkladSiatek(m_k, this);
}

Tform_pokaz_roz::~Tform_pokaz_roz()
{
    okna::zapiszUkladSiatek(m_k, this);
    q_poz->close();
    q_dok->close();
    // Nothing was written: the reading transaction just ends.
    try {
        // The rollback runs only on a live transaction, and any exception from it is swallowed
        // because a destructor must not throw.
        if (trs->active())
            trs->rollback();
    } catch (const std::exception&) {
    }
}

void Tform_pokaz_roz::otworzPozycje()
{
    // Before Pokaz opens q_dok there is no row to bind, so early signals do nothing.
    if (!q_dok->isActive())
        return;
    // An empty header still opens q_poz, with both parameters 0.
    const bool jest = !q_dok->isEmpty();
    q_poz->params().set(QStringLiteral("ID_DOK"), jest ? q_dok->value(QStringLiteral("ID_DOK")) : Value(0));
    q_poz->params().set(QStringLiteral("CZY_NALEZNOSC"),
                        jest ? Value(q_dok->value(QStringLiteral("CZY_NALEZNOSC")).toInt64()) : Value(0));
    q_poz->open();
}

void Tform_pokaz_roz::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The window styling is told the form is read-only when q_dok is in browse state.
    okna::ustawFormatke(m_k, this, q_dok->state() == Dataset::State::Browse);
}

void Tform_pokaz_roz::Pokaz(Kontekst& k, QWidget* owner, int idDok)
{
    // The unique_ptr deletes the dialog when Pokaz returns, also when opening q_dok or the modal
    // run throws.
    std::unique_ptr<Tform_pokaz_roz> okno(new Tform_pokaz_roz(k, owner));
    okno->q_dok->params().set(QStringLiteral("ID_DOK"), idDok);
    okno->q_dok->open();
    ui::execModal(okno.get());
}
