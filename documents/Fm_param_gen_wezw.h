#pragma once
// Parameters of a demand-letter or reminder run: the two dates, the days overdue,
// the threshold and the posting template. The caller sets the caption and the
// button's text; closing the window cancels.
#include "common/Kontekst.h"
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVector>

class Tform_param_gen_wezw : public QDialog {
    Q_OBJECT
    orven::wspolne::Kontekst& m_k; // given by whoever opens the window

public:
    Tform_param_gen_wezw(orven::wspolne::Kontekst& k, QWidget* owner);
    ~Tform_param_gen_wezw() override;

    QDateEdit* e_data_dok = nullptr;
    QDateEdit* e_data_plat = nullptr;
    QLineEdit* e_il_dni = nullptr;
    QLineEdit* e_kwota = nullptr;
    QComboBox* cbx_dekret = nullptr;
    QPushButton* Button1 = nullptr;
    QVector<int> IdDekretow; // parallel to cbx_dekret's items

    // The id of the chosen template; 0 when none is chosen.
    int wybranyDekret() const;
};
