#pragma once
// The parameter window of an interactive run, built at run time from the analysis'
// parameters, and the engine's parameter seam that shows it.
#include "analyses/OpcjePrezentacji.h"
#include "analyses/rules/Dm_analizy.h"
#include "common/Kontekst.h"
#include <QDialog>
#include <utility>

class QCheckBox;
class QPushButton;

class Tform_get_param_wej : public QDialog {
    Q_OBJECT
public:
    Tform_get_param_wej(orven::wspolne::Kontekst& k, QWidget* owner, const QString& opis);
    orven::wspolne::Kontekst& kontekst() const { return m_k; }
    QString OpisAnalizy;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // "Informacja o analizie"
    QCheckBox* cbx_rap_tab = nullptr; // "Raport w postaci tabeli"
    QVector<QWidget*> kontrolki; // value control of parameter i (or nullptr)

private:
    orven::wspolne::Kontekst& m_k;
};

namespace orven::analizy {

// Builds the controls of every parameter (tags: parameter index on value controls,
// the list source on list buttons).
void ZbudujOknoParametrow(ParametryAnalizy& an, Tform_get_param_wej* okno, const OpcjePrezentacji& opcje = {});
// Reads every value back; false when any did not convert (each one reported).
bool OdczytajParametry(ParametryAnalizy& an, Tform_get_param_wej* okno, const OpcjePrezentacji& opcje = {});

// The program's parameter seam: the window, the defaults and the computed parameters.
class ObslugaParametrowOkna : public ObslugaParametrow {
public:
    explicit ObslugaParametrowOkna(wspolne::Kontekst& k, OpcjePrezentacji opcje = {})
        : m_k(k), m_opcje(std::move(opcje))
    {
    }
    bool pobierzWartosci(ParametryAnalizy& an) override;
    void wczytajDomyslne(ParametryAnalizy& an) override;
    void obliczParametry(ParametryAnalizy& an) override;

private:
    wspolne::Kontekst& m_k;
    OpcjePrezentacji m_opcje;
};

} // namespace orven::analizy
