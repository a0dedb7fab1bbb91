#pragma once
// What windows and rules are given instead of reaching into the data module:
// the connections, the logged-in user, the settings and the print data module.
// Messages go through the one service of platform/ui/Messages.h.
// Header only and free of widgets, so the rules libraries can take it too.
#include "platform/data/ConnectionPool.h"
#include "platform/data/Firebird.h"
#include <QString>
#include <functional>
#include <utility>

class TDM_Raporty;

namespace orven::wspolne {
class RejestrBlokad;
}

// Connection settings of one database.
struct UstawieniaBazy {
    QString Serwer;
    QString Protokol;
    QString Uzytkownik;
    QString Haslo;
    QString Baza;
};

namespace orven::wspolne {

struct Kontekst {
    struct Uzytkownik {
        int id = 1;
        QString nazwa;
    };
    struct Ustawienia {
        QString plik; // the settings file that was read
        UstawieniaBazy orven;
        UstawieniaBazy udxSys;
        UstawieniaBazy udxWyn;
        // The UDX registry row (DEF_DB) that stands for the ORVEN database: an analysis
        // naming it works in `orven` above, not in the row's connection settings.
        int idBazyUdx = 2;
        QString plikUkladow = QStringLiteral(".\\ORVEN.INI"); // stored grid layouts
        QString plikRaportow; // report parameters
        QString wersjaProgramu;
    };
    // How windows look and keep their layouts. Colours as 0xAARRGGBB (QRgb), so that
    // the context needs no Gui.
    struct Wyglad {
        unsigned int kolorTylkoDoOdczytu = 0xffe7fc8fu; // 231, 252, 143
        unsigned int kolorPrzyciskow = 0xff0000b7u; // 0, 0, 183
        bool ukladySiatek = true; // stored grid layouts are read
    };

    Connection* orven = nullptr; // the ORVEN database
    Connection* udxSys = nullptr; // UDX_SYS
    // The locks the program took and has not given back yet, kept by the data module beside
    // its connections; nullptr: the edit windows of this context remember none.
    RejestrBlokad* blokady = nullptr;
    // Attachments kept for the program's life and lent to each analysis run (its
    // databases, warm from the runs before); nullptr: a run attaches for itself.
    ConnectionPool* polaczeniaAnaliz = nullptr;
    Uzytkownik uzytkownik;
    Ustawienia ustawienia;
    Wyglad wyglad;
    // The documents' print data module; nullptr: none yet. The program leaves it to
    // przygotujRaporty, made on the first print (raportyDruku), not at start-up.
    TDM_Raporty* raporty = nullptr;
    std::function<TDM_Raporty*()> przygotujRaporty;
    // The logged-in user's right to one node; nullptr: none granted.
    std::function<bool(int idUprawnienia)> uprawnienie;

    // Reads the logged-in user's rights again (after they were edited); nullptr: nothing to read.
    std::function<void()> odswiezUprawnienia;

    bool maUprawnienie(int idUprawnienia) const { return uprawnienie && uprawnienie(idUprawnienia); }

    TDM_Raporty* raportyDruku()
    {
        if (!raporty && przygotujRaporty)
            raporty = std::exchange(przygotujRaporty, {})();
        return raporty;
    }

    Connection& polaczenie() const
    {
        if (!orven)
            throw DbError(QStringLiteral("Brak połączenia z bazą ORVEN."));
        return *orven;
    }
};

} // namespace orven::wspolne
