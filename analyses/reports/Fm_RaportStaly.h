#pragma once
// What the seven fixed-report dialogs share: the company, period and locality
// choices with their "..." buttons, the remembered parameters and "Wykonaj".
#include "analyses/reports/rules/RaportyStale.h"
#include "platform/data/ReadTransaction.h"
#include <QDialog>
#include <memory>

class QAction;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orven {
class Connection;
class Transaction;
} // namespace orven
namespace orven::wspolne {
struct Kontekst;
}
namespace orven::raporty {
class WydrukRaportu;
}

class TFormRaportStaly : public QDialog {
    Q_OBJECT
public:
    // Runs on the context's ORVEN connection in a transaction of its own and remembers its
    // choices in the context's report-parameter file.
    TFormRaportStaly(orven::wspolne::Kontekst& k, QWidget* owner, orven::raporty::Raport r);
    ~TFormRaportStaly() override;

    orven::raporty::Raport rodzaj() const { return m_r; }
    int NumerRaportu = 0;
    int IdSpolki = -1;
    int IdOkres = -1;
    int IdKody = -1;
    int IdGminaZarz = -1;

    QLineEdit* e_spolki = nullptr;
    QLineEdit* e_okres = nullptr;
    QLineEdit* e_miejsc = nullptr; // reports with a locality
    QToolButton* sp_miejsc = nullptr;
    QCheckBox* cbx_miejsc = nullptr; // "Wszystkie"
    QCheckBox* cbx_odsetki = nullptr; // receipt book
    QDateEdit* data_od = nullptr; // report 6
    QDateEdit* data_do = nullptr;
    QCheckBox* cbx_wyk = nullptr;
    QCheckBox* cbx_oczek = nullptr;
    QAction* ACT_ListaSpolek = nullptr;
    QAction* ACT_ListaOkr = nullptr;
    QAction* ACT_Kody = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Wykonaj"
    QPushButton* BitBtn2 = nullptr; // "Rezygnuj" / "Zamknij"

    // The choices as the dialog holds them now.
    orven::raporty::Parametry parametry() const;
    // Reads the section of the report-parameter file into the members and controls.
    void WczytajParametry();
    void ACT_ListaSpolekExecute();
    void ACT_ListaOkrExecute();
    void ACT_KodyExecute();
    void cbx_miejscClick();
    // Checks the choices, prepares the report, remembers the choices and shows the
    // preview. Returns false when nothing was shown.
    bool BitBtn1Click();

    // The last prepared report (null before the first run).
    orven::raporty::WydrukRaportu* wydruk() const { return m_wydruk.get(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buduj();
    orven::raporty::Raport m_r;
    orven::wspolne::Kontekst& m_k;
    orven::Connection& m_conn;
    QString m_plikIni;
    QString m_wersja;
    std::unique_ptr<orven::ReadTransaction> m_odczyt; // what a printout reads
    std::unique_ptr<orven::raporty::WydrukRaportu> m_wydruk;
};
