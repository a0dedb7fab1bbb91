/*
 * Copies the rows of the grid that has the focus into an in-memory SQLite table named q_zrodlo,
 * and computes aggregates over that table. Przygotuj must succeed first: it picks the grid, makes
 * the copy and fills the field combos, and until then "OK" does nothing. The two row grids collect
 * operations and groupings, each row holding the shown label, the operation and the internal field
 * name. BitBtn1Click turns them into SQL through zbudujSqlSumy and shows the result in DBGrid1.
 * Schemas of both grids are read and written in an INI section keyed by window, grid and dataset
 * names.
 */
#include "window/Fm_zlicz.h"
#include "window/KontekstOkien.h"
#include "window/ListWindow.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Messages.h"
#include "window/CzesciWyboru.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::ini;
using namespace orven::okna;
using namespace orven::ui;
using namespace orven::wspolne;

namespace {

// Each list starts with one empty row, which dodaj fills before it appends; cells are not edited
// by hand.
QTableWidget* siatkaWierszy(QWidget* parent, const char* name)
{
    auto* t = new QTableWidget(1, 3, parent);
    t->setObjectName(QLatin1String(name));
    t->setHorizontalHeaderLabels({QStringLiteral("Pole"), QStringLiteral("Operacja"), QStringLiteral("Nazwa wew.")});
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// A cell never set reads as an empty string, so empty rows need no special case.
QString komorka(const QTableWidget* t, int r, int c)
{
    const QTableWidgetItem* it = t->item(r, c);
    return it ? it->text() : QString();
}

} // namespace

// The file sits in the directory of the resolved layout file: for "d/uklady.ini" it is
// "d/ORVEN_SUMY.INI".
QString Tform_zlicz::domyslnyPlikSchematow(const Kontekst& k)
{
    const QString uklady = orven::okna::sciezkaLokalna(k.ustawienia.plikUkladow);
    return QFileInfo(uklady).dir().filePath(QStringLiteral("ORVEN_SUMY.INI"));
}

Tform_zlicz::Tform_zlicz(Kontekst& k, QWidget* owner) : QDialog(owner)
{
    PlikSchematow = domyslnyPlikSchematow(k);
    build();
}

Tform_zlicz::~Tform_zlicz()
{
    // The grid and the result dataset go before the in-memory database they read.
    delete DBGrid1;
    // q_wynik has no QObject parent, so it is deleted here; el_Conn, a member, is destroyed only
    // after this body.
    delete q_wynik;
}

void Tform_zlicz::build()
{
    setObjectName(QStringLiteral("form_zlicz"));
    setWindowTitle(QStringLiteral("Sumowanie"));
    resize(820, 600);

    QWidget* schematy = budujSchematy();
    QWidget* gOper = budujOperacje();
    QWidget* gGrup = budujGrupowanie();
    QWidget* przyciski = budujPrzyciski();
    budujSiatkeWyniku();

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(schematy);
    auto* srodek = new QHBoxLayout;
    srodek->addWidget(gOper);
    srodek->addWidget(gGrup);
    lay->addLayout(srodek);
    lay->addWidget(przyciski);
    lay->addWidget(DBGrid1, 1);
    // Connected last, once every widget it names exists.
    polaczAkcje();
}

QWidget* Tform_zlicz::budujSchematy()
{
    auto* schematy = new QWidget(this);
    auto* sl = new QGridLayout(schematy);
    sl->addWidget(new QLabel(QStringLiteral("Nazwa schematu"), schematy), 0, 0);
    sl->addWidget(new QLabel(QStringLiteral("Nazwa schematu"), schematy), 0, 2);
    cbx_schemat = new QComboBox(schematy);
    cbx_schemat->setObjectName(QStringLiteral("cbx_schemat"));
    // Editable with NoInsert: a typed name never joins the list, which SpeedButton5Click relies on
    // to tell a typed name from a chosen one.
    cbx_schemat->setEditable(true);
    cbx_schemat->setInsertPolicy(QComboBox::NoInsert);
    SpeedButton5 = new QPushButton(QStringLiteral("Wczytaj"), schematy);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    e_schemat = new QLineEdit(schematy);
    e_schemat->setObjectName(QStringLiteral("e_schemat"));
    SpeedButton6 = new QPushButton(QStringLiteral("Zapisz"), schematy);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    sl->addWidget(cbx_schemat, 1, 0);
    sl->addWidget(SpeedButton5, 1, 1);
    sl->addWidget(e_schemat, 1, 2);
    sl->addWidget(SpeedButton6, 1, 3);
    return schematy;
}

QWidget* Tform_zlicz::budujOperacje()
{
    auto* gOper = new QGroupBox(QStringLiteral("Operacje na kolumnach"), this);
    auto* ol = new QGridLayout(gOper);
    ol->addWidget(new QLabel(QStringLiteral("Nazwa kolumny"), gOper), 0, 0);
    ol->addWidget(new QLabel(QStringLiteral("Operacja"), gOper), 0, 1);
    cbx_pola = new QComboBox(gOper);
    cbx_pola->setObjectName(QStringLiteral("cbx_pola"));
    cbx_oper = new QComboBox(gOper);
    cbx_oper->setObjectName(QStringLiteral("cbx_oper"));
    SpeedButton4 = new QPushButton(QStringLiteral("Wyczyść"), gOper);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton1 = new QPushButton(QStringLiteral("Dodaj kolumnę"), gOper);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    vlist = siatkaWierszy(gOper, "vlist");
    ol->addWidget(cbx_pola, 1, 0);
    ol->addWidget(cbx_oper, 1, 1);
    ol->addWidget(SpeedButton4, 1, 2);
    ol->addWidget(SpeedButton1, 1, 3);
    ol->addWidget(vlist, 2, 0, 1, 4);
    return gOper;
}

QWidget* Tform_zlicz::budujGrupowanie()
{
    auto* gGrup = new QGroupBox(QStringLiteral("Grupowanie wg kolumn"), this);
    auto* gl = new QGridLayout(gGrup);
    gl->addWidget(new QLabel(QStringLiteral("Nazwa kolumny"), gGrup), 0, 0);
    cbx_grup = new QComboBox(gGrup);
    cbx_grup->setObjectName(QStringLiteral("cbx_grup"));
    SpeedButton3 = new QPushButton(QStringLiteral("Wyczyść"), gGrup);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton2 = new QPushButton(QStringLiteral("Dodaj grupowanie"), gGrup);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    vlist_grupa = siatkaWierszy(gGrup, "vlist_grupa");
    gl->addWidget(cbx_grup, 1, 0);
    gl->addWidget(SpeedButton3, 1, 1);
    gl->addWidget(SpeedButton2, 1, 2);
    gl->addWidget(vlist_grupa, 2, 0, 1, 3);
    return gGrup;
}

QWidget* Tform_zlicz::budujPrzyciski()
{
    auto* przyciski = new QWidget(this);
    auto* pl = new QHBoxLayout(przyciski);
    pl->addStretch(1);
    BitBtn2 = new QPushButton(QStringLiteral("Kopiuj dane"), przyciski);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(QStringLiteral("OK"), przyciski);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    pl->addWidget(BitBtn2);
    pl->addWidget(BitBtn1);
    return przyciski;
}

void Tform_zlicz::budujSiatkeWyniku()
{
    q_wynik = new Dataset;
    q_wynik->setObjectName(QStringLiteral("q_wynik"));
    // This dataset is never opened: the first successful "OK" replaces it, and until then "Kopiuj
    // dane" finds it inactive.
    q_wynik->setSql(m_sqlWyniku);
    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(q_wynik);
}

void Tform_zlicz::polaczAkcje()
{
    // Handlers report what escapes them and leave the dialog open.
    auto guard = [this](void (Tform_zlicz::*h)()) { return chroniony([this, h] { (this->*h)(); }); };
    connect(SpeedButton1, &QPushButton::clicked, this, guard(&Tform_zlicz::SpeedButton1Click));
    connect(SpeedButton2, &QPushButton::clicked, this, guard(&Tform_zlicz::SpeedButton2Click));
    connect(SpeedButton3, &QPushButton::clicked, this, guard(&Tform_zlicz::SpeedButton3Click));
    connect(SpeedButton4, &QPushButton::clicked, this, guard(&Tform_zlicz::SpeedButton4Click));
    connect(SpeedButton5, &QPushButton::clicked, this, guard(&Tform_zlicz::SpeedButton5Click));
    connect(SpeedButton6, &QPushButton::clicked, this, guard(&Tform_zlicz::SpeedButton6Click));
    connect(BitBtn1, &QPushButton::clicked, this, guard(&Tform_zlicz::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, guard(&Tform_zlicz::BitBtn2Click));
    // activated fires only on a user's choice, so clearing and refilling the combos in Przygotuj
    // calls no handler.
    connect(cbx_pola, qOverload<int>(&QComboBox::activated), this, guard(&Tform_zlicz::cbx_polaSelect));
    connect(cbx_schemat, qOverload<int>(&QComboBox::activated), this, guard(&Tform_zlicz::cbx_schematSelect));
}

bool Tform_zlicz::Przygotuj(QWidget* okno)
{
    ui::DbGrid* siatka = nullptr;
    // The active control, or the grid whose viewport holds the focus.
    for (QWidget* w = okno ? okno->focusWidget() : nullptr; w && w != okno && !siatka; w = w->parentWidget())
        siatka = qobject_cast<ui::DbGrid*>(w);
    if (!siatka || !siatka->dataset()) {
        ui::ShowMessage(QStringLiteral("Kursor musi być ustawiony na obiekcie typu TABELA."));
        return false;
    }
    m_zrodlo = siatka->dataset();
    // Schemas are kept per window, grid and dataset object names.
    m_sekcja = sekcjaSchematow(okno->objectName(), siatka->objectName(), m_zrodlo->objectName());
    wyczysc(vlist);
    wyczysc(vlist_grupa);

    // A copy of the source query: the rows it returns now, without the source's
    // client-side filter or order.
    delete q_zrodlo;
    q_zrodlo = new Dataset(this);
    q_zrodlo->setObjectName(QStringLiteral("q_zrodlo"));
    // With a session and SQL, the query runs again with the same parameter values; otherwise the
    // rows held in memory are copied with their fields. Either way q_zrodlo is a new child of the
    // dialog that replaces the previous copy.
    if (m_zrodlo->session() && !m_zrodlo->sql().isEmpty()) {
        q_zrodlo->setSession(m_zrodlo->session());
        q_zrodlo->setSql(m_zrodlo->sql());
        q_zrodlo->afterFetch = m_zrodlo->afterFetch; // a list completed on the client is completed alike
        for (const QString& p : m_zrodlo->params().names())
            q_zrodlo->params().set(p, m_zrodlo->params().value(p));
        q_zrodlo->open();
    } else {
        ResultSet rs;
        rs.fields = m_zrodlo->fields();
        rs.rows = m_zrodlo->allRows();
        q_zrodlo->openFrom(rs);
    }
    // The result dataset is rebuilt on the new database.
    q_wynik->close();
    q_wynik->setSession(nullptr);
    el_Conn = std::make_unique<SqliteDatabase>();
    // Imported under the name q_zrodlo, which the default query in m_sqlWyniku reads.
    el_Conn->importTable(QStringLiteral("q_zrodlo"), q_zrodlo->fields(), q_zrodlo->store());
    q_wynik->setSession(el_Conn.get());

    cbx_pola->clear();
    cbx_grup->clear();
    cbx_oper->clear();
    m_pola.clear();
    // Only fields that poleUzyteczne accepts are offered. m_pola keeps them in field order, so
    // combo index i means m_pola[i] in both combos. With none, false is returned without a
    // message.
    for (const FieldDef& f : m_zrodlo->fields())
        if (poleUzyteczne(f))
            m_pola << f;
    if (m_pola.isEmpty())
        return false;
    for (const FieldDef& f : m_pola) {
        cbx_pola->addItem(f.displayLabel);
        cbx_grup->addItem(f.displayLabel);
    }
    // No field is preselected, so the add buttons do nothing until one is chosen.
    cbx_pola->setCurrentIndex(-1);
    cbx_grup->setCurrentIndex(-1);
    wczytajListeSchematow();
    return true;
}

void Tform_zlicz::wczytajListeSchematow()
{
    cbx_schemat->clear();
    // A failing INI read is shown and leaves the schema list empty; the dialog still opens.
    try {
        const IniFile ini(PlikSchematow);
        cbx_schemat->addItems(nazwySchematow(ini, m_sekcja));
    } catch (const IniError& e) {
        ui::ShowMessage(e.text());
    }
    cbx_schemat->setCurrentIndex(-1);
}

void Tform_zlicz::wyczysc(QTableWidget* t)
{
    t->clearContents();
    t->setRowCount(1);
}

void Tform_zlicz::cbx_polaSelect()
{
    cbx_oper->clear();
    const int i = cbx_pola->currentIndex();
    if (i < 0 || i >= m_pola.size())
        return;
    // The offered operations depend on the field's class; the first one is preselected.
    cbx_oper->addItems(operacjePola(klasaPola(m_pola[i].type)));
    cbx_oper->setCurrentIndex(0);
}

void Tform_zlicz::dodaj(QTableWidget* t, QComboBox* pola, const QString& operacja)
{
    const int i = pola->currentIndex();
    if (i < 0 || i >= m_pola.size())
        return;
    // Row 0 is reused while its first cell is empty, as after wyczysc; otherwise a row is
    // appended. After "Wyczyść" the first add fills row 0 and the second makes row 1. The same
    // field may be added more than once.
    int r = 0;
    if (t->rowCount() == 0 || !komorka(t, 0, 0).isEmpty()) {
        r = t->rowCount();
        t->setRowCount(r + 1);
    }
    t->setItem(r, 0, new QTableWidgetItem(m_pola[i].displayLabel));
    t->setItem(r, 1, new QTableWidgetItem(operacja));
    t->setItem(r, 2, new QTableWidgetItem(m_pola[i].name));
    t->setCurrentCell(r, 0);
}

void Tform_zlicz::SpeedButton1Click() { dodaj(vlist, cbx_pola, cbx_oper->currentText()); }
void Tform_zlicz::SpeedButton2Click() { dodaj(vlist_grupa, cbx_grup, QStringLiteral("Grupuj")); }
void Tform_zlicz::SpeedButton3Click() { wyczysc(vlist_grupa); }
void Tform_zlicz::SpeedButton4Click() { wyczysc(vlist); }

QVector<WierszSumy> Tform_zlicz::wiersze(const QTableWidget* t)
{
    QVector<WierszSumy> out;
    // Every row is returned as three strings, an empty placeholder row included.
    for (int r = 0; r < t->rowCount(); ++r)
        out.push_back({komorka(t, r, 0), komorka(t, r, 1), komorka(t, r, 2)});
    return out;
}

void Tform_zlicz::ustaw(QTableWidget* t, const QVector<WierszSumy>& rows)
{
    t->clearContents();
    // The row count follows the given rows exactly; SpeedButton5Click adds an empty row itself
    // when a list would be empty.
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        t->setItem(r, 0, new QTableWidgetItem(rows[r].etykieta));
        t->setItem(r, 1, new QTableWidgetItem(rows[r].operacja));
        t->setItem(r, 2, new QTableWidgetItem(rows[r].pole));
    }
}

QVector<WierszSumy> Tform_zlicz::operacje() const { return wiersze(vlist); }
QVector<WierszSumy> Tform_zlicz::grupy() const { return wiersze(vlist_grupa); }

void Tform_zlicz::BitBtn1Click()
{
    if (!el_Conn)
        return;
    // Unless the rows hold an operation, the last query that ran is repeated with its order; at
    // first that is every row of q_zrodlo, unordered.
    QString sql = m_sqlWyniku, porzadek = m_porzadekWyniku;
    try {
        const ZapytanieSumy z = zbudujSqlSumy(operacje(), grupy(), m_pola);
        if (z.maOperacje) {
            sql = z.sql;
            porzadek = z.porzadek;
        }
    } catch (const Error& e) {
        // A schema that names a column the table lacks: said plainly, nothing is run.
        ui::ShowMessage(e.text());
        return;
    }
    // Run into a new dataset so that a failure keeps the previous result on show.
    auto* d = new Dataset;
    d->setObjectName(QStringLiteral("q_wynik"));
    d->setSession(el_Conn.get());
    d->setSql(sql);
    // A failure deletes the new dataset and rethrows, so chroniony reports it while q_wynik,
    // m_sqlWyniku and m_porzadekWyniku stay as they were.
    try {
        d->open();
        if (!porzadek.isEmpty())
            d->setIndexFieldNames(porzadek);
    } catch (...) {
        delete d;
        throw;
    }
    m_sqlWyniku = sql;
    m_porzadekWyniku = porzadek;
    pokazWynik(d);
}

void Tform_zlicz::pokazWynik(Dataset* d)
{
    const QVector<FieldDef> zrodlo = m_zrodlo ? m_zrodlo->fields() : QVector<FieldDef> {};
    // Sums and averages read in their source column's format.
    for (const FieldDef& f : QVector<FieldDef>(d->fields()))
        d->field(f.name) = poleWyniku(f, zrodlo);
    // The grid moves to the new dataset before the old one is deleted, so it never shows a freed
    // dataset.
    DBGrid1->setDataset(d);
    delete q_wynik;
    q_wynik = d;
    const QFontMetrics fm = DBGrid1->fontMetrics();
    QVector<ui::DbGrid::Column> cols;
    for (const FieldDef& f : d->fields()) {
        bool zrodlowe = false;
        const QString tytul = tytulWyniku(f.name, zrodlo, &zrodlowe);
        // As wide as its longest text (a text field's declared size), at least its title.
        int znaki = f.type == FieldType::String ? f.size : 0;
        int tekst = 0;
        const int fi = d->fieldIndex(f.name);
        for (int r = 0; r < d->rowCount(); ++r) {
            const QString t = DatasetModel::displayText(d->valueAt(r, fi), f);
            znaki = std::max<int>(znaki, int(t.size()));
            tekst = std::max(tekst, fm.horizontalAdvance(t));
        }
        // The width in pixels is the largest of three values plus 8: the declared size or longest
        // text in average characters, the longest text as measured, and the title. A String field
        // of size 40 with a 7-pixel average gives 280, so 288 if the others are narrower. A column
        // titled from a source column and wider than 300 is cut to 200.
        int szer = std::max({fm.averageCharWidth() * znaki, tekst, fm.horizontalAdvance(tytul)}) + 8;
        if (zrodlowe && szer > 300)
            szer = 200;
        cols.push_back({f.name, tytul, szer, false});
    }
    DBGrid1->setColumns(cols);
}

void Tform_zlicz::BitBtn2Click()
{
    // Before the first "OK" there is no result: nothing is copied.
    if (!q_wynik->isActive())
        return;
    const auto cols = DBGrid1->columns();
    QStringList tytuly;
    QVector<int> pola;
    // Columns are copied in the grid's current order with their titles; a column whose field the
    // result lacks gives empty cells.
    for (const auto& c : cols) {
        tytuly << c.title;
        pola << q_wynik->fieldIndex(c.field);
    }
    QVector<QStringList> wiersze;
    for (int r = 0; r < q_wynik->rowCount(); ++r) {
        QStringList w;
        for (int fi : pola)
            w << (fi >= 0 ? tekstWartosci(q_wynik->valueAt(r, fi)) : QString());
        wiersze << w;
    }
    QApplication::clipboard()->setText(tekstSchowka(tytuly, wiersze));
    // The copy leaves the result's cursor on the last row.
    q_wynik->last();
}

void Tform_zlicz::cbx_schematSelect() { e_schemat->setText(cbx_schemat->currentText()); }

void Tform_zlicz::SpeedButton5Click()
{
    int i = cbx_schemat->currentIndex();
    // The index counts only while the edit text still equals that item's text.
    if (i >= 0 && cbx_schemat->itemText(i) != cbx_schemat->currentText())
        i = -1; // a typed name is no chosen schema
    SchematSumy s;
    // IniFile errors here are not caught, so chroniony shows them and both lists stay unchanged.
    if (i >= 0)
        s = wczytajSchemat(IniFile(PlikSchematow), m_sekcja, i);
    // A schema without rows shows as after "Wyczyść".
    if (s.operacje.isEmpty())
        s.operacje.push_back({});
    if (s.grupy.isEmpty())
        s.grupy.push_back({});
    ustaw(vlist, s.operacje);
    ustaw(vlist_grupa, s.grupy);
}

void Tform_zlicz::SpeedButton6Click()
{
    try {
        IniFile ini(PlikSchematow);
        // Saved under the name in e_schemat with the rows operacje and grupy return; the schema
        // combo is not refilled.
        zapiszSchemat(ini, m_sekcja, e_schemat->text(), {operacje(), grupy()});
        ini.save();
    } catch (const IniError& e) {
        ui::ShowMessage(QStringLiteral("Schemat nie został zapisany.\n") + e.text());
    }
}

namespace orven::okna {

void pokazObliczenia(Kontekst& k, QWidget* okno)
{
    // The dialog is owned here and deleted on return, whether or not it was shown.
    std::unique_ptr<Tform_zlicz> dlg(new Tform_zlicz(k, okno));
    try {
        if (!dlg->Przygotuj(okno))
            return;
    } catch (const std::exception& e) {
        // A failing copy of the source query: the error is shown, no dialog.
        const auto* db = dynamic_cast<const DbError*>(&e);
        // A DbError's own text is preferred over what().
        ui::ShowException(db ? db->text() : QString::fromUtf8(e.what()));
        return;
    }
    ui::execModal(dlg.get());
}

QAction* dodajAkcjeObliczen(ListWindow* okno, const QKeySequence& klawisz)
{
    // The action opens the dialog on this window with the window's context.
    return okno->dodajAkcje(QStringLiteral("AC_Obliczenia"), QStringLiteral("Obliczenia"), klawisz,
                            [okno] { pokazObliczenia(okno->kontekst(), okno); });
}

} // namespace orven::okna
