/*
 * A modal picker that shows a list query's result and returns the chosen row's value and display
 * columns. WybierzWartosc reads the list source row on the system connection, then picks the
 * database. That is the program's own connection when the source names the configured UDX
 * database, otherwise a new Firebird connection built from the row. It runs the stored query in a
 * read transaction, shows the dialog and closes what it opened. While the dialog is open, typing
 * searches the current column by prefix, and a click on a column title sorts by that column.
 */
#include "analyses/Fm_listazr.h"
#include "analyses/rules/OpisNiepowodzenia.h"
#include "common/Odmowa.h"
#include "platform/data/DbError.h"
#include "platform/data/ReadTransaction.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::wspolne;

Tform_lista::Tform_lista(Kontekst& k, QWidget* owner) : QDialog(owner), m_k(k)
{
    setObjectName(QStringLiteral("form_lista"));
    setWindowTitle(QStringLiteral("Lista"));
    resize(500, 400);
    q_lista = new Dataset(this);
    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StatusBar1 = new QLabel(this);
    SpeedButton1 = new QPushButton(QStringLiteral("Up"), this);
    SpeedButton2 = new QPushButton(QStringLiteral("Dn"), this);
    BitBtn1 = new QPushButton(QStringLiteral("Wybierz"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    auto* dol = new QHBoxLayout;
    dol->addWidget(SpeedButton1);
    dol->addWidget(SpeedButton2);
    dol->addStretch();
    dol->addWidget(BitBtn1);
    auto* l = new QVBoxLayout(this);
    l->addWidget(DBGrid1);
    l->addLayout(dol);
    l->addWidget(StatusBar1);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { q_lista->prior(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { q_lista->next(); });
    // A mouse click starts a new type-ahead search.
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this] {
        SzukanyTekst.clear();
        StatusBar1->clear();
    });
    connect(DBGrid1, &ui::DbGrid::titleClicked, this, [this](int kolumna) {
        const QString pole = DBGrid1->columnField(kolumna);
        // A column already sorted ascending flips to descending; any other state, including
        // descending, returns to ascending.
        const bool malejaco = q_lista->indexFieldNames().contains(pole + QStringLiteral(":A"));
        q_lista->setIndexFieldNames(pole + (malejaco ? QStringLiteral(":D;") : QStringLiteral(":A;")));
        // All titles are first reset to the field's label, or its name, so only the sorted column
        // is bold and only it carries the descending mark.
        for (int i = 0; i < DBGrid1->columns().size(); ++i) {
            const auto& f = q_lista->fields()[q_lista->fieldIndex(DBGrid1->columnField(i))];
            DBGrid1->setColumnTitle(i, f.displayLabel.isEmpty() ? f.name : f.displayLabel);
            DBGrid1->setColumnTitleBold(i, false);
        }
        if (malejaco)
            DBGrid1->setColumnTitle(kolumna, DBGrid1->columns()[kolumna].title + QStringLiteral("(*)"));
        DBGrid1->setColumnTitleBold(kolumna, true);
    });
}

Tform_lista::~Tform_lista() = default;

void Tform_lista::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    // Only a printable character extends the search; any other key clears it and goes to QDialog's
    // own handling.
    if (!t.isEmpty() && t.at(0).isPrint() && q_lista->isActive()) {
        SzukanyTekst += t;
        StatusBar1->setText(SzukanyTekst);
        // With no selected column the search uses the first. A column not found in the dataset
        // makes pole negative, and the loop then does nothing.
        const int kol = std::max(0, DBGrid1->selectedColumn());
        const int pole = q_lista->fieldIndex(DBGrid1->columnField(kol));
        // A linear scan from the top with a case-insensitive prefix match: typing "ko" moves to
        // the first row starting with "Ko" or "ko". With no match the position stays where it was.
        for (int w = 0; pole >= 0 && w < q_lista->rowCount(); ++w)
            if (q_lista->valueAt(w, pole).toString().startsWith(SzukanyTekst, Qt::CaseInsensitive)) {
                q_lista->moveTo(w);
                break;
            }
        return;
    }
    SzukanyTekst.clear();
    StatusBar1->clear();
    QDialog::keyPressEvent(e);
}

void Tform_lista::resizeEvent(QResizeEvent* e) { QDialog::resizeEvent(e); }

