#pragma once
// Parameters of a contribution run: the three dates and the posting template.
#include "common/Kontekst.h"
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVector>
#include <optional>

class Tform_param_gen_skl : public QDialog {
    Q_OBJECT
    orven::wspolne::Kontekst& m_k; // given by whoever opens the window

public:
    Tform_param_gen_skl(orven::wspolne::Kontekst& k, QWidget* owner);
    ~Tform_param_gen_skl() override;

    QLineEdit* e_data_dok = nullptr;
    QLineEdit* e_data_plat = nullptr;
    QLineEdit* e_data_ods = nullptr;
    QComboBox* cbx_dekret = nullptr;
    QPushButton* Button1 = nullptr; // "Generuj składki"
    QVector<int> IdDekretow; // parallel to cbx_dekret's items

    // The id of the chosen template; 0 when none is chosen.
    int wybranyDekret() const;

    // Dates are written as yyyy-MM-dd (and read by the one date reader).
    static QString tekstDaty(const QDate& d);
};
