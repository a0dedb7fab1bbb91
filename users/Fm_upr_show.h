#pragma once
// "Brak uprawnienia": tells the user which node of the permission tree is missing.
#include "common/Kontekst.h"
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class Tform_upr_show : public QDialog {
    Q_OBJECT
public:
    Tform_upr_show(orven::wspolne::Kontekst& k, QWidget* owner, int id);

    int IdUprawnienia = 0;
    QPlainTextEdit* m_sciezka = nullptr; // the refused node's path, root first
    QPushButton* bt_zamknij = nullptr;
};
