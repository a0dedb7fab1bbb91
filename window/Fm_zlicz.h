#pragma once
// "Sumowanie": sums, averages, maxima and minima of a list's columns, optionally
// grouped, computed by SQLite in memory over a copy of the rows of the grid that
// has the focus in the calling window. Schemas of operations are kept by name.
#include "window/rules/SumaSql.h"
#include "platform/data/Dataset.h"
#include "platform/data/Sqlite.h"
#include "common/Kontekst.h"
#include <QDialog>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orven::okna {
class ListWindow;
}
namespace orven::ui {
class DbGrid;
}

class Tform_zlicz : public QDialog {
    Q_OBJECT
public:
    // The schemas' file lies beside the context's grid-layout file.
    Tform_zlicz(orven::wspolne::Kontekst& k, QWidget* owner);
    ~Tform_zlicz() override;

    // Takes `okno`'s active grid as the source; true when the dialog can be shown.
    bool Przygotuj(QWidget* okno);

    // The profile file of the schemas (beside the grid-layout file).
    QString PlikSchematow;
    static QString domyslnyPlikSchematow(const orven::wspolne::Kontekst& k);

    std::unique_ptr<orven::SqliteDatabase> el_Conn; // in memory
    orven::Dataset* q_zrodlo = nullptr;
    orven::Dataset* q_wynik = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr;
    QTableWidget* vlist = nullptr;
    QTableWidget* vlist_grupa = nullptr;
    QComboBox* cbx_pola = nullptr;
    QComboBox* cbx_grup = nullptr;
    QComboBox* cbx_oper = nullptr;
    QComboBox* cbx_schemat = nullptr;
    QLineEdit* e_schemat = nullptr;
    QPushButton* SpeedButton1 = nullptr; // "Dodaj kolumnę"
    QPushButton* SpeedButton2 = nullptr; // "Dodaj grupowanie"
    QPushButton* SpeedButton3 = nullptr; // "Wyczyść" (groups)
    QPushButton* SpeedButton4 = nullptr; // "Wyczyść" (operations)
    QPushButton* SpeedButton5 = nullptr; // "Wczytaj"
    QPushButton* SpeedButton6 = nullptr; // "Zapisz"
    QPushButton* BitBtn1 = nullptr; // "OK"
    QPushButton* BitBtn2 = nullptr; // "Kopiuj dane"

    void SpeedButton1Click();
    void SpeedButton4Click();
    void cbx_polaSelect();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void cbx_schematSelect();

    // The rows of the two grids (without their header).
    QVector<orven::okna::WierszSumy> operacje() const;
    QVector<orven::okna::WierszSumy> grupy() const;
    const QString& sqlWyniku() const { return m_sqlWyniku; }
    const QString& sekcja() const { return m_sekcja; }

private:
    void build();
    QWidget* budujSchematy(); // load and store a named scheme
    QWidget* budujOperacje();
    QWidget* budujGrupowanie();
    QWidget* budujPrzyciski();
    void budujSiatkeWyniku();
    void polaczAkcje();
    void wyczysc(QTableWidget* t);
    void dodaj(QTableWidget* t, QComboBox* pola, const QString& operacja);
    static QVector<orven::okna::WierszSumy> wiersze(const QTableWidget* t);
    static void ustaw(QTableWidget* t, const QVector<orven::okna::WierszSumy>& rows);
    void wczytajListeSchematow();
    void pokazWynik(orven::Dataset* d);

    orven::Dataset* m_zrodlo = nullptr; // the calling grid's dataset
    QVector<orven::FieldDef> m_pola; // usable fields, in field order
    QString m_sqlWyniku = QStringLiteral("select * from q_zrodlo");
    QString m_porzadekWyniku; // the groups of m_sqlWyniku, shown in the lists' order
    QString m_sekcja;
};

namespace orven::okna {
// "Obliczenia": the dialog over `okno`'s focused grid, shown when it can be prepared.
void pokazObliczenia(wspolne::Kontekst& k, QWidget* okno);
// Adds "Obliczenia" to a list window's tool bar.
QAction* dodajAkcjeObliczen(ListWindow* okno, const QKeySequence& klawisz = {});
} // namespace orven::okna
