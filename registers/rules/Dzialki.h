#pragma once
// One parcel's rules, without widgets: which areas the company's land type
// shows, what a save checks and sets, when a parcel may be
// deleted, and when it opens only to be shown.
#include "platform/data/Money.h"
#include "platform/data/Sql.h"
#include "platform/data/Value.h"
#include <QString>
#include <optional>

namespace orven::rejestry {

// Land type of the company (SPOLKI.TYP_GRUNTU): 1 meliorated only, 2 drained only, else both.
struct WidocznePowierzchnie {
    bool rowy = true; // POW_M
    bool dreny = true; // POW_D
};
WidocznePowierzchnie widocznePowierzchnie(const Value& typGruntu);

// What the save of the window sees of the row.
struct StanZapisu {
    Value powDPrzed, powMPrzed, powPrzed; // as read before the edit (null for a new row)
    Money powD, powM;
    int dzierzawa = 0;
    int idDzierzawcy = 0; // 0 or null: none
    int platnik = 0;
};
struct WynikZapisu {
    bool zapisz = false;
    bool zmianaPowierzchni = false; // show the notice first
    QString odmowa; // the refusal, nothing posted
    int platnik = 0; // PLATNIK_DZIERZAWCA to post
    int idDzierzawcy = 0; // ID_KONTRAH_DZ to post
    Money pow; // POW to post
};
WynikZapisu sprawdzZapis(const StanZapisu& s);

const QString& tekstZmianaPowierzchni();
const QString& tekstBrakDzierzawcy();
const QString& tekstTylkoModyfikacja();
const QString& tekstNieaktywnaLubSprzedana();
const QString& tekstSprzedanaWModule();
// "Popraw"/"Usuń" of a parcel already on a contribution document.
QString tekstDokumentSkladkowy(bool usuwanie, const QString& nrDok);

// Deleting a parcel.
enum class UsuwanieDzialki { BrakDzialki, Uzyta, NaDokumentach, WSprzedazy, Mozliwe };
UsuwanieDzialki sprawdzUsuniecieDzialki(SqlSession& s, int idDzialki, QString* nrDzialki = nullptr);
QString tekstOdmowyUsuniecia(UsuwanieDzialki u);
QString pytanieUsuniecia(const QString& nrDzialki);
// Checks again and deletes; what the check found.
UsuwanieDzialki usunDzialke(SqlSession& s, int idDzialki);

// A parcel sold, or one with a carried-out sale line, is only shown.
bool tylkoDoPokazu(SqlSession& s, int idDzialki);

} // namespace orven::rejestry
