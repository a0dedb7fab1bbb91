#pragma once
// "Analizy UDX": analysis groups, the active analyses of a group and their reports;
// runs the chosen one through the engine in mode 0.
#include "common/Kontekst.h"
#include "platform/data/Dataset.h"
#include "platform/data/ReadTransaction.h"
#include <QWidget>
#include <memory>

class QPlainTextEdit;
class QPushButton;
namespace orven::ui {
class DbGrid;
}
namespace orven::okna {
class PracaZdarzen;
}

class Tform_an_run : public QWidget {
    Q_OBJECT
public:
    // Reads the definitions on the context's UDX_SYS connection (the first time here, so
    // that the opening tells what fails; each activation reads them again quietly).
    Tform_an_run(orven::wspolne::Kontekst& k, QWidget* owner, int IdKth);
    ~Tform_an_run() override;

    void FormActivate();
    void q_an_grAfterOpen();
    void q_anAfterOpen();
    // Runs the current analysis with the current report; false after showing the
    // engine's error text.
    bool ACT_RUNExecute();
    void ACT_Imp_ANExecute();

    int IdKth;
    orven::Dataset* q_an_gr = nullptr;
    orven::Dataset* q_an = nullptr;
    orven::Dataset* q_an_rap = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr; // groups
    orven::ui::DbGrid* DBGrid2 = nullptr; // analyses
    orven::ui::DbGrid* DBGrid3 = nullptr; // reports
    QPlainTextEdit* DBMemo1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // hidden: "Importuj analizę UDX"

protected:
    bool event(QEvent* e) override;

private:
    orven::wspolne::Kontekst& m_k;
    // The lists see others' changes after each activation.
    std::unique_ptr<orven::ReadTransaction> m_odczyt;
    orven::okna::PracaZdarzen* m_zdarzenia = nullptr;
    // Until the event loop's next turn: the lists were just read, the first showing reads nothing.
    bool m_swiezo = true;
};
