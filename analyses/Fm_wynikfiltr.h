#pragma once
// "Filtruj wg pola": the field and the text a result grid is filtered by.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
namespace orven {
class Dataset;
}
namespace orven::wspolne {
struct Kontekst;
}

class Tform_wynik_filtr : public QDialog {
    Q_OBJECT
public:
    Tform_wynik_filtr(orven::wspolne::Kontekst& k, QWidget* owner);
    orven::wspolne::Kontekst& kontekst() const { return m_k; }
    void Przygotuj(orven::Dataset* ds, const QString& pole);
    void BitBtn1Click();
    void BitBtn2Click();
    QString Filtr;
    QComboBox* cbx_field = nullptr;
    QLineEdit* e_filter = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    orven::wspolne::Kontekst& m_k;
};
