#pragma once
// "Definicje dekretów": document groups, the kinds of the group and the posting
// templates of the kind.
#include "window/ListWindow.h"
#include "platform/data/Firebird.h"
#include <memory>

class Tform_dekrety : public orven::okna::ListWindow {
    Q_OBJECT
public:
    explicit Tform_dekrety(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_dekrety() override;

    std::unique_ptr<orven::Transaction> tr_dekrety;
    orven::Dataset* q_grupy = nullptr;
    orven::Dataset* q_typy = nullptr;
    orven::Dataset* q_dekrety = nullptr; // the list (ListWindow's)
    orven::ui::DbGrid* DBGrid_grupy = nullptr;
    orven::ui::DbGrid* DBGrid_typy = nullptr;

protected:
    void otworzEdycje(orven::wspolne::TrybEdycji mode, const orven::Value& key) override;
};
