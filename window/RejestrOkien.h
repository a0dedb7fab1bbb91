#pragma once
// The windows the main menu opens, registered by the subsystem that builds them.
// A menu entry whose window is not registered stays disabled.
//
// Each window library registers its windows in its zarejestrujOkna(RejestrOkien&),
// which the shell calls at start-up, e.g.
//   r.mdi("AC_MN_Mod_Spolki", [](QWidget* owner, Kontekst& k) { return new Tform_spolki(k, owner); });
#include "common/Kontekst.h"
#include "window/UslugiPodsystemow.h"
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace orven::okna {

class RejestrOkien {
public:
    // An MDI register window (component name as in the menu table; the main window
    // names it, adds it to its MDI area and maximises it).
    using FabrykaMdi = std::function<QWidget*(QWidget* owner, wspolne::Kontekst& k)>;
    // A modal dialog (the main window shows it through execModal and deletes it).
    using FabrykaModalna = std::function<QDialog*(QWidget* owner, wspolne::Kontekst& k)>;
    // The no-permission window for one node.
    using FabrykaBrakUprawnien = std::function<QDialog*(QWidget* owner, wspolne::Kontekst& k, int idUprawnienia)>;
    // The company picker: the chosen company id, or nullopt without a choice.
    using WyborSpolki = std::function<std::optional<int>(QWidget* owner, wspolne::Kontekst& k)>;
    // The opening balance of one company (an MDI window).
    using FabrykaBilansu = std::function<QWidget*(QWidget* owner, wspolne::Kontekst& k, int idSpolki)>;

    bool mdi(const QString& akcja, FabrykaMdi f)
    {
        m_mdi.insert(akcja, std::move(f));
        return true;
    }
    bool modalne(const QString& akcja, FabrykaModalna f)
    {
        m_modal.insert(akcja, std::move(f));
        return true;
    }
    bool brakUprawnien(FabrykaBrakUprawnien f)
    {
        m_brak = std::move(f);
        return true;
    }
    bool wyborSpolki(WyborSpolki f)
    {
        m_spolka = std::move(f);
        return true;
    }
    bool bilansOtwarcia(FabrykaBilansu f)
    {
        m_bilans = std::move(f);
        return true;
    }

    FabrykaMdi fabrykaMdi(const QString& akcja) const { return m_mdi.value(akcja); }
    FabrykaModalna fabrykaModalna(const QString& akcja) const { return m_modal.value(akcja); }
    const FabrykaBrakUprawnien& fabrykaBrakUprawnien() const { return m_brak; }
    const WyborSpolki& wyborSpolkiFn() const { return m_spolka; }
    const FabrykaBilansu& fabrykaBilansu() const { return m_bilans; }

    // What one subsystem's windows ask of another's (filled by the owning subsystem).
    UslugiPodsystemow& uslugi() { return ::orven::okna::tabela(); }

    void clear()
    {
        *this = RejestrOkien();
        uslugi() = UslugiPodsystemow();
    }

private:
    QHash<QString, FabrykaMdi> m_mdi;
    QHash<QString, FabrykaModalna> m_modal;
    FabrykaBrakUprawnien m_brak;
    WyborSpolki m_spolka;
    FabrykaBilansu m_bilans;
};

RejestrOkien& rejestrOkien();

// The permission gate: true when the context's user holds the node; otherwise the
// registered no-permission window (or a plain message without one) and false.
bool sprawdzUprawnienie(QWidget* owner, wspolne::Kontekst& k, int idUprawnienia);

} // namespace orven::okna
