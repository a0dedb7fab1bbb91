#pragma once
// The list of active Firebird rows of the UDX database registry to choose from.
#include "dbconfig/KonfiguracjaPolaczen.h"
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class Tform_lisa_db : public QDialog {
    Q_OBJECT
public:
    Tform_lisa_db(const QList<orven::konfiguracja::WierszRejestru>& wiersze, QWidget* owner);
    // The current row (-1 when the list is empty).
    int wybranyWiersz() const;

    QTableWidget* DBGrid1;
    QLabel* l_serwer;
    QLabel* l_protokol;
    QLabel* l_plik;
    QPushButton* BitBtn1; // "Wybierz"

private:
    void pokazBiezacy();
    QList<orven::konfiguracja::WierszRejestru> m_wiersze;
};
