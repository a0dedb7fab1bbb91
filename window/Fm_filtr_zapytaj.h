#pragma once
// Asks the values of a stored filter's ask-at-run conditions: one labelled box per
// asked position, named "PYTANIE_" + the position's number.
#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

class Tform_filtr_zapytaj : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPytan = 20;
    struct Pytanie {
        QLineEdit* Wartosc = nullptr;
        QLabel* Etykieta = nullptr;
    };

    explicit Tform_filtr_zapytaj(QWidget* owner);
    ~Tform_filtr_zapytaj() override;

    // Slot n belongs to the filter's position n; both null while it is not asked.
    std::array<Pytanie, kPytan> Pytania;
    QScrollArea* ScrollBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Rezygnuj"
    QPushButton* BitBtn2 = nullptr; // "Filtruj"

    // Adds the box of position n below the boxes placed so far.
    void dodajPytanie(int n, const QString& etykieta);
    int ZakresPrzewijania = 0;

private:
    QWidget* m_tlo = nullptr;
    int m_top = 3;
};