bool Tform_lista::WybierzWartosc(Connection& conSys, int idZrodla)
{
    // Each step that fails is named in our words; the engine's own go to the box's detail.
    const auto krok = [](const QString& zdanie, const auto& praca) {
        try {
            return praca();
        } catch (const std::exception& e) {
            throw analizy::bladNazwany(zdanie, e);
        }
    };
    bool wynik = false;
    try {
        const ResultSet zr = krok(QStringLiteral("Błąd odczytu źródła listy (ID_LST_ZRODLA = %1).").arg(idZrodla), [&] {
            // The source row is read in its own short transaction, committed as soon as the row is
            // fetched.
            Transaction tr(conSys);
            tr.start();
            Query q(tr,
                    QStringLiteral("select ls.*, d.*, d.nazwa as nazwa_bazy from lst_zrodla ls\n"
                                   "    join def_db d on (d.id_def_db = ls.id_def_db)\n"
                                   "where ls.id_lst_zrodla = :ID_ZRODLA"));
            q.bind(QStringLiteral("ID_ZRODLA"), Value(std::int64_t(idZrodla)));
            ResultSet rs = q.fetchAll();
            q.close();
            tr.commit();
            return rs;
        });
        // No source row, or more than one, returns false with no message.
        if (zr.rows.size() != 1)
            return false;
        const Row& r = zr.rows.first();
        auto pole = [&](const char* n) {
            const int i = zr.fieldIndex(QString::fromLatin1(n));
            // A missing column reads as an empty string; values are trimmed.
            return i < 0 ? QString() : r.value(i).toString().trimmed();
        };
        // The ORVEN database is the one this workstation works in, reached as the program
        // reaches it; any other comes from its registry row.
        Connection* baza = m_k.orven;
        // The program's connection is used only when it exists and the source's ID_DEF_DB equals
        // idBazyUdx; in every other case a new connection is opened from the row.
        if (!baza || pole("ID_DEF_DB").toInt() != m_k.ustawienia.idBazyUdx) {
            const QString sterownik = pole("DB_DRIVER_ID").toUpper();
            // The driver is compared after upper-casing, so "fb" or "ib" also pass.
            if (sterownik != QLatin1String("IB") && sterownik != QLatin1String("FB"))
                throw Odmowa(
                    QStringLiteral(
                        "Sterownik %1 nie jest obsługiwany: ten program łączy się tylko z bazami Firebird (IB).")
                        .arg(sterownik));
            // Any connection left from an earlier call is replaced here.
            con_lista = std::make_unique<Connection>();
            krok(QStringLiteral("Błąd połączenia z bazą: ") + pole("NAZWA_BAZY"), [&] {
                // SQLDialect is fixed at 3; every other setting comes from the source row.
                con_lista->open(ConnectionParams::fromList(
                    {QStringLiteral("Database=") + pole("DB_NAME"), QStringLiteral("User_Name=") + pole("DB_USER"),
                     QStringLiteral("Password=") + pole("DB_PASS"),
                     QStringLiteral("CharacterSet=") + pole("DB_CHARACTER_SET"),
                     QStringLiteral("DriverID=") + sterownik, QStringLiteral("Protocol=") + pole("DB_PROTOCOL"),
                     QStringLiteral("Server=") + pole("DB_SERVER"), QStringLiteral("SQLDialect=3")}));
            });
            baza = con_lista.get();
        }
        // A list to pick from: the query reads, nothing it does is kept.
        ReadTransaction odczyt(*baza);
        krok(QStringLiteral("Błąd wykonania zapytania listy: ") + pole("NAZWA"), [&] {
            q_lista->setSession(&odczyt.transaction());
            q_lista->setSql(pole("ZAPYTANIE"));
            q_lista->open();
        });
        DBGrid1->setDataset(q_lista);
        QVector<ui::DbGrid::Column> kolumny;
        // Columns whose name starts with ID_, in any case, are left out of the grid but stay in
        // the dataset, so one can still serve as the value column.
        for (const auto& f : q_lista->fields())
            if (!f.name.toUpper().startsWith(QLatin1String("ID_")))
                kolumny << ui::DbGrid::Column {f.name, f.displayLabel.isEmpty() ? f.name : f.displayLabel, 120, false};
        DBGrid1->setColumns(kolumny);
        const QString kolWartosci = pole("NAZWA_COL"), kolWys = pole("NAZWA_COL_WYS");
        if (ui::execModal(this) == QDialog::Accepted) {
            // The values come from the dataset's current row at the moment OK or a double-click
            // accepted the dialog.
            Wartosc = q_lista->value(kolWartosci);
            WartoscWyswietlana = q_lista->value(kolWys);
            KolumnaWartosci = kolWartosci;
            wynik = true;
        }
        // Closed on both outcomes; a cancel leaves Wartosc and the other results as they were.
        q_lista->close();
        odczyt.end();
        if (con_lista)
            con_lista->close();
    } catch (const std::exception& e) {
        // Closes only what is still open, then shows the error as information unless it was
        // already shown; the caller sees only false.
        if (q_lista->isActive())
            q_lista->close();
        if (con_lista && con_lista->isOpen())
            con_lista->close();
        const analizy::OpisNiepowodzenia opis = analizy::OpisNiepowodzenia::z(e);
        if (!opis.pokazany)
            ui::MessageDlg(opis.tekst, opis.szczegoly, ui::DlgType::Information, {ui::Ok});
        return false;
    }
    return wynik;
}
