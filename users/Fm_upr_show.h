#pragma once
// "Brak uprawnienia": tells the user which node of the permission tree is missing.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class Tform_upr_show : public QDialog {
    Q_OBJECT
public:
    Tform_upr_show(QWidget* owner, int id);
    ~Tform_upr_show() override;

    int IdUprawnienia = 0;
    QPlainTextEdit* m_sciezka = nullptr;   // the refused node's path, root first
    QPushButton* bt_zamknij = nullptr;
};

extern Tform_upr_show* form_upr_show;
